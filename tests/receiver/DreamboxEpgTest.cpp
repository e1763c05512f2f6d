/*
 * Checks how programme guide data is requested, parsed and cleaned for Enigma1 and Enigma2. Canned
 * answers pin down the parsing of odd or cut-off pages, while the emulator tests run bouquet
 * reading and guide reading together on large lists. The general entry points choose a request
 * form from the box type, web interface, bouquet reference and preference held in the global
 * state, then append entries to the caller's EpgList. The fixture swaps the user interface hooks
 * for counters, so a test can see info windows closed, beeps and opened addresses without any
 * window or browser.
 */
#include "receiver/DreamboxEpg.h"

#include "BoxEmulator.h"
#include "CannedBox.h"
#include "support/QtPrinting.h"
#include "receiver/Bouquet.h"
#include "core/GlobalsState.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxHooks.h"

#include <gtest/gtest.h>

namespace {

// The replaced hooks capture this fixture, so they must be put back before it is destroyed; a
// later call would otherwise write into a dead object.
class DreamboxEpgTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        saved_ = Dreambox::hooks();
        Dreambox::hooks().showInfo = [](const QString&) {};
        Dreambox::hooks().closeInfo = [this] { ++closes; };
        Dreambox::hooks().beep = [this] { ++beeps; };
        Dreambox::hooks().openUrl = [this](const QString& u) { opened << u; };
    }
    void TearDown() override {
        Dreambox::hooks() = saved_;
        Dreambox::reset();
    }
    // gtest builds a new fixture for each test, so the counts start at zero and cover all the
    // calls made in that test.
    int closes = 0, beeps = 0;
    QStringList opened;

private:
    Dreambox::Hooks saved_;
};

// Builds one Enigma2 event element. The text is inserted raw, so callers write entities such as
// &amp; themselves. The description is used for both the short and the extended field, and the
// duration is fixed at 3600.
QByteArray event(const QByteArray& id, const QByteArray& start, const QByteArray& title,
                 const QByteArray& desc, const QByteArray& ref, const QByteArray& name = "Chan") {
    return "<e2event><e2eventid>" + id + "</e2eventid><e2eventstart>" + start +
           "</e2eventstart><e2eventduration>3600</e2eventduration><e2eventcurrenttime>1</e2eventcurrenttime>"
           "<e2eventtitle>" +
           title + "</e2eventtitle><e2eventdescription>" + desc +
           "</e2eventdescription><e2eventdescriptionextended>" + desc +
           "</e2eventdescriptionextended><e2eventservicereference>" + ref +
           "</e2eventservicereference><e2eventservicename>" + name + "</e2eventservicename></e2event>";
}

// The UTF-8 form of U+008A, used inside guide texts as a line break. It is a constant of its own
// because a hex escape swallows any hex digits after it: written in one literal, the d of "d2"
// would become part of the escape.
const QByteArray kBreak = "\xC2\x8A";
// A TV bouquet reference starts with 1:7:1 and a radio one with 1:7:2. It is kept unencoded here,
// with its spaces and quotes.
const QString kFromBouquet = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet";

// Two request forms exist for a bouquet: epgbouquet, with one event per channel, and epgnownext,
// with the current and the following event. The second needs a suitable web interface and a
// reference containing FROM BOUQUET, and StreamToolOptimize switches back to the first even on
// Open Webif.
TEST_F(DreamboxEpgTest, FormChosenByWebInterfaceReferenceAndPreference) {
    CannedBox box;
    box.select("enigma2");
    auto& s = Dreambox::state();
    // Lists already read, so only the EPG requests themselves go out.
    auto b = std::make_shared<Bouquet>();
    b->Service = kFromBouquet;
    s.UserTvBouquet = {b};
    s.UserRadioBouquet = {b};
    struct Case {
        const char* webif;
        bool optimize;
        QString reference;
        const char* path;
    } cases[] = {
        {"1.6.8", false, kFromBouquet, "/web/epgbouquet"},
        {"1.10.2", false, kFromBouquet, "/web/epgbouquet"},
        {"", false, kFromBouquet, "/web/epgbouquet"},
        {"1.7.1", false, kFromBouquet, "/web/epgnownext"},
        {"Open Webif 1.0", false, kFromBouquet, "/web/epgnownext"},
        {"Open Webif 1.0", true, kFromBouquet, "/web/epgbouquet"},
        {"Open Webif 1.0", false, "1:0:1:1:", "/web/epgbouquet"},
    };
    for (const auto& c : cases) {
        s.BoxWebinterface = c.webif;
        s.StreamToolOptimize = c.optimize;
        // Targets pile up over the cases, so the old count is the index of the first request made
        // by this case. Later requests of the same call are not looked at.
        const qsizetype before = box.targets().size();
        EpgList list;
        Dreambox::getEpgFromBouquet(list, c.reference, false);
        const QStringList t = box.targets();
        ASSERT_GT(t.size(), before);
        EXPECT_TRUE(t[before].startsWith(c.path)) << c.webif << " " << t[before].toStdString();
    }
}

// The bouquet, not the answer, decides the result: one entry per channel in bouquet order, with
// events matched to it by service reference. Markers and channels without events therefore keep
// their place, and index n in the list belongs to channel n.
TEST_F(DreamboxEpgTest, OneEventPerChannelOfTheBouquet) {
    CannedBox box;
    box.select("enigma2");
    auto& s = Dreambox::state();
    auto bq = std::make_shared<Bouquet>();
    bq->Service = kFromBouquet;
    // The last reference differs from the first in letter case alone, which makes it a second
    // entry for the same service.
    for (const char* ref : {"1:0:1:A:", "1:64:0:0:", "1:0:1:B:", "1:0:1:a:"}) {
        auto c = std::make_shared<Bouquet>();
        c->Service = ref;
        c->Name = QString("Name of ") + ref;
        bq->Channels << c;
    }
    s.UserTvBouquet = {bq};
    s.UserRadioBouquet = {std::make_shared<Bouquet>()};
    box.set("/web/epgbouquet", "<e2eventlist>" +
                                   event("5", "100", "First &amp; one", "x" + kBreak + "y", "1:0:1:A:") +
                                   event("6", "200", "Later", "d", "1:0:1:a:") +
                                   event("7", "300", "B event", "d", "1:0:1:B:") + "</e2eventlist>");
    box.set("/web/servicelistplayable", "");
    EpgList list;
    Dreambox::getEpgFromBouquetE2(list, kFromBouquet, false);
    ASSERT_EQ(list.size(), 4);
    // Service compared without case: the later of the two events for A wins, for both A entries.
    EXPECT_EQ(list[0]->Title, "Later");
    EXPECT_EQ(list[0]->Start, 200);
    // The name comes from the bouquet, not from the "Chan" that the event carries.
    EXPECT_EQ(list[0]->ServiceName, "Name of 1:0:1:A:");
    // This form leaves the ID at 0 although the event has one, so an entry from here cannot be
    // used to look up similar events.
    EXPECT_EQ(list[0]->ID, 0);
    EXPECT_EQ(list[1]->Title, ""); // the marker has no event
    EXPECT_EQ(list[1]->Start, 0);
    EXPECT_EQ(list[2]->Title, "B event");
    EXPECT_EQ(list[3]->Title, "Later");

    // A radio bouquet asked for as TV: nothing.
    EpgList none;
    // The last argument asks for radio when true; with false, a radio reference finds no match
    // among the TV bouquets.
    Dreambox::getEpgFromBouquetE2(none, "1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"r\"", false);
    EXPECT_TRUE(none.isEmpty());

    // Offline: one entry per channel all the same, with only reference and name.
    s.OFFLINE = true;
    EpgList offline;
    Dreambox::getEpgFromBouquetE2(offline, kFromBouquet, false);
    ASSERT_EQ(offline.size(), 4);
    // Entry 2 is still channel B, so positions agree with the bouquet offline too.
    EXPECT_EQ(offline[2]->Service, "1:0:1:B:");
    EXPECT_EQ(offline[2]->Title, "");
}

// Feeds one answer to four readers, because they clean texts differently. All those checked decode
// entities in titles, but the service form keeps the break character while the multi and now/next
// forms turn it into a newline.
TEST_F(DreamboxEpgTest, TextsCleanedByForm) {
    CannedBox box;
    box.select("enigma2");
    const QByteArray answer = "<e2eventlist>" + event("1", "100", "A &amp; B", "d1" + kBreak + "d2", "r1") +
                              event("2", "200", "C &amp; D", "e1" + kBreak + "e2", "r2") + "</e2eventlist>";
    for (const char* path : {"/web/epgservice", "/web/epgnow", "/web/epgnownext", "/web/epgsearch"})
        box.set(path, answer);

    EpgList service;
    Dreambox::getEpgFromService(service, "1:0:1:1:");
    ASSERT_EQ(service.size(), 2);
    EXPECT_EQ(service[0]->Title, "A & B");
    EXPECT_EQ(service[0]->Description, "d1" + QString(QChar(0x8A)) + "d2");
    EXPECT_EQ(closes, 1);

    // The second argument picks the page: 0 asks for the events running now.
    const EpgList multi = Dreambox::getMultiEpgE2("b", 0);
    ASSERT_EQ(multi.size(), 2);
    EXPECT_EQ(multi[0]->Title, "A & B");
    EXPECT_EQ(multi[0]->DescriptionExtended, "d1\nd2");

    // Now/next answers are read in pairs, so two events become a single entry, the second one
    // filling the Next fields.
    EpgList nowNext;
    Dreambox::getEpgNowNext(nowNext, "b");
    ASSERT_EQ(nowNext.size(), 1);
    EXPECT_EQ(nowNext[0]->Title, "A & B");
    EXPECT_EQ(nowNext[0]->Description, "d1\nd2");
    EXPECT_EQ(nowNext[0]->NextTitle, "C & D");
    EXPECT_EQ(nowNext[0]->NextStart, 200);
    EXPECT_EQ(nowNext[0]->NextService, "r2");
    EXPECT_EQ(nowNext[0]->NextDescriptionExtended, "e1\ne2");

    EpgList search;
    // The search text is encoded, otherwise & and # would cut it short. An empty reference is
    // still sent as an empty sRef.
    Dreambox::getEpgFromSearch(search, "Tom & Jerry #1", "");
    EXPECT_EQ(search.size(), 2);
    EXPECT_TRUE(box.targets().contains("/web/epgsearch?search=Tom%20%26%20Jerry%20%231&sRef="));
}

// A start of "None" marks a channel with nothing running: title, description and start are
// cleared, but the entry stays because its following event is valid. Three events give two
// entries: 0 with 9, then 3 alone.
TEST_F(DreamboxEpgTest, NowNextWithNoneStart) {
    CannedBox box;
    box.select("enigma2");
    box.set("/web/epgnownext", "<e2eventlist>" + event("0", "None", "N/A", "x", "r") +
                                   event("9", "500", "Next", "y", "r") + event("3", "600", "Odd", "z", "s") +
                                   "</e2eventlist>");
    EpgList list;
    Dreambox::getEpgNowNext(list, "b");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->Title, "");
    EXPECT_EQ(list[0]->Description, "");
    EXPECT_EQ(list[0]->Start, 0);
    EXPECT_EQ(list[0]->NextTitle, "Next");
    // The odd last element has no partner.
    EXPECT_EQ(list[1]->Title, "Odd");
    EXPECT_EQ(list[1]->NextStart, 0);
}

TEST_F(DreamboxEpgTest, RequestsAndTheirArguments) {
    CannedBox box;
    box.select("enigma2");
    // For the time argument, 1 means the next event and goes to epgnext. Other values, even a
    // negative one, are passed on as a time to epgbouquet. In references the spaces and quotes are
    // encoded and the colons stay.
    Dreambox::getMultiEpgE2("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"a.tv\"", 1);
    Dreambox::getMultiEpgE2("b", 1797448914);
    Dreambox::getMultiEpgE2("b", -5);
    EpgList list;
    Dreambox::getEpgSimilar(list, "1:0:1:1:", "123");
    EXPECT_EQ(box.targets(),
              QStringList({"/web/epgnext?bRef=1:7:1:0:0:0:0:0:0:0:FROM%20BOUQUET%20%22a.tv%22",
                           "/web/epgbouquet?bRef=b&time=1797448914", "/web/epgbouquet?bRef=b&time=-5",
                           "/web/epgsimilar?sRef=1:0:1:1:&eventid=123"}));
    // Enigma1 has neither similar events nor search, so both calls leave the request count at 4.
    box.select("enigma1");
    Dreambox::getEpgSimilar(list, "x", "1");
    Dreambox::getEpgFromSearch(list, "x", "");
    EXPECT_EQ(box.targets().size(), 4);
    // With no box type set there is nothing to read, yet the info window must still be closed, or
    // it would stay open for the user.
    Dreambox::state().BoxOS = "";
    Dreambox::getEpgFromService(list, "x");
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(list.isEmpty());
}

// An event counts once its text is complete, and a broken one must neither hang the reader nor
// spoil its neighbours.
TEST_F(DreamboxEpgTest, CutOffAnswersEnd) {
    CannedBox box;
    box.select("enigma2");
    const QByteArray whole =
        "<e2eventlist>" + event("1", "100", "One", "d", "r") + event("2", "200", "Two", "d", "r");
    // The opening tag has 14 characters, so adding 16 cuts the answer after "Tw", before the title
    // is closed. The second event is dropped whole instead of appearing with half a title.
    box.set("/web/epgservice", whole.left(whole.indexOf("<e2eventtitle>Two") + 16));
    EpgList list;
    Dreambox::getEpgFromService(list, "r");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->Title, "One");
    // A missing tag (not a cut) is missing from its own event only; the next keeps its own.
    QByteArray missing =
        "<e2eventlist>" + event("1", "100", "One", "d", "r") + event("2", "200", "Two", "d", "r");
    // Just the first title matches. Its place is taken by "not!found"; a search running past the
    // end of the event would have picked up "Two" instead.
    missing.replace("<e2eventtitle>One</e2eventtitle>", "");
    box.set("/web/epgservice", missing);
    EpgList kept;
    Dreambox::getEpgFromService(kept, "r");
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0]->Title, "not!found");
    EXPECT_EQ(kept[0]->Start, 100);
    EXPECT_EQ(kept[1]->Title, "Two");
}

// Walks the whole chain on real-sized data: read the bouquets, take the largest, then fetch its
// guide in both forms.
TEST_F(DreamboxEpgTest, BouquetEpgOnTheEmulator) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma2");
    auto& s = Dreambox::state();
    s.BoxWebinterface = "Open Webif 1.5.2";
    Dreambox::getUserTvBouquets();
    std::shared_ptr<Bouquet> biggest;
    // The null test comes first, so the first bouquet is taken without reading through an empty
    // pointer.
    for (const auto& b : s.UserTvBouquet)
        if (!biggest || b->Channels.size() > biggest->Channels.size())
            biggest = b;
    ASSERT_TRUE(biggest);
    ASSERT_GT(biggest->Channels.size(), 1000);

    EpgList perChannel;
    s.StreamToolOptimize = true;
    Dreambox::getEpgFromBouquet(perChannel, biggest->Service, false);
    // One entry per channel is the sign of the epgbouquet form, chosen here by StreamToolOptimize.
    ASSERT_EQ(perChannel.size(), biggest->Channels.size());
    int withEvent = 0, playable = 0;
    for (const auto& e : perChannel) {
        withEvent += e->Start > 0 ? 1 : 0;
        playable += e->isPlayble ? 1 : 0;
    }
    EXPECT_GT(withEvent, 1000);
    EXPECT_GT(playable, 0);

    EpgList nowNext;
    s.StreamToolOptimize = false;
    Dreambox::getEpgFromBouquet(nowNext, biggest->Service, false);
    EXPECT_GT(nowNext.size(), 1000);
    int withNext = 0;
    for (const auto& e : nowNext)
        withNext += e->NextStart > 0 ? 1 : 0;
    EXPECT_GT(withNext, 1000);

    EpgList service;
    Dreambox::getEpgFromService(service, biggest->Channels[0]->Service);
    EXPECT_GT(service.size(), 1);
    EpgList similar;
    // The similar lookup needs the event ID, which the service form does fill in. It is stored as
    // a number and has to go back to text.
    Dreambox::getEpgSimilar(similar, service[0]->Service, QString::number(service[0]->ID));
    // The emulator logs a status for each request, so a wrongly built address from any step above
    // shows up here.
    for (const auto& e : box.requests("http"))
        EXPECT_EQ(e.value("status").toInt(), 200) << e.value("path").toString().toStdString();
}

// Enigma1 events carry neither ID nor service, so the ID is -1 and the service is copied from the
// request. The page description becomes the title, details become the extended text, and the short
// description stays empty.
TEST_F(DreamboxEpgTest, Enigma1ServiceEpg) {
    CannedBox box;
    box.select("enigma1");
    // Passing a null details pointer leaves the element out altogether, which is different from an
    // empty one.
    auto ev = [](const char* date, const char* title, const char* start, const char* details) {
        QByteArray e = QByteArray("<event><date>") + date +
                       "</date><time>20:15</time><duration>5400</duration>"
                       "<description>" +
                       title + "</description><start>" + start + "</start>";
        if (details)
            e += QByteArray("<details>") + details + "</details>";
        return e + "</event>";
    };
    box.set("/xml/serviceepg", "<service_epg>" + ev("10.05.2024", "One", "1000", "long one") +
                                   ev("10.05.2024", "Two &amp; more", "2000", "long two") + "</service_epg>");
    EpgList list;
    Dreambox::getEpgFromService(list, "1:0:1:6dca:44d:1:c00000:0:0:0:");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->ID, -1);
    EXPECT_EQ(list[0]->Start, 1000);
    EXPECT_EQ(list[0]->Duration, 5400);
    EXPECT_EQ(list[1]->Title, "Two & more");
    EXPECT_EQ(list[1]->Description, "");
    EXPECT_EQ(list[1]->DescriptionExtended, "long two");
    EXPECT_EQ(list[1]->Service, "1:0:1:6dca:44d:1:c00000:0:0:0:");

    // The first event lacks its details: it takes the second's, and the second gives no record.
    box.set("/xml/serviceepg", "<service_epg>" + ev("1", "One", "1000", nullptr) +
                                   ev("2", "Two", "2000", "d2") + ev("3", "Three", "3000", "d3") +
                                   "</service_epg>");
    EpgList missing;
    Dreambox::getEpgFromServiceE1(missing, "r");
    // Three events give two records: the first reads on into the second for its details, and
    // reading resumes at the third.
    ASSERT_EQ(missing.size(), 2);
    EXPECT_EQ(missing[0]->DescriptionExtended, "d2");
    EXPECT_EQ(missing[1]->Title, "Three");

    // left(60) applies to the event alone and ends inside the closing duration tag, before any
    // title or start. No partial record may come out of it.
    box.set("/xml/serviceepg", "<service_epg>" + ev("1", "One", "1000", "d").left(60));
    EpgList cut;
    Dreambox::getEpgFromServiceE1(cut, "r");
    EXPECT_TRUE(cut.isEmpty());
}

// The zap page is script text with parallel arrays: the position of a reference in bouquetRefs
// selects the channels and channelRefs arrays of the same number. References there are
// percent-encoded and must be decoded before comparing, %2f to a slash and %2e to a dot.
TEST_F(DreamboxEpgTest, Enigma1ZapPage) {
    CannedBox box;
    box.select("enigma1");
    // The degree sign is a single Latin-1 byte, not UTF-8. The literal is split after it because
    // the following E would be read as part of the hex escape.
    const QByteArray page =
        "<script>\nvar bouquets = new Array(\n\t\t\"Favourites\", \"News\", \"Third\"\n\t\t);\n"
        "var bouquetRefs = new "
        "Array(\n\t\t\"4097:7:0:6:0:0:0:0:0:0:%2fvar%2ftuxbox%2fconfig%2fenigma%2fuserbouquet%2e0%2etv\", "
        "\"4097:7:0:6:1:0:0:0:0:0:\"\n\t\t);\n"
        "channels[0] = new Array(\"19.2\xB0"
        "E ZDF - 20:15 (90) Der Krimi\", \"ARD - Tagesschau\", \"Sky - Sport - 21:00 "
        "(30) Live\");\nchannels[1] = new Array(\"none\");\nchannels[2] = new Array(\"none\");\n"
        "channelRefs[0] = new Array(\"1:0:1:6dca:44d:1:c00000:0:0:0:\", \"1:0:1:445d:453:1:c00000:0:0:0:\", "
        "\"1:0:1:1:1:1:c00000:0:0:0:\");\nchannelRefs[1] = new Array(\"none\");\nchannelRefs[2] = new "
        "Array(\"none\");\n"
        "</script>";
    box.set("/body", page);
    EpgList list;
    Dreambox::getEpgFromBouquet(list, "4097:7:0:6:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.0.tv",
                                true);
    EXPECT_EQ(box.targets().last(), "/body?mode=zap&zapmode=1&zapsubmode=4");
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(list.size(), 3);
    // An entry has the form name, time, minutes in brackets, title. So "ZDF - 20:15 (90) Der
    // Krimi" gives 90 * 60 = 5400 seconds.
    EXPECT_EQ(list[0]->ServiceName, QString::fromUtf8("19.2°E ZDF"));
    EXPECT_EQ(list[0]->Title, "Der Krimi");
    EXPECT_EQ(list[0]->Duration, 90 * 60);
    // The page gives a time of day without a date, so the exact start depends on the day of the
    // run and is merely checked to be set.
    EXPECT_NE(list[0]->Start, 0);
    EXPECT_EQ(list[0]->Service, "1:0:1:6dca:44d:1:c00000:0:0:0:");
    EXPECT_EQ(list[1]->ServiceName, "ARD");
    // "Tagesschau" has no time before it, so it is not taken as a title and the start stays 0.
    EXPECT_EQ(list[1]->Title, "");
    EXPECT_EQ(list[1]->Start, 0);
    // With an extra dash the name ends at the first one and the title follows the brackets;
    // "Sport" in between is dropped.
    EXPECT_EQ(list[2]->ServiceName, "Sky");
    EXPECT_EQ(list[2]->Title, "Live");

    EpgList absent;
    // An unknown reference still costs a page request, since the list of references is on that
    // page. The false flag asks for zapmode 0, the true one above for 1.
    Dreambox::getEpgFromBouquetE1(absent, "4097:7:0:6:9:0:0:0:0:0:", false);
    EXPECT_TRUE(absent.isEmpty());
    EXPECT_EQ(box.targets().last(), "/body?mode=zap&zapmode=0&zapsubmode=4");
}

// The reference comes from the bouquets the box itself reported, so this checks that both readers
// agree on its spelling. Channels may lack a title, hence the check for at least one.
TEST_F(DreamboxEpgTest, Enigma1BouquetEpgOnTheEmulator) {
    FakeBox box(boxOptions(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma1");
    Dreambox::getUserTvBouquets();
    const auto& tv = Dreambox::state().UserTvBouquet;
    ASSERT_FALSE(tv.isEmpty());
    EpgList list;
    Dreambox::getEpgFromBouquet(list, tv[0]->Service, false);
    ASSERT_FALSE(list.isEmpty());
    int titled = 0;
    for (const auto& e : list)
        titled += e->Title.isEmpty() ? 0 : 1;
    EXPECT_GT(titled, 0);
    EXPECT_EQ(beeps, 0);
}

// No box is needed, because the address goes to the openUrl hook and is merely recorded. The port
// appears once BoxIsInternet is set along with BoxServerHttpPort; the first address has none.
TEST_F(DreamboxEpgTest, Enigma1MultiEpgAddress) {
    auto& s = Dreambox::state();
    s.BoxOS = "enigma1";
    s.BoxIP = "192.0.2.3";
    s.BoxUserName = "root";
    s.BoxPassword = "secret";
    s.BoxUsingHTTPS = true;
    Dreambox::ShowE1MultiEPG("4097:7:0:6:0:0:0:0:0:0:");
    s.BoxIsInternet = true;
    s.BoxServerHttpPort = "8080";
    Dreambox::ShowE1MultiEPG("b");
    // The browser asks for the login: a password on its command line would be readable by all.
    EXPECT_EQ(opened, QStringList({"http://192.0.2.3/getMultiEPG?ref=4097:7:0:6:0:0:0:0:0:0:",
                                   "http://192.0.2.3:8080/getMultiEPG?ref=b"}));
}

} // namespace
