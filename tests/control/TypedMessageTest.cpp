// A message typed on two lines with Shift+Return goes to the receiver with a line feed between
// them (%0A), as one typed with Return does.
#include "control/ControlFixture.h"

#include "platform/ui/BevelButton.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TextField.h"
#include "support/Focus.h"
#include "support/SystemKeys.h"
#include "ui/EditFieldQNL.h"

#include <QWindow>

TEST_F(ControlPaneTest, AMessageTypedOnTwoLinesGoesOutWithALineFeed) {
    FakeBox box(options(FakeBox::Generation::WebInterface));
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    pane->efMessage->setText("Dinner");
    ASSERT_TRUE(focusAsByClick(pane->efMessage));
    pane->efMessage->setSelStart(pane->efMessage->TextLength());
    QWindow* system = pane->window()->windowHandle();
    systemKeyClick(system, Qt::Key_Return, Qt::ShiftModifier);
    for (Qt::Key k : {Qt::Key_N, Qt::Key_O, Qt::Key_W})
        systemKeyClick(system, k);
    systemKeyClick(system, Qt::Key_Return);
    systemKeyClick(system, Qt::Key_X);
    ASSERT_EQ(pane->efMessage->Text(), "Dinner\nnow\nx");
    pane->efDuration->setText("12");
    pane->popMessageType->setListIndex(1);
    emit pane->BevelButton1->Action();
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(pathsStarting(box, "/web/message"),
              QStringList{"/web/message?text=Dinner%0Anow%0Ax&timeout=12&type=1"});
}
