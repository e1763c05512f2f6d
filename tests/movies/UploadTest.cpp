// Uploads into a movie location over the emulator's FTP server, one job at a time.
#include "MoviesTestUtil.h"

#include "movies/MovieShellJobs.h"
#include "platform/ftp/FTPSocket.h"

#include <QTemporaryDir>

namespace {

class UploadTest : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        ASSERT_TRUE(dir.isValid());
    }
    // Writes a source file into the temporary folder and returns its path. It uses EXPECT because
    // ASSERT needs a function that returns void.
    QString local(const QString& name, const QByteArray& data) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeFile(path, data));
        return path;
    }
    FakeBox box;
    QTemporaryDir dir;
    FTPSocket socket;
    // Holds a pointer to socket, so it is declared after it: members are destroyed in reverse
    // order, and the runner goes first.
    FtpJobRunner runner{&socket};
};

TEST_F(UploadTest, FilesGoUpAndAFailureIsNamed) {
    auto queue = std::make_shared<FTPQueue>();
    // The second upload below fails, and the queue has to go on for the third to arrive.
    queue->StopOnError = false;
    queue->UploadFile(local("a.ts", QByteArray(300000, 'a')), "/media/usb/movie/a.ts");
    // The test makes no folder "nowhere" on the box, so this is the one upload expected to fail.
    queue->UploadFile(local("b.ts", "b"), "/media/usb/nowhere/b.ts");
    queue->UploadFile(local("c & d.ts", "cd"), "/media/usb/movie/c & d.ts");
    QSignalSpy done(&runner, &FtpJobRunner::QueueCompleted);
    QSignalSpy progress(&runner, &FtpJobRunner::TransferProgress);
    runner.start(queue);
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(readAll(box.rootPath("/media/usb/movie/a.ts")), QByteArray(300000, 'a'));
    EXPECT_EQ(readAll(box.rootPath("/media/usb/movie/c & d.ts")), "cd");
    const QList<FTPAction> errors = queue->Errors();
    // One error for three uploads: the two good ones add none, and the entry's name tells which
    // file failed.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().Name.contains("b.ts")) << errors.first().Name.toStdString();
    EXPECT_FALSE(progress.isEmpty());
    EXPECT_FALSE(runner.busy());
}

TEST_F(UploadTest, ASecondJobWaitsForTheRunningTransfer) {
    auto first = std::make_shared<FTPQueue>();
    // 4 MiB, large enough that the transfer is still under way when the second job is handed over.
    first->UploadFile(local("big.ts", QByteArray(4 * 1024 * 1024, 'x')), "/media/hdd/movie/big.ts");
    auto second = std::make_shared<FTPQueue>();
    second->UploadFile(local("small.ts", "s"), "/media/hdd/movie/small.ts");
    QList<FTPQueuePtr> order;
    // Connected before the spy, and slots run in the order of their connection: once done has
    // counted a signal, order already holds that queue.
    QObject::connect(&runner, &FtpJobRunner::QueueCompleted, [&](const FTPQueuePtr& q) { order << q; });
    QSignalSpy done(&runner, &FtpJobRunner::QueueCompleted);
    runner.start(first);
    runner.start(second);
    // The first job is running and not counted, so only the second one waits.
    EXPECT_EQ(runner.waiting(), 1);
    // Waits for two signals, one for each queue; the checks on both files would be too early after
    // the first.
    ASSERT_TRUE(waitFor(done, 2));
    ASSERT_EQ(order.size(), 2);
    EXPECT_EQ(order[0], first);
    EXPECT_FALSE(first->HasErrors()) << "the running transfer was not cut short";
    EXPECT_EQ(QFileInfo(box.rootPath("/media/hdd/movie/big.ts")).size(), 4 * 1024 * 1024);
    EXPECT_TRUE(QFileInfo::exists(box.rootPath("/media/hdd/movie/small.ts")));
    // One login per job, the second after the first one's end.
    EXPECT_EQ(box.ftpArguments("PASS").size(), 2);
}

TEST_F(UploadTest, ARefusedLoginEndsTheJobWithAMessage) {
    // The login takes place only once the runner starts, so the password changed here is the one
    // it sends.
    Dreambox::state().BoxPassword = "wrong";
    auto queue = std::make_shared<FTPQueue>();
    queue->UploadFile(local("a.ts", "a"), "/media/hdd/movie/a.ts");
    QSignalSpy failed(&runner, &FtpJobRunner::LoginFailed);
    runner.start(queue);
    ASSERT_TRUE(waitFor(failed));
    // The signal's second argument carries the message.
    EXPECT_TRUE(failed.first().at(1).toString().startsWith("FTP login failed"));
    EXPECT_FALSE(QFileInfo::exists(box.rootPath("/media/hdd/movie/a.ts")));
    // A refused login must also free the runner, or later jobs would wait behind this one.
    EXPECT_FALSE(runner.busy());
}

} // namespace
