#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// The lock that the program's opens and saves of a settings folder take, so that an open never
// reads a folder that another program is saving and two saves never build one folder at once.
// It is a file beside the folder, ".NAME.veltrano-lock" (a save replaces the folder whole, and
// what is inside it goes to the receiver), locked with flock(); the last holder removes it (but
// one that holds a note, see writeNote()).
// The folder itself is locked as well (flock() on a descriptor of it): where the parent cannot
// be written to, no lock file can be made and that lock alone is taken (a lock file that is there
// already, as a cut save on a disk now read-only leaves it, is still locked and its note read), and
// a program that made the file also waits for one holding the folder. The file comes first, then
// the folder, so two programs always meet on one of the two and never wait for each other in a
// circle. Where the parent cannot be written to, a save cannot put a new folder in place either:
// the folder locked stays the one under the name.
// Links are followed: every way to the folder takes the same lock. A holder in this program
// counts as none (its open or save is the one under way). Where neither can be locked (a new
// folder whose parent cannot be written to), nothing is held and nothing waits.
class FolderLock {
public:
    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Takes folder's lock unless another program holds it; then busy().
    static FolderLock tryTake(const QString& folder);
    // Takes folder's lock, waiting while another program holds it. The events go on meanwhile,
    // the user's input only once the wait is shown: after a moment, showWait is called with a
    // function that ends the wait. busy() when the wait ended without the lock (ended so, or
    // the program quits).
    static FolderLock take(const QString& folder,
                           const std::function<void(const std::function<void()>& endWait)>& showWait);

    // Another program holds the lock.
    bool busy() const { return m_busy; }
    // This program holds the lock (through this open or save, or one it is part of). Only then
    // is what lies in and beside the folder no other program's work.
    bool held() const { return !m_file.isEmpty(); }
    // The lock file held (empty where nothing is).
    QString file() const { return m_file; }
    // The lock file itself is held, not only the folder.
    bool fileHeld() const { return fileFd() >= 0; }
    // What has the name of folder's lock file and is no file (a folder, a FIFO), so that no lock file
    // can be held: its path; else empty. Only the folder itself can be locked then, and only while
    // it stands under its name.
    static QString inTheWay(const QString& folder);

    // A note that a save under way keeps in the lock file for the recovery after a crash (what
    // FolderSwap must know to tell its own leftovers from the user's items). Written whole and
    // flushed, over any earlier note; false with *error set where it cannot be (only the folder is
    // locked: EBADF; the lock file no longer has its name: ENOENT, or ESTALE where another file has
    // it). A lock file that holds a note stays when the lock is let go, so that the next
    // holder (the recovery after a crash) finds it; clearNote() ends that.
    bool writeNote(const QByteArray& note, int* error) const;
    // The note the lock file holds (empty where none); false with *error set where the file cannot
    // be read (only the folder is locked: EBADF).
    bool readNote(QByteArray* note, int* error) const;
    void clearNote() const;

private:
    static FolderLock takeResolved(const QString& folder, bool blocking);
    void release();
    int fileFd() const;

    QString m_file; // the lock file of the folder held; empty when nothing is
    bool m_busy = false;
};
