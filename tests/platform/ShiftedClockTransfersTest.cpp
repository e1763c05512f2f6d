// The computer's wall clock set forward or back by hours or days while a transfer with the
// receiver waits: no time-out fires and nothing stalls because of the jump.
#include "platform/ftp/FTPSocket.h"
#include "support/FakeBox.h"
#include "support/ShiftedClock.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace shifted_clock_transfers {
namespace {

bool writeBytes(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int heldCount(const FakeBox& box) {
    int n = 0;
    for (const QJsonObject& e : box.requests("ftp"))
        n += e.value("event").toString() == "held" ? 1 : 0;
    return n;
}

// A download and an upload that the receiver holds while the clock jumps, each for less than the
// time-out of real time: both arrive whole over the one login, with no error.
TEST(ShiftedClockTransfers, AJumpWhileTheReceiverHoldsATransferStallsNothing) {
    RUN_UNDER_SHIFTED_CLOCK("ShiftedClockTransfers.AJumpWhileTheReceiverHoldsATransferStallsNothing");
    QTemporaryDir gate;
    FakeBox::Options o;
    o.extraArgs = {"--ftp-hold", "/tmp/held/*", "--ftp-release", gate.filePath("release")};
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    QByteArray data(512 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 7 + i / 251) & 0xff);
    ASSERT_TRUE(writeBytes(box.rootPath("/tmp/held/down.bin"), data));
    QTemporaryDir local;
    ASSERT_TRUE(writeBytes(local.filePath("up.bin"), data));

    FTPSocket socket;
    bool loggedIn = false;
    FTPQueuePtr completed;
    QObject::connect(&socket, &FTPSocket::LoggedIn, [&] { loggedIn = true; });
    QObject::connect(&socket, &FTPSocket::QueueCompleted, [&](const FTPQueuePtr& q) { completed = q; });
    // Far longer than the test holds a transfer, far shorter than any jump.
    socket.TimeoutSeconds = 120;
    socket.Login("127.0.0.1", box.ftpPort(), box.options().user, box.options().password);
    ASSERT_TRUE(waitUntil([&] { return loggedIn; }));

    const struct {
        const char* offset;
        qint64 seconds;
        bool upload;
    } cases[] = {{"+6h", 6 * 3600, false}, {"-3d", -3 * 86400, true}, {"+30d", 30 * 86400, false}};
    int held = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        QFile::remove(gate.filePath("release"));
        auto queue = std::make_shared<FTPQueue>();
        const QString downloaded = local.filePath(QString("down-%1.bin").arg(held));
        if (c.upload)
            queue->UploadFile(local.filePath("up.bin"), "/tmp/held/up.bin");
        else
            queue->DownloadFile("/tmp/held/down.bin", downloaded);
        completed.reset();
        ASSERT_TRUE(socket.Perform(queue));
        ASSERT_TRUE(waitUntil([&] { return heldCount(box) > held; }));
        ++held;
        ASSERT_TRUE(ShiftedClock::jump(c.offset, c.seconds));
        ASSERT_TRUE(writeBytes(gate.filePath("release"), "go"));
        ASSERT_TRUE(waitUntil([&] { return completed != nullptr; }));
        EXPECT_TRUE(queue->Errors().isEmpty()) << queue->Errors().first().Response.Text.toStdString();
        EXPECT_EQ(readBytes(c.upload ? box.rootPath("/tmp/held/up.bin") : downloaded), data);
    }
}

} // namespace
} // namespace shifted_clock_transfers
