#pragma once
#include <QByteArray>
#include <QString>

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <vector>

// Walks of the program's own folders that may hold names from outside (a bouquet file named in
// Latin-1, a receiver's file): every name is taken as the file system spells it (PathBytes), so
// a name that is not UTF-8 is removed or copied like any other.
namespace FolderWalk {

// Calls call(path) for every path on several threads, each path once however others fare; answers
// the index of the first path it failed for (errno set), or -1. For file system calls that each
// wait on the disk (fsync, unlink on a disk that discards freed blocks): issued together the file
// system handles them in one go, where one after another each waits for a commit of its own
// (seconds for a few hundred files).
qsizetype inParallel(const std::vector<QByteArray>& paths, int (*call)(const char*));

// Removes the item and everything below it, without following links; a folder that is closed
// to its owner is opened first, as the tree is the program's own. True when nothing of it stays
// (also when there was nothing). Every folder below path is reached through its parent's handle,
// never through a link, also where one is swapped for a link while the removal runs.
bool removeTree(const QString& path);
// removeTree() of the item name of the folder open as dirfd: also where that folder's path is
// given to another folder meanwhile, only what is in it goes.
bool removeTreeAt(int dirfd, const QByteArray& name);
// Called by removeTree() once it has listed a folder, before it removes what that holds: for tests
// that swap a folder for a link at that moment.
void setRemoveTreeHook(std::function<void(const QString& folder)> hook);

// Copies the file's bytes to a new file at to (never over one that is there), made as any new
// file of the user (umask); a regular file only (PathBytes::openRegular). False, with why in *why
// (may be null), and no new file, when it cannot.
bool copyFile(const QString& from, const QString& to, QString* why = nullptr);

// The names of the folder's files (links followed), sorted by name; names that begin with a dot
// only with hidden. *whole (may be null) false, errno set, where the listing stopped before its
// end or an item could not be looked at (a link that leads nowhere, or round in a loop, is known
// to be no file): what is answered is then only part of them.
QStringList files(const QString& folder, bool hidden = true, bool* whole = nullptr);

// The name in upper case, for lookups without regard to case: each letter on its own by the
// up-case table of exFAT (the disk of the sticks used with receivers), so two names are one key
// exactly where such a stick takes them for one file. Bytes kept as U+DC80..U+DCFF stay as they
// are (Qt's own mapping turns them into U+FFFD, so that such names would become one).
QString toUpper(const QString& name);

// Whether two paths name one file: on a disk blind to letter case, "Satellites.xml" and
// "satellites.xml" do. No where either is missing. Unknown, with why in *why (may be null), where
// it cannot be told: a look at either failed otherwise than by its absence, or the listing of the
// folder that tells two spellings apart stopped before its end.
enum class Same { No, Yes, Unknown };
Same whetherSameFile(const QString& a, const QString& b, QString* why = nullptr);
// Whether two paths are known to name one file (whetherSameFile() answers Yes): for a caller
// that does nothing it cannot undo where they are not.
bool sameFile(const QString& a, const QString& b);

// While one lives on this thread, whetherSameFile() lists each folder it asks of once, not for
// each pair: for a save that asks of thousands of files, while the names in its folder do not
// change but by temporaries. A listing that stopped short is kept as that too: a save tells the
// two spellings apart from one listing or not at all.
class OneListing {
public:
    OneListing();
    ~OneListing();
    OneListing(const OneListing&) = delete;
    OneListing& operator=(const OneListing&) = delete;

private:
    friend Same whetherSameFile(const QString& a, const QString& b, QString* why);
    struct Listed {
        QSet<QString> items;
        // 0, or why the listing stopped before its end.
        int error = 0;
    };
    OneListing* previous_;
    QHash<QString, Listed> listed_;
};

} // namespace FolderWalk
