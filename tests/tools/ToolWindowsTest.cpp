// The info window, the about pane, and the receiver tool windows against the emulator:
// audio tracks, sub-channels and the satellite finder.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "support/ReceiverStateTest.h"
#include "support/RestoreOnExit.h"
#include "support/TestScript.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "support/WrittenLines.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Shell.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Timer.h"
#include "receiver/BoxesTable.h"
#include "receiver/ReceiverQueue.h"
#include "tools/ReceiverListWindow.h"
#include "tools/wAbout.h"
#include "tools/wInfo.h"
#include "tools/wSatfinder.h"
#include "tools/wSelectStartBox.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ProgressbarQNL.h"

namespace {

using ToolWindowsTest = ReceiverStateTest;

void pressEscape(QWidget* w, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w, Qt::Key_Escape, modifiers);
    QCoreApplication::processEvents();
}

int requestsTo(const FakeBox& box, const QString& path) {
    return int(box.httpPaths().filter(path).size());
}

} // namespace

TEST_F(ToolWindowsTest, InfoWindowEscapeHint) {
    Globals::InfoRequest r;
    r.text = QStringLiteral("Starting 3D Stream\rLoading...");
    wInfo::show(r);
    QPointer<wInfo> w = wInfo::instance();
    EXPECT_EQ(w->Text(), "Starting 3D Stream\nLoading..."); // a CR line end breaks the line
    EXPECT_TRUE(w->tPressEsc->isActive());
    EXPECT_EQ(w->tPressEsc->interval(), wInfo::kEscHintMs);
    // Before the hint (39 s): Esc leaves the wait standing.
    pressEscape(w);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->lEscToClose->isVisible());
    // At 40 s the hint shows, and Esc closes.
    w->tPressEsc_Action();
    EXPECT_TRUE(w->lEscToClose->isVisible());
    pressEscape(w);
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));

    // Option (Alt) closes at any time; a new text arms the countdown again.
    wInfo::show(r);
    w = wInfo::instance();
    w->tPressEsc->stop();
    w->stInfo->setText(QStringLiteral("direct"));
    EXPECT_FALSE(w->tPressEsc->isActive());
    w->setText(QStringLiteral("again"));
    EXPECT_TRUE(w->tPressEsc->isActive());
    pressEscape(w, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
}

TEST_F(ToolWindowsTest, InfoWindowButtonAndCancel) {
    RestoreOnExit restoreShow(Globals::hooks().showInfoWindow);
    RestoreOnExit restoreClose(Globals::hooks().closeInfoWindow);
    // What the application installs.
    Globals::hooks().showInfoWindow = [](const Globals::InfoRequest& request) { wInfo::show(request); };
    Globals::hooks().closeInfoWindow = [] { wInfo::closeIfOpen(); };
    Globals::ShowInfo(QStringLiteral("Done."), true, nullptr, 250);
    QPointer<wInfo> w = wInfo::instance();
    EXPECT_FALSE(w->OkButton->isHidden());
    EXPECT_EQ(w->width(), 250);
    EXPECT_EQ(w->height(), 125);
    pressEscape(w);
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));

    int cancelled = 0;
    Globals::ShowInfoWithCancel(QStringLiteral("Copying"), [&] { ++cancelled; });
    w = wInfo::instance();
    Globals::CloseInfoWindow(); // closing from code is no cancel
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_EQ(cancelled, 0);
    Globals::ShowInfoWithCancel(QStringLiteral("Copying"), [&] { ++cancelled; });
    w = wInfo::instance();
    w->OkButton->click();
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_EQ(cancelled, 1);
}

// A text shown at once after the window was closed from code stands in a window of its own,
// not in the closed one, which goes when it is deleted.
TEST_F(ToolWindowsTest, InfoWindowShownRightAfterACloseStays) {
    RestoreOnExit restoreShow(Globals::hooks().showInfoWindow);
    RestoreOnExit restoreClose(Globals::hooks().closeInfoWindow);
    Globals::hooks().showInfoWindow = [](const Globals::InfoRequest& request) { wInfo::show(request); };
    Globals::hooks().closeInfoWindow = [] { wInfo::closeIfOpen(); };
    Globals::ShowInfo(QStringLiteral("Working..."), false);
    QPointer<wInfo> first = wInfo::instance();
    Globals::CloseInfoWindow();
    Globals::ShowInfo(QStringLiteral("It failed."), false);
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    ASSERT_TRUE(wInfo::isOpen());
    QPointer<wInfo> second = wInfo::instance();
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->Text(), "It failed.");
    wInfo::closeIfOpen();
    EXPECT_TRUE(waitUntil([&] { return second.isNull(); }));
}

// A message asked for while another is the front window, with that window as its place.
TEST_F(ToolWindowsTest, InfoWindowWithinItselfStaysWhereItIs) {
    Globals::InfoRequest r;
    r.text = QStringLiteral("First");
    wInfo::show(r);
    QPointer<wInfo> w = wInfo::instance();
    QWidget* const place = w->parentWidget();
    r.text = QStringLiteral("Second");
    r.parent = w;
    wInfo::show(r);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->parentWidget(), place);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Text(), "Second");
    pressEscape(w, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
}

TEST_F(ToolWindowsTest, AboutPanePlacesItsControls) {
    struct Case {
        int width, ok, frame, canvas;
    } cases[] = {{652, 257, 219, 31}, {691, 276, 239, 50}, {500, 181, 143, -45}};
    int left = 0;
    wAbout pane(nullptr, [&] { ++left; });
    for (const Case& c : cases) {
        pane.resize(c.width, 535);
        pane.PlaceControls();
        EXPECT_EQ(pane.pbOk->x(), c.ok) << c.width;
        EXPECT_EQ(pane.gbVeltrano->mapTo(&pane, QPoint(0, 0)).x(), c.frame) << c.width;
        EXPECT_EQ(pane.Canvas1->mapTo(&pane, QPoint(0, 0)).x(), c.canvas) << c.width;
    }
    Globals::state().ShowAbout = true;
    pane.pbOk->click();
    EXPECT_FALSE(Globals::state().ShowAbout);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(pane.StaticText5->Text(), "6.0.4-Expert");
    EXPECT_EQ(pane.StaticText6->Text(), "1.7.1");

    for (const char* language : {"english", "ENGLISH", "German"})
        EXPECT_FALSE(wAbout::showsTranslationInfo(QString::fromLatin1(language))) << language;
    EXPECT_TRUE(wAbout::showsTranslationInfo(QStringLiteral("french")));
}

TEST_F(ToolWindowsTest, AudioTracksListAndSwitch) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAtFakeBox(box, QStringLiteral("Emulated"), QStringLiteral("enigma2"));
    QPointer<wAudioTracks> w = wAudioTracks::instance();
    ASSERT_TRUE(waitUntil([&] { return w->loaded(); }));
    DropOnRowListbox* list = w->lbAudioTracks();
    ASSERT_GE(list->ListCount(), 2);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(requestsTo(box, "/web/selectaudiotrack"), 0); // opening switches nothing
    EXPECT_EQ(wAudioTracks::instance(), w);                // one window

    list->setListIndex(0); // the row already selected
    list->setListIndex(1);
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    const QStringList sent = box.httpPaths().filter("/web/selectaudiotrack");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].endsWith("id=1"));
    w->PushButton1->click();
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
}

TEST_F(ToolWindowsTest, SubChannelsListZapAndBounds) {
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    o.subservices = 2;
    o.current = QStringLiteral("1:0:1:445D:453:1:C00000:0:0:0:");
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    aimAtFakeBox(box, QStringLiteral("Emulated"), QStringLiteral("enigma1"));
    QPointer<wSubChannels> w = wSubChannels::instance();
    ASSERT_TRUE(waitUntil([&] { return w->loaded(); }));
    DropOnRowListbox* list = w->lbSubChannels();
    if (list->ListCount() < 2)
        GTEST_SKIP() << "the emulator offers no sub-channels for this service";
    const int zapsBefore = requestsTo(box, "zapTo");
    const int other = list->ListIndex() == 0 ? 1 : 0;
    list->setListIndex(other);
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    EXPECT_EQ(requestsTo(box, "zapTo"), zapsBefore + 1);
    w->move(120, 80);
    w->resize(252, 300);
    EXPECT_TRUE(MenuCommands::invoke(w, QStringLiteral("FileClose"))); // File > Close
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_TRUE(QuarnPrefs::GetPref(QStringLiteral("SubChannelWindow"), QString()).endsWith(",252,300"));
}

TEST_F(ToolWindowsTest, SatFinderReadsKeepsValuesWhenTheReadingFailsAndRecovers) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAtFakeBox(box, QStringLiteral("Emulated"), QStringLiteral("enigma2"));
    QPointer<wSatfinder> w = wSatfinder::instance();
    w->Timer1->setMode(Timer::ModeOff); // the test drives the polls
    ASSERT_TRUE(waitUntil([&] { return w->readings() == 1 && !w->polling(); }));
    EXPECT_EQ(w->stSNR->Text(), "78%");
    EXPECT_EQ(w->stAGC->Text(), "90%");
    EXPECT_EQ(w->stBER->Text(), "0");
    EXPECT_EQ(w->pbSNR->Value(), 78);
    EXPECT_EQ(w->pbSNR->myText, "12.50 dB");
    EXPECT_TRUE(waitUntil([&] { return !w->stChannel->Text().isEmpty(); }));

    // One poll at a time: a second asks nothing while the first runs.
    const int before = requestsTo(box, "/web/signal");
    w->init();
    w->init();
    ASSERT_TRUE(waitUntil([&] { return w->readings() == 2 && !w->polling(); }));
    EXPECT_EQ(requestsTo(box, "/web/signal"), before + 1);
    const QString shown = w->stSNR->Text();

    // The receiver stops answering: the values stay, never 0 for want of an answer.
    QDir(box.root()).mkpath(QStringLiteral("tmp"));
    QFile lost(box.rootPath(QStringLiteral("/tmp/fakebox-signal-lost")));
    ASSERT_TRUE(lost.open(QIODevice::WriteOnly));
    lost.close();
    const int missed = w->missedReadings();
    w->init();
    ASSERT_TRUE(waitUntil([&] { return w->missedReadings() == missed + 1; }));
    EXPECT_EQ(w->stSNR->Text(), shown);
    EXPECT_NE(w->pbSNR->Value(), 0);

    // Offline: nothing is asked, nothing changes; back online the polls go on.
    Dreambox::state().OFFLINE = true;
    const int asked = requestsTo(box, "/web/signal");
    w->init();
    EXPECT_EQ(w->missedReadings(), missed + 2);
    EXPECT_FALSE(w->polling());
    Dreambox::state().OFFLINE = false;
    ASSERT_TRUE(lost.remove());
    w->init();
    ASSERT_TRUE(waitUntil([&] { return w->readings() == 3; }));
    EXPECT_EQ(requestsTo(box, "/web/signal"), asked + 1);

    // The big meter mirrors the readings; S toggles it; Close closes both.
    w->Event_KeyDown(QStringLiteral("s"));
    ASSERT_TRUE(wSatfinderBig::isOpen());
    QPointer<wSatfinderBig> big = wSatfinderBig::instance();
    EXPECT_EQ(big->stSNR->Text(), "----");
    EXPECT_TRUE(big->stClickToClose->isHidden());
    w->init();
    ASSERT_TRUE(waitUntil([&] { return w->readings() == 4; }));
    EXPECT_EQ(big->stSNR->Text(), w->stSNR->Text());
    EXPECT_EQ(big->stBER->Text(), w->stBER->Text());
    EXPECT_TRUE(big->pbSNR->myText.isEmpty());
    // Any key closes the big meter, but a modifier alone is no key yet; the next reading releases
    // the button.
    for (const Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_CapsLock}) {
        QTest::keyPress(big, modifier);
        QTest::keyRelease(big, modifier);
    }
    QCoreApplication::processEvents();
    ASSERT_FALSE(big.isNull());
    EXPECT_TRUE(big->isVisible());
    QTest::keyClick(big, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return big.isNull(); }));
    w->init();
    ASSERT_TRUE(waitUntil([&] { return w->readings() == 5; }));
    EXPECT_FALSE(w->bbBig->Value());
    w->Event_KeyDown(QStringLiteral("S"));
    big = wSatfinderBig::instance();
    w->pbClose->click();
    EXPECT_TRUE(waitUntil([&] { return w.isNull() && big.isNull(); }));
    ReceiverQueue::waitForIdle();
}

// The availability check runs the ping program, one child per receiver, all at once, each with
// the address as an argument of its own; a row's picture and tag follow the child's exit status.
TEST_F(ToolWindowsTest, StartBoxChoicePingsAllAtOnce) {
    const auto row = [](const char* name, const char* address) {
        QStringList cells(22);
        cells[0] = QString::fromLatin1(name);
        cells[1] = QString::fromLatin1(address);
        cells[6] = QStringLiteral("enigma2");
        return cells.join(QLatin1Char(','));
    };
    Globals::state().BoxesPrefsString =
        QStringList{row("A", "10.0.0.1"), row("B", "10.0.0.2"), row("C", "box.local")}.join(QLatin1Char('\r'));
    BoxesTable::instance().ReCreateBoxesFromPrefString();
    // A ping that notes its arguments and hears no answer from 10.0.0.2.
    QTemporaryDir dir;
    const QString pinged = dir.filePath("pinged");
    QuarnPrefs::SetPref(QStringLiteral("Path_ping"),
                        TestScript::write(dir.filePath("ping"), "echo \"$*\" >> '" + pinged.toUtf8() +
                                                                    "'\n[ \"$6\" != 10.0.0.2 ]\n"));
    RestoreOnExit restoreChosen(wSelectStartBox::chosen());
    int chosenRow = -2;
    wSelectStartBox::chosen() = [&](int r) { chosenRow = r; };

    struct Case {
        bool check;
        int lastUsed;
        int selected;
    } cases[] = {{true, 2, 2}, {true, 1, -1}, {true, 7, -1}, {false, 1, 1}, {false, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastUsed);
        QuarnPrefs::SetPref(QStringLiteral("cbCheckBoxIsAvailable"), c.check);
        QuarnPrefs::SetPref(QStringLiteral("LastUsedBox"), c.lastUsed);
        QFile::remove(pinged);
        QPointer<wSelectStartBox> w = wSelectStartBox::instance();
        // Every ping has started before the first answer can be heard.
        EXPECT_EQ(w->findChildren<Shell*>().size(), c.check ? 3 : 0);
        ASSERT_TRUE(waitUntil([&] { return w->tested(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->lbBoxes->ListIndex(), c.selected);
        EXPECT_EQ(w->pbOk->isEnabled(), c.selected >= 0);
        EXPECT_EQ(w->stHeading->Text(), "select a box");
        QFile log(pinged);
        if (c.check) {
            ASSERT_TRUE(log.exists());
            QStringList lines = WrittenLines::textInFile(pinged);
            lines.sort();
            EXPECT_EQ(lines, QStringList({"-c 1 -W 1 -- 10.0.0.1", "-c 1 -W 1 -- 10.0.0.2",
                                          "-c 1 -W 5 -- box.local"}));
            EXPECT_EQ(w->lbBoxes->CellTag(0, 0).toString(), "available");
            EXPECT_EQ(w->lbBoxes->CellTag(1, 0).toString(), "failed");
        } else {
            EXPECT_FALSE(log.exists());
            EXPECT_FALSE(w->lbBoxes->CellTag(0, 0).isValid());
        }
        if (c.selected >= 0)
            QTest::mouseClick(w->pbOk, Qt::LeftButton);
        else
            QTest::mouseClick(w->pbOffline, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
        EXPECT_EQ(chosenRow, c.selected);
    }
    QuarnPrefs::SetPref(QStringLiteral("Path_ping"), QString());
    BoxesTable::reset();
}

// A window closed while its pings still wait for silent receivers ends them with it. The window
// gives a hung ping a few seconds before it counts it as failed; the test holds the event loop
// until both pings run, so that wait cannot end however long their start takes.
TEST_F(ToolWindowsTest, StartBoxChoiceClosedEarlyEndsItsPings) {
    Globals::state().BoxesPrefsString = QStringLiteral("A,box-a.local,80,root,\rB,box-b.local,80,root,");
    BoxesTable::instance().ReCreateBoxesFromPrefString();
    QTemporaryDir dir;
    const QString pids = dir.filePath("pids");
    QuarnPrefs::SetPref(
        QStringLiteral("Path_ping"),
        TestScript::write(dir.filePath("ping"), "echo $$ >> '" + pids.toUtf8() + "'\nexec sleep 600\n"));
    QuarnPrefs::SetPref(QStringLiteral("cbCheckBoxIsAvailable"), true);
    RestoreOnExit restoreChosen(wSelectStartBox::chosen());
    int chosenRow = -2;
    wSelectStartBox::chosen() = [&](int r) { chosenRow = r; };
    QPointer<wSelectStartBox> w = wSelectStartBox::instance();
    QStringList started;
    // The pings run on their own; no event is handled meanwhile, so no timer of the window fires.
    const QDeadlineTimer bound(kEventWaitMs);
    while ((started = WrittenLines::textInFile(pids)).size() < 2 && !bound.hasExpired()) // a ping may be writing its line
        QThread::msleep(10);
    ASSERT_EQ(started.size(), 2);
    EXPECT_FALSE(w->tested());
    EXPECT_EQ(w->stHeading->Text(), "please wait...");
    EXPECT_FALSE(w->pbOk->isEnabled());
    QTest::mouseClick(w->pbOffline, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_EQ(chosenRow, -1);
    for (const QString& pid : started)
        EXPECT_TRUE(waitUntil([&] { return !TestScript::running(pid.toLongLong()); })) << pid.toStdString();
    QuarnPrefs::SetPref(QStringLiteral("Path_ping"), QString());
    BoxesTable::reset();
}
