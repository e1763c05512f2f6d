#include "channels/SetFileForm.h"

#include <QFile>
#include <QHashFunctions>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "core/ChannelFiles.h"
#include "platform/sys/PathBytes.h"

namespace SetFileForm {
namespace {

template <class Text> LineEnd lineEndIn(const Text& text) {
    qsizetype lf = text.indexOf('\n');
    if (lf < 0)
        return text.contains('\r') ? LineEnd::CR : LineEnd::LF;
    for (; lf >= 0; lf = text.indexOf('\n', lf + 1)) {
        if (lf == 0 || text.at(lf - 1) != '\r')
            return LineEnd::LF;
    }
    return LineEnd::CRLF;
}

// Whether every line of an LF text ends in CR (and it has a line).
bool everyLineEndsInCR(QStringView text) {
    qsizetype start = 0;
    bool any = false;
    for (qsizetype lf = text.indexOf(QLatin1Char('\n')); lf >= 0; lf = text.indexOf(QLatin1Char('\n'), start)) {
        if (lf == start || text.at(lf - 1) != QLatin1Char('\r'))
            return false;
        any = true;
        start = lf + 1;
    }
    return any;
}

QString prefixOf(QStringView line) {
    if (!line.startsWith(QLatin1String("#SERVICE"), Qt::CaseInsensitive))
        return {};
    qsizetype n = 8;
    if (n < line.size() && line.at(n) == QLatin1Char(':'))
        ++n;
    while (n < line.size() && line.at(n) == QLatin1Char(' '))
        ++n;
    return line.left(n).toString();
}

} // namespace

LineEnd lineEndOf(QStringView text) {
    return lineEndIn(text);
}

LineEnd lineEndOf(const QByteArray& bytes) {
    return lineEndIn(bytes);
}

QList<QStringView> lines(QStringView text, LineEnd end) {
    const QChar separator = end == LineEnd::CR ? QLatin1Char('\r') : QLatin1Char('\n');
    QList<QStringView> out;
    out.reserve(text.count(separator) + 1);
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, start);
        QStringView line = text.mid(start, (at < 0 ? text.size() : at) - start);
        if (end == LineEnd::CRLF && at >= 0 && line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        out.append(line);
        if (at < 0)
            return out;
        start = at + 1;
    }
}

QString withLFs(const QString& text) {
    if (lineEndOf(QStringView(text)) != LineEnd::CRLF)
        return text;
    QString copy = text;
    copy.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return copy;
}

Form formOf(const QString& path, const QByteArray& bytes) {
    Form form;
    form.bom = bytes.startsWith(bom());
    const QByteArray body = form.bom ? bytes.mid(3) : bytes;
    form.lineEnd = lineEndOf(body);
    // The heading and the "#SERVICE" form from the first lines of the first 64 KiB. Each line
    // is decoded on its own, and only until the form is found: a line end is a byte that no
    // character's bytes hold, so a line decodes as it does inside the whole text.
    const QByteArray head = body.left(64 * 1024);
    const char separator = form.lineEnd == LineEnd::CR ? '\r' : '\n';
    qsizetype start = 0;
    for (qsizetype index = 0; start <= head.size() && (index == 0 || form.servicePrefix.isEmpty()); ++index) {
        qsizetype at = head.indexOf(separator, start);
        qsizetype end = at < 0 ? head.size() : at;
        if (form.lineEnd == LineEnd::CRLF && at >= 0 && end > start && head.at(end - 1) == '\r')
            --end;
        const QString line = ChannelFiles::decode(head.mid(start, end - start));
        if (index == 0)
            form.heading = line;
        else
            form.servicePrefix = prefixOf(line);
        if (at < 0)
            break;
        start = at + 1;
    }
    identify(form, path);
    return form;
}

Identity identityOf(const struct stat& st) {
    return Identity{st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                    qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, quint64(st.st_ino),
                    quint64(st.st_dev)};
}

namespace {

// File systems of this machine's own disks and memory, whose change time is the kernel's clock at
// each change: no call sets it.
bool keepsChangeTime(__fsword_t type) {
    constexpr __fsword_t kZfs = 0x2FC12FC1;
    constexpr __fsword_t kJfs = 0x3153464A;
    constexpr __fsword_t kBcachefs = 0xCA451A4E;
    switch (type) {
    case EXT4_SUPER_MAGIC: // ext2, ext3 and ext4
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case REISERFS_SUPER_MAGIC:
    case NILFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case kZfs:
    case kJfs:
    case kBcachefs:
        return true;
    default:
        return false;
    }
}

constexpr qsizetype kBlock = 64 * 1024;
constexpr quint64 kHashStart = 0x9e3779b97f4a7c15ull;

quint64 hashBlock(quint64 h, QByteArrayView block) {
    return qHash(block, size_t(h)) * 0x100000001b3ull + quint64(block.size());
}

} // namespace

bool identityProves(const QString& path) {
    const QByteArray p = PathBytes::encode(path);
    struct statfs fs;
    if (PathBytes::retried([&] { return ::statfs(p.constData(), &fs); }) != 0)
        return false;
    return keepsChangeTime(fs.f_type);
}

quint64 hashOfBytes(QByteArrayView bytes) {
    quint64 h = kHashStart;
    qsizetype at = 0;
    for (; bytes.size() - at >= kBlock; at += kBlock)
        h = hashBlock(h, bytes.sliced(at, kBlock));
    h = hashBlock(h, bytes.sliced(at));
    return h ? h : 1;
}

void BytesHasher::add(QByteArrayView piece) {
    constexpr qsizetype kHead = 64 * 1024;
    if (m_head.size() < kHead)
        m_head += piece.first(std::min(piece.size(), kHead - m_head.size()));
    m_size += piece.size();
    qsizetype at = 0;
    if (!m_pending.isEmpty()) {
        at = std::min(piece.size(), kBlock - m_pending.size());
        m_pending += piece.first(at);
        if (m_pending.size() < kBlock)
            return;
        m_h = hashBlock(m_h, m_pending);
        m_pending.clear();
    }
    for (; piece.size() - at >= kBlock; at += kBlock)
        m_h = hashBlock(m_h, piece.sliced(at, kBlock));
    m_pending = piece.sliced(at).toByteArray();
}

quint64 BytesHasher::value() const {
    const quint64 h = hashBlock(m_h, m_pending);
    return h ? h : 1;
}

namespace {

std::function<qint64()>& clockHook() {
    static std::function<qint64()> hook;
    return hook;
}

} // namespace

void setClockHook(std::function<qint64()> hook) {
    clockHook() = std::move(hook);
}

qint64 lookStart() {
    if (const auto& hook = clockHook())
        return hook();
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

namespace {

// The tick of the coarse clock, which file systems take change times from.
qint64 coarseGrain() {
    static const qint64 grain = [] {
        struct timespec res;
        // Where the clock does not say, the tick of the slowest kernel (100 Hz).
        if (::clock_getres(CLOCK_REALTIME_COARSE, &res) != 0)
            return qint64(10000000);
        return std::max<qint64>(1, qint64(res.tv_sec) * 1000000000 + res.tv_nsec);
    }();
    return grain;
}

// The unit a file system keeps the file's times in, at least: the largest power of ten up to a
// second that divides each part of a second its times have; two seconds where every time is in
// whole seconds (ext4 with 128-byte inodes keeps seconds, FAT two).
qint64 timeUnit(const struct stat& st) {
    const long parts[] = {st.st_atim.tv_nsec, st.st_mtim.tv_nsec, st.st_ctim.tv_nsec};
    if (std::all_of(std::begin(parts), std::end(parts), [](long p) { return p == 0; }))
        return qint64(2000000000);
    qint64 unit = 1000000000;
    for (const long part : parts) {
        while (unit > 1 && part % unit != 0)
            unit /= 10;
    }
    return unit;
}

} // namespace

bool settledAt(const struct stat& st, qint64 lookNs) {
    const qint64 ctime = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return ctime + std::max(coarseGrain(), timeUnit(st)) <= lookNs;
}

std::optional<Content> contentOf(const QString& path) {
    return contentAt(AT_FDCWD, PathBytes::encode(path));
}

std::optional<Content> contentAt(int dirfd, const QByteArray& name, struct stat* found) {
    if (found)
        found->st_mode = 0;
    // Not blocking: a FIFO named like a set file would hold the look.
    const int fd = PathBytes::retried(
        [&] { return ::openat(dirfd, name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
    if (fd < 0)
        return std::nullopt;
    const qint64 look = lookStart();
    struct stat st;
    std::optional<Content> content;
    int error = 0;
    if (PathBytes::retried([&] { return ::fstat(fd, &st); }) != 0) {
        error = errno;
    } else {
        if (found)
            *found = st;
        content = contentOfOpen(fd, st, look);
        if (!content)
            error = errno;
    }
    ::close(fd);
    errno = error;
    return content;
}

std::optional<Content> contentOfOpen(int fd, const struct stat& st, qint64 look) {
    if (!S_ISREG(st.st_mode)) {
        errno = PathBytes::kNotRegular;
        return std::nullopt;
    }
    // A block at a time, so that a large lamedb costs no memory of its size. A read that gives less
    // than it was asked for and reaches the size the look gave is the last: a bouquet file is read
    // in one.
    char block[kBlock];
    quint64 h = kHashStart;
    qint64 total = 0;
    for (bool end = false; !end;) {
        qsizetype filled = 0;
        while (filled < kBlock) {
            const ssize_t n =
                PathBytes::retried([&] { return ::read(fd, block + filled, size_t(kBlock - filled)); });
            if (n < 0)
                return std::nullopt;
            if (n == 0) {
                end = true;
                break;
            }
            filled += n;
            if (filled < kBlock && total + filled >= qint64(st.st_size)) {
                end = true;
                break;
            }
        }
        h = hashBlock(h, QByteArrayView(block, filled));
        total += filled;
    }
    Content content{total, h ? h : 1, std::nullopt, false};
    // What a change while the bytes were read leaves of the identity: one whose look was settled
    // does not stay the same (settledAt()).
    if (total == qint64(st.st_size)) {
        content.id = identityOf(st);
        content.settled = settledAt(st, look);
    }
    return content;
}

bool identify(Form& form, const QString& path) {
    struct stat st;
    form.path = path;
    form.readFrom.clear();
    form.steady = true;
    form.settled = false;
    const QByteArray p = PathBytes::encode(path);
    const qint64 look = lookStart();
    if (PathBytes::retried([&] { return ::stat(p.constData(), &st); }) != 0) {
        form.size = -1;
        return false;
    }
    form.settled = settledAt(st, look);
    const Identity id = identityOf(st);
    form.size = id.size;
    form.mtimeNs = id.mtimeNs;
    form.ctimeNs = id.ctimeNs;
    form.inode = id.inode;
    form.device = id.device;
    form.mode = int(st.st_mode & 07777);
    return true;
}

bool identifyWithBytes(Form& form, const QString& path) {
    form.bytesHash = 0;
    if (!identify(form, path))
        return false;
    const std::optional<Content> content = contentOf(path);
    if (!content)
        return false;
    form.bytesHash = content->hash;
    // The identity is the one the bytes had, where nothing changed them between the two looks.
    form.steady = content->id == form.identity();
    return true;
}

namespace {

bool holds(const Form& form, const QString& path) {
    Form now;
    if (!identify(now, path) || now.size != form.size || now.mtimeNs != form.mtimeNs ||
        now.inode != form.inode || now.device != form.device)
        return false;
    // Where identities prove, the change time must be the one taken. Elsewhere the same identity
    // stands unless the check before a save into the folder read other bytes there
    // (SettingsSetCheck), which took it back: reading every file kept would cost a stick's save
    // as much again. One taken within the clock's grain of a change tells nothing of a change in
    // the same tick.
    if (form.steady && form.settled && (now.ctimeNs == form.ctimeNs || !identityProves(path)))
        return true;
    // Only the bytes tell here.
    if (form.bytesHash == 0)
        return false;
    const std::optional<Content> content = contentOf(path);
    return content && content->hash == form.bytesHash;
}

} // namespace

QString heldAt(const Form& form) {
    if (form.size < 0 || form.path.isEmpty())
        return {};
    if (holds(form, form.path))
        return form.path;
    if (!form.readFrom.isEmpty() && holds(form, form.readFrom))
        return form.readFrom;
    return {};
}

bool unchanged(const Form& form) {
    return !heldAt(form).isEmpty();
}

void Hasher::add(QStringView text) {
    h = qHash(text, size_t(h)) * 0x100000001b3ull + quint64(text.size());
}

quint64 hash(QStringView text) {
    Hasher h;
    h.add(text);
    return h.value();
}

QByteArray bytesInForm(const QString& text, const Form* form, const Layout& layout) {
    QString t = text;
    LineEnd end = LineEnd::LF;
    if (layout.lines && form) {
        end = form->lineEnd;
        if (layout.nameLine && !form->named) {
            const QString implied = QStringLiteral("#NAME ") + form->impliedName + QLatin1Char('\n');
            if (t.startsWith(implied))
                t.remove(0, implied.size());
        }
        // A list read without a heading gets the writer's: its first line was an entry.
        if (layout.heading && form->heading.startsWith(QLatin1String("#NAME"), Qt::CaseInsensitive)) {
            const qsizetype lf = t.indexOf(QLatin1Char('\n'));
            t = form->heading + (lf < 0 ? QString() : t.mid(lf));
        }
        const QString& own = form->servicePrefix;
        if (!layout.servicePrefix.isEmpty() && !own.isEmpty() && own != layout.servicePrefix) {
            QString out;
            out.reserve(t.size() + t.size() / 32);
            bool first = true;
            for (QStringView line : QStringView(t).split(QLatin1Char('\n'))) {
                if (!first)
                    out += QLatin1Char('\n');
                first = false;
                if (line.startsWith(layout.servicePrefix)) {
                    out += own;
                    out += line.mid(layout.servicePrefix.size());
                } else {
                    out += line;
                }
            }
            t = out;
        }
        if (end == LineEnd::CR && t.contains(QLatin1Char('\r')))
            end = LineEnd::LF;
    }
    if (layout.lines && end == LineEnd::LF && everyLineEndsInCR(t))
        end = LineEnd::CRLF;
    if (layout.lines && end == LineEnd::CRLF)
        t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    else if (layout.lines && end == LineEnd::CR)
        t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    QByteArray bytes = ChannelFiles::encode(t);
    if ((form && form->bom) || (layout.ownMarkKept && t.startsWith(QChar(0xFEFF))))
        bytes.prepend(bom());
    return bytes;
}

} // namespace SetFileForm
