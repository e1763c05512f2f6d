// Every window of the program as a user sees it: controls inside their parents, none covering
// another, windows on the screen.
#include "app/App.h"
#include "app/AppDeps.h"
#include "app/AppMainWindow.h"
#include "app/cAutoUpdate.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "mainwindow/wMain.h"
#include "platform/ui/MenuRoomStyle.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "support/LayoutCheck.h"
#include "support/Wait.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>

namespace {

class LayoutCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QuarnPrefs::reset();
        Globals::reset();
        Dreambox::reset();
        AppMainWindow::reset();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        // The emulator's ports stand in for the forwarded ports of a receiver over the internet.
        const QString row = QStringLiteral("Layout receiver,127.0.0.1,%1,root,dreambox,DM7080,enigma2,1,%1,%2,%3")
                                .arg(box.httpPort())
                                .arg(box.ftpPort())
                                .arg(box.telnetPort());
        qputenv("VELTRANO_DEMO_RECEIVER", row.toUtf8());
        AppDeps::hooks() = AppDeps::Hooks();
        AppDeps::hooks().showMessage = [this](const QString& m) { shown << m; };
        AppDeps::hooks().askYesNo = [this](const QString& m) {
            shown << m;
            return false;
        };
        AppDeps::hooks().checkVlc = [] { return true; };
        // A modal window that waits for an answer is recorded and closed.
        modalGuard.setInterval(50);
        QObject::connect(&modalGuard, &QTimer::timeout, [this] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                shown << m->windowTitle() + " (" + m->metaObject()->className() + ")";
                if (auto* d = qobject_cast<QDialog*>(m))
                    d->reject();
                else
                    m->close();
            }
        });
        modalGuard.start();
        app = std::make_unique<App>();
        app->Event_Open();
        AppMainWindow::Open();
        AppMainWindow::setMainPanelValue(1);
        qunsetenv("VELTRANO_DEMO_RECEIVER");
    }

    void TearDown() override {
        ReceiverQueue::waitForIdle(10000);
        modalGuard.stop();
        app.reset();
        AppMainWindow::reset();
        AppDeps::hooks() = AppDeps::Hooks();
        Globals::reset();
        Dreambox::reset();
        QuarnPrefs::reset();
        qputenv("HOME", savedHome);
    }

    QTemporaryDir home;
    QByteArray savedHome;
    FakeBox box;
    std::unique_ptr<App> app;
    QTimer modalGuard;
    QStringList shown;
};

TEST_F(LayoutCheckTest, Explore) {
    wMain* w = wMain::instance();
    for (int tab = 0; tab < 7; ++tab) {
        AppMainWindow::setToolsPanelValue(tab);
        ReceiverQueue::waitForIdle(20000);
        QTest::qWait(300);
        const QStringList f = LayoutCheck::faults(w, {{}, {w->ToolsPanel, w->MainPanel}});
        printf("=== tab %d: %lld faults\n%s\n", tab, (long long)f.size(), qPrintable(f.join('\n')));
    }
    printf("shown: %s\n", qPrintable(shown.join(" | ")));
}

} // namespace
