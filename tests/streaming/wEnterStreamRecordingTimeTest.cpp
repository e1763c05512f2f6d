/*
 * Checks the sheet that asks how long a stream recording should run. init() proposes an end from
 * the recording's start, the running event and the selected row; after that the length in minutes
 * and the five end fields follow each other, and a button turns the length into an answer or into
 * none. The fixture's recording starts on 17 December 2024 at 20:14, and the expected minutes
 * count from there unless a test moves the start. The receiver state, preferences and beep counter
 * are shared by the whole program, so they are reset around the tests.
 */
#include "streaming/wEnterStreamRecordingTime.h"

#include "core/QuarnPrefs.h"
#include "platform/ui/Beep.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"
#include "receiver/VLCShell.h"
#include "support/QtPrinting.h"
#include "ui/CaptionButtons.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kSheetArd = "1:0:19:283D:3FB:1:C00000:0:0:0:";
const QString kSheetZdf = "1:0:19:2B66:3F3:1:C00000:0:0:0:";

class wEnterStreamRecordingTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuarnPrefs::reset();
        Dreambox::reset();
        Beep::resetCount();
        recording = VLCShell::create();
        recording->sRef = kSheetArd;
        recording->CreationDate = QDateTime(QDate(2024, 12, 17), QTime(20, 14));
    }
    void TearDown() override {
        Dreambox::reset();
        QuarnPrefs::reset();
    }
    // Gives day, month, year, hour and minute in that order, without leading zeros: 21:00 ends in
    // "21", "0".
    QStringList endFields(const wEnterStreamRecordingTime& s) const {
        QStringList out;
        for (auto* f : s.efEndTime)
            out << f->Text();
        return out;
    }
    std::shared_ptr<VLCShell> recording;
};

TEST_F(wEnterStreamRecordingTimeTest, ProposesTheRunningEventsEndOrTheSelectedRowsOrTenMinutes) {
    Dreambox::state().CurrenteServiceReference = kSheetArd.toLower(); // letter case does not matter
    Dreambox::state().CurrentEventEndDate = QDateTime(QDate(2024, 12, 17), QTime(21, 0));
    {
        wEnterStreamRecordingTime s;
        s.init(*recording, QDateTime(QDate(2024, 12, 17), QTime(23, 0)));
        EXPECT_EQ(endFields(s), (QStringList{"17", "12", "2024", "21", "0"}));
        // From 20:14 to the running event's end at 21:00 is 46 minutes; the selected row's 23:00
        // is passed over.
        EXPECT_EQ(s.efLength->Text(), "46");
        EXPECT_EQ(Beep::count(), 0);
    }
    recording->sRef = kSheetZdf; // not the running service: the selected row's event
    {
        wEnterStreamRecordingTime s;
        s.init(*recording, QDateTime(QDate(2024, 12, 17), QTime(23, 0)));
        // 20:14 to 23:00 is 166 minutes.
        EXPECT_EQ(s.efLength->Text(), "166");
    }
    {
        wEnterStreamRecordingTime s;
        s.init(*recording, QDateTime());
        EXPECT_EQ(s.efLength->Text(), "10");
        EXPECT_EQ(endFields(s), (QStringList{"17", "12", "2024", "20", "24"}));
        // The count runs on from the blocks above, so this one beep belongs to the ten-minute
        // fallback and the row's proposal was silent.
        EXPECT_EQ(Beep::count(), 1);
    }
}

TEST_F(wEnterStreamRecordingTimeTest, LengthAndEndStayInStepAcrossMidnightAndTheYearEnd) {
    recording->CreationDate = QDateTime(QDate(2024, 12, 31), QTime(23, 50));
    wEnterStreamRecordingTime s;
    s.init(*recording, QDateTime());
    s.efLength->setText("90");
    // 90 minutes after 23:50 is 1:20 on New Year's Day, so day, month and year all change.
    EXPECT_EQ(endFields(s), (QStringList{"1", "1", "2025", "1", "20"}));
    // Out-of-range parts carry over: minute 75 of hour 23 on 31 December.
    s.efEndTime[3]->setText("23");
    s.efEndTime[4]->setText("75");
    s.efEndTime[0]->setText("31");
    s.efEndTime[1]->setText("12");
    s.efEndTime[2]->setText("2024");
    // 23:75 is read as 0:15 on 1 January, 25 minutes after 23:50. Only the state after the last
    // field is checked, as the dates in between are mixtures.
    EXPECT_EQ(s.efLength->Text(), "25");
    // Month 13 is January of the next year.
    s.efEndTime[1]->setText("13");
    s.efEndTime[0]->setText("1");
    s.efEndTime[3]->setText("0");
    s.efEndTime[4]->setText("0");
    s.efEndTime[2]->setText("2024");
    EXPECT_EQ(s.efLength->Text(), "10");
    // An end a minute before the start.
    s.efEndTime[1]->setText("12");
    s.efEndTime[0]->setText("31");
    s.efEndTime[3]->setText("23");
    s.efEndTime[4]->setText("49");
    // The year field must still read 2024 here: working out a length from month 13 does not
    // rewrite the end fields as January 2025.
    EXPECT_EQ(s.efLength->Text(), "-1");
}

// Select All (Ctrl+A) takes the whole length, so typing replaces it.
TEST_F(wEnterStreamRecordingTimeTest, SelectAllThenTypingReplacesTheLength) {
    wEnterStreamRecordingTime s;
    s.init(*recording, QDateTime());
    s.show();
    s.efLength->setFocus();
    // With the cursor in front and no selection, typing 1 would give "110" instead of "1".
    s.efLength->setCursorPosition(0);
    QTest::keyClick(s.efLength, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(s.efLength->selectedText(), "10");
    QTest::keyClicks(s.efLength, "1");
    EXPECT_EQ(s.efLength->Text(), "1");
    EXPECT_EQ(endFields(s), (QStringList{"17", "12", "2024", "20", "15"}));
    EXPECT_EQ(Beep::count(), 1); // the proposal's beep only
}

TEST_F(wEnterStreamRecordingTimeTest, OkRefusesANegativeLengthAndGivesItsOwnAnswer) {
    struct Case {
        const char* length;
        bool closes;
        std::optional<qint64> answer;
    };
    // "0" and an empty field both close the sheet, but zero is an answer of 0 minutes while empty
    // means no length at all. "-1" beeps and keeps the sheet open.
    const Case cases[] = {{"46", true, 46}, {"0", true, 0}, {"", true, std::nullopt}, {"-1", false, std::nullopt}};
    for (const Case& c : cases) {
        Beep::resetCount();
        wEnterStreamRecordingTime s;
        s.init(*recording, QDateTime(QDate(2024, 12, 17), QTime(21, 0)));
        s.efLength->setText(c.length);
        EXPECT_EQ(s.pbClose1_Action(), c.closes) << c.length;
        EXPECT_EQ(s.answer(), c.answer) << c.length;
        EXPECT_EQ(Beep::count(), c.closes ? 0 : 1) << c.length;
    }
    wEnterStreamRecordingTime endless;
    endless.init(*recording, QDateTime(QDate(2024, 12, 17), QTime(21, 0)));
    // This button drops the proposed 46 minutes and answers without a length.
    endless.pbClose_Action();
    EXPECT_EQ(endless.answer(), std::nullopt);
}

TEST_F(wEnterStreamRecordingTimeTest, TheSheetClosedFromOutsideAnswersNothing) {
    // The receiver refuses the stream while the sheet is up: no answer, not even the proposal.
    QTimer::singleShot(0, [] {
        // Runs inside the event loop of ask(), which blocks until the sheet closes, so the timer
        // has to be queued before the call.
        ASSERT_NE(wEnterStreamRecordingTime::openInstance(), nullptr);
        wEnterStreamRecordingTime::closeOpen();
    });
    EXPECT_EQ(wEnterStreamRecordingTime::ask(*recording, QDateTime(QDate(2024, 12, 17), QTime(21, 0)), nullptr),
              std::nullopt);
    // Return presses Ok.
    QTimer::singleShot(0, [] {
        auto* s = wEnterStreamRecordingTime::openInstance();
        ASSERT_NE(s, nullptr);
        QTest::keyClick(s->efLength, Qt::Key_Return);
    });
    EXPECT_EQ(wEnterStreamRecordingTime::ask(*recording, QDateTime(QDate(2024, 12, 17), QTime(21, 0)), nullptr), 46);
}

// The sheet comes back where it was, unless Control and Command are held as it opens.
TEST_F(wEnterStreamRecordingTimeTest, ThePlaceComesBackUnlessControlAndCommandAreHeld) {
    QPoint stored;
    {
        // The block ends the sheet's life before the next one opens, so the place has been stored
        // by then.
        wEnterStreamRecordingTime s;
        s.move(130, 140);
        stored = s.geometry().topLeft();
    }
    for (const bool held : {false, true}) {
        QuarnPrefs::state().controlCommandHeld = [held] { return held; };
        wEnterStreamRecordingTime s;
        // The places must match when the keys are up and differ when they are held; the size is
        // the same both times.
        EXPECT_EQ(s.geometry().topLeft() == stored, !held) << held;
        EXPECT_EQ(s.size(), QSize(418, 195));
    }
    QuarnPrefs::state().controlCommandHeld = nullptr;
}

} // namespace
