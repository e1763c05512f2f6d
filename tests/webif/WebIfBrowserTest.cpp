#include "WebIfTestSupport.h"

#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebServer.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include "support/FakeBox.h"
#include "support/MachineSkips.h"

namespace {

const QString kBrowserDir = QStringLiteral(VELTRANO_SOURCE_DIR "/tests/browser");

// The desktop pages in Debian's chromium (driven by playwright-core) against the real web server
// and an Enigma1 emulator that answers slowly, with markup in its names.
class BrowserTest : public WebIfFixture {
protected:
    void SetUp() override {
        WebIfFixture::SetUp();
        BoxesTable::reset();
        Dreambox::reset();
        WebIfModule::hooks().waitPercent = 10;
        WebIfModule::hooks().ping = [](const QString&, qint32) { return true; };
        WebIfModule::hooks().streamToNetWork = [this](const QString& ref, const auto&) { streamed << ref; };
        WebServer::answerer() = WebIfModule::answerRawRequest;
    }
    void TearDown() override {
        WebServer::answerer() = {};
        ReceiverQueue::waitForIdle();
        BoxesTable::reset();
        Dreambox::reset();
        WebIfFixture::TearDown();
    }
    QStringList streamed;
};

TEST_F(BrowserTest, LogInZapReadTheGuideSwitchStandbyAndLogOut) {
    SKIP_WITHOUT_INSTALLED_PART(MachineSkips::browserDriverMissing());
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    o.delay = 0.2;
    o.extraArgs << "--hostile-names";
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << qPrintable(box.errorString());
    BoxesTable::instance().AddRow(
        {"Küche", "127.0.0.1", QString::number(box.httpPort()), o.user, o.password, "", "enigma1", "0"});
    BoxesTable::instance().setListIndex(0);
    WebIfModule::shared().WebIfPassword = "s3cret&=%";

    WebServer server;
    ASSERT_TRUE(server.listen(0, false));

    // A GUI timer keeps ticking while receiver work is outstanding.
    int ticksWhileBusy = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (ReceiverQueue::pending() > 0 || WebIfModule::pendingRequests() > 0)
            ++ticksWhileBusy;
    });
    tick.start(20);

    QProcess node;
    node.setWorkingDirectory(kBrowserDir);
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start("node", {"webif-desktop.mjs", QString("http://127.0.0.1:%1").arg(server.serverPort()), "admin",
                        "s3cret&=%"});
    ASSERT_TRUE(node.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return node.state() == QProcess::NotRunning; }, 10 * kEventWaitMs));
    const QString out = QString::fromUtf8(node.readAll());
    EXPECT_TRUE(out.trimmed().endsWith("ok")) << qPrintable(out);

    EXPECT_TRUE(out.contains("step bouquet <script>alert(\"bouquet\")</script> Sport & \"Co\""))
        << qPrintable(out);
    EXPECT_TRUE(out.contains("step channel <img src=x onerror=alert(1)> \"Erste\" & Co")) << qPrintable(out);
    bool zapped = false;
    for (const QString& p : box.httpPaths())
        zapped = zapped || p.startsWith("/cgi-bin/zapTo?path=");
    EXPECT_TRUE(zapped);
    EXPECT_EQ(streamed.size(), 2); // the channel choice and the guide's zap
    EXPECT_GT(ticksWhileBusy, 0);
    for (const QString& line : logLines)
        EXPECT_FALSE(line.contains("s3cret")) << qPrintable(line);
    EXPECT_TRUE(logLines.contains("127.0.0.1 | passed login: user=admin passw.=*******"));
    EXPECT_TRUE(logLines.contains("127.0.0.1 | logged out "));
}

// Over plain HTTP to a receiver's LAN address the browser names no page for a typed address or a
// bookmark: logged in, "/mobile/ShowBouquets" and "/epg.html" opened that way gave the login or
// "Session expired" page. Pages that only show open with the cookie alone; those that act do not.
TEST_F(BrowserTest, TypedAddressesOverTheLanOpenThePagesThatOnlyShow) {
    SKIP_WITHOUT_INSTALLED_PART(MachineSkips::browserDriverMissing());
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << qPrintable(box.errorString());
    BoxesTable::instance().AddRow(
        {"Küche", "127.0.0.1", QString::number(box.httpPort()), o.user, o.password, "", "enigma1", "0"});
    BoxesTable::instance().setListIndex(0);
    WebIfModule::shared().WebIfPassword = "s3cret";
    WebIfMobileModule::install();
    WebServer server;
    ASSERT_TRUE(server.listen(0, false));

    QProcess node;
    node.setWorkingDirectory(kBrowserDir);
    node.setProcessChannelMode(QProcess::MergedChannels);
    // A name, as a LAN address: the browser treats loopback as trustworthy and says more there.
    node.start("node",
               {"typed-addresses.mjs", QString("http://receiver.lan:%1").arg(server.serverPort()), "admin",
                "s3cret", "/mobile/ShowBouquets", "/epg.html", "/WebRadio.html", "/logout.html"});
    ASSERT_TRUE(node.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return node.state() == QProcess::NotRunning; }, 10 * kEventWaitMs));
    const QString out = QString::fromUtf8(node.readAll());
    EXPECT_TRUE(out.trimmed().endsWith("ok")) << qPrintable(out);
    EXPECT_TRUE(out.contains("page /mobile/ShowBouquets shown")) << qPrintable(out);
    EXPECT_TRUE(out.contains("page /epg.html shown")) << qPrintable(out);
    // They act (stop the streams, end the session): only from the server's own pages.
    EXPECT_TRUE(out.contains("page /WebRadio.html expired")) << qPrintable(out);
    EXPECT_TRUE(out.contains("page /logout.html login")) << qPrintable(out);
    EXPECT_EQ(streamsKilled, 0);
    EXPECT_FALSE(WebIfModule::shared().PassedIP.isEmpty());
}

} // namespace
