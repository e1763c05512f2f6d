#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "receiver/InputModule.h"
#include "support/Wait.h"
#include "ui/CaptionButtons.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/InputWindow.h"
#include "ui/UiHooks.h"
#include "ui/ccOkCancel.h"
#include "ui/wFatalError.h"
#include "ui/wWait.h"

namespace {

// Runs f once the modal loop that the next call opens is running.
void whenModal(std::function<void()> f) {
    QTimer::singleShot(0, std::move(f));
}

TEST(OkCancel, ReturnAndEscapeInAFieldPressTheButtonsOnce) {
    QWidget dialog;
    auto* field = new TextField(&dialog);
    auto* cc = new ccOkCancel(&dialog);
    dialog.show();
    QSignalSpy ok(cc, &ccOkCancel::OkAction), cancel(cc, &ccOkCancel::CancelAction);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(cancel.count(), 1);
    cc->PushActionButton();
    cc->PushCancelButton();
    EXPECT_EQ(ok.count(), 2);
    EXPECT_EQ(cancel.count(), 2);
    EXPECT_EQ(cc->pbOk()->Caption(), "Ok");
    EXPECT_EQ(cc->pbCancel()->Caption(), "Cancel");
}

TEST(OkCancel, OwnerChangesInOpenStay) {
    QWidget dialog;
    auto* cc = new ccOkCancel(&dialog);
    QObject::connect(cc, &ccOkCancel::Open, [cc] {
        cc->pbOk()->setCaption("Import");
        cc->pbOk()->setEnabled(false);
    });
    dialog.show();
    EXPECT_EQ(cc->pbOk()->Caption(), "Import");
    EXPECT_FALSE(cc->pbOk()->isEnabled());
}

struct InputFixture : ::testing::Test {
    void SetUp() override {
        Beep::resetCount();
        InputModule::state().InputText = "old answer";
        InputModule::state().InputButton = 7;
    }
};

TEST_F(InputFixture, ConfirmedAnswerIsHandedBackAsTyped) {
    QPointer<InputWindow> w = InputWindow::instance();
    EXPECT_EQ(InputModule::state().InputText, ""); // the window's opening resets the answer
    EXPECT_EQ(InputModule::state().InputButton, 0);
    w->init("Insert Marker", "Name:", "Marker", 274);
    EXPECT_EQ(w->efInputField->SelLength(), 6);
    whenModal([w] {
        w->efInputField->setText("  spaced  ");
        QTest::keyClick(w->efInputField, Qt::Key_Return);
    });
    w->showModalWithin(nullptr);
    EXPECT_EQ(InputModule::state().InputButton, 1);
    EXPECT_EQ(InputModule::state().InputText, "  spaced  ");
    QCoreApplication::processEvents();
    EXPECT_FALSE(w); // closing ends the window
}

TEST_F(InputFixture, EmptyAnswerBeepsAndCancelGivesNothing) {
    QPointer<InputWindow> w = InputWindow::instance();
    w->init("Title", "Prompt", "", 400);
    EXPECT_EQ(w->width(), 400);
    whenModal([w] {
        EXPECT_EQ(w->efInputField->width(), 355); // the field keeps its distances to both edges
        EXPECT_EQ(w->ccOkCancel1->x(), 178);
        w->ccOkCancel1->PushActionButton(); // empty: a beep, still open
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(w->efInputField, Qt::Key_Escape);
    });
    w->showModalWithin(nullptr);
    EXPECT_EQ(Beep::count(), 1);
    EXPECT_EQ(InputModule::state().InputButton, 0);
    EXPECT_EQ(InputModule::state().InputText, "");
}

TEST_F(InputFixture, AFreshWindowForEveryQuestion) {
    {
        QPointer<InputWindow> w = InputWindow::instance();
        w->stInputTitle->setText("changed");
        whenModal([w] { w->_FileClose_Action(); });
        w->showModalWithin(nullptr);
    }
    QCoreApplication::processEvents();
    InputWindow* w = InputWindow::instance();
    EXPECT_EQ(w->stInputTitle->Text(), "New User Bouquet");
    EXPECT_EQ(w->efInputField->Text(), "untitled");
    EXPECT_EQ(w->efInputField->SelLength(), 8);
    w->close();
    QCoreApplication::processEvents();
}

TEST(AutoPrefsCheckBox, RestoresAndStoresUnderItsName) {
    QuarnPrefs::reset();
    {
        CheckBoxAutoPrefs warn, web;
        warn.setObjectName("cbWarnBeforeQuit");
        warn.DefaultValue = true;
        web.setObjectName("cbStartWebIf");
        warn.open();
        web.open();
        EXPECT_TRUE(warn.Value());
        EXPECT_FALSE(web.Value());
        warn.setValue(false);
        warn.close();
        web.close();
    }
    EXPECT_EQ(QuarnPrefs::doGetPref("cbWarnBeforeQuit"), "False");
    QuarnPrefs::SetPref(QString("cbCheckVersion"), QString("true"));
    QuarnPrefs::SetPref(QString("cbAutoTelnet"), QString("1"));
    CheckBoxAutoPrefs version, telnet;
    version.setObjectName("cbCheckVersion");
    telnet.setObjectName("cbAutoTelnet");
    telnet.DefaultValue = true;
    bool sawInOpen = false;
    QObject::connect(&version, &CheckBox::Open, [&] { sawInOpen = version.Value(); });
    version.open();
    telnet.open();
    EXPECT_TRUE(sawInOpen);       // the owner's Open sees the restored value
    EXPECT_FALSE(telnet.Value()); // neither "True" nor absent
}

TEST(CaptionButtonsOpen, LocalizedCaptionsAndWhoWins) {
    QWidget w;
    auto* ok = new OkButtonClass(&w);
    auto* cancel = new CancelButtonClass(&w);
    auto* close = new CloseButtonClass(&w);
    auto* debug = new DebugButton(&w);
    cancel->setCaption("Close");
    QObject::connect(ok, &PushButton::Open, [ok] { ok->setCaption("Mine"); });
    QObject::connect(cancel, &PushButton::Open, [cancel] { cancel->setCaption("Mine"); });
    w.show();
    EXPECT_EQ(ok->Caption(), "Ok");
    EXPECT_EQ(cancel->Caption(), "Mine");
    EXPECT_EQ(close->Caption(), "Close");
    EXPECT_FALSE(debug->isVisible());
}

TEST(FatalError, AnswerAndMailBody) {
    QPointer<wFatalError> w = wFatalError::instance();
    w->init("std::runtime_error: wMain Open\n");
    EXPECT_EQ(w->mailBody(), "How exactly did you get this error message?\n\n\n\n\n"
                             "- . - . - .ERROR MESSAGE:- . - . - .\nstd::runtime_error: wMain Open\n"
                             "- . - . - .- . - . - .- . - . - .- . - .- . - . - .- .");
    whenModal([w] { QTest::keyClick(w, Qt::Key_Return); }); // Return presses Resume
    EXPECT_EQ(w->run(), "resume");
    QCoreApplication::processEvents();
    EXPECT_FALSE(w);
    // Through the shared helpers' hook, a new window holds only the new report.
    UiHooks::install();
    whenModal([] { wFatalError::instance()->pbQuit->click(); });
    EXPECT_EQ(Globals::hooks().runFatalErrorWindow("second"), "quit");
}

// Closed without a choice, with Escape or its close box, the report leaves the exception
// unhandled: the program ends the normal way instead of carrying on.
TEST(FatalError, EscapeOrTheCloseBoxEndTheProgram) {
    UiHooks::install();
    int quits = 0;
    Globals::hooks().requestQuit = [&] { ++quits; };
    const std::function<void()> closers[] = {
        [] { QTest::keyClick(wFatalError::instance()->focusWidget() ? wFatalError::instance()->focusWidget()
                                                                     : wFatalError::instance(),
                             Qt::Key_Escape); },
        [] { wFatalError::instance()->close(); },
    };
    for (const auto& closeIt : closers) {
        whenModal(closeIt);
        EXPECT_FALSE(Globals::FatalErrorMessage(std::runtime_error("broken")));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(quits, 2);
    whenModal([] { wFatalError::instance()->pbResume->click(); });
    EXPECT_TRUE(Globals::FatalErrorMessage(std::runtime_error("broken")));
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 2);
    Globals::hooks().requestQuit = nullptr;
}

// Nothing on the desktop opened it (xdg-open gave up: no browser would start, or it is not
// there at all): the user is told what, never with the login or a query.
TEST(DesktopFailure, IsToldWithoutLoginOrQuery) {
    UiHooks::install();
    QTemporaryDir dir;
    const auto opener = [&](const QString& name, const QByteArray& body) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return f.fileName();
    };
    QStringList told;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                told << box->text() + " | " + box->informativeText();
                box->buttons().constFirst()->click();
            }
    });
    answer.start(20);
    const auto message = [](const QString& what) {
        return QStringList{LanguageConstants::kCouldNotOpen() + "\n" + what + " | " +
                           LanguageConstants::kNoDesktopProgram()};
    };

    // xdg-open's answer when the program it chose would not start.
    Desktop::setOpener(opener("refusing", "exit 4"));
    const struct {
        std::function<bool()> open;
        QString shown;
    } cases[] = {
        {[] { return Desktop::openUrl(QString("https://root:secret@example.org/guide?key=1")); },
         "https://example.org/guide"},
        {[] { return Desktop::openFile("/usr/share/veltrano/Docs/Getting Started.html"); },
         "/usr/share/veltrano/Docs/Getting Started.html"},
        {[] { return Desktop::openMail("support@example.org", "Veltrano", "secret body"); },
         "mailto:support@example.org"},
    };
    for (const auto& c : cases) {
        told.clear();
        EXPECT_TRUE(c.open()); // tried; the answer comes later
        ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
        EXPECT_EQ(told, message(c.shown));
    }

    // No opener at all: nothing could even be tried.
    told.clear();
    Desktop::setOpener(dir.filePath("missing"));
    EXPECT_FALSE(Desktop::openUrl(QString("https://example.org/")));
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, message("https://example.org/"));

    // A program took it: the path arrives whole, and nothing is said.
    told.clear();
    Desktop::setOpener(opener("opening", "printf '%s' \"$1\" > \"$(dirname \"$0\")/opened\""));
    EXPECT_TRUE(Desktop::openFile("/usr/share/veltrano/Docs/Getting Started.html"));
    ASSERT_TRUE(waitUntil([] { return ChildProcesses::running().isEmpty(); }));
    QCoreApplication::processEvents();
    QFile opened(dir.filePath("opened"));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll(), "/usr/share/veltrano/Docs/Getting Started.html");
    EXPECT_TRUE(told.isEmpty());

    Desktop::setOpener(QString());
    Desktop::setFailureHandler(nullptr);
}

TEST(WaitWindow, ClosesAfterTheGivenSecondsByTheClock) {
    QElapsedTimer t;
    t.start();
    wWait::run("Restarting", 1, nullptr);
    EXPECT_GE(t.elapsed(), 1000);
    QCoreApplication::processEvents();

    QPointer<wWait> w = wWait::instance();
    w->init("now", 0); // nothing to wait for: the first tick closes it
    EXPECT_EQ(w->ProgressBar1->Maximum(), 0);
    w->WaitTimer_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
}

TEST(WaitWindow, BarMaximumFollowsTheSeconds) {
    struct {
        int n, max;
    } cases[] = {{15, 500}, {10, 333}, {3, 100}, {-2, 0}};
    for (const auto& c : cases) {
        wWait* w = wWait::instance();
        w->init("x", c.n);
        EXPECT_EQ(w->ProgressBar1->Maximum(), c.max) << c.n;
        w->close();
        QCoreApplication::processEvents();
    }
}

} // namespace
