#include "picons/PiconFiles.h"

#include "channels/FolderSwap.h"
#include "core/LanguageConstants.h"
#include "picons/PiconFolder.h"
#include "picons/PiconNames.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>

namespace PiconFiles {

namespace {

// The files of other spellings than target's: those the disk itself takes for target (a disk
// blind to letter case finds the one file by either name), which are the copy once it is
// written, and the files of their own. Asked before the copy is written.
struct Twins {
    QStringList joined, others;
};
Twins splitTwins(const QStringList& files, const QString& target) {
    const QString name = QFileInfo(target).fileName();
    Twins twins;
    for (const QString& f : files) {
        if (QFileInfo(f).fileName() == name)
            continue;
        // One that cannot be told from target is neither: it is not removed, as it may be the copy.
        switch (FolderWalk::whetherSameFile(f, target)) {
        case FolderWalk::Same::Yes:
            twins.joined << f;
            break;
        case FolderWalk::Same::No:
            twins.others << f;
            break;
        case FolderWalk::Same::Unknown:
            break;
        }
    }
    return twins;
}

} // namespace

bool copyReplacing(const QString& source, const QString& target, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Both names as the disk spells them: a picon named in Latin-1 is copied like any other.
    QFile in;
    QString why;
    if (!PathBytes::openForReading(in, source, &why))
        return fail(why);
    // Written beside the target and renamed over it in one step once it is complete.
    PathBytes::SaveFile out(target);
    if (!out.open())
        return fail(out.errorString());
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return fail(in.errorString());
        if (n == 0)
            break;
        if (!out.write(buffer, n))
            return fail(out.errorString());
    }
    return out.commit() || fail(out.errorString());
}

QString assign(PiconFolder& folder, const QString& source, const QString& name, QString* error,
               QStringList* replaced) {
    if (name.isEmpty() || !folder.exists()) {
        if (error)
            *error = LanguageConstants::kFolderIsMissing() + QLatin1Char(' ') + folder.path();
        return QString();
    }
    const QString target = folder.path() + QLatin1Char('/') + name;
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath() ||
        FolderWalk::sameFile(source, target))
        return target;
    const Twins twins = splitTwins(folder.caseTwins(name), target);
    if (!copyReplacing(source, target, error))
        return QString();
    for (const QString& twin : twins.joined)
        folder.noteRemoved(twin);
    if (replaced)
        *replaced << twins.joined;
    // Another file of a service reference's name is that service's old picon; any other name is a
    // picon of its own.
    if (PiconNames::isReferenceName(name))
        for (const QString& twin : twins.others)
            remove(folder, twin);
    folder.noteWritten(target);
    return target;
}

bool removeFile(const QString& file, QString* why) {
    // A file that is gone already is what was asked for; any other failure leaves it there.
    if (PathBytes::remove(file) || errno == ENOENT)
        return true;
    if (why)
        *why = PathBytes::errorText(errno);
    return false;
}

bool remove(PiconFolder& folder, const QString& file) {
    if (!removeFile(file))
        return false;
    folder.noteRemoved(file);
    return true;
}

QString localFile(const QUrl& url) {
    if (!url.isLocalFile())
        return QString();
    // An address with a host names a share, which Qt's own reading handles.
    if (!url.host().isEmpty())
        return url.toLocalFile();
    return PathBytes::decode(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

namespace {
// A path as the system reaches it: every link on the way followed, the last one too where it leads
// nowhere yet.
QString reached(const QString& path) {
    const QString real = PathBytes::canonical(path);
    return real.isEmpty() ? QDir::cleanPath(FolderSwap::resolve(path)) : real;
}

bool sameOrHolds(const QString& folder, const QString& inner) {
    return folder.compare(inner, Qt::CaseInsensitive) == 0 || folder == QLatin1String("/") ||
           inner.startsWith(folder + QLatin1Char('/'), Qt::CaseInsensitive);
}
} // namespace

QString newFolderRefusal(const QString& target, const QString& piconFolder) {
    const QString t = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    if (t == QLatin1String("/"))
        return LanguageConstants::kPiconFolderRefused().arg(t);
    if (piconFolder.isEmpty())
        return QString();
    // By the names given and by where their links lead: the folder replaced must not be, or hold,
    // the one the picons are taken from.
    const QString p = QDir::cleanPath(QFileInfo(piconFolder).absoluteFilePath());
    if (sameOrHolds(t, p) || sameOrHolds(reached(t), reached(p)))
        return LanguageConstants::kPiconFolderRefused().arg(t);
    return QString();
}

QStringList copyAll(const QList<QPair<QString, QString>>& sourcesAndNames, const QString& folder,
                    const std::atomic_bool* cancelled, QStringList* reasons) {
    QStringList failed;
    QSet<QString> used;
    for (const auto& [source, name] : sourcesAndNames) {
        if (cancelled && cancelled->load())
            break;
        QString chosen = name;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot < 0 ? name : name.left(dot);
        const QString suffix = dot < 0 ? QString() : name.mid(dot);
        // Letter by letter, so that names in Latin-1 bytes stay apart.
        for (int n = 2; used.contains(FolderWalk::toUpper(chosen)); ++n)
            chosen = stem + QLatin1Char('_') + QString::number(n) + suffix;
        used.insert(FolderWalk::toUpper(chosen));
        QString why;
        const QString target = folder + QLatin1Char('/') + chosen;
        // A file replaced keeps its mode; only a new one is made as a copy by hand makes it.
        const bool existed = PathBytes::presence(target) != PathBytes::Presence::Absent;
        if (!copyReplacing(source, target, &why)) {
            failed << source;
            if (reasons)
                *reasons << source.mid(source.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(": ") + why;
            continue;
        }
        // As a copy by hand: no one may read the copy of a picon that only its owner could.
        struct stat from, to;
        if (!existed && PathBytes::look(source, &from, true) && PathBytes::look(target, &to, true) &&
            (to.st_mode & 0777 & ~from.st_mode) != 0)
            ::chmod(PathBytes::encode(target).constData(), to.st_mode & 0777 & from.st_mode);
    }
    return failed;
}

QStringList deleteAll(const QStringList& files, QStringList* deleted, const std::atomic_bool* cancelled) {
    QStringList stayed;
    for (const QString& f : files) {
        if (cancelled && cancelled->load())
            break;
        if (!removeFile(f))
            stayed << f;
        else if (deleted)
            *deleted << f;
    }
    return stayed;
}

Written assignAll(const QString& source, const QString& folder, const QList<Write>& writes,
                  const std::atomic_bool* cancelled) {
    Written result;
    for (const Write& w : writes) {
        if (cancelled && cancelled->load())
            break;
        const QString target = folder + QLatin1Char('/') + w.name;
        const Twins twins = splitTwins(w.twins, target);
        QString error;
        if (!copyReplacing(source, target, &error)) {
            result.failed << w.name + QStringLiteral(": ") + error;
            continue;
        }
        result.written << target;
        result.removed << twins.joined;
        for (const QString& twin : twins.others)
            if (removeFile(twin))
                result.removed << twin;
    }
    return result;
}

} // namespace PiconFiles
