// The computer-side timer tab: store and restart, missed windows, adding from the EPG, the
// list, the editor, and recordings with the real VLC.
#include "MacTimerPaneFixture.h"
#include "core/LanguageConstants.h"
#include "epg/EpgChoosers.h"
#include "epg/MacTimerRules.h"
#include "platform/sys/Shell.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/HelpTags.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/PushButton.h"
#include "support/OkClick.h"
#include "support/TestVlc.h"
#include "support/Wait.h"
#include "support/WrittenLines.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/ccOkCancel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFileInfo>
#include <QJsonObject>
#include <QTimer>

namespace {

namespace L = LanguageConstants;

// Lets the tests count, split and rebuild the fields of stored records by hand.
const QChar kNulChar(0);

// Cuts the current time to the full minute before shifting it, since the editor has no field for
// seconds and could not give them back. At 14:07:42 inMinutes(60) is 15:07:00, so the result can
// be almost a minute earlier than asked for.
QDateTime inMinutes(qint64 minutes) {
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(minutes * 60);
}

// Plays a program restart within one process: the preferences are dropped and read again from the
// file, and the pane is deleted and opened anew. The current receiver and the preferences are
// global, so their order relative to openPaneAlone() matters.
class MacTimersTest : public MacTimerPaneTest {
protected:
    void useReceiver(const QString& name, const QString& password, const QString& os = "enigma2") {
        auto& s = Dreambox::state();
        s.BoxName = name;
        s.BoxIP = "127.0.0.1";
        s.BoxPort = "1";
        s.BoxUserName = "root";
        s.BoxPassword = password;
        s.BoxOS = os;
    }
    // The preference file as a restarted program reads it.
    void restartPrefs() {
        // Forgets what is held in memory first; what is there afterwards had really been written
        // to the file.
        QuarnPrefs::reset();
        QuarnPrefs::InitPrefFile(kPrefFile, true);
        keepAwakeStandIn();
    }
    // Reads the preferences in memory. To learn what the file holds, call restartPrefs() first.
    QStringList storedRecords() const { return QuarnPrefs::GetPref("MacTimers", QStringList()); }

    static inline const QString kPrefFile = QStringLiteral("MacTimersTest.pref");
};

// ---- store ------------------------------------------------------------------------------------------

TEST_F(MacTimersTest, EveryChangeIsInTheFileAtOnceWithoutThePassword) {
    // Timers left behind by an earlier run would otherwise be loaded and spoil the counts below.
    QFile::remove(QDir(QuarnPrefs::PrefFolder()).filePath(kPrefFile));
    restartPrefs();
    useReceiver("Living room", "pa55word");
    openPaneAlone();
    ASSERT_TRUE(tab());
    // Added from the guide: the program is "killed" right after, nothing closes.
    showEvents({event("Tagesschau", inMinutes(60).toSecsSinceEpoch(), 900)});
    // Adding works on the selected rows of the guide, so the row has to be chosen first.
    pane->lbEpg->setListIndex(0);
    tab()->AddMacTimerEventFromEPG(false);
    EXPECT_EQ(messages, QStringList({L::kMacTimerSuccessfullyCreated()}));
    // A second one with a folder, a line break in its name, over HTTPS on a forwarded port.
    auto second = timerAt(inMinutes(120), 600, "Late\nshow");
    second->TargetFolder = dir.path();
    second->myBoxUsingHTTPS = true;
    second->myBoxServerHttpPort = "8443";
    tab()->myMacTimer << second;
    // Putting a timer straight into the list goes round the path that saves by itself, so it has
    // to be saved by hand.
    tab()->saveNow();

    // The pane is still open at this point, so nothing that is written on closing can help the
    // check.
    restartPrefs();
    const QStringList records = storedRecords();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].count(kNulChar), 13);
    EXPECT_TRUE(records[0].endsWith(QString("True") + kNulChar));
    // Searches the whole preference text, not just the timer records, so the password would be
    // found under another key too.
    EXPECT_FALSE(QString::fromUtf8(QuarnPrefs::state().PrefData).contains("pa55word"));
    EXPECT_EQ(credentials->entries.value("root@127.0.0.1:1"), "pa55word");

    // The next start: the timers as they were, the password from the credential store.
    delete pane;
    // The fixture still holds this pointer. It is cleared so that the deleted pane is not used
    // again before openPaneAlone() makes the next one.
    pane = nullptr;
    restartPrefs();
    // The current receiver now differs in name, address and password. A timer that lost its own
    // receiver would show these values below.
    useReceiver("Elsewhere", "other");
    Dreambox::state().BoxIP = "192.0.2.99";
    openPaneAlone();
    ASSERT_EQ(tab()->myMacTimer.size(), 2);
    const MacTimerClass& first = *tab()->myMacTimer[0];
    EXPECT_EQ(first.EventName, "Tagesschau");
    EXPECT_EQ(first.myBoxName, "Living room");
    EXPECT_EQ(first.myBoxIP, "127.0.0.1");
    EXPECT_EQ(first.myBoxPassword, "pa55word");
    const MacTimerClass& back = *tab()->myMacTimer[1];
    EXPECT_EQ(back.EventName, "Late\nshow");
    EXPECT_EQ(back.TargetFolder, QDir(dir.path()).absolutePath());
    EXPECT_TRUE(back.myBoxUsingHTTPS);
    EXPECT_EQ(back.myBoxServerHttpPort, "8443");
    // The end of the chain: date, folder and HTTPS settings of the second timer have been through
    // record, file and reader and still match the object made above.
    EXPECT_EQ(back.StartDate, second->StartDate);
    EXPECT_EQ(pane->lbTimersMac->ListCount(), 2);
}

// A name may hold what the store joins its records with, or a NUL from a receiver's text: each
// timer still comes back as one after a restart, of its own receiver.
TEST_F(MacTimersTest, NamesHoldingTheRecordSeparatorOrANulComeBackWhole) {
    QFile::remove(QDir(QuarnPrefs::PrefFolder()).filePath(kPrefFile));
    restartPrefs();
    useReceiver("Living room", "pa55word");
    openPaneAlone();
    ASSERT_TRUE(tab());
    // Used as title and channel of one timer, so the mark stands at the start and end of two
    // neighbouring fields, where a wrong split would do the most damage.
    const QString separatorName = QChar(1) + QString("Separat0r") + QChar(1);
    auto first = timerAt(inMinutes(60), 600, separatorName);
    first->ChannelName = separatorName;
    // The NUL is added as a QChar; inside a literal it would cut the title to "Late".
    auto second = timerAt(inMinutes(120), 600, "Late" + QString(kNulChar) + "show");
    second->ChannelName = kNulChar + QString("ZDF");
    tab()->myMacTimer << first << second;
    tab()->saveNow();

    delete pane;
    pane = nullptr;
    restartPrefs();
    openPaneAlone();
    ASSERT_EQ(tab()->myMacTimer.size(), 2);
    const MacTimerClass& a = *tab()->myMacTimer[0];
    EXPECT_EQ(a.EventName, separatorName);
    EXPECT_EQ(a.ChannelName, separatorName);
    EXPECT_EQ(a.myBoxName, "Living room");
    EXPECT_EQ(a.StartDate, first->StartDate);
    const MacTimerClass& b = *tab()->myMacTimer[1];
    // A NUL cannot be kept, as it parts the fields, so it is taken out of the names. Left in,
    // "ZDF" would move to the title, "Late" to the address and "show" to the receiver's name,
    // which is why name and address are checked as well.
    EXPECT_EQ(b.EventName, "Lateshow");
    EXPECT_EQ(b.ChannelName, "ZDF");
    EXPECT_EQ(b.sRef, second->sRef);
    EXPECT_EQ(b.myBoxName, "Living room");
    EXPECT_EQ(b.myBoxIP, "127.0.0.1");
}

TEST_F(MacTimersTest, AnOlderRecordsPasswordMovesToTheCredentialStore) {
    QFile::remove(QDir(QuarnPrefs::PrefFolder()).filePath(kPrefFile));
    restartPrefs();
    auto t = timerAt(inMinutes(60), 600, "Old");
    t->myBoxName = "Kitchen";
    QString record = MacTimerStore::record(*t);
    QStringList fields = record.split(kNulChar);
    // record() leaves this field empty, so the older form has to be made by hand.
    fields[8] = "old-secret";
    // Has to be in the preferences before the pane opens, because opening is what loads the
    // timers.
    QuarnPrefs::SetPref("MacTimers", QStringList{fields.join(kNulChar)});
    openPaneAlone();
    ASSERT_EQ(tab()->myMacTimer.size(), 1);
    EXPECT_EQ(tab()->myMacTimer[0]->myBoxPassword, "old-secret");
    // The key is worked out from the timer itself, so the password is filed under the timer's
    // receiver and not under the current one.
    EXPECT_EQ(credentials->entries.value(MacTimerStore::credentialKey(*t)), "old-secret");
    // Already out of the file, not only after the next quit.
    restartPrefs();
    ASSERT_EQ(storedRecords().size(), 1);
    // The field is emptied but stays in place, or the port and everything after it would move up
    // by one.
    EXPECT_EQ(storedRecords()[0].section(kNulChar, 8, 8), "");
    EXPECT_FALSE(QString::fromUtf8(QuarnPrefs::state().PrefData).contains("old-secret"));
}

// A record whose time cannot be a date is refused with a message that names it; the others load.
TEST_F(MacTimersTest, ARecordWithATimeOutOfRangeIsNamedAndLeftOut) {
    // The damaged record is stored first, so a loader that gave up at the first bad record would
    // lose "Tonight" and fail here.
    auto good = timerAt(inMinutes(60), 600, "Tonight");
    QStringList damaged = MacTimerStore::record(*timerAt(inMinutes(120), 600, "Damaged")).split(kNulChar);
    // More than a qint64 can hold, about 9.22e18, so no date can come of it.
    damaged[0] = "9300000000000000000";
    QuarnPrefs::SetPref("MacTimers", QStringList{damaged.join(kNulChar), MacTimerStore::record(*good)});
    openPaneAlone();
    ASSERT_EQ(tab()->myMacTimer.size(), 1);
    EXPECT_EQ(tab()->myMacTimer[0]->EventName, "Tonight");
    // The message may come after openPaneAlone() has returned, so the test waits for it before
    // counting.
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("\"Damaged\"")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("9300000000000000000")) << messages[0].toStdString();
}

TEST_F(MacTimersTest, ATimerWaitsForItsPasswordBeforeItStarts) {
    credentials->answerLater = true;
    // The window opened a minute ago and is still open, so the missing password is the one thing
    // that keeps this timer from starting.
    auto t = timerAt(QDateTime::currentDateTime().addSecs(-60), 600, "Now");
    t->myBoxPort = "1"; // nobody answers there: the start is tried and fails fast
    // Filed before the pane opens, as the record carries no password and loading asks for it.
    credentials->entries.insert(MacTimerStore::credentialKey(*t), "pw");
    QuarnPrefs::SetPref("MacTimers", QStringList{MacTimerStore::record(*t)});
    openPaneAlone();
    const auto& loaded = tab()->myMacTimer;
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_TRUE(tab()->loginPending(loaded[0].get()));
    EXPECT_FALSE(loaded[0]->isStarting());
    // A pass in the meantime must not start the timer either, since it would log in without a
    // password.
    tab()->MacTimerAction();
    EXPECT_FALSE(loaded[0]->isStarting());
    credentials->answerNow();
    EXPECT_EQ(loaded[0]->myBoxPassword, "pw");
    // No pass is made in between: the arrival of the password starts the waiting timer by itself.
    EXPECT_TRUE(loaded[0]->isStarting());
    idle();
}

// ---- missed windows and keep-awake ----------------------------------------------------------------

TEST_F(MacTimersTest, MissedTimersAreNamedAtStartAndAfterASleepAndKept) {
    const QDateTime now = QDateTime::currentDateTime();
    // With the last pass four hours ago, the first window, from 3 to 2.5 hours ago, fell into the
    // gap. The second ended 4.5 hours ago, before that pass, and the third is still to come.
    const QList<std::shared_ptr<MacTimerClass>> stored{timerAt(now.addSecs(-3 * 3600), 1800, "While away"),
                                                       timerAt(now.addSecs(-5 * 3600), 1800, "Long before"),
                                                       timerAt(now.addSecs(3600), 1800, "Tonight")};
    QStringList records;
    for (const auto& t : stored)
        records << MacTimerStore::record(*t);
    QuarnPrefs::SetPref("MacTimers", records);
    // Stored in seconds since the epoch, and set before the pane opens, because missed timers are
    // looked for at the start.
    QuarnPrefs::SetPref("MacTimerLastPass", now.addSecs(-4 * 3600).toSecsSinceEpoch());
    openPaneAlone();
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(L::kMacTimersMissed()));
    EXPECT_TRUE(messages[0].contains("While away"));
    EXPECT_FALSE(messages[0].contains("Long before"));
    EXPECT_FALSE(messages[0].contains("Tonight"));
    EXPECT_EQ(tab()->myMacTimer.size(), 3); // nothing deleted
    EXPECT_TRUE(tab()->keepsAwake());       // "Tonight" waits

    // Passes every 15 seconds say nothing; a pass after two hours of silence (a suspend) names
    // the timer whose window fell into it.
    const qint64 start = now.toSecsSinceEpoch();
    // Moves the window to between 30 and 60 minutes from now, so that it lies inside the two-hour
    // gap made below.
    tab()->myMacTimer[2]->StartDate = now.addSecs(1800);
    tab()->myMacTimer[2]->EndDate = now.addSecs(3600);
    tab()->myMacTimer[2]->myBoxIsInternet = true; // would not record anyway: no start attempt
    // The time of the pass is handed in, so hours go by without waiting. Each pass also becomes
    // the last pass that the next one measures its gap from.
    tab()->MacTimerAction(start + 15);
    tab()->MacTimerAction(start + 30);
    // Gives a message that might be on its way the chance to arrive; without this the unchanged
    // count would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), 1);
    // The gap runs from 30 to 7200 seconds after the start, and the window from 1800 to 3600 lies
    // wholly inside it.
    tab()->MacTimerAction(start + 2 * 3600);
    ASSERT_TRUE(waitUntil([&] { return messages.size() > 1; }));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains("Tonight"));
    // The pass before has closed the gap, so the same timer is not named a second time.
    tab()->MacTimerAction(start + 2 * 3600 + 15);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(tab()->myMacTimer.size(), 3);

    // Nothing left that waits: the computer may sleep again.
    tab()->CleanupMacTimerlist(start + 3 * 3600);
    // Three hours on, each of the three windows has ended, including the one moved to an hour from
    // now.
    EXPECT_TRUE(tab()->myMacTimer.isEmpty());
    tab()->MacTimerAction(start + 3 * 3600);
    EXPECT_FALSE(tab()->keepsAwake());
}

// Where the computer cannot be kept awake (no system bus), a waiting timer says so once, with
// what the inhibitor said; trying again later says nothing more.
TEST_F(MacTimersTest, ATimerSaysOnceThatTheComputerCannotBeKeptAwake) {
    // Each run of the script adds its process number to this file, which tells the test how often
    // the inhibitor was started and whether the latest run is over.
    const QString runs = dir.filePath("inhibitor-runs");
    // Has to be set before the pass, which is what starts the inhibitor. The script writes its
    // complaint to standard error and fails.
    QuarnPrefs::SetPref(
        "SystemdInhibitPath",
        TestScript::write(dir.filePath("no-bus.sh"),
                          "echo $$ >> '" + runs.toUtf8() +
                              "'\necho 'Failed to connect to bus: No such file or directory' >&2\nexit 1\n"));
    openPaneAlone();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    tab()->myMacTimer << timerAt(inMinutes(60), 1800, "Tonight");
    tab()->MacTimerAction(now);
    // Looked at straight after the pass, when the script may not have failed yet.
    EXPECT_TRUE(tab()->keepsAwake());
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    // The program's own text comes first, then what the script wrote to standard error on a line
    // of its own.
    EXPECT_EQ(messages, QStringList{L::kMacTimerCannotKeepAwake() +
                                    "\nFailed to connect to bus: No such file or directory"});

    // Nothing waits, then a timer waits again: a new attempt fails as well, silently.
    const auto pids = [&] { return WrittenLines::textInFile(runs); }; // a run may be writing its line
    // The timer ends 90 minutes from now, so a clean-up set three hours ahead removes it. The pass
    // after it finds nothing waiting and lets go of the inhibitor.
    tab()->CleanupMacTimerlist(now + 3 * 3600);
    tab()->MacTimerAction(now + 3 * 3600);
    EXPECT_FALSE(tab()->keepsAwake());
    // Counted before the next attempt, so that the wait below can recognise a new line.
    const qsizetype before = pids().size();
    tab()->myMacTimer << timerAt(inMinutes(120), 1800, "Later");
    // The pass goes back to the present on purpose: three hours ahead the new timer, which ends
    // after two and a half, would already be over.
    tab()->MacTimerAction(now);
    EXPECT_TRUE(tab()->keepsAwake());
    // Waits until a new run has written its line and its process is gone; before that, silence
    // would mean nothing. The size is compared first, so last() is not called on an empty list.
    ASSERT_TRUE(waitUntil([&] {
        const QStringList p = pids();
        return p.size() > before && !ChildProcesses::running().contains(p.last().toLongLong());
    }));
    QCoreApplication::processEvents(); // the failure's news
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(MacTimersTest, CleanUpRemovesOnlyWhatEndedBeforeNow) {
    openPaneAlone();
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 at = now.toSecsSinceEpoch();
    // Rebuilt from whole seconds. With the milliseconds of the clock left in, the timer meant to
    // end exactly now would end a fraction later.
    const QDateTime base = QDateTime::fromSecsSinceEpoch(at);
    // Start plus 600 seconds gives ends at -1, 0 and +60 seconds from now. A timer that ends in
    // this very second is kept.
    tab()->myMacTimer = {timerAt(base.addSecs(-601), 600, "one second ago"),
                         timerAt(base.addSecs(-600), 600, "now"),
                         timerAt(base.addSecs(-540), 600, "in one minute")};
    // Neither another receiver nor the repeat flag saves a timer that is over.
    tab()->myMacTimer[0]->myBoxName = "Other receiver";
    tab()->myMacTimer[0]->Repeated = true;
    tab()->CleanupMacTimerlist(at);
    QStringList left;
    for (const auto& t : tab()->myMacTimer)
        left << t->EventName;
    EXPECT_EQ(left, QStringList({"now", "in one minute"}));
}

// ---- adding from the EPG ------------------------------------------------------------------------------

TEST_F(MacTimersTest, AddingFromTheGuide) {
    // Enigma1, because the overlap rule lets any timer of an Enigma2 receiver through.
    useReceiver("Kitchen", "pw", "enigma1");
    openPaneAlone();
    // Margins are texts in minutes: -5 moves the start 300 seconds forward in time towards now,
    // and 10 moves the end 600 seconds back.
    controls["efMacTimerStartOffset"] = "-5";
    controls["efMacTimerEndOffset"] = "10";
    // Without an offset the times of the guide go into the timer unchanged, so the sums below
    // depend on the margins alone.
    Globals::state().BoxTimeOffset = 0;
    // A full minute about a day ahead. The other events are placed relative to it.
    const qint64 eight = inMinutes(24 * 60).toSecsSinceEpoch();
    const QString marker = "1:64:1:0:0:0:0:0:0:0:";
    // With margins, "Film" runs from -300 to 3300 seconds around this moment, "Overlapping" from
    // 1500 to 6000 and "Late" from 6900 to 8400. The second therefore meets the first, and the
    // last is free of both.
    showEvents({event("Film", eight, 2700), event("Overlapping", eight + 1800, 3600),
                event("---", eight, 60, marker), event("Late", eight + 2 * 3600, 600)});

    // One marker: nothing at all, not even a refresh.
    pane->lbEpg->setListIndex(2);
    tab()->AddMacTimerEventFromEPG(false);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(tab()->myMacTimer.isEmpty());

    // One event, with the margins of the preferences.
    pane->lbEpg->setListIndex(0);
    tab()->AddMacTimerEventFromEPG(false);
    ASSERT_EQ(tab()->myMacTimer.size(), 1);
    // 300 seconds before the event, and below 600 seconds after its length of 2700.
    EXPECT_EQ(tab()->myMacTimer[0]->StartDate.toSecsSinceEpoch(), eight - 300);
    EXPECT_EQ(tab()->myMacTimer[0]->EndDate.toSecsSinceEpoch(), eight + 2700 + 600);
    EXPECT_EQ(messages.last(), L::kMacTimerSuccessfullyCreated());
    EXPECT_EQ(pane->lbTimersMac->ListCount(), 1);
    // The same again collides on a receiver that records one thing at a time.
    tab()->AddMacTimerEventFromEPG(false);
    // The reason for the refusal follows on a second line, and the list stays as it was.
    EXPECT_EQ(messages.last(), L::kMacTimerFailed() + "\n" + L::kTimerConflict());
    EXPECT_EQ(tab()->myMacTimer.size(), 1);

    // Several rows: a marker counts neither way, the overlapping one fails.
    select(pane->lbEpg, {1, 2, 3});
    tab()->AddMacTimerEventFromEPG(false);
    // The progress text counts all three selected rows, the marker among them. The result counts
    // one added and one failed, so its numbers need not add up to the rows selected.
    EXPECT_EQ(progress.last(), L::kAdding() + " 3 " + L::kTimer() + "...");
    EXPECT_EQ(messages.last(), "1 " + L::kMacTimerSuccessfullyCreated() + "\n(1 " + L::kFailed() + ")");
    EXPECT_EQ(tab()->myMacTimer.size(), 2);
    EXPECT_EQ(tab()->myMacTimer[1]->EventName, "Late");

    // Option held with one row: the editor, and Cancel adds nothing.
    pane->lbEpg->setListIndex(3);
    tab()->AddMacTimerEventFromEPG(true);
    // The editor opens as a window of its own, so the test waits for it instead of using it at
    // once.
    wEditMacTimer* editor = waitForMacTimerEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->stHeadline->Text(), L::kCreateMacTimerEvent());
    EXPECT_EQ(editor->stDescription->Text(), "Late");
    EXPECT_FALSE(editor->cbZapBeforeRecording->isEnabled()); // Enigma1 always zaps
    editor->ccOkCancel1_CancelAction();
    // Closing takes effect in the event loop. Going on too early could let a later step meet the
    // old window.
    EXPECT_TRUE(waitUntil([] { return !wEditMacTimer::current(); }));
    EXPECT_EQ(tab()->myMacTimer.size(), 2);
}

// ---- the list ---------------------------------------------------------------------------------------------

TEST_F(MacTimersTest, ListRowsPicturesKeysAndMenu) {
    openPaneAlone();
    const QDateTime now = QDateTime::currentDateTime();
    // One timer for each state: an hour ahead gives 0, ten seconds ahead gives 1 and a window that
    // has just run out gives 2.
    tab()->myMacTimer = {timerAt(now.addSecs(3600), 600, "Waiting"), timerAt(now.addSecs(10), 600, "Soon"),
                         timerAt(now.addSecs(-600), 600, "Done")};
    tab()->myMacTimer[2]->myBoxName = "Another box";
    // Fills the visible list from myMacTimer, which was changed behind its back here.
    tab()->getMacTimerList();
    DropOnRowListbox* list = pane->lbTimersMac;
    ASSERT_EQ(list->ListCount(), 3);
    EXPECT_EQ(list->Cell(1, 4), "Soon");
    EXPECT_EQ(list->Cell(0, 3), "Das Erste");
    // Rows are turned back into timers through timerOfRow(), and editing and deleting depend on
    // that match.
    EXPECT_EQ(tab()->timerOfRow(2), tab()->myMacTimer[2]);
    EXPECT_EQ(tab()->myMacTimer[0]->Status(), 0);
    EXPECT_EQ(tab()->myMacTimer[1]->Status(), 1); // within 15 s of its start already "recording"
    EXPECT_EQ(tab()->myMacTimer[2]->Status(), 2);
    EXPECT_FALSE(pane->bbEditTimerEventMac->isEnabled());
    EXPECT_FALSE(pane->bbDeleteTimerEventMac->isEnabled());

    // Keys in either case; without a row Backspace and E do nothing, and the menu offers only
    // what needs no row.
    for (const char* key : {"x", "X"}) {
        tab()->lbTimersMac_KeyDown(key);
        EXPECT_TRUE(menuAtKeyboard.last());
    }
    // The menu opened last, still with no row selected, so the entries that need one are greyed
    // out.
    const auto entries = menus.last();
    ASSERT_EQ(entries.size(), 8);
    EXPECT_FALSE(entries[0].enabled);
    EXPECT_FALSE(entries[2].enabled);
    EXPECT_TRUE(entries[4].enabled && entries[5].enabled && entries[7].enabled);
    // Both keys act on the selected row. With none there must be no question and no editor.
    tab()->lbTimersMac_KeyDown(KeyText::chr(KeyText::Backspace));
    tab()->lbTimersMac_KeyDown("e");
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(wEditMacTimer::current());

    // A selection enables Edit and Delete; the menu's Delete asks about that timer.
    list->setListIndex(1);
    EXPECT_TRUE(pane->bbEditTimerEventMac->isEnabled());
    answerYes = false;
    menuChoice = "Delete Timer";
    tab()->doMacTimerContextMenu(false);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(L::kReallyDeleteTimerEvent() + "\n\""));
    EXPECT_TRUE(questions[0].endsWith(" Soon\" ?"));
    // Answering No leaves the list alone.
    EXPECT_EQ(tab()->myMacTimer.size(), 3);
    // Several: the count, the progress per timer, then the list without them.
    answerYes = true;
    // Two rows with one between them: if the timers were looked up by row after the first had
    // gone, row 2 would no longer be "Done".
    select(list, {0, 2});
    tab()->lbTimersMac_KeyDown(KeyText::chr(KeyText::ForwardDelete));
    EXPECT_EQ(questions.last(), L::kReallyDeleteTimerEvent() + " 2 ?");
    // The last three texts: one for the whole job, then one for each timer as its turn comes.
    EXPECT_EQ(progress.mid(progress.size() - 3),
              QStringList({L::kDeleting() + " 2 " + L::kTimer() + "...", L::kDeleting() + ": \"Waiting\"",
                           L::kDeleting() + ": \"Done\""}));
    ASSERT_EQ(tab()->myMacTimer.size(), 1);
    EXPECT_EQ(tab()->myMacTimer[0]->EventName, "Soon");
    EXPECT_EQ(list->ListCount(), 1);
    // The selection goes with the deleted rows, so a second press of the key cannot hit the timer
    // that moved up.
    EXPECT_EQ(list->ListIndex(), -1);
}

// ---- the editor
// ----------------------------------------------------------------------------------------------

TEST_F(MacTimersTest, EditorRefusesWhatCannotBeRecorded) {
    // Receiver and timers are Enigma1, as the conflict case below needs a receiver that records
    // one thing at a time.
    useReceiver("Kitchen", "pw", "enigma1");
    openPaneAlone();
    auto existing = timerAt(inMinutes(60), 3600, "Existing");
    existing->myBoxName = "Kitchen";
    existing->myBoxOS = "enigma1";
    tab()->myMacTimer << existing;
    // Five hours from now, well clear of "Existing", so the conflict comes from what is typed in
    // and not from the timer itself.
    auto edited = timerAt(inMinutes(300), 600, "Edited");
    edited->myBoxName = "Kitchen";
    edited->myBoxOS = "enigma1";
    tab()->myMacTimer << edited;

    struct Case {
        const char* what;
        QString reference;
        QStringList start; // day, month, year, hour, minute
        QStringList end;
        QString refusal; // empty: accepted
    };
    // The day of the edited timer, which is tomorrow when the test runs late in the evening. Month
    // and year are taken from the same date, so the three fit together.
    const QDate d = inMinutes(300).date();
    const QString day = QString::number(d.day()), month = QString::number(d.month()),
                  year = QString::number(d.year());
    const QString illegal = "Illegal Timer!";
    const QDateTime existingStart = existing->StartDate;
    const QStringList exStart{
        QString::number(existingStart.date().day()), QString::number(existingStart.date().month()),
        QString::number(existingStart.date().year()), QString::number(existingStart.time().hour()),
        QString::number(existingStart.time().minute())};
    // An end that is not after the start gives the bare refusal, and a missing channel adds its
    // own line. A date or hour that does not exist is told as a wrong time. The last case starts
    // with "Existing" and runs on past it, so it covers that timer whole.
    const Case cases[] = {
        {"no channel",
         "",
         {day, month, year, "10", "0"},
         {day, month, year, "11", "0"},
         illegal + "\nNo channel selected."},
        {"end equals start", kArd, {day, month, year, "10", "0"}, {day, month, year, "10", "0"}, illegal},
        {"end before start, no channel",
         "",
         {day, month, year, "10", "0"},
         {day, month, year, "9", "0"},
         illegal + "\nNo channel selected."},
        {"31 April",
         kArd,
         {"31", "4", year, "10", "0"},
         {"1", "5", year, "11", "0"},
         illegal + "\n" + L::kWrongStartOrEndTime()},
        {"hour 25",
         kArd,
         {day, month, year, "25", "0"},
         {day, month, year, "23", "0"},
         illegal + "\n" + L::kWrongStartOrEndTime()},
        {"covers another timer of the receiver",
         kArd,
         exStart,
         {day, month, year, "23", "59"},
         illegal + "\n" + L::kTimerConflict()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editorMessages.clear();
        // Each case opens the editor on the same timer again. That works because a refused entry
        // must leave the timer untouched, which is checked further down.
        tab()->openEditor(edited, false, nullptr);
        wEditMacTimer* w = waitForMacTimerEditor();
        ASSERT_TRUE(w);
        // The editor keeps the chosen channel here until OK. Setting it directly saves the way
        // through the channel picker.
        w->newServiceRef = c.reference;
        NumbersLettersOnlyEditField* startFields[5] = {w->efStartDay, w->efStartMonth, w->efStartYear,
                                                       w->efStartHour, w->efStartMinute};
        NumbersLettersOnlyEditField* endFields[5] = {w->efEndDay, w->efEndMonth, w->efEndYear, w->efEndHour,
                                                     w->efEndMinute};
        for (int i = 0; i < 5; ++i) {
            startFields[i]->setText(c.start[i]);
            endFields[i]->setText(c.end[i]);
        }
        clickOk(w->ccOkCancel1);
        ASSERT_EQ(editorMessages, QStringList({c.refusal}));
        // After a refusal the window stays open for corrections, so the test has to cancel it
        // itself.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(edited->EventName, "Edited");
        EXPECT_EQ(edited->sRef, kArd);
        w->ccOkCancel1_CancelAction();
        // The next pass must not find this window still current, or it would fill in the fields of
        // an editor that is closing.
        ASSERT_TRUE(waitUntil([] { return !wEditMacTimer::current(); }));
    }

    // One minute long, touching the other timer: stored in the same object, written at once.
    tab()->openEditor(edited, false, nullptr);
    wEditMacTimer* w = waitForMacTimerEditor();
    ASSERT_TRUE(w);
    // Starts in the very minute in which "Existing" ends, which the overlap rule allows.
    const QDateTime touching = existing->EndDate;
    w->efStartDay->setText(QString::number(touching.date().day()));
    w->efStartMonth->setText(QString::number(touching.date().month()));
    w->efStartYear->setText(QString::number(touching.date().year()));
    w->efStartHour->setText(QString::number(touching.time().hour()));
    w->efStartMinute->setText(QString::number(touching.time().minute()));
    // Added to the date and time together, so 23:59 correctly runs into the next day before the
    // fields are filled.
    const QDateTime oneMinute = touching.addSecs(60);
    w->efEndDay->setText(QString::number(oneMinute.date().day()));
    w->efEndMonth->setText(QString::number(oneMinute.date().month()));
    w->efEndYear->setText(QString::number(oneMinute.date().year()));
    w->efEndHour->setText(QString::number(oneMinute.time().hour()));
    w->efEndMinute->setText(QString::number(oneMinute.time().minute()));
    editorMessages.clear();
    folderChoice = dir.filePath("sub");
    QDir().mkpath(folderChoice);
    w->pbChangeRecordLocation_Action();
    // The label shows just the last part of the path.
    EXPECT_EQ(w->stRecordLocation->Text(), "sub");
    // The choice becomes the default for later timers straight away, before OK is pressed.
    EXPECT_EQ(Globals::state().DefaultMacTimerTargetFolder, folderChoice);
    clickOk(w->ccOkCancel1);
    EXPECT_TRUE(editorMessages.isEmpty()) << editorMessages.join('|').toStdString();
    ASSERT_TRUE(waitUntil([] { return !wEditMacTimer::current(); }));
    // Read through the pointer made at the top: the editor changed that object and did not put
    // another in its place, so the list still holds two timers.
    EXPECT_EQ(edited->StartDate, touching);
    EXPECT_EQ(edited->EndDate, oneMinute);
    EXPECT_EQ(edited->TargetFolder, folderChoice);
    EXPECT_EQ(tab()->myMacTimer.size(), 2);
    EXPECT_EQ(QuarnPrefs::GetPref("MacTimers", QStringList()).size(), 2);
}

TEST_F(MacTimersTest, TheChannelPickerOffersTheTimersOwnReceiver) {
    // The current receiver and the timer's receiver are two emulators with different settings.
    start(FakeBox::Generation::OpenWebif);
    // The second emulator gets other settings, so its channel list is not that of the current
    // receiver.
    FakeBox::Options o;
    o.settings = "e2-4253-crlf";
    FakeBox other(o);
    ASSERT_TRUE(other.started());
    // The empty last argument leaves the timer without a channel, so any reference found on it
    // later must have come from the picker.
    auto t = timerAt(inMinutes(60), 600, "Elsewhere", "");
    t->myBoxName = "Bedroom";
    t->myBoxPort = QString::number(other.httpPort());
    t->myBoxUserName = other.options().user;
    t->myBoxPassword = other.options().password;
    t->myBoxOS = "enigma2";
    tab()->myMacTimer << t;
    tab()->openEditor(t, false, nullptr);
    wEditMacTimer* w = waitForMacTimerEditor();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->stBoxName->Text(), "Box: Bedroom");

    // The picker shows; the test reads its first bouquet and takes the first channel.
    QString shownBouquet, pickedName;
    // The picker is modal, so the click further down may not return until it is closed. A timer
    // set going beforehand can work the dialog from inside its event loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<ChannelPickerDialog*>(QApplication::activeModalWidget());
        // Until the picker is up the cast gives null, and the next tick tries again.
        if (!picker)
            return;
        // Stopped before the dialog is accepted, so that no further tick touches it while it
        // closes.
        poll.stop();
        shownBouquet = picker->lbBouquets->Cell(0, 0);
        // Read while the dialog is still there; pickedName is also what ends the wait below.
        pickedName = picker->lbChannels->Cell(0, 0);
        picker->accept();
    });
    poll.start(20);
    // Marks how many requests the current receiver has had, so that the check looks at those made
    // after the click.
    const int mainRequests = int(box->httpPaths().size());
    w->stChannelName_MouseDown();
    ASSERT_TRUE(waitUntil([&] { return !pickedName.isEmpty(); }));
    EXPECT_FALSE(other.httpPaths().filter("/web/getservices").isEmpty());
    // The channel lists were asked for at the timer's receiver, and the current one got no such
    // request.
    EXPECT_TRUE(box->httpPaths().mid(mainRequests).filter("/web/getservices").isEmpty());
    EXPECT_EQ(w->stChannelName->Text(), pickedName);
    // The new reference is held by the editor until OK; the timer itself is still without one.
    EXPECT_FALSE(w->newServiceRef.isEmpty());
    w->ccOkCancel1_CancelAction();
    ASSERT_TRUE(waitUntil([] { return !wEditMacTimer::current(); }));
    EXPECT_TRUE(t->sRef.isEmpty()); // Cancel keeps the timer as it was
}

// ---- recordings with the real VLC
// ---------------------------------------------------------------------------

class MacTimersVlcTest : public MacTimersTest {
protected:
    void SetUp() override {
        MacTimersTest::SetUp();
        USE_TEST_VLC();
    }
    // The channels asked for on the emulator's stream connection, in order. An entry shows that a
    // player really reached the stream and not just the web pages.
    QStringList streamRefs() const {
        QStringList out;
        for (const QJsonObject& e : box->requests("stream"))
            out << e.value("ref").toString();
        return out;
    }
    // Call start() first, because the constructor copies the receiver that is current at that
    // moment. The title becomes the name of the file in the test's own folder.
    std::shared_ptr<MacTimerClass> timerOfTheBox(const QDateTime& start, qint64 length, const QString& name) {
        auto t = std::make_shared<MacTimerClass>(); // copies the emulator as the current receiver
        t->StartDate = start;
        t->EndDate = start.addSecs(length);
        t->EventName = name;
        t->ChannelName = "Das Erste";
        t->sRef = kArd;
        t->TargetFolder = dir.path();
        return t;
    }
};

TEST_F(MacTimersVlcTest, RecordsTheStreamFromItsStartUntilAfterItsEnd) {
    start(FakeBox::Generation::OpenWebif, {"--stream-auth"});
    const QDateTime now = QDateTime::currentDateTime();
    // Starts 20 seconds ahead, outside the 15 seconds in which a timer already counts as due, and
    // has a colon in its title to test the file name.
    auto t = timerOfTheBox(now.addSecs(20), 20, "Evening: News");
    tab()->myMacTimer << t;
    const qint64 startAt = t->StartDate.toSecsSinceEpoch();

    // The passes come by hand: one before the window does nothing, the first inside starts.
    tab()->MacTimerAction(startAt - 16);
    // Lets anything the pass may have set off come through before the test claims that nothing
    // happened.
    idle();
    EXPECT_FALSE(t->isRecording());
    EXPECT_TRUE(paths("/web/zap").isEmpty());
    // Fifteen seconds before the start is the first moment at which a pass starts the recording;
    // one second earlier it did not.
    tab()->MacTimerAction(startAt - 15);
    // Also ends when the start has failed, so the next line reports VLC's own messages instead of
    // a timeout.
    ASSERT_TRUE(waitUntil([&] { return t->isRecording() || (!t->isStarting() && !t->isRecording()); }));
    ASSERT_TRUE(t->isRecording()) << (t->myVLCShell ? t->myVLCShell->ErrorLog.toStdString() : std::string());
    // One zap to the timer's channel and one request for its playlist: the start was not made
    // twice.
    EXPECT_EQ(paths("/web/zap"), QStringList({"/web/zap?sRef=" + kArd}));
    EXPECT_EQ(paths("/web/stream.m3u"), QStringList({"/web/stream.m3u?ref=" + kArd}));
    // The colon of the title is left out of the file name.
    const QString file = dir.filePath("Evening News.ts");
    EXPECT_EQ(t->myVLCShell->StreamFolderItem, file);
    EXPECT_TRUE(StreamRuns::StreamToDiskInProgress(true)); // named in the quit question

    // VLC got the address with the login only through its private playlist.
    ASSERT_TRUE(waitUntil([&] { return streamRefs().contains(kArd) || !t->isRecording(); }));
    // Read from the running process, since a command line shows up in process lists. Neither the
    // password nor the start of a login may be in it.
    const QString cmd = TestVlc::commandLine(t->myVLCShell->PID());
    EXPECT_FALSE(cmd.contains(box->options().password)) << cmd.toStdString();
    EXPECT_FALSE(cmd.contains("root:")) << cmd.toStdString();
    // Waits for a real amount of data, or for the recording to break off, which the next check
    // then reports.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(file).size() > 200 * 1024 || !t->isRecording(); }))
        << t->myVLCShell->ErrorLog.toStdString();
    ASSERT_TRUE(t->isRecording()) << t->myVLCShell->ErrorLog.toStdString();
    EXPECT_FALSE(t->myVLCShell->ErrorLog.contains(box->options().password));

    // Further passes start nothing more; the monitor ends the run once its end has passed.
    tab()->MacTimerAction(startAt);
    idle();
    // The window is open and the timer is already recording, so a further pass must not start a
    // second VLC.
    EXPECT_EQ(VLCRuns::instance().shells().size(), 1);
    // Kept now, because the number is still needed after the recording has been stopped.
    const qint64 pid = t->myVLCShell->PID();
    // At the end itself the recording goes on; one second later it is stopped. The times are
    // handed in, so the test need not wait for them.
    StreamRuns::stopEndedRecordings(t->EndDate);
    EXPECT_TRUE(t->isRecording()); // not before the end
    StreamRuns::stopEndedRecordings(t->EndDate.addSecs(1));
    EXPECT_FALSE(t->isRecording());
    // VLC may still be writing while it quits, so the file is examined once the process has gone.
    ASSERT_TRUE(waitUntil([&] { return TestVlc::processGone(pid); }));
    const TestVlc::Probe p = TestVlc::probe(file);
    EXPECT_TRUE(p.ok) << p.errors.toStdString();
    EXPECT_EQ(p.format, "mpegts");
}

TEST_F(MacTimersVlcTest, DeletingARecordingTimerStopsVlcAndKeepsTheFile) {
    start(FakeBox::Generation::OpenWebif);
    // The window opened 30 seconds ago, so the first pass starts the recording at once.
    auto t = timerOfTheBox(QDateTime::currentDateTime().addSecs(-30), 600, "Running");
    tab()->myMacTimer << t;
    tab()->MacTimerAction();
    const QString file = dir.filePath("Running.ts");
    ASSERT_TRUE(waitUntil(
        [&] { return QFileInfo(file).size() > 100 * 1024 || (!t->isStarting() && !t->isRecording()); }));
    ASSERT_TRUE(t->isRecording());
    const qint64 pid = t->myVLCShell->PID();
    // The timer was put into the list directly, so the visible rows have to be refreshed before
    // one can be selected.
    tab()->getMacTimerList();
    pane->lbTimersMac->setListIndex(0);
    answerYes = true;
    tab()->DeleteMacTimer();
    EXPECT_TRUE(tab()->myMacTimer.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return TestVlc::processGone(pid); }));
    // Deleting the timer ends the recording, but what was recorded up to then stays and can still
    // be played.
    EXPECT_GT(QFileInfo(file).size(), 100 * 1024);
    EXPECT_TRUE(TestVlc::probe(file).ok);
}

TEST_F(MacTimersVlcTest, ARefusedStreamIsToldOnceAndLeavesNoFile) {
    // Tells the emulator to refuse the stream of this one channel; its web pages still answer, so
    // the start gets as far as VLC.
    start(FakeBox::Generation::OpenWebif, {"--stream-refuse", kArd});
    auto t = timerOfTheBox(QDateTime::currentDateTime().addSecs(-30), 600, "Refused");
    tab()->myMacTimer << t;
    // Every pass tries again while the window is open; the user hears of it once.
    for (int pass = 0; pass < 2; ++pass) {
        tab()->MacTimerAction();
        ASSERT_TRUE(waitUntil([&] { return t->myVLCShell && t->myVLCShell->refusedByReceiver(); }));
        EXPECT_FALSE(t->isRecording());
    }
    // Two passes were refused, but the message appears once.
    EXPECT_EQ(messages.filter(L::kMacTimerNoStream()).size(), 1);
    // The second attempt may have taken the numbered name. QFileInfo gives size 0 for a file that
    // does not exist, so absent and empty both pass.
    for (const QString& name : {QString("Refused.ts"), QString("Refused_01.ts")})
        EXPECT_FALSE(QFileInfo(dir.filePath(name)).size() > 0) << name.toStdString();
}

} // namespace

namespace {

TEST_F(MacTimersTest, EditorShowsItsDateFieldsAndOneWindowAtATime) {
    openPaneAlone();
    // Day, month, hour and minute have one digit each, so a leading zero in the fields would show.
    auto t = timerAt(QDateTime(QDate(2027, 5, 3), QTime(9, 5), Qt::LocalTime), 3600, "Morning");
    t->myBoxName = "Hall";
    t->SwitchBox = false;
    t->TargetFolder = dir.path();
    tab()->openEditor(t, false, nullptr);
    wEditMacTimer* w = waitForMacTimerEditor();
    ASSERT_TRUE(w);
    EXPECT_EQ(wEditMacTimer::instance(), w);
    EXPECT_EQ(w->stHeadline->Text(), L::kChangeTimerEvent());
    // Plain numbers without leading zeros.
    EXPECT_EQ(QStringList({w->efStartDay->Text(), w->efStartMonth->Text(), w->efStartYear->Text(),
                           w->efStartHour->Text(), w->efStartMinute->Text()}),
              QStringList({"3", "5", "2027", "9", "5"}));
    // 9:05 plus 3600 seconds.
    EXPECT_EQ(w->efEndHour->Text(), "10");
    EXPECT_FALSE(w->cbZapBeforeRecording->Value());
    // Can be switched here, whereas the editor for an Enigma1 receiver locks it.
    EXPECT_TRUE(w->cbZapBeforeRecording->isEnabled());
    EXPECT_EQ(w->stBoxName->Text(), "Box: Hall");
    // The label has room for the folder's name; the full path is in its help tag.
    EXPECT_EQ(w->stRecordLocation->Text(), QFileInfo(dir.path()).fileName());
    EXPECT_EQ(w->stRecordLocation->toolTip(), QDir(dir.path()).absolutePath());
    // The repeat controls never show; the week-day boxes read Monday to Sunday.
    EXPECT_FALSE(w->cbRepeat->isVisible());
    EXPECT_FALSE(w->cbRepeat->isEnabled());
    EXPECT_EQ(w->PagePanel1->Value(), 0);
    QStringList days;
    for (int i = 0; i < 7; ++i)
        days << w->cbWeekDay(i)->Caption();
    // The captions are compared exactly, including the blank at the end of three of them.
    EXPECT_EQ(days, QStringList({"Mo", "Tu", "We", "Th ", "Fr ", "Sa ", "Su"}));
    // The labels are reached by index, and each index from 0 to 20 must lead to one.
    for (int i = 0; i <= 20; ++i)
        EXPECT_TRUE(w->StaticText1(i)) << i;
    // The Tab key goes from the start's year to its hour, and from its minute on to the end's day,
    // in the order in which the times are typed.
    EXPECT_EQ(w->efStartYear->nextInFocusChain(), w->efStartHour);
    EXPECT_EQ(w->efStartMinute->nextInFocusChain(), w->efEndDay);
    // A click on the folder opens it; File > Close leaves the timer alone.
    w->stRecordLocation_MouseDown();
    EXPECT_EQ(openedFolders, QStringList({dir.path()}));
    // Changed and then closed without OK, so the 11 must reach neither the timer nor the next
    // window.
    w->efStartHour->setText("11");
    w->_FileClose_Action();
    ASSERT_TRUE(waitUntil([] { return !wEditMacTimer::current(); }));
    EXPECT_EQ(t->StartDate.time(), QTime(9, 5));
    // The next opening is a new window with its own fields.
    tab()->openEditor(t, false, nullptr);
    wEditMacTimer* again = waitForMacTimerEditor();
    ASSERT_TRUE(again);
    // Filled from the timer again, not from what was typed into the window before.
    EXPECT_EQ(again->efStartHour->Text(), "9");
    again->ccOkCancel1_CancelAction();
    ASSERT_TRUE(waitUntil([] { return !wEditMacTimer::current(); }));
}

// The folder label shows its full path as a help tag even while the user has help tags off,
// and puts the user's setting back when the pointer leaves or the editor closes under it.
TEST_F(MacTimersTest, FolderLabelForcesHelpTagsOnWhileThePointerIsOverIt) {
    openPaneAlone();
    auto t = timerAt(QDateTime(QDate(2027, 5, 3), QTime(9, 5), Qt::LocalTime), 3600, "Morning");
    t->TargetFolder = dir.path();
    // The events are sent to the label directly, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    struct Case {
        bool userSetting;
        bool leaveBeforeClosing;
    };
    // Pointer leaving with the setting off and on, then the editor closing under the pointer with
    // the setting off. In that last case closing alone has to put the setting back.
    for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
        HelpTags::setUserChoice(c.userSetting);
        tab()->openEditor(t, false, nullptr);
        wEditMacTimer* w = waitForMacTimerEditor();
        ASSERT_TRUE(w);
        QApplication::sendEvent(w->stRecordLocation, &enter);
        EXPECT_TRUE(HelpTags::displayed()) << c.userSetting;
        // The editor remembers the user's choice here as the pointer enters; this is what it goes
        // back to afterwards.
        EXPECT_EQ(w->TooltipsStatus, c.userSetting);
        EXPECT_TRUE(w->stRecordLocation->Underline());
        if (c.leaveBeforeClosing) {
            QApplication::sendEvent(w->stRecordLocation, &leave);
            EXPECT_EQ(HelpTags::displayed(), c.userSetting);
            EXPECT_FALSE(w->stRecordLocation->Underline());
        }
        w->ccOkCancel1_CancelAction();
        ASSERT_TRUE(waitUntil([] { return !wEditMacTimer::current(); }));
        // Must hold on both ways out. Otherwise help tags would stay on for the whole program
        // after the editor has gone.
        EXPECT_EQ(HelpTags::displayed(), c.userSetting) << c.userSetting << c.leaveBeforeClosing;
    }
    // The choice is global to the process, so it is set back to on for the tests that follow.
    HelpTags::setUserChoice(true);
}

} // namespace

namespace {
// A timer for a receiver reached over the internet is made, but it never records: the user is
// told so as it is made.
TEST_F(MacTimersTest, ATimerOfAReceiverOverTheInternetSaysItWillNotRecord) {
    useReceiver("Holiday flat", "pa55word");
    // Set before the timer is made, because the timer copies this from the current receiver.
    Dreambox::state().BoxIsInternet = true;
    openPaneAlone();
    ASSERT_TRUE(tab());
    showEvents({event("Tagesschau", inMinutes(60).toSecsSinceEpoch(), 900)});
    pane->lbEpg->setListIndex(0);
    // A real click on the button, so its connection to the adding code is tested as well.
    QTest::mouseClick(pane->bbAddTimerEventMac, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    // The warning goes into the same message, after an empty line, so the user gets one dialog and
    // not two.
    EXPECT_EQ(messages[0], L::kMacTimerSuccessfullyCreated() + "\n\n" + L::kMacTimerInternetBoxNeverRecords());
    EXPECT_EQ(tab()->myMacTimer.size(), 1);

    // The counter-check: with an ordinary receiver the same click gives the plain success message,
    // without the warning.
    Dreambox::state().BoxIsInternet = false;
    showEvents({event("Tagesthemen", inMinutes(180).toSecsSinceEpoch(), 900)});
    pane->lbEpg->setListIndex(0);
    QTest::mouseClick(pane->bbAddTimerEventMac, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], L::kMacTimerSuccessfullyCreated());
}
} // namespace
