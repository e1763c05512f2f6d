// The message to the TV screen marks its misspelt words, and the message sent is the same with
// no dictionary at all.
#include "control/ControlFixture.h"

#include "platform/ui/BevelButton.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "support/Focus.h"
#include "support/Spelling.h"
#include "ui/EditFieldQNL.h"

TEST_F(ControlPaneTest, AMessageWithMisspeltWordsIsMarkedAndSentAsTyped) {
    Spelling::PrivateHome home;
    FakeBox box(options(FakeBox::Generation::WebInterface));
    ASSERT_TRUE(box.started());
    QStringList sent;
    for (Spelling::Dictionary d : {Spelling::Dictionary::English, Spelling::Dictionary::None}) {
        // The dictionary is chosen before makePane(), so the message field is created with it
        // already in place.
        Spelling::PrivateHome::use(d);
        makePane();
        receiver(box);
        pane->tpControl->setValue(wControl::PageMessage);
        EditFieldQNL* message = pane->efMessage;
        int changes = 0;
        QObject::connect(message, &TextArea::TextChange, message, [&] { ++changes; });
        // Emptying the field after the connection counts as one change. The 19 characters typed
        // below, the last blank included, add one each: hence 1 + 19, and marking a word must add
        // none.
        message->setText(QString());
        ASSERT_TRUE(focusAsByClick(message));
        QTest::keyClicks(message, "Teh reciever is on ");
        ASSERT_TRUE(Spelling::allChecked(message));
        // A range is the start and the position after the end: "Teh" is 0 to 3, "reciever" 4 to
        // 12.
        EXPECT_EQ(Spelling::marks(message), d == Spelling::Dictionary::English
                                                ? (Spelling::Ranges{{0, 3}, {4, 12}})
                                                : Spelling::Ranges{});
        EXPECT_EQ(changes, 1 + 19);
        EXPECT_EQ(message->historyCount(), 1) << "one run of typing";
        pane->efDuration->setText("5");
        pane->popMessageType->setListIndex(1);
        emit pane->BevelButton1->Action();
        ReceiverQueue::waitForIdle();
        // Assigned, not appended: one box serves both passes and its list of requests goes on
        // growing, so the last reading holds both messages. They must be equal, with no trace of
        // the marks.
        sent = pathsStarting(box, "/web/message");
    }
    EXPECT_EQ(sent, (QStringList{"/web/message?text=Teh%20reciever%20is%20on%20&timeout=5&type=1",
                                 "/web/message?text=Teh%20reciever%20is%20on%20&timeout=5&type=1"}));
}
