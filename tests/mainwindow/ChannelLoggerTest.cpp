/*
 * Checks the channel event log in two ways: by handing finished answers with a fixed time straight
 * to logAnswer(), and by running step() against an emulated receiver over HTTP. The receiver's
 * address lives in the global Dreambox state, so the fixture resets it around each test and
 * pointAt() fills it in where a step has to reach the emulator. Results are read back from the
 * file itself; the label "TINME: " stands once in a record, so counting it counts records.
 */
#include "mainwindow/ChannelLogger.h"

#include "core/GlobalsState.h"
#include "platform/ui/Timer.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "support/Wait.h"

#include <QDir>

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives a null string where the file cannot be opened, which compares equal to an empty one: a
// missing log and an empty log look the same to the caller.
QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

class ChannelLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        Globals::reset();
        path = dir.filePath("log.txt");
    }
    void TearDown() override {
        // Lets queued receiver work end before the state holding the receiver's address is reset.
        ReceiverQueue::waitForIdle();
        Dreambox::reset();
    }
    QTemporaryDir dir;
    QString path;
    // A fixed moment, so that the expected date and time can be formatted by the test itself.
    const QDateTime when{QDate(2024, 5, 10), QTime(20, 15, 30)};
};

// The expected text is formatted through the same default QLocale, short for the date and long for
// the time, so the test holds under whatever locale it runs in.
TEST_F(ChannelLoggerTest, RecordLayout) {
    const QString r = ChannelLogger::record("Das Erste", "News", "Headlines", "Line 1\rLine 2", when);
    const QLocale loc;
    const QString date = loc.toString(when.date(), QLocale::ShortFormat);
    const QString time = loc.toString(when.time(), QLocale::LongFormat);
    // The short description goes into the brackets after a blank, and carriage returns inside the
    // long description are kept as they are. The rule of 39 dashes closes the record.
    EXPECT_EQ(r, "TINME: " + date + " / " + time +
                     "\rCHANNEL: Das Erste\rEVENT: News ( Headlines)\rDESCRIPTION: \r" +
                     "Line 1\rLine 2\r\r" + QString(39, '-') + "\r");
    EXPECT_EQ(ChannelLogger::firstLine(when), "Start logging: " + date + " - " + time + "\r");
}

TEST_F(ChannelLoggerTest, StartCreatesTheFileAnewAndLogsOnlyChangedEvents) {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Old content for start() to throw away; had it been appended to, the comparison with the
    // first line alone would fail.
    old.write("an earlier log\n");
    old.close();

    ChannelLogger logger;
    ASSERT_TRUE(logger.start(path, when));
    EXPECT_TRUE(logger.isRunning());
    // firstLine() ends in a carriage return, and writing it to the file adds the newline.
    EXPECT_EQ(readAll(path), ChannelLogger::firstLine(when) + "\n");

    // Non-Latin titles stay intact: the whole file is UTF-8.
    EXPECT_TRUE(logger.logAnswer("Первый канал", "Новости", "", "", when));
    EXPECT_FALSE(logger.logAnswer("Первый канал", "новости", "", "", when)); // case ignored
    EXPECT_TRUE(logger.logAnswer("ZDF", "heute", "", "", when));
    const QString text = readAll(path);
    EXPECT_TRUE(text.contains("CHANNEL: Первый канал\rEVENT: Новости ( )"));
    // Three answers, two records: the second differs from the first only in the case of its title,
    // and Cyrillic letters are folded too.
    EXPECT_EQ(text.count("TINME: "), 2);
    EXPECT_EQ(logger.LastLogEvent, "heute");
}

// "not!found" and empty text both count as no answer when channel and event are missing:
// logAnswer() returns false and the logger keeps running.
TEST_F(ChannelLoggerTest, NoAnswerIsNeverLoggedAndLoggingGoesOn) {
    ChannelLogger logger;
    ASSERT_TRUE(logger.start(path, when));
    EXPECT_FALSE(logger.logAnswer("not!found", "not!found", "not!found", "not!found", when));
    EXPECT_FALSE(logger.logAnswer("", "", "", "", when));
    EXPECT_TRUE(logger.isRunning());
    EXPECT_FALSE(readAll(path).contains("not!found"));
    // An answer that lacks only the descriptions writes them empty.
    EXPECT_TRUE(logger.logAnswer("ZDF", "heute", "not!found", "not!found", when));
    EXPECT_FALSE(readAll(path).contains("not!found"));
}

TEST_F(ChannelLoggerTest, AFileThatCannotBeOpenedLosesTheRecordSilently) {
    ChannelLogger logger;
    ASSERT_FALSE(logger.start(dir.filePath("missing/folder/log.txt"), when));
    EXPECT_FALSE(logger.isRunning());
    ASSERT_TRUE(logger.start(path, when));
    // Replacing the log by a folder makes the next open for writing fail whatever rights the test
    // runs with, which taking away write permission would not do for root.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkdir(path)); // a folder where the file was
    EXPECT_FALSE(logger.logAnswer("ZDF", "heute", "", "", when));
    // The title is remembered although its record could not be written, so the same event is not
    // taken for a new one at the next answer.
    EXPECT_EQ(logger.LastLogEvent, "heute");
    EXPECT_FALSE(logger.logAnswer("ZDF", "heute", "", "", when));
}

// Directs the program's receiver requests to the emulator. The box must have started, since its
// port is read here, and OFFLINE must be false for requests to go out.
void pointAt(const FakeBox& box) {
    Dreambox::State& s = Dreambox::state();
    s.BoxName = "Emulated";
    s.BoxIP = "127.0.0.1";
    s.BoxPort = QString::number(box.httpPort());
    s.BoxUserName = box.options().user;
    s.BoxPassword = box.options().password;
    s.BoxOS = "enigma2";
    s.OFFLINE = false;
}

// Runs one step and waits in the event loop for its end; false means that the time ran out.
// QSignalSpy::wait() counts only signals that arrive while it waits, so this suits steps that ask
// the receiver, not one that would finish inside step() itself.
bool runStep(ChannelLogger& logger) {
    QSignalSpy finished(&logger, &ChannelLogger::stepFinished);
    logger.step();
    return finished.wait(kEventWaitMs);
}

TEST_F(ChannelLoggerTest, ZapBetweenPollsOnTheEmulator) {
    // A fixed clock: at some hours the two channels run events of the same title.
    FakeBox::Options options;
    options.now = 1797448914;
    FakeBox box(options);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    pointAt(box);
    ChannelLogger logger;
    ASSERT_TRUE(logger.start(path));
    logger.stop(); // steps are driven by hand here
    const QString first = "1:0:19:7863:41A:1:C00000:0:0:0:";
    const QString second = "1:0:19:283D:3FB:1:C00000:0:0:0:";

    Dreambox::zap(first);
    ASSERT_TRUE(runStep(logger));
    ASSERT_TRUE(runStep(logger)); // same event: nothing more
    Dreambox::zap(second);
    ASSERT_TRUE(runStep(logger));

    const QString text = readAll(path);
    EXPECT_EQ(text.count("TINME: "), 2) << text.toStdString();
    EXPECT_TRUE(text.contains("CHANNEL: LA 1 HD\r"));
    // The first channel's record must be followed by another one, so the order of the two zaps
    // shows in the file.
    EXPECT_LT(text.indexOf("CHANNEL: LA 1 HD"), text.lastIndexOf("CHANNEL: "));
    // Three steps make three requests but two records: the unchanged event is still asked for and
    // is dropped only after the answer.
    EXPECT_EQ(box.httpPaths().filter("/web/getcurrent").size(), 3);
}

TEST_F(ChannelLoggerTest, ReceiverGoneKeepsLoggingWithoutRecords) {
    ChannelLogger logger;
    {
        // The emulator lives only in this block; after it the Dreambox state still names its port,
        // where nothing listens any more.
        FakeBox box;
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        pointAt(box);
        ASSERT_TRUE(logger.start(path));
        Dreambox::zap("1:0:19:7863:41A:1:C00000:0:0:0:");
        ASSERT_TRUE(runStep(logger));
    }
    const QString before = readAll(path);
    ASSERT_EQ(before.count("TINME: "), 1);
    ASSERT_TRUE(runStep(logger)); // nobody answers on that port now
    EXPECT_EQ(readAll(path), before);
    EXPECT_FALSE(before.contains("not!found"));
    EXPECT_TRUE(logger.isRunning());
    // A step that got no answer must also end, or the logger would go on counting it as running.
    EXPECT_FALSE(logger.stepRunning());
}

// start() is not called here, so the logger has no file to write to.
TEST_F(ChannelLoggerTest, TimerTicksRunAStepOnlyWhenNoneIsWaiting) {
    ChannelLogger logger;
    EXPECT_EQ(logger.timer()->interval(), 10000);
    // No file: a step asks the receiver nothing.
    logger.step();
    EXPECT_FALSE(logger.stepRunning());
    // Looks at the queue as well as the flag, so a request queued without marking the step as
    // running would show.
    EXPECT_EQ(ReceiverQueue::pending(), 0);
}

} // namespace
