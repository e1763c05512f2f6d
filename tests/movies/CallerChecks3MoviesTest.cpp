// The download queue as a caller of the part file's opening: a link under the part file's name is no
// part file of the download's, and what it leads to is never written through.
#include "FirstRecordingTest.h"

#include "movies/DownloadSocket.h"
#include "movies/MovieDownloadQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
namespace caller_checks3_movies {

class CallerChecks3Download : public FirstRecordingTest {
protected:
    CallerChecks3Download() : FirstRecordingTest(100) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FirstRecordingTest::SetUp());
        ASSERT_TRUE(dir.isValid());
    }
    static bool runQueue(MovieDownloadQueue& queue) {
        QSignalSpy done(&queue, &MovieDownloadQueue::QueueComplete);
        queue.doNextDownload();
        return waitFor(done);
    }
    QTemporaryDir dir;
};

// A link to a file of the user's elsewhere (shorter than the recording, so a download would go on
// from its end), and a link to a file not there yet. Either way that file stays as it was, and the
// recording's name gets the recording whole as a file of its own, or nothing.
TEST_F(CallerChecks3Download, ALinkUnderThePartFilesNameIsNotWrittenThrough) {
    const struct {
        const char* what;
        const char* linkedName;
        QByteArray linkedBytes; // empty: not there
    } cases[] = {
        {"a link to a file of the user's", "mine.txt", "my own words"},
        {"a link to a file not there yet", "nothing.txt", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString elsewhere = dir.filePath(QString("elsewhere %1").arg(c.linkedName));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        const QString linked = elsewhere + "/" + c.linkedName;
        if (!c.linkedBytes.isEmpty()) {
            QFile f(linked);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.linkedBytes);
        }
        const QString folder = dir.filePath(QString("Movies %1").arg(c.linkedName));
        ASSERT_TRUE(QDir().mkpath(folder));
        MovieDownloadQueue queue;
        DownloadSocket* s = queue.add(*movie, folder);
        ASSERT_TRUE(QFile::link(linked, s->partFile()));
        ASSERT_TRUE(runQueue(queue));

        if (c.linkedBytes.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(linked)) << "made through the link";
        else
            EXPECT_EQ(readAll(linked), c.linkedBytes) << "written through the link";
        if (s->Successfull) {
            EXPECT_FALSE(QFileInfo(s->myFile).isSymLink()) << "the link was put in the recording's place";
            EXPECT_EQ(readAll(s->myFile), original) << s->StatusText.toStdString();
        } else {
            EXPECT_FALSE(QFileInfo::exists(s->myFile)) << s->StatusText.toStdString();
        }
    }
}

} // namespace caller_checks3_movies
} // namespace
