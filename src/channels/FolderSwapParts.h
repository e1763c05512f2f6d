#pragma once
// What the folder swap (FolderSwap.cpp) and the record of a save file by file (SaveRecord.cpp)
// share: the names of what a save leaves beside a file, the step hook, flushes and the notes of
// temporaries made in another folder. Not for use outside these two.
#include "channels/FolderSwap.h"

#include <QByteArray>
#include <QHash>
#include <QLatin1String>
#include <QSet>
#include <QString>

#include <optional>
#include <sys/types.h>

struct stat;

namespace FolderSwap::parts {

bool stepAllowed(Step step);

QString parentOf(const QString& path);
QString nameOf(const QString& path);

inline const QLatin1String kSaving("saving-");
inline const QLatin1String kOld("old-");
constexpr int kSuffix = 6;
constexpr qsizetype kHashSize = 32;

// ".NAME.<kind>suffix" beside target, NAME as besideStem() gives it.
QString leftoverPath(const QString& target, QLatin1String kind, const QString& suffix);
// ".NAME.<kind>XXXXXX" beside target, not existing yet.
QString leftoverName(const QString& target, QLatin1String kind);
// The same, not looked at: for a name that an exclusive create tests itself.
QString leftoverCandidate(const QString& target, QLatin1String kind);
// The name of the file a temporary of makeTempBeside() was made for, as besideStem() gives it
// (the name itself where it is short enough), or empty.
QString tempFileOf(const QString& item);
// Whether item is a temporary of makeTempBeside() made for the file named file.
bool isTempOf(const QString& item, const QString& file);
// Whether a name is a bare name of a folder's item: not empty, no "/", not "." or "..".
bool isBareName(QStringView name);
bool isRegularFile(const QString& path);

// The failure of the call that has just failed, its errno taken now.
Failure failedNow(const QString& what, const QString& path);
// Its words, "WHAT "PATH": the system's words": of errno as it is now (taken first thing, and not
// kept for the caller), or of the error given.
QString systemError(const QString& what, const QString& path);
QString systemError(const QString& what, const QString& path, int error);
bool syncPath(const QString& path, bool directory, QString* error);
// A folder flushed at Step::FolderFlush.
bool flushFolder(const QString& folder, QString* error);
bool flushFolderAt(int dirfd, const QString& folder, QString* error);

// A name the set reads: a link of the folder so named is a file of the set, which a save writes
// through.
bool isSetFileName(const QString& name);
// The links of folder (from its items) named as files of the set, by the file each names: the
// first by name where several do.
QHash<QString, QString> setLinksByFile(const QString& folder, QStringList items);
// The file a link names, as the system resolves it from where the link is now; for a file that is
// missing, its folder so resolved and the name the link's last step gives it. Empty (errno set)
// when there is none.
QString linkedFile(const QString& link);

// Writes a small file whole and flushes it; nothing is left when that fails.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error);

// What a read of a small file found. Each kind is what the read saw for itself (a size, a file's
// type); an error the system gave is always Failed, whatever its number.
struct SmallRead {
    enum Kind { Read, Missing, NotRegular, TooLarge, Failed };
    Kind kind = Failed;
    QByteArray bytes;
    // Missing, Failed: the system's own number, only to say why.
    int error = 0;
    // "Could not read "path": the system's words", for Missing and Failed.
    QString why(const QString& path) const;
};
// Reads a file of a folder (its handle) by its bare name, as a regular file only: not through a
// link, never blocking on a FIFO or a device, and no more than limit bytes.
SmallRead readSmallAt(int dirfd, const QByteArray& name, qint64 limit);
// fstatat(dirfd, name) without following a link, as the read fault hook lets it: 0, or the
// system's error number.
int lookAt(int dirfd, const QByteArray& name, struct stat* st);
// read(fd) of the file name, as the read fault hook lets it; an interrupted read is tried again as
// PathBytes::retried() does: then it fails with EINTR, a file that cannot be read.
ssize_t readOf(int fd, const QByteArray& name, char* into, size_t size);

// The note of a temporary made elsewhere, and removing the temporaries that notes of folder
// name, where each is one a save of folder made (not one a record names).
const QLatin1String kNoteOf("veltrano-elsewhere");
// Answers each note that could not be read, and why (it stays, with what it names).
QList<CutSave::UnreadNote> removeNotedTemps(const QString& folder, int dirfd, const QStringList& items,
                                            const QSet<QString>& recorded);

} // namespace FolderSwap::parts
