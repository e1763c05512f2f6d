#include "webif/MobileFiles.h"

#include <QDir>
#include <QFileInfo>

#include "core/BundleResources.h"
#include "core/GlobalsFiles.h"
#include "core/QuarnPrefs.h"
#include "receiver/GlobalsPrograms.h"
#include "webif/MobilePages.h"

namespace MobileFiles {

using BundleResources::MarkerTemplate;

namespace {
const QString kSharedFolderKey = QStringLiteral("MobileFileBrowserFolder");

QString resolved(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

Kind kindOf(const QFileInfo& target, const QString& root) {
    if (!target.exists() || !inside(target.absoluteFilePath(), root))
        return Kind::Other;
    if (target.isDir())
        return Kind::Folder;
    if (!target.isFile())
        return Kind::Other;
    if (Globals::isStreamable(target.fileName()))
        return Kind::Film;
    if (Globals::isPictureFileQNL(target.fileName()))
        return Kind::Picture;
    return Kind::Other;
}

QString icon(Kind kind) {
    switch (kind) {
    case Kind::Folder:
        return QStringLiteral("mFolderPic.gif");
    case Kind::Film:
        return QStringLiteral("mVlcFilePic.gif");
    case Kind::Picture:
        return QStringLiteral("mPictuterPic.gif");
    case Kind::Other:
        break;
    }
    return QStringLiteral("mFilePic.gif");
}
} // namespace

QString sharedFolder() {
    return QuarnPrefs::GetPref(kSharedFolderKey, QString());
}

void setSharedFolder(const QString& folder) {
    QuarnPrefs::SetPref(kSharedFolderKey, folder);
}

bool inside(const QString& path, const QString& root) {
    const QString p = resolved(path);
    const QString r = resolved(root);
    if (p.isEmpty() || r.isEmpty())
        return false;
    return p == r || p.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/'));
}

QList<Entry> listing(const QString& folder, const QString& root) {
    QList<Entry> out;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    qint32 position = 0;
    for (const QString& name : names) {
        Entry e;
        e.position = ++position;
        e.name = name;
        e.hidden = name.startsWith(QLatin1Char('.'));
        const QFileInfo item(dir.filePath(name));
        const QFileInfo target(item.isSymLink() ? item.canonicalFilePath() : item.absoluteFilePath());
        e.path = target.absoluteFilePath();
        e.kind = kindOf(target, root);
        out << e;
    }
    return out;
}

QString parentWithin(const QString& folder, const QString& root) {
    const QString r = resolved(root);
    const QString f = resolved(folder);
    if (r.isEmpty())
        return QString();
    if (f.isEmpty() || f == r || !inside(f, r))
        return r;
    const QString parent = QFileInfo(f).absolutePath();
    return inside(parent, r) ? parent : r;
}

QString shownName(const QString& folder, const QString& root) {
    const QString relative = QDir(resolved(root)).relativeFilePath(resolved(folder));
    return QStringLiteral("/") + (relative == QLatin1String(".") ? QString() : relative);
}

QString listPage(const QString& folder, const QString& root, const QList<Entry>& entries) {
    QString list = QStringLiteral("<table class=\"tableview\">\n");
    for (const Entry& e : entries) {
        if (e.hidden)
            continue;
        MarkerTemplate row(mobileFileValueTxt());
        const bool bold = e.kind != Kind::Other;
        row.fill(QStringLiteral("#bkg_color#"), MobilePages::iTunesColor(e.position, false))
            .fill(QStringLiteral("#icon_source#"), icon(e.kind))
            .fill(QStringLiteral("#font_style#"), bold ? QStringLiteral("bold") : QStringLiteral("normal"));
        if (e.kind != Kind::Folder)
            row.fill(QStringLiteral("#font_style#"), QStringLiteral("normal"));
        row.fillEvery(QStringLiteral("#list_link#"), e.linked()
                                                         ? QStringLiteral(" href=\"MobileFile?path=") +
                                                               QString::number(e.position) + QLatin1Char('"')
                                                         : QString())
            .fill(QStringLiteral("#text_color#"), QStringLiteral("color:#000000;"))
            .fillHtml(QStringLiteral("#file_name#"), e.name);
        list += row.text() + QLatin1Char('\n');
    }
    list += QStringLiteral("</table><hr>");
    if (entries.isEmpty())
        list = QStringLiteral("<h3>No files in this directory...</h3>");
    return MarkerTemplate(mobileFileListHtml())
        .fillHtml(QStringLiteral("#heading#"), shownName(folder, root))
        .fill(QStringLiteral("#head_menu#"), MobileFileMenu2())
        .fill(QStringLiteral("#file_values#"), list)
        .text();
}

QString offPage() {
    return MarkerTemplate(mobileFileListHtml())
        .fill(QStringLiteral("#heading#"), QStringLiteral("Files"))
        .fill(QStringLiteral("#head_menu#"), MobileFileMenu2())
        .fill(QStringLiteral("#file_values#"),
              QStringLiteral("<h3>Browsing files is switched off. Choose a folder for phones on the desktop "
                             "(Preferences, Web Interface).</h3>"))
        .text();
}

} // namespace MobileFiles
