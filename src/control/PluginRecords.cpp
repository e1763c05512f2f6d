#include "control/PluginRecords.h"

#include "core/LanguageConstants.h"

#include <QRegularExpression>
#include <QSet>

namespace PluginNames {

QString stem(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString field(const QString& text, const QString& separator, int n) {
    if (n < 1)
        return QString();
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseInsensitive).value(n - 1);
}

namespace {
bool isPluginName(const QString& name) {
    return name.startsWith(pluginPrefix(), Qt::CaseInsensitive);
}
} // namespace

} // namespace PluginNames

// ---- installed packages ----

QString PluginClass::Package() const {
    return PluginNames::stem(FirstFile());
}

QString PluginClass::PluginType() const {
    if (!myType.isEmpty())
        return myType;
    if (otherIpkg)
        return LanguageConstants::kOthers();
    return PluginNames::stem(PluginNames::field(FirstFile(), QStringLiteral("-"), 3));
}

QString PluginClass::PluginName() const {
    if (!myName.isEmpty())
        return myName;
    if (otherIpkg)
        return Package();
    const QString type = PluginType();
    const QString name =
        PluginNames::stem(PluginNames::field(FirstFile(), QLatin1Char('-') + type + QLatin1Char('-'), 2));
    return name.isEmpty() ? type : name;
}

void PluginClass::setControlText(const QString& text) {
    info = text;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Section: "), Qt::CaseInsensitive))
            Section = line.mid(9);
        else if (line.startsWith(QStringLiteral("Version: "), Qt::CaseInsensitive))
            Version = line.mid(9);
    }
}

namespace {

// Consecutive names with one stem make one package.
QList<PluginPtr> packagesOf(const QStringList& names, bool other) {
    QList<PluginPtr> out;
    QString current;
    for (const QString& name : names) {
        const QString s = PluginNames::stem(name);
        if (out.isEmpty() || s.compare(current, Qt::CaseInsensitive) != 0) {
            auto p = std::make_shared<PluginClass>();
            p->otherIpkg = other;
            out << p;
            current = s;
        }
        out.last()->myFiles << name;
    }
    return out;
}

template <class Row, class Ptr> void fileUnder(QList<Row>& rows, const QString& type, const Ptr& record) {
    for (Row& row : rows)
        if (row.type.compare(type, Qt::CaseInsensitive) == 0) {
            row.container->myPlugins << record;
            return;
        }
    Row row;
    row.type = type;
    row.container = std::make_shared<typename decltype(row.container)::element_type>();
    row.container->myPlugins << record;
    rows << row;
}

// Other packages whose name reads prefix-word-name with a known type word get that type and
// name; the rest stay under "All" only. sectionOf is asked for "conf" packages only.
template <class Row, class Ptr>
void classifyOthers(QList<Row>& rows, const QList<Ptr>& others, const std::function<QString(const Ptr&)>& packageOf,
                    const std::function<QString(const Ptr&)>& sectionOf) {
    static const QStringList kTypeWords = {QStringLiteral("skin"),    QStringLiteral("cams"),
                                           QStringLiteral("cam"),     QStringLiteral("picons"),
                                           QStringLiteral("picon"),   QStringLiteral("config"),
                                           QStringLiteral("conf"),    QStringLiteral("settings"),
                                           QStringLiteral("setting")};
    for (const Ptr& p : others) {
        const QString package = packageOf(p);
        const QString word = PluginNames::field(package, QStringLiteral("-"), 2).toLower();
        if (!kTypeWords.contains(word) || word == QLatin1String("config") ||
            package.compare(QStringLiteral("gp-cam-feed"), Qt::CaseInsensitive) == 0)
            continue;
        if (word == QLatin1String("conf") && sectionOf(p).trimmed().compare(word, Qt::CaseInsensitive) != 0)
            continue;
        p->myName = PluginNames::field(package, QLatin1Char('-') + word + QLatin1Char('-'), 2);
        const QString prefix = PluginNames::field(package, QStringLiteral("-"), 1);
        p->myType = prefix.compare(QStringLiteral("enigma2"), Qt::CaseInsensitive) == 0
                        ? word
                        : prefix + QLatin1Char('-') + word;
        fileUnder(rows, p->myType, p);
    }
}

} // namespace

InstalledPackages groupInstalled(const QStringList& names, const QString& allText,
                                 const std::function<QString(const QString& package)>& readControl) {
    QStringList pluginNames, otherNames;
    for (const QString& name : names)
        (PluginNames::isPluginName(name) ? pluginNames : otherNames) << name;
    InstalledPackages result;
    const QList<PluginPtr> plugins = packagesOf(pluginNames, false);
    const QList<PluginPtr> others = packagesOf(otherNames, true);
    result.plugins = plugins + others;
    for (const PluginPtr& p : plugins)
        fileUnder(result.rows, p->PluginType(), p);
    classifyOthers<PluginTypeRow, PluginPtr>(
        result.rows, others, [](const PluginPtr& p) { return p->Package(); },
        [&readControl](const PluginPtr& p) {
            if (readControl)
                p->setControlText(readControl(p->Package()));
            return p->Section;
        });

    PluginTypeRow all;
    all.type = allText;
    all.container = std::make_shared<PluginContainerClass>();
    all.container->myPlugins = result.plugins;
    all.bold = true;
    result.rows << all;
    return result;
}

OfferedPackages groupOffered(const QList<std::shared_ptr<FeedPluginClass>>& feeds, const QString& allText,
                             const QList<PluginPtr>* installed, const std::function<void()>& progressMark) {
    QSet<QString> installedNames;
    if (installed)
        for (const PluginPtr& p : *installed)
            installedNames.insert(p->Package().toLower());
    OfferedPackages result;
    QList<PluginFeedPtr> plugins, others;
    for (const auto& feed : feeds)
        for (qsizetype n = 0; n < feed->myPlugins.size(); ++n) {
            const PluginFeedPtr& p = feed->myPlugins.at(n);
            if (installed && installedNames.contains(p->Package.toLower()))
                p->isInstalled = true;
            result.plugins << p;
            if (installed && progressMark && n % 500 == 0)
                progressMark();
            if (PluginNames::isPluginName(p->Package)) {
                plugins << p;
            } else if (!p->Package.isEmpty()) {
                p->otherIpkg = true;
                others << p;
            }
        }
    for (const PluginFeedPtr& p : plugins)
        fileUnder(result.rows, p->PluginType(), p);
    classifyOthers<PluginFeedTypeRow, PluginFeedPtr>(
        result.rows, others, [](const PluginFeedPtr& p) { return p->Package; },
        [](const PluginFeedPtr& p) { return p->Section; });
    PluginFeedTypeRow all;
    all.type = allText;
    all.container = std::make_shared<PluginFeedContainerClass>();
    for (const PluginFeedPtr& p : result.plugins)
        if (!p->PluginName().isEmpty())
            all.container->myPlugins << p;
    all.bold = true;
    result.rows << all;
    return result;
}

QList<PluginPtr> markUpgradable(const QString& output, const QList<PluginPtr>& plugins) {
    QList<PluginPtr> found;
    for (QString line : output.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        const QStringList parts = line.split(QStringLiteral(" - "));
        if (parts.size() < 3)
            continue;
        const QString name = parts.first().trimmed();
        const QString version = parts.last().trimmed();
        for (const PluginPtr& p : plugins)
            if (p->Package().compare(name, Qt::CaseInsensitive) == 0) {
                p->UpgradeVersion = version;
                found << p;
            }
    }
    return found;
}

// ---- offered packages ----

QString PluginFeedClass::PluginType() const {
    if (!myType.isEmpty())
        return myType;
    if (otherIpkg)
        return LanguageConstants::kOthers();
    return PluginNames::stem(PluginNames::field(Package, QStringLiteral("-"), 3));
}

QString PluginFeedClass::PluginName() const {
    if (!myName.isEmpty())
        return myName;
    if (otherIpkg)
        return Package;
    const QString type = PluginType();
    const QString name = PluginNames::field(Package, QLatin1Char('-') + type + QLatin1Char('-'), 2);
    return name.isEmpty() ? type : name;
}

QString PluginFeedClass::DownloadURL() const {
    const qsizetype slash = DownloadPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? DownloadPath : DownloadPath.left(slash);
    return folder + QLatin1Char('/') + FileName;
}

FeedPluginClass::FeedPluginClass(const QString& listFile, const QString& indexAddress)
    : Path(listFile), Name(listFile.section(QLatin1Char('/'), -1)), FeedURL(indexAddress) {}

void FeedPluginClass::CreateMyPlugins(const QString& listText) {
    const auto take = [](QStringView line, QLatin1String key, QString& into) {
        if (!line.startsWith(key, Qt::CaseInsensitive))
            return false;
        into = line.mid(key.size()).trimmed().toString();
        return true;
    };
    // The text before the first "Package: " line is one record without a name. It shows in no
    // list, but it is the feed's first record, which the progress marks count from.
    static const QRegularExpression kFirstPackage(QStringLiteral("^Package: "),
                                                  QRegularExpression::MultilineOption |
                                                      QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch firstPackage = kFirstPackage.match(listText);
    auto nameless = std::make_shared<PluginFeedClass>();
    nameless->DownloadPath = FeedURL;
    nameless->Info = listText.left(firstPackage.hasMatch() ? firstPackage.capturedStart() : listText.size());
    nameless->Info.remove(QLatin1Char('\r'));
    myPlugins << nameless;

    // One pass over the lines: a blank line ends a stanza; keys count at the start of a line.
    const QStringView text(listText);
    PluginFeedPtr p;
    qsizetype first = -1, last = -1; // the stanza's text, as offsets into the list
    const auto close = [&] {
        if (p && !p->Package.isEmpty()) {
            QString info = text.mid(first, last - first).toString();
            info.remove(QLatin1Char('\r'));
            p->Info = info + QStringLiteral("\nDownload URL: ") + p->DownloadURL();
            myPlugins << p;
        }
        p.reset();
        first = -1;
    };
    qsizetype at = 0;
    while (at <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        if (end < 0)
            end = text.size();
        QStringView line = text.mid(at, end - at);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty()) {
            close();
        } else {
            if (!p) {
                p = std::make_shared<PluginFeedClass>();
                p->DownloadPath = FeedURL;
                first = at;
            }
            last = at + line.size();
            take(line, QLatin1String("Package: "), p->Package) ||
                take(line, QLatin1String("Filename: "), p->FileName) ||
                take(line, QLatin1String("Version: "), p->Version) || take(line, QLatin1String("Section: "), p->Section);
        }
        at = end + 1;
    }
    close();
}

QList<FeedClass> feedsFromUpdate(const QString& output) {
    QList<FeedClass> feeds;
    QStringList lines = output.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line.remove(QLatin1Char('\r'));
    const auto stripDot = [](QString s) {
        s = s.trimmed();
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s;
    };
    static const QString kInflating = QStringLiteral("Inflating ");
    static const QString kUpdatedList = QStringLiteral("Updated list of available packages in ");
    static const QRegularExpression kDownloading(QStringLiteral("^Downloading (\\S+)"));
    static const QRegularExpression kUpdatedSource(QStringLiteral("^Updated source '([^'/]+)'"));
    QString lastDownload;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const qsizetype at = line.indexOf(kInflating);
        if (at >= 0 && i + 1 < lines.size() && lines.at(i + 1).contains(kUpdatedList)) {
            const QString next = lines.at(i + 1);
            feeds << FeedClass{stripDot(next.mid(next.indexOf(kUpdatedList) + kUpdatedList.size())),
                               stripDot(line.mid(at + kInflating.size()))};
            continue;
        }
        const QRegularExpressionMatch d = kDownloading.match(line);
        if (d.hasMatch())
            lastDownload = stripDot(d.captured(1));
        // Newer opkg names the source only; its list lies in opkg's lists folder.
        const QRegularExpressionMatch u = kUpdatedSource.match(line);
        if (u.hasMatch())
            feeds << FeedClass{QStringLiteral("/var/lib/opkg/lists/") + u.captured(1), lastDownload};
    }
    return feeds;
}
