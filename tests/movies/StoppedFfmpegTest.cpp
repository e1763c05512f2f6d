// A conversion whose ffmpeg was stopped (SIGSTOP, as a user's Ctrl+Z or a debugger does): Stop
// still ends it, the job is told as aborted, no stopped ffmpeg stays behind, and the next job runs.
#include "ConvertRunnerFixture.h"
#include "ConvertTestUtil.h"
#include "MoviesTestUtil.h"

#include "movies/ConvertShellClass.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace stopped_ffmpeg {
namespace {

// The children of this process that run program, and the state of each ("S", "T", ...).
QHash<pid_t, QByteArray> childrenRunning(const QByteArray& program) {
    QHash<pid_t, QByteArray> found;
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
        bool ok = false;
        // Names such as "self" are no numbers: ok turns false and the entry is skipped below. A
        // process may also end between the listing and the open, so a failed open is passed over
        // too.
        const pid_t pid = pid_t(name.toLong(&ok));
        QFile stat("/proc/" + name + "/stat");
        if (!ok || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        // The program name stands in parentheses and may itself hold spaces or a ')', so the last
        // one in the line closes it.
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // What follows the name starts with the state and the parent's pid: " T 4242 ..." gives
        // fields[0] = "T" and fields[1] = "4242".
        const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
        if (line.mid(open + 1, close - open - 1) == program && fields.size() > 1 &&
            fields.at(1).toLong() == ::getpid())
            found.insert(pid, fields.at(0));
    }
    return found;
}

class StoppedFfmpegTest : public ConvertRunnerFixture {};

TEST_F(StoppedFfmpegTest, StopEndsAStoppedConversionAndTheNextRuns) {
    const QString endless = out.filePath("endless.mkv");
    // With -re the source is read at its own pace, so 600 seconds of picture keep ffmpeg busy long
    // after the test has stopped it.
    runner.AddConversion(
        "sample", endless, "ffmpeg",
        {"-re", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=600", "-y", endless}, 600, "");
    const QString next = out.filePath("next.mkv");
    runner.AddConversion("sample", next, "ffmpeg", {"-i", input, "-y", "-map", "0:a:1", next}, 2, "");
    QSignalSpy data(&runner, &ConvertShellClass::DataAvailable);
    // Waits until the first job reports a position above 0, so that ffmpeg is really converting; a
    // job that leaves status 1 early ends the loop too.
    while (runner.CurrentConvertPosition() <= 0 && runner.ConvertQueue.at(0)->Status == 1)
        ASSERT_TRUE(data.wait(600000));
    const QHash<pid_t, QByteArray> running = childrenRunning("ffmpeg");
    ASSERT_EQ(running.size(), 1);
    const pid_t ffmpeg = running.keys().first();
    ASSERT_EQ(::kill(ffmpeg, SIGSTOP), 0);
    // The signal takes effect some time after kill returns. Without this wait, Stop could meet an
    // ffmpeg that still runs.
    ASSERT_TRUE(waitUntil([&] { return childrenRunning("ffmpeg").value(ffmpeg) == "T"; }));

    QSignalSpy ended(&runner, &ConvertShellClass::Completed);
    runner.StopConverting();
    ASSERT_TRUE(waitFor(ended));
    EXPECT_EQ(runner.ConvertQueue.at(0)->Status, 3);
    EXPECT_EQ(runner.ConvertQueue.at(0)->StatusText(), "Aborted!");
    // An ended child stays in /proc until its parent collects it, so this also fails for one that
    // was killed but not waited for.
    EXPECT_FALSE(childrenRunning("ffmpeg").contains(ffmpeg)) << "the stopped ffmpeg is still there";

    ASSERT_TRUE(waitEnded(1));
    EXPECT_EQ(runner.ConvertQueue.at(1)->Status, 2) << runner.ConvertQueue.at(1)->ProgressLog.toStdString();
    // The map takes one audio stream of the input, hence one codec.
    EXPECT_EQ(ConvertTestUtil::probe(next).codecs.size(), 1);
}

} // namespace
} // namespace stopped_ffmpeg
