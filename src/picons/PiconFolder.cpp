/*
 * Keeps an index from upper-case file names to the spellings found on disk and answers lookups
 * from it. setPath() only forgets the old index; the first lookup fills it through ensureListed(),
 * list() and adopt(). From then on noteWritten() and noteRemoved() keep it current, while reload()
 * builds it anew from the disk.
 */
#include "picons/PiconFolder.h"

#include "picons/PiconNames.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

void PiconFolder::setPath(const QString& path) {
    // The clean absolute form matters: noteWritten() and noteRemoved() compare a file's folder
    // with it as text, and lookups build full paths by appending "/" and a name.
    m_path = path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    m_listed = false;
    m_entries = 0;
    m_byLower.clear();
}

bool PiconFolder::exists() const {
    return isSet() && PathBytes::isDir(m_path);
}

int PiconFolder::reload() {
    m_listed = false;
    ensureListed();
    return m_entries;
}

PiconFolder::Listing PiconFolder::list(const QString& path) {
    Listing l;
    l.path = path;
    if (path.isEmpty() || !PathBytes::isDir(path))
        return l;
    // Names as the disk spells them: a picon named in Latin-1 opens, and two such never become one.
    const QStringList names = PathBytes::list(path);
    // Counts folders too, while fileNames leaves them out, so the two sizes can differ.
    l.entries = int(names.size());
    for (const QString& name : names)
        if (!PathBytes::isDir(path + QLatin1Char('/') + name))
            l.fileNames << name;
    return l;
}

void PiconFolder::adopt(const Listing& listing) {
    // A listing made on another thread may arrive after setPath() chose another folder; it is
    // dropped so that its names never mix into this index.
    if (listing.path != m_path)
        return;
    m_listed = true;
    m_entries = listing.entries;
    m_byLower.clear();
    m_byLower.reserve(listing.fileNames.size());
    for (const QString& name : listing.fileNames)
        m_byLower[FolderWalk::toUpper(name)].append(name);
}

void PiconFolder::ensureListed() const {
    if (m_listed)
        return;
    const_cast<PiconFolder*>(this)->adopt(list(m_path));
    m_listed = true;
}

QStringList PiconFolder::pngFiles() const {
    ensureListed();
    QStringList files;
    for (auto it = m_byLower.cbegin(); it != m_byLower.cend(); ++it)
        if (it.key().endsWith(QLatin1String(".PNG")))
            for (const QString& name : it.value())
                files << m_path + QLatin1Char('/') + name;
    std::sort(files.begin(), files.end());
    return files;
}

// Names are indexed in upper case: the stored picon names are upper case already, so a lookup
// of one makes no new string.
QString PiconFolder::find(const QString& name) const {
    if (name.isEmpty() || !isSet())
        return QString();
    ensureListed();
    // With "a.png" and "A.PNG" on disk both stand under the key "A.PNG": asking for "a.png" gives
    // that file, asking for "A.Png" the one listed first.
    const auto it = m_byLower.constFind(FolderWalk::toUpper(name));
    if (it == m_byLower.cend() || it->isEmpty())
        return QString();
    // The exact spelling first, so a folder holding twins answers with the written name.
    const QString& chosen = it->contains(name) ? name : it->first();
    return m_path + QLatin1Char('/') + chosen;
}

QStringList PiconFolder::caseTwins(const QString& name) const {
    QStringList files;
    if (name.isEmpty() || !isSet())
        return files;
    ensureListed();
    for (const QString& n : m_byLower.value(FolderWalk::toUpper(name)))
        files << m_path + QLatin1Char('/') + n;
    return files;
}

QString PiconFolder::fileOf(const QString& reference) const {
    return find(PiconNames::fileName(reference));
}

QString PiconFolder::target(const QString& reference) const {
    const QString name = PiconNames::fileName(reference);
    return name.isEmpty() || !isSet() ? QString() : m_path + QLatin1Char('/') + name;
}

void PiconFolder::noteWritten(const QString& file) {
    const QFileInfo info(file);
    // Without a listing there is nothing to update: the next one reads the file from the disk.
    if (!m_listed || QDir::cleanPath(info.absolutePath()) != m_path)
        return;
    QStringList& names = m_byLower[FolderWalk::toUpper(info.fileName())];
    // A file replaced under the same spelling is there already and must not be counted twice.
    if (!names.contains(info.fileName())) {
        names.append(info.fileName());
        ++m_entries;
    }
}

void PiconFolder::noteRemoved(const QString& file) {
    const QFileInfo info(file);
    if (!m_listed || QDir::cleanPath(info.absolutePath()) != m_path)
        return;
    const auto it = m_byLower.find(FolderWalk::toUpper(info.fileName()));
    if (it == m_byLower.end())
        return;
    // Only the exact spelling goes; a twin in other letter case stays findable under the same key.
    if (it->removeAll(info.fileName()) > 0)
        --m_entries;
    if (it->isEmpty())
        m_byLower.erase(it);
}
