// The receiver's automounter map: reading, which lines are this computer's, rebuilding, and
// what goes back to the receiver.
#include <gtest/gtest.h>

#include "support/QtPrinting.h"
#include "receiver/AutoNetworkClass.h"

namespace {

const QString kIp = "192.168.1.2";

// A map as receivers hold it: other servers, comments, a blank line, CR LF ends.
const QString kMap = "# automounter map\r\n"
                     "NAS_Movies -fstype=cifs,rw,user=x ://192.168.1.20/movies\r\n"
                     "\r\n"
                     "Mac_Old -fstype=nfs,rw,soft,tcp,nolock 192.168.1.2:/home/u/Old\r\n"
                     "   \r\n"
                     "# Mac_Gone -fstype=nfs 192.168.1.2:/home/u/Gone\r\n"
                     "Other -fstype=nfs,rw 10.192.168.1.2:/x\r\n"
                     "Mac_Two -fstype=nfs,rw,soft,tcp,nolock 192.168.1.2:/srv/Two\r\n";

AutoNetworkClass makeMap(const QString& text, QStringList* removed = nullptr) {
    AutoNetworkClass map(text);
    map.LocalIP = [] { return kIp; };
    map.RemoveMovieLocation = [removed](const QString& p) {
        if (removed)
            *removed << p;
    };
    return map;
}

} // namespace

TEST(AutofsMap, ReadsNonEmptyLinesAndWritesThemBackWithLf) {
    const AutoNetworkClass map = makeMap(kMap);
    ASSERT_EQ(map.myLines.size(), 7);
    EXPECT_EQ(map.myLines[3], "   "); // a line of blanks is not empty: it stays
    EXPECT_EQ(map.GetAutoNetworkString(),
              QString(kMap).replace("\r\n\r\n", "\r\n").replace("\r\n", "\n").chopped(1));
    EXPECT_EQ(makeMap("").GetAutoNetworkString(), "");
    EXPECT_EQ(makeMap("a\rb\n\nc").myLines, QStringList({"a", "b", "c"}));
}

TEST(AutofsMap, MacLinesNeedTheWholeAddressOutsideComments) {
    struct Case {
        const char* line;
        bool mac;
    } cases[] = {
        {"Mac_A -fstype=nfs 192.168.1.2:/a", true},
        {"  Mac_A -fstype=nfs 192.168.1.2:/a", true},
        {"X -fstype=nfs 192.168.1.20:/a", false},   // a longer address
        {"X -fstype=nfs 10.192.168.1.2:/a", false}, // ends with it
        {"X -fstype=nfs 192.168.1.2.5:/a", false},
        {"# Mac_A -fstype=nfs 192.168.1.2:/a", false},
        {"  #Mac_A 192.168.1.2:/a", false},
        {"X -fstype=nfs 192.168.1.20:/a 192.168.1.2:/b", true}, // a later whole occurrence counts
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoNetworkClass::isMacLine(c.line, kIp), c.mac) << c.line;
    EXPECT_FALSE(AutoNetworkClass::isMacLine("Mac_A -fstype=nfs 192.168.1.2:/a", ""));
}

TEST(AutofsMap, ConfirmRemovesOwnLocationsAndLinesThenAppendsRows) {
    QStringList removed;
    AutoNetworkClass map = makeMap(kMap, &removed);
    map.RemoveAllMacMovieLocations();
    EXPECT_EQ(removed, QStringList({"/media/net/Mac_Old/", "/media/net/autofs/Mac_Old/",
                                    "/media/net/Mac_Two/", "/media/net/autofs/Mac_Two/"}));
    EXPECT_EQ(map.myLines.size(), 7); // locations only

    map.RemoveAllMacLines();
    map.CreateMacLines({{"/home/u/Movies", " Mac_Movies ", true},
                        {"/home/u/NoName", "   ", true},
                        {"/home/u/Tom & Jerry (1)", "Mac_TJ", false},
                        {"/home/u/x", "My Movies\nEvil -fstype=nfs 1.2.3.4:/", false}});
    EXPECT_EQ(map.GetAutoNetworkString(),
              "# automounter map\n"
              "NAS_Movies -fstype=cifs,rw,user=x ://192.168.1.20/movies\n"
              "   \n"
              "# Mac_Gone -fstype=nfs 192.168.1.2:/home/u/Gone\n"
              "Other -fstype=nfs,rw 10.192.168.1.2:/x\n"
              "Mac_Movies -fstype=nfs,rw,soft,tcp,nolock 192.168.1.2:/home/u/Movies\n"
              "Mac_TJ -fstype=nfs,rw,soft,tcp,nolock 192.168.1.2:/home/u/Tom \\& Jerry \\(1\\)\n"
              "My_Movies_Evil_-fstype=nfs_1.2.3.4:/ -fstype=nfs,rw,soft,tcp,nolock 192.168.1.2:/home/u/x");
}

TEST(AutofsMap, EmptyMapGetsOnlyTheNewLines) {
    QStringList removed;
    AutoNetworkClass map = makeMap("", &removed);
    map.RemoveAllMacMovieLocations();
    map.RemoveAllMacLines();
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(map.GetAutoNetworkString(), "");
    map.CreateMacLines({{"/srv/a", "A", false}});
    EXPECT_EQ(map.GetAutoNetworkString(), "A -fstype=nfs,rw,soft,tcp,nolock 192.168.1.2:/srv/a");
}

TEST(AutofsMap, NoAddressKeepsEveryLine) {
    AutoNetworkClass map(kMap);
    map.LocalIP = [] { return QString(); };
    map.RemoveMovieLocation = [](const QString&) { FAIL() << "nothing is this computer's"; };
    map.RemoveAllMacMovieLocations();
    map.RemoveAllMacLines();
    EXPECT_EQ(map.myLines.size(), 7);
}

TEST(AutofsMap, MountNameOfTheFirstNonCommentLineHoldingTheText) {
    const AutoNetworkClass map = makeMap(kMap);
    EXPECT_EQ(map.GetMountName("/SRV/two"), "Mac_Two"); // letter case ignored
    EXPECT_EQ(map.GetMountName("/home/u/Gone"), "");    // only in a comment
    EXPECT_EQ(map.GetMountName("/nowhere"), "");
    EXPECT_EQ(map.GetMountName("192.168.1.20"), "NAS_Movies"); // any server's line
    EXPECT_EQ(AutoNetworkClass::MountNameOf("  Key\t-x y"), "Key\t-x");
}

TEST(AutofsMap, ClassifiesWebAnswers) {
    using A = AutoNetworkClass::MapAnswer;
    const struct {
        int status;
        const char* text;
        A answer;
    } cases[] = {
        {200, "Mac_A -fstype=nfs 1.2.3.4:/a\n", A::Text},
        {200, "", A::Text}, // the file is there and empty
        {404, "File '/etc/auto.network' not found", A::Missing},
        {200, "File '/etc/auto.network' not found", A::Missing},
        {0, "", A::Failed},
        {401, "Unauthorized", A::Failed},
        {500, "Mac_A -fstype=nfs 1.2.3.4:/a\n", A::Failed},
        {200, "<html><head><title>404 - No Such Resource</title>", A::Failed},
        {200, "Unauthorized", A::Failed},
        {200, "<?xml version=\"1.0\"?><e2simplexmlresult>", A::Failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoNetworkClass::Classify({c.status, QString::fromUtf8(c.text)}), c.answer)
            << c.status << c.text;
}

namespace {

// A map line that counts how often lines move.
struct CountedLine {
    QString text;
    static inline int moves = 0;
    CountedLine(const QString& t) : text(t) {}
    CountedLine(const CountedLine&) = default;
    CountedLine& operator=(const CountedLine&) = default;
    CountedLine(CountedLine&& o) noexcept : text(std::move(o.text)) { ++moves; }
    CountedLine& operator=(CountedLine&& o) noexcept {
        text = std::move(o.text);
        ++moves;
        return *this;
    }
};

} // namespace

TEST(AutofsMap, CleanUpMovesEachLineAtMostOnce) {
    // Every other line is this computer's: removing them one at a time would move the rest of
    // the map each time.
    QList<CountedLine> lines;
    QStringList expected;
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        const QString line = i % 2 ? "Mac_" + QString::number(i) + " -fstype=nfs 192.168.1.2:/m" + QString::number(i)
                                   : "Other_" + QString::number(i) + " -fstype=nfs 10.0.0.1:/o";
        lines.append(CountedLine(line));
        if (i % 2 == 0)
            expected << line;
    }
    CountedLine::moves = 0;
    AutoNetworkClass::RemoveLines(lines, [](const CountedLine& l) { return AutoNetworkClass::isMacLine(l.text, kIp); });
    EXPECT_LE(CountedLine::moves, count);
    QStringList kept;
    for (const CountedLine& l : lines)
        kept << l.text;
    EXPECT_EQ(kept, expected);

    AutoNetworkClass map = makeMap((QStringList(expected) << "Mac_x -fstype=nfs 192.168.1.2:/x").join('\n'));
    map.RemoveAllMacLines();
    EXPECT_EQ(map.myLines, expected);
}
