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
// no folder under the name, which recover() puts back on the next open or save, or the next start
// (recoverNotedSwaps), which knows the name from the journal swapIn() keeps.
namespace FolderSwap {

// A system call that failed: what was being done (the words its message begins with), the item it
// was done to, and the error number taken at the failed call, so that what is decided by that
// number never reads errno after other calls.
struct Failure {
    QString what;
    QString path;
    int error = 0;
    bool failed() const { return error != 0; }
    // "WHAT "PATH": the system's words".
    QString text() const;
};

// What stands for name in the names of the items a save puts beside it (".NAME.saving-XXXXXX",
// ".NAME.old-XXXXXX", ".NAME.veltrano-lock"): name itself where those fit in a folder's entry
// (NAME_MAX bytes), else its first bytes, cut where a character ends, "~" and eight hex digits of
// a hash of the whole name, so that any name the disk takes can be saved under.
QString besideStem(const QString& name);

// The folder a path names, with links followed (also a link whose folder is missing
// because a swap was cut short) and the path made absolute.
QString resolve(const QString& path);

// Why target cannot be replaced by a folder built beside it, or None.
enum class Block { None, MountPoint, ParentNotWritable };
Block blockOf(const QString& target);

// A new folder beside target to write the new contents into; empty (and *error set) when it
// cannot be made.
QString makeBuildFolder(const QString& target, QString* error);

// Flushes the files (and then the folders holding them) to disk. made: each is a temporary this
// save made (makeTempBeside, makeTempElsewhere), which needs no look before its open.
bool syncToDisk(const QStringList& files, QString* error, bool made = false);

// Puts the built folder in target's place. False with *error set when anything fails; target
// is then as it was and the built folder is removed. *busy is set when target cannot be
// renamed at all (a mount point seen only now). True with *error set: the new folder is in
// place, but the disk did not confirm it (its parent could not be flushed).
bool swapIn(const QString& built, const QString& target, QString* error, bool* busy = nullptr);

// The journal of swaps in two renames, in the program's config folder: swapIn() notes the target
// and the name its old folder goes aside under before it goes, and drops the note once the new
// folder is in place on disk or the swap was undone. The folder of its entries.
QString swapJournalFolder();
// An entry of the journal, locked from its making for as long as its swap is under way: a start in
// another copy of the program leaves it alone, also while it is being written. Let go (this copy
// ends, or the object goes), it stays for the next start.
class SwapNote {
public:
    SwapNote() = default;
    SwapNote(const QString& path, int fd) : m_path(path), m_fd(fd) {}
    SwapNote(SwapNote&& other) noexcept;
    SwapNote& operator=(SwapNote&& other) noexcept;
    SwapNote(const SwapNote&) = delete;
    SwapNote& operator=(const SwapNote&) = delete;
    ~SwapNote();
    bool written() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // Removes the entry: its swap needs nothing more.
    void drop();

private:
    QString m_path;
    int m_fd = -1;
};
// Notes the swap of target whose old folder goes aside as aside (".NAME.old-XXXXXX" beside it); an
// entry not written where none could be (the swap goes on without).
SwapNote noteSwap(const QString& target, const QString& aside);
// For the start, before any settings folder is read: where a noted swap's old folder is aside,
// recovers its target (as recover(), under its lock) and drops the entry; an entry whose old folder
// is not aside is dropped (its swap finished, was undone or never began), but while nothing stands
// under the name either (a medium not there) it stays. An entry whose recovery could not finish,
// or whose folder or entry another copy of the program holds, stays for the next start. Nothing
// but what a swap noted is looked at beside a name. Answers what the user is to be told: the old
// copies kept (FolderBuild::keptNotice) and why a recovery could not finish.
QStringList recoverNotedSwaps();

// Finishes or rolls back an interrupted swap of target (a resolved path): an aside folder
// whose target is missing is renamed back; one whose swap finished (its new folder took the name)
// is removed, with every new folder left beside target. An aside folder of a swap cut short while
// something stands under the name again (the user made it since) is no leftover: it is kept, as
// "NAME (old copy)" (" 2", ... where that is taken), and its path answered for the user to be told.
// A file replaced by a folder goes aside like a folder; where the swap was one exchange, the old
// file stood under the new folder's name, and only the file that the lock file's note names (by
// its name and its device and inode numbers) is taken for it: removed where the new folder stands,
// put back where nothing does. Any other file under such a name (the user's own, a temporary of a
// file of the name, or the old file of an exchange whose note was emptied, removed or replaced since)
// stays as it is, and its path is answered too, for the user to be told (isLeftAsItIs()).
// Nothing is touched unless this program holds target's FolderLock (or can take it now): without
// it, what lies beside target may be another program's save under way. Where a look, the listing
// or the note cannot be read (or the old item cannot be put back), nothing whose fate rests on it
// is done, and *unfinished (may be null) says which call failed and why; else it is cleared.
QStringList recover(const QString& target, Failure* unfinished = nullptr);
// Whether a path that recover() of target answered is such a file left as it is (perhaps the old
// item, perhaps not), rather than an old copy it kept.
bool isLeftAsItIs(const QString& target, const QString& kept);
// recover() for a folder the user names in any way (through a link, or an aside folder
// itself); answers the folder to use, and in *kept what recover() kept.
QString restore(const QString& folder, QStringList* kept = nullptr);

// A new empty file beside file, for a file that is written whole under another name and then
// renamed over it: ".NAME.saving-XXXXXX", a name finishCutSave() knows; empty (and
// *error set) when it cannot be made. Where fd is given, the temporary is left open for writing
// and *fd is its descriptor, for the caller to write through and close.
QString makeTempBeside(const QString& file, QString* error, int* fd = nullptr);
// As makeTempBeside(), for a file in another folder than folder, one that a link of folder
// names: the temporary's name is noted in folder first (".veltrano-elsewhere.saving-XXXXXX"), so
// that after a crash finishCutSave() of folder removes that temporary, and nothing else there.
// The notes of one save are flushed together (flushTempNotes), before any of their temporaries is
// flushed or takes its name.
QString makeTempElsewhere(const QString& folder, const QString& file, QString* error);
// Flushes the notes of folder that makeTempElsewhere() wrote since, and folder once.
bool flushTempNotes(const QString& folder, QString* error);
// Puts temporaries made beside files elsewhere in place, as putInPlace() each, with every
// temporary flushed together first and each folder flushed once after the renames. False with
// *error set when one failed: *placed took their names, the temporaries of the rest are gone.
bool putLinkedInPlace(const QList<QPair<QString, QString>>& files, QString* error, qsizetype* placed);
// Removes folder's notes of makeTempElsewhere(), or only the one of temp: once their temporaries
// are gone or in place, or a record names them.
void dropTempNotes(const QString& folder, const QString& temp = QString());
// Renames temp (from makeTempBeside) over file once it is on disk; at Step::FileInPlace.
// False with *error set; temp is then removed. True once file has its new text; *error then
// says why, where the disk did not confirm the rename (its folder's flush failed), else is empty.
bool putInPlace(const QString& temp, const QString& file, QString* error);
// Puts a set written file by file in place, for a folder that cannot be replaced whole: files
// are (temporary, file) pairs whose temporaries came from makeTempBeside() and are on disk
// (syncToDisk), a file also in another folder (one a link of the folder names); remove are files
// of folder that the new set no longer has; replacing names records of earlier saves cut short
// that this one replaces (their temporaries and they go once this set is in place; the files they
// were still to remove are for the caller to put in remove). First a
// record of all of it is written and flushed in folder (".veltrano-renames.saving-XXXXXX"), with
// what each temporary and each file replaced or removed holds; then every file takes its name,
// the folders are flushed once, the files of remove go (but one that is the very file put in
// place under another spelling, on a disk blind to letter case) and the record goes last: a
// crash at any moment is finished by finishCutSave(). The rules the record follows are at the
// top of SaveRecord.cpp.
// False with *error set when a step failed: *placed (may be null) tells how many files took
// their names. With none, the folder is as it was, and the temporaries and the record are gone;
// otherwise the error says which files are new and which old, and the record and the
// temporaries stay for finishCutSave(). With none where the record could not be removed (a disk
// that refuses removals), *recordStays (may be null) is set: the record and the temporaries stay,
// the next open finishes that save, and the error says so. True with *error set: everything is in
// place, but the disk did not confirm it. True, with *stillThere set (may be null) to why and
// which, files of remove could not go (the record stays for them).
bool putAllInPlace(const QString& folder, const QList<QPair<QString, QString>>& files,
                   const QStringList& remove, QString* error, qsizetype* placed = nullptr,
                   QString* stillThere = nullptr, const QStringList& replacing = {},
                   bool* recordStays = nullptr);

// For a save by swap whose set is written through links of the folder into files in other
// folders: files are (temporary, file) pairs as putAllInPlace() takes them, the temporaries on
// disk. Writes the record of their renames into built, the folder about to be swapped in, and
// flushes it there: once built is in place, the next open finishes them whatever cuts the save
// short; before that, nothing outside it has changed. *record: its name in built. False with
// *error set: nothing of it is left then.
bool recordLinked(const QString& built, const QList<QPair<QString, QString>>& files, QString* record,
                  QString* error);
// Once that folder is swapped in as folder: puts the files of its record in place and removes the
// record, as the next open would. False with *error set (which files are new and which still old)
// where a rename failed or an entry is not as the save left it: the record stays for the next
// open. True with *error set where the disk did not confirm it (the record stays too).
bool placeRecorded(const QString& folder, const QString& record, QString* error);

// What finishCutSave() found of saves file by file that were cut short.
struct CutSave {
    // A record was finished.
    bool finished = false;
    // Of the records finished: files were put in place now (else every file was in place already,
    // and only files of the old set were still there), and the files of the old set removed now.
    bool placedNow = false;
    QStringList oldRemoved;
    // A record whose folder was changed since, so that nothing of it was done: the items that
    // are not as that save left them, each "NAME (why)", and those it had already put in place
    // (their temporaries gone, whatever the files hold now).
    QStringList changed;
    QStringList placedBefore;
    // The system's reason a record could not be finished now (it stays, with its temporaries, for
    // the next open, or for a save that replaces it); empty when every record was finished or
    // there was none.
    QString unfinished;
    // That reason is a medium that cannot be written to.
    bool readOnly = false;
    // While one is unfinished: the set it leaves, as folder items whose text is elsewhere (the
    // item's name, the temporary that holds its new text) and items it removes that are still there.
    QList<QPair<QString, QString>> readFrom;
    QStringList gone;
    // Why the folder could not be listed whole ("Could not list ...: the system's reason"): a record
    // or a temporary not listed is not known to be absent, so nothing was done, and nothing of the
    // folder is to be read or saved before it can be.
    QString unlisted;
    // Why a record could not be read, or is of a format this program does not know, or is not one
    // this program wrote: nothing of the folder is to be read then, and every temporary stays.
    QString unread;
    // The path of that record.
    QString unreadRecord;
    // Why a record that was finished, or whose folder was changed since, could not go (it stays,
    // and a save of the folder replaces it); empty when it went.
    QString recordStays;
    // Notes of temporaries made elsewhere that could not be read, each with why: each stays, with
    // the temporary it names, for the next open; the other notes do not wait for them.
    struct UnreadNote {
        QString path;
        QString why;
    };
    QList<UnreadNote> notesUnread;
    // The names of the records that stay (unfinished or not read).
    QStringList pending;
};
// Finishes the saves file by file into folder that a crash or a failed step cut short, from the
// records they left, each decided whole before anything is done (see SaveRecord.cpp); then
// removes what saves cut short before their record was whole left in folder (temporaries,
// records not whole), but for an open that found a save's folder changed since, which removes
// no more than that save's own. Only while this program holds folder's FolderLock, as recover().
CutSave finishCutSave(const QString& folder);
// The temporaries that the records of folder named left beside files in other folders (the files
// its set links name), as paths: a save by swap that replaces those saves removes them once it
// is in place (removeTempsElsewhere), as the folder's own go with the old folder.
QStringList tempsElsewhere(const QString& folder, const QStringList& records);
void removeTempsElsewhere(const QStringList& temps);
// Whether a folder item's name is that of a temporary of makeTempBeside().
bool isTempName(const QString& item);

// Whether this user may replace target: an existing folder must be ours and writable.
bool mayReplace(const QString& target, QString* error);

// The steps of swapIn, for tests that fail a step or stop the program there.
// Exchange: before the one-step swap; answering false there acts as a file system that
// cannot swap in one step. OldAside: the old folder is aside, the new not yet in place (only
// without the one-step swap). FileInPlace: a file written beside its old copy is about to
// take its name. Record: putAllInPlace() is about to write its record; FolderFlush: a folder
// holding files just put in place is about to be flushed (answering false fails the flush);
// OldRemoved: a file of the old set is about to go; RecordRemoved: the record is about to go;
// Note: a note of a temporary to be made elsewhere (makeTempElsewhere) is about to be written.
// Noted: the lock file notes the exchange of a file for the new folder, about to be made; answering
// false there acts as a note that could not be written (the two renames follow). Noting: an entry of
// the journal is made and about to be written (answering false acts as a write that failed).
enum class Step {
    Built,
    Exchange,
    OldAside,
    NewInPlace,
    FileInPlace,
    Record,
    FolderFlush,
    OldRemoved,
    RecordRemoved,
    Note,
    Noted,
    Noting
};
// Called before each step; answering false fails that step as a failed system call would.
void setStepHook(std::function<bool(Step)> hook);
// Called by recover() once it has looked at what lies beside the name, before it puts anything back
// or removes it: for tests that change the folders at that moment.
void setRecoverHook(std::function<void()> hook);

// The system calls that read a record or a note, for tests that fail one: Look (fstatat), Open
// (openat), Stat (fstat) and Read (read); Read also for each read of what an entry of a record
// holds (a temporary, a file it replaces or removes). And those recover() rests on: Look at each
// item beside the name and at the name itself, Open and List of the folder holding it (by that
// folder's bare name) and Read of the lock file's note (by the lock file's bare name).
enum class ReadCall { Look, Open, Stat, Read, List };
// Called before each such call with the bare name it reads; answering an error number fails the
// call with it, as the system would; 0 lets it run.
void setReadFaultHook(std::function<int(ReadCall, const QByteArray& name)> hook);
// What the hook answers for a call (0 without a hook): for the reads of FolderLock's note.
int readFault(ReadCall call, const QByteArray& name);

} // namespace FolderSwap
