#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>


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
// Whether text holds a byte kept so.
bool holdsKeptBytes(const QString& text);

// The names of a folder's items in the file system's own order, without "." and "..".
QStringList list(const QString& folder);

// lstat() and stat() of a path; false when it fails (errno set).
bool linkStat(const QString& path, struct stat* st);
bool fileStat(const QString& path, struct stat* st);
// A path that names something (a link counts, also one whose file is missing).
bool exists(const QString& path);
// A regular file or a folder, links followed.
bool isFile(const QString& path);
bool isDir(const QString& path);
// Removes a file or a link; false with errno set.
bool remove(const QString& path);
// The path with every link resolved (realpath); empty when that fails.
QString canonical(const QString& path);

// Opens file at path for reading through a descriptor of its own: for names Qt cannot spell.
// False, with why the system gives in *why (may be null), when it cannot be opened.
bool openForReading(QFile& file, const QString& path, QString* why = nullptr);
// The system's text for an error number.
QString errorText(int error);

} // namespace PathBytes
