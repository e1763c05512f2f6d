// The TV and radio pages' channel, sub-channel and zap box worked in Debian's chromium (driven by
// playwright-core, tests/browser/webif-subchannel.mjs) against the real web server and the
// emulator with two sub-services of every channel.
#include "WebIfTestSupport.h"

#include "receiver/Bouquet.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "webif/WebServer.h"

#include <QProcess>
#include <QUrl>

#include "support/FakeBox.h"
#include "support/MachineSkips.h"

namespace {

class WebTvSubChannelBrowser : public WebIfFixture {
protected:
    void SetUp() override {
        WebIfFixture::SetUp();
        streamed.clear();
        BoxesTable::reset();
        Dreambox::reset();
        WebIfModule::hooks().ping = [](const QString&, qint32) { return true; };
        WebIfModule::hooks().streamToNetWork = [this](const QString& ref, const auto&) { streamed << ref; };
        WebServer::answerer() = WebIfModule::answerRawRequest;
        WebIfModule::shared().WebIfPassword = "s3cret";
    }
    void TearDown() override {
        WebServer::answerer() = {};
        ReceiverQueue::waitForIdle();
        BoxesTable::reset();
        Dreambox::reset();
        WebIfFixture::TearDown();
    }

    // The browser's steps on pageName ("subchannel" or "untick", see the script), its output.
    QString runBrowser(const FakeBox& box, const QString& pageName, const QString& what) {
        BoxesTable::instance().AddRow({"Wohnzimmer", "127.0.0.1", QString::number(box.httpPort()),
                                       box.options().user, box.options().password, "", "enigma2", "0"});
        BoxesTable::instance().setListIndex(0);
        WebServer server;
        EXPECT_TRUE(server.listen(0, false));
        QProcess node;
        node.setWorkingDirectory(QStringLiteral(VELTRANO_SOURCE_DIR "/tests/browser"));
        node.setProcessChannelMode(QProcess::MergedChannels);
        node.start("node", {"webif-subchannel.mjs", QString("http://127.0.0.1:%1").arg(server.serverPort()),
                            "admin", "s3cret", pageName, what});
        EXPECT_TRUE(node.waitForStarted());
        EXPECT_TRUE(waitUntil([&] { return node.state() == QProcess::NotRunning; }, 10 * kEventWaitMs));
        ReceiverQueue::waitForIdle();
        return QString::fromUtf8(node.readAll());
    }

    // The references of the zaps the emulator received, decoded.
    static QStringList zaps(const FakeBox& box) {
        QStringList refs;
        for (const QString& p : box.httpPaths())
            if (p.startsWith("/web/zap?sRef="))
                refs << QUrl::fromPercentEncoding(p.mid(14).toUtf8());
        return refs;
    }

    QStringList streamed;
};

} // namespace

// After a channel choice the channel list shows "-SELECT CHANNEL-" again; the sub-channel picked
// then is sent beside that empty row and tuned: zapped, streamed, and the page comes back.
TEST_F(WebTvSubChannelBrowser, ASubChannelPickedInTheBrowserIsZappedAndStreamed) {
    SKIP_WITHOUT_INSTALLED_PART(MachineSkips::browserDriverMissing());
    for (const char* pageName : {"WebTv.html", "WebRadio.html"}) {
        SCOPED_TRACE(pageName);
        TearDown();
        SetUp();
        FakeBox::Options o;
        o.subservices = 2;
        FakeBox box(o);
        ASSERT_TRUE(box.started()) << qPrintable(box.errorString());

        const QString out = runBrowser(box, pageName, "subchannel");
        ASSERT_TRUE(out.trimmed().endsWith("ok")) << qPrintable(out);
        EXPECT_TRUE(out.contains("step channel-row \"\"")) << qPrintable(out);
        EXPECT_TRUE(
            out.contains("step sent /SelectChannel?SelectedChannel=&SelectedSubChannel=1&doZap=Checked"))
            << qPrintable(out);
        EXPECT_TRUE(out.contains("step answer page")) << qPrintable(out);
        const auto subs = WebIfModule::state().mySubChannels;
        ASSERT_TRUE(subs && subs->Channels.size() == 3);
        const QString channel = subs->Channels.at(0)->Service;
        const QString feed = subs->Channels.at(1)->Service;
        EXPECT_EQ(zaps(box), (QStringList{channel, feed}));
        EXPECT_EQ(streamed, (QStringList{channel, feed}));
        EXPECT_EQ(Dreambox::state().CurrenteServiceReference, feed);
    }
}

// The zap box only says whether the next choice zaps: unticking it chooses nothing. (A channel
// choice sent from it would carry the "-SELECT CHANNEL-" row, read as the bouquet's first entry:
// the stream of the channel watched would stop and that entry's start.)
TEST_F(WebTvSubChannelBrowser, UntickingTheZapBoxChoosesNothing) {
    SKIP_WITHOUT_INSTALLED_PART(MachineSkips::browserDriverMissing());
    FakeBox::Options o;
    o.subservices = 2;
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << qPrintable(box.errorString());
    const QString out = runBrowser(box, "WebTv.html", "untick");
    ASSERT_TRUE(out.trimmed().endsWith("ok")) << qPrintable(out);
    EXPECT_TRUE(out.contains("step untick none")) << qPrintable(out);
}
