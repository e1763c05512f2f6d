#include "picons/PiconFiles.h"

#include "core/LanguageConstants.h"
#include "picons/PiconFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <cstdio>
#include <cerrno>
#include <cstring>

namespace PiconFiles {

bool copyReplacing(const QString& source, const QString& target, QString* error) {
    const QFileInfo info(target);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    QTemporaryFile out(info.absolutePath() + QStringLiteral("/.picon-XXXXXX"));
    if (!out.open()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
    // rename(2) replaces the old file in one step.
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    out.setAutoRemove(false);
    return true;
}

QString assign(PiconFolder& folder, const QString& source, const QString& name, QString* error) {
    if (name.isEmpty() || !folder.exists()) {
        if (error)
            *error = LanguageConstants::kFolderIsMissing() + QLatin1Char(' ') + folder.path();
        return QString();
    }
    const QString target = folder.path() + QLatin1Char('/') + name;
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return target;
    const QStringList twins = folder.caseTwins(name);
    if (!copyReplacing(source, target, error))
        return QString();
    folder.noteWritten(target);
    for (const QString& twin : twins)
        if (twin != target && QFileInfo(twin).fileName() != name)
            remove(folder, twin);
    return target;
}

bool remove(PiconFolder& folder, const QString& file) {
    QFile::remove(file);
    if (QFileInfo::exists(file))
        return false;
    folder.noteRemoved(file);
    return true;
}

QString newFolderRefusal(const QString& target, const QString& piconFolder) {
    const QString t = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    if (!piconFolder.isEmpty()) {
        const QString p = QDir::cleanPath(QFileInfo(piconFolder).absoluteFilePath());
        if (p.compare(t, Qt::CaseInsensitive) == 0 || p.startsWith(t + QLatin1Char('/'), Qt::CaseInsensitive) ||
            t == QLatin1String("/"))
            return LanguageConstants::kPiconFolderRefused().arg(t);
    }
    if (QFileInfo::exists(t) || QFileInfo(t).isSymLink())
        return LanguageConstants::kPiconTargetExists().arg(t);
    return QString();
}

QStringList copyAll(const QList<QPair<QString, QString>>& sourcesAndNames, const QString& folder,
                    const std::atomic_bool* cancelled) {
    QStringList failed;
    QSet<QString> used;
    for (const auto& [source, name] : sourcesAndNames) {
        if (cancelled && cancelled->load())
            break;
        QString chosen = name;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot < 0 ? name : name.left(dot);
        const QString suffix = dot < 0 ? QString() : name.mid(dot);
        for (int n = 2; used.contains(chosen.toLower()); ++n)
            chosen = stem + QLatin1Char('_') + QString::number(n) + suffix;
        used.insert(chosen.toLower());
        if (!copyReplacing(source, QDir(folder).filePath(chosen)))
            failed << source;
    }
    return failed;
}

QStringList deleteAll(const QStringList& files, QStringList* deleted, const std::atomic_bool* cancelled) {
    QStringList stayed;
    for (const QString& f : files) {
        if (cancelled && cancelled->load())
            break;
        QFile::remove(f);
        if (QFileInfo::exists(f))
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
        QString error;
        if (!copyReplacing(source, target, &error)) {
            result.failed << w.name + QStringLiteral(": ") + error;
            continue;
        }
        result.written << target;
        for (const QString& twin : w.twins) {
            if (QFileInfo(twin).fileName() == w.name)
                continue;
            QFile::remove(twin);
            if (!QFileInfo::exists(twin))
                result.removed << twin;
        }
    }
    return result;
}

} // namespace PiconFiles
