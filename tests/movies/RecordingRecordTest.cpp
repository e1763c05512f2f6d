// The recording record's derived texts, the one address builder, and the loopback relay that
// players read recordings through.
#include "FirstRecordingTest.h"
#include "core/ShortDateTimeTexts.h"

#include "core/GlobalsTime.h"
#include "platform/net/HttpClient.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/MoviesClass.h"
#include "receiver/RecordingRelay.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUrl>

#include "support/TestHttpServer.h"

namespace {

// Checks how a recording's path turns into texts and addresses, then follows such an address to
// the bytes a player receives. The first tests are tables over MoviesClass and Dreambox and send
// no request. The relay tests take a loopback address from UnixPath() or addressFor() and request
// it as a player would; the relay asks the receiver with the login added and passes status,
// headers and body back. Shared receiver state has to be set before the address is asked for.
class RecordingRecordTest : public MoviesTest {};

// The path is cut behind its last slash, so location and real name joined give FileName again.
// Without a slash the location is empty; with nothing behind the slash the name is.
TEST_F(RecordingRecordTest, FileNameParts) {
    struct Case {
        const char* fileName;
        const char* realName;
        const char* location;
    };
    const Case cases[] = {
        {"/hdd/movie/Evening News.ts", "Evening News.ts", "/hdd/movie/"},
        {"Evening News.ts", "Evening News.ts", ""},
        {"/hdd/movie/", "", "/hdd/movie/"},
        {"/media/usb/movie/a+b & c.ts", "a+b & c.ts", "/media/usb/movie/"},
    };
    for (const Case& c : cases) {
        MoviesClass m;
        m.FileName = QString::fromUtf8(c.fileName);
        EXPECT_EQ(m.RealFileName(), QString::fromUtf8(c.realName)) << c.fileName;
        EXPECT_EQ(m.MovieLocation(), QString::fromUtf8(c.location)) << c.fileName;
    }
}

// Time 0 is midnight UTC on 1 January 1970; an offset of 120 minutes makes it 02:00. The expected
// text is built with the same default locale, so the test holds under any regional setting.
TEST_F(RecordingRecordTest, TimeStampUsesTheReceiversHourOffset) {
    MoviesClass m;
    m.Time = 0;
    Globals::state().BoxTimeOffset = 120;
    const QDateTime shifted = Globals::UnixTimeStampToDate(0);
    EXPECT_EQ(shifted.time().hour(), 2);
    const QLocale locale;
    EXPECT_EQ(m.TimeStamp(), locale.toString(shifted.date(), QLocale::ShortFormat) + "-" +
                                 ShortDateTimeTexts::shortTime(shifted.time(), locale));
}

// One builder for downloads, the clipboard and the relay: the receiver's own scheme and port,
// the path encoded as one value, never a login.
TEST_F(RecordingRecordTest, FileAddressTable) {
    // The port comes from forwarded where internet is set, else from port, and is left out where
    // it is the scheme's default, 80 or 443. The path is a query value on enigma2 and sits below
    // /rootX on enigma1; another system gives an empty address. Slashes stay, but "&", "#", "+"
    // and "%" are encoded, as they would end or change the value. A name holding "&amp;" is taken
    // literally: "&" becomes %26 and ";" becomes %3B.
    struct Case {
        const char* os;
        bool https;
        bool internet;
        const char* port;
        const char* forwarded;
        const char* path;
        const char* address;
    };
    const Case cases[] = {
        {"enigma2", false, false, "80", "", "/hdd/movie/a.ts", "http://192.0.2.9/file?file=/hdd/movie/a.ts"},
        {"enigma2", false, false, "8080", "", "/hdd/movie/a.ts",
         "http://192.0.2.9:8080/file?file=/hdd/movie/a.ts"},
        {"enigma2", true, false, "443", "", "/hdd/movie/a.ts", "https://192.0.2.9/file?file=/hdd/movie/a.ts"},
        {"enigma2", true, true, "80", "8443", "/m/a.ts", "https://192.0.2.9:8443/file?file=/m/a.ts"},
        {"enigma2", false, false, "80", "", "/m/Tom & Jerry #1 + 100% fun.ts",
         "http://192.0.2.9/file?file=/m/Tom%20%26%20Jerry%20%231%20%2B%20100%25%20fun.ts"},
        {"enigma2", false, false, "80", "", "/m/a &amp; b.ts",
         "http://192.0.2.9/file?file=/m/a%20%26amp%3B%20b.ts"},
        {"enigma1", false, false, "80", "", "/hdd/movie/a b.ts", "http://192.0.2.9/rootX/hdd/movie/a%20b.ts"},
        {"enigma2", false, false, "80", "", "/m/aabbaba/x aabbaba.ts", "http://192.0.2.9/file?file=/m/aabbaba/x%20aabbaba.ts"},
        {"enigma1", true, true, "80", "8443", "/hdd/movie/Tom & Jerry.ts",
         "https://192.0.2.9:8443/rootX/hdd/movie/Tom%20%26%20Jerry.ts"},
        {"dreambox", false, false, "80", "", "/hdd/movie/a.ts", ""},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh state, so no setting of the row before can leak into its
        // address.
        Dreambox::reset();
        Dreambox::State& s = Dreambox::state();
        s.BoxIP = "192.0.2.9";
        s.BoxOS = c.os;
        s.BoxUsingHTTPS = c.https;
        s.BoxIsInternet = c.internet;
        s.BoxPort = c.port;
        s.BoxServerHttpPort = c.forwarded;
        s.BoxUserName = "root";
        // Holds characters that have a meaning in a URL, so a login put into the address would
        // also spoil its host part.
        s.BoxPassword = "s3cret:@/";
        const QString address = Dreambox::getMovieFileAddress(QString::fromUtf8(c.path));
        EXPECT_EQ(address, QString::fromUtf8(c.address)) << c.path;
        EXPECT_FALSE(address.contains("s3cret"));
    }
}

class RelayTest : public FirstRecordingTest {
protected:
    // The lambda is called on the spot, so the finished options reach the base constructor. A
    // blank, a colon and an "@" in the password show that the login gets to the receiver intact.
    RelayTest()
        : FirstRecordingTest(1000, [] {
              FakeBox::Options o;
              o.password = "pa ss:w@rd";
              return o;
          }()) {}
};

TEST_F(RelayTest, PlayersReadTheRecordingWithoutTheLogin) {
    const QString address = movie->UnixPath();
    ASSERT_TRUE(address.startsWith("http://127.0.0.1:")) << address.toStdString();
    EXPECT_FALSE(address.contains("pa ss")) << address.toStdString();
    EXPECT_FALSE(address.contains("w@rd"));
    EXPECT_TRUE(address.endsWith(".ts"));
    EXPECT_EQ(movie->UnixPath(), address) << "the same recording keeps its address";

    HttpClient::Request r;
    r.url = address;
    r.timeoutSeconds = 60;
    HttpClient::Response whole = HttpClient::get(r);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, original);

    // A player that seeks sends a range; the receiver's answer comes back as it is.
    r.headers.append(qMakePair(QByteArray("Range"), QByteArray("bytes=188-375")));
    // The range counts both ends: 375 - 188 + 1 = 188 bytes, the second packet of a transport
    // stream, hence mid(188, 188).
    HttpClient::Response part = HttpClient::get(r);
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, original.mid(188, 188));
    EXPECT_EQ(HttpClient::headerValue(part.headers, "Content-Range"),
              "bytes 188-375/" + QByteArray::number(original.size()));
    // The box's own log shows what arrived there: the player's range unchanged, and a user name
    // that the player never sent.
    const QJsonObject last = box.requests("http").last();
    EXPECT_EQ(last.value("range").toString(), "bytes=188-375");
    EXPECT_EQ(last.value("user").toString(), "root");

    // An address with another token is not served.
    HttpClient::Request guessed;
    // Sections 0 to 2 are "http:", an empty one and the host with its port, so only the token and
    // the name differ from a valid address.
    guessed.url = address.section('/', 0, 2) + "/0123456789abcdef0123456789abcdef/x.ts";
    EXPECT_EQ(HttpClient::get(guessed).status, 404);
}

// A separate program reads the stream here. waitForFinished() runs no event loop in this thread,
// so the relay has to answer without one.
TEST_F(RelayTest, FfprobeReadsTheRecordingThroughTheRelay) {
    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    if (ffprobe.isEmpty())
        GTEST_SKIP() << "ffprobe is not installed";
    QProcess p;
    p.start(ffprobe,
            {"-v", "error", "-show_entries", "format=format_name", "-of", "csv=p=0", movie->UnixPath()});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), "mpegts");
}

TEST_F(RelayTest, ARefusedLoginReachesThePlayerAsStatusWithoutALoginQuestion) {
    // Changed before the address is asked for, so the relay's request carries the wrong login and
    // the receiver refuses it.
    Dreambox::state().BoxPassword = "wrong";
    HttpClient::Request r;
    r.url = movie->UnixPath();
    const HttpClient::Response resp = HttpClient::get(r);
    EXPECT_EQ(resp.status, 401);
    // This header is what makes a client ask for a name and password, which would be the wrong
    // question: the login belongs to the receiver's settings, not to the player.
    EXPECT_TRUE(HttpClient::headerValue(resp.headers, "WWW-Authenticate").isEmpty());
}

// A header line of the receiver's answer with a bare CR in it never reaches the head the
// player gets: such a line counts as absent. (libcurl itself refuses an answer with a NUL in
// its head.)
TEST(RecordingRelayHead, HeaderLinesWithABareCarriageReturnAreNotCopied) {
    // The first header carries the bare CR; the second is well formed and shows that only the bad
    // line is dropped.
    TestHttpServer upstream([](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.body = "recording";
        r.headers = {{"Content-Type", "video/mp2t\rX-Injected: yes"}, {"Accept-Ranges", "bytes"}};
        return r;
    });
    HttpClient::Request request;
    request.url = upstream.url("/file?file=/hdd/movie/a.ts");
    const QString address = RecordingRelay::addressFor(request, QStringLiteral("a.ts"));
    ASSERT_FALSE(address.isEmpty());
    const QUrl url(address);

    // A plain socket, because the bytes of the head are under test and an HTTP client would hand
    // them over already parsed.
    QTcpSocket player;
    player.connectToHost(QStringLiteral("127.0.0.1"), quint16(url.port()));
    ASSERT_TRUE(player.waitForConnected(60000));
    player.write("GET " + url.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.0\r\n\r\n");
    QByteArray answer;
    // Reads until the relay closes the connection, or until 60 seconds pass without data.
    while (player.state() == QAbstractSocket::ConnectedState && player.waitForReadyRead(60000))
        answer += player.readAll();
    // Picks up what arrived together with the close, after the loop had ended.
    answer += player.readAll();
    const qsizetype end = answer.indexOf("\r\n\r\n");
    ASSERT_GT(end, 0) << answer.toStdString();
    // Two more bytes keep the line end of the last header, so a search for a whole line with its
    // "\r\n" finds that one too.
    const QByteArray head = answer.left(end + 2);
    EXPECT_TRUE(head.startsWith("HTTP/1.0 200 OK\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nContent-Length: 9\r\n")) << head.toStdString();
    EXPECT_FALSE(head.contains("Content-Type")) << head.toStdString();
    EXPECT_FALSE(head.contains("X-Injected")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nAccept-Ranges: bytes\r\n")) << head.toStdString();
    // Equal counts mean that every CR in the head belongs to a line end.
    EXPECT_EQ(head.count('\r'), head.count("\r\n")) << head.toStdString();
    EXPECT_EQ(answer.mid(end + 4), "recording") << answer.toStdString();
}

} // namespace
