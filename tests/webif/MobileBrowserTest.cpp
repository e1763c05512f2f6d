// The phone pages in a phone-sized Chromium (Debian's, driven by playwright-core) against the
// real web server and the emulator.
#include "support/ProgramPort.h"
#include "MobileFixture.h"

#include "webif/WebIfModule.h"
#include "webif/WebServer.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>

#include "support/MachineSkips.h"
#include "support/TestVlc.h"

namespace {

using namespace MobileTest;

const QString kPhoneBrowserDir = QStringLiteral(VELTRANO_SOURCE_DIR "/tests/browser");

class MobileBrowserTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        WebIfModule::reset();
        // The pages' waits as they are: the wait for the TV's answer gives up after its minute,
        // which a tenth would make six seconds that a busy machine can pass.
        WebIfModule::hooks().waitPercent = 100;
        WebIfMobileModule::install();
        WebServer::answerer() = WebIfModule::answerRawRequest;
    }
    void TearDown() override {
        WebServer::answerer() = {};
        ReceiverQueue::waitForIdle();
        WebIfModule::reset();
        Fixture::TearDown();
    }
};

TEST_F(MobileBrowserTest, PhoneLogsInZapsSetsATimerSwitchesStandbyAndAsksTheTv) {
    SKIP_WITHOUT_INSTALLED_PART(MachineSkips::browserDriverMissing());
    FakeBox::Options o;
    o.extraArgs = {"--message-answer", "yes", "--message-answer-after", "2"};
    auto box = startBox(o);
    WebIfModule::shared().WebIfPassword = "s3cret&=%";

    WebServer server;
    ASSERT_TRUE(server.listen(0, false));

    // A GUI timer keeps ticking while the phone's receiver work is outstanding.
    int ticksWhileBusy = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (ReceiverQueue::pending() > 0)
            ++ticksWhileBusy;
    });
    tick.start(20);

    // With VLC here the phone also starts its stream and reads its first bytes.
    const bool play = TestVlc::available();
    if (play) {
        Globals::state().VlcPath = TestVlc::program();
        QuarnPrefs::SetPref("efNetWorkVideoBitRate", QString("300"));
        QuarnPrefs::SetPref("efNetworkAudioBitrate", QString("64"));
        QuarnPrefs::SetPref("efNetworkVideoWidth", QString("320"));
        // VLC's HTTP output takes no port from the system: a free one is offered.
        QuarnPrefs::SetPref("efNetworkStreamPort", QString::number(programPort()));
    }
    QProcess node;
    if (play) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PLAY", "1");
        node.setProcessEnvironment(env);
    }
    node.setWorkingDirectory(kPhoneBrowserDir);
    node.start("node", {"mobile-phone.mjs", QString("http://127.0.0.1:%1").arg(server.serverPort()), "phone",
                        "s3cret&=%"});
    ASSERT_TRUE(node.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return node.state() == QProcess::NotRunning; }, 10 * kEventWaitMs));
    const QByteArray out = node.readAllStandardOutput();
    const QJsonObject seen = QJsonDocument::fromJson(out.trimmed().split('\n').last()).object();
    ASSERT_FALSE(seen.isEmpty()) << out.constData() << node.readAllStandardError().constData();
    EXPECT_FALSE(seen.contains("error")) << out.constData();
    EXPECT_EQ(node.exitCode(), 0);

    // The zap, the timer, the standby switch and the question reached the receiver.
    const QString sent = box->httpPaths().join("\n");
    EXPECT_TRUE(sent.contains("/web/zap?sRef=")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("/web/timeradd?"));
    EXPECT_TRUE(sent.contains("/web/powerstate?newstate=0"));
    EXPECT_GE(box->httpPaths().filter("/web/messageanswer").size(), 3);
    EXPECT_TRUE(Dreambox::getUrlTextFromBox("/web/timerlist", 10).contains("<e2timer>"));
    if (play) {
        EXPECT_EQ(seen.value("played").toObject().value("status").toInt(), 200);
        EXPECT_GT(seen.value("played").toObject().value("bytes").toInt(), 0);
        EXPECT_FALSE(seen.value("stopOffered").toBool(true)) << "the portal's Stop stopped the stream";
        EXPECT_TRUE(logLines.join("\n").contains("stopped stream"));
    }
    EXPECT_EQ(seen.value("standbyPicture").toString(), "bStandby.gif");
    EXPECT_EQ(seen.value("standbyPictureAfter").toString(), "bWakeUp.gif");
    EXPECT_EQ(seen.value("answerShown").toString(), "Answer is YES!");
    QStringList dialogs;
    for (const auto& d : seen.value("dialogs").toArray())
        dialogs << d.toString();
    EXPECT_TRUE(dialogs.join("\n").contains("Answer: Answer is YES!")) << dialogs.join("|").toStdString();
    EXPECT_LE(seen.value("contentWidth").toDouble(), 390);
    EXPECT_GT(ticksWhileBusy, 0);
    EXPECT_TRUE(logged("passed login: user=phone passw.=*******"));
    EXPECT_TRUE(logLines.join("\n").contains("zapped channel to: "));
    for (const QString& line : logLines)
        EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
}

} // namespace
