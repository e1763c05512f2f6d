/*
 * Checks, with no server involved, how raw Unix directory lines become items, how a whole reply
 * becomes a listing, and how byte counts and parent paths are formatted. Single lines go straight
 * to an item's Parse; whole texts go through FTPListing::Parse, which builds its items through a
 * replaceable factory. Parsing is handed a fixed current time, so results do not depend on the day
 * the tests run. The item factory and the default locale are shared by the whole process, so the
 * tests that set them reset them before they end.
 */
#include "platform/ftp/FTPListing.h"
#include "platform/ftp/FTPModule.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Lines that show a time carry no year, so it is worked out from this moment. Jan 1 00:00 is
// already past and stays in 2024, while Mar 3 12:34 would lie ahead and so becomes 2023.
const QDateTime kNow(QDate(2024, 1, 5), QTime(12, 0));

struct LineCase {
    const char* line;
    const char* name;
    // Empty for devices and pipes, which are neither "File", "Directory" nor "Link" but must still
    // parse.
    const char* type;
    // A double holds whole numbers exactly up to 2^53, so 5368709120 can be compared with plain
    // equality. Devices expect 0, as their line has no size.
    double size;
    // The type letter and nine mode letters only: "drwxr-xr-x+" must come out as "drwxr-xr-x".
    const char* permissions;
    const char* owner;
    const char* group;
    const char* linksTo;
    QDateTime modified;
};

class ListLine : public ::testing::TestWithParam<LineCase> {};

} // namespace

TEST_P(ListLine, ParsesUnixListingForms) {
    const LineCase& c = GetParam();
    FTPListItemOriginal item;
    // Stops the case here on failure, since the fields of an unparsed item would only add
    // misleading failures.
    ASSERT_TRUE(item.Parse(c.line, "/etc", kNow)) << c.line;
    EXPECT_EQ(item.Name(), c.name);
    // The folder is passed without a trailing slash, so the parser has to put one between folder
    // and name.
    EXPECT_EQ(item.Path(), QString("/etc/") + c.name);
    EXPECT_EQ(item.Type(), c.type);
    EXPECT_EQ(item.Size(), c.size);
    EXPECT_EQ(item.Permissions(), c.permissions);
    EXPECT_EQ(item.Owner(), c.owner);
    EXPECT_EQ(item.Group(), c.group);
    EXPECT_EQ(item.LinksTo(), c.linksTo);
    EXPECT_EQ(item.LastModified(), c.modified);
    EXPECT_TRUE(item.IsAbsolute());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ListLine,
    ::testing::Values(
        // busybox ftpd: numeric owners, time of day
        LineCase{"drwxr-xr-x    2 0        0            0 Jan  1 00:00 bin", "bin", "Directory", 0,
                 "drwxr-xr-x", "0", "0", "", QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
        // vsftpd: a year instead of the time
        LineCase{"-rw-r--r--    1 0        0         1234 Jun 10  2020 lamedb", "lamedb", "File", 1234,
                 "-rw-r--r--", "0", "0", "", QDateTime(QDate(2020, 6, 10), QTime(0, 0))},
        LineCase{"lrwxrwxrwx    1 root     root           12 Mar  3 12:34 sh -> /bin/busybox", "sh", "Link",
                 12, "lrwxrwxrwx", "root", "root", "/bin/busybox",
                 QDateTime(QDate(2023, 3, 3), QTime(12, 34))},
        // devices show "major, minor" where the size stands
        LineCase{"crw-rw----    1 root     video     29,   0 Jan  1 00:00 fb0", "fb0", "", 0, "crw-rw----",
                 "root", "video", "", QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
        LineCase{"brw-rw----    1 root     disk       8,0 Jan  2  2023 sda", "sda", "", 0, "brw-rw----",
                 "root", "disk", "", QDateTime(QDate(2023, 1, 2), QTime(0, 0))},
        LineCase{"prw-r--r--    1 root     root          0 Jan  3 10:00 fifo", "fifo", "", 0, "prw-r--r--",
                 "root", "root", "", QDateTime(QDate(2024, 1, 3), QTime(10, 0))},
        // a time in the "future" belongs to last year
        LineCase{"-rw-r--r--    1 root     root          5 Dec 31 23:59 late", "late", "File", 5,
                 "-rw-r--r--", "root", "root", "", QDateTime(QDate(2023, 12, 31), QTime(23, 59))},
        // names with blanks, and a size beyond 32 bits
        LineCase{
            "-rw-r--r--    1 root     root   5368709120 Feb 29  2020 20200229 1800 - Das Erste - Film.ts",
            "20200229 1800 - Das Erste - Film.ts", "File", 5368709120.0, "-rw-r--r--", "root", "root", "",
            QDateTime(QDate(2020, 2, 29), QTime(0, 0))},
        // no group column; an ACL mark after the permissions
        LineCase{"-rw-r--r--   1 ftp          77 Jan 01 12:00 nogroup.txt", "nogroup.txt", "File", 77,
                 "-rw-r--r--", "ftp", "", "", QDateTime(QDate(2024, 1, 1), QTime(12, 0))},
        LineCase{"drwxr-xr-x+   3 root root 4096 Aug  7  2022 acl", "acl", "Directory", 4096, "drwxr-xr-x",
                 "root", "root", "", QDateTime(QDate(2022, 8, 7), QTime(0, 0))},
        // a link whose target has blanks; a name that only looks like a link stays whole
        LineCase{"lrwxrwxrwx 1 root root 20 Jan  4 09:00 movie -> /media/hdd/my movie", "movie", "Link", 20,
                 "lrwxrwxrwx", "root", "root", "/media/hdd/my movie",
                 QDateTime(QDate(2024, 1, 4), QTime(9, 0))},
        LineCase{"-rw-r--r-- 1 root root 3 Jan  4 09:00 a -> b", "a -> b", "File", 3, "-rw-r--r--", "root",
                 "root", "", QDateTime(QDate(2024, 1, 4), QTime(9, 0))}));

TEST(FtpListing, SkipsLinesThatAreNoEntries) {
    // Each line breaks one expectation: a summary, nothing at all, a single word, a missing date,
    // an unknown month, a DOS-style listing, and a link with no name before its arrow.
    for (const char* line :
         {"total 48", "", "garbage", "drwxr-xr-x 2 root root 4096 bin",
          "-rw-r--r-- 1 root root 12 Foo 10 2020 x", "01-01-20  12:00AM       <DIR> dos",
          "lrwxrwxrwx 1 root root 4 Jan  4 09:00  -> x"}) {
        // A new item for each line, so that IsValid cannot reflect an earlier one.
        FTPListItemOriginal item;
        EXPECT_FALSE(item.Parse(line, "/", kNow)) << line;
        EXPECT_FALSE(item.IsValid());
    }
}

TEST(FtpListing, KeepsServerOrderAndFiltersHiddenEntries) {
    const QString text = "total 4\r\n"
                         "drwxr-xr-x    2 root root 4096 Jan  1 00:00 .\r\n"
                         "drwxr-xr-x    2 root root 4096 Jan  1 00:00 ..\r\n"
                         "-rw-r--r--    1 root root    1 Jan  1 00:00 zeta\r\n"
                         "-rw-r--r--    1 root root    1 Jan  1 00:00 .profile\r\n"
                         "-rw-r--r--    1 root root    1 Jan  1 00:00 alpha\r\n";
    const FTPListing listing = FTPListing::Parse("/", text, kNow);
    EXPECT_EQ(listing.Path(), "/");
    // Six lines less the "total" one. The entries "." and ".." count too, which puts zeta at index
    // 2, .profile at 3 and alpha at 4.
    ASSERT_EQ(listing.Count(), 5);
    EXPECT_EQ(listing.Item(2)->Name(), "zeta");
    // In the root folder the path must not become "//zeta".
    EXPECT_EQ(listing.Item(2)->Path(), "/zeta");
    EXPECT_EQ(listing.Item(4)->Name(), "alpha");
    const FTPListing visible = listing.VisibleFiles();
    // Dropping ".", ".." and .profile leaves two. Zeta still comes before alpha, so filtering must
    // not sort.
    ASSERT_EQ(visible.Count(), 2);
    EXPECT_EQ(visible.Path(), "/");
    EXPECT_EQ(visible.Item(0)->Name(), "zeta");
    EXPECT_EQ(visible.Item(1)->Name(), "alpha");
    // An index equal to the count gives a null pointer, not an out-of-range access.
    EXPECT_EQ(listing.Item(5), nullptr);
}

namespace {
// Adds nothing to its base; its distinct type is enough for a dynamic_cast to tell who created the
// item.
class ProgramItem : public FTPListItemOriginal {};
} // namespace

TEST(FtpListing, BuildsItemsThroughTheFactory) {
    FTPListItemOriginal::SetFactory([] { return std::make_shared<ProgramItem>(); });
    const FTPListing listing = FTPListing::Parse("/", "-rw-r--r-- 1 root root 1 Jan  1 00:00 a\n", kNow);
    // Cleared before the first assertion, because a failing ASSERT leaves the test at once and
    // later tests would then get ProgramItem objects.
    FTPListItemOriginal::SetFactory({});
    ASSERT_EQ(listing.Count(), 1);
    EXPECT_NE(dynamic_cast<ProgramItem*>(listing.Item(0).get()), nullptr);
}

TEST(FtpModule, FormatBytes) {
    // The expected commas and decimal points come from this locale, so it is fixed whatever the
    // machine uses.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The unit follows from the byte count before rounding: 1048575 is one short of a megabyte, so
    // it stays in K and 1023.999 rounds to "1,024K". Bytes and K show no decimals (1536 is 1.5K,
    // shown as "2K"), while MB and GB show one.
    const std::pair<double, const char*> cases[] = {
        {0, "0B"},          {1023, "1,023B"},      {1024, "1K"},
        {1536, "2K"},       {1048575, "1,024K"},   {1048576, "1.0MB"},
        {1572864, "1.5MB"}, {1073741824, "1.0GB"}, {5368709120.0, "5.0GB"},
    };
    // EXPECT lets the loop go on after a mismatch, so the locale reset below is still reached.
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FTPModule::FormatBytes(bytes), text) << bytes;
    QLocale::setDefault(QLocale::c());
}

TEST(FtpModule, ParentDirectory) {
    // One trailing slash makes no difference, and both the root and an empty path give "/", so
    // climbing repeatedly ends at the root.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/lib", "/usr"}, {"/usr/lib/", "/usr"}, {"/usr", "/"}, {"/usr/", "/"}, {"/", "/"}, {"", "/"},
    };
    for (const auto& [path, parent] : cases)
        EXPECT_EQ(FTPModule::ParentDirectory(path), parent) << path;
}
