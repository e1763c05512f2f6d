// The box-control page's receiver choice (BoxControl.html?SelectedBox=N) against the emulator:
// a number that names no receiver of the list chooses nothing, the list offered is the desktop's as
// it is now, and what the log says is what happened.
#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/WebReceiverChoice.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class BoxControlChoice : public WebReceiverChoice {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WebReceiverChoice::SetUp());
        BoxesTable::instance().hooks.initGUI = [this] { ++panesAfresh; };
        listReceivers();
        page("BoxControl.html");
        panesAfresh = 0;
    }

    int panesAfresh = 0;
};

} // namespace

// A hand-made or stale number (past the list, negative, too big) keeps the receiver in use, on
// this page and on the next one the web interface builds.
TEST_F(BoxControlChoice, ANumberThatNamesNoReceiverChoosesNothing) {
    BoxesTable& t = BoxesTable::instance();
    for (const char* value : {"2", "7", "-1", "99999999999"}) {
        SCOPED_TRACE(value);
        logLines.clear();
        const QString shown = page(QString("BoxControl.html?SelectedBox=") + value);
        EXPECT_TRUE(shown.contains("<h1>Box Control: Wohnzimmer</h1>")) << qPrintable(shown);
        EXPECT_TRUE(shown.contains("<option value=\"0\" selected>Wohnzimmer</option>")) << qPrintable(shown);
        EXPECT_EQ(t.ListIndex(), 0);
        EXPECT_EQ(Dreambox::state().BoxName, "Wohnzimmer");
        EXPECT_EQ(panesAfresh, 0);
        EXPECT_TRUE(logLines.filter("changed box").isEmpty()) << qPrintable(logLines.join('\n'));
        const QString next = page("WebTv.html");
        EXPECT_TRUE(next.contains("<option value=\"0\" selected>Wohnzimmer</option>")) << qPrintable(next);
        EXPECT_EQ(t.ListIndex(), 0);
    }
}

// The web interface's earlier choice names a row the desktop has removed since: the pages follow
// the desktop's receiver, none is left unselected.
TEST_F(BoxControlChoice, AnEarlierChoiceOfARemovedRowFollowsTheDesktop) {
    BoxesTable& t = BoxesTable::instance();
    page("BoxControl.html?SelectedBox=1");
    ASSERT_EQ(t.ListIndex(), 1);
    ASSERT_EQ(WebIfModule::state().LastSelectedBoxNumber, 1);
    // The desktop removes Kitchen, the receiver in use, and switches to the one left.
    t.RemoveRow(1);
    t.setListIndex(0);
    panesAfresh = 0;
    const QString shown = page("BoxControl.html");
    EXPECT_TRUE(shown.contains("<h1>Box Control: Wohnzimmer</h1>")) << qPrintable(shown);
    EXPECT_EQ(t.ListIndex(), 0);
    EXPECT_EQ(Dreambox::state().BoxName, "Wohnzimmer");
    EXPECT_EQ(panesAfresh, 0);
}

// Refused while the desktop holds unsaved bouquet changes or waits for an answer: the log tells the
// refusal, not a change; taken once the reason is gone, and then the log tells the change.
TEST_F(BoxControlChoice, TheLogTellsARefusedChoiceAsRefused) {
    BoxesTable& t = BoxesTable::instance();
    bool unsaved = false;
    t.hooks.holdsUnsavedWork = [&unsaved] { return unsaved; };
    const struct {
        const char* what;
        const char* said;
    } reasons[] = {
        {"unsaved bouquet changes", "unsaved bouquet changes"},
        {"a question up on the desktop", "The computer waits for an answer in one of its windows"},
    };
    for (const auto& r : reasons) {
        SCOPED_TRACE(r.what);
        std::unique_ptr<QMessageBox> question;
        if (QByteArray(r.what).startsWith("unsaved")) {
            unsaved = true;
        } else {
            question =
                std::make_unique<QMessageBox>(QMessageBox::Question, "Veltrano", "Really delete movie?",
                                              QMessageBox::Yes | QMessageBox::No);
            question->setWindowModality(Qt::ApplicationModal);
            question->open();
            ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        }
        logLines.clear();
        const QString kept = page("BoxControl.html?SelectedBox=1");
        EXPECT_TRUE(kept.contains(r.said)) << qPrintable(kept);
        EXPECT_EQ(t.ListIndex(), 0);
        EXPECT_TRUE(logLines.filter("changed box").isEmpty()) << qPrintable(logLines.join('\n'));
        EXPECT_EQ(logLines.filter("box Control: refused box change to: Kitchen").size(), 1)
            << qPrintable(logLines.join('\n'));
        unsaved = false;
        if (question) {
            question->done(QMessageBox::No);
            ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        }
    }
    logLines.clear();
    page("BoxControl.html?SelectedBox=1");
    EXPECT_EQ(t.ListIndex(), 1);
    EXPECT_EQ(Dreambox::state().BoxName, "Kitchen");
    EXPECT_EQ(logLines.filter("box Control: changed box=1").size(), 1) << qPrintable(logLines.join('\n'));
}

// The list the pages offer is the desktop's as it is now: a receiver added there without an
// address yet (a row of names alone) and a renamed one are offered, and the page is answered.
TEST_F(BoxControlChoice, ThePagesOfferTheListAsTheDesktopHasItNow) {
    BoxesTable& t = BoxesTable::instance();
    t.setCell(1, BoxesPrefs::Name, "Garden");
    t.AddRow({"Bare"});
    const QString shown = page("BoxControl.html");
    EXPECT_TRUE(shown.contains("<option value=\"1\">Garden</option>")) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(">Bare</option>")) << qPrintable(shown);
    EXPECT_EQ(t.ListIndex(), 0);
}

// The desktop moves the receiver the web interface chose to another place in the list: the next
// page keeps that receiver, it does not switch to the row that took its number.
TEST_F(BoxControlChoice, AChoiceWhoseRowMovedKeepsItsReceiver) {
    BoxesTable& t = BoxesTable::instance();
    page("BoxControl.html?SelectedBox=1");
    ASSERT_EQ(Dreambox::state().BoxName, "Kitchen");
    t.MoveRow(1, 0);
    ASSERT_EQ(t.ListIndex(), 0);
    panesAfresh = 0;
    const QString shown = page("BoxControl.html");
    EXPECT_TRUE(shown.contains("<h1>Box Control: Kitchen</h1>")) << qPrintable(shown);
    EXPECT_TRUE(shown.contains("<option value=\"0\" selected>Kitchen</option>")) << qPrintable(shown);
    EXPECT_EQ(t.ListIndex(), 0);
    EXPECT_EQ(Dreambox::state().BoxName, "Kitchen");
    EXPECT_EQ(panesAfresh, 0);
}

// A value that holds no number at all (a hand-made link, a form sent empty) names no receiver, on
// the box-control page and on the TV page alike (read as a number, it would be the first one):
// nothing is chosen, and the log tells no change.
TEST_F(BoxControlChoice, AValueWithNoNumberChoosesNoReceiver) {
    BoxesTable& t = BoxesTable::instance();
    for (const QString request : {"BoxControl.html?SelectedBox=", "SelectBox?SelectedBox="}) {
        if (request.startsWith("SelectBox"))
            page("WebTv.html");
        for (const char* value : {"", "abc", "x1"}) {
            SCOPED_TRACE(qPrintable(request + value));
            page(request + "1");
            ReceiverQueue::waitForIdle();
            ASSERT_EQ(t.ListIndex(), 1);
            logLines.clear();
            const QString shown = page(request + value);
            ReceiverQueue::waitForIdle();
            if (request.startsWith("BoxControl")) {
                EXPECT_TRUE(shown.contains("<option value=\"1\" selected>Kitchen</option>"))
                    << qPrintable(shown);
            }
            EXPECT_EQ(t.ListIndex(), 1);
            EXPECT_EQ(Dreambox::state().BoxName, "Kitchen");
            EXPECT_TRUE(logLines.filter("changed box").isEmpty()) << qPrintable(logLines.join('\n'));
        }
    }
}
