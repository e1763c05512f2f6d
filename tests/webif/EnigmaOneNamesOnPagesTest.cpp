// Enigma1 writes the running service's and event's names, and the channel names and titles of its
// zap page, with their character references as they stand. The web pages, the phone's and the
// desktop browser's, show each decoded once and then escaped once.
#include "MobileFixture.h"

#include "core/GlobalsParse.h"
#include "receiver/DreamboxTimers.h"
#include "webif/WebIfModule.h"

#include <QRegularExpression>

#include "support/WebIfSession.h"

namespace {

struct NameCase {
    const char* what;
    QString channel, title;           // as the receiver's pages write them
    QString shownChannel, shownTitle; // as the user reads them
};

const NameCase kNames[] = {
    {"references", "Kid&#39;s &lt;TV&gt;", "Kim &amp; Tim", "Kid's <TV>", "Kim & Tim"},
    {"a plain ampersand", "Kanal & Co", "Kim & Tim", "Kanal & Co", "Kim & Tim"},
    {"escaped twice", "Erste &amp;amp; HD", "Q&amp;amp;A &amp;lt;live&amp;gt;", "Erste &amp; HD",
     "Q&amp;A &lt;live&gt;"},
};

class EnigmaOneNamesOnPages : public MobileTest::Fixture {
protected:
    void SetUp() override {
        MobileTest::Fixture::SetUp();
        installDispatcher();
    }
    void TearDown() override {
        ReceiverQueue::waitForIdle();
        WebIfModule::reset();
        MobileTest::Fixture::TearDown();
    }
    // The real dispatcher, with the phone pages and their login as the program installs them.
    void installDispatcher() {
        WebIfModule::reset();
        WebIfMobileModule::install();
        WebIfModule::shared().WebIfUserName = "phone";
        WebIfModule::shared().WebIfPassword = "s3cret";
        WebIfModule::hooks().killAllStreams = [] {};
        WebIfModule::hooks().streamToNetWork = [](const QString&, const auto&) {};
        WebIfModule::hooks().networkStreamURL = [] { return QStringLiteral("http://127.0.0.1:8181"); };
        WebIfModule::hooks().ping = [](const QString&, qint32) { return true; };
        WebIfModule::hooks().waitPercent = 0;
    }
    // Between cases: no receiver, no session, no page state.
    void afresh() {
        ReceiverQueue::waitForIdle();
        WebIfMobileModule::reset();
        BoxesTable::reset();
        Dreambox::reset();
        installDispatcher();
    }

    // An Enigma1 emulator whose first TV channel and its event carry these texts, on the zap page
    // and as the running service after a zap.
    std::unique_ptr<FakeBox> startWith(const NameCase& c) {
        FakeBox::Options o;
        o.generation = FakeBox::Generation::Enigma1;
        o.extraArgs = {"--zap-channel",  c.channel, "--zap-title",     c.title,
                       "--running-name", c.channel, "--running-title", c.title};
        return startBox(o);
    }
    static QString html(const QString& text) { return Globals::StringToHTML(text); }
    static QString body(const QByteArray& answer) {
        return QString::fromUtf8(answer.mid(answer.indexOf("\r\n\r\n") + 4));
    }
    static void keepCookie(WebIfSession& web, const QByteArray& login) {
        const qsizetype at = login.indexOf("Set-Cookie: ");
        ASSERT_GE(at, 0) << login.constData();
        web.cookie = login.mid(at + 12, login.indexOf(';', at + 12) - at - 12);
    }
    // Shows where a text the page should hold is missing, and the page.
    static ::testing::AssertionResult holds(const QString& page, const QString& text) {
        if (page.contains(text))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no \"" << text.toStdString() << "\" in\n"
                                             << page.toStdString();
    }
};

TEST_F(EnigmaOneNamesOnPages, ThePhoneShowsChannelsAndEventsDecodedOnce) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        auto box = startWith(c);
        WebIfSession phone(MobileTest::kPhone, QByteArray("Sec-Fetch-Site: same-origin\r\nUser-Agent: ") +
                                                   MobileTest::kIPhone + "\r\n");
        keepCookie(phone, phone.ask("POST", "/mobile/loginMobile", "user=phone&password=s3cret"));
        const auto get = [&phone](const QByteArray& path) { return body(phone.ask("GET", path, {})); };

        get("/mobile/MobileTV");
        ASSERT_TRUE(get("/mobile/MobileTV").contains("selectBouquet?selected=0"));
        get("/mobile/selectBouquet?selected=0");
        const QString channels = get("/mobile/ShowChannels");
        EXPECT_TRUE(holds(channels, html(c.shownChannel)));
        EXPECT_TRUE(holds(channels, "<span class=\"event\">" + html(c.shownTitle) + "</span>"));

        logLines.clear();
        EXPECT_TRUE(holds(get("/mobile/selectChannel?selected=0"),
                          "zapping channel to: (19.2E) " + html(c.shownChannel)));
        EXPECT_TRUE(logged("zapped channel to: (19.2E) " + c.shownChannel))
            << logLines.join('\n').toStdString();

        // After the zap the running service comes from the receiver's own status page.
        get("/mobile/ReadyToStream");
        const QString ready = get("/mobile/ShowReadyToStream");
        EXPECT_TRUE(holds(ready, html(c.shownChannel)));
        EXPECT_TRUE(holds(ready, html(c.shownTitle)));
        const QString control = get("/mobile/doShowMobileBoxControl");
        EXPECT_TRUE(holds(control, html(c.shownChannel)));
        EXPECT_TRUE(holds(control, html(c.shownTitle)));
        EXPECT_TRUE(holds(get("/mobile/getAudioTracks"), html(c.shownChannel)));

        afresh();
    }
}

// Timer names arrive decoded from the receiver's list: a reference the user typed into the name
// is not decoded again on the phone.
TEST_F(EnigmaOneNamesOnPages, ATimerNameIsDecodedOnlyWhereTheListIsRead) {
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    auto box = startBox(o);
    WebIfSession phone(MobileTest::kPhone, QByteArray("Sec-Fetch-Site: same-origin\r\nUser-Agent: ") +
                                               MobileTest::kIPhone + "\r\n");
    keepCookie(phone, phone.ask("POST", "/mobile/loginMobile", "user=phone&password=s3cret"));
    const auto get = [&phone](const QByteArray& path) { return body(phone.ask("GET", path, {})); };
    get("/mobile/MobileTV");
    get("/mobile/MobileTV");
    get("/mobile/selectBouquet?selected=0");
    get("/mobile/ShowChannels");
    ASSERT_FALSE(WebIfMobileModule::state().myBouquetEPG.isEmpty());

    TimerClass timer;
    timer.ServiceRef = WebIfMobileModule::state().myBouquetEPG.first()->Service;
    timer.NameOfTvShow = "Kim &amp; Tim <1>";
    timer.Start = qint32(QDateTime::currentSecsSinceEpoch() / 60 * 60 + 86400);
    timer.Duration = 3600;
    timer.EventAction = 1;
    ASSERT_TRUE(Dreambox::AddTimerEvent(timer).contains("successfully"));
    EXPECT_TRUE(holds(get("/mobile/ShowTimers"), html("Kim &amp; Tim <1>")));
}

TEST_F(EnigmaOneNamesOnPages, TheBrowsersGuideAndTvPageShowThemDecodedOnce) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        auto box = startWith(c);
        WebIfSession browser("10.0.0.2");
        keepCookie(browser, browser.ask("POST", "/login", "user=phone&password=s3cret"));
        const auto get = [&browser](const QByteArray& path) { return body(browser.ask("GET", path, {})); };

        get("/WebTv.html");
        const QString guide = get("/epg.html");
        EXPECT_TRUE(holds(guide, html(c.shownChannel) + "</a>"));
        EXPECT_TRUE(holds(guide, "<b>" + html(c.shownTitle) + "</b>"));

        // The guide's first link zaps to the first channel; the page then names what runs.
        static const QRegularExpression link("href=\"(WebTv\\.html\\?ref=[^\"]+)\"");
        const QString target = link.match(guide).captured(1);
        ASSERT_FALSE(target.isEmpty()) << guide.toStdString();
        const QString tv = get("/" + target.toUtf8());
        EXPECT_TRUE(holds(tv, html(c.shownChannel)));
        EXPECT_TRUE(holds(tv, html(c.shownTitle)));

        afresh();
    }
}

} // namespace
