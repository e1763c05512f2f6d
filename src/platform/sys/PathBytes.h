#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <optional>

#include <sys/types.h>

class QFile;
struct stat;

// Text that holds bytes as they are, and paths as the file system spells them. Valid UTF-8 reads
// as such; every byte that is not part of a valid sequence becomes U+DC80..U+DCFF and is given
// back as that byte. A file name in another encoding (Latin-1 from an older PC tool) is then a
// name like any other: Qt's own names would show it with U+FFFD, and could not open it again.
namespace PathBytes {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);
// Whether c is a byte kept as U+DC80..U+DCFF (where it does not end a surrogate pair).
inline bool isKeptByte(QChar c) {
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}
// Whether text[i] is a byte kept so (not the second half of a character beyond the first plane).
inline bool isKeptByteAt(const QString& text, qsizetype i) {
    return isKeptByte(text.at(i)) && !(i > 0 && text.at(i - 1).isHighSurrogate());
}
// Whether text holds a byte kept so.
bool holdsKeptBytes(const QString& text);

// The names of a folder's items in the file system's own order, without "." and "..".
QStringList list(const QString& folder);
// The same; *whole false (errno saying why) where the folder could not be opened or its listing
// failed before its end: what is answered then is only part of what it holds.
QStringList list(const QString& folder, bool* whole);
// The same of the folder open as dirfd (which stays open).
QStringList listAt(int dirfd, bool* whole);

// lstat() and stat() of a path; false when it fails (errno set).
bool linkStat(const QString& path, struct stat* st);
bool fileStat(const QString& path, struct stat* st);
// A path that names something (a link counts, also one whose file is missing).
bool exists(const QString& path);
// Whether a look at a path (stat, lstat, fstatat) that failed with error found it absent. One that
// failed otherwise (a read error of the disk, no right to the folder, every try interrupted) tells
// nothing of whether it is there.
inline bool isAbsence(int error) {
    return error == ENOENT || error == ENOTDIR;
}
// stat() (following) or lstat() of a path, an interrupted look made again as retried() does;
// false when it fails (errno set).
bool look(const QString& path, struct stat* st, bool following);
// What a look at a path found: Unknown (errno set) where it failed otherwise than by absence.
// Present counts a link, also one whose file is missing, unless following.
enum class Presence { Absent, Present, Unknown };
Presence presence(const QString& path, bool following = false);
// A regular file or a folder, links followed.
bool isFile(const QString& path);
bool isDir(const QString& path);
// Removes a file or a link; false with errno set.
bool remove(const QString& path);
// The path with every link resolved (realpath); empty when that fails.
QString canonical(const QString& path);

// How many times in a row a call that the system interrupts (EINTR) is made again. A broken FUSE
// or network file system may interrupt every one: tried for ever, the call would never come back.
// After that many the call fails with EINTR, as a file that cannot be read or written.
constexpr int kMostInterrupted = 1000;

// Makes call() again while failed(its answer) and errno is EINTR, at most kMostInterrupted times in
// a row; answers the last answer (errno then EINTR where every try was interrupted). Every loop of
// the program that tries an interrupted call again goes through here.
template <class Call, class Failed> auto retried(Call&& call, Failed&& failed) -> decltype(call()) {
    for (int interrupted = 0;; ++interrupted) {
        auto answer = call();
        if (!failed(answer) || errno != EINTR || interrupted == kMostInterrupted)
            return answer;
    }
}
// The same for a call that answers a negative number when it fails (read, write, open, stat).
template <class Call> auto retried(Call&& call) -> decltype(call()) {
    return retried(call, [](const auto& answer) { return answer < 0; });
}

// Reads fd to its end (or limit bytes, where limit is not negative) into *bytes, an interrupted
// read tried again as retried() does; false with errno set where a read fails.
bool readAll(int fd, QByteArray* bytes, qint64 limit = -1);

// Opens path (links followed) for reading where it is a regular file, with no wait: what is none
// (a FIFO without a writer would hold the open for ever, a device's open may act on the device, a
// socket cannot be read) is looked at, never opened for a read. -1 with errno set where it fails:
// EISDIR for a folder, kNotRegular for the rest. kNotRegular is no number the system answers
// with (those end at 4095), so a real EINVAL from a disk is never taken for it.
constexpr int kNotRegular = 4096;
int openRegular(const QByteArray& path);
// fd, opened without waiting (O_NONBLOCK), where it is a regular file, its look in *look (may be
// null) and O_NONBLOCK taken off again. Otherwise it is closed, and -1 with errno: EISDIR for a
// folder, kNotRegular for the rest. -1 as it is for a -1.
int keepIfRegular(int fd, struct stat* look = nullptr);

// Opens file at path for reading through a descriptor of its own: for names Qt cannot spell. A
// regular file only, as openRegular() opens it. False, with why in *why (may be null), when it
// cannot be opened.
bool openForReading(QFile& file, const QString& path, QString* why = nullptr);
// A whole file's bytes, read as openForReading() opens it: empty where nothing has the name (a
// link to nothing included, as a save through it makes its file);
// nothing where it is there and could not be read whole (no regular file, an error of the system
// at the open or part-way), which proves nothing about what it holds.
std::optional<QByteArray> readIfThere(const QString& path);
// Writes all of data to fd, again where a write is cut short or interrupted; false with errno set
// (ENOSPC where the system writes nothing and gives no reason).
bool writeAll(int fd, const char* data, qint64 size);

// The system's text for an error number; "not a regular file" for kNotRegular.
QString errorText(int error);
// Why a file of this name could not be made, from the system's text: a disk that takes only names
// in UTF-8 (an exFAT or FAT stick) refuses any other with EILSEQ ("Invalid or incomplete
// multibyte or wide character"), which is said in words for a name that holds kept bytes.
QString nameRefusal(const QString& name, const QString& why);

// Makes the folder path and every missing one above it (0777 less the umask); true when path is
// a folder then, else false with errno set.
bool makePath(const QString& path);

// Who may read a file that is written.
// Shared: a new file gets 0666 less the umask, as any editor makes it; one that replaces another
// keeps that one's mode, and its owner and group where the system lets them be kept.
// PrivateIfNew: a file the user names that holds a login (or may show one): a new file is the
// owner's alone (0600); one that replaces another keeps it as Shared does, as the user set it.
// Private: a file only the program reads, or one that must stay private whatever was there, is
// the owner's alone (0600) from the moment it exists, also where it replaces one that others
// could read.
// A file that ends up 0600 is 0600 from its making: made wider and narrowed afterwards, it could
// be opened in between by another user, who would keep reading through that descriptor what is
// written after.
enum class Access { Shared, PrivateIfNew, Private };

// Opens path for writing, with O_CLOEXEC and the flags given (O_CREAT, O_EXCL, O_TRUNC, O_APPEND,
// O_NOFOLLOW as wanted), an interrupted open made again as retried() does. A file it makes is
// the owner's alone (0600) from its making. The descriptor, or -1 with errno set.
int openPrivate(const QString& path, int flags);
// Appends bytes to the file at path (a log) in one write; where it is missing, it is made when
// create (0600, or 0666 less the umask for Shared), else nothing is written. What is no regular
// file is never opened (kNotRegular). False with errno set.
bool append(const QString& path, const QByteArray& bytes, bool create, Access access);
// The same for a log that is the owner's alone (0600) when it is made.
inline bool appendPrivate(const QString& path, const QByteArray& bytes, bool create) {
    return append(path, bytes, create, Access::Private);
}

// The call that opens every file a SaveFile, openPrivate() or append() makes: open(2). Tests put
// one of their own in its place, to look at each file the moment it is made.
using OpenCall = int (*)(const char* path, int flags, mode_t mode);
OpenCall& openCall();

// A file written under a hidden temporary name beside path and renamed over it by commit(), as
// QSaveFile does, but for names Qt cannot spell: the old file stays until the new one is complete.
// Its mode follows the Access given. Where it keeps the old file's mode but the system does not
// let the old group be kept, the group gets no more than all others; where the file system takes
// no mode at all, one that replaces another stays the owner's alone. A link is followed to its
// file, also to one that is missing. open() fails where the file or a link on the way cannot be
// looked at otherwise than as absent: the file's rights, or where a link leads, are not known.
// Removed again unless committed.
class SaveFile {
public:
    explicit SaveFile(const QString& path, Access access = Access::Shared);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    bool open();
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    qint64 size() const { return m_size; }
    // Flushes the file to disk and puts it in place; false (the temporary gone) when that fails.
    bool commit();
    void cancel();
    // Why the last step failed, as the system says it.
    QString errorString() const { return m_error; }

private:
    bool fail(int error);

    QByteArray m_target;
    QByteArray m_temp;
    Access m_access;
    // Why the path, or a link on the way to its file, could not be looked at; 0 where it could.
    int m_lookError = 0;
    // The path is a loop of links: no file is there to replace.
    bool m_loop = false;
    int m_fd = -1;
    qint64 m_size = 0;
    QString m_error;
};

// Writes a whole file through a SaveFile; false with why in *why (may be null).
bool writeFile(const QString& path, const QByteArray& bytes, QString* why = nullptr,
               Access access = Access::Shared);

} // namespace PathBytes
