/*
 * Runs the receiver emulator and talks to it as a client would: each test starts its own on
 * loopback, sends HTTP requests over a plain socket and compares the answers with what a receiver
 * gives. get() returns status and body, and elements() cuts the texts of a tag out of the body.
 * Some tests also read the emulator's own log or look at its folder on the disk. Each asserts
 * started() first, because the ports come from the running emulator.
 */
#include "support/FakeBox.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {
// The status stays 0 when no connection or no readable status line came, so a comparison with a
// real status fails without a separate error flag.
struct Answer {
    int status = 0;
    QByteArray body;
};

// One HTTP/1.0 GET over a plain socket, read until the receiver closes the connection.
Answer get(quint16 port, const QByteArray& target, const QByteArray& authorization) {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    if (!socket.waitForConnected(kEventWaitMs))
        return {};
    QByteArray request =
        "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    if (!authorization.isEmpty())
        request += "Authorization: " + authorization + "\r\n";
    socket.write(request + "\r\n");
    QByteArray data;
    // The end of the answer is the closing of the connection, so no length header is parsed. A
    // silence of kEventWaitMs ends the loop too.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(kEventWaitMs))
        data += socket.readAll();
    // The last bytes can arrive together with the close. The state is then no longer connected and
    // the loop is left, but the bytes are still in the socket's buffer.
    data += socket.readAll();
    Answer answer;
    const int split = data.indexOf("\r\n\r\n");
    // "HTTP/1.0 401 Unauthorized" splits at the blanks, and item 1 gives 401.
    const QList<QByteArray> statusLine = data.left(data.indexOf("\r\n")).split(' ');
    if (statusLine.size() >= 2)
        answer.status = statusLine[1].toInt();
    answer.body = split >= 0 ? data.mid(split + 4) : QByteArray();
    return answer;
}

// The texts between <tag> and </tag>, in order, entities left as they are; an opening tag with
// attributes is not matched. The lazy match ends at the nearest closing tag, so <name>Tuner
// A</name><name>Tuner B</name> gives two items, not one long one.
QStringList elements(const QByteArray& xml, const QString& tag) {
    QStringList result;
    const QRegularExpression re("<" + tag + ">(.*?)</" + tag + ">",
                                QRegularExpression::DotMatchesEverythingOption);
    for (auto it = re.globalMatch(QString::fromUtf8(xml)); it.hasNext();)
        result << it.next().captured(1);
    return result;
}
} // namespace

TEST(FakeBox, AnswersAuthorizedAboutInTheReceiversShape) {
    FakeBox::Options options;
    options.model = "vusolo2";
    options.password = "s3cret";
    FakeBox box(options);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();

    const Answer about = get(box.httpPort(), "/web/about", box.authorization());
    EXPECT_EQ(about.status, 200);
    EXPECT_TRUE(about.body.startsWith("<?xml")) << about.body.left(80).toStdString();
    EXPECT_EQ(elements(about.body, "e2model"), QStringList{"vusolo2"});
    EXPECT_EQ(elements(about.body, "e2webifversion"), QStringList{"OWIF 1.5.2"});
    const QStringList tuners = elements(about.body, "e2tunerinfo");
    // Fatal, because tuners[0] is read next.
    ASSERT_EQ(tuners.size(), 1);
    EXPECT_EQ(elements(tuners[0].toUtf8(), "name"), (QStringList{"Tuner A", "Tuner B"}));
    EXPECT_EQ(elements(tuners[0].toUtf8(), "type"), (QStringList{"DVB-S2", "DVB-S2"}));
    EXPECT_EQ(elements(about.body, "e2hddinfo").size(), 1);

    const auto web = box.requests("http");
    ASSERT_EQ(web.size(), 1);
    EXPECT_EQ(web[0].value("method").toString(), "GET");
    EXPECT_EQ(web[0].value("path").toString(), "/web/about");
    EXPECT_EQ(web[0].value("user").toString(), "root");
    EXPECT_EQ(web[0].value("status").toInt(), 200);
    QFile log(box.logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains("s3cret"));
}

TEST(FakeBox, RefusesWrongLoginWithTheReceiversText) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    const Answer refused = get(box.httpPort(), "/web/about", "Basic " + QByteArray("root:nope").toBase64());
    EXPECT_EQ(refused.status, 401);
    EXPECT_TRUE(refused.body.contains("Unauthorized"));
    EXPECT_FALSE(refused.body.contains("<?xml"));
    // An empty authorization makes get() leave the header out, so this is the request without a
    // login. The log must show both refused requests.
    EXPECT_EQ(get(box.httpPort(), "/web/about", {}).status, 401);
    EXPECT_EQ(box.httpPaths(), (QStringList{"/web/about", "/web/about"}));
}

TEST(FakeBox, StateChangesShowInLaterAnswersAndStopCleansUp) {
    FakeBox::Options options;
    options.now = 1734462000;
    // Kept outside the block, as the folder is checked after the box's destructor has run.
    QString root;
    {
        FakeBox box(options);
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        root = box.root();
        EXPECT_TRUE(QFile::exists(box.rootPath("/etc/enigma2/lamedb")));
        const QByteArray zdf = "1:0:19:2B66:3F3:1:C00000:0:0:0:";
        const Answer zap = get(box.httpPort(), "/web/zap?sRef=" + zdf, box.authorization());
        EXPECT_EQ(elements(zap.body, "e2statetext"), QStringList{"Active service is now 'ZDF HD'"});
        const Answer current = get(box.httpPort(), "/web/getcurrent", box.authorization());
        // value(0) takes the first reference and gives an empty string, not a failed index, when
        // there is none.
        EXPECT_EQ(elements(current.body, "e2servicereference").value(0), QString::fromUtf8(zdf));
    }
    EXPECT_FALSE(root.isEmpty());
    EXPECT_FALSE(QDir(root).exists());
}

TEST(FakeBox, Enigma1AnswersBoxInfo) {
    FakeBox::Options options;
    options.generation = FakeBox::Generation::Enigma1;
    FakeBox box(options);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    const Answer info = get(box.httpPort(), "/xml/boxinfo", box.authorization());
    EXPECT_EQ(info.status, 200);
    EXPECT_EQ(elements(info.body, "model"), QStringList{"dm7020"});
    EXPECT_EQ(elements(info.body, "webinterface"), QStringList{"6.0.4-Expert"});
    // The login is valid here, so the 404 speaks of the path alone.
    EXPECT_EQ(get(box.httpPort(), "/web/about", box.authorization()).status, 404);
}
