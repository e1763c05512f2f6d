// The phone pages built from the bundle's templates: outside text escaped, links and colours.
#include "webif/MobilePages.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Only an entry with a title gets times: it began 600 seconds ago and lasts 3600, so it is running
// and one sixth over. Without a title, Start and Duration keep the defaults of EpgClass.
std::shared_ptr<EpgClass> entry(const QString& ref, const QString& name, const QString& title = QString()) {
    auto e = std::make_shared<EpgClass>();
    e->Service = ref;
    e->ServiceName = name;
    e->Title = title;
    if (!title.isEmpty()) {
        e->Start = EpgClass::nowUnix() - 600;
        e->Duration = 3600;
    }
    return e;
}

std::shared_ptr<Bouquet> bouquet(const QString& name) {
    auto b = std::make_shared<Bouquet>();
    b->Name = name;
    return b;
}

TEST(MobilePagesTest, QueryValuesAreReadLikeTheLinksWriteThem) {
    EXPECT_EQ(MobilePages::firstValue("selected=3"), "3");
    // The value ends at the next "=", not at "&", so the name of the second field stays attached
    // to it.
    EXPECT_EQ(MobilePages::firstValue("a=toggleStandby&b=1"), "toggleStandby&b");
    EXPECT_EQ(MobilePages::firstValue("nothing"), "");
    // Reading stops at the first character that is no digit: "12x" gives 12, and "abc", with no
    // digit at all, gives 0.
    EXPECT_EQ(MobilePages::firstNumber("selected=abc"), 0);
    EXPECT_EQ(MobilePages::firstNumber("track=12x"), 12);
    // Names are compared without regard to case, so "type" finds "Type".
    EXPECT_EQ(MobilePages::field("text=Hello+World&time=15&Type=1", "type"), "1");
    // A missing field gives a null string, which a caller can tell apart from a field that was
    // sent empty.
    EXPECT_TRUE(MobilePages::field("time=15", "Type").isNull());
    // "a" and "A" count as the same name, and the last one wins.
    EXPECT_EQ(MobilePages::field("a=1&A=2", "a"), "2");
    // Decoded once: "%2520" stays a literal "%20".
    EXPECT_EQ(MobilePages::formDecoded("Hello+World%21%2520"), "Hello World!%20");
}

TEST(MobilePagesTest, OutsideTextBecomesTextNotMarkup) {
    struct Case {
        const char* what;
        QString page;
        const char* mustHave;
    };
    const EpgList channels{entry("1:0:1:1:1:1:C00000:0:0:0:", "A&B <i>", "<script>alert(1)</script>")};
    auto movie = std::make_shared<MoviesClass>();
    movie->Title = "Tom & Jerry";
    auto timer = std::make_shared<TimerClass>();
    timer->ServiceName = "<b>ZDF</b>";
    timer->NameOfTvShow = "Q&A";
    // The pages are built while this table is filled, so all the data above has to be complete by
    // then. The message answer arrives percent-encoded: "%3C" first becomes "<" and only then
    // "&lt;", so decoding has to come before escaping.
    const Case cases[] = {
        {"bouquet name", MobilePages::bouquetList("Veltrano", "Box <1>", {bouquet("News & <Sport>")}),
         "News &amp; &lt;Sport&gt;"},
        {"receiver name", MobilePages::bouquetList("Veltrano", "Box <1>", {}), "Box &lt;1&gt;"},
        {"channel name", MobilePages::channelList("Veltrano", "Box", channels, false, false, {}),
         "A&amp;B &lt;i&gt;"},
        // Escaped once: the page shows the tags as text.
        {"event title", MobilePages::channelList("Veltrano", "Box", channels, false, false, {}),
         "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"movie title", MobilePages::GetMovieList("Box", {movie}), "Tom &amp; Jerry"},
        {"movie location", MobilePages::ShowMovieLocations("Veltrano", "Box", {"/hdd/<movie>/"}),
         "/hdd/&lt;movie&gt;/"},
        {"timer channel", MobilePages::ShowTimerList("Box", {timer}), "&lt;b&gt;ZDF&lt;/b&gt;"},
        {"timer event", MobilePages::ShowTimerList("Box", {timer}), "Q&amp;A"},
        {"remote box name", MobilePages::ShowBoxRemote("<Box>", false), "&lt;Box&gt;"},
        {"message box name", MobilePages::ShowMobileMessage("", "<Box>", true, 10, 2), "&lt;Box&gt;"},
        {"message answer", MobilePages::ShowMobileMessage("answer=%3Cimg%20src%3Dx%3E", "Box", true, 10, 2),
         "&lt;img src=x&gt;"},
        {"sub-channel", MobilePages::SelectSubchannels("Veltrano", "Box", {bouquet("Cam <2>")}),
         "Cam &lt;2&gt;"},
    };
    // None of the texts above contains an entity, so "&amp;amp;" or "&amp;lt;" in a page can only
    // mean that it was escaped twice.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.page.contains(QString::fromUtf8(c.mustHave))) << c.what;
        EXPECT_FALSE(c.page.contains("<script>alert")) << c.what;
        EXPECT_FALSE(c.page.contains("&amp;amp;")) << c.what;
        EXPECT_FALSE(c.page.contains("&amp;lt;")) << c.what;
    }
}

// Receiver texts come decoded from the receiver layer; a page escapes them once and decodes
// nothing again: a name that reads "&amp;" (the receiver sent "&amp;amp;") shows just so.
TEST(MobilePagesTest, ReceiverTextsAreEscapedOnceAndNeverDecodedAgain) {
    const EpgList channels{entry("1:0:1:1:1:1:C00000:0:0:0:", "M.CineDoc&amp;Roll", "\"Tatort\" & <Krimi>")};
    auto timer = std::make_shared<TimerClass>();
    timer->ServiceName = "M.CineDoc&amp;Roll";
    timer->NameOfTvShow = "\"Tatort\"";
    // The checks below pick pages by index, from 0 for the bouquets to 4 for the timers, so a new
    // page belongs at the end.
    const QString pages[] = {
        MobilePages::bouquetList("Veltrano", "Box", {bouquet("Sport &amp; \"Co\"")}),
        MobilePages::channelList("Veltrano", "Box", channels, false, false, {}),
        MobilePages::SelectEpgMobile("Box", "M.CineDoc&amp;Roll", channels, QString()),
        MobilePages::EpgDescription("Veltrano", "Box", *channels.first()),
        MobilePages::ShowTimerList("Box", {timer}),
    };
    for (const QString& page : pages)
        EXPECT_FALSE(page.contains("<Krimi>")) << page.toStdString();
    // The "&" of the name becomes "&amp;" and its "amp;" stays, which gives "&amp;amp;". A page
    // that decoded the name first would show only "&amp;".
    EXPECT_TRUE(pages[0].contains("Sport &amp;amp; &quot;Co&quot;"));
    EXPECT_TRUE(pages[1].contains("M.CineDoc&amp;amp;Roll"));
    EXPECT_TRUE(pages[1].contains("&quot;Tatort&quot; &amp; &lt;Krimi&gt;"));
    EXPECT_TRUE(pages[2].contains("M.CineDoc&amp;amp;Roll - EPG"));
    EXPECT_TRUE(pages[3].contains("&quot;Tatort&quot; &amp; &lt;Krimi&gt;"));
    EXPECT_TRUE(pages[4].contains("M.CineDoc&amp;amp;Roll"));
    EXPECT_TRUE(pages[4].contains("&quot;Tatort&quot;"));
}

// A service without a guide: the receiver sends a stand-in event without a start ("N/A" or
// "None"). The channel list shows the channel alone, its guide says so.
TEST(MobilePagesTest, ServicesWithoutAGuideShowNoEvent) {
    for (const char* standIn : {"N/A", "None"}) {
        auto none = entry("1:0:1:2:1:1:C00000:0:0:0:", "Quiet TV");
        // The title is set afterwards on purpose: given to entry, it would bring a start and a
        // duration, and the event would look like a real one.
        none->Title = standIn;
        const QString list = MobilePages::channelList("Veltrano", "Box", {none}, false, false, {});
        EXPECT_TRUE(list.contains("<b>Quiet TV</b>"));
        EXPECT_FALSE(list.contains(standIn)) << standIn;
        // The missing closing quote lets this also catch longer class names such as
        // "progressbar_value".
        EXPECT_FALSE(list.contains("class=\"progressbar")) << standIn;
        EXPECT_FALSE(list.contains("00:00")) << standIn;
        const QString guide = MobilePages::SelectEpgMobile("Box", "Quiet TV", {none}, QString());
        EXPECT_TRUE(guide.contains("No EPG found!")) << standIn;
        EXPECT_FALSE(guide.contains("1970")) << standIn;
        EXPECT_FALSE(guide.contains("setTimer")) << standIn;
    }
}

TEST(MobilePagesTest, ListsLinkPositionsAndAlternateColours) {
    const QString page =
        MobilePages::bouquetList("Veltrano", "Box", {bouquet("A"), bouquet("B"), bouquet("C")});
    // Positions count from 0 here, while the file browser counts from 1, so the first row is blue.
    // Each search runs from the colour to the name, which proves that colour, link and name belong
    // to the same row.
    EXPECT_TRUE(page.contains("#EDF3FE\"><td><a href=\"selectBouquet?selected=0\">A"));
    EXPECT_TRUE(page.contains("#ffffff\"><td><a href=\"selectBouquet?selected=1\">B"));
    EXPECT_TRUE(page.contains("#EDF3FE\"><td><a href=\"selectBouquet?selected=2\">C"));
    EXPECT_TRUE(
        page.contains("<form action=\"mobilePortal.html\"><input type=\"image\" src=\"bBackMobile.gif\">"));

    EXPECT_EQ(MobilePages::iTunesColor(0, false), "EDF3FE");
    EXPECT_EQ(MobilePages::iTunesColor(1, false), "ffffff");
    // By its position 7 would be white; the flag for the selected row overrides that.
    EXPECT_EQ(MobilePages::iTunesColor(7, true), "6B74FF");

    // The second value marks the selected receiver. Living Room gets the highlight and white text,
    // while Attic at position 2 keeps the colour of an even row. The links carry the name, not the
    // position, so the space has to be written as "%20".
    QList<MobilePages::BoxRow> boxes{{"Kitchen", false}, {"Living Room", true}, {"Attic", false}};
    const QString choice = MobilePages::SelectBoxHtml("Veltrano", boxes, false, true);
    EXPECT_TRUE(choice.contains(
        "#6B74FF\"><td><a href=\"SelectBox.html?box=Living%20Room\" style=\"color: #ffffff\""));
    EXPECT_TRUE(
        choice.contains("#EDF3FE\"><td><a href=\"SelectBox.html?box=Attic\" style=\"color: #000000\""));
    EXPECT_TRUE(choice.contains("<option value=\"2\" selected>"));
    // Only the third argument differs from the call above, so it alone decides whether ZapBoxMenu
    // appears.
    EXPECT_FALSE(MobilePages::SelectBoxHtml("Veltrano", boxes, true, true).contains("ZapBoxMenu"));
}

TEST(MobilePagesTest, ChannelListShowsMarkersPiconsAndRunningEvents) {
    // One entry of each kind: a marker, known by the 64 in its second field, a channel with a
    // running event and a channel without one.
    const EpgList entries{entry("1:64:0:0:0:0:0:0:0:0:", "News"),
                          entry("1:0:19:283D:3FB:1:C00000:0:0:0:", "ZDF", "heute"),
                          entry("1:0:1:6D66:437:1:C00000:0:0:0:", "Das Erste")};
    // The picons go with the entries by position, so the marker needs a place too, here an empty
    // string.
    const QString page = MobilePages::channelList(
        "Veltrano", "Box", entries, true, true, {QString(), "picon/1_0_19_283D_3FB_1_C00000_0_0_0.png", "x"});
    const qsizetype list = page.indexOf("<table class=\"tableview\">\n<hr></table><br>");
    EXPECT_GE(list, 0);
    EXPECT_TRUE(page.contains("font-weight:bold\">News</div>"));
    EXPECT_TRUE(page.contains("src=\"picon/1_0_19_283D_3FB_1_C00000_0_0_0.png\""));
    // The marker counts as position 0, so the first real channel is 1. A list that skipped markers
    // when counting would open the wrong channel.
    EXPECT_TRUE(page.contains("href=\"selectChannel?selected=1\""));
    // The channel without an event still links to its guide.
    EXPECT_TRUE(page.contains("href=\"selectEpg?selected=2\""));
    EXPECT_TRUE(page.contains("<span class=\"event\">heute</span>"));
    // 600 of 3600 seconds are 16.67 percent, which may be printed as 16 or 17. A second that
    // passes between building the entry and the page adds only about 0.03, so the check does not
    // depend on the speed of the run.
    EXPECT_TRUE(page.contains(QRegularExpression("class=\"progressbar_value\" style=\"width:1[67]% \"")));
    EXPECT_TRUE(page.contains("<form action=\"MobileRadio\">"));
    // No picons: the default picture for every channel.
    const QString plain = MobilePages::channelList("Veltrano", "Box", entries, false, false, {});
    // Two pictures for three entries: the marker gets none.
    EXPECT_EQ(plain.count("default_picon.gif"), 2);

    // Colons become underscores, the last colon is dropped and letters are made upper case: "283d"
    // turns into "283D". This matters where file names are case-sensitive.
    EXPECT_EQ(MobilePages::piconPath("1:0:19:283d:3FB:1:C00000:0:0:0:"),
              "picon/1_0_19_283D_3FB_1_C00000_0_0_0.png");
    // The channel name after the double colon is no part of the file name.
    EXPECT_EQ(MobilePages::piconPath("1:0:1:6D66:437:1:C00000:0:0:0::Das Erste"),
              "picon/1_0_1_6D66_437_1_C00000_0_0_0.png");
}

TEST(MobilePagesTest, WaitingPageAndPieces) {
    const QString wait = MobilePages::waiting_for_something("restarting stream...", "StartStream");
    EXPECT_TRUE(wait.contains("<h3>restarting stream...</h3>"));
    EXPECT_TRUE(wait.contains("href=\"StartStream\""));
    // The marker has to go even though this page was given no extra button, or the phone would
    // show it as text.
    EXPECT_FALSE(wait.contains("#extra_button#"));
    EXPECT_EQ(MobilePages::MobileBackButton("MobileTV", "bBackMobile.gif"),
              "<br><form action=\"MobileTV\"><input type=\"image\" src=\"bBackMobile.gif\"></form>\n");

    // The header is found whatever its case and returned as it was sent. The line is cut at "\n",
    // so its "\r" stays at the end.
    EXPECT_EQ(MobilePages::Extract_User_Agent("GET / HTTP/1.1\r\nuser-agent: Phone/1\r\nHost: x\r\n"),
              "user-agent: Phone/1\r");
    EXPECT_EQ(MobilePages::Extract_User_Agent("GET / HTTP/1.1\r\n\r\n"), "unknown User-Agent");

    const QString login = MobilePages::loginMobileHtml("Veltrano");
    EXPECT_TRUE(login.contains("method=\"post\""));
    EXPECT_FALSE(login.contains("#user_name#"));

    // The answer to a question comes back through one round of encoding.
    const QString path = MobilePages::messageAnswerPath("Answer is YES & more");
    EXPECT_TRUE(path.startsWith("MobileMessage.html?answer="));
    // What follows the "?" is the query as a request would carry it. The "&" is encoded in the
    // address, decoded on arrival and escaped for the page, so it ends as "&amp;".
    const QString shown = MobilePages::ShowMobileMessage(path.mid(path.indexOf('?') + 1), "Box", true, 10, 2);
    EXPECT_TRUE(shown.contains(">Answer is YES &amp; more<"));
    EXPECT_TRUE(shown.contains(" onload=\"MessageAnswer()\""));
    // Without an answer the page must not call MessageAnswer. The values 15 and 3 differ from
    // those above, and again no marker of the two selections may be left over.
    const QString plain = MobilePages::ShowMobileMessage("", "Box", false, 15, 3);
    EXPECT_FALSE(plain.contains("MessageAnswer()\""));
    EXPECT_FALSE(plain.contains("#type_select_"));
    EXPECT_FALSE(plain.contains("#time_select_"));
}

TEST(MobilePagesTest, SetupPageOffersPresetsAndTheStreamTypeToDesktops) {
    // A preset has seven fields and its name is the sixth. The option's value is the position, the
    // first five fields and the seventh, while the name becomes the visible text:
    // "500,320,64,1,s,Low,0" at position 0 gives "0,500,320,64,1,s,0" and "Low".
    const QStringList presets{"500,320,64,1,s,Low,0", "800,480,96,0,s,Medium,0", "1500,640,128,0,s,High,1"};
    const QString page = MobilePages::StreamMobileSetupPage(presets, 1, false, false);
    EXPECT_TRUE(page.contains("<option value=\"0,500,320,64,1,s,0\">Low</option>"));
    EXPECT_TRUE(page.contains("<option value=\"1,800,480,96,0,s,0\" selected>Medium</option>"));
    EXPECT_FALSE(page.contains("sStreamType"));
    const QString desktop = MobilePages::StreamMobileSetupPage(presets, 0, true, true);
    // The values of the presets contain commas, so a plain "2" can only belong to another
    // selection on the page.
    EXPECT_TRUE(desktop.contains("<option value=\"2\" selected>"));
}

TEST(MobilePagesTest, ReadyPageBySource) {
    MobilePages::ReadyValues v{"a.mkv", "", "/films/a.mkv", {}, {}};
    const QString file = MobilePages::ReadyToStream(MobilePages::Source::File, v);
    EXPECT_TRUE(file.contains("action=\"setMovieStart\""));
    // The same variable is filled anew for the movie, so nothing of the file's values is left, and
    // the path is now empty.
    v = {"Tom & Jerry", "ZDF & more", "", {}, {}};
    const QString movie = MobilePages::ReadyToStream(MobilePages::Source::Movie, v);
    EXPECT_FALSE(movie.contains("action=\"setMovieStart\""));
    EXPECT_TRUE(movie.contains("<h2>Tom &amp; Jerry</h2>"));
    EXPECT_TRUE(movie.contains(">ZDF &amp; more<"));
    // A live stream has no start to choose, so the form is an empty string that a page can insert
    // as it is.
    EXPECT_TRUE(MobilePages::setMovieStart(MobilePages::Source::Live).isEmpty());
}

} // namespace
