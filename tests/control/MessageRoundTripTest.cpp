// A message pasted into the Control pane's message area reaches the receiver as it was given,
// but for its line ends, which go out as line feeds (the request's own rule for a carriage
// return, and the text area's for CR LF).
#include "control/ControlFixture.h"

#include "platform/ui/BevelButton.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TextField.h"
#include "support/Focus.h"
#include "support/SavedTexts.h"
#include "support/SystemKeys.h"
#include "ui/EditFieldQNL.h"

#include <QClipboard>
#include <QUrl>
#include <QWindow>

TEST_F(ControlPaneTest, APastedMessageArrivesAsItWasGiven) {
    FakeBox box(options(FakeBox::Generation::WebInterface));
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    ASSERT_TRUE(focusAsByClick(pane->efMessage));
    QWindow* system = pane->window()->windowHandle();
    pane->efDuration->setText("12");
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        const qsizetype before = pathsStarting(box, "/web/message?").size();
        pane->efMessage->setText("old");
        systemKeyClick(system, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(t.text);
        systemKeyClick(system, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(pane->efMessage->Text(), withLineFeeds(t.text));
        emit pane->BevelButton1->Action();
        ReceiverQueue::waitForIdle();
        const QStringList sent = pathsStarting(box, "/web/message?");
        ASSERT_EQ(sent.size(), before + 1);
        const QString path = sent.last();
        const qsizetype from = path.indexOf("text=") + 5, to = path.indexOf("&timeout=");
        ASSERT_GT(to, from) << path.toStdString();
        EXPECT_EQ(QUrl::fromPercentEncoding(path.mid(from, to - from).toUtf8()), withLineFeeds(t.text))
            << path.toStdString();
    }
}
