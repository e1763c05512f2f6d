#pragma once
#include <QList>
#include <QString>

// The phone's file browser: one folder of the computer, chosen on the desktop, and what lies
// below it. A phone names an entry only by its position in the shown folder; a folder or link
// that leads out of the shared folder is listed without a link, and going up stops at its top.
namespace MobileFiles {

enum class Kind { Folder, Film, Picture, Other };

struct Entry {
    qint32 position = 0; // from 1, among all items of the folder in the file system's order
    QString name;        // as the disk spells it (PathBytes)
    QString path;        // the item's own path (links resolved)
    Kind kind = Kind::Other;
    bool hidden = false; // begins with "."; not listed
    // The phone may open it: a folder, film or picture inside the shared folder.
    bool linked() const { return !hidden && kind != Kind::Other; }
};

// The shared folder as stored ("MobileFileBrowserFolder"); empty: browsing is off.
QString sharedFolder();
void setSharedFolder(const QString& folder);

// path resolved (links followed) lies in root or below it. Both must exist.
bool inside(const QString& path, const QString& root);
// Every item of folder, hidden ones included, in the file system's order.
QList<Entry> listing(const QString& folder, const QString& root);
// The folder to show one level up: the parent, but never above root.
QString parentWithin(const QString& folder, const QString& root);
// The folder as the page heads it: "/" and its path below root.
QString shownName(const QString& folder, const QString& root);
// A name or path as the phone shows it: a byte that is not UTF-8 (a name in Latin-1) as the
// Latin-1 letter it most likely stands for.
QString shown(const QString& name);
// The page: entries (hidden ones skipped), or the empty-folder heading.
QString listPage(const QString& folder, const QString& root, const QList<Entry>& entries);
// The page when browsing is off on the desktop.
QString offPage();

} // namespace MobileFiles
