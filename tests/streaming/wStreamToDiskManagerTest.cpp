#include "streaming/wStreamToDiskManager.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsState.h"
#include "platform/ui/Canvas.h"
#include "receiver/Dreambox.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"
#include "support/QtPrinting.h"
#include "support/TestScript.h"
#include "support/TestVlc.h"
#include "ui/DropOnRowListbox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kArd = "1:0:19:283D:3FB:1:C00000:0:0:0:";

class wStreamToDiskManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuarnPrefs::reset();
        Globals::reset();
        Dreambox::reset();
        VLCRuns::reset();
        wStreamToDiskManager::hooks().setPaneTimers = [this](bool on) { timers << on; };
        VLCShell::hooks().editRecordingEnd = [this](VLCShell& s, QWidget*) {
            s.EndDate = newEnd;
            return true;
        };
    }
    void TearDown() override {
        delete sheet;
        VLCRuns::reset();
        wStreamToDiskManager::hooks() = {};
        VLCShell::hooks() = {};
        QuarnPrefs::reset();
        Globals::reset();
        Dreambox::reset();
    }
    // A stand-in recording: a process that runs until it is stopped.
    std::shared_ptr<VLCShell> recording(const QString& box, const QString& file, bool timer = false) {
        Dreambox::state().BoxName = box;
        auto s = VLCShell::create();
        s->StreamToDisk = true;
        s->sRef = kArd;
        s->StreamFolderItem = dir.filePath(file);
        if (timer) {
            s->isMacTimerShell = true;
            s->Type = "Timer";
        }
        EXPECT_TRUE(s->Execute("/bin/sleep", {"600"}));
        VLCRuns::instance().append(s);
        return s;
    }
    void openSheet() {
        sheet = new wStreamToDiskManager;
        sheet->message = [this](const QString& m) { messages << m; };
        sheet->ask = [this](const QString& q) {
            questions << q;
            return true;
        };
        sheet->reveal = [this](const QString& path) { revealed << path; };
        sheet->show();
    }
    QStringList row(int r) const {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << sheet->lbRecordings->Cell(r, c);
        return cells;
    }

    QTemporaryDir dir;
    wStreamToDiskManager* sheet = nullptr;
    QList<bool> timers;
    QStringList messages, questions, revealed;
    QDateTime newEnd;
};

TEST_F(wStreamToDiskManagerTest, AnEmptyListLeavesTheButtonsDisabled) {
    auto player = VLCShell::create();
    player->StreamToVLC = true;
    ASSERT_TRUE(player->Execute("/bin/sleep", {"600"}));
    VLCRuns::instance().append(player);
    openSheet();
    EXPECT_EQ(sheet->lbRecordings->ListCount(), 0);
    EXPECT_FALSE(sheet->cvEnable->isEnabled());
    EXPECT_EQ(timers, QList<bool>{false});
    sheet->close();
    EXPECT_EQ(timers, (QList<bool>{false, true}));
}

TEST_F(wStreamToDiskManagerTest, StoppingStopsOnlyTheChosenRecording) {
    auto kitchen = recording("Kitchen", "Das Erste.ts");
    kitchen->EndDate = QDateTime(QDate(2030, 12, 31), QTime(14, 5));
    auto living = recording("Living room", "Das Erste_01.ts");
    auto timer = recording("Living room", "Tatort.ts", true);
    openSheet();
    ASSERT_EQ(sheet->lbRecordings->ListCount(), 3);
    EXPECT_EQ(row(0).mid(0, 2), (QStringList{"Kitchen", "Das Erste.ts"}));
    EXPECT_EQ(row(0)[3], wStreamToDiskManager::dateText(kitchen->EndDate));
    EXPECT_TRUE(row(0)[3].endsWith("/14:05"));
    EXPECT_EQ(row(1)[3], "endless");
    EXPECT_EQ(row(1)[4], "Manual");
    EXPECT_EQ(row(2)[4], "Timer");
    EXPECT_TRUE(sheet->cvEnable->isEnabled());

    // The same service recorded for two receivers: only the chosen run stops.
    sheet->lbRecordings->setListIndex(1);
    sheet->doStopRecording();
    EXPECT_EQ(questions, QStringList{"Really stop stream to disk? (Living room)\nDas Erste_01.ts"});
    EXPECT_FALSE(living->IsRunning());
    EXPECT_TRUE(kitchen->IsRunning());
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_EQ(sheet->lbRecordings->ListCount(), 2);

    // A timer's recording is stopped and changed in the timer's own tool.
    sheet->lbRecordings->setListIndex(1);
    sheet->doStopRecording();
    sheet->doSetEndTime();
    EXPECT_EQ(messages, (QStringList{"Please delete the timer to stop a 'Computer Timer' recording!",
                                     "Please edit the timer on the 'Computer Timer' tab!"}));
    EXPECT_TRUE(timer->IsRunning());

    sheet->lbRecordings->setListIndex(0);
    newEnd = QDateTime(QDate(2031, 1, 1), QTime(1, 2));
    sheet->lbRecordings_KeyDown("s");
    EXPECT_EQ(kitchen->EndDate, newEnd);
    EXPECT_EQ(row(0)[3], wStreamToDiskManager::dateText(newEnd));
    sheet->lbRecordings_KeyDown("R");
    EXPECT_EQ(revealed, QStringList{dir.filePath("Das Erste.ts")});
}

// Sorted by a column, each row still acts on its own recording.
TEST_F(wStreamToDiskManagerTest, ActionsFollowTheRowAfterSorting) {
    auto kitchen = recording("Kitchen", "A.ts");
    auto living = recording("Living room", "B.ts");
    auto bedroom = recording("Bedroom", "C.ts");
    openSheet();
    Listbox* list = sheet->lbRecordings;
    list->setSortedColumn(0);
    list->setColumnSortDirection(0, Listbox::SortAscending);
    list->Sort();
    ASSERT_EQ(row(0).mid(0, 2), (QStringList{"Bedroom", "C.ts"}));

    list->setListIndex(0);
    sheet->doRevealeFile();
    EXPECT_EQ(revealed, QStringList{dir.filePath("C.ts")});
    newEnd = QDateTime(QDate(2031, 1, 1), QTime(1, 2));
    sheet->doSetEndTime();
    EXPECT_EQ(bedroom->EndDate, newEnd);
    EXPECT_FALSE(kitchen->EndDate.isValid());

    list->setSortedColumn(1);
    list->setColumnSortDirection(1, Listbox::SortDescending);
    list->Sort();
    ASSERT_EQ(row(0).mid(0, 2), (QStringList{"Bedroom", "C.ts"}));
    list->setListIndex(1);
    sheet->doStopRecording();
    EXPECT_EQ(questions, QStringList{"Really stop stream to disk? (Living room)\nB.ts"});
    EXPECT_FALSE(living->IsRunning());
    EXPECT_TRUE(kitchen->IsRunning());
    EXPECT_TRUE(bedroom->IsRunning());
}

TEST_F(wStreamToDiskManagerTest, QStopsOnlyTheLastPlayerStartedHere) {
    Globals::state().VlcPath = TestScript::argsRecorder(dir.filePath("vlc"), dir.filePath("args"));
    Globals::state().StreamDeinterlacedToVLC = true;
    recording("Kitchen", "Das Erste.ts");
    openSheet();
    sheet->lbRecordings_KeyDown("v");
    const auto first = sheet->myPlayFileShell;
    sheet->doPlayWithVLC();
    const auto second = sheet->myPlayFileShell;
    ASSERT_TRUE(first && second && first != second);
    EXPECT_TRUE(second->PlayingFile);
    EXPECT_EQ(VLCRuns::instance().shells().size(), 1); // players are not listed
    sheet->lbRecordings_KeyDown("q");
    EXPECT_FALSE(second->IsRunning());
    EXPECT_TRUE(first->IsRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dir.filePath("args")); }, 120000));
    QFile args(dir.filePath("args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_TRUE(args.readAll().startsWith(
        (dir.filePath("Das Erste.ts") + "\n--deinterlace=1\n--deinterlace-mode=blend\n").toUtf8()));
    first->KillStream();
}

TEST_F(wStreamToDiskManagerTest, ColumnWidthsAndBoundsComeBack) {
    recording("Kitchen", "a.ts");
    openSheet();
    sheet->lbRecordings->setColumnWidths("150, 200, 100, 100, 60");
    sheet->resize(900, 300);
    sheet->close();
    delete sheet;
    sheet = nullptr;
    EXPECT_EQ(QuarnPrefs::GetPref("StreamToDiskManagerListBoxColumnWidths", QString()),
              "150, 200, 100, 100, 60");
    openSheet();
    EXPECT_EQ(sheet->lbRecordings->ColumnWidths(), "150, 200, 100, 100, 60");
    EXPECT_EQ(sheet->width(), 900);
}

} // namespace
