/*
 * Checks whether a name can stand as a single part of a path, and finds an unused path for a file
 * by trying numbered names in turn.
 */
#include "platform/sys/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace FileNames {

bool isPlain(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == '/' || u == '\\' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

QString freeName(const QString& folder, const QString& fileName, const QStringList& taken) {
    const QDir dir(folder);
    auto isFree = [&](const QString& name) {
        const QString path = dir.filePath(name);
        // Entries of taken are compared as whole paths, so they must be spelled as dir.filePath()
        // gives them.
        return !QFileInfo::exists(path) && !taken.contains(path);
    };
    if (isFree(fileName))
        return dir.filePath(fileName);
    // Only the last suffix is split off: "a.tar.gz" becomes "a.tar_01.gz", and a name without a
    // dot gets the number at its end.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : fileName.mid(dot);
    const QString stem = fileName.left(fileName.size() - suffix.size());
    for (int n = 1;; ++n) {
        const QString name = stem + QLatin1Char('_') + QString::number(n).rightJustified(2, QLatin1Char('0')) + suffix;
        if (isFree(name))
            return dir.filePath(name);
    }
}

} // namespace FileNames
