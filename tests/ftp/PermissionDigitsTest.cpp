// Permission digits of listing items, the input sheet's rules and the favourites' stored form.
#include "ftp/FTPListItem.h"
#include "ftp/FtpInputRules.h"
#include "ftp/wFTP.h"
#include "platform/ftp/FTPListing.h"
#include "support/LineEnds.h"

#include <gtest/gtest.h>

namespace {

// Each triplet becomes one digit, with r as 4, w as 2 and x as 1, and the special bits form a
// leading digit that is absent when none is set. A lowercase s or t also counts as execute, an
// uppercase one does not: "-rwsr-xr-x" gives 4755, "-rwSr--r--" gives 4644.
TEST(PermissionDigits, ReadsEveryTripletAndTheSpecialBits) {
    const struct {
        const char* text;
        // Can be shorter than three digits, because a triplet that is missing or holds an
        // unexpected letter adds none: "-rwqr--r--" keeps only its last two and gives "44".
        const char* digits;
    } cases[] = {
        {"drwxr-xr-x", "755"},  {"-rw-r--r--", "644"},  {"lrwxrwxrwx", "777"},  {"----------", "000"},
        {"-RW-R--R--", "644"},  {"drwxr-xr-x+", "755"}, {"-rwxr-x", "75"},      {"", ""},
        {"-rwsr-xr-x", "4755"}, {"drwxrwxrwt", "1777"}, {"-rwSr--r--", "4644"}, {"drwxr-sr-x", "2755"},
        {"drwxrwxrwT", "1776"}, {"-rwsrwsrwt", "7777"}, {"-rwqr--r--", "44"},   {"-rwxrwxrws", "77"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FTPListItem::PermissionStringToNumberString(QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.digits))
            << c.text;
}

TEST(PermissionDigits, ListingsBuildTheProgramsItem) {
    // Has to come before Parse: the rows must be built as FTPListItem for asListItem to return one
    // and for the permission digits to be readable.
    FTPListItem::InstallFactory();
    const FTPListing listing =
        FTPListing::Parse("/home", "drwxrwxrwt    2 root     root          4096 Jan  1  2024 tmp\r\n"
                                   "-rwsr-xr-x    1 root     root            10 Jan  1  2024 tool\r\n");
    ASSERT_EQ(listing.Count(), 2);
    const FTPListItem* tmp = asListItem(listing.Item(0));
    ASSERT_NE(tmp, nullptr);
    EXPECT_EQ(tmp->PermissionNumberString(), "1777");
    EXPECT_EQ(asListItem(listing.Item(1))->PermissionNumberString(), "4755");
}

TEST(FtpInputRules, RefusesWhatWouldChangeTheCommand) {
    using M = FtpInputRules::Mode;
    // The NUL is joined in as a QChar because a plain C string converted to QString would end at
    // it.
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // The rules differ by mode. A slash is fine in a GoTo path but not in a NewFile name, and
    // Permission takes exactly three or four octal digits, so "0758" fails on its 8 and "17777" on
    // its length.
    const struct {
        M mode;
        QString text;
        bool refused;
    } cases[] = {
        {M::Rename, "new name.txt", false},
        {M::Rename, "a\r\nDELE x", true},
        {M::Rename, nul, true},
        {M::Rename, "a\nb", true},
        {M::Rename, "tab\tname", true},
        {M::CreateDirectory, "x\r", true},
        {M::CreateDirectory, "untitled", false},
        {M::GoTo, "etc/enigma2", false},
        {M::GoTo, "/etc\n", true},
        {M::NewFile, "", true},
        {M::NewFile, "..", true},
        {M::NewFile, ".", true},
        {M::NewFile, "/", true},
        {M::NewFile, "a/b", true},
        {M::NewFile, "ok.txt", false},
        {M::Permission, "755", false},
        {M::Permission, "1777", false},
        {M::Permission, "77", true},
        {M::Permission, "8", true},
        {M::Permission, "abc", true},
        {M::Permission, "0758", true},
        {M::Permission, "17777", true},
        {M::Permission, "", true},
    };
    // refusal returns the reason as text, and an empty one means the input is accepted.
    for (const auto& c : cases)
        EXPECT_EQ(!FtpInputRules::refusal(c.mode, c.text).isEmpty(), c.refused)
            << int(c.mode) << " " << c.text.toStdString();
}

// Every mode takes its plain text and refuses it with a line break after or inside it: the
// break would end the FTP command and start another one.
TEST(FtpInputRules, ALineBreakMakesNoTextSendable) {
    using M = FtpInputRules::Mode;
    const struct {
        M mode;
        const char* plain;
    } cases[] = {
        {M::Permission, "755"}, {M::Permission, "1777"},          {M::Rename, "new name.txt"},
        {M::NewFile, "ok.txt"}, {M::CreateDirectory, "untitled"}, {M::GoTo, "etc/enigma2"},
    };
    for (const auto& c : cases) {
        // The plain text has to pass first, so that a refusal in the inner loop can only come from
        // the line break.
        EXPECT_TRUE(FtpInputRules::refusal(c.mode, c.plain).isEmpty()) << c.plain;
        for (const QString& text : LineEnds::around(c.plain))
            EXPECT_FALSE(FtpInputRules::refusal(c.mode, text).isEmpty()) << LineEnds::shown(text);
    }
}

// Three typed digits take over the row's special digit, so 755 on a 1777 row sends 1755. Four
// typed digits are sent as they are, which is how 0755 clears the 4 of a 4755 row. A special digit
// of 0 is not added: 644 on 0644 stays 644.
TEST(FtpInputRules, ThreeDigitsKeepEachRowsSpecialDigit) {
    const struct {
        const char* typed;
        const char* row;
        const char* sent;
    } cases[] = {
        {"755", "644", "755"},    {"755", "1777", "1755"}, {"700", "4755", "4700"},
        {"0755", "4755", "0755"}, {"1777", "755", "1777"}, {"644", "0644", "644"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FtpInputRules::permissionFor(c.typed, c.row), QString::fromLatin1(c.sent))
            << c.typed << c.row;
}

TEST(FtpFavorites, StoredFormRoundTrips) {
    const QList<FTPFavoritesClass> list{{"Settings", "/etc/enigma2"}, {"a b", "/media/hdd/x y"}, {"", ""}};
    const QString stored = FtpFavorites::format(list);
    // A NUL parts name from path and a carriage return parts the entries, with none after the
    // last. The empty favourite is therefore a lone NUL and survives the round trip.
    EXPECT_EQ(stored, QStringLiteral("Settings") + QChar(0) + "/etc/enigma2" + QChar(13) + "a b" + QChar(0) +
                          "/media/hdd/x y" + QChar(13) + QChar(0));
    EXPECT_EQ(FtpFavorites::parse(stored), list);
    EXPECT_EQ(FtpFavorites::format({}), QString());
    EXPECT_TRUE(FtpFavorites::parse(QString()).isEmpty());
    // Text without a NUL yields no path; value(0) also copes with an empty list.
    EXPECT_EQ(FtpFavorites::parse("only name").value(0).myPath, QString());
    EXPECT_EQ(FtpFavorites::defaults(true).first().myPath, "/var/tuxbox/config/enigma");
    EXPECT_EQ(FtpFavorites::defaults(false).first().myPath, "/etc/enigma2");
    // Either separator inside a name or path would split the entry when it is parsed again; a line
    // feed separates nothing and may be stored.
    EXPECT_FALSE(FtpFavorites::isStorable(QStringLiteral("a\rb")));
    EXPECT_FALSE(FtpFavorites::isStorable(QStringLiteral("a") + QChar(0)));
    EXPECT_TRUE(FtpFavorites::isStorable(QStringLiteral("a\nb")));
}

} // namespace
