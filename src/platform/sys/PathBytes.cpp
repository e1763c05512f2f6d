#include "platform/sys/PathBytes.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PathBytes {
namespace {

// Length of the valid UTF-8 sequence at p (RFC 3629), 0 when the byte there starts none.
int sequenceLength(const unsigned char* p, const unsigned char* end, char32_t* cp) {
    const unsigned char c = p[0];
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    int n;
    char32_t v;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        v = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        v = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        v = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (end - p < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (p[i] & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    *cp = v;
    return n;
}

bool isValidUtf8(const QByteArray& bytes) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto end = p + bytes.size();
    while (p < end) {
        // Plain ASCII runs go eight bytes at a time.
        while (end - p >= 8) {
            quint64 chunk;
            memcpy(&chunk, p, 8);
            if (chunk & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t cp;
        const int n = sequenceLength(p, end, &cp);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

bool keptAt(const char16_t* s, qsizetype i) {
    return isKeptByte(QChar(s[i])) && !(i > 0 && QChar::isHighSurrogate(s[i - 1]));
}

} // namespace

QString decode(const QByteArray& bytes) {
    if (isValidUtf8(bytes)) {
        // QString::fromUtf8 would drop a leading mark, and a text beginning with U+FEFF would
        // then lose it on its way back.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return utf8.decode(bytes);
    }
    QString out;
    out.reserve(bytes.size());
    auto p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto end = p + bytes.size();
    while (p < end) {
        char32_t cp;
        const int n = sequenceLength(p, end, &cp);
        if (n == 0) {
            out.append(QChar(char16_t(0xDC00 + *p)));
            ++p;
            continue;
        }
        if (cp > 0xFFFF) {
            const char32_t ucs4[1] = {cp};
            out.append(QString::fromUcs4(ucs4, 1));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        p += n;
    }
    return out;
}

bool holdsKeptBytes(const QString& text) {
    // Every file a save writes passes here. A block is passed over where none of its code units
    // lies in U+DC80..U+DCFF: the least distance above U+DC80 (wrapping round) is a reduction the
    // compiler turns into vector instructions.
    const auto* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    constexpr qsizetype kBlock = 64;
    qsizetype start = 0;
    for (; start + kBlock <= n; start += kBlock) {
        char16_t least = 0xFFFF;
        for (qsizetype i = 0; i < kBlock; ++i) {
            const auto above = char16_t(s[start + i] - 0xDC80);
            least = above < least ? above : least;
        }
        if (least < 0x80) {
            for (qsizetype i = start; i < start + kBlock; ++i) {
                if (keptAt(s, i))
                    return true;
            }
        }
    }
    for (qsizetype i = start; i < n; ++i) {
        if (keptAt(s, i))
            return true;
    }
    return false;
}

QByteArray encode(const QString& text) {
    if (!holdsKeptBytes(text))
        return text.toUtf8();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    QByteArray out;
    out.reserve(n + n / 4);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (keptAt(s, i)) {
            out.append(QStringView(text).mid(runStart, i - runStart).toUtf8());
            out.append(char(s[i] - 0xDC00));
            runStart = i + 1;
        }
    }
    out.append(QStringView(text).mid(runStart).toUtf8());
    return out;
}

QStringList list(const QString& folder) {
    bool whole;
    return list(folder, &whole);
}

namespace {
// The items of an open listing, which is closed here.
QStringList listed(DIR* dir, bool* whole) {
    QStringList items;
    // An interrupted read of the listing is made again: one cut short there would pass for a
    // folder without the rest of its items.
    const auto next = [dir] {
        return retried(
            [dir] {
                errno = 0;
                return ::readdir(dir);
            },
            [](const dirent* e) { return !e && errno != 0; });
    };
    while (const dirent* entry = next()) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        items << decode(QByteArray(name));
    }
    const int error = errno;
    ::closedir(dir);
    *whole = error == 0;
    errno = error;
    return items;
}
} // namespace

QStringList list(const QString& folder, bool* whole) {
    *whole = false;
    if (folder.isEmpty()) {
        errno = ENOENT;
        return {};
    }
    const QByteArray path = encode(folder);
    DIR* dir = retried([&] { return ::opendir(path.constData()); }, [](DIR* d) { return !d; });
    if (!dir)
        return {};
    return listed(dir, whole);
}

QStringList listAt(int dirfd, bool* whole) {
    *whole = false;
    const int fd = ::dup(dirfd);
    if (fd < 0)
        return {};
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return {};
    }
    // The copy shares its place in the listing with dirfd: from the start.
    ::rewinddir(dir);
    return listed(dir, whole);
}

bool linkStat(const QString& path, struct stat* st) {
    return ::lstat(encode(path).constData(), st) == 0;
}

bool fileStat(const QString& path, struct stat* st) {
    return ::stat(encode(path).constData(), st) == 0;
}

bool exists(const QString& path) {
    struct stat st;
    return linkStat(path, &st);
}

bool look(const QString& path, struct stat* st, bool following) {
    const QByteArray p = encode(path);
    return retried([&] { return following ? ::stat(p.constData(), st) : ::lstat(p.constData(), st); }) == 0;
}

Presence presence(const QString& path, bool following) {
    struct stat st;
    if (look(path, &st, following))
        return Presence::Present;
    return isAbsence(errno) ? Presence::Absent : Presence::Unknown;
}

bool isFile(const QString& path) {
    struct stat st;
    return fileStat(path, &st) && S_ISREG(st.st_mode);
}

bool isDir(const QString& path) {
    struct stat st;
    return fileStat(path, &st) && S_ISDIR(st.st_mode);
}

bool remove(const QString& path) {
    return ::unlink(encode(path).constData()) == 0;
}

QString canonical(const QString& path) {
    char resolved[PATH_MAX];
    if (!::realpath(encode(path).constData(), resolved))
        return {};
    return decode(QByteArray(resolved));
}

QString errorText(int error) {
    if (error == kNotRegular)
        return QStringLiteral("not a regular file");
    return QString::fromLocal8Bit(strerror(error));
}

QString nameRefusal(const QString& name, const QString& why) {
    if (!holdsKeptBytes(name) || !why.endsWith(errorText(EILSEQ)))
        return why;
    return QStringLiteral("the disk takes only file names in UTF-8, and this name is in another encoding (as "
                          "older PC tools write names, Latin-1 for one)");
}

bool readAll(int fd, QByteArray* bytes, qint64 limit) {
    bytes->clear();
    struct stat st;
    // Room for what the file holds now, and a byte more to find its end in one read.
    qint64 room = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? qint64(st.st_size) + 1 : 64 * 1024;
    if (limit >= 0)
        room = std::min(room, limit);
    QByteArray out(qsizetype(room), Qt::Uninitialized);
    qint64 at = 0;
    for (;;) {
        if (limit >= 0 && at == limit)
            break;
        if (at == out.size())
            out.resize(qsizetype(limit >= 0 ? std::min(limit, at * 2 + 64) : at * 2 + 64));
        const ssize_t n = retried([&] { return ::read(fd, out.data() + at, size_t(out.size() - at)); });
        if (n < 0)
            return false;
        if (n == 0)
            break;
        at += n;
    }
    out.truncate(qsizetype(at));
    *bytes = std::move(out);
    return true;
}

int openRegular(const QByteArray& path) {
    auto refuse = [](const struct stat& st) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : kNotRegular;
        return -1;
    };
    // The type first, so that no device is opened; without waiting, as what is there may change
    // between the look and the open.
    struct stat st;
    if (retried([&] { return ::stat(path.constData(), &st); }) != 0)
        return -1;
    if (!S_ISREG(st.st_mode))
        return refuse(st);
    return keepIfRegular(
        retried([&] { return ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); }));
}

int keepIfRegular(int fd, struct stat* look) {
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : kNotRegular;
        return -1;
    }
    if (look)
        *look = st;
    // Reads and writes of a regular file wait as usual (a network or FUSE file system may take the
    // flag).
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool openForReading(QFile& file, const QString& path, QString* why) {
    const int fd = openRegular(encode(path));
    if (fd < 0) {
        if (why)
            *why = errorText(errno);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (why)
            *why = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QByteArray> readIfThere(const QString& path) {
    QFile f;
    if (!openForReading(f, path))
        return presence(path, true) == Presence::Absent ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool makePath(const QString& path) {
    const QByteArray bytes = encode(path);
    if (bytes.isEmpty())
        return false;
    // Each folder from the top down; one that is there already (or made meanwhile) is fine.
    for (qsizetype slash = bytes.indexOf('/', 1); slash >= 0; slash = bytes.indexOf('/', slash + 1)) {
        const QByteArray part = bytes.left(slash);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    if (::mkdir(bytes.constData(), 0777) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::stat(bytes.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

OpenCall& openCall() {
    static OpenCall call = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    return call;
}

int openPrivate(const QString& path, int flags) {
    const QByteArray p = encode(path);
    return retried([&] { return openCall()(p.constData(), flags | O_WRONLY | O_CLOEXEC, 0600); });
}

bool append(const QString& path, const QByteArray& bytes, bool create, Access access) {
    // A log is a regular file: what took its name (a FIFO, whose open for writing waits for a
    // reader, a socket, a device) is looked at, never opened.
    struct stat before;
    if (look(path, &before, true) && !S_ISREG(before.st_mode)) {
        errno = kNotRegular;
        return false;
    }
    // Without waiting, for what took the name after the look.
    const QByteArray p = encode(path);
    const int flags = O_WRONLY | O_CLOEXEC | O_APPEND | O_NONBLOCK | O_NOCTTY | (create ? O_CREAT : 0);
    const mode_t mode = access == Access::Shared ? 0666 : 0600;
    const int fd = keepIfRegular(retried([&] { return openCall()(p.constData(), flags, mode); }), &before);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes.constData(), bytes.size());
    const int error = errno;
    // A record cut short (a full disk) is taken back, unless something was appended after it: the
    // log ends with whole records.
    if (!written) {
        struct stat now;
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        if (end > before.st_size && ::fstat(fd, &now) == 0 && now.st_size == end)
            (void)retried([&] { return ::ftruncate(fd, before.st_size); });
    }
    ::close(fd);
    errno = error;
    return written;
}

namespace {

// Gives the file at fd the owner, group and mode of the file old describes, as far as the system
// lets them be given: a user may give a file only to a group of their own, and only root to
// another owner. A group that could not be kept gets no more than all others, so that the new
// file is never readable by more people than the old one was. Some file systems hold no modes
// and refuse to set one (vfat with showexec, some network shares): the file is written all the
// same, the owner's alone as it was made.
void keepOwnerAndMode(int fd, const struct stat& old) {
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return;
    if (now.st_uid != old.st_uid && ::fchown(fd, old.st_uid, gid_t(-1)) == 0)
        now.st_uid = old.st_uid;
    if (now.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) == 0)
        now.st_gid = old.st_gid;
    mode_t mode = old.st_mode & 07777;
    if (now.st_uid != old.st_uid)
        mode &= ~mode_t(S_ISUID);
    if (now.st_gid != old.st_gid)
        mode = (mode & ~mode_t(S_IRWXG | S_ISGID)) | ((mode & S_IRWXO) << 3);
    (void)::fchmod(fd, mode);
}

} // namespace

SaveFile::SaveFile(const QString& path, Access access) : m_target(encode(path)), m_access(access) {
    // A link is followed to the file it names, also one that is not there yet (which the save
    // then makes); a loop of links is replaced as a name of its own.
    QByteArray at = m_target;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        const bool looked = retried([&] { return ::lstat(at.constData(), &st); }) == 0;
        // A link that cannot be looked at is not written over as if it were none.
        if (!looked && !isAbsence(errno))
            m_lookError = errno;
        if (!looked || !S_ISLNK(st.st_mode)) {
            m_target = at;
            return;
        }
        char link[PATH_MAX];
        const ssize_t n = ::readlink(at.constData(), link, sizeof link);
        if (n <= 0 || n >= ssize_t(sizeof link))
            return;
        const QByteArray to(link, qsizetype(n));
        const qsizetype slash = at.lastIndexOf('/');
        at = to.startsWith('/') || slash < 0 ? to : at.left(slash + 1) + to;
    }
    // Links without end: the name leads to no file, and is written as one of its own.
    m_loop = true;
}

SaveFile::~SaveFile() {
    cancel();
}

bool SaveFile::fail(int error) {
    m_error = errorText(error);
    cancel();
    return false;
}

bool SaveFile::open() {
    cancel();
    m_size = 0;
    m_error.clear();
    const qsizetype slash = m_target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : m_target.left(slash + 1);
    // Hidden, and short enough for the file system whatever the name's length.
    const QByteArray name = m_target.mid(slash + 1).left(NAME_MAX - 16);
    if (m_lookError != 0)
        return fail(m_lookError);
    // A file that cannot be looked at may be there: its mode is not known, so nothing replaces it.
    struct stat old;
    const bool replacing = !m_loop && retried([&] { return ::stat(m_target.constData(), &old); }) == 0;
    if (!m_loop && !replacing && !isAbsence(errno))
        return fail(errno);
    // What the user set on the file they replace stays; only the program's own private files
    // are made the owner's alone whatever was there.
    const bool keepsOld = replacing && m_access != Access::Private;
    const bool widens = m_access == Access::Shared && !replacing;
    while (m_fd < 0) {
        const QByteArray temp = folder + '.' + name + '.' +
                                QByteArray::number(QRandomGenerator::global()->generate() % 2176782336u, 36);
        // Until it has the old file's mode, the new one is the owner's alone.
        m_fd = openCall()(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          widens ? 0666 : 0600);
        if (m_fd < 0 && errno != EEXIST)
            return fail(errno);
        if (m_fd >= 0)
            m_temp = temp;
    }
    if (keepsOld)
        keepOwnerAndMode(m_fd, old);
    return true;
}

bool writeAll(int fd, const char* data, qint64 size) {
    for (qint64 done = 0; done < size;) {
        const ssize_t n = retried([&] { return ::write(fd, data + done, size_t(size - done)); });
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

bool SaveFile::write(const char* data, qint64 size) {
    if (m_fd < 0) {
        m_error = errorText(EBADF);
        return false;
    }
    if (!writeAll(m_fd, data, size))
        return fail(errno);
    m_size += size;
    return true;
}

bool SaveFile::commit() {
    if (m_fd < 0) {
        m_error = errorText(EBADF);
        return false;
    }
    if (::fsync(m_fd) != 0)
        return fail(errno);
    // Some file systems tell of a full disk only as the file is closed.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(m_temp.constData());
        m_temp.clear();
        m_error = errorText(e);
        return false;
    }
    if (::rename(m_temp.constData(), m_target.constData()) != 0) {
        const int e = errno;
        ::unlink(m_temp.constData());
        m_temp.clear();
        m_error = errorText(e);
        return false;
    }
    m_temp.clear();
    return true;
}

void SaveFile::cancel() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* why, Access access) {
    SaveFile file(path, access);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (why)
        *why = file.errorString();
    return false;
}

} // namespace PathBytes
