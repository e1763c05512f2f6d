// A timer name pasted into the question the timer editor asks reaches the receiver as the field
// held it: one line (a field's breaks are single spaces, none at the ends), every other character
// kept, in /web/timeradd and /web/timerchange and in the receiver's timer list read back.
#include "EpgPaneFixture.h"

#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"
#include "receiver/InputModule.h"
#include "support/SavedTexts.h"
#include "ui/InputWindow.h"
#include "ui/ccOkCancel.h"

#include <QTimer>
#include <QUrlQuery>

namespace timer_name_round_trip {

class TimerNameRoundTrip : public EpgPaneTest {
protected:
    void SetUp() override {
        realAsk = wEpgTimer::hooks().askText; // the program's own, before the fixture's
        EpgPaneTest::SetUp();
    }
    // The question is the program's own window; its answer is pasted and confirmed with Return.
    void pasteIntoTheQuestion(const QString& text) {
        wEpgTimer::hooks().askText = realAsk;
        QTimer::singleShot(0, [this, text] {
            InputWindow* w = InputWindow::instance();
            pasted = pasteAsUser(w->efInputField, text);
            inField = w->efInputField->Text();
            QTest::keyClick(w->efInputField, Qt::Key_Return);
        });
    }
    // The decoded name= of the last request of that kind.
    QString sentName(const QString& prefix) const {
        const QString path = paths(prefix).value(paths(prefix).size() - 1);
        const QUrlQuery query(QUrl(QStringLiteral("http://box") + path).query());
        return query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    }
    decltype(wEpgTimer::Hooks::askText) realAsk;
    bool pasted = false;
    QString inField;
};

TEST_F(TimerNameRoundTrip, APastedNameArrivesInTheAddedAndTheChangedTimer) {
    start(FakeBox::Generation::OpenWebif);
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        const QString name = TextField::asOneLine(t.text);
        for (const bool change : {false, true}) {
            SCOPED_TRACE(change ? "timerchange" : "timeradd");
            if (change) {
                pane->GetTimerList();
                idle();
                int row = pane->lbTimers->ListCount() - 1;
                while (row >= 0 && pane->lbTimers->Cell(row, 4) != name)
                    --row;
                ASSERT_GE(row, 0);
                pane->lbTimers->setListIndex(row);
                pane->EditTimer();
            } else {
                pane->CreateNewTimerEvent();
            }
            wEditTimer* editor = waitForEditor();
            ASSERT_TRUE(editor);
            if (!change) {
                editor->newServiceRef = kArd;
                editor->pmType->setListIndex(0); // a switch timer: it clashes with none
            }
            pasteIntoTheQuestion(change ? t.text + QStringLiteral(" 2") : t.text);
            QTest::mouseClick(editor->stDescription, Qt::LeftButton);
            ASSERT_TRUE(pasted);
            const QString expected = change ? TextField::asOneLine(t.text + QStringLiteral(" 2")) : name;
            EXPECT_EQ(inField, expected);
            EXPECT_EQ(editor->stDescription->text(), expected);
            editor->ccOkCancel1->pbOk()->click();
            idle();
            EXPECT_FALSE(wEditTimer::current());
            EXPECT_EQ(sentName(change ? "/web/timerchange" : "/web/timeradd"), expected);
            bool listed = false;
            for (const auto& timer : Dreambox::getTimerList())
                listed = listed || timer->NameOfTvShow == expected;
            EXPECT_TRUE(listed);
            if (change) {
                for (const auto& timer : Dreambox::getTimerList())
                    if (timer->NameOfTvShow == expected)
                        Dreambox::DeleteTimerEvent(*timer);
            }
        }
    }
}

} // namespace timer_name_round_trip
