// An upload that replaces a file in place through a link of the receiver lands in the file the link
// names: where that name has a tab or another control character, the transfer cannot carry it, and
// the upload is refused in words that name it before anything is sent, as for the upload's own name.
#include "platform/ftp/FTPSocket.h"
#include "support/FakeBox.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace callerChecks8Platform {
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

} // namespace

TEST(CallerChecks8LinkedUpload, DISABLED_ALinkToANameWithAControlCharacterIsRefusedInWords) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    const struct {
        const char* what;
        QString target; // the name the link on the receiver names
        const char* refusedFor;
    } cases[] = {
        {"TAB", QStringLiteral("real\t.sh"), "a tab"},
        {"SOH",
         QStringLiteral("real\x01"
                        ".sh"),
         "a control character"},
    };
    QTemporaryDir local;
    ASSERT_TRUE(writeBytes(local.filePath("new"), "new bytes\n"));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QStringLiteral("/tmp/linked%1").arg(n++);
        const QString link = folder + "/run";
        ASSERT_TRUE(writeBytes(box.rootPath(folder + "/" + c.target), "old bytes\n"));
        ASSERT_EQ(::symlink(QFile::encodeName(c.target).constData(),
                            QFile::encodeName(box.rootPath(link)).constData()),
                  0);

        auto queue = std::make_shared<FTPQueue>();
        queue->UploadsViaPartFile = true;
        queue->UploadFile(local.filePath("new"), link);
        FTPSocket socket;
        bool loggedIn = false;
        FTPQueuePtr completed;
        QStringList errors;
        QObject::connect(&socket, &FTPSocket::LoggedIn, [&] { loggedIn = true; });
        QObject::connect(&socket, &FTPSocket::QueueCompleted, [&](const FTPQueuePtr& q) { completed = q; });
        QObject::connect(&socket, &FTPSocket::ProtocolError, [&](const FTPResponse& r) { errors << r.Text; });
        socket.Login("127.0.0.1", box.ftpPort(), box.options().user, box.options().password);
        ASSERT_TRUE(waitUntil([&] { return loggedIn; }));
        const qsizetype storesBefore = box.ftpArguments("STOR").size();
        ASSERT_TRUE(socket.Perform(queue));
        ASSERT_TRUE(waitUntil([&] { return completed != nullptr; }));

        // The file the link names stays as it was, and the link with it.
        EXPECT_EQ(readBytes(box.rootPath(folder + "/" + c.target)), "old bytes\n");
        EXPECT_TRUE(QFileInfo(box.rootPath(link)).isSymLink());
        EXPECT_EQ(box.ftpArguments("STOR").size(), storesBefore) << "sent";
        ASSERT_EQ(queue->Errors().size(), 1);
        const QString said = queue->Errors().first().Response.Text;
        EXPECT_TRUE(said.startsWith(QStringLiteral("Refused a name with ") + c.refusedFor))
            << said.toStdString();
        EXPECT_TRUE(said.contains(folder + "/real")) << said.toStdString();
        socket.Close();
    }
}

} // namespace callerChecks8Platform
