// Package records, their grouping into types, the feeds of an "opkg update" run, the upgrade
// list and the opkg lines the jobs send.
#include "control/PackageJob.h"
#include "control/PluginRecords.h"
#include "support/FakeBox.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
// Keeps the order and the duplicates of the list, so one comparison checks the order, the names
// and the number of records at once.
QStringList namesOf(const QList<PluginPtr>& list) {
    QStringList out;
    for (const PluginPtr& p : list)
        out << p->PluginName();
    return out;
}
// Includes the closing "All" row, which lets a test see both the order of the types and that the
// collective row comes last.
QStringList typesOf(const InstalledPackages& g) {
    QStringList out;
    for (const PluginTypeRow& r : g.rows)
        out << r.type;
    return out;
}
} // namespace

// A package is known by its file names alone. The package is the file name without its last
// suffix, so "enigma2-plugin-extensions-foo.bar.control" keeps the inner ".bar" and a name without
// a suffix is taken whole. The type is the part after "enigma2-plugin-", and the name is the rest
// with its own dashes. With no rest, as in "enigma2-plugin-extensions", the type serves as the
// name too.
TEST(PluginRecords, InstalledNamesAndTypes) {
    const struct {
        QStringList files;
        bool other;
        QString package, type, name;
    } cases[] = {
        {{"enigma2-plugin-extensions-foo.control", "enigma2-plugin-extensions-foo.list",
          "enigma2-plugin-extensions-foo.postinst"},
         false, "enigma2-plugin-extensions-foo", "extensions", "foo"},
        {{"enigma2-plugin-extensions-foo.bar.control"}, false, "enigma2-plugin-extensions-foo.bar", "extensions",
         "foo.bar"},
        {{"enigma2-plugin-extensions-foo-bar.control"}, false, "enigma2-plugin-extensions-foo-bar", "extensions",
         "foo-bar"},
        {{"enigma2-plugin-extensions.control"}, false, "enigma2-plugin-extensions", "extensions", "extensions"},
        {{"busybox.control", "busybox.list"}, true, "busybox", "Others", "busybox"},
        {{"enigma2-plugin-extensions-foo"}, false, "enigma2-plugin-extensions-foo", "extensions", "foo"},
    };
    for (const auto& c : cases) {
        PluginClass p;
        p.myFiles = c.files;
        // The flag is set by hand because no grouping runs here. The busybox row is the one that
        // has it, and it expects the type "Others" and the whole package name.
        p.otherIpkg = c.other;
        EXPECT_EQ(p.Package(), c.package);
        EXPECT_EQ(p.PluginType(), c.type) << c.package.toStdString();
        EXPECT_EQ(p.PluginName(), c.name) << c.package.toStdString();
        // The count is of files, not of packages: the first row has a .control, a .list and a
        // .postinst file and so expects 3.
        EXPECT_EQ(p.FileCount(), c.files.size());
    }
    // A fresh record that gets its fields from control text instead of file names. It has a
    // version but no upgrade version, so it must not count as upgradeable.
    PluginClass p;
    p.setControlText("Package: x\nSection: extra\nVersion: 1.0-r0\n");
    EXPECT_EQ(p.Section, "extra");
    EXPECT_EQ(p.Version, "1.0-r0");
    EXPECT_FALSE(p.isUpgradeable());
}

// Neighbouring file names of one package become one record, and the records are then put into type
// rows. The first listing has each package's files side by side; the second breaks that up and
// mixes in names that get no type row.
TEST(PluginRecords, ListingIsGroupedByType) {
    // The names of an info folder in listing order.
    const InstalledPackages g = groupInstalled(
        {"busybox.control", "busybox.list", "enigma2-plugin-extensions-foo.control",
         "enigma2-plugin-extensions-foo.list", "enigma2-plugin-extensions-foo.postinst",
         "enigma2-plugin-systemplugins-bar.control", "enigma2-skin-blue.control"},
        "All", nullptr);
    // The type rows follow the listing, with "All" at the end. busybox comes first in the listing
    // but makes no row of its own.
    EXPECT_EQ(typesOf(g), (QStringList{"extensions", "systemplugins", "skin", "All"}));
    // The order under "All" is not that of the listing: the two enigma2-plugin packages come
    // first, then busybox and blue in the order they were listed.
    EXPECT_EQ(namesOf(g.rows.last().container->myPlugins), (QStringList{"foo", "bar", "busybox", "blue"}));
    EXPECT_TRUE(g.rows.last().bold);
    // The .control, .list and .postinst names of foo stand next to each other, so they are merged
    // into one record with three files.
    EXPECT_EQ(g.rows.at(0).container->myPlugins.first()->FileCount(), 3);
    EXPECT_EQ(g.rows.at(2).container->myPlugins.first()->PluginName(), "blue");

    // Scattered names make several records; prefixes other than enigma2 make their own type;
    // config, gp-cam-feed and conf without its section stay under All only.
    const InstalledPackages h = groupInstalled(
        {"a.control", "b.control", "a.list", "ENIGMA2-PLUGIN-Extensions-Foo.control",
         "enigma2-plugin-extensions-bar.control", "oe-picons-astra.control", "enigma2-config-x.control",
         "gp-cam-feed.control", "enigma2-conf-x.control", "enigma2-conf-y.control"},
        "All", [](const QString& package) {
            // Stands in for reading a package's control file. One package gets a text with a
            // section here; the null string for the others means there is nothing to read.
            return package == "enigma2-conf-y" ? QString("Package: y\nSection: conf\n") : QString();
        });
    // The prefix is matched in either case, and the row keeps the spelling that came first:
    // "Extensions" from the upper-case name also takes in the later "extensions" package, hence
    // the two records checked next.
    EXPECT_EQ(typesOf(h), (QStringList{"Extensions", "oe-picons", "conf", "All"}));
    EXPECT_EQ(h.rows.at(0).container->myPlugins.size(), 2);
    // Positions 0 and 1 hold the two plugin packages, so the scattered names start at 2. b.control
    // stands between a.control and a.list, which ends the first record of a and makes a second
    // one.
    EXPECT_EQ(namesOf(h.plugins).mid(2, 3), (QStringList{"a", "b", "a"}));
    // The control text says "Package: y", and that replaces the name taken from the file,
    // enigma2-conf-y.
    EXPECT_EQ(h.rows.at(2).container->myPlugins.first()->PluginName(), "y");
}

// The upgrade list is picked out of a whole terminal session: echoed commands, download messages
// and prompts have to be passed over, and just the lines of the form "name - old - new" count.
TEST(PluginRecords, UpgradableOutputMarksPackages) {
    InstalledPackages g = groupInstalled({"enigma2-plugin-extensions-openwebif.control", "busybox.control",
                                          "openssl.control"},
                                         "All", nullptr);
    // The lines end in "\r\n", as a terminal sends them, so the carriage return must not end up in
    // the upgrade version. The separator is a dash with spaces around it; the dashes inside a
    // package name do not split it.
    const QString session = "opkg update\r\nDownloading http://x/Packages.gz.\r\nUpdated source 'all'.\r\n"
                            "root@dm7080:~# opkg list-upgradable\r\n"
                            "enigma2-plugin-extensions-openwebif - 1.5.2 - 1.5.3+git1\r\n"
                            "OpenSSL - 3.0.13-r0 - 3.0.14-r0\r\nroot@dm7080:~# ";
    const QList<PluginPtr> up = markUpgradable(session, g.plugins);
    ASSERT_EQ(up.size(), 2);
    EXPECT_EQ(up.at(0)->UpgradeVersion, "1.5.3+git1");
    // The session writes "OpenSSL" while the installed record is "openssl". The names match in
    // spite of the case, and the record keeps its own spelling.
    EXPECT_EQ(up.at(1)->Package(), "openssl");
    // The marks are set on the records of the list itself. Position 1 is busybox, since the plugin
    // package is sorted ahead and the others keep their listing order; it has no line in the
    // session and stays unmarked.
    EXPECT_FALSE(g.plugins.at(1)->isUpgradeable());
}

// Covers how a feed's list is cut into records, which value a repeated key leaves behind, and how
// a download address is joined from the feed's address and the package's file name.
TEST(PluginRecords, FeedListStanzasAndDownloadAddresses) {
    FeedPluginClass feed("/var/lib/opkg/lists/all", "http://feed.example/all/Packages.gz");
    EXPECT_EQ(feed.Name, "all");
    // A new record starts where "Package: " begins a line. The mention inside the description and
    // the indented line do not, so this text gives a and c, plus the record for what stands before
    // a.
    feed.CreateMyPlugins("Package: a\nVersion: 1.0\nFilename: a_1.0_all.ipk\n\n"
                         "Description: mentions Package: b inside\n Package: indented\nPackage: c\n"
                         "Version: 1\nVersion: 2\nSection: extra\n\n\n\n");
    ASSERT_EQ(feed.myPlugins.size(), 3);
    EXPECT_EQ(feed.myPlugins.at(0)->Package, "") << "the list's text before its first package";
    EXPECT_EQ(feed.myPlugins.at(0)->Info, "");
    const PluginFeedPtr a = feed.myPlugins.at(1);
    EXPECT_EQ(a->Package, "a");
    // The feed's address is cut after its last slash, dropping "Packages.gz", and the file name is
    // put in its place.
    EXPECT_EQ(a->DownloadURL(), "http://feed.example/all/a_1.0_all.ipk");
    // The blank line after the stanza is dropped and the address is added as a line of its own,
    // without a line end.
    EXPECT_EQ(a->Info, "Package: a\nVersion: 1.0\nFilename: a_1.0_all.ipk\nDownload URL: "
                       "http://feed.example/all/a_1.0_all.ipk");
    const PluginFeedPtr c = feed.myPlugins.at(2);
    EXPECT_EQ(c->Package, "c") << "keys count at the start of a line only";
    // The key stands twice in this stanza, and the later value wins.
    EXPECT_EQ(c->Version, "2");
    // Without a Filename line the address ends at the feed's folder.
    EXPECT_EQ(c->DownloadURL(), "http://feed.example/all/");

    // Feed records take type and name from the Package field, by the same split as the installed
    // ones, with the type as the name when nothing follows it.
    PluginFeedClass p;
    p.Package = "enigma2-plugin-extensions-foo-bar";
    EXPECT_EQ(p.PluginType(), "extensions");
    EXPECT_EQ(p.PluginName(), "foo-bar");
    p.Package = "enigma2-plugin-skins";
    EXPECT_EQ(p.PluginName(), "skins");
    // There is no slash to cut at, so the path is kept whole and a slash is added before the file
    // name.
    p.DownloadPath = "noslash";
    p.FileName = "x.ipk";
    EXPECT_EQ(p.DownloadURL(), "noslash/x.ipk");
}

// While packages are marked installed, a progress mark comes at every 500th record of each
// feed, counted from that feed's first record; without marking there is none.
TEST(PluginRecords, MarkingGivesAProgressMarkAtEvery500thRecordOfEachFeed) {
    // Fills the records directly instead of parsing a text, so there is no leading record without
    // a name and the counts in the table are exact.
    const auto feedOf = [](int records) {
        auto feed =
            std::make_shared<FeedPluginClass>("/var/lib/opkg/lists/f", "http://feed.example/f/Packages.gz");
        for (int i = 0; i < records; ++i) {
            auto p = std::make_shared<PluginFeedClass>();
            p->Package = QStringLiteral("enigma2-plugin-extensions-p%1").arg(i);
            feed->myPlugins << p;
        }
        return feed;
    };
    // Empty on purpose: it is the pointer to the list that turns the marking on, not what the list
    // holds.
    const QList<PluginPtr> installed;
    const struct {
        QList<int> feeds;
        bool marking;
        // 500 records end at index 499 and give the one mark at 0; with 501 the record at index
        // 500 adds a second.
        int marks;
    } cases[] = {
        {{1200, 300}, true, 4}, // records 0, 500 and 1000 of the first, 0 of the second
        {{1}, true, 1},         {{500}, true, 1}, {{501}, true, 2}, {{}, true, 0}, {{1200, 300}, false, 0},
    };
    for (const auto& c : cases) {
        QList<std::shared_ptr<FeedPluginClass>> feeds;
        for (int n : c.feeds)
            feeds << feedOf(n);
        int marks = 0;
        groupOffered(feeds, "All", c.marking ? &installed : nullptr, [&marks] { ++marks; });
        EXPECT_EQ(marks, c.marks) << c.feeds.size() << " feeds, marking " << c.marking;
    }
}

// The expected number is counted from the text itself, so the fixture can grow without a change
// here. A "Package: " on the very first line has no line break before it and is added separately.
TEST(PluginRecords, TheRealPackagesFileGivesOneRecordPerStanza) {
    QFile f(QStringLiteral(FIXTURES_DIR) + "/opkg/Packages");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    FeedPluginClass feed("/var/lib/opkg/lists/x", "http://h/x/Packages");
    feed.CreateMyPlugins(text);
    // The record without a name first, then one per stanza.
    EXPECT_EQ(feed.myPlugins.size(), 1 + text.count("\nPackage: ") + (text.startsWith("Package: ") ? 1 : 0));
    EXPECT_EQ(feed.myPlugins.first()->Package, "");
    // The record without a name keeps its text with the final line break and gets no download
    // address.
    EXPECT_EQ(feed.myPlugins.first()->Info, "Description: BaseSetup\nMaintainer: dream-alpha\n");
    EXPECT_EQ(feed.myPlugins.at(1)->Package, "enigma2-plugin-extensions-basesetup");
    // The Info of a named record need not begin with its Package line; here the description leads.
    EXPECT_TRUE(feed.myPlugins.at(1)->Info.startsWith("Description: BaseSetup"));
}

// Each feed's first record is its text before the first "Package: " line, also when that text
// is empty or the list could not be read: the progress marks fall at records 0, 500, ... of
// that count, and the record without a name shows in no row.
TEST(PluginRecords, TheTextBeforeTheFirstPackageIsTheFeedsFirstRecord) {
    // The lines end in "\r\n" and each description holds a "Package: " in mid-line, so a split
    // that looked beyond line starts would give too many records.
    const auto listOf = [](const QString& before, int packages) {
        QString text = before;
        for (int i = 1; i <= packages; ++i)
            text += QStringLiteral("Package: enigma2-plugin-extensions-p%1\r\nVersion: 1\r\n"
                                   "Description: also Package: q%1\r\n\r\n")
                        .arg(i);
        return text;
    };
    const QString header = "Description: Feed of the month\r\nMaintainer: someone\r\n";
    const struct {
        const char* what;
        // A count of -1 stands for a list that could not be read; the parser then gets an empty
        // text and must still make its one record.
        QList<std::pair<QString, int>> feeds; // text before the first package, packages
        // 499 packages and the leading record make 500 records, indexes 0 to 499, so the second
        // mark is just missed.
        int marks;
    } cases[] = {
        // Records 0 (no name) and 500 (the 500th package).
        {"text before 500 packages", {{header, 500}}, 2},
        {"500 packages from the first line", {{QString(), 500}}, 2},
        {"499 packages", {{header, 499}}, 1},
        // Records 0, 500 and 1000 of the first feed, 0 of the second.
        {"1000 packages, then a list not read", {{header, 1000}, {QString(), -1}}, 4},
    };
    const QList<PluginPtr> installed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QList<std::shared_ptr<FeedPluginClass>> feeds;
        int named = 0;
        for (const auto& [before, packages] : c.feeds) {
            auto feed = std::make_shared<FeedPluginClass>("/var/lib/opkg/lists/f", "http://f/Packages.gz");
            feed->CreateMyPlugins(packages < 0 ? QString() : listOf(before, packages));
            ASSERT_EQ(feed->myPlugins.size(), 1 + std::max(packages, 0));
            EXPECT_EQ(feed->myPlugins.first()->Package, "");
            // The leading text comes back unchanged apart from its carriage returns.
            EXPECT_EQ(feed->myPlugins.first()->Info, QString(before).remove('\r'));
            if (packages > 0) {
                EXPECT_EQ(feed->myPlugins.at(1)->Package, "enigma2-plugin-extensions-p1");
            }
            named += std::max(packages, 0);
            feeds << feed;
        }
        int marks = 0;
        const OfferedPackages offered = groupOffered(feeds, "All", &installed, [&marks] { ++marks; });
        EXPECT_EQ(marks, c.marks);
        // The flat list still holds the records without a name, one per feed: 1000 packages in two
        // feeds give 1002 entries, while the rows show 1000.
        EXPECT_EQ(offered.plugins.size(), named + c.feeds.size());
        ASSERT_FALSE(offered.rows.isEmpty());
        // Adds up the rows that are not bold, leaving out "All". Its sum must equal the number of
        // named packages, so none is lost or put under two types.
        qsizetype typed = 0;
        for (const PluginFeedTypeRow& row : offered.rows) {
            for (const PluginFeedPtr& p : row.container->myPlugins)
                EXPECT_FALSE(p->Package.isEmpty()) << row.type.toStdString();
            if (!row.bold)
                typed += row.container->myPlugins.size();
        }
        EXPECT_EQ(offered.rows.last().container->myPlugins.size(), named);
        EXPECT_EQ(typed, named);
    }
}

TEST(PluginRecords, FeedsOfAnUpdateRun) {
    // In this older form the address comes from the "Inflating" line and the name from the
    // "Updated list" line after it, without its full stop. The second feed has no "Downloading"
    // line and is found all the same.
    const QString old = "opkg update\r\nDownloading http://f/a/Packages.gz.\r\n"
                        "Inflating http://f/a/Packages.gz.\r\n"
                        "Updated list of available packages in /var/lib/opkg/a.\r\n"
                        "Inflating http://f/b/Packages.gz.\r\n"
                        "Updated list of available packages in /var/lib/opkg/b.\r\nroot@box:~# ";
    const QList<FeedClass> feeds = feedsFromUpdate(old);
    ASSERT_EQ(feeds.size(), 2);
    EXPECT_EQ(feeds.at(0).Name, "/var/lib/opkg/a");
    EXPECT_EQ(feeds.at(0).Path, "http://f/a/Packages.gz");
    EXPECT_EQ(feeds.at(1).Name, "/var/lib/opkg/b");

    // This form names just the source, so 'x' is completed to a path under /var/lib/opkg/lists,
    // and the address comes from the "Downloading" line.
    const QList<FeedClass> newer = feedsFromUpdate(
        "Downloading http://f/all/Packages.gz.\nUpdated source 'all'.\nDownloading http://f/x/Packages.gz.\n"
        "Updated source 'x'.\n");
    ASSERT_EQ(newer.size(), 2);
    EXPECT_EQ(newer.at(1).Name, "/var/lib/opkg/lists/x");
    EXPECT_EQ(newer.at(1).Path, "http://f/x/Packages.gz");
    EXPECT_TRUE(feedsFromUpdate("Collected errors:\n * opkg_download: Failed\n").isEmpty());
}

// The line goes to a shell, so names are put in single quotes and a quote inside becomes '\'' .
// Options pass as whole words known for that kind of job: "--force-depends;" with its semicolon is
// dropped, as is "--force-overwrite" for a removal. No packages give an empty line, except for an
// upgrade, which needs none and ignores the dialog's options.
TEST(PackageJobLines, NamesAreQuotedAndOptionsComeFromTheDialogOnly) {
    using K = PackageJob::Kind;
    const struct {
        K kind;
        QStringList items;
        QString options;
        QString line;
    } cases[] = {
        {K::Feed, {"a", "b"}, "", "opkg install 'a' && opkg install 'b'"},
        {K::Feed, {"a"}, " --force-depends  --force-reinstall", "opkg install --force-depends --force-reinstall 'a'"},
        {K::Remove, {"it's"}, " --force-remove", "opkg remove --force-remove 'it'\\''s'"},
        {K::Remove, {"x; reboot"}, " --force-overwrite", "opkg remove 'x; reboot'"},
        {K::Feed, {"$(reboot)"}, " --force-depends; reboot", "opkg install '$(reboot)'"},
        {K::Files, {"/tmp/a b.ipk"}, "", "opkg install '/tmp/a b.ipk'"},
        {K::Feed, {" "}, "", "opkg install ' '"},
        {K::Feed, {}, " --force-depends", ""},
        {K::Upgrade, {}, " --force-depends", "opkg upgrade --force-maintainer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackageJob::opkgLine(c.kind, c.items, c.options), c.line) << c.line.toStdString();
    EXPECT_EQ(PackageJob::uploadPath("/home/u/x y.ipk"), "/tmp/x y.ipk");
    // The terminal echoes the command with "$?" still in it. That line has no number behind the
    // marker and is passed over in favour of the real 255.
    EXPECT_EQ(PackageJob::statusIn("echo \"opkg exit status: $?\"\r\nopkg exit status: 255\r\n"), 255);
    // With just the echo there is no result yet, which is reported as -1.
    EXPECT_EQ(PackageJob::statusIn("opkg install 'a'; echo \"opkg exit status: $?\""), -1);
    // A package's script that prints the marker itself does not decide the job's result.
    EXPECT_EQ(PackageJob::statusIn("Configuring a.\r\nopkg exit status: 0\r\nopkg exit status: 1\r\n"), 1);
    EXPECT_EQ(PackageJob::statusIn("opkg exit status: 99999999999\r\n"), -1) << "no shell's status";
}
