/*
 * Turns a folder on disk into an HTML page for a phone and keeps the browsing within one shared
 * root. listing numbers and classifies the items, kindOf demotes whatever resolves outside the
 * root to Kind::Other, and listPage gives a link just to entries that linked() accepts. Paths are
 * compared in resolved form throughout, so a symbolic link is judged by where it leads. The shared
 * root itself is kept in the preferences.
 */
#include "webif/MobileFiles.h"

#include "core/BundleResources.h"
#include "core/GlobalsFiles.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Charset.h"
#include "platform/sys/PathBytes.h"
#include "receiver/GlobalsPrograms.h"
#include "webif/MobilePages.h"

#include <sys/stat.h>

// Every name is taken as the disk spells it (PathBytes): a film named in Latin-1 by an older PC
// tool is listed, opened and streamed like any other.
namespace MobileFiles {

using BundleResources::MarkerTemplate;

namespace {
const QString kSharedFolderKey = QStringLiteral("MobileFileBrowserFolder");

QString resolved(const QString& path) {
    return PathBytes::canonical(path);
}

QString joined(const QString& folder, const QString& name) {
    // Avoids a doubled slash when the folder is the file system's root: "/" and "a" give "/a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString lastPart(const QString& path) {
    // Without a slash lastIndexOf gives -1, so the whole text is returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The kind of the item at target (its own path, links resolved).
Kind kindOf(const QString& target, const QString& root) {
    struct stat st;
    // The check against root is what takes the link away from an item that leads out: as
    // Kind::Other it fails linked(). An empty target is a link that could not be resolved.
    if (target.isEmpty() || !PathBytes::fileStat(target, &st) || !inside(target, root))
        return Kind::Other;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    // Devices, pipes and sockets are neither folders nor regular files and get no link.
    if (!S_ISREG(st.st_mode))
        return Kind::Other;
    // For a link this is the target's name, so a link called "evening" that leads to a film file
    // counts as a film.
    const QString name = lastPart(target);
    if (Globals::isStreamable(name))
        return Kind::Film;
    if (Globals::isPictureFileQNL(name))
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
    // Two paths that cannot be resolved would both be empty and compare as equal, so this test
    // must come first.
    if (p.isEmpty() || r.isEmpty())
        return false;
    // The slash at the end makes the match stop at a whole folder name: with root "/data/film",
    // "/data/film/a" is inside but "/data/films/a" is not. A root of "/" already ends in one; a
    // second would match nothing.
    return p == r || p.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/'));
}

QList<Entry> listing(const QString& folder, const QString& root) {
    QList<Entry> out;
    qint32 position = 0;
    for (const QString& name : PathBytes::list(folder)) {
        Entry e;
        // Counted before hidden items are told apart, so they use up numbers as well: after ".a",
        // the item "b" has position 2. Leaving hidden items out here would shift the numbers that
        // the page's links carry.
        e.position = ++position;
        e.name = name;
        e.hidden = name.startsWith(QLatin1Char('.'));
        const QString item = joined(folder, name);
        struct stat st;
        // linkStat looks at the link itself, where a stat that follows links would report its
        // target and never show S_ISLNK.
        const bool link = PathBytes::linkStat(item, &st) && S_ISLNK(st.st_mode);
        // A link that leads nowhere keeps its own path and is no entry the phone can open.
        const QString target = link ? resolved(item) : item;
        e.path = target.isEmpty() ? item : target;
        // Gets target and not e.path: for a dead link target is empty, which makes the entry
        // Kind::Other.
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
    // A folder that has vanished or lies outside the root leads back to the root, as does going up
    // from the root itself.
    if (f.isEmpty() || f == r || !inside(f, r))
        return r;
    const qsizetype slash = f.lastIndexOf(QLatin1Char('/'));
    // With root "/data", "/data/a/b" gives "/data/a". For a folder directly below "/" the slash is
    // at 0, and left(0) would give an empty path, hence the explicit "/".
    const QString parent = slash <= 0 ? QStringLiteral("/") : f.left(slash);
    return inside(parent, r) ? parent : r;
}

QString shownName(const QString& folder, const QString& root) {
    const QString r = resolved(root);
    const QString f = resolved(folder);
    const QString top = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
    // With root "/data", "/data/a/b" is shown as "/a/b". The root itself does not start with
    // "/data/" and is shown as "/", so the part of the path above the shared folder stays off the
    // page.
    return QStringLiteral("/") + shown(f.startsWith(top) ? f.mid(top.size()) : QString());
}

QString shown(const QString& name) {
    return Charset::keptBytesAsLatin1(name);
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
        // The link carries the position, for example MobileFile?path=3, and not the path. An entry
        // that is not linked gets an empty text here, so its marker does not remain in the row.
        row.fillEvery(QStringLiteral("#list_link#"), e.linked()
                                                         ? QStringLiteral(" href=\"MobileFile?path=") +
                                                               QString::number(e.position) + QLatin1Char('"')
                                                         : QString())
            .fill(QStringLiteral("#text_color#"), QStringLiteral("color:#000000;"))
            .fillHtml(QStringLiteral("#file_name#"), shown(e.name));
        list += row.text() + QLatin1Char('\n');
    }
    list += QStringLiteral("</table><hr>");
    // Without entries the list so far is just an empty table, which the heading replaces.
    if (entries.isEmpty())
        list = QStringLiteral("<h3>No files in this directory...</h3>");
    // The folder's name comes from the disk and goes in through fillHtml, like the file names
    // above; the menu and the list are finished markup and go in through fill.
    return MarkerTemplate(mobileFileListHtml())
        .fillHtml(QStringLiteral("#heading#"), shownName(folder, root))
        .fill(QStringLiteral("#head_menu#"), MobileFileMenu2())
        .fill(QStringLiteral("#file_values#"), list)
        .text();
}

QString offPage() {
    // Uses the same template and menu as listPage, so the phone keeps its navigation, and reads no
    // folder.
    return MarkerTemplate(mobileFileListHtml())
        .fill(QStringLiteral("#heading#"), QStringLiteral("Files"))
        .fill(QStringLiteral("#head_menu#"), MobileFileMenu2())
        .fill(QStringLiteral("#file_values#"),
              QStringLiteral("<h3>Browsing files is switched off. Choose a folder for phones on the desktop "
                             "(Preferences, Web Interface).</h3>"))
        .text();
}

} // namespace MobileFiles
