// A damaged store of FTP TLS keys proves no pin absent: a secure login to a real FTP server with
// explicit TLS is refused before the password goes out, the message names the store, and nothing
// is ever written over it.
#include "platform/ftp/FTPSocket.h"
#include "platform/ftp/FTPTrustStore.h"
#include "support/FtpServer.h"
#include "support/Wait.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray storeBytes() {
    QFile f(FTPTrustStore::StoreFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no store)");
}

void writeStore(const QByteArray& bytes) {
    QFile f(FTPTrustStore::StoreFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(FtpTrustStoreDamage, ADamagedStoreRefusesTheSecureLoginAndIsNeverWrittenOver) {
    FtpServer::Options o;
    o.tls = true;
    FtpServer server(o);
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const QByteArray port = QByteArray::number(server.port());
    // Another receiver's pin, which a rewrite of the store would keep while losing the rest.
    const QByteArray other = "box.local 21 c29tZW9uZSBlbHNlJ3Mga2V5IGhhc2ggMTIzNDU2Nzg=\n";
    const QByteArray own = server.keyPin();
    ASSERT_EQ(own.size(), 44);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a line that is no pin", other + "# keys of the receivers\n"},
        {"a line with a key that is no base64", other + "10.0.0.9 21 not*a*key\n"},
        {"a last line cut before its key", other + "127.0.0.1 " + port + " "},
        {"a last line cut inside its key", other + "127.0.0.1 " + port + " " + own.left(21)},
        {"the server's own pin, cut inside its key, before another line",
         "127.0.0.1 " + port + " " + own.left(30) + "\n" + other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(writeStore(c.bytes));
        server.clearCommands();
        FTPSocket s;
        s.Secure = true;
        bool loggedIn = false, failed = false;
        FTPResponse response;
        QObject::connect(&s, &FTPSocket::LoggedIn, [&] { loggedIn = true; });
        QObject::connect(&s, &FTPSocket::LoginFailed, [&](const FTPResponse& r) {
            response = r;
            failed = true;
        });
        s.Login("127.0.0.1", server.port(), server.user(), server.password());
        ASSERT_TRUE(waitUntil([&] { return loggedIn || failed; }));
        EXPECT_TRUE(failed);
        EXPECT_TRUE(response.Text.contains(FTPTrustStore::StoreFile())) << response.Text.toStdString();
        EXPECT_FALSE(server.commands().contains("PASS"));
        EXPECT_FALSE(FTPTrustStore::PinnedKey("box.local", 21).has_value());
        // Neither a pin of another server nor a forget writes over it.
        FTPTrustStore::Pin("127.0.0.1", 2122, "a2V5IHR3bw==");
        FTPTrustStore::Forget("box.local", 21);
        EXPECT_EQ(storeBytes().toStdString(), c.bytes.toStdString());
    }

    // Mended, the store holds pins again, and blank lines hide none.
    ASSERT_NO_FATAL_FAILURE(writeStore(other + "\n127.0.0.1 " + port + " " + own + "\r\n\n"));
    EXPECT_EQ(FTPTrustStore::PinnedKey("127.0.0.1", server.port()), own);
    FTPTrustStore::Pin("127.0.0.1", 2122, "a2V5IHR3bw==");
    EXPECT_EQ(FTPTrustStore::PinnedKey("box.local", 21), "c29tZW9uZSBlbHNlJ3Mga2V5IGhhc2ggMTIzNDU2Nzg=");
    EXPECT_EQ(FTPTrustStore::PinnedKey("127.0.0.1", 2122), "a2V5IHR3bw==");
    QFile::remove(FTPTrustStore::StoreFile());
}

// A pin that the store could not read back whole is not written: it would lock out every secure
// login, as a damaged store does.
TEST(FtpTrustStoreDamage, APinThatWouldReadAsDamageIsNotWritten) {
    QFile::remove(FTPTrustStore::StoreFile());
    FTPTrustStore::Pin("box.local", 21, "a2V5IG9uZQ==");
    const QByteArray before = storeBytes();
    const struct {
        const char* host;
        QByteArray key;
    } cases[] = {
        {"", "a2V5IHR3bw=="}, {"  ", "a2V5IHR3bw=="}, {"10.0.0.2", "two words"}, {"10.0.0.2", "a\nb"}};
    for (const auto& c : cases) {
        FTPTrustStore::Pin(c.host, 21, c.key);
        EXPECT_EQ(storeBytes().toStdString(), before.toStdString()) << c.host << " " << c.key.toStdString();
    }
    EXPECT_EQ(FTPTrustStore::PinnedKey("box.local", 21), "a2V5IG9uZQ==");
    QFile::remove(FTPTrustStore::StoreFile());
}

} // namespace
