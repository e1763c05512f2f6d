/*
 * Checks the text helpers behind streaming and recording: client addresses, event labels,
 * recording file names, carried-over dates, service references and argument lists for VLC. The
 * tests feed tables of inputs to functions of StreamTexts, StreamRuns and EpgClass and compare the
 * results, so they share no state and can run in any order. The recording names are also used to
 * create files in a temporary directory, which ties the naming rules to what the file system
 * accepts. Dates are built as local times.
 */
#include "streaming/StreamTexts.h"

#include "receiver/EpgClass.h"
#include "receiver/StreamRuns.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(StreamTexts, NetworkStreamAddressForTheWebClient) {
    struct Case {
        const char* outside;
        const char* local;
        // Network part in bits: 24 compares 192.168.10, 16 only 192.168.
        int prefix;
        const char* client;
        const char* expected;
    };
    const Case cases[] = {
        // This computer, by loopback or by its own address.
        {"home.example.org", "192.168.10.5", 24, "127.0.0.1", "http://192.168.10.5:8181"},
        {"home.example.org", "192.168.10.5", 24, "192.168.10.5", "http://192.168.10.5:8181"},
        // Same subnet: the local address.
        {"home.example.org", "192.168.10.5", 24, "192.168.10.77", "http://192.168.10.5:8181"},
        // 192.168.1.23 is not in 192.168.10.0/24, however the texts begin.
        {"home.example.org", "192.168.10.5", 24, "192.168.1.23", "http://home.example.org:8181"},
        // A wider network takes it in.
        {"home.example.org", "192.168.10.5", 16, "192.168.1.23", "http://192.168.10.5:8181"},
        // Outside: the outside name, trimmed.
        {" home.example.org ", "192.168.10.5", 24, "203.0.113.9", "http://home.example.org:8181"},
        // No outside name never gives an empty host.
        {"", "192.168.10.5", 24, "203.0.113.9", "http://192.168.10.5:8181"},
        {"", "192.168.10.5", 24, "", "http://192.168.10.5:8181"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StreamTexts::networkStreamURL(c.outside, c.local, c.prefix, c.client, "8181", QString()),
                  QString(c.expected))
            << c.client << " / " << c.prefix;
    EXPECT_EQ(StreamTexts::networkStreamURL("", "10.0.0.2", 8, "10.1.2.3", "9000", "u:p@"), "http://u:p@10.0.0.2:9000");
    // A login needs both halves; with either one empty the result is empty, so no stray ":" or "@"
    // can get into an address.
    EXPECT_EQ(StreamTexts::streamLogin("u", ""), QString());
    EXPECT_EQ(StreamTexts::streamLogin("", "p"), QString());
    EXPECT_EQ(StreamTexts::streamLogin("u", "p"), "u:p@");
}

TEST(StreamTexts, EventLabelsAndMinutes) {
    // The ampersand stays single and unescaped, in the title and in the brackets alike. An empty
    // second text drops the brackets too.
    EXPECT_EQ(StreamTexts::eventNameLabel("Tom & Jerry", "Cartoon"), "Tom & Jerry (Cartoon)");
    EXPECT_EQ(StreamTexts::eventNameLabel("News", ""), "News");
    EXPECT_EQ(StreamTexts::eventNameLabel("A", "B & C"), "A (B & C)");
    struct Case {
        qint64 seconds;
        bool atLeastZero;
        const char* text;
    };
    // Minutes are cut, not rounded: 89 seconds give 1. With atLeastZero a negative rest becomes 0,
    // as for an event that is already over.
    const Case cases[] = {{3600, false, "60 min"}, {5400, false, "90 min"}, {1200, true, "20 min"},
                          {-30, true, "0 min"},    {-600, true, "0 min"},   {0, false, "0 min"},
                          {89, false, "1 min"}};
    for (const Case& c : cases)
        EXPECT_EQ(StreamTexts::minutesText(c.seconds, c.atLeastZero), QString(c.text)) << c.seconds;
    EXPECT_EQ(StreamTexts::withLineBreaks(QString("a") + QChar(0x8A) + "b"), "a\nb");
}

TEST(StreamTexts, SuggestedRecordingNames) {
    struct Case {
        QString title;
        QString name;
    };
    // Decoding comes before replacing: "&amp;" turns into "&" and only then into "+". A number
    // reference uncovered by decoding "&amp;" is still decoded, so "Kid&amp;#39;s" loses its
    // apostrophe, while "&amp;amp;" stops at "&amp;" and ends as "+amp;". Only leading dots go:
    // "../../etc/passwd" first becomes "/../etc/passwd", then each slash becomes a hyphen.
    const Case cases[] = {
        {"Tom & Jerry", "Tom + Jerry"},
        {"Tatort: Der Fall (1/2)", "Tatort- Der Fall [1-2]"},
        {"Kid's Show", "Kids Show"},
        {"...und Action", "und Action"},
        // References are decoded first, once (Enigma1 sends its titles undecoded); a title that
        // arrives decoded keeps its bare "&".
        {"Tom &amp; Jerry", "Tom + Jerry"},
        {"Fish &amp; Chips &#38; more", "Fish + Chips + more"},
        {"Tom &amp;amp; Jerry", "Tom +amp; Jerry"},
        {"Kid&#39;s Show", "Kids Show"},
        {"Kid&amp;#39;s Show", "Kids Show"},
        {"Konzert &lt;live&gt; &quot;A&quot;", "Konzert <live> \"A\""},
        {"R&B & Soul, AT&T;", "R+B + Soul, AT+T;"},
        {"&#46;&#46;&#47;&#x2F;etc", "--etc"},
        {"a&#40;1&#41;&#58;b", "a[1]-b"},
        {"x&#0;y", "x+#0;y"}, // no NUL comes of a reference
        // Only those replacements: blanks, backslashes, double quotes, inner dots and control
        // characters stay, as a file name here can hold them.
        {R"(..a\b  "x" ..y (1)/2: it's & )", R"(a\b  "x" ..y [1]-2- its + )"},
        {"../../etc/passwd", "-..-etc-passwd"},
        {"Spielfilm: \"Der Fall\"", "Spielfilm- \"Der Fall\""},
        {"\"..\"/\"..\"", "\"..\"-\"..\""},
        {" \"Tab\tbed\" \\ ", " \"Tab\tbed\" \\ "},
        {"\"", "\""},
        {QString(QChar(0xE000)) + "\"x\"", QString(QChar(0xE000)) + "\"x\""},
        {"...", ""},
        {"'.'.x", "x"}, // apostrophes go before the leading dots
        // A NUL is the one character no file name holds.
        {QString("News") + QChar(0) + "24", "News24"},
        {QString(QChar(0)) + ".hidden", "hidden"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        const QString name = StreamTexts::suggestedRecordingName(c.title);
        EXPECT_EQ(name, c.name) << c.title.toStdString();
        // A slash left in the name would make the path below point into another directory.
        EXPECT_FALSE(name.contains('/'));
        // The disk takes it as it stands.
        QFile file(dir.filePath(name + ".ts"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.close();
        // Hidden files must be listed as well: the title "..." gives an empty name, and its file
        // is then just ".ts".
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).contains(name + ".ts"));
    }

    // Cut where the name with ".ts" would pass the 255 bytes of a file name, between whole
    // characters: "ä" takes two bytes, the emoji four (two QChars).
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The limit is 255 less the 3 bytes of ".ts", so 252. 251 letters and "ä" make 253, so "ä"
    // goes as a whole and 251 stay; with 250 letters it just fits. In the same way the emoji is
    // dropped after 249 letters and kept after 248.
    const struct {
        QString title;
        qsizetype bytes; // of the name the title gives
    } longTitles[] = {
        {QString(300, 'a'), 252},
        {QString(252, 'a'), 252},
        {QString(251, 'a') + QChar(0x00E4), 251},
        {QString(250, 'a') + QChar(0x00E4), 252},
        {QString(249, 'a') + emoji, 249},
        {QString(248, 'a') + emoji, 252},
    };
    for (const auto& c : longTitles) {
        const QString name = StreamTexts::suggestedRecordingName(c.title);
        EXPECT_EQ(name.toUtf8().size(), c.bytes) << c.title.size();
        // None of the replacements applies to these titles, so the name must be an unchanged
        // beginning of the title.
        EXPECT_TRUE(c.title.startsWith(name));
        // Half of the emoji's surrogate pair would not survive the way to UTF-8 and back, so
        // equality shows that the cut respects pairs.
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "no character cut in two";
        QFile file(dir.filePath(name + ".ts"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    }
}

TEST(StreamTexts, RecordingLengthAndEndCarryOver) {
    struct Case {
        // The parts may lie outside their ranges. QDate and QTime alone would turn them into
        // invalid values; dateFromParts has to carry the excess on, downwards as well as upwards.
        int y, mo, d, h, mi;
        const char* expected; // ISO local date and time
    };
    const Case cases[] = {
        {2024, 12, 17, 20, 75, "2024-12-17T21:15:00"},  // minute 75 carries into the hour
        {2024, 13, 1, 0, 0, "2025-01-01T00:00:00"},     // month 13 is January
        {2024, 12, 31, 23, 50 + 90, "2025-01-01T01:20:00"}, // 90 minutes past 23:50 at the year end
        {2024, 2, 30, 10, 0, "2024-03-01T10:00:00"},    // 30 February
        {2024, 12, 17, 24, 0, "2024-12-18T00:00:00"},   // hour 24 is midnight
        {2024, 1, 1, 0, -1, "2023-12-31T23:59:00"},     // a minute before the year
    };
    for (const Case& c : cases)
        EXPECT_EQ(StreamTexts::dateFromParts(c.y, c.mo, c.d, c.h, c.mi).toString(Qt::ISODate), QString(c.expected))
            << c.expected;

    const QDateTime start(QDate(2024, 12, 17), QTime(20, 14));
    EXPECT_EQ(StreamTexts::lengthInMinutes(start, QDateTime(QDate(2024, 12, 17), QTime(21, 0))), 46);
    // An end before the start stays negative and is not raised to 0, so it can be told from an
    // empty span.
    EXPECT_EQ(StreamTexts::lengthInMinutes(start, QDateTime(QDate(2024, 12, 17), QTime(20, 13))), -1);
    EXPECT_EQ(StreamTexts::lengthInMinutes(start, QDateTime(QDate(2024, 12, 17), QTime(20, 14, 1))), 1); // ceiling
    // From 20:14 to midnight are 3 hours and 46 minutes, 226 in all, counted across the change of
    // date.
    EXPECT_EQ(StreamTexts::lengthInMinutes(start, QDateTime(QDate(2024, 12, 18), QTime(0, 0))), 226);  // midnight

    struct Number {
        const char* text;
        qint64 value;
    };
    // Reading stops at the first character that does not belong to the number, so "12abc" gives
    // 12. Without any digit the result is 0, which cannot be told from a typed "0".
    const Number numbers[] = {{"90", 90}, {"-5", -5}, {"12abc", 12}, {"", 0}, {"abc", 0}, {"-", 0}, {" 7", 7}};
    for (const Number& n : numbers)
        EXPECT_EQ(StreamTexts::leadingNumber(n.text), n.value) << n.text;
}

TEST(StreamTexts, ReferencesMarkersAndRenamedEntries) {
    struct Case {
        const char* reference;
        bool marker;
        const char* cut;
    };
    // The second field must be compared as a whole: 64 makes a marker, 640 does not. The cut keeps
    // everything up to and including the tenth colon; a shorter or empty reference comes back
    // unchanged.
    const Case cases[] = {
        {"1:0:19:283D:3FB:1:C00000:0:0:0:", false, "1:0:19:283D:3FB:1:C00000:0:0:0:"},
        {"1:64:1:0:0:0:0:0:0:0::--- News ---", true, "1:64:1:0:0:0:0:0:0:0:"},
        {"1:0:19:283D:3FB:1:C00000:0:0:0::Das Erste HD", false, "1:0:19:283D:3FB:1:C00000:0:0:0:"},
        {"1:640:1:0", false, "1:640:1:0"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StreamRuns::isMarker(c.reference), c.marker) << c.reference;
        EXPECT_EQ(StreamRuns::withoutRenamedName(c.reference), QString(c.cut)) << c.reference;
    }
    // The hex digits of a reference count as equal in either case.
    EXPECT_TRUE(StreamRuns::sameService("1:0:19:283d:3fb:1:c00000:0:0:0:", "1:0:19:283D:3FB:1:C00000:0:0:0:"));
}

TEST(StreamTexts, RunningTimePrefix) {
    EpgClass e;
    e.Start = 1000;
    e.Duration = 1000;
    struct Case {
        qint32 start, duration, now;
        const char* text;
    };
    // The share is padded to two digits: 50 of 1000 seconds give "(05%) ". Blanks take its place
    // once the event is over, for a start of 0, and for a duration of 0, which has no share to
    // compute.
    const Case cases[] = {
        {1000, 1000, 1050, "(05%) "}, {1000, 1000, 1500, "(50%) "}, {1000, 1000, 1990, "(99%) "},
        {1000, 1000, 2100, "         "}, {0, 1000, 1500, "         "}, {1000, 0, 1500, "         "},
    };
    for (const Case& c : cases) {
        e.Start = c.start;
        e.Duration = c.duration;
        EXPECT_EQ(e.ProzentRunningTime(c.now), QString(c.text)) << c.now;
    }
}

TEST(StreamTexts, SelectedEventTextAndTooltip) {
    EpgClass e;
    e.Title = "Tom & Jerry";
    e.Description = "Cartoon";
    e.DescriptionExtended = QString("Line one") + QChar(0x8A) + "Line two";
    e.Start = qint32(QDateTime(QDate(2024, 12, 17), QTime(20, 0)).toSecsSinceEpoch());
    e.Duration = 3600;
    const QDateTime now(QDate(2024, 12, 17), QTime(20, 30));
    const QString text = StreamTexts::selectedEventText(e, now);
    EXPECT_TRUE(text.startsWith("Tom & Jerry (Cartoon)\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("(30 min.)")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\n\nLine one\nLine two")) << text.toStdString();
    // Ended: no negative minutes.
    EXPECT_TRUE(StreamTexts::selectedEventText(e, now.addSecs(7200)).contains("(0 min.)"));
    // No title: only the long description.
    e.Title.clear();
    e.Description.clear();
    // The two line breaks stay in front of the long description even when nothing stands before
    // them.
    EXPECT_EQ(StreamTexts::selectedEventText(e, now), "\n\nLine one\nLine two");
    // The tip is empty here although the long description still has text.
    EXPECT_EQ(StreamTexts::eventToolTip(e), QString());

    e.Title = "News";
    e.NextTitle = "Weather";
    const QString tip = StreamTexts::eventToolTip(e);
    EXPECT_TRUE(tip.startsWith("News \n")) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QString(25, '-'))) << tip.toStdString();
    // Unlike selectedEventText, the tip does not turn this character into a line break.
    EXPECT_TRUE(tip.contains(QChar(0x8A))); // as the receiver sent it
    EXPECT_TRUE(tip.contains("Weather \n"));

    // 2730 / 60 is 45.5; this text keeps the half minute that minutesText would cut.
    e.Duration = 2730;
    e.ServiceName = "ARD";
    EXPECT_TRUE(StreamTexts::eventInfoText(e).contains("(45.5 min)")) << StreamTexts::eventInfoText(e).toStdString();
}

TEST(StreamTexts, RecordingAndPlayFileArguments) {
    // The blank in the path needs no quoting, because each argument is an entry of its own in the
    // list.
    EXPECT_EQ(StreamTexts::recordingArgs("/tmp/p.m3u", "/tmp/a b.ts", false),
              (QStringList{"-vvv", "/tmp/p.m3u", "--intf=dummy", "--sout=file/ts:/tmp/a b.ts"}));
    EXPECT_EQ(StreamTexts::recordingArgs("x", "f.ts", true).last(), "--sout-all");
    // VLC's short form ends a path at a double quote.
    EXPECT_EQ(StreamTexts::recordingArgs("x", "/tmp/Film \"Der Fall\" \\1.ts", false).last(),
              "--sout=#std{access=file,mux=ts,dst=\"/tmp/Film \\\"Der Fall\\\" \\\\1.ts\"}");
    // It takes a backslash before a backslash or a quote as an escape too.
    EXPECT_EQ(StreamTexts::recordingArgs("x", R"(/tmp/a\\b it\'s.ts)", false).last(),
              R"(--sout=#std{access=file,mux=ts,dst="/tmp/a\\\\b it\\'s.ts"})");
    EXPECT_EQ(StreamTexts::playFileArgs("/tmp/a.ts", true, true, "blend"),
              (QStringList{"/tmp/a.ts", "--fullscreen", "--deinterlace=1", "--deinterlace-mode=blend"}));
    // Without deinterlacing the mode "x" is left out.
    EXPECT_EQ(StreamTexts::playFileArgs("/tmp/a.ts", false, false, "x"), QStringList{"/tmp/a.ts"});
}

} // namespace
