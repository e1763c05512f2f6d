// Reading and writing IPTV lists: line ends, the enigma and m3u forms, duplicates, the
// writers, and the html page.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTextDocument>

#include "IptvTestRows.h"
#include "core/BundleResourcesTexts.h"
#include "iptv/IPTVClipboardClass.h"
#include "iptv/IptvHtml.h"

namespace {

// A reference is ten fields parted by colons, then the stream address, then the name. The address
// writes its own colon as %3a, otherwise "http:" would end the field early. The tests below use
// this row as the one a list already holds.
const QString kTv = QStringLiteral("4097:0:1:0:0:0:0:0:0:0:http%3a//a.example/tv:Alpha");

// Parses text without the clipboard: the empty first argument stands where "GET" would make the
// constructor read, so Content has to be set before initGet() runs. Rows are checked for
// duplicates against list, if one is given, and among themselves; list itself gets no rows until
// AddToListbox is called.
IPTVClipboardClass readText(const QString& text, IptvChannelList* list = nullptr) {
    IPTVClipboardClass c(QString(), list, QString());
    c.Content = text;
    c.initGet();
    return c;
}

} // namespace

// The number logged after a wrong line end is the count of rows after splitting, not of line ends
// found: one CR CR pair between two services gives 2, while two CR LF pairs give 3, because the
// last one leaves an empty row behind it.
TEST(IptvListsTest, LineEndsAreNormalisedAndLogged) {
    struct Case {
        const char* text;
        const char* logged;
        int rows;
    } cases[] = {
        {"#SERVICE 1:64:1:0:0:0:0:0:0:0::A\r\r#SERVICE 1:64:2:0:0:0:0:0:0:0::B",
         "! WRONG LINE ENDING FOUND -> ASC(13)+ASC(13): 2   => FIXED", 2},
        {"#SERVICE 1:64:1:0:0:0:0:0:0:0::A\r\n#SERVICE 1:64:2:0:0:0:0:0:0:0::B\r\n",
         "! WRONG LINE ENDING FOUND -> ASC(13)+ASC(10): 3   => FIXED", 3},
        {"#SERVICE 1:64:1:0:0:0:0:0:0:0::A\r#SERVICE 1:64:2:0:0:0:0:0:0:0::B",
         "! WRONG LINE ENDING FOUND -> ASC(13): 2   => FIXED", 2},
        {"#SERVICE 1:64:1:0:0:0:0:0:0:0::A\n#SERVICE 1:64:2:0:0:0:0:0:0:0::B", "> >PASSED", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = readText(QString::fromUtf8(c.text));
        EXPECT_TRUE(r.ErrorLog.contains(QString::fromUtf8(c.logged))) << r.ErrorLog.toStdString();
        // A text is reported under one kind of line end at most. CR LF must not be logged a second
        // time as a lone CR, and plain LF is not logged as wrong at all.
        EXPECT_EQ(r.ErrorLog.count(QStringLiteral("WRONG LINE ENDING")), QString::fromUtf8(c.logged).contains("WRONG") ? 1 : 0);
        EXPECT_TRUE(r.ErrorLog.contains(QStringLiteral("ROW COUNT = ") + QString::number(c.rows)));
        // The empty third row of the CR LF case counts in ROW COUNT but makes no service.
        EXPECT_EQ(r.ServiceCount(), 2);
    }
}

// A row is taken with or without the #SERVICE prefix, in either letter case, and is stored without
// it. An empty name is accepted if its colon is there: "rtmp%3A//x/b:" has twelve fields, whereas
// "http%3a//x/d" stops at eleven and is refused.
TEST(IptvListsTest, EnigmaRowsAreTakenOrRefused) {
    struct Case {
        const char* row;
        const char* taken; // the stored reference; nullptr: refused as an error row
    } cases[] = {
        {"#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/a:Alpha", "4097:0:1:0:0:0:0:0:0:0:http%3a//x/a:Alpha"},
        {"4097:0:2:0:0:0:0:0:0:0:http%3a//x/r:Radio", "4097:0:2:0:0:0:0:0:0:0:http%3a//x/r:Radio"},
        {"#service 4097:0:1:0:0:0:0:0:0:0:rtmp%3A//x/b:", "4097:0:1:0:0:0:0:0:0:0:rtmp%3A//x/b:"},
        // Escapes stay as they came, in the address and in the name.
        {"#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/a%20b?c=%3d:My%20TV",
         "4097:0:1:0:0:0:0:0:0:0:http%3a//x/a%20b?c=%3d:My%20TV"},
        // A name holding the prefix's words keeps them.
        {"#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/c:News #SERVICE 1", "4097:0:1:0:0:0:0:0:0:0:http%3a//x/c:News #SERVICE 1"},
        {"#SERVICE 1:64:1:0:0:0:0:0:0:0::--- Marker ---", "1:64:1:0:0:0:0:0:0:0::--- Marker ---"},
        {"#NAME", nullptr},
        {"#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/d", nullptr}, // eleven fields: no name
        {"#SERVICE 1:0:19:2B66:3F3:1:C00000:0:0:0:", nullptr},     // a broadcast service
        {"#SERVICE garbage", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The marker in front is a row known to be taken, so the tested row lands at index 1 when
        // it is accepted, and one service remains when it is refused. The #DESCRIPTION after it
        // must count neither as a service nor as an error.
        const auto r = readText(QStringLiteral("#SERVICE 1:64:9:0:0:0:0:0:0:0::first\n") + QString::fromUtf8(c.row) +
                                QStringLiteral("\n#DESCRIPTION whatever"));
        EXPECT_EQ(r.FormatType, "enigma");
        if (c.taken) {
            ASSERT_EQ(r.ServiceCount(), 2);
            EXPECT_EQ(r.Service.at(1), QString::fromUtf8(c.taken));
            EXPECT_EQ(r.ErrorCount(), 0);
            EXPECT_EQ(r.ValidService, 2);
        } else {
            EXPECT_EQ(r.ServiceCount(), 1);
            EXPECT_EQ(r.ErrorCount(), 1);
            // Of the three rows one is taken, so two are ignored: the refused row and its
            // #DESCRIPTION. Just the refused one is an error, which is why this number differs
            // from ErrorCount().
            EXPECT_TRUE(r.ErrorLog.contains(QStringLiteral("---IGNORED ROWS: 2")));
        }
    }
}

// Two rows are the same if type and address match; letter case and the name do not matter. The
// first row equals the list's Alpha despite its capitals, the second is new because its type is 2
// (radio) and not 1, and the third repeats the second. Markers have no address and are kept even
// when they are identical.
TEST(IptvListsTest, DuplicatesAreCountedAgainstTheListAndTheText) {
    IptvTestRows list;
    list.add(QStringLiteral("Alpha"), kTv);
    const auto r = readText(QStringLiteral("#SERVICE 4097:0:1:0:0:0:0:0:0:0:HTTP%3A//A.EXAMPLE/TV:Other name\n"
                                           "#SERVICE 4097:0:2:0:0:0:0:0:0:0:http%3a//a.example/tv:As radio\n"
                                           "#SERVICE 4097:0:2:0:0:0:0:0:0:0:http%3a//a.example/tv:Again\n"
                                           "#SERVICE 1:64:1:0:0:0:0:0:0:0::M\n"
                                           "#SERVICE 1:64:1:0:0:0:0:0:0:0::M"),
                            &list);
    EXPECT_EQ(r.ValidService, 5);
    EXPECT_EQ(r.ExistingServices, 2);
    EXPECT_EQ(r.Service, QStringList({"4097:0:2:0:0:0:0:0:0:0:http%3a//a.example/tv:As radio",
                                      "1:64:1:0:0:0:0:0:0:0::M", "1:64:1:0:0:0:0:0:0:0::M"}));
    // Each valid row is either kept or counted as existing, here 5 = 3 + 2.
    EXPECT_EQ(r.ValidService, r.ServiceCount() + r.ExistingServices);
}

// The byte order mark in front must not hide #EXTM3U. An address belongs to the #EXTINF before it,
// across option and group lines, and uses that title up: the stray address after "two" has no
// title left, so it is dropped without an error.
TEST(IptvListsTest, RealM3uPlaylist) {
    const QString text = QString(QChar(0xFEFF)) +
                         QStringLiteral("#EXTM3U x-tvg-url=\"http://epg.example/a,b.xml\"\r\n"
                                        "#EXTINF:-1 tvg-id=\"one\" tvg-name=\"One, HD\" group-title=\"News\",One HD\r\n"
                                        "#EXTVLCOPT:http-user-agent=Mozilla/5.0\r\n"
                                        "#EXTVLCOPT:http-referrer=http://ref.example/\r\n"
                                        "http://s.example/one.m3u8?token=a%20b&x=1\r\n"
                                        "\r\n"
                                        "#EXTINF:-1 group-title=\"Films, Series\",Film: Night, Day\r\n"
                                        "#EXTGRP:Films\r\n"
                                        "rtsp://s.example:554/two\r\n"
                                        "http://s.example/stray\r\n"
                                        "#EXTINF:-1,Кино Россия\r\n"
                                        "http://s.example/ru\r\n");
    const auto r = readText(text);
    EXPECT_EQ(r.FormatType, "m3u");
    // Colons are escaped in the address, the port's included (554 follows %3A), since a bare one
    // would start a new field. In the title a colon becomes "-" for the same reason. Escapes that
    // were already there, such as %20, are not escaped again.
    EXPECT_EQ(r.Service, QStringList({"4097:0:1:0:0:0:0:0:0:0:http%3A//s.example/one.m3u8?token=a%20b&x=1:One HD",
                                      "4097:0:1:0:0:0:0:0:0:0:rtsp%3A//s.example%3A554/two:Film- Night, Day",
                                      "4097:0:1:0:0:0:0:0:0:0:http%3A//s.example/ru:Кино Россия"}));
    EXPECT_EQ(r.ErrorCount(), 0);
    EXPECT_EQ(r.ServiceType(0), "TV");
}

// The title starts after the first comma outside quotes, so "a,b" in an attribute does not cut it
// and later commas stay in it. Without such a comma the whole row is the title, its colons turned
// into "-". Semicolons are removed and outer blanks trimmed.
TEST(IptvListsTest, M3uTitles) {
    struct Case {
        const char* row;
        const char* title;
    } cases[] = {
        {"#EXTINF:-1,Plain", "Plain"},
        {"#EXTINF:-1 tvg-name=\"a,b\",After quoted", "After quoted"},
        {"#EXTINF:-1,Title, with comma", "Title, with comma"},
        {"#EXTINF:0 no comma: here", "#EXTINF-0 no comma- here"},
        {"#EXTINF:-1,", ""},
        {"#EXTINF:-1, semi;colon ", "semicolon"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IPTVClipboardClass::m3uTitle(QString::fromUtf8(c.row)), QString::fromUtf8(c.title)) << c.row;
}

TEST(IptvListsTest, NothingToRead) {
    const auto empty = readText(QString());
    EXPECT_EQ(empty.ErrorCount(), 1);
    EXPECT_TRUE(empty.ErrorLog.contains("NO TEXT IN CLIPBOARD"));
    // A bare address is not enough to make a text an m3u list. The format stays empty and the
    // failure is a single error, not one for each line.
    const auto none = readText(QStringLiteral("just some text\nhttp://x/"));
    EXPECT_EQ(none.ErrorCount(), 1);
    EXPECT_TRUE(none.ErrorLog.contains("NO VALID FORMAT FOUND"));
    EXPECT_TRUE(none.FormatType.isEmpty());
}

// With "GET" the constructor fetches the clipboard's text and parses it at once, so no initGet()
// call follows.
TEST(IptvListsTest, ClipboardIsReadByGet) {
    QGuiApplication::clipboard()->setText(QStringLiteral("#EXTM3U\n#EXTINF:-1,Clip\nhttp://c.example/\n"));
    IPTVClipboardClass r(QStringLiteral("GET"), nullptr, QString());
    ASSERT_EQ(r.ServiceCount(), 1);
    EXPECT_EQ(r.ServiceName(0), "Clip");
}

// The rows cover what a writer may meet: a TV stream, a marker, a broadcast service, a stream that
// is not selected, and a radio stream. Both text forms leave out the broadcast service and the
// unselected row; m3u also leaves out the marker, which has no address.
TEST(IptvListsTest, WritersAndRoundTrip) {
    IptvTestRows list;
    list.add(QStringLiteral("Alpha, One"), QStringLiteral("4097:0:1:0:0:0:0:0:0:0:http%3a//x/a%20b%3A8080:Alpha, One"), true);
    list.add(QStringLiteral("Marker"), QStringLiteral("1:64:1:0:0:0:0:0:0:0::Marker"), true);
    list.add(QStringLiteral("DVB"), QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0:"), true);
    list.add(QStringLiteral("Radio"), QStringLiteral("4097:0:2:0:0:0:0:0:0:0:http%3A//x/r:Radio"), false);
    list.add(QStringLiteral("Radio2"), QStringLiteral("4097:0:2:0:0:0:0:0:0:0:rtmp%3A//x/r2:Radio2"), true);

    IPTVClipboardClass enigma(QStringLiteral("PUT"), &list, QStringLiteral("enigma"));
    EXPECT_EQ(enigma.ChannelText, "#NAME Favourites\n"
                                  "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/a%20b%3A8080:Alpha, One\n"
                                  "#DESCRIPTION Alpha, One\n"
                                  "#SERVICE 1:64:1:0:0:0:0:0:0:0::Marker\n"
                                  "#DESCRIPTION Marker\n"
                                  "#SERVICE 4097:0:2:0:0:0:0:0:0:0:rtmp%3A//x/r2:Radio2\n"
                                  "#DESCRIPTION Radio2");
    IPTVClipboardClass m3u(QStringLiteral("PUT"), &list, QStringLiteral("m3u"));
    // The address gets its colons back from both %3a and %3A, while %20 stays escaped because it
    // is part of the address. The name's comma is written as a dot, and unlike the enigma form
    // this text ends with a line end.
    EXPECT_EQ(m3u.ChannelText, "#EXTM3U\n"
                               "#EXTINF:-1,Alpha. One\nhttp://x/a%20b:8080\n"
                               "#EXTINF:-1,Radio2\nrtmp://x/r2\n");

    // The enigma form reads back byte-exact, types kept.
    const auto back = readText(enigma.ChannelText);
    // Rows 2 and 3 are missing because they were never written: the broadcast service and the
    // unselected radio.
    EXPECT_EQ(back.Service, QStringList({list.reference(0), list.reference(1), list.reference(4)}));
    // What m3u wrote reads back to the same addresses.
    const auto back2 = readText(m3u.ChannelText);
    // Addresses are compared here rather than whole references, since m3u has no field for the
    // type and the name's comma was changed.
    ASSERT_EQ(back2.ServiceCount(), 2);
    EXPECT_EQ(IPTVClipboardClass::streamAddress(back2.Service.at(0)), "http://x/a%20b:8080");

    // The html form leaves ChannelText empty; its page is built by IptvHtml::page, tested below.
    IPTVClipboardClass html(QStringLiteral("PUT"), &list, QStringLiteral("html"));
    EXPECT_TRUE(html.ChannelText.isEmpty());
    list.select(-1);
    IPTVClipboardClass nothing(QStringLiteral("PUT"), &list, QStringLiteral("enigma"));
    // With no row selected not even the #NAME line is written.
    EXPECT_TRUE(nothing.ChannelText.isEmpty());
}

// The rtmp option prefix goes before the row is trimmed: what stood after it is the address,
// and the address written reads back as it is.
TEST(IptvListsTest, M3uAddressAfterTheRtmpPrefixReadsBackAsWritten) {
    struct Case {
        const char* row;
        const char* address;
    } cases[] = {
        {"rtmp://$OPT:rtmp-raw= y", "y"},
        {" RTMP://$opt:rtmp-raw=\trtmp://h.example/app live=1 ", "rtmp://h.example/app live=1"},
        {"http://h.example/a rtmp://$OPT:rtmp-raw=b", "http://h.example/a b"},
        // A prefix that a removal joins from what was around it goes too.
        {"rtmp://$OPT:rtmp://$OPT:rtmp-raw=rtmp-raw=x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const auto r = readText(QStringLiteral("#EXTINF:-1,N\n") + QString::fromUtf8(c.row));
        ASSERT_EQ(r.ServiceCount(), 1);
        EXPECT_EQ(IPTVClipboardClass::streamAddress(r.Service.at(0)), QString::fromUtf8(c.address));
        IptvTestRows list;
        r.AddToListbox(&list);
        // The writer takes selected rows only, so without this the text would be empty and the
        // comparison below would fail.
        list.selectAll();
        const IPTVClipboardClass m3u(QStringLiteral("PUT"), &list, QStringLiteral("m3u"));
        EXPECT_EQ(readText(m3u.ChannelText).Service, r.Service) << m3u.ChannelText.toStdString();
    }
}

// The parsed rows go below the existing one in the order of the text, and each row's name comes
// from the last field of its reference.
TEST(IptvListsTest, AddToListboxAppendsAfterTheRows) {
    IptvTestRows list;
    list.add(QStringLiteral("Alpha"), kTv);
    const auto r = readText(QStringLiteral("#SERVICE 1:64:1:0:0:0:0:0:0:0::M\n"
                                           "#SERVICE 4097:0:2:0:0:0:0:0:0:0:http%3a//r:R"),
                            &list);
    r.AddToListbox(&list);
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.name(0), "Alpha");
    EXPECT_EQ(list.name(1), "M");
    EXPECT_EQ(list.reference(2), "4097:0:2:0:0:0:0:0:0:0:http%3a//r:R");
}

// Names and the bouquet are text from outside and must reach the page escaped. A row whose address
// is not a stream link, like the javascript one, and a marker are shown by name without a link.
TEST(IptvListsTest, HtmlIsEscapedAndLinksOnlyStreams) {
    IptvTestRows list;
    list.bouquet = QStringLiteral("<b>News & \"More\"</b>");
    list.add(QStringLiteral("<script>alert(1)</script>"), QStringLiteral("4097:0:1:0:0:0:0:0:0:0:http%3a//x/a?b=1&c=\"2\":n"), true);
    list.add(QStringLiteral("Evil"), QStringLiteral("4097:0:1:0:0:0:0:0:0:0:javascript%3aalert(1):Evil"), true);
    list.add(QStringLiteral("Первый канал"), QStringLiteral("4097:0:1:0:0:0:0:0:0:0:rtmp%3a//x/ru:Первый канал"), true);
    list.add(QStringLiteral("Options"), QStringLiteral("4097:0:1:0:0:0:0:0:0:0:rtmp%3a//x/o playpath=a:Options"), true);
    list.add(QStringLiteral("Marker"), QStringLiteral("1:64:1:0:0:0:0:0:0:0::Marker"), true);
    list.add(QStringLiteral("Not selected"), kTv, false);

    const QString page = IptvHtml::page(IPTV_HTML(), list);
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(page.contains(QStringLiteral("href=\"javascript"), Qt::CaseInsensitive));
    // The two links are the http row and the "ru" row. The rtmp address with options after a blank
    // is left out of the page altogether, name included.
    EXPECT_EQ(page.count(QStringLiteral("<a href=")), 2);
    EXPECT_FALSE(page.contains(QStringLiteral("Options")));
    EXPECT_FALSE(page.contains(QStringLiteral("Not selected")));
    EXPECT_TRUE(page.contains(QStringLiteral("charset=utf-8")));

    // Rendering the page turns the escapes back into characters, so this checks that a reader sees
    // the names exactly as they were given, markup characters included.
    QTextDocument doc;
    doc.setHtml(page);
    const QString shown = doc.toPlainText();
    for (const char* text : {"<script>alert(1)</script>", "Evil", "Первый канал", "Marker", "<b>News & \"More\"</b>:"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(IptvHtml::pageBytes(IPTV_HTML(), list), page.toUtf8());

    // Template placeholders: every title, the first values only.
    IptvTestRows one;
    one.add(QStringLiteral("A"), kTv, true);
    // Both #title# marks are filled with the bouquet's name and a colon, but the second #values#
    // stays as it stands, so the rows are not listed twice. The link shows the address with %3a
    // turned back into a colon.
    EXPECT_EQ(IptvHtml::page(QStringLiteral("#title#|#values#|#values#|#title#"), one),
              "Favourites:|<a href=\"http://a.example/tv\">A</a><br>\n|#values#|Favourites:");
}
