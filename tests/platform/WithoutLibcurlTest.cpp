// Run only by the CTest entry "without_libcurl", with a stand-in libcurl.so.4 that lacks
// libcurl's functions first on the library path: a broken installation says why it cannot
// connect, over HTTP and FTP alike, instead of failing silently.
#include "platform/ftp/FTPSocket.h"
#include "platform/net/HttpClient.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(WithoutLibcurl, RequestsAndFtpLoginsSayWhyTheyCannotConnect) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Reply{}; });
    HttpClient::Request req;
    req.url = server.url("/web/about");
    const auto resp = HttpClient::get(req);
    EXPECT_FALSE(resp.ok);
    EXPECT_TRUE(resp.error.startsWith("cannot create a connection: ")) << resp.error.toStdString();
    EXPECT_TRUE(resp.error.contains("libcurl.so.4")) << resp.error.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());

    FTPSocket ftp;
    QString failure;
    QObject::connect(&ftp, &FTPSocket::LoginFailed, [&](const FTPResponse& r) { failure = r.Text; });
    ftp.Login("127.0.0.1", server.port(), "root", "secret");
    ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }));
    EXPECT_TRUE(failure.contains("cannot create a connection: ")) << failure.toStdString();
    EXPECT_FALSE(ftp.IsLoggedIn());
}
