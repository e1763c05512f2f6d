#pragma once
// The program as it runs, with its own wiring, against the receiver emulator: the main window
// open on the tools, for tests of what a user sees.
#include "app/App.h"
#include "app/AppDeps.h"
#include "app/AppMainWindow.h"
#include "app/InstalledHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "mainwindow/wMain.h"
#include "platform/ui/MenuRoomStyle.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMessageBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Work of the receiver queue done and its results shown.
inline void settle() {
    ReceiverQueue::waitForIdle();
    QCoreApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

template <class Pane> Pane* pane(wMain* main, int tab) {
    return dynamic_cast<Pane*>(main->pane(tab));
}

class AppWithReceiver : public ::testing::Test {
protected:
    // The locale the program runs in (its dates and times).
    virtual QLocale locale() const { return QLocale(); }

    void SetUp() override {
        savedLocale = QLocale();
        QLocale::setDefault(locale());
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        savedStyle = QApplication::style()->name();
        QApplication::setStyle(new MenuRoomStyle);
        QuarnPrefs::reset();
        Globals::reset();
        Dreambox::reset();
        AppMainWindow::reset();
        installed.emplace();
        // A user past the first start, whose start checks the receiver (a first start checks none).
        QuarnPrefs::InitPrefFile(App::kPrefFileName(), true);
        QuarnPrefs::SetPref("FirstStartOfVeltrano", false);
        ASSERT_TRUE(QuarnPrefs::WritePrefFile());
        QuarnPrefs::reset();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        // The emulator's ports stand in for the forwarded ports of a receiver over the internet.
        const QString row = QStringLiteral("Layout receiver,127.0.0.1,%1,root,dreambox,DM7080,enigma2,1,%1,%2,%3")
                                .arg(box.httpPort())
                                .arg(box.ftpPort())
                                .arg(box.telnetPort());
        qputenv("VELTRANO_DEMO_RECEIVER", row.toUtf8());
        AppDeps::hooks() = AppDeps::Hooks();
        AppDeps::hooks().checkVlc = [] { return true; };
        // A message box that waits for an answer is noted and answered: with a click on the button
        // answers gives for its text, else dismissed.
        messageGuard.setInterval(50);
        QObject::connect(&messageGuard, &QTimer::timeout, [this] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                messages << m->text();
                if (QAbstractButton* button = m->button(answers.value(m->text(), QMessageBox::NoButton)))
                    WindowMouse::click(button);
                else
                    m->reject();
            }
        });
        messageGuard.start();
        app = std::make_unique<App>();
        app->Event_Open();
        AppMainWindow::Open();
        AppMainWindow::setMainPanelValue(1);
        // The program's quit ends every event loop, for good where no application loop runs, as in
        // a test: each window opened modally after it would close at once. A test that quits
        // puts its own hook in place; for the others a quit is a fault, told where it happens.
        wMain::hooks().quitApplication = [] { ADD_FAILURE() << "the program quit"; };
        qunsetenv("VELTRANO_DEMO_RECEIVER");
        // The start's receiver check runs on its own thread; until it answers the receiver counts
        // as offline, and a tab switch loads nothing.
        ASSERT_TRUE(waitUntil([] { return !Dreambox::state().OFFLINE; })) << "the receiver check did not answer";
        settle();
    }

    void TearDown() override {
        ReceiverQueue::waitForIdle();
        messageGuard.stop();
        app.reset();
        AppMainWindow::reset();
        if (installed)
            installed->restore();
        AppDeps::hooks() = AppDeps::Hooks();
        Globals::reset();
        Dreambox::reset();
        QFile::remove(QDir(QuarnPrefs::PrefFolder()).filePath(App::kPrefFileName()));
        QuarnPrefs::reset();
        QApplication::setStyle(savedStyle);
        qputenv("HOME", savedHome);
        QLocale::setDefault(savedLocale);
    }

    std::optional<InstalledHooks> installed;
    QTemporaryDir home;
    QByteArray savedHome;
    QString savedStyle;
    QLocale savedLocale;
    FakeBox box{[] {
        FakeBox::Options o;
        o.extraArgs = {"--timeshift"}; // a timeshift file to save
        return o;
    }()};
    std::unique_ptr<App> app;
    QTimer messageGuard;
    QStringList messages;
    QHash<QString, QMessageBox::StandardButton> answers;
};

