#include "core/QuarnPrefs.h"

#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "platform/crypto/Cipher.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PathBytes.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMutex>
#include <QRegularExpression>
#include <QWidget>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <future>
#include <optional>
#include <unistd.h>

#ifndef VELTRANO_PREF_KEY
#define VELTRANO_PREF_KEY "Rw7eKz3P"
#endif

namespace QuarnPrefs {

namespace {

// Worker threads may read settings; the text is never seen half-changed.
QRecursiveMutex g_mutex;

// A "<" inside a value would make it look like a tag of some key and break the lookup of
// that key. Values are stored with "<" replaced by a marker that plain text never holds. A
// byte 1 of the value that would otherwise be read as the start of a marker is stored as a
// second marker, so a value holding the markers' own text reads back as itself; every other
// byte (list separators included) stays, and files written before read as they did.
const QByteArray kLtMarker = QByteArray("\x01lt\x01", 4);
const QByteArray kByte1Marker = QByteArray("\x01so\x01", 4);

QByteArray escapeValue(const QByteArray& value) {
    if (!value.contains('<') && !value.contains("\x01lt") && !value.contains("\x01so"))
        return value;
    QByteArray out;
    out.reserve(value.size() + 16);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        // "lt" or "so" and then a byte 1 or a "<" (whose marker begins with one) would follow.
        const bool looksLikeMarker = c == '\x01' && i + 3 < value.size() &&
                                     (value.mid(i + 1, 2) == "lt" || value.mid(i + 1, 2) == "so") &&
                                     (value.at(i + 3) == '\x01' || value.at(i + 3) == '<');
        if (c == '<')
            out += kLtMarker;
        else if (looksLikeMarker)
            out += kByte1Marker;
        else
            out += c;
    }
    return out;
}

QString unescapeValue(const QString& value) {
    if (!value.contains(QChar(1)))
        return value;
    const QString lt = QString::fromLatin1(kLtMarker);
    const QString byte1 = QString::fromLatin1(kByte1Marker);
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QStringView rest = QStringView(value).mid(i);
        if (rest.startsWith(lt)) {
            out += QLatin1Char('<');
            i += lt.size() - 1;
        } else if (rest.startsWith(byte1)) {
            out += QChar(1);
            i += byte1.size() - 1;
        } else {
            out += value.at(i);
        }
    }
    return out;
}

bool isSentinel(const QString& text) {
    return text.compare(kNotFoundString(), Qt::CaseInsensitive) == 0;
}

bool defaultAskDeleteFile() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    return Globals::AskYesNo(LanguageConstants::kReallyDeletePreferenceFile(), nullptr, QString(),
                             Globals::DefaultAnswer::Safe);
}

void defaultShowMessage(const QString& text) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(text));
        return;
    }
    QMessageBox::information(nullptr, QString(), text);
}

State makeStartState() {
    State s;
    const QString env = qEnvironmentVariable("VELTRANO_PREF_KEY");
    s.MyPassWord = env.isEmpty() ? QStringLiteral(VELTRANO_PREF_KEY) : env;
    s.askDeleteFile = defaultAskDeleteFile;
    s.showMessage = defaultShowMessage;
    s.optionKeyHeld = [] { return Keyboard::optionKey(); };
    s.controlCommandHeld = [] { return Keyboard::controlKey() && Keyboard::commandKey(); };
    return s;
}

// The date form: seconds since 1 January 1904, 00:00, counted on the local clock.
const QDateTime kEpoch1904(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);

qint64 secondsSince1904(const QDateTime& dt) {
    const QDateTime local = dt.toLocalTime();
    const QDateTime wall(local.date(), local.time(), Qt::UTC);
    return kEpoch1904.secsTo(wall);
}

QDateTime dateFrom1904Seconds(qint64 secs) {
    const QDateTime wall = kEpoch1904.addSecs(secs);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

int toInt32(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v); // toward zero
}

// The leading number of a text, exact for plain integers beyond the double's precision.
qint64 valInt64(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    const int digitsStart = i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    const bool plain = i > digitsStart && (i == t.size() || (t[i] != '.' && t[i] != 'e' && t[i] != 'E'));
    if (plain) {
        bool ok = false;
        const qint64 v = t.left(i).toLongLong(&ok);
        if (ok)
            return v;
    }
    const double d = Val(text);
    if (std::isnan(d))
        return 0;
    if (d >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

QString numberText(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString colorText(const QColor& c) {
    const auto hex = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QChar('0')).toUpper(); };
    return QStringLiteral("&h00") + hex(c.red()) + hex(c.green()) + hex(c.blue());
}

QStringList splitText(const QString& text, const QString& separator) {
    if (text.isEmpty())
        return {};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

// An item may hold the separator, or end in all of it but the last NUL (which the joining
// separator would supply). So a run of code 1 after "\0\1Separat0r" that ends at a NUL or at the
// item's end is stored one longer, and read one shorter when it is two or longer. A run of one
// there is the separator or its start, which no item could hold before without breaking its
// list: so what was stored before reads back as it was unless it held such a run of two or more.
QString escapedItem(const QString& item, bool store) {
    static const QString stem = QString::fromLatin1("\0\1Separat0r", 11);
    const QChar one(1);
    qsizetype at = item.indexOf(stem);
    if (at < 0)
        return item;
    QString out;
    out.reserve(item.size() + 4);
    qsizetype from = 0;
    for (; at >= 0; at = item.indexOf(stem, from)) {
        qsizetype end = at + stem.size();
        while (end < item.size() && item.at(end) == one)
            ++end;
        const qsizetype run = end - at - stem.size();
        out += QStringView(item).mid(from, end - from);
        if (end == item.size() || item.at(end) == QChar(0)) {
            if (store && run >= 1)
                out += one;
            else if (!store && run >= 2)
                out.chop(1);
        }
        from = end;
    }
    out += QStringView(item).mid(from);
    return out;
}

QString joinList(const QStringList& list) {
    QStringList items;
    items.reserve(list.size());
    for (const QString& item : list)
        items << escapedItem(item, true);
    return items.join(kSeparator());
}

QStringList splitList(const QString& text) {
    QStringList items = splitText(text, kSeparator());
    for (QString& item : items)
        item = escapedItem(item, false);
    return items;
}

} // namespace

State& state() {
    static State s = makeStartState();
    return s;
}

void reset() {
    QMutexLocker lock(&g_mutex);
    state() = makeStartState();
}

QString kNotFoundString() {
    return QString::fromLatin1("\0n0tf0und\0", 10);
}

QString kSeparator() {
    return QString::fromLatin1("\0\1Separat0r\1\0", 13);
}

QString kMyPassWord() {
    return state().MyPassWord;
}

QString PrefFolder() {
    return Paths::prefsFolder();
}

namespace {

// What a read of the file found, with the file's identity then: no file is an empty text.
struct PrefRead {
    QByteArray data;
    qint64 modifiedNs = 0;
    qint64 size = -1;
    // There, but it could not be read or deciphered.
    bool unusable = false;
};

QString prefPath(const QString& name) {
    return QDir(PrefFolder()).filePath(name);
}

qint64 modifiedNs(const struct stat& st) {
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A file that is there but cannot be used, with its identity (as stat gives it).
PrefRead unusableFile(const QByteArray& path) {
    PrefRead read;
    struct stat st {};
    if (PathBytes::retried([&] { return ::stat(path.constData(), &st); }) == 0) {
        read.modifiedNs = modifiedNs(st);
        read.size = st.st_size;
    } else if (errno == ENOENT || errno == ENOTDIR) {
        return read;
    }
    // Also where it cannot be looked at: taken for no file, the first save would write over it.
    read.unusable = true;
    return read;
}

// POSIX calls, not QFile: run ahead of the application object, a thread that made the
// process's first QObject would count as its main thread.
PrefRead readPrefFile(const QByteArray& path, bool encipher, const QByteArray& password) {
    // An interrupted open or look is tried again as the reads are: once is no unusable file.
    const int fd = PathBytes::retried([&] { return ::open(path.constData(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? PrefRead() : unusableFile(path);
    struct stat st {};
    if (PathBytes::retried([&] { return ::fstat(fd, &st); }) != 0) {
        ::close(fd);
        return unusableFile(path);
    }
    QByteArray content;
    char buffer[65536];
    for (ssize_t n; (n = PathBytes::retried([&] { return ::read(fd, buffer, sizeof buffer); })) != 0;) {
        if (n < 0) {
            ::close(fd);
            return unusableFile(path);
        }
        content.append(buffer, n);
    }
    ::close(fd);
    PrefRead read;
    read.modifiedNs = modifiedNs(st);
    read.size = st.st_size;
    if (!encipher) {
        read.data = content;
        return read;
    }
    Cipher cipher;
    cipher.init(QString::fromUtf8(password));
    // The cipher is authenticated: a damaged file, an empty one or one under another key does
    // not decode at all.
    const std::optional<QByteArray> decoded = cipher.decode(content);
    read.data = decoded.value_or(QByteArray());
    read.unusable = !decoded;
    return read;
}

// Moves the file that could not be used aside, beside it, under a name that says so and when;
// a rename keeps its owner and mode. Never over another file: a name taken gets a number.
void setAside(State& s) {
    s.UnusableFile = s.PrefFile;
    s.SetAsideFile.clear();
    const QByteArray from = QFile::encodeName(s.PrefFile);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    for (int n = 1; n <= 99; ++n) {
        const QString to = s.PrefFile + QStringLiteral(".unreadable-") + stamp +
                           (n > 1 ? QLatin1Char('-') + QString::number(n) : QString());
        const QByteArray target = QFile::encodeName(to);
        int done = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
        // A file system without that rename (NFS): a second name, then the first one goes.
        if (done != 0 && (errno == EINVAL || errno == ENOSYS)) {
            done = ::link(from.constData(), target.constData());
            if (done == 0 && ::unlink(from.constData()) != 0) {
                ::unlink(target.constData());
                return;
            }
        }
        if (done == 0) {
            s.SetAsideFile = to;
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

struct Preload {
    QString path;
    bool encipher = false;
    QString password;
    std::future<PrefRead> read;
};

Preload& preload() {
    static Preload p;
    return p;
}

} // namespace

void PreloadPrefFile(const QString& name, bool encipher) {
    Preload& p = preload();
    if (p.read.valid())
        return;
    p.path = prefPath(name);
    p.encipher = encipher;
    p.password = kMyPassWord();
    Cipher::prepare();
    p.read = std::async(std::launch::async, readPrefFile, QFile::encodeName(p.path), encipher, p.password.toUtf8());
}

void InitPrefFile(const QString& name, bool encipher) {
    QMutexLocker lock(&g_mutex);
    State& s = state();
    s.PrefFile = prefPath(name);
    s.CryptPref = encipher;
    s.UnusableFile.clear();
    s.SetAsideFile.clear();

    // Waited for in any case: the thread ends before anything else touches the file.
    std::optional<PrefRead> preloaded;
    Preload& p = preload();
    if (p.read.valid()) {
        PrefRead read = p.read.get();
        if (p.path == s.PrefFile && p.encipher == encipher && p.password == kMyPassWord())
            preloaded = std::move(read);
    }

    if (s.optionKeyHeld && s.optionKeyHeld() && s.askDeleteFile && s.askDeleteFile()) {
        if (QFile::exists(s.PrefFile))
            QFile::remove(s.PrefFile);
    }

    struct stat now {};
    const QByteArray path = QFile::encodeName(s.PrefFile);
    const bool same =
        preloaded && (::stat(path.constData(), &now) == 0
                          ? preloaded->size == now.st_size && preloaded->modifiedNs == modifiedNs(now)
                          : preloaded->size < 0);
    const PrefRead read = same ? std::move(*preloaded) : readPrefFile(path, encipher, kMyPassWord().toUtf8());
    // No file, and one that cannot be used, leave the text as it is: the program starts as on
    // its first start, and the file it could not read is kept.
    if (read.unusable)
        setAside(s);
    else if (read.size >= 0)
        s.PrefData = read.data;
}

QString UnusableFileMessage() {
    const State& s = state();
    if (s.UnusableFile.isEmpty())
        return {};
    if (s.SetAsideFile.isEmpty())
        return LanguageConstants::kPreferenceFileKept().arg(s.UnusableFile);
    return LanguageConstants::kPreferenceFileSetAside().arg(s.UnusableFile, s.SetAsideFile);
}

void RemoveLeftoverWrites(const QString& name) {
    // mkstemp's six characters.
    const QRegularExpression temporary(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(name) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QDir folder(PrefFolder());
    const QStringList names =
        folder.entryList({name + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : names) {
        if (!temporary.match(entry).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(entry));
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

bool WritePrefFile() {
    QByteArray content;
    QString path;
    {
        QMutexLocker lock(&g_mutex);
        const State& s = state();
        path = s.PrefFile;
        // The start told the user; what it could not read stays as it is.
        if (!s.UnusableFile.isEmpty() && s.SetAsideFile.isEmpty() && s.UnusableFile == path)
            return false;
        content = s.PrefData;
        if (s.CryptPref) {
            Cipher cipher;
            cipher.init(kMyPassWord());
            content = cipher.encode(content);
        }
    }
    const auto fail = [] {
        if (state().showMessage)
            state().showMessage(QStringLiteral("Could not write PrefFile"));
        return false;
    };
    if (path.isEmpty() || (state().CryptPref && content.isEmpty()))
        return fail();

    // Written beside the old file and swapped in, so a failed write loses nothing.
    const QByteArray target = QFile::encodeName(path);
    QByteArray tmp = target + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return fail();
    bool ok = ::fchmod(fd, 0600) == 0;
    ok = ok && PathBytes::writeAll(fd, content.constData(), content.size());
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(tmp.constData());
        return fail();
    }
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (!QFile::exists(path))
        return fail();
    return true;
}

namespace {

// Where the value of key lies in the stored text: between an opening tag and the first closing
// tag after it, with no other opening tag between them. A stray tag of a damaged text (a close
// before any open, an open never closed) is passed over, so that a value set reads back as set.
bool prefValueRange(const QByteArray& data, const QString& key, qsizetype& from, qsizetype& end) {
    const QByteArray k = key.toUtf8();
    const QByteArray open = "<" + k + ">";
    const QByteArray close = "</" + k + ">";
    const qsizetype first = data.indexOf(open);
    if (first < 0)
        return false;
    end = data.indexOf(close, first + open.size());
    if (end < 0)
        return false;
    from = data.lastIndexOf(open, end - open.size()) + open.size();
    return true;
}

} // namespace

QString ParsePrefData(const QString& key) {
    QMutexLocker lock(&g_mutex);
    qsizetype from = 0, end = 0;
    if (!prefValueRange(state().PrefData, key, from, end))
        return kNotFoundString();
    // Stored as PathBytes keeps text: a receiver folder named in Latin-1 (an FTP favourite) comes
    // back as the same bytes; a value written as plain UTF-8 before reads as it did.
    return PathBytes::decode(state().PrefData.mid(from, end - from));
}

QString doGetPref(const QString& key) {
    const QString raw = ParsePrefData(key);
    return isSentinel(raw) ? raw : unescapeValue(raw);
}

void doSetPref(const QString& key, const QString& text) {
    QMutexLocker lock(&g_mutex);
    QByteArray& data = state().PrefData;
    const QByteArray value = escapeValue(PathBytes::encode(text));
    qsizetype from = 0, end = 0;
    if (prefValueRange(data, key, from, end)) {
        data.replace(from, end - from, value);
    } else {
        const QByteArray k = key.toUtf8();
        data.append("<" + k + ">" + value + "</" + k + ">");
    }
}

double Val(const QString& text) {
    const QString t = text;
    int i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    const int start = i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    const auto isDigit = [&](int at) { return at < t.size() && t[at] >= '0' && t[at] <= '9'; };
    int digits = 0;
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        int j = i + 1;
        if (j < t.size() && (t[j] == '-' || t[j] == '+'))
            ++j;
        if (isDigit(j)) {
            while (isDigit(j))
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double v = t.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0;
}

QString JoinInteger(const QList<int>& list, const QString& separator) {
    QStringList parts;
    parts.reserve(list.size());
    for (int v : list)
        parts << QString::number(v);
    return parts.join(separator);
}

QList<int> SplitInteger(const QString& text, const QString& separator) {
    QList<int> out;
    for (const QString& piece : splitText(text, separator))
        out << toInt32(Val(piece));
    return out;
}

int HexToDec(const QString& text) {
    static const QString digits = QStringLiteral("0123456789abcdef");
    quint32 sum = 0; // wraps instead of overflowing on absurdly long texts
    for (QChar c : text) {
        const int value = int(digits.indexOf(c, 0, Qt::CaseInsensitive));
        sum = sum * 16u + quint32(value);
    }
    return int(sum);
}

QColor HexStringToColor(const QString& text) {
    const auto part = [](int v) { return std::clamp(v, 0, 255); };
    return QColor(part(HexToDec(text.mid(2, 4))), part(HexToDec(text.mid(6, 2))),
                  part(HexToDec(text.mid(8, 2))));
}

// ---- typed reads ----

int GetPref(const QString& key, int defaultValue) {
    const QString s = doGetPref(key);
    return isSentinel(s) ? defaultValue : toInt32(Val(s));
}

// A 64-bit value reads back whole: cutting it to 32 bits would lose what was stored.
qint64 GetPref(const QString& key, qint64 defaultValue) {
    const QString s = doGetPref(key);
    return isSentinel(s) ? defaultValue : valInt64(s);
}

float GetPref(const QString& key, float defaultValue) {
    const QString s = doGetPref(key);
    return isSentinel(s) ? defaultValue : float(Val(s));
}

double GetPref(const QString& key, double defaultValue) {
    const QString s = doGetPref(key);
    return isSentinel(s) ? defaultValue : Val(s);
}

bool GetPref(const QString& key, bool defaultValue) {
    const QString s = doGetPref(key);
    return isSentinel(s) ? defaultValue : s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

QString GetPref(const QString& key, const QString& defaultValue) {
    const QString s = doGetPref(key);
    return isSentinel(s) ? defaultValue : s;
}

QString GetPref(const QString& key, const char* defaultValue) {
    return GetPref(key, QString::fromUtf8(defaultValue));
}

QDateTime GetPref(const QString& key, const QDateTime& defaultValue) {
    const QString s = doGetPref(key);
    return isSentinel(s) ? defaultValue : dateFrom1904Seconds(valInt64(s));
}

QColor GetPref(const QString& key, const QColor& defaultValue) {
    const QString s = doGetPref(key);
    return isSentinel(s) ? defaultValue : HexStringToColor(s);
}

QList<int> GetPref(const QString& key, const QList<int>& defaultValue) {
    const QString s = doGetPref(key);
    return isSentinel(s) ? defaultValue : SplitInteger(s, kSeparator());
}

QStringList GetPref(const QString& key, const QStringList& defaultValue) {
    const QString s = doGetPref(key);
    return isSentinel(s) ? defaultValue : splitList(s);
}

QFileInfo GetPref(const QString& key, const QFileInfo& defaultValue) {
    const QString s = doGetPref(key);
    if (isSentinel(s))
        return defaultValue;
    const QFileInfo fi(s);
    if (s.isEmpty() || !fi.isAbsolute() || !(PathBytes::exists(s) || PathBytes::isDir(fi.absolutePath())))
        return QFileInfo();
    return fi;
}

QVariant GetPref(const QString& key, const QVariant& defaultValue) {
    const QString s = doGetPref(key);
    if (isSentinel(s))
        return defaultValue;
    switch (defaultValue.typeId()) {
    case QMetaType::Int:
        return GetPref(key, defaultValue.toInt());
    case QMetaType::LongLong:
        return GetPref(key, defaultValue.toLongLong());
    case QMetaType::Float:
        return GetPref(key, defaultValue.toFloat());
    case QMetaType::Double:
        return GetPref(key, defaultValue.toDouble());
    case QMetaType::Bool:
        return GetPref(key, defaultValue.toBool());
    case QMetaType::QString:
        return s;
    case QMetaType::QDateTime:
        return GetPref(key, defaultValue.toDateTime());
    case QMetaType::QColor:
        return HexStringToColor(s);
    case QMetaType::QStringList:
        return splitList(s);
    default:
        break;
    }
    if (defaultValue.metaType() == QMetaType::fromType<QList<int>>())
        return QVariant::fromValue(SplitInteger(s, kSeparator()));
    return QVariant();
}

void GetPref(const QString& key, QWidget* window, bool setLeft, bool setTop, bool setWidth, bool setHeight) {
    if (!window)
        return;
    const State& st = state();
    if (st.controlCommandHeld && st.controlCommandHeld())
        return;
    const QString s = doGetPref(key);
    if (isSentinel(s))
        return;
    const QStringList f = s.split(',');
    const auto field = [&](int i) { return i < f.size() ? toInt32(Val(f[i])) : 0; };
    QRect r = window->geometry();
    if (setLeft)
        r.moveLeft(field(0));
    if (setTop)
        r.moveTop(field(1));
    if (setWidth)
        r.setWidth(field(2));
    if (setHeight)
        r.setHeight(field(3));
    window->setGeometry(r);
}

// ---- typed writes ----

void SetPref(const QString& key, int value) {
    doSetPref(key, QString::number(value));
}
void SetPref(const QString& key, qint64 value) {
    doSetPref(key, QString::number(value));
}
void SetPref(const QString& key, float value) {
    doSetPref(key, numberText(double(value)));
}
void SetPref(const QString& key, double value) {
    doSetPref(key, numberText(value));
}
void SetPref(const QString& key, bool value) {
    doSetPref(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}
void SetPref(const QString& key, const QString& value) {
    doSetPref(key, value);
}
void SetPref(const QString& key, const char* value) {
    doSetPref(key, QString::fromUtf8(value));
}
void SetPref(const QString& key, const QDateTime& value) {
    doSetPref(key, value.isValid() ? QString::number(secondsSince1904(value)) : QString());
}
void SetPref(const QString& key, const QColor& value) {
    doSetPref(key, colorText(value));
}
void SetPref(const QString& key, const QList<int>& value) {
    doSetPref(key, JoinInteger(value, kSeparator()));
}
void SetPref(const QString& key, const QStringList& value) {
    doSetPref(key, joinList(value));
}
void SetPref(const QString& key, const QFileInfo& value) {
    doSetPref(key, value.filePath().isEmpty() ? QString() : value.absoluteFilePath());
}
void SetPref(const QString& key, QWidget* window) {
    SetPrefWindow(key, window);
}

void SetPref(const QString& key, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
        return SetPref(key, value.toInt());
    case QMetaType::LongLong:
        return SetPref(key, value.toLongLong());
    case QMetaType::Float:
        return SetPref(key, value.toFloat());
    case QMetaType::Double:
        return SetPref(key, value.toDouble());
    case QMetaType::Bool:
        return SetPref(key, value.toBool());
    case QMetaType::QString:
        return SetPref(key, value.toString());
    case QMetaType::QDateTime:
        return SetPref(key, value.toDateTime());
    case QMetaType::QColor:
        return SetPref(key, value.value<QColor>());
    case QMetaType::QStringList:
        return SetPref(key, value.toStringList());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<QList<int>>())
        return SetPref(key, value.value<QList<int>>());
    doSetPref(key, QString());
}

void SetPrefWindow(const QString& key, QWidget* window) {
    if (!window)
        return;
    const QRect r = window->geometry();
    doSetPref(key, QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()));
}

} // namespace QuarnPrefs
