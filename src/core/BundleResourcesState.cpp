#include "core/BundleResourcesState.h"

#include "platform/sys/Paths.h"

#include <QFileInfo>
#include <QMutex>

namespace BundleResources {

QMutex& lock() {
    static QMutex m;
    return m;
}

State& state() {
    static State s;
    return s;
}

void reset() {
    QMutexLocker locker(&lock());
    state() = State();
}

void releaseAll() {
    QMutexLocker locker(&lock());
    State& s = state();
    for (TextSlot& slot : s.texts) {
        slot.permaText.clear();
        slot.permaString.clear();
    }
    for (SoundSlot& slot : s.sounds)
        slot.permaSound.clear();
    s.cursors.clear();
}

QString resourcesFolder() {
    const QString folder = Paths::bundleFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return folder;
}

} // namespace BundleResources
