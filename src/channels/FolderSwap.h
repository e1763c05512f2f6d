#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

// Replacing a whole folder so that a failure or a crash at any moment leaves either the old
// or the new folder complete. The new folder is built beside the target (".NAME.saving-XXXXXX"),
// its files and itself are flushed to disk, and the two folders swap names in one step
// (renameat2 with RENAME_EXCHANGE); the parent is flushed, and only then is the old one
// removed. Where the file system cannot swap in one step, the target is renamed aside
// (".NAME.old-XXXXXX") and the new folder takes its name: a crash between the two leaves
// no folder under the name, which recover() puts back on the next open or save.
namespace FolderSwap {

// The folder a path names, with links followed (also a link whose folder is missing
// because a swap was cut short) and the path made absolute.
QString resolve(const QString& path);

// Why target cannot be replaced by a folder built beside it, or None.
enum class Block { None, MountPoint, ParentNotWritable };
Block blockOf(const QString& target);

// A new folder beside target to write the new contents into; empty (and *error set) when it
// cannot be made.
QString makeBuildFolder(const QString& target, QString* error);

// Flushes the files (and then the folders holding them) to disk.
bool syncToDisk(const QStringList& files, QString* error);

// Puts the built folder in target's place. False with *error set when anything fails; target
// is then as it was and the built folder is removed. *busy is set when target cannot be
// renamed at all (a mount point seen only now). True with *error set: the new folder is in
// place, but the disk did not confirm it (its parent could not be flushed).
bool swapIn(const QString& built, const QString& target, QString* error, bool* busy = nullptr);

// Finishes or rolls back an interrupted swap of target (a resolved path): an aside folder
// whose target is missing is renamed back, every other leftover beside target is removed.
// Nothing is touched unless this program holds target's FolderLock (or can take it now): without
// it, what lies beside target may be another program's save under way.
void recover(const QString& target);
// recover() for a folder the user names in any way (through a link, or an aside folder
// itself); answers the folder to use.
QString restore(const QString& folder);

// A new empty file beside file, for a file that is written whole under another name and then
// renamed over it: ".NAME.saving-XXXXXX", a name removeFileLeftovers() knows; empty (and
// *error set) when it cannot be made.
QString makeTempBeside(const QString& file, QString* error);
// Renames temp (from makeTempBeside) over file once it is on disk; at Step::FileInPlace.
// False with *error set; temp is then removed. True once file has its new text; *error then
// says why, where the disk did not confirm the rename (its folder's flush failed), else is empty.
bool putInPlace(const QString& temp, const QString& file, QString* error);
// Puts a set written file by file in place, for a folder that cannot be replaced whole: files
// are (temporary, file) pairs whose temporaries came from makeTempBeside() and are on disk
// (syncToDisk), a file also in another folder (one the folder's links name); remove are files
// of folder that the new set no longer has. First a record of all of it is written and flushed
// in folder (".veltrano-renames.saving-XXXXXX"), then every file takes its name, the folders
// are flushed once, the files of remove go (but one that is the very file put in place under
// another spelling, on a disk blind to letter case) and the record goes last: a crash at any
// moment is finished by finishCutSave(). False with *error set when a file could not take its
// name: *placed (may be null) tells how many did, the error says which files are new and which
// old (when any is new); the temporaries left and the record are removed and nothing of remove
// is. True with *error set: everything is in place, but the disk did not confirm it.
bool putAllInPlace(const QString& folder, const QList<QPair<QString, QString>>& files,
                   const QStringList& remove, QString* error, qsizetype* placed = nullptr);
// Finishes a putAllInPlace() into folder that a crash cut short, from the record it left: the
// temporaries still there take their names (one that is missing already did: the record is
// written only once all of them are on disk), then the old files go. A record cut short itself
// is no record: its temporaries are leftovers (removeFileLeftovers). True when it finished one.
// *error is set when one could not be finished: which files are new and which are old; its
// temporaries left and its record are removed then. Only while this program holds folder's
// FolderLock, as recover().
bool finishCutSave(const QString& folder, QString* error);
// Whether a folder item's name is that of a temporary of makeTempBeside().
bool isTempName(const QString& item);
// Removes what a save cut short left of its files: temporaries in folder, and beside the files
// that folder's links point to. Only while this program holds folder's FolderLock, as recover().
// A whole record of putAllInPlace() and the temporaries it names stay for finishCutSave().
void removeFileLeftovers(const QString& folder);

// Whether this user may replace target: an existing folder must be ours and writable.
bool mayReplace(const QString& target, QString* error);

// The steps of swapIn, for tests that fail a step or stop the program there.
// Exchange: before the one-step swap; answering false there acts as a file system that
// cannot swap in one step. OldAside: the old folder is aside, the new not yet in place (only
// without the one-step swap). FileInPlace: a file written beside its old copy is about to
// take its name. Record: putAllInPlace() is about to write its record; FolderFlush: a folder
// holding files just put in place is about to be flushed (answering false fails the flush);
// OldRemoved: a file of the old set is about to go; RecordRemoved: the record is about to go.
enum class Step {
    Built,
    Exchange,
    OldAside,
    NewInPlace,
    FileInPlace,
    Record,
    FolderFlush,
    OldRemoved,
    RecordRemoved
};
// Called before each step; answering false fails that step as a failed system call would.
void setStepHook(std::function<bool(Step)> hook);

} // namespace FolderSwap
