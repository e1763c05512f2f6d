#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>

class PiconFolder;
class QUrl;

// Writing picon files without losing the one that was there.
namespace PiconFiles {

// Copies source into the folder under name, replacing the file of that name. A file spelled in
// other letter case goes too where it is the same service's picon (a name after a service
// reference); any other stays, but where the disk itself takes the two names for one (a disk
// blind to letter case), when the copy has taken its place and it is added to *replaced (may be
// null). The copy is written under a temporary name and renamed over the old file, so a failure
// leaves the old picon as it was. Returns the written file; empty with error set when nothing
// changed.
QString assign(PiconFolder& folder, const QString& source, const QString& name, QString* error,
               QStringList* replaced = nullptr);

// Copies source to target through a temporary name in target's folder; an existing target
// is replaced only once the copy is complete. Both names are taken as the disk spells them
// (PathBytes), so a picon named in Latin-1 bytes is copied too.
bool copyReplacing(const QString& source, const QString& target, QString* error = nullptr);

// Deletes the file by the name the disk spells (true also when it is gone already); false, with
// why the system gives in *why (may be null), when it is still there.
bool removeFile(const QString& file, QString* why = nullptr);
// Deletes the file and notes it in the folder's index; false when it is still there.
bool remove(PiconFolder& folder, const QString& file);

// The local file a dropped address names, spelled as the disk spells it: a file manager sends a
// name in Latin-1 as its percent-encoded bytes. Empty for an address of no local file.
QString localFile(const QUrl& url);

// Why target cannot become the new folder of a copy or a download of picons (empty when it can):
// the picon folder itself or a folder holding it, also by way of a link, is refused, as replacing
// it would take the picons away.
QString newFolderRefusal(const QString& target, const QString& piconFolder);

// Copies each (source, file name) into folder. Existing files of the same name are
// replaced; a name given twice in one call (without regard to case) gets "_2", "_3", ... before
// its suffix. A file replaced keeps its mode; a new one gets no permission its source lacks.
// Returns the sources that could not be copied; reasons (may be null) gets a line "NAME: why" for
// each.
QStringList copyAll(const QList<QPair<QString, QString>>& sourcesAndNames, const QString& folder,
                    const std::atomic_bool* cancelled = nullptr, QStringList* reasons = nullptr);

// Deletes the files (on any thread); returns those that stayed. Stops early when cancelled;
// deleted gets the files that went.
QStringList deleteAll(const QStringList& files, QStringList* deleted, const std::atomic_bool* cancelled = nullptr);

// One picon to write in a folder: its file name and the files of the same name in other
// letter case that go once it is written (those the disk takes for the name are the new picon).
struct Write {
    QString name;
    QStringList twins;
};
struct Written {
    QStringList written, failed, removed;
};
// Writes source under each name (as assign, on any thread; the folder's index is the
// caller's to update).
Written assignAll(const QString& source, const QString& folder, const QList<Write>& writes,
                  const std::atomic_bool* cancelled = nullptr);

} // namespace PiconFiles
