#pragma once
#include <QString>

#include <functional>

// The lock that the program's opens and saves of a settings folder take, so that an open never
// reads a folder that another program is saving and two saves never build one folder at once.
// It is a file beside the folder, ".NAME.veltrano-lock" (a save replaces the folder whole, and
// what is inside it goes to the receiver), locked with flock(); the last holder removes it.
// Links are followed: every way to the folder takes the same lock. A holder in this program
// counts as none (its open or save is the one under way); where no lock file can be made (a
// folder whose parent cannot be written to), nothing is locked and nothing waits.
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

private:
    static FolderLock takeFile(const QString& file, bool blocking);
    void release();

    QString m_file; // the lock file held; empty when none is
    bool m_busy = false;
};
