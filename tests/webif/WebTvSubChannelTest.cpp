// The TV and radio pages' sub-channel choice against the emulator, sent as the page's own script
// sends it: after a channel was chosen, the channel list shows "-SELECT CHANNEL-" again (value ""),
// so the choice of a sub-channel carries an empty channel value beside the sub-channel's number.
#include "WebIfTestSupport.h"

#include "core/GlobalsParse.h"
#include "receiver/Bouquet.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

class WebTvSubChannel : public WebIfFixture {
protected:
    void SetUp() override {
        WebIfFixture::SetUp();
        BoxesTable::reset();
        Dreambox::reset();
        WebIfModule::hooks().ping = [](const QString&, qint32) { return true; };
        WebIfModule::hooks().streamToNetWork = [this](const QString& ref, const auto&) { streamed << ref; };
    }
    void TearDown() override {
        ReceiverQueue::waitForIdle();
        BoxesTable::reset();
        Dreambox::reset();
        WebIfFixture::TearDown();
    }

    void start(FakeBox::Generation generation) {
        FakeBox::Options o;
        o.generation = generation;
        o.subservices = 2;
        box = std::make_unique<FakeBox>(o);
        ASSERT_TRUE(box->started()) << qPrintable(box->errorString());
        const bool e1 = generation == FakeBox::Generation::Enigma1;
        BoxesTable& t = BoxesTable::instance();
        t.AddRow({"Wohnzimmer", "127.0.0.1", QString::number(box->httpPort()), o.user, o.password, "",
                  e1 ? "enigma1" : "enigma2", "0"});
        t.setListIndex(0);
        Dreambox::state().OFFLINE = false;
        login();
    }
    QString page(const QString& path) { return QString::fromUtf8(body(get(path))); }

    // The zap requests the emulator received since the first from, their references decoded.
    QStringList zapsSince(qsizetype from) const {
        QStringList zapped;
        static const QRegularExpression zap("^/(?:web/zap\\?sRef|cgi-bin/zapTo\\?path)=(.*)$");
        for (const QString& path : box->httpPaths().mid(from)) {
            const QRegularExpressionMatch m = zap.match(path);
            if (m.hasMatch())
                zapped << QUrl::fromPercentEncoding(m.captured(1).toUtf8());
        }
        return zapped;
    }

    // The inside of <select id="id">, empty without it.
    static QString selectOf(const QString& html, const QString& id) {
        const QRegularExpression re("<select id=\"" + id + "\"[^>]*>(.*?)</select>",
                                    QRegularExpression::DotMatchesEverythingOption);
        return re.match(html).captured(1);
    }

    // What a browser takes as the select's value: its selected option's, else its first option's.
    static QString chosenValue(const QString& html, const QString& id) {
        const QString options = selectOf(html, id);
        const QRegularExpressionMatch selected =
            QRegularExpression("<option value=\"([^\"]*)\" selected").match(options);
        if (selected.hasMatch())
            return selected.captured(1);
        return QRegularExpression("<option value=\"([^\"]*)\"").match(options).captured(1);
    }

    // The request the page's selectChannel() makes once the sub-channel list is set to subChannel.
    static QString pageScriptRequest(const QString& html, const QString& subChannel, bool zapTicked) {
        QString query = "SelectChannel?SelectedChannel=" + chosenValue(html, "channel") +
                        "&SelectedSubChannel=" + subChannel;
        if (zapTicked)
            query += "&doZap=Checked";
        return query;
    }

    std::unique_ptr<FakeBox> box;
    QStringList streamed;
};

} // namespace

// A channel chosen (and zapped), then one of its sub-channels in the list that choice filled: the
// sub-channel is tuned, zapped where the zap box is ticked (always on Enigma1), streamed and
// logged; the answer is the page again, with the sub-channels kept.
TEST_F(WebTvSubChannel, ASubChannelChoiceBesideTheEmptyChannelRowTunesTheSubChannel) {
    struct Case {
        const char* name;
        FakeBox::Generation generation;
        const char* pageName;
        bool zapTicked;
        bool zaps;
    };
    const Case cases[] = {
        {"TV page, zap ticked", FakeBox::Generation::OpenWebif, "WebTv.html", true, true},
        {"radio page, zap ticked", FakeBox::Generation::OpenWebif, "WebRadio.html", true, true},
        {"TV page, zap not ticked", FakeBox::Generation::OpenWebif, "WebTv.html", false, false},
        {"Enigma1, zap not ticked", FakeBox::Generation::Enigma1, "WebTv.html", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(start(c.generation));

        page(c.pageName);
        page("SelectBouquet?bouquet=0");
        const bool radio = QByteArray(c.pageName) == "WebRadio.html";
        const auto bouquet =
            (radio ? Dreambox::state().UserRadioBouquet : Dreambox::state().UserTvBouquet).value(0);
        ASSERT_TRUE(bouquet);
        int channel = 0;
        while (channel < bouquet->Channels.size() && bouquet->Channels.at(channel)->isMarker())
            ++channel;
        ASSERT_LT(channel, bouquet->Channels.size());
        const QString channelRef = bouquet->Channels.at(channel)->Service;

        // The channel with the zap box ticked: the receiver lists its sub-channels.
        const QString chosen = page(
            QString("SelectChannel?SelectedChannel=%1&SelectedSubChannel=-1&doZap=Checked").arg(channel));
        const auto subs = WebIfModule::state().mySubChannels;
        ASSERT_TRUE(subs && subs->Channels.size() == 3) << qPrintable(chosen);
        const QString feed = subs->Channels.at(1)->Service;
        ASSERT_NE(feed, channelRef);
        ASSERT_EQ(chosenValue(chosen, "channel"), "") << qPrintable(selectOf(chosen, "channel"));
        ASSERT_TRUE(selectOf(chosen, "subchannel")
                        .contains(">" + Globals::StringToHTML(subs->Channels.at(1)->Name) + "</option>"))
            << qPrintable(chosen);

        const qsizetype paths = box->httpPaths().size();
        streamed.clear();
        logLines.clear();
        const QString request = pageScriptRequest(chosen, "1", c.zapTicked);
        ASSERT_TRUE(request.startsWith("SelectChannel?SelectedChannel=&SelectedSubChannel=1"))
            << qPrintable(request);
        const QString answered = page(request);
        ReceiverQueue::waitForIdle();

        EXPECT_TRUE(answered.contains("<select id=\"subchannel\"")) << qPrintable(answered);
        EXPECT_EQ(zapsSince(paths), c.zaps ? QStringList{feed} : QStringList{})
            << qPrintable(box->httpPaths().mid(paths).join('\n'));
        EXPECT_EQ(streamed, QStringList{feed});
        EXPECT_EQ(logLines.filter("changed subchannel to: " + subs->Channels.at(1)->Name).size(), 1)
            << qPrintable(logLines.join('\n'));
        if (c.zaps) {
            EXPECT_EQ(Dreambox::state().CurrenteServiceReference, feed);
        }
        // The list of the channel's sub-channels stays for the next choice.
        EXPECT_EQ(WebIfModule::state().mySubChannels, subs);
        EXPECT_TRUE(selectOf(answered, "subchannel")
                        .contains(">" + Globals::StringToHTML(subs->Channels.at(2)->Name) + "</option>"))
            << qPrintable(answered);
        EXPECT_EQ(chosenValue(answered, "channel"), "");
    }
}
