#include "channels/SettingsSetCheck.h"

#include <QDir>
#include <QList>

#include <optional>

#include "channels/BouquetsModule.h"
#include "channels/FolderSwap.h"
#include "channels/SetFileForm.h"
#include "core/ChannelFiles.h"
#include "platform/sys/PathBytes.h"

namespace SettingsSetCheck {

namespace {

// The files that make a folder a settings set.
const char* const kSetFiles[] = {"lamedb", "services", "bouquets.tv", "bouquets.radio"};

struct Saved {
    QString folder;
    QList<SetFileForm::Form> files;
};

std::optional<Saved>& lastSaved() {
    static std::optional<Saved> saved;
    return saved;
}

bool sameFolder(const QString& a, const QString& b) {
    if (QDir::cleanPath(a) == QDir::cleanPath(b))
        return true;
    const QString real = PathBytes::canonical(a);
    return !real.isEmpty() && real == PathBytes::canonical(b);
}

// The set files of folder as they are now (a link followed to its file).
QList<SetFileForm::Form> setFilesIn(const QString& folder) {
    QList<SetFileForm::Form> files;
    const ChannelFiles::FolderItems items(folder);
    for (const char* name : kSetFiles) {
        const QString item = items.find(QLatin1String(name));
        if (item.isEmpty())
            continue;
        const QString path = ChannelFiles::join(folder, item);
        SetFileForm::Form form;
        if (PathBytes::isFile(path) && !PathBytes::isDir(path) && SetFileForm::identify(form, path))
            files << form;
    }
    return files;
}

bool sameFile(const SetFileForm::Form& a, const SetFileForm::Form& b) {
    return a.size == b.size && a.mtimeNs == b.mtimeNs && a.inode == b.inode && a.device == b.device;
}

QString nameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Each set file of folder is one the last save there wrote, and no other is there.
bool asLastSaved(const QString& folder, const QList<SetFileForm::Form>& now) {
    const std::optional<Saved>& saved = lastSaved();
    if (!saved || !sameFolder(saved->folder, folder) || saved->files.size() != now.size())
        return false;
    for (const SetFileForm::Form& file : now) {
        bool found = false;
        for (const SetFileForm::Form& was : saved->files)
            found = found || (nameOf(was.path) == nameOf(file.path) && sameFile(was, file));
        if (!found)
            return false;
    }
    return true;
}

// Each set file of folder is the one the open of the model read there. A set opened as a save cut
// short leaves it was read from that save's temporaries, which are still in the folder.
bool asRead(const QString& folder, const QList<SetFileForm::Form>& now) {
    const auto& forms = BouquetsModule::state().Forms;
    std::optional<QList<SetFileForm::Form>> temps;
    for (const SetFileForm::Form& file : now) {
        const SetFileForm::Form* read = nullptr;
        for (const SetFileForm::Form& form : forms) {
            if (nameOf(form.path) == nameOf(file.path) && sameFolder(folderOf(form.path), folder))
                read = &form;
        }
        if (!read)
            return false;
        if (sameFile(*read, file))
            continue;
        if (!temps) {
            temps.emplace();
            for (const QString& item : PathBytes::list(folder)) {
                SetFileForm::Form temp;
                if (FolderSwap::isTempName(item) &&
                    SetFileForm::identify(temp, ChannelFiles::join(folder, item)))
                    temps->append(temp);
            }
        }
        bool inTemp = false;
        for (const SetFileForm::Form& temp : std::as_const(*temps))
            inTemp = inTemp || sameFile(*read, temp);
        if (!inTemp)
            return false;
    }
    return true;
}

} // namespace

bool holdsSet(const QString& folder) {
    return !setFilesIn(folder).isEmpty();
}

bool isOwnSet(const QString& folder) {
    const QList<SetFileForm::Form> now = setFilesIn(folder);
    return now.isEmpty() || asLastSaved(folder, now) || asRead(folder, now);
}

void noteSaved(const QString& folder) {
    lastSaved() = Saved{folder, setFilesIn(folder)};
}

void reset() {
    lastSaved().reset();
}

} // namespace SettingsSetCheck
