// The answer to a yes/no message on the TV, waited for on the control pane of the main window
// while the user switches panes.
#include "control/ControlFixture.h"

#include "app/AppControlPane.h"
#include "core/GlobalsWindows.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/wMain.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Timer.h"
#include "receiver/BoxesTable.h"
#include "receiver/DreamboxHooks.h"
#include "support/BoxMenu.h"
#include "support/FakeBoxRow.h"
#include "support/HeldPort.h"
#include "support/QuestionAnswerer.h"
#include "support/TestScript.h"
#include "support/WindowMouse.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>

namespace {

class AnswerAcrossSwitch : public ControlPaneTest {
protected:
    void SetUp() override {
        ControlPaneTest::SetUp();
        wMain::destroy();
        wMain::clearPaneFactories();
        wMain::hooks() = wMain::Hooks();
        wMain::hooks().optionKey = [] { return false; };
        wMain::hooks().openToolWindow = [](const QString&, const QVariant&) { return true; };
        // The program's control pane, and its answer poll among the timers every switch stops.
        AppControlPane::install();
        wControl::hooks().mainWindow = [] { return static_cast<QWidget*>(wMain::instance()); };
        main = wMain::instance();
        main->MainPanel->setValue(1);
        main->show();
    }
    void TearDown() override {
        ReceiverQueue::waitForIdle();
        wMain::destroy();
        wMain::clearPaneFactories();
        wMain::hooks() = wMain::Hooks();
        ControlPaneTest::TearDown();
    }
    // A click on the main window's tab, as the user switches panes.
    void switchTo(int tab) {
        auto* bar = main->ToolsPanel->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        WindowMouse::click(bar, bar->tabRect(tab).center());
        ASSERT_EQ(main->ToolsPanel->Value(), tab);
    }
    // The control pane on its tab, set up for the emulator, its Message page in front, and a
    // yes/no question sent whose first poll has been answered.
    // On the local network (not "over the internet") the receiver check pings it first.
    wControl* askOnTheControlPane(const FakeBox& box, bool onTheLocalNetwork = false) {
        pointAt(box);
        if (onTheLocalNetwork) {
            Dreambox::state().BoxIsInternet = false;
            Dreambox::state().BoxPort = QString::number(box.httpPort());
        }
        switchTo(wMain::Control);
        auto* control = dynamic_cast<wControl*>(main->wControl1());
        if (!control)
            return nullptr;
        main->initGUI();
        control->tpControl->setValue(wControl::PageMessage);
        control->popMessageType->setListIndex(0);
        WindowMouse::click(control->BevelButton1);
        if (!waitUntil([&] { return control->stAnswer->text() == "Waiting for Answer..."; }))
            return nullptr;
        return control;
    }

    wMain* main = nullptr;
};

// Away from the pane the question keeps waiting and nothing is polled; back on the pane the
// polling goes on and the answer is read. A change of the message type, or of the receiver, ends
// the wait: coming back polls nothing.
TEST_F(AnswerAcrossSwitch, TheAnswerIsReadAfterASwitchAwayAndBack) {
    // The receiver check pings it: this ping does not hear it once a file "deaf" is there (and
    // takes that file away), and hears it otherwise.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString deaf = dir.filePath("deaf");
    QuarnPrefs::SetPref("Path_ping", TestScript::write(dir.filePath("ping"),
                                                       "if [ -e '" + deaf.toUtf8() + "' ]; then rm -f '" +
                                                           deaf.toUtf8() + "'; exit 1; fi\nexit 0\n"));
    const auto noPing = qScopeGuard([] { QuarnPrefs::SetPref("Path_ping", QString()); });
    QuestionAnswerer answers;
    // The bouquet editor's tab checks the receiver (no settings are loaded yet); the check fails,
    // which stops every timer, and "Check again" finds the receiver.
    const auto failedCheck = [&](wMain*, wControl*) {
        QFile f(deaf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        answers.click({"Check again"});
        switchTo(wMain::Bouquets);
        ASSERT_TRUE(waitUntil([&] { return answers.asked.size() == 1 && !QFileInfo::exists(deaf); }));
        ReceiverQueue::waitForIdle();
        ASSERT_TRUE(waitUntil([&] { return !Dreambox::state().SearchForBoxAgain; }));
        EXPECT_FALSE(Dreambox::state().OFFLINE);
    };
    // A receiver chosen in the Box menu, which lists the current one and another emulator: the
    // program starts afresh with it, and checks it.
    const FakeBox* current = nullptr;
    FakeBox other(options(FakeBox::Generation::OpenWebif));
    ASSERT_TRUE(other.started());
    const auto boxMenuChoice = [&](int row) {
        return [&, row](wMain* m, wControl*) {
            const auto noRows = qScopeGuard([m] { BoxMenu::clearReceivers(m); });
            const QString before = Dreambox::state().BoxName;
            QList<QStringList> rows = {fakeBoxRow(before, *current), fakeBoxRow("Other box", other)};
            for (QStringList& r : rows)
                r[BoxesPrefs::Internet] = "0";
            BoxMenu::listReceivers(m, rows);
            ASSERT_NO_FATAL_FAILURE(BoxMenu::choose(m, row));
            EXPECT_EQ(Dreambox::state().BoxName, row == 0 ? before : QString("Other box"));
        };
    };
    const struct {
        const char* name;
        std::function<void(wMain*, wControl*)> away; // done while another pane shows
        bool answerRead;
    } cases[] = {
        {"a switch", [](wMain*, wControl*) {}, true},
        {"a receiver that did not answer", failedCheck, true},
        {"a type change", [](wMain*, wControl* c) { c->popMessageType->setListIndex(1); }, false},
        {"another receiver chosen in the Box menu", boxMenuChoice(1), false},
        {"the receiver chosen again in the Box menu", boxMenuChoice(0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBox box(options(FakeBox::Generation::OpenWebif,
                            {"--message-answer", "yes", "--message-answer-after", "2"}));
        ASSERT_TRUE(box.started());
        current = &box;
        wControl* control = askOnTheControlPane(box, true);
        ASSERT_TRUE(control);

        switchTo(wMain::EpgTimer);
        c.away(main, control);
        ReceiverQueue::waitForIdle();
        EXPECT_FALSE(control->tAnswer->isActive());
        EXPECT_FALSE(control->answerPolling());
        const qsizetype polledAway = pathsStarting(box, "/web/messageanswer").size();

        switchTo(wMain::Control);
        if (c.answerRead) {
            EXPECT_TRUE(waitUntil([&] { return control->stAnswer->text() == "The answer is YES!"; }))
                << control->stAnswer->text().toStdString();
            ReceiverQueue::waitForIdle();
            EXPECT_FALSE(control->answerPolling());
            EXPECT_EQ(pathsStarting(box, "/web/messageanswer").size(), 3);
        } else {
            ReceiverQueue::waitForIdle();
            EXPECT_FALSE(control->answerPolling());
            EXPECT_FALSE(control->answerAwaited());
            EXPECT_FALSE(control->tAnswer->isActive());
            EXPECT_EQ(pathsStarting(box, "/web/messageanswer").size(), polledAway);
        }
        switchTo(wMain::Movies);
    }
}

// The receiver stops answering while the question waits: the bouquet editor's tab starts a
// receiver check, and the user is back on the control pane before its ping ends. The failed check
// holds the polling with the other timers. "Check again", clicked once the receiver answers again,
// goes on polling on the pane shown, and the answer is read.
TEST_F(AnswerAcrossSwitch, CheckAgainThatFindsTheReceiverResumesTheWait) {
    // The receiver's web port is held across its restart, so it comes back where it was.
    const QStringList shared{"--reuse-port", "--message-answer", "yes"};
    auto box = std::make_unique<FakeBox>(
        options(FakeBox::Generation::OpenWebif, shared + QStringList{"--message-answer-after", "2"}));
    ASSERT_TRUE(box->started());
    const quint16 port = box->httpPort();
    // The program's ping runs a ping program: this one hears the receiver while its web port
    // takes connections. It tells when it starts, and goes on once the file "go" is there.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray target = "/dev/tcp/127.0.0.1/" + QByteArray::number(port);
    const QString pinged = dir.filePath("pinged"), go = dir.filePath("go");
    QuarnPrefs::SetPref("Path_ping",
                        TestScript::write(dir.filePath("ping"), ": > '" + pinged.toUtf8() +
                                                                    "'\nuntil [ -e '" + go.toUtf8() +
                                                                    "' ]; do sleep 0.05; done\n"
                                                                    "exec bash -c 'exec 3<>" +
                                                                    target + "' 2>/dev/null\n"));
    const auto noPing = qScopeGuard([] { QuarnPrefs::SetPref("Path_ping", QString()); });
    wControl* control = askOnTheControlPane(*box, true);
    ASSERT_TRUE(control);

    // The receiver goes off: its port refuses.
    HeldPort held(port);
    ASSERT_TRUE(held.held());
    box->stop();
    const Dreambox::Hooks saved = Dreambox::hooks();
    const auto restore = qScopeGuard([&] { Dreambox::hooks() = saved; });
    bool heldWhileAsked = false;
    Dreambox::hooks().askNotResponding = [&](const QString& message, const QString& explanation) {
        heldWhileAsked = !control->answerPolling() && !control->tAnswer->isActive();
        // While the question shows, the receiver comes back on its port.
        box = std::make_unique<FakeBox>(options(FakeBox::Generation::OpenWebif,
                                                shared + QStringList{"--http-port", QString::number(port)}));
        EXPECT_TRUE(box->started()) << box->errorString().toStdString();
        held.release();
        return saved.askNotResponding(message, explanation);
    };
    QuestionAnswerer answers;
    answers.click({"Check again"});

    switchTo(wMain::Bouquets);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(pinged); }));
    switchTo(wMain::Control);
    {
        QFile f(go);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Once the question has gone, the second check runs until it has passed.
    ASSERT_TRUE(waitUntil([&] { return answers.asked.size() == 1 && !Dreambox::state().SearchForBoxAgain; }));
    EXPECT_FALSE(Dreambox::state().OFFLINE);
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_TRUE(heldWhileAsked);
    EXPECT_EQ(main->ToolsPanel->Value(), wMain::Control);
    EXPECT_TRUE(waitUntil([&] { return control->stAnswer->text() == "The answer is YES!"; }))
        << control->stAnswer->text().toStdString();
    ReceiverQueue::waitForIdle();
    EXPECT_FALSE(control->answerPolling());
    EXPECT_FALSE(pathsStarting(*box, "/web/messageanswer").isEmpty()); // the receiver that came back
}

} // namespace
