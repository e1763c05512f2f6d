// The "Box Timer" tab, the timer editor and the information window against the emulator.
#include "EpgPaneFixture.h"

#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "epg/wTimerInfo.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FreeToolTip.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TabPanel.h"
#include "support/TestMenuBar.h"
#include "support/ToolTipProbe.h"
#include "support/WindowMouse.h"
#include "ui/CaptionButtons.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/ccOkCancel.h"
#include "ui/wFindInListBox.h"
#include <QPointer>
#include <QScopeGuard>

namespace {

namespace L = LanguageConstants;

// Second service reference next to the fixture's kArd, for tests that need timers on two different
// channels, for instance to make them compete for one tuner.
const QString kZdf = "1:0:19:2B66:3F3:1:C00000:0:0:0:";

// The helpers talk to the receiver through Dreambox and bypass the pane. A timer added this way
// appears in lbTimers once the pane reads the list again, so tests call addOnReceiver() first and
// showTimers() or bbGetTimer_Action() afterwards.
class ReceiverTimersTest : public EpgPaneTest {
protected:
    // A timer put on the receiver behind the pane's back.
    void addOnReceiver(const QString& name, const QString& reference, qint32 start, qint32 duration,
                       const QString& description = {}, const QString& tags = {}, const QString& path = {}) {
        TimerClass t;
        t.ServiceRef = reference;
        t.Start = start;
        t.Duration = duration;
        t.NameOfTvShow = name;
        t.Description = description;
        t.MovieTags = tags;
        t.RecordPath = path;
        t.EventAction = 1;
        t.AfterEventAction = 3;
        // ASSERT_TRUE returns from this helper alone: a refused timer marks the test as failed,
        // but the calling test runs on. Times must therefore not collide when the box has a single
        // tuner, unless a test wants that.
        ASSERT_TRUE(Dreambox::SendTimerEvent(t, false).accepted) << name.toStdString();
    }
    // Asks the receiver itself, so a test can compare what is really stored with what the pane's
    // list displays.
    TimerList onReceiver() const { return Dreambox::getTimerList(); }
    // Loads the list and then lets pending work finish; rows and timerAt() can be relied on after
    // idle() has returned.
    void showTimers() {
        pane->GetTimerList();
        idle();
    }
    // The integer division drops the seconds: 1000000125 / 60 * 60 gives 1000000080, to which one
    // hour adds 3600. Whole minutes matter because the editor has fields for hour and minute but
    // these tests set none for seconds. Negative hours give a timer in the past.
    static qint32 inHours(int hours) { return qint32(QDateTime::currentSecsSinceEpoch() / 60 * 60 + hours * 3600); }
};

TEST_F(ReceiverTimersTest, AddFromTheGuideWithTheMargins) {
    start(FakeBox::Generation::OpenWebif);
    // The margins are minutes held as text and added to the event's times: "-5" moves the start by
    // -300 seconds and "10" moves the end by +600, the two numbers expected in the request and in
    // the stored timer.
    controls["efBoxTimerStartOffset"] = "-5";
    controls["efBoxTimerEndOffset"] = "10";
    pane->getEPG(kArd, "ARD");
    idle();
    pane->lbEpg->setListIndex(2);
    const auto e = eventAt(2);
    pane->AddTimerEventFromEPG();
    idle();
    EXPECT_EQ(messages.last(), "Timer '" + e->Title + "' added");
    // value(0) yields an empty string if nothing was sent, so the check below fails with a message
    // instead of reading past the end of the list.
    const QString sent = paths("/web/timeradd").value(0);
    EXPECT_TRUE(sent.contains("&dirname=/hdd/movie/&disabled=0&afterevent=3&justplay=0&repeated=0&begin=" +
                              QString::number(e->Start - 300) + "&end=" + QString::number(e->EndT() + 600)))
        << sent.toStdString();
    // The list is not reloaded by adding.
    EXPECT_TRUE(paths("/web/timerlist").isEmpty());
    // onReceiver() asks for a timer list of its own, so it has to come after the check that adding
    // requested none.
    const TimerList timers = onReceiver();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0]->Start, e->Start - 300);
    EXPECT_EQ(timers[0]->EndT(), e->EndT() + 600);
    EXPECT_EQ(timers[0]->Description, e->Description);

    // With Option held one event opens the editor instead; Cancel sends nothing.
    optionKey = true;
    // Another row than before, so that the editor is opened for an event that has no timer yet.
    pane->lbEpg->setListIndex(3);
    pane->AddTimerEventFromEPG();
    wEditTimer* editor = waitForEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->CreateNewEvent);
    EXPECT_EQ(editor->stHeadline->text(), L::kCreateBoxTimerEvent());
    EXPECT_EQ(editor->newServiceRef, kArd);
    // Entry 1 is the recording type; entry 0 is the switch timer that EditorChecksBeforeSending
    // selects.
    EXPECT_EQ(editor->pmType->ListIndex(), 1);
    editor->ccOkCancel1->pbCancel()->click();
    idle();
    // The single request is the one from the first half of this test; Cancel added no second one.
    EXPECT_EQ(paths("/web/timeradd").size(), 1);
    // Cancel leaves 0 in the shared InputButton, whereas an accepted editor leaves 1, as
    // AChangeKeepsDescriptionTagsAndAnUnlistedFolder checks.
    EXPECT_EQ(InputModule::state().InputButton, 0);
}

TEST_F(ReceiverTimersTest, SeveralFromTheGuideCountTheReceiversVerdicts) {
    // One tuner: of events at the same time only the first can record.
    start(FakeBox::Generation::OpenWebif, {"--tuners", "1"});
    loadBouquets();
    pane->CurrentEpgService = kArd;
    enterMultiEpg();
    // Collects the first three rows whose event has a length. Rows without one are passed over,
    // because the marker is selected on purpose as a fourth row below.
    QList<int> rows;
    for (int r = 0; r < pane->lbEpg->ListCount() && rows.size() < 3; ++r)
        if (eventAt(r)->Duration > 0)
            rows << r;
    ASSERT_EQ(rows.size(), 3);
    const int marker = firstMarkerRow();
    ASSERT_GE(marker, 0);
    select(pane->lbEpg, {rows[0], rows[1], rows[2], marker});
    pane->AddTimerEventFromEPG();
    idle();
    // The announcement counts the selected rows, marker included, hence 4. The result below adds
    // up to 3 (1 created, 2 failed), since the marker is no event to record. Three more progress
    // entries follow the announcement, which puts it fourth from the end.
    EXPECT_EQ(progress.value(progress.size() - 4), "Adding 4 Timer...");
    EXPECT_EQ(messages.last(), "1 Box Timer successfully created!\n(2 failed)");
    EXPECT_EQ(onReceiver().size(), 1);

    // A refusal that names a timer holding "added" is still a refusal.
    const auto first = eventAt(rows[0]);
    // The loop runs over the list fetched before it starts, so deleting on the receiver does not
    // disturb the iteration.
    for (const auto& t : onReceiver())
        Dreambox::DeleteTimerEvent(*t);
    // This timer occupies the one tuner for the whole first event. Both events selected below
    // overlap it and are refused, and the refusal quotes its name. Searching the answer for the
    // word "added" would count them as successes.
    addOnReceiver("Timer added by hand", kZdf, first->Start, first->Duration);
    select(pane->lbEpg, {rows[0], rows[1]});
    pane->AddTimerEventFromEPG();
    idle();
    EXPECT_EQ(messages.last(), "0 Box Timer successfully created!\n(2 failed)");
}

TEST_F(ReceiverTimersTest, TheListShowsTheReceiversTimersAndTheirStates) {
    start(FakeBox::Generation::OpenWebif);
    // The three are added out of time order, so that a list sorted by start can be told from the
    // receiver's order. "Done" began three hours ago and lasted 600 seconds, so it is over and
    // clean-up can remove it.
    addOnReceiver("Later", kArd, inHours(5), 1800);
    addOnReceiver("Soon", kZdf, inHours(2), 3600);
    addOnReceiver("Done", kArd, inHours(-3), 600);
    // Forgets what was logged so far, so that the comparison below sees exactly the messages of
    // this one load.
    progress.clear();
    pane->bbGetTimer_Action();
    idle();
    EXPECT_EQ(progress, QStringList({L::kGettingTimerList()}));
    ASSERT_EQ(pane->lbTimers->ListCount(), 3);
    // In the receiver's order.
    QStringList names, listed;
    // Column 4 holds the timer's name; the names are read as displayed and compared with a fresh
    // answer from the receiver.
    for (int r = 0; r < 3; ++r)
        names << pane->lbTimers->Cell(r, 4);
    for (const auto& t : onReceiver())
        listed << t->NameOfTvShow;
    EXPECT_EQ(names, listed);
    EXPECT_FALSE(pane->lbTimers->RowPicture(0).isNull());
    // With no row selected there is nothing to edit; selecting a row is what enables both buttons.
    EXPECT_FALSE(pane->bbEditTimerEvent->isEnabled());
    pane->lbTimers->setListIndex(1);
    EXPECT_TRUE(pane->bbEditTimerEvent->isEnabled());
    EXPECT_TRUE(pane->bbDeleteTimerEvent->isEnabled());

    // The Date heading sorts by the start instant.
    pane->lbTimers_SortColumn(0);
    EXPECT_EQ(pane->lbTimers->Cell(0, 4), "Done");
    pane->lbTimers_SortColumn(0);
    EXPECT_EQ(pane->lbTimers->Cell(0, 4), "Later");

    // Clean-up removes the finished one and reloads.
    pane->lbTimers_KeyDown("c");
    idle();
    EXPECT_EQ(paths("/web/timercleanup").size(), 1);
    EXPECT_EQ(pane->lbTimers->ListCount(), 2);
}

// With Shift or Caps Lock down, the event of the guide and the timer under the pointer explain
// themselves in a tip that stays while the pointer rests on the row.
TEST_F(ReceiverTimersTest, TheGuidesAndTheTimersTipsStayWhileThePointerRests) {
    start(FakeBox::Generation::OpenWebif);
    addOnReceiver("Soon", kZdf, inHours(2), 3600, {}, "Krimi+Serie");
    pane->getEPG(kArd, "ARD");
    idle();
    showTimers();
    ASSERT_GT(pane->lbEpg->ListCount(), 3);
    ASSERT_EQ(pane->lbTimers->ListCount(), 1);
    // Stands in for the keyboard state, so that the tips appear without a real key being held
    // down.
    wEpgTimer::hooks().shiftOrCapsLock = [] { return true; };
    // Runs on any way out of the test, including a failed ASSERT, so no tip is left on screen for
    // the next test.
    const auto hideTip = qScopeGuard([] { FreeToolTip::hide(); });
    // The expected texts are worked out here, while both lists are loaded. The strings stay valid
    // when switching to the timer tab replaces the timers they were made from.
    const struct {
        int page;
        Listbox* list;
        int row;
        QString text;
    } lists[] = {{0, pane->lbEpg, 2, pane->getEpgInfo(eventAt(2))},
                 {1, pane->lbTimers, 0, TimerTexts::toolTipText(*timerAt(0))}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.page);
        // The page has to be switched before the row is measured: visualRect() is of use for a
        // list that is laid out and visible.
        pane->EpgPanel->setValue(l.page); // the timer tab reads the timers again
        idle();
        ASSERT_TRUE(l.list->isVisible());
        // The rectangle is in viewport coordinates, which is why the pointer is moved over the
        // viewport and not over the list widget.
        const QPoint at = l.list->visualRect(l.list->model()->index(l.row, 0)).center();
        ToolTipProbe::expectTipStays(
            l.list->viewport(), at, l.text, [&](QPoint p) { WindowMouse::hover(l.list->viewport(), p); },
            false);
    }
}

TEST_F(ReceiverTimersTest, DeleteOneAndSeveral) {
    start(FakeBox::Generation::OpenWebif);
    addOnReceiver("A", kArd, inHours(2), 1800);
    addOnReceiver("B", kZdf, inHours(3), 1800);
    addOnReceiver("C", kArd, inHours(4), 1800);
    showTimers();
    // First the question is answered with No: it must have been asked, yet no delete request may
    // go out.
    answerYes = false;
    pane->lbTimers->setListIndex(0);
    pane->DeleteTimer();
    idle();
    EXPECT_EQ(questions.last(), TimerTexts::deleteQuestion(*timerAt(0)));
    EXPECT_TRUE(paths("/web/timerdelete").isEmpty());

    answerYes = true;
    // Row 0 is still selected after the refusal, so the Backspace key now deletes "A" and "B"
    // moves up to the first row.
    pane->lbTimers_KeyDown(KeyText::chr(KeyText::Backspace));
    idle();
    EXPECT_EQ(paths("/web/timerdelete").size(), 1);
    ASSERT_EQ(pane->lbTimers->ListCount(), 2);
    EXPECT_EQ(pane->lbTimers->Cell(0, 4), "B");

    // Cleared so that the whole sequence can be compared: the announcement, one line per timer in
    // row order, and a single reload at the end instead of one after each deletion.
    progress.clear();
    select(pane->lbTimers, {0, 1});
    pane->DeleteTimer();
    idle();
    EXPECT_EQ(questions.last(), "Really delete Timer-Event: 2 ?");
    EXPECT_EQ(progress, QStringList({"Deleting 2 Timer...", "Deleting: \"B\"", "Deleting: \"C\"",
                                     L::kGettingTimerList()}));
    EXPECT_EQ(pane->lbTimers->ListCount(), 0);
    EXPECT_TRUE(onReceiver().isEmpty());
}

TEST_F(ReceiverTimersTest, AChangeKeepsDescriptionTagsAndAnUnlistedFolder) {
    start(FakeBox::Generation::OpenWebif);
    // From here on the name stands for the time and hides the fixture's start(), so the box has to
    // be started before this line.
    const qint32 start = inHours(3);
    // The ampersand would split the request's parameters if it were sent unescaped, and the folder
    // is one the editor has to show although the box does not list it.
    addOnReceiver("Krimi", kArd, start, 3600, "Kurz & knapp", "Film Serie", "/media/usb/rec/");
    showTimers();
    pane->lbTimers->setListIndex(0);
    pane->EditTimer();
    wEditTimer* editor = waitForEditor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->CreateNewEvent);
    EXPECT_EQ(editor->stHeadline->text(), L::kChangeTimerEvent());
    EXPECT_EQ(editor->pmLocation->Text(), "/media/usb/rec/");
    EXPECT_EQ(editor->lTags->text(), "Film Serie");
    // The editor's description field carries the timer's name: the new text is expected in
    // NameOfTvShow, while Description keeps "Kurz & knapp".
    editor->stDescription->setText("Krimi, neu");
    // Guarantees a real change that keeps the start before the end. A timer from 14:37 to 15:37
    // then starts at 14:00, and one from 14:00 to 15:00 starts at 14:05.
    editor->efStartMinute->setText(QString::number(editor->efStartMinute->Text().toInt() == 0 ? 5 : 0));
    // Read from the fields before OK is clicked, because the editor is gone afterwards.
    const qint32 moved = TimerEditing::receiverSeconds({editor->efStartYear->Text(), editor->efStartMonth->Text(),
                                                        editor->efStartDay->Text(), editor->efStartHour->Text(),
                                                        editor->efStartMinute->Text()})
                             .value();
    editor->ccOkCancel1->pbOk()->click();
    idle();
    EXPECT_FALSE(wEditTimer::current());
    EXPECT_EQ(InputModule::state().InputButton, 1);
    const TimerList timers = onReceiver();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0]->Start, moved);
    EXPECT_EQ(timers[0]->NameOfTvShow, "Krimi, neu");
    EXPECT_EQ(timers[0]->Description, "Kurz & knapp");
    EXPECT_EQ(timers[0]->MovieTags, "Film Serie");
    EXPECT_EQ(timers[0]->RecordPath, "/media/usb/rec/");
    // A change shows no answer; the list is read again.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(progress.last(), L::kGettingTimerList());
    EXPECT_EQ(pane->lbTimers->Cell(0, 4), "Krimi, neu");
}

TEST_F(ReceiverTimersTest, ARefusedChangeKeepsTheEditorOpen) {
    start(FakeBox::Generation::OpenWebif, {"--tuners", "1"});
    // Two hours apart and one hour long, the two timers do not overlap, so the single tuner
    // accepts both before the change.
    addOnReceiver("First", kArd, inHours(2), 3600);
    addOnReceiver("Second", kZdf, inHours(4), 3600);
    showTimers();
    pane->lbTimers->setListIndex(1);
    bool closedWithOk = false;
    pane->EditTimer();
    wEditTimer* editor = waitForEditor();
    ASSERT_TRUE(editor);
    // Records whether the dialog ends as accepted, which the refused OK must not cause.
    QObject::connect(editor, &QDialog::accepted, [&] { closedWithOk = true; });
    // Onto the first timer's hour: the one tuner is taken.
    const TimerClass first = *timerAt(0);
    editor->efStartHour->setText(first.sHour());
    editor->efStartMinute->setText(first.sMinute());
    editor->efEndHour->setText(first.eHour());
    editor->efEndMinute->setText(first.eMinute());
    editor->efStartDay->setText(first.sDay());
    editor->efEndDay->setText(first.eDay());
    // The whole date: the two timers may lie on either side of a month's or a year's end.
    editor->efStartMonth->setText(first.sMonth());
    editor->efEndMonth->setText(first.eMonth());
    editor->efStartYear->setText(first.sYear());
    editor->efEndYear->setText(first.eYear());
    // A marker value that neither OK (1) nor Cancel (0) writes. If it is still 7 after the click,
    // the refused change has reported no result.
    InputModule::state().InputButton = 7;
    editor->ccOkCancel1->pbOk()->click();
    idle();
    // Fatal on purpose: the rest of the test goes on using the editor pointer, which would dangle
    // if the window had closed.
    ASSERT_EQ(wEditTimer::current(), editor);
    EXPECT_TRUE(messages.last().startsWith("Conflicting Timer(s) detected!")) << messages.last().toStdString();
    EXPECT_FALSE(closedWithOk);
    EXPECT_EQ(InputModule::state().InputButton, 7);
    // Closing it another way counts as Cancel: no reload.
    const int reloads = paths("/web/timerlist").size();
    editor->_FileClose_Action();
    idle();
    EXPECT_FALSE(wEditTimer::current());
    EXPECT_EQ(paths("/web/timerlist").size(), reloads);
}

TEST_F(ReceiverTimersTest, EditorChecksBeforeSending) {
    start(FakeBox::Generation::OpenWebif);
    // With no event or timer to start from, the editor opens with placeholder texts for channel
    // and description and on page 0, the page for a single timer.
    pane->CreateNewTimerEvent();
    wEditTimer* editor = waitForEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->stChannelName->text(), L::kSelectChannel());
    EXPECT_EQ(editor->stDescription->text(), L::kEnterDescription());
    EXPECT_EQ(editor->PagePanel1->Value(), 0);
    // The cases share one editor and build on each other, so their order matters: each change also
    // repairs what the previous case broke, leaving just the fault it is about. A case moved or
    // left out changes the outcome of those after it.
    struct Case {
        const char* name;
        std::function<void(wEditTimer*)> change;
        QString refusal;
    } cases[] = {
        {"no channel, repeat without a day",
         [](wEditTimer* w) { w->cbRepeat->setValue(true); },
         L::kIllegalTimer() + "\n" + L::kNoChannelSelected() + "\n" + L::kNoDaySelected()},
        {"31 April",
         [](wEditTimer* w) {
             // Without the repeat no weekday is needed, and with the channel set directly, past
             // the picker, the wrong date remains as the sole complaint.
             w->cbRepeat->setValue(false);
             w->newServiceRef = kArd;
             w->efStartMonth->setText("4");
             w->efStartDay->setText("31");
         },
         L::kIllegalTimer() + "\n" + L::kWrongStartOrEndTime()},
        {"hour 25",
         [](wEditTimer* w) {
             // Copies the end date over 31 April, so that the day is valid again and hour 25 is
             // the one thing wrong.
             w->efStartYear->setText(w->efEndYear->Text());
             w->efStartMonth->setText(w->efEndMonth->Text());
             w->efStartDay->setText(w->efEndDay->Text());
             w->efEndHour->setText("25");
         },
         L::kIllegalTimer() + "\n" + L::kWrongStartOrEndTime()},
        {"record of no length",
         [](wEditTimer* w) {
             // Replaces the hour 25 and makes the end equal to the start; the dates already agree,
             // so the length is 0 seconds. These values stay in the fields for the switch timer
             // below.
             w->efEndHour->setText(w->efStartHour->Text());
             w->efEndMinute->setText(w->efStartMinute->Text());
         },
         L::kIllegalTimer() + "\n" + L::kWrongStartOrEndTime()},
    };
    for (const Case& c : cases) {
        c.change(editor);
        editor->ccOkCancel1->pbOk()->click();
        idle();
        // value() returns an empty string when no message was shown, where last() would not allow
        // an empty list.
        EXPECT_EQ(messages.value(messages.size() - 1), c.refusal) << c.name;
        // An editor that took the timer has gone: the next case would use it.
        ASSERT_EQ(wEditTimer::current(), editor) << c.name;
    }
    EXPECT_TRUE(paths("/web/timeradd").isEmpty());
    // A switch timer may last no time at all; its answer is shown and the list read again.
    editor->pmType->setListIndex(0);
    // A switch timer records nothing, so the choice of a folder is disabled.
    EXPECT_FALSE(editor->pmLocation->isEnabled());
    editor->ccOkCancel1->pbOk()->click();
    idle();
    EXPECT_FALSE(wEditTimer::current());
    EXPECT_TRUE(paths("/web/timeradd").value(0).contains("&justplay=1&"));
    EXPECT_TRUE(messages.last().endsWith("added")) << messages.last().toStdString();
    EXPECT_EQ(onReceiver().value(0)->Duration, 0);
    EXPECT_EQ(progress.last(), L::kGettingTimerList());
}

TEST_F(ReceiverTimersTest, RepeatDaysTagsAndChannelInTheEditor) {
    start(FakeBox::Generation::OpenWebif);
    addOnReceiver("Serie", kArd, inHours(2), 1800, {}, "Film", {});
    showTimers();
    // The editor is filled a second time from this altered copy, since addOnReceiver() cannot set
    // a repeat. The receiver still holds the single timer until OK is clicked.
    TimerClass repeated = *timerAt(0);
    // One bit per weekday with Monday as bit 0: 65 = 1 + 64 is Monday and Sunday. Ticking
    // Wednesday, box 2, adds 4 and gives the 69 expected below.
    repeated.Repeat = 65;
    pane->lbTimers->setListIndex(0);
    pane->EditTimer();
    wEditTimer* editor = waitForEditor();
    ASSERT_TRUE(editor);
    editor->init(repeated, false);
    // Page 1 goes with a repeated timer; a new single one shows page 0.
    EXPECT_EQ(editor->PagePanel1->Value(), 1);
    EXPECT_TRUE(editor->cbWeekDay(0)->Value());
    EXPECT_TRUE(editor->cbWeekDay(6)->Value());
    EXPECT_FALSE(editor->cbWeekDay(3)->Value());
    EXPECT_EQ(editor->cbWeekDay(0)->Caption(), "Mo");
    EXPECT_EQ(editor->cbWeekDay(6)->Caption(), "Su");
    editor->cbWeekDay(2)->setValue(true);
    EXPECT_EQ(editor->getRepeatTimer(), 69);

    // Tags: the receiver's tag file, the shown tags ticked.
    tagChoice = QStringList{"Kinder", "Sport"};
    // The choice has to be set before the click, as the fixture answers the tag window with it.
    // The answer replaces the tags and is not merged with them, so "Film" disappears.
    editor->GroupBox1_MouseDown();
    idle();
    ASSERT_EQ(tagFiles.size(), 1);
    EXPECT_EQ(tagFiles[0], "Film\nKinder\nNachrichten\nSerie\nSport\n");
    EXPECT_EQ(tagsShown[0], QStringList({"Film"}));
    EXPECT_EQ(editor->lTags->text(), "Kinder Sport");
    // An empty choice stands for Cancel, after which the tags must be as they were.
    tagChoice.reset();
    editor->GroupBox1_MouseDown();
    idle();
    EXPECT_EQ(editor->lTags->text(), "Kinder Sport");

    // Channel: picked, or left alone after Cancel.
    channelChoice = ChannelClass{"ZDF HD", kZdf};
    editor->stChannelName_MouseDown();
    idle();
    EXPECT_EQ(editor->stChannelName->text(), "ZDF HD");
    EXPECT_EQ(editor->newServiceRef, kZdf);
    channelChoice.reset();
    editor->stChannelName_MouseDown();
    idle();
    EXPECT_EQ(editor->newServiceRef, kZdf);
    // Two entries prove that the picker opened both times, so the unchanged channel after the
    // second one comes from Cancel and not from a click without effect.
    EXPECT_EQ(pickerAskedWith, QStringList({"", ""}));

    editor->ccOkCancel1->pbOk()->click();
    idle();
    const TimerList timers = onReceiver();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0]->Repeat, 69);
    EXPECT_EQ(timers[0]->ServiceRef, kZdf);
    EXPECT_EQ(timers[0]->MovieTags, "Kinder Sport");
}

TEST_F(ReceiverTimersTest, Enigma1TimersWithDayWords) {
    start(FakeBox::Generation::Enigma1);
    // Gives the box the same UTC offset as this computer, so that times written by the editor and
    // read back from the box agree.
    Globals::state().BoxTimeOffset = Globals::getUTCOffset();
    pane->CreateNewTimerEvent();
    wEditTimer* editor = waitForEditor();
    ASSERT_TRUE(editor);
    // Enabling and tags are not offered for an Enigma1 box, so both controls are hidden.
    EXPECT_FALSE(editor->cbEnabled->isVisible());
    EXPECT_FALSE(editor->GroupBox1->isVisible());
    EXPECT_EQ(editor->pmType->ListCount(), 3);
    EXPECT_EQ(editor->pmAfter->ListCount(), 3);
    EXPECT_EQ(editor->pmLocation->Text(), "/hdd/movie");
    editor->newServiceRef = kArd;
    editor->stDescription->setText("Wochenschau");
    editor->cbRepeat->setValue(true);
    // Boxes 0 and 4 are Monday and Friday; they become "mo=on" and "fr=on" at the end of the
    // request and "Mo Fr " in the first column.
    editor->cbWeekDay(0)->setValue(true);
    editor->cbWeekDay(4)->setValue(true);
    editor->ccOkCancel1->pbOk()->click();
    idle();
    EXPECT_FALSE(wEditTimer::current());
    const QString sent = paths("/addTimerEvent").value(0);
    EXPECT_TRUE(sent.startsWith("/addTimerEvent?timer=repeating&ref=")) << sent.toStdString();
    EXPECT_TRUE(sent.endsWith("&descr=Wochenschau&after_event=&action=dvr&mo=on&fr=on")) << sent.toStdString();
    EXPECT_EQ(pane->lbTimers->ListCount(), 1);
    // The day names as the text table has them ("Fr " with its blank).
    EXPECT_EQ(pane->lbTimers->Cell(0, 0), "Mo Fr ");

    // The channel of an existing Enigma1 timer stays.
    pane->lbTimers->setListIndex(0);
    pane->EditTimer();
    editor = waitForEditor();
    ASSERT_TRUE(editor);
    // No picker opens here: the click is answered by a message at once, so there is nothing to
    // wait for.
    editor->stChannelName_MouseDown();
    EXPECT_EQ(messages.last(), "You can't change the channel in enigma1");
    EXPECT_TRUE(pickerAskedWith.isEmpty());
    // A minute's change that keeps the end after the start at any time of day.
    const int endMinute = editor->efEndMinute->Text().toInt();
    // Keeps the minute within 0 to 59: 30 becomes 31, and 59 becomes 58 rather than the invalid
    // 60.
    editor->efEndMinute->setText(QString::number(endMinute < 59 ? endMinute + 1 : endMinute - 1));
    editor->ccOkCancel1->pbOk()->click();
    idle();
    // A change goes to its own address and names the old timer's values as well; the list must
    // still hold one timer, not an old and a new one.
    EXPECT_TRUE(paths("/changeTimerEvent").value(0).contains("&old_type=")) << paths("/changeTimerEvent").join(" ").toStdString();
    EXPECT_EQ(pane->lbTimers->ListCount(), 1);
}

// The information window's log list takes the list keys of the Edit menu; Close ends the window.
TEST_F(ReceiverTimersTest, InformationWindowLogListTakesItsMenuKeys) {
    start(FakeBox::Generation::OpenWebif);
    addOnReceiver("Erster", kArd, inHours(2), 1800);
    showTimers();
    // The shortcuts pressed below belong to menu entries, so the menu bar has to exist for as long
    // as the keys are sent.
    TestMenuBar menus;
    pane->lbTimers->setListIndex(0);
    pane->lbTimers_InfoAction();
    // A QPointer turns null if the window is deleted on closing, which lets the last check accept
    // a window that is either destroyed or merely hidden.
    QPointer<wTimerInfo> info = wTimerInfo::current();
    ASSERT_TRUE(info);
    // Shortcuts go to the active window and its focused widget. Both are waited for, since
    // activation by the window system does not take effect at once.
    info->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(info));
    info->lbLog->setFocus();
    ASSERT_TRUE(waitUntil([&] { return info->lbLog->hasFocus(); }));

    QTest::keyClick(info->lbLog, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(
        waitUntil([] { return wFindInListBox::exists() && wFindInListBox::instance()->isVisible(); }));
    // The search window has taken the activation, so it is closed and the log list gets the focus
    // back before the next keys.
    wFindInListBox::instance()->close();
    info->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(info));
    info->lbLog->setFocus();
    ASSERT_TRUE(waitUntil([&] { return info->lbLog->hasFocus(); }));

    // The row height is compared with its starting value, so the test does not depend on the
    // default size.
    const int height = info->lbLog->DefaultRowHeight();
    QTest::keyClick(info->lbLog, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(info->lbLog->DefaultRowHeight(), height + 1);
    QTest::keyClick(info->lbLog, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(info->lbLog->DefaultRowHeight(), height);

    QTest::keyClick(info->lbLog, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return info.isNull() || !info->isVisible(); }));
}

TEST_F(ReceiverTimersTest, InformationWindowEditsTheTimerItShowedEvenAfterARefresh) {
    start(FakeBox::Generation::OpenWebif);
    addOnReceiver("Erster", kArd, inHours(2), 1800);
    addOnReceiver("Zweiter", kZdf, inHours(3), 1800);
    showTimers();
    pane->lbTimers->setListIndex(1);
    pane->lbTimers_InfoAction();
    wTimerInfo* info = wTimerInfo::current();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->stDescription->text(), "Zweiter");
    EXPECT_EQ(info->stType->text(), L::kSingleTimer());
    EXPECT_EQ(info->stStatus->text(), L::kWaiting());
    // The receiver's log: code and text up to its first comma.
    ASSERT_EQ(info->lbLog->ListCount(), 1);
    EXPECT_EQ(info->lbLog->Cell(0, 1), "15");
    EXPECT_EQ(info->lbLog->Cell(0, 2), "'record time changed");
    // However the window gets its width (grip, window frame, stored bounds), Close stays centred.
    for (const int width : {1000, 695}) {
        // The position is truncated to whole pixels. For a button 80 wide, a width of 1000 gives
        // 460, and the odd 695 gives 307.5 and so 307.
        info->resize(width, 400);
        EXPECT_EQ(info->pbClose->x(), int(width / 2.0 - info->pbClose->width() / 2.0)) << width;
    }
    // The information window closes at once, but the editor is opened later by a timer of the
    // pane. That gap is what lets a refresh come in between.
    info->bbEditTimer->click();
    EXPECT_FALSE(wTimerInfo::current());
    // The list is read again meanwhile and has no selection.
    showTimers();
    // With the selection lost, the editor can't take its timer from the list's current row; it
    // must find the one the window showed.
    EXPECT_EQ(pane->lbTimers->ListIndex(), -1);
    wEditTimer* editor = waitForEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->myTimer.NameOfTvShow, "Zweiter");
    editor->ccOkCancel1->pbCancel()->click();
    idle();

    // A timer gone by then opens nothing.
    pane->lbTimers->setListIndex(0);
    pane->lbTimers_InfoAction();
    wTimerInfo::current()->bbEditTimer->click();
    // Deleted after the click but before the pane's timer fires, so the pane comes to look for a
    // timer that is no longer in the list.
    Dreambox::DeleteTimerEvent(*timerAt(0));
    showTimers();
    bool fired = false;
    QObject::connect(pane->tEditTimerFromTimerInfo, &Timer::Action, [&] { fired = true; });
    // Waiting for the timer itself makes the next check meaningful: without it, a missing editor
    // could simply be one that has not opened yet.
    ASSERT_TRUE(waitUntil([&] { return fired; }));
    idle();
    EXPECT_FALSE(wEditTimer::current());
}

TEST_F(ReceiverTimersTest, TimerContextMenu) {
    start(FakeBox::Generation::OpenWebif);
    // Asks for the menu afresh on each call, so the same lambda shows the entries before and after
    // a row is selected.
    const auto enabled = [this] {
        QStringList on;
        for (const auto& e : pane->timerContextMenu())
            if (!e.separator && e.enabled)
                on << e.tag;
        return on.join(',');
    };
    // Without a selected row just the entries that need no timer are enabled; selecting one adds
    // info, edit and delete.
    EXPECT_EQ(enabled(), "Refresh,CleanUp,Create Timer");
    addOnReceiver("A", kArd, inHours(2), 1800);
    showTimers();
    pane->lbTimers->setListIndex(0);
    EXPECT_EQ(enabled(), "Timer Info,Edit Timer,Delete Timer,Refresh,CleanUp,Create Timer");
    // Set before the key press, because the fixture picks this entry as soon as the menu opens.
    // The single true below records that one menu was opened, and from the keyboard.
    menuChoice = "Delete Timer";
    pane->lbTimers_KeyDown("X");
    idle();
    EXPECT_EQ(menuAtKeyboard, QList<bool>({true}));
    EXPECT_TRUE(onReceiver().isEmpty());
}

} // namespace
