#pragma once
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The receiver's packages as the Plugins tab and the feed browser see them: installed ones
// (from the names in opkg's info folder) and offered ones (from a feed's package list), the
// rows of their type lists, and the readers of opkg's answers. No widget in here.
namespace PluginNames {
// The name without its last "." and what follows (a name without a dot is its own stem).
QString stem(const QString& name);
// Field n (from 1) of text split at separator; empty beyond the last.
QString field(const QString& text, const QString& separator, int n);
inline QString pluginPrefix() { return QStringLiteral("enigma2-plugin-"); }
} // namespace PluginNames

// One installed package: its entries in opkg's info folder and what its control file says.
class PluginClass {
public:
    QStringList myFiles;
    bool otherIpkg = false;
    QString myName;
    QString myType;
    QString info;
    QString Section;
    QString Version;
    QString UpgradeVersion;

    QString Package() const;
    QString PluginIpkgName() const { return Package(); }
    qint32 FileCount() const { return qint32(myFiles.size()); }
    QString PluginType() const;
    QString PluginName() const;
    bool isUpgradeable() const { return !UpgradeVersion.isEmpty(); }
    // Takes the text of the package's control file: Section and Version from their lines.
    void setControlText(const QString& text);

private:
    QString FirstFile() const { return myFiles.value(0); }
};
using PluginPtr = std::shared_ptr<PluginClass>;

struct PluginContainerClass {
    QList<PluginPtr> myPlugins;
};
using PluginContainerPtr = std::shared_ptr<PluginContainerClass>;

// One row of the Plugins tab's type list.
struct PluginTypeRow {
    QString type;
    PluginContainerPtr container;
    bool bold = false;
};

// The installed packages of one listing of the info folder and the rows of the type list:
// the types in the order they first occur, then "All" with every package.
struct InstalledPackages {
    QList<PluginPtr> plugins;
    QList<PluginTypeRow> rows;
};
// names: the entries of the info folder in listing order. readControl (may be empty) is asked
// for the control file of each other package, whose section decides "conf" packages.
InstalledPackages groupInstalled(const QStringList& names, const QString& allText,
                                 const std::function<QString(const QString& package)>& readControl);

// "opkg list-upgradable" output: sets UpgradeVersion of every matching package and returns
// them in the order found. A line is "name - installed - offered".
QList<PluginPtr> markUpgradable(const QString& output, const QList<PluginPtr>& plugins);

// One package a feed offers.
class PluginFeedClass {
public:
    QString DownloadPath; // the address of the feed's package index
    QString Package;
    QString Info;
    QString FileName;
    QString Version;
    QString Section;
    bool otherIpkg = false;
    bool isInstalled = false;
    QString myName;
    QString myType;

    QString PluginType() const;
    QString PluginName() const;
    QString DownloadURL() const;
};
using PluginFeedPtr = std::shared_ptr<PluginFeedClass>;

struct PluginFeedContainerClass {
    QList<PluginFeedPtr> myPlugins;
};
using PluginFeedContainerPtr = std::shared_ptr<PluginFeedContainerClass>;

// A feed as "opkg update" names it: the list file on the receiver and the index address.
struct FeedClass {
    QString Name; // list file on the receiver
    QString Path; // index address
};

// A feed and its packages, read from its list file.
class FeedPluginClass {
public:
    FeedPluginClass(const QString& listFile, const QString& indexAddress);
    QList<PluginFeedPtr> myPlugins;
    QString Path;
    QString Name;
    QString FeedURL;
    // Adds a record without a name for the text before the list's first "Package: " line (also
    // when there is none), then one record per stanza that names a package (stanzas end at blank
    // lines; keys count only at the start of a line).
    void CreateMyPlugins(const QString& listText);
};

// One row of the feed browser's type list.
struct PluginFeedTypeRow {
    QString type;
    PluginFeedContainerPtr container;
    bool bold = false;
};

// Every package of the feeds in feed order, and the type rows: the types as they first
// occur, then "All" with every package that has a name. With installed given, packages of
// the same name are marked installed, and progressMark runs at every 500th record of each
// feed, counted from the feed's first.
struct OfferedPackages {
    QList<PluginFeedPtr> plugins;
    QList<PluginFeedTypeRow> rows;
};
OfferedPackages groupOffered(const QList<std::shared_ptr<FeedPluginClass>>& feeds, const QString& allText,
                             const QList<PluginPtr>* installed,
                             const std::function<void()>& progressMark = {});

// The feeds that an "opkg update" run names, in order.
QList<FeedClass> feedsFromUpdate(const QString& output);

Q_DECLARE_METATYPE(PluginPtr)
Q_DECLARE_METATYPE(PluginContainerPtr)
Q_DECLARE_METATYPE(PluginFeedPtr)
Q_DECLARE_METATYPE(PluginFeedContainerPtr)
