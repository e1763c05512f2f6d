#pragma once
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include "channels/FolderLock.h"

// A folder the user names (a spinner saved as a folder, a picon download, a copy of the picon
// set), made anew beside the item of that name and put in its place only once whole, so that a
// failure, a Cancel or a crash leaves the old item under the name. Through a link, the item it
// names is replaced and the link stays.
//
// The new folder is ".NAME.saving-XXXXXX" beside the item (FolderSwap's name), and the folder's
// lock is held while it is built: the next build of the name (also after a crash) removes what a
// build cut short left there, and puts an old folder back that a swap cut short left aside
// (FolderSwap::recover), and nothing else beside it; where a folder was made under the name since,
// that old folder is kept under a name the user sees (kept()).
//
// A folder replaced keeps its permissions; a new one gets those of any new folder of the user
// (the umask), or fewer where keepAtMost asks.
class FolderBuild {
public:
    FolderBuild() = default;
    ~FolderBuild();
    FolderBuild(const FolderBuild&) = delete;
    FolderBuild& operator=(const FolderBuild&) = delete;

    // The question to ask before path is replaced, No the default: empty where nothing is there.
    // Where path is a link, it names the link and the item it leads to, which is what is replaced.
    static QString replaceQuestion(const QString& path);

    // Makes the new folder for path; false with *error set (what could not be done, naming the
    // item, with the system's words) when it cannot: nothing is changed then. That includes a
    // recovery of what a save cut short left beside the item that could not be told whole (a look
    // or a listing that failed): nothing is built over it then.
    bool begin(const QString& path, QString* error);
    // Old copies begin() found beside the item that were no leftovers of this program (a save cut
    // short, and a folder made under the name since): kept, each at the path given, with the files
    // under a new folder's name that may be the old item and that nothing shows to be (left as they
    // are); and the words that tell the user where (empty where none was kept).
    QStringList kept() const { return m_kept; }
    QString keptNotice() const { return keptNotice(m_keptFor, m_kept); }
    // The words that tell where the old copies of place that FolderSwap::recover() kept are.
    static QString keptNotice(const QString& place, const QStringList& kept);
    // The item replaced (path with its links followed), and the folder being built.
    QString place() const { return m_place; }
    QString built() const { return m_built; }
    bool active() const { return !m_built.isEmpty(); }
    // A new folder gets no permission that mode lacks (a copy of a private folder stays private).
    void keepAtMost(mode_t mode) { m_atMost = mode & 07777; }
    // Flushes the new folder's files to disk and puts it in place; the old item goes once the
    // new folder stands under the name. False with *error set: the old item is as it was, and
    // the new folder gone. True with *error set: in place, but the disk did not confirm it.
    bool finish(QString* error);
    // Removes the new folder; the old item stays.
    void abandon();

private:
    QString m_place;
    QString m_built;
    QStringList m_kept;
    QString m_keptFor;
    FolderLock m_lock;
    bool m_replacesFolder = false;
    mode_t m_oldMode = 0;
    mode_t m_atMost = 07777;
};
