// What opkg and the feeds answer: the listing of opkg's info folder and a control file,
// "opkg list-upgradable", "opkg update", a feed's package list, and the exit status a package
// job reads from its session. The input is those five texts, separated by lines "----".
// Every package lands in exactly one record, the "All" rows hold every package, the text before
// a feed's first package is a nameless first record that no row shows, downloads stay in their
// folder, and the exit status is the one the job's own echo printed last.
#include "../FuzzTarget.h"

#include "control/FeedDownload.h"
#include "control/PackageJob.h"
#include "control/PluginRecords.h"

#include <QDir>

FUZZ_TARGET(opkg_answers) {
    const QList<QByteArray> texts = Fuzz::parts(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), 5);
    const QString listing = QString::fromUtf8(texts.at(0));
    const QString control = QString::fromUtf8(texts.at(1));
    const QString upgradable = QString::fromUtf8(texts.at(2));
    const QString update = QString::fromUtf8(texts.at(3));
    const QString packages = QString::fromUtf8(texts.at(4));

    const QStringList names = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const InstalledPackages installed =
        groupInstalled(names, QStringLiteral("All"), [&control](const QString&) { return control; });
    QStringList filed;
    for (const PluginPtr& p : installed.plugins) {
        filed << p->myFiles;
        p->PluginType();
        p->PluginName();
    }
    QStringList sortedNames = names, sortedFiled = filed;
    sortedNames.sort();
    sortedFiled.sort();
    FUZZ_CHECK(sortedFiled == sortedNames, listing);
    FUZZ_CHECK(!installed.rows.isEmpty() && installed.rows.last().container->myPlugins == installed.plugins, listing);
    for (const PluginPtr& p : markUpgradable(upgradable, installed.plugins))
        FUZZ_CHECK(installed.plugins.contains(p), upgradable);

    QList<std::shared_ptr<FeedPluginClass>> feeds;
    for (const FeedClass& f : feedsFromUpdate(update)) {
        auto feed = std::make_shared<FeedPluginClass>(f.Name, f.Path);
        feed->CreateMyPlugins(packages);
        feeds << feed;
    }
    auto feed = std::make_shared<FeedPluginClass>(QStringLiteral("/var/lib/opkg/lists/fuzz"),
                                                  QStringLiteral("http://feed.example/fuzz/Packages.gz"));
    feed->CreateMyPlugins(packages);
    feeds << feed;
    const QString folder = QStringLiteral("/tmp/veltrano-fuzz-feed");
    // The text before the first package is the one record without a name, and it stands first.
    FUZZ_CHECK(!feed->myPlugins.isEmpty() && feed->myPlugins.first()->Package.isEmpty(), packages);
    for (const PluginFeedPtr& p : feed->myPlugins) {
        FUZZ_CHECK(p == feed->myPlugins.first() || !p->Package.isEmpty(), p->Info);
        const QString target = FeedDownload::targetPath(folder, p->FileName);
        FUZZ_CHECK(target.isEmpty() || QFileInfo(target).absolutePath() == folder, target);
        FUZZ_CHECK(target.isEmpty() || QDir::cleanPath(target) == target, target);
        FeedDownload::addressAllowed(p->DownloadURL());
    }
    const OfferedPackages offered = groupOffered(feeds, QStringLiteral("All"), &installed.plugins);
    for (const PluginFeedTypeRow& row : offered.rows)
        for (const PluginFeedPtr& p : row.container->myPlugins)
            FUZZ_CHECK(!p->Package.isEmpty(), p->Info); // the nameless record shows in no list
    for (const PluginFeedPtr& p : offered.plugins) {
        p->PluginType();
        p->PluginName();
    }

    // The job's own echo comes last: what the packages printed before it does not count.
    const QString session = packages + QStringLiteral("\r\n") + PackageJob::statusMarker() + QStringLiteral("1\r\n");
    FUZZ_CHECK(PackageJob::statusIn(session) == 1, packages);
    PackageJob::statusIn(packages);
    return 0;
}
