// Phone streams through the real VLC (the test wrapper) from the emulator's stream port.
#include "support/ProgramPort.h"
#include "MobileFixture.h"

#include "platform/sys/FolderWalk.h"
#include "receiver/StreamRuns.h"
#include "receiver/VLCShell.h"
#include "support/TestVlc.h"
#include "webif/MobileFiles.h"

#include <QDir>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace MobileTest;

class MobileVlcTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        USE_TEST_VLC();
        QuarnPrefs::SetPref("efNetWorkVideoBitRate", QString("300"));
        QuarnPrefs::SetPref("efNetworkAudioBitrate", QString("64"));
        QuarnPrefs::SetPref("efNetworkVideoWidth", QString("320"));
    }
    static std::shared_ptr<VLCShell> lastRun() {
        const auto& all = VLCRuns::instance().shells();
        return all.isEmpty() ? nullptr : all.last();
    }
    // Starts the stream through the page; VLC's HTTP output cannot take a port from the
    // system, so a free one is offered and another tried when something took it meanwhile.
    std::shared_ptr<VLCShell> startThrough(const QString& path, const QString& query = QString()) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            port = programPort();
            QuarnPrefs::SetPref("efNetworkStreamPort", QString::number(port));
            lastAnswer = page(path, query, client);
            const auto run = lastRun();
            if (!run)
                return nullptr;
            const auto taken = [&] { return run->ErrorLog.contains("Address already in use"); };
            EXPECT_TRUE(waitUntil([&] { return listening() || taken() || !run->IsRunning(); }))
                << run->ErrorLog.toStdString();
            if (run->IsRunning() && !taken())
                return run;
            run->KillStream();
        }
        return nullptr;
    }
    bool listening() const {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(100);
    }
    QByteArray fetch(const QByteArray& login, int wantBytes) const {
        return TestVlc::fetch(port, login, wantBytes);
    }
    struct Stream {
        QString codec;
        int width = 0;
    };
    // ffprobe's streams of the transport stream bytes served.
    QList<Stream> probe(const QByteArray& served) {
        const qsizetype body = served.indexOf("\r\n\r\n");
        EXPECT_GT(body, 0);
        const QString file = dir.filePath("served.ts");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(served.mid(body + 4));
        out.close();
        QProcess p;
        p.start("ffprobe", {"-v", "error", "-show_streams", "-of", "json", file});
        EXPECT_TRUE(p.waitForFinished(kEventWaitMs));
        QList<Stream> out2;
        for (const auto& v :
             QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("streams").toArray()) {
            const QJsonObject o = v.toObject();
            out2.append({o.value("codec_name").toString(), o.value("width").toInt()});
        }
        return out2;
    }
    // The streams of what a viewer with the phone's stream login is served. The server may take
    // connections a moment before it answers them, and a viewer that came before the first
    // pictures were encoded may be sent away (long on a busy machine): it comes again. Empty, with
    // what VLC said, when no stream came.
    QList<Stream> watch(const VLCShell& run) {
        const QByteArray viewer = (WebIfMobileModule::state().streamLogin.user + ":" +
                                   WebIfMobileModule::state().streamLogin.password)
                                      .toUtf8();
        QByteArray served;
        QList<Stream> streams;
        EXPECT_TRUE(waitUntil([&] {
            served = fetch(viewer, 100 * 1024);
            if (served.contains("\r\n\r\n"))
                streams = probe(served);
            return !streams.isEmpty() || !run.IsRunning();
        }));
        EXPECT_FALSE(streams.isEmpty()) << served.size() << " bytes; running " << run.IsRunning() << "\n"
                                        << run.ErrorLog.right(3000).toStdString();
        return streams;
    }
    QTemporaryDir dir;
    quint16 port = 0;
    QString lastAnswer;
    QString client = kPhone;
};

TEST_F(MobileVlcTest, LiveChannelIsTranscodedForThePhoneBehindItsLogin) {
    auto box = startBox();
    login();
    ASSERT_TRUE(page("MobileTV").contains("loading"));
    page("MobileTV");
    page("selectBouquet", "selected=0");
    page("ShowChannels");
    page("selectChannel", "selected=1");
    page("ReadyToStream");
    const auto run = startThrough("StartStream");
    ASSERT_TRUE(run) << lastAnswer.toStdString();
    EXPECT_TRUE(lastAnswer.contains("PlayStream.m3u"));
    EXPECT_TRUE(run->StreamToNetwork);
    EXPECT_EQ(run->sRef, WebIfMobileModule::state().mysRef);

    // Neither the receiver's login nor the viewers' is on the command line.
    const QString cmd = TestVlc::commandLine(run->PID());
    const MobileNetwork::Login login = WebIfMobileModule::state().streamLogin;
    EXPECT_FALSE(cmd.contains("dreambox")) << cmd.toStdString();
    EXPECT_FALSE(cmd.contains(login.password)) << cmd.toStdString();

    // The phone's playlist names the stream with its login, never the receiver's.
    const QString m3u = page("PlayStream.m3u");
    EXPECT_TRUE(m3u.startsWith("http://mobile:" + login.password + "@")) << m3u.toStdString();
    EXPECT_TRUE(m3u.endsWith(":" + QString::number(port))) << m3u.toStdString();
    EXPECT_FALSE(m3u.contains("dreambox"));

    // The server may take connections a moment before it answers them.
    QByteArray refused;
    EXPECT_TRUE(waitUntil([&] {
        refused = fetch("", 0);
        return refused.startsWith("HTTP/") || !run->IsRunning();
    }));
    EXPECT_TRUE(refused.startsWith("HTTP/1.0 401") || refused.startsWith("HTTP/1.1 401"))
        << refused.left(40).toStdString() << run->IsRunning() << run->ErrorLog.right(3000).toStdString();
    // A viewer that comes before the first pictures are encoded is sent away: it comes again.
    const QList<Stream> streams = watch(*run);
    QStringList codecs;
    for (const Stream& s : streams) {
        codecs << s.codec;
        if (s.codec == "h264") {
            EXPECT_EQ(s.width, 320);
        }
    }
    // What VLC said goes with a stream that came short.
    EXPECT_TRUE(codecs.contains("h264"))
        << codecs.join(",").toStdString() << "; running " << run->IsRunning() << "\n"
        << run->ErrorLog.right(3000).toStdString();
    EXPECT_TRUE(codecs.contains("aac")) << codecs.join(",").toStdString();

    // The portal's stop button ends it.
    const qint64 pid = run->PID();
    page("mobilePortal.html", "stop=StopStream");
    EXPECT_FALSE(run->IsRunning());
    EXPECT_TRUE(waitUntil([&] { return TestVlc::processGone(pid); }));
}

// An Android phone at home gets RTP announced by RTSP, behind the same login as the HTTP
// streams: VLC's RTSP server answers only with it.
TEST_F(MobileVlcTest, AndroidAtHomeGetsRtspBehindTheStreamLogin) {
    auto box = startBox();
    login("Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile", "127.0.0.1");
    ASSERT_EQ(WebIfMobileModule::device(), MobileStreamArgs::Device::AndroidLocal);
    page("MobileTV", {}, "127.0.0.1");
    page("MobileTV", {}, "127.0.0.1");
    page("selectBouquet", "selected=0", "127.0.0.1");
    page("ShowChannels", {}, "127.0.0.1");
    page("selectChannel", "selected=1", "127.0.0.1");
    page("ReadyToStream", {}, "127.0.0.1");
    client = "127.0.0.1";
    const auto run = startThrough("StartStream");
    ASSERT_TRUE(run) << lastAnswer.toStdString();
    const MobileNetwork::Login login = WebIfMobileModule::state().streamLogin;
    const QString address =
        "rtsp://" + login.addressPart() + Globals::getLocalIP() + ":" + QString::number(port) + "/stream.sdp";
    EXPECT_TRUE(lastAnswer.contains(address.toHtmlEscaped())) << lastAnswer.toStdString();
    EXPECT_FALSE(TestVlc::commandLine(run->PID()).contains(login.password));

    // The announcement: refused without the login, the stream's description with it.
    const auto describe = [&](const QByteArray& userAndPassword) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (!s.waitForConnected(kEventWaitMs))
            return QByteArray();
        QByteArray request = "DESCRIBE rtsp://127.0.0.1:" + QByteArray::number(port) +
                             "/stream.sdp RTSP/1.0\r\nCSeq: 1\r\nAccept: application/sdp\r\n";
        if (!userAndPassword.isEmpty())
            request += "Authorization: Basic " + userAndPassword.toBase64() + "\r\n";
        s.write(request + "\r\n");
        QByteArray answer;
        while (s.waitForReadyRead(kEventWaitMs)) {
            answer += s.readAll();
            const qsizetype head = answer.indexOf("\r\n\r\n");
            const qsizetype length = answer.indexOf("Content-Length: ");
            if (head > 0 && length > 0 &&
                answer.size() >= head + 4 + answer.mid(length + 16, 8).split('\r').first().toInt())
                break;
        }
        return answer;
    };
    QByteArray refused;
    EXPECT_TRUE(waitUntil([&] {
        refused = describe({});
        return refused.startsWith("RTSP/") || !run->IsRunning();
    }));
    EXPECT_TRUE(refused.startsWith("RTSP/1.0 401")) << refused.left(60).toStdString();
    // Until VLC has its first pictures it has no description to give (500, or on a busy machine
    // no answer before it drops the connection), and it names each track once it has one.
    QByteArray sdp;
    EXPECT_TRUE(waitUntil([&] {
        sdp = describe((login.user + ":" + login.password).toUtf8());
        return sdp.contains("H264/90000") ||
               !(sdp.isEmpty() || sdp.startsWith("RTSP/1.0 500") || sdp.startsWith("RTSP/1.0 200")) ||
               !run->IsRunning();
    }));
    EXPECT_TRUE(sdp.startsWith("RTSP/1.0 200")) << sdp.left(60).toStdString();
    EXPECT_TRUE(sdp.contains("H264/90000")) << sdp.toStdString();
}

TEST_F(MobileVlcTest, PictureBecomesAVideoAndCameraAndScreenNeedTheDesktopsYes) {
    auto box = startBox();
    QDir().mkpath(dir.filePath("share"));
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(dir.filePath("share/b.jpg")));
    MobileFiles::setSharedFolder(dir.filePath("share"));
    QStringList questions;
    bool allow = false;
    WebIfMobileModule::hooks().askDesktop = [&](const QString& q, std::function<void(bool)> answer) {
        questions << q;
        answer(allow);
    };
    login();
    ASSERT_TRUE(page("MobileFileRoot").contains("MobileFile?path=1"));
    const auto run = startThrough("MobileFile", "path=1");
    ASSERT_TRUE(run) << lastAnswer.toStdString();
    EXPECT_TRUE(lastAnswer.contains("starting picture stream..."));
    const QList<Stream> streams = watch(*run);
    ASSERT_FALSE(streams.isEmpty());
    EXPECT_EQ(streams.first().codec, "h264");
    EXPECT_EQ(streams.first().width, 320);

    // Without the Yes at the desktop nothing starts, and the running stream stays.
    const int runs = VLCRuns::instance().shells().size();
    for (const char* path : {"MobileiSight", "MobileScreen"}) {
        const QString answer = page(path);
        EXPECT_TRUE(answer.contains("did not allow") || answer.contains("Wayland")) << path;
    }
    EXPECT_EQ(VLCRuns::instance().shells().size(), runs);
    EXPECT_TRUE(run->IsRunning());
    EXPECT_FALSE(questions.isEmpty());
}

// A film named in Latin-1 (by an older PC tool) is listed, opened and streamed: VLC's argument
// list cannot carry that byte, so VLC is handed the file's address, which holds it encoded.
TEST_F(MobileVlcTest, AFilmNamedInLatin1IsStreamedFromItsOwnBytes) {
    auto box = startBox();
    const QString share = dir.filePath("share");
    ASSERT_TRUE(QDir().mkpath(share));
    // The temporary folder cannot remove a name Qt cannot spell.
    const struct Cleanup {
        QString folder;
        ~Cleanup() { FolderWalk::removeTree(folder); }
    } cleanup{share};
    const QString plain = share + "/plain.ts";
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", QString("-v error -y -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i "
                                   "sine=frequency=440 -t 30 -c:v mpeg2video -c:a mp2 -f mpegts")
                                   .split(' ')
                               << plain);
    ASSERT_TRUE(ffmpeg.waitForFinished(10 * kEventWaitMs));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAll().toStdString();
    ASSERT_EQ(::rename(QFile::encodeName(plain).constData(), QFile::encodeName(share) + "/caf\xe9.ts"), 0);
    MobileFiles::setSharedFolder(share);
    login();
    const QString list = page("MobileFileRoot");
    ASSERT_TRUE(list.contains("MobileFile?path=1")) << list.toStdString();
    ASSERT_TRUE(list.contains("caf&#233;.ts")) << list.toStdString();
    ASSERT_TRUE(page("MobileFile", "path=1").contains("caf&#233;.ts"));
    const auto run = startThrough("StartStream");
    ASSERT_TRUE(run) << lastAnswer.toStdString();
    EXPECT_TRUE(TestVlc::commandLine(run->PID()).contains("/caf%E9.ts"))
        << TestVlc::commandLine(run->PID()).toStdString();
    // The film's own picture and sound, in either order.
    QStringList codecs;
    for (const Stream& s : watch(*run)) {
        codecs << s.codec;
        if (s.codec == "h264") {
            EXPECT_EQ(s.width, 320);
        }
    }
    EXPECT_TRUE(codecs.contains("h264")) << codecs.join(",").toStdString();
    EXPECT_TRUE(codecs.contains("aac")) << codecs.join(",").toStdString();
    run->KillStream();
}

// Started from the desktop, the camera stream uses the Streaming page's checked settings;
// a receiver reached over the internet starts nothing.
TEST_F(MobileVlcTest, TheDesktopStreamsTheCameraWithTheStreamingSettings) {
    QuarnPrefs::SetPref("efNetworkStreamPort", QString("81x"));
    EXPECT_FALSE(WebIfMobileModule::StreamCameraToNetwork().isEmpty());
    EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());

    QuarnPrefs::SetPref("efNetworkStreamPort", QString("18181"));
    QuarnPrefs::SetPref("efNetworkStreamUsername", QString("viewer"));
    QuarnPrefs::SetPref("efNetworkStreamPassword", QString("Secret.9"));
    Dreambox::state().BoxIsInternet = true;
    EXPECT_TRUE(WebIfMobileModule::StreamCameraToNetwork().isEmpty());
    EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());

    Dreambox::state().BoxIsInternet = false;
    EXPECT_EQ(WebIfMobileModule::StreamCameraToNetwork(), QString());
    const auto run = lastRun();
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->StreamToNetwork);
    // VLC names the source it opens; the login never shows.
    EXPECT_TRUE(waitUntil([&] { return run->ErrorLog.contains("v4l2"); })) << run->ErrorLog.toStdString();
    EXPECT_FALSE(run->ErrorLog.contains("Secret.9"));
    run->KillStream();
}

} // namespace
