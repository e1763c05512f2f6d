/*
 * Turns outside text into usable file names, resolves the program's folders, and copies, deletes,
 * compares and measures files. Playlists and the download folders live under the temp folder,
 * whose getter ends the process when that folder is missing, so its callers need no check. The
 * movie folder is the one save folder that may be created on demand; ReadySaveFolder and both
 * choosers test for it by path.
 */
#include "core/GlobalsFiles.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsStrings.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"
#include "platform/ui/FileDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTextEdit>

namespace Globals {

// Adds up the UTF-8 size character by character and stops before the one that would pass the
// limit, so no character is split. With "aé€" and 5 bytes, 1 + 2 fit, 3 more would make 6, and
// "aé" remains.
QString CutToUtf8Bytes(const QString& text, qsizetype bytes) {
    qsizetype used = 0;
    qsizetype keep = 0;
    while (keep < text.size()) {
        const char16_t u = text.at(keep).unicode();
        const bool pair =
            text.at(keep).isHighSurrogate() && keep + 1 < text.size() && text.at(keep + 1).isLowSurrogate();
        // A surrogate pair is one character of 4 bytes but two QChars, so keep moves on by 2 for
        // it.
        const qsizetype size = pair ? 4 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        if (used + size > bytes)
            break;
        used += size;
        keep += pair ? 2 : 1;
    }
    return text.left(keep);
}

QString SafeFileName(const QString& outsideName) {
    QString s;
    s.reserve(outsideName.size());
    for (QChar c : outsideName) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            continue;
        // A '"' would make a file dialog read the name as a list of quoted names.
        s += (u == '/' || u == '\\' || u == '"') ? QChar(u'-') : c;
    }
    // One pass is not enough: "a....b" becomes "a..b" and only then "a.b". It has to follow the
    // removal of control characters, which can bring two dots together.
    while (s.contains(QStringLiteral("..")))
        s.replace(QStringLiteral(".."), QStringLiteral("."));
    s = s.trimmed();
    // File systems allow 255 bytes; leave room for a suffix and a counter.
    s = CutToUtf8Bytes(s, 200);
    // A lone dot names the folder itself; ".." has also shrunk to that by now and becomes "_".
    if (s.isEmpty() || s == QStringLiteral("."))
        s = QStringLiteral("_");
    return s;
}

QString TempFolder() {
    const QString path = Paths::tempFolder();
    if (!QFileInfo(path).isDir()) {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QMessageBox::critical(
                nullptr, QString(),
                QStringLiteral("Can't write to the folder: \"TemporaryItems!\"\n\nVeltrano will quit now!"));
        // QCoreApplication::exit only tells a running event loop to end and then returns; ::exit
        // keeps the caller from going on without the folder.
        QCoreApplication::exit(1);
        ::exit(1);
    }
    return path;
}

namespace {
QString childFolder(const QString& parent, const QString& name) {
    const QString path = parent + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}
} // namespace

QString AlternativesFolder() {
    return childFolder(TempFolder(), QStringLiteral("Alternatives"));
}
QString DownloadSettingsFolder() {
    return childFolder(TempFolder(), QStringLiteral("Settings Folder"));
}
QString Veltrano_Folder() {
    return childFolder(Paths::prefsFolder(), QStringLiteral("Veltrano_Files"));
}

// Only works out the path; ReadySaveFolder is what creates the folder.
QString VeltranoMovieFolder() {
    QString parent = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (parent.isEmpty() || !QFileInfo(parent).isDir())
        parent = QDir::homePath();
    return parent + QStringLiteral("/Veltrano Movies");
}

// True means the folder exists on return, whether found or just made.
bool ReadySaveFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    if (QFileInfo(folder).isDir())
        return true;
    // A folder the user chose that is gone (an unplugged disk) is not made again.
    // Compare paths, not QFileInfo: two missing files compare equal, and every lost folder would be made.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) ==
               QDir::cleanPath(QFileInfo(VeltranoMovieFolder()).absoluteFilePath()) &&
           QDir().mkpath(folder);
}

namespace {
// Compares cleaned absolute paths as text, so it also works while the folder does not exist yet.
// Symbolic links are not resolved.
bool isMovieFolder(const QString& folder) {
    return !folder.isEmpty() && QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) ==
                                    QDir::cleanPath(QFileInfo(VeltranoMovieFolder()).absoluteFilePath());
}
} // namespace

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& start) {
    return isMovieFolder(start) ? FileDialogs::getExistingDirectoryMaking(parent, caption, start)
                                : FileDialogs::getExistingDirectory(parent, caption, start);
}

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& proposed, const QString& button) {
    // A bare file name would be resolved against the current directory and could match by chance,
    // so relative proposals are excluded.
    if (isMovieFolder(QFileInfo(proposed).absolutePath()) && !QFileInfo(proposed).isRelative())
        return FileDialogs::getSaveFileNameMaking(parent, caption, proposed, QString(), button);
    return FileDialogs::getSaveFileNameLabelled(parent, caption, proposed, button);
}

QString MovieTagsPath() {
    return QStringLiteral("/etc/enigma2/movietags");
}

QString UnixPathQNL(const QString& path) {
    static const QString special = QStringLiteral(" \t!\"#$&'()*;<>?[]\\^`{}|~");
    QString out;
    out.reserve(path.size() + 8);
    for (QChar c : path) {
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("'\n'");
        else if (special.contains(c))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out;
}

bool DeleteDirectory(const QString& path) {
    return FolderWalk::removeTree(path);
}

bool DeleteQNL(const QString& path) {
    return FolderWalk::removeTree(path);
}

bool CopyReplacing(const QString& from, const QString& to) {
    QFile in;
    if (!PathBytes::openForReading(in, from))
        return false;
    const QByteArray bytes = in.readAll();
    // readAll also returns what it got before an error, so the error is checked first; a failed
    // read leaves the target untouched.
    return in.error() == QFileDevice::NoError && PathBytes::writeFile(to, bytes);
}

// Two empty items are equal, one empty item equals nothing else. File names are compared without
// case, their folders with case.
bool Equals(const QFileInfo& item, const QFileInfo& other) {
    const bool noItem = item.filePath().isEmpty();
    const bool noOther = other.filePath().isEmpty();
    if (noItem || noOther)
        return noItem && noOther;
    if (item.fileName().compare(other.fileName(), Qt::CaseInsensitive) != 0)
        return false;
    auto folder = [](const QFileInfo& fi) {
        // The canonical path lets a folder match when reached through a symbolic link; it is empty
        // for a missing folder, hence the cleaned path instead.
        const QString canonical = QFileInfo(fi.absolutePath()).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(fi.absolutePath()) : canonical;
    };
    return folder(item) == folder(other);
}

quint64 FreeDiskSpace(const QString& path) {
    QFileInfo fi(path);
    // Climbs to the nearest existing parent, so a file still to be written can be measured: for
    // "/data/a/b.ts" with only "/data" present, "/data" is used. At the root both paths are equal
    // and the loop ends.
    while (!fi.exists() && fi.absolutePath() != fi.absoluteFilePath())
        fi = QFileInfo(fi.absolutePath());
    const QStorageInfo storage(fi.absoluteFilePath());
    if (!storage.isValid())
        return 0;
    const qint64 free = storage.bytesAvailable();
    // A negative count would turn into a huge number once unsigned, so it becomes 0.
    return free > 0 ? quint64(free) : 0;
}

bool isPictureFileQNL(const QString& path) {
    const QString suffix = getSuffix(QFileInfo(path).fileName());
    // Every text contains the empty one, so without this a file with no suffix would count as a
    // picture.
    if (suffix.isEmpty())
        return false;
    return QStringLiteral(".jpg .pct .tif .bmp .png .gif .psd").contains(suffix, Qt::CaseInsensitive);
}

// An unreadable file and an empty one both give an empty text.
QString getTextFromFile(const QString& path) {
    QFile f;
    if (!PathBytes::openForReading(f, path))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString m3uText(const QString& url, const QString& title) {
    // A line break from a receiver's text would start another entry of the playlist.
    const auto oneLine = [](QString text) {
        for (QChar& c : text)
            if (c.category() == QChar::Other_Control)
                c = QLatin1Char(' ');
        return text;
    };
    return QStringLiteral("#EXTM3U\r#EXTINF:0,Veltrano - ") + oneLine(ClearAmp(title)) + QLatin1Char('\r') +
           oneLine(ClearAmp(url));
}

QString m3uFile(const QString& url, const QString& title) {
    const QString name = QString::number(QDateTime::currentSecsSinceEpoch()) + QStringLiteral(".m3u");
    const QString path = TempFolder() + QLatin1Char('/') + name;
    // The address may carry the receiver's login: the file is the user's alone, also when it
    // replaces one of the same second.
    if (!PathBytes::writeFile(path, m3uText(url, title).toUtf8(), nullptr, PathBytes::Access::Private))
        return QString();
    return path;
}

void RevealFile(const QString& path) {
    Desktop::revealFile(path);
}

void UpdateFinderIcon(const QString&) {}

namespace {
template <class Area> void appendAtEnd(Area* area, const QString& text) {
    if (!area)
        return;
    // textCursor returns a copy, so the view follows only after setTextCursor. Moving to the end
    // first also drops any selection, which insertText would otherwise replace.
    QTextCursor c = area->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(text);
    area->setTextCursor(c);
}
} // namespace

void AppendTextQNL(QTextEdit* area, const QString& text) {
    appendAtEnd(area, text);
}

void AppendTextQNL(QPlainTextEdit* area, const QString& text) {
    appendAtEnd(area, text);
}

} // namespace Globals
