// The package lists at feed size: a 5,000-package feed list (about 3 MB) parsed, typed and
// marked against 2,000 installed packages; 10,000 entries of opkg's info folder grouped into
// packages and types. Bar: each under 200 ms.
#include <QCoreApplication>

#include <cstdio>

#include "control/PluginRecords.h"
#include "support/Figures.h"
#include "support/Timing.h"

namespace {

// Builds the feed text, one record per package, each closed by the empty line that separates
// records. The content depends only on i, so each run parses the same text.
QString feedList(int n) {
    static const char* types[] = {"extensions", "systemplugins", "skins", "softcams", "picons"};
    QString text;
    // An estimate of 620 characters a record, 3.1 million for 5,000 packages, to spare repeated
    // regrowing. A longer text would still fit, as the string grows when needed.
    text.reserve(n * 620);
    for (int i = 0; i < n; ++i) {
        const bool plugin = i % 4 != 3;
        // Every fourth package (i = 3, 7, 11) gets a name outside the enigma2-plugin scheme. For i
        // = 6 the name is "enigma2-plugin-systemplugins-package6", since 6 % 5 picks the second
        // type.
        const QString name = plugin ? QStringLiteral("enigma2-plugin-%1-package%2").arg(QLatin1String(types[i % 5])).arg(i)
                                    : QStringLiteral("%1-skin-theme%2").arg(i % 8 ? "enigma2" : "oe").arg(i);
        // Each arg() fills all places of its number at once, so the name appears throughout the
        // record. For i = 6 the version is "1.6.0+git6-r0" and the size 10006.
        text += QStringLiteral("Package: %1\nVersion: 1.%2.0+git%2-r0\nDepends: python-core, python-twisted-web, "
                               "enigma2, python-requests, python-six\nSection: extra\nArchitecture: all\n"
                               "Maintainer: Feed Team <feed@example.invalid>\nMD5Sum: 0123456789abcdef0123456789abcdef\n"
                               "Size: %3\nFilename: %1_1.%2.0_all.ipk\nSource: git://git.example.invalid/%1.git\n"
                               "Description: The package %1 for the receiver, with a description of some length "
                               "that mentions what it does and where it comes from, as feeds tend to have.\n"
                               "OE: %1\nHomePage: http://www.example.invalid/%1\nLicense: GPLv2\n"
                               "Priority: optional\n\n")
                    .arg(name)
                    .arg(i)
                    .arg(10000 + i);
    }
    return text;
}

// Makes up to five file names per package, cut off exactly at entries: 10,000 give 2,000 whole
// packages, while 7 would give five names of package 0 and two of package 1.
QStringList infoFolder(int entries) {
    QStringList names;
    static const char* suffixes[] = {"control", "list", "postinst", "prerm", "conffiles"};
    // This loop ends by the length of names, not by i. The inner loop tests the length too, so a
    // package may stop partway.
    for (int i = 0; names.size() < entries; ++i)
        for (int s = 0; s < 5 && names.size() < entries; ++s)
            names << (i % 3 ? QStringLiteral("enigma2-plugin-extensions-pkg%1.%2").arg(i).arg(QLatin1String(suffixes[s]))
                            : QStringLiteral("lib-pkg%1-cam-x.%2").arg(i).arg(QLatin1String(suffixes[s])));
    return names;
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    QCoreApplication app(argc, argv);
    const QString list = feedList(5000);
    QStringList installedNames;
    // Only even numbers, all of type extensions. The feed uses that type where i divides by 5, so
    // the names in common are those of 0, 10, 20 up to 3,990: 400 of the 2,000 installed.
    for (int i = 0; i < 2000; ++i)
        installedNames << QStringLiteral("enigma2-plugin-extensions-package%1.control").arg(i * 2);
    const InstalledPackages installed = groupInstalled(installedNames, QStringLiteral("All"), nullptr);
    const QStringList info = infoFolder(10000);
    // Counts the UTF-8 bytes, as a feed file would hold them, not the 16-bit units of the QString.
    std::printf("Package lists (bar: each under 200 ms); feed list %.1f MB\n", list.toUtf8().size() / 1048576.0);
    Bench::Figure feedFigure(QStringLiteral("feed of 5,000 packages parsed, typed, marked"), 200);
    Bench::Figure infoFigure(QStringLiteral("info folder of 10,000 entries grouped"), 200);
    for (int round = 0; round < Bench::rounds(5); ++round) {
        int offered = 0, rows = 0, marked = 0;
        // The feed object and the grouped result are created and released inside the lambda, so
        // each round pays for building and freeing them as well as for parsing. The installed
        // packages were grouped once beforehand and are only passed in by address.
        const double feed = timeIt([&] {
            auto f = std::make_shared<FeedPluginClass>(QStringLiteral("/var/lib/opkg/lists/all"),
                                                       QStringLiteral("http://feed.example.invalid/all/Packages.gz"));
            // Has to come before groupOffered, which is given this feed to group.
            f->CreateMyPlugins(list);
            const OfferedPackages o = groupOffered({f}, QStringLiteral("All"), &installed.plugins);
            offered = int(o.plugins.size());
            rows = int(o.rows.size());
            for (const PluginFeedPtr& p : o.plugins)
                marked += p->isInstalled ? 1 : 0;
        });
        int packages = 0;
        // Only the count leaves the lambda. The grouped result is a temporary, so its release is
        // timed too.
        const double grouped = timeIt([&] { packages = int(groupInstalled(info, QStringLiteral("All"), nullptr).plugins.size()); });
        std::printf("  round %d: feed parsed, typed and marked %.1f ms (%d packages, %d rows, %d installed); "
                    "info folder grouped %.1f ms (%d packages)\n",
                    round + 1, feed, offered, rows, marked, grouped, packages);
        feedFigure.add(feed);
        infoFigure.add(grouped);
    }
    feedFigure.print();
    infoFigure.print();
    return 0;
}
