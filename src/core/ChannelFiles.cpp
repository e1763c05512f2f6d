#include "core/ChannelFiles.h"

#include "platform/sys/FileContents.h"

#include "platform/sys/FileNames.h"
#include "platform/sys/PathBytes.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>

namespace ChannelFiles {
namespace {

thread_local QString t_writeError;

bool failWrite(const QString& why) {
    t_writeError = why;
    return false;
}

} // namespace

QString decode(const QByteArray& bytes) {
    return PathBytes::decode(bytes);
}

QByteArray encode(const QString& text) {
    return PathBytes::encode(text);
}

QString joined(QStringView a, QStringView b) {
    QString text;
    text.reserve(a.size() + b.size());
    text.append(a);
    text.append(b);
    // Only bytes kept on both sides can join: a character's own bytes never take another's.
    if (!a.isEmpty() && !b.isEmpty() && PathBytes::isKeptByte(a.back()) && PathBytes::isKeptByte(b.front()))
        return decode(encode(text));
    return text;
}

bool readText(const QString& path, QString& text) {
    QFile f;
    if (!PathBytes::openForReading(f, path))
        return false;
    // Through the descriptor: Qt tries an interrupted read again for ever.
    QByteArray bytes;
    if (!PathBytes::readAll(f.handle(), &bytes))
        return false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    text = decode(bytes);
    return true;
}

namespace {
thread_local DirectWrites* t_directWrites = nullptr;
} // namespace

struct DirectWrites::Looked {
    struct stat st;
};

DirectWrites::DirectWrites() : previous_(t_directWrites) {
    t_directWrites = this;
}
DirectWrites::DirectWrites(const QString& path, int fd) : DirectWrites() {
    givenPath_ = path;
    givenFd_ = fd;
}
DirectWrites::~DirectWrites() {
    t_directWrites = previous_;
    if (givenFd_ >= 0)
        ::close(givenFd_);
}

const struct stat* DirectWrites::writtenStat() const {
    return looked_ ? &looked_->st : nullptr;
}

void DirectWrites::note(const QString& path) {
    if (DirectWrites* direct = t_directWrites)
        direct->written_.append(path);
}

namespace {

// Writes the pieces into f; false (the reason kept) when one cannot be written.
bool writeAll(QFileDevice& f, const std::function<QByteArray()>& next) {
    for (QByteArray piece = next(); !piece.isEmpty(); piece = next()) {
        if (f.write(piece) != piece.size())
            return failWrite(f.errorString());
    }
    if (!f.flush())
        return failWrite(f.errorString());
    return true;
}

// The same straight into a descriptor, which tells the system's reason of every failure. The
// descriptor is closed; *st (may be null) is what it looked like once written, *looked whether the
// look succeeded.
bool writeAll(int fd, const std::function<QByteArray()>& next, struct stat* st = nullptr,
              bool* looked = nullptr) {
    auto fail = [fd](int error) {
        ::close(fd);
        return failWrite(PathBytes::errorText(error));
    };
    for (QByteArray piece = next(); !piece.isEmpty(); piece = next()) {
        if (!PathBytes::writeAll(fd, piece.constData(), piece.size()))
            return fail(errno);
    }
    if (st)
        *looked = ::fstat(fd, st) == 0;
    // Some file systems tell of a full disk only as the file is closed.
    if (::close(fd) != 0)
        return failWrite(PathBytes::errorText(errno));
    return true;
}

// The whole file under a temporary name beside path, renamed over it once written: for a name
// that QSaveFile cannot spell.
bool writeBeside(const QString& path, const std::function<QByteArray()>& next) {
    PathBytes::SaveFile file(path);
    if (!file.open())
        return failWrite(file.errorString());
    for (QByteArray piece = next(); !piece.isEmpty(); piece = next()) {
        if (!file.write(piece))
            return failWrite(file.errorString());
    }
    return file.commit() || failWrite(file.errorString());
}

} // namespace

QString writeError() {
    return t_writeError;
}

namespace {

// A file written whole other than straight into a descriptor.
bool writeReplacing(const QString& path, const std::function<QByteArray()>& next) {
    if (PathBytes::holdsKeptBytes(path))
        return writeBeside(path, next);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return failWrite(f.errorString());
    if (!writeAll(f, next)) {
        f.cancelWriting();
        return false;
    }
    return f.commit() || failWrite(f.errorString());
}

} // namespace

bool writePieces(const QString& path, const std::function<QByteArray()>& given) {
    // Hashed as it is written: a save's record of what the file holds need not read it back.
    FileContents::HashOfPieces hash;
    const std::function<QByteArray()> next = [&] {
        QByteArray piece = given();
        hash.add(piece);
        return piece;
    };
    struct stat st;
    if (DirectWrites* direct = t_directWrites) {
        const bool given = direct->givenFd_ >= 0 && path == direct->givenPath_;
        const int fd = given ? std::exchange(direct->givenFd_, -1)
                             : ::open(PathBytes::encode(path).constData(),
                                      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return failWrite(PathBytes::errorText(errno));
        // Looked at through the descriptor, before its close: no second walk of the path.
        bool looked = false;
        if (!writeAll(fd, next, &st, &looked))
            return false;
        direct->written_.append(path);
        if (looked) {
            hash.noteFor(st);
            if (given) {
                if (!direct->looked_)
                    direct->looked_ = std::make_unique<DirectWrites::Looked>();
                direct->looked_->st = st;
            }
        }
        return true;
    }
    if (!writeReplacing(path, next))
        return false;
    if (::stat(PathBytes::encode(path).constData(), &st) == 0)
        hash.noteFor(st);
    return true;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    bool given = false;
    return writePieces(path, [&] {
        if (given)
            return QByteArray();
        given = true;
        return bytes;
    });
}

bool writeText(const QString& path, const QString& text) {
    return writeBytes(path, encode(text));
}

namespace {
thread_local WholeListings* t_wholeListings = nullptr;
} // namespace

WholeListings::WholeListings() : previous_(t_wholeListings) {
    t_wholeListings = this;
}

WholeListings::~WholeListings() {
    t_wholeListings = previous_;
}

QStringList folderItems(const QString& folder) {
    bool whole = false;
    QStringList items = PathBytes::list(folder, &whole);
    const int error = errno;
    if (WholeListings* listings = t_wholeListings;
        !whole && listings && listings->failure_.isEmpty() && !PathBytes::isAbsence(error)) {
        listings->failure_ =
            QStringLiteral("Could not list \"%1\": %2").arg(folder, PathBytes::errorText(error));
    }
    return items;
}

QString findItem(const QString& folder, const QString& name) {
    return FolderItems(folder).find(name);
}

namespace {

// name with every character case-folded: names compare equal without regard to case (as
// QString::compare does it) exactly when these are equal.
QString folded(QStringView name) {
    QString out;
    out.resize(name.size());
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name.at(i).unicode();
        if (u < 128) {
            o[i] = u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
        } else if (QChar::isHighSurrogate(u) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            const char32_t c = QChar::toCaseFolded(QChar::surrogateToUcs4(u, name.at(i + 1).unicode()));
            o[i] = QChar::highSurrogate(c);
            o[++i] = QChar::lowSurrogate(c);
        } else {
            o[i] = char16_t(QChar::toCaseFolded(char32_t(u)));
        }
    }
    return out;
}

} // namespace

namespace {

// Of two items whose names are equal without regard to case, the one a lookup takes: the least
// in byte order, whatever order the disk lists them in (which a save in place may change).
bool takenFirst(const QString& a, const QString& b) {
    return PathBytes::encode(a) < PathBytes::encode(b);
}

} // namespace

FolderItems::FolderItems(const QString& folder) : FolderItems(folderItems(folder)) {}

FolderItems FolderItems::ofListing(const QStringList& items) {
    return FolderItems(items);
}

FolderItems::FolderItems(QStringList items) : items_(std::move(items)), exact_(items_.begin(), items_.end()) {
    taken_.reserve(items_.size());
    for (qsizetype i = 0; i < items_.size(); ++i) {
        QString key = folded(items_.at(i));
        const auto it = taken_.find(key);
        if (it == taken_.end())
            taken_.insert(std::move(key), i);
        else if (takenFirst(items_.at(i), items_.at(*it)))
            *it = i;
    }
}

QString FolderItems::find(const QString& name) const {
    if (exact_.contains(name))
        return name;
    // Names that compare equal fold alike: a name of no item's folding names no item.
    const auto it = taken_.constFind(folded(name));
    if (it == taken_.constEnd())
        return {};
    if (items_.at(*it).compare(name, Qt::CaseInsensitive) == 0)
        return items_.at(*it);
    // Names folded alike that do not compare equal (pairs of surrogates whose first halves
    // differ): the least of those that do.
    QString found;
    for (const QString& item : items_) {
        if (item.compare(name, Qt::CaseInsensitive) == 0 && (found.isEmpty() || takenFirst(item, found)))
            found = item;
    }
    return found;
}

QString join(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

bool isBouquetFileName(const QString& name) {
    // Bouquet names never hold "..", so one that does is refused whole.
    return FileNames::isPlain(name) && !name.contains(QLatin1String("..")) &&
           (name.startsWith(QLatin1String("userbouquet."), Qt::CaseInsensitive) ||
            name.startsWith(QLatin1String("autobouquet."), Qt::CaseInsensitive));
}

qsizetype indexOfWord(QStringView text, QLatin1StringView word, qsizetype from) {
    const qsizetype n = word.size();
    // Qt answers the rare cases itself: an empty or long word, a start counted from the end.
    if (from < 0 || n == 0 || n > 64)
        return text.indexOf(word, from, Qt::CaseInsensitive);
    // Each unit folded once; ASCII folds to its small letter, other units as QChar folds them.
    auto folded = [](char16_t c) -> char16_t {
        if (c < 0x80)
            return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
        return QChar::toCaseFolded(c);
    };
    char16_t want[64];
    for (qsizetype i = 0; i < n; ++i)
        want[i] = folded(char16_t(uchar(word.at(i).toLatin1())));
    const char16_t* s = text.utf16();
    const qsizetype last = text.size() - n;
    for (qsizetype at = from; at <= last; ++at) {
        if (folded(s[at]) != want[0])
            continue;
        qsizetype i = 1;
        while (i < n && folded(s[at + i]) == want[i])
            ++i;
        if (i == n)
            return at;
    }
    return -1;
}

QStringView field(QStringView text, QStringView separator, qsizetype n) {
    if (n < 1 || separator.isEmpty())
        return n == 1 ? text : QStringView();
    if (separator.size() == 1) {
        // The usual case (":" of references and key lines, "," of data lines), on fields of a
        // few characters each: a plain scan beats a search call per field.
        const char16_t sep = separator.front().unicode();
        const char16_t* const data = text.utf16();
        const qsizetype size = text.size();
        qsizetype start = 0;
        for (qsizetype i = 1; i < n; ++i) {
            while (start < size && data[start] != sep)
                ++start;
            if (start == size)
                return {};
            ++start;
        }
        qsizetype end = start;
        while (end < size && data[end] != sep)
            ++end;
        return text.mid(start, end - start);
    }
    qsizetype start = 0;
    for (qsizetype i = 1; i < n; ++i) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0)
            return {};
        start = at + separator.size();
    }
    const qsizetype at = text.indexOf(separator, start);
    return at < 0 ? text.mid(start) : text.mid(start, at - start);
}

qsizetype fieldCount(QStringView text, QStringView separator) {
    if (separator.isEmpty())
        return 1;
    qsizetype count = 1;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0)
            return count;
        ++count;
        start = at + separator.size();
    }
}

bool isIptvReference(QStringView reference) {
    // Field 11 lies between the tenth and the eleventh ":"; one plain scan, as it runs for
    // every bouquet entry read or written.
    const char16_t* const data = reference.utf16();
    const qsizetype size = reference.size();
    qsizetype start = -1;
    int colons = 0;
    for (qsizetype at = 0; at < size; ++at) {
        if (data[at] != u':')
            continue;
        if (++colons == 10)
            start = at + 1;
        else if (colons == 11)
            return at > start;
    }
    return false;
}

qint32 leadingDecimal(QStringView text) {
    qint64 v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        v = v * 10 + (c.unicode() - '0');
        if (v > std::numeric_limits<qint32>::max())
            return std::numeric_limits<qint32>::max();
    }
    return qint32(v);
}

quint32 leadingHex(QStringView text) {
    quint32 v = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        quint32 d;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            d = u - 'A' + 10;
        else
            break;
        v = (v << 4) | d;
    }
    return v;
}

QString clearHex(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    return i == text.size() ? QStringLiteral("0") : text.mid(i).toString();
}

QString sharedPart(QString& block, qsizetype from, qsizetype size) {
    Q_ASSERT(from >= 0 && size >= 0 && from + size <= block.size());
    Q_ASSERT(block.constData()[from + size] == QChar(0));
    QString::DataPointer& shared = block.data_ptr();
    auto* header = shared.d_ptr();
    if (!header)
        return QString(block.constData() + from, size);
    header->ref();
    return QString(QString::DataPointer(header, shared.data() + from, size));
}

QList<QStringView> lineViews(QStringView text) {
    QList<QStringView> lines;
    lines.reserve(text.count(QLatin1Char('\n')) + 1);
    qsizetype start = 0;
    for (;;) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        QStringView line = text.mid(start, (nl < 0 ? text.size() : nl) - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines.append(line);
        if (nl < 0)
            return lines;
        start = nl + 1;
    }
}

} // namespace ChannelFiles
