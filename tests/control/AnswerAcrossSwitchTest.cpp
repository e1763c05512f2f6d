// The answer to a yes/no message on the TV, waited for on the control pane of the main window
// while the user switches panes.
#include "control/ControlFixture.h"

#include "app/AppControlPane.h"
#include "core/GlobalsWindows.h"
#include "mainwindow/wMain.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Timer.h"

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
        ReceiverQueue::waitForIdle(30000);
        wMain::destroy();
        wMain::clearPaneFactories();
        wMain::hooks() = wMain::Hooks();
        ControlPaneTest::TearDown();
    }
    // The control pane on its tab, set up for the emulator, its Message page in front, and a
    // yes/no question sent whose first poll has been answered.
    wControl* askOnTheControlPane(const FakeBox& box) {
        pointAt(box);
        main->ToolsPanel->setValue(wMain::Control);
        auto* control = dynamic_cast<wControl*>(main->wControl1());
        if (!control)
            return nullptr;
        main->initGUI();
        control->tpControl->setValue(wControl::PageMessage);
        control->popMessageType->setListIndex(0);
        emit control->BevelButton1->Action();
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
    const struct {
        const char* name;
        std::function<void(wMain*, wControl*)> away; // done while another pane shows
        bool answerRead;
    } cases[] = {
        {"a switch", [](wMain*, wControl*) {}, true},
        {"a receiver that did not answer", [](wMain*, wControl*) { Globals::StopAllTimers(); }, true},
        {"a type change", [](wMain*, wControl* c) { c->popMessageType->setListIndex(1); }, false},
        {"a receiver change", [](wMain* m, wControl*) { m->initGUI(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBox box(options(FakeBox::Generation::OpenWebif,
                            {"--message-answer", "yes", "--message-answer-after", "2"}));
        ASSERT_TRUE(box.started());
        wControl* control = askOnTheControlPane(box);
        ASSERT_TRUE(control);

        main->ToolsPanel->setValue(wMain::EpgTimer);
        c.away(main, control);
        ReceiverQueue::waitForIdle(30000);
        EXPECT_FALSE(control->tAnswer->isActive());
        EXPECT_FALSE(control->answerPolling());
        const qsizetype polledAway = pathsStarting(box, "/web/messageanswer").size();

        main->ToolsPanel->setValue(wMain::Control);
        if (c.answerRead) {
            EXPECT_TRUE(waitUntil([&] { return control->stAnswer->text() == "The answer is YES!"; }))
                << control->stAnswer->text().toStdString();
            ReceiverQueue::waitForIdle(30000);
            EXPECT_FALSE(control->answerPolling());
            EXPECT_EQ(pathsStarting(box, "/web/messageanswer").size(), 3);
        } else {
            ReceiverQueue::waitForIdle(30000);
            EXPECT_FALSE(control->answerPolling());
            EXPECT_FALSE(control->answerAwaited());
            EXPECT_FALSE(control->tAnswer->isActive());
            EXPECT_EQ(pathsStarting(box, "/web/messageanswer").size(), polledAway);
        }
        main->ToolsPanel->setValue(wMain::Movies);
    }
}

} // namespace
