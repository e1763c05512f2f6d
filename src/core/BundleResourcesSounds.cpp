#include "core/BundleResourcesSounds.h"

#include "core/BundleResourcesState.h"
#include "core/GlobalsLog.h"
#include "platform/sys/Shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

bool Sound::Play() const {
    if (m_file.isEmpty()) {
        Globals::WriteToDebugWindow(QStringLiteral("Sound not available, nothing played"));
        return false;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // The player is a child of the application object, which lives on the GUI thread.
    if (QThread::currentThread() != app->thread()) {
        const Sound copy = *this;
        QMetaObject::invokeMethod(
            app, [copy] { copy.Play(); }, Qt::QueuedConnection);
        return true;
    }
    QString player;
    {
        QMutexLocker locker(&BundleResources::lock());
        player = BundleResources::state().SoundPlayer;
    }
    auto* shell = new Shell(app);
    shell->mode = Shell::Mode::Asynchronous;
    QObject::connect(shell, &Shell::completed, shell, &QObject::deleteLater);
    if (!shell->execute(player, {QStringLiteral("-nodisp"), QStringLiteral("-autoexit"),
                                 QStringLiteral("-loglevel"), QStringLiteral("quiet"), m_file})) {
        Globals::WriteToDebugWindow(QStringLiteral("Could not play sound: ") + shell->errorText());
        shell->deleteLater();
        return false;
    }
    return true;
}

namespace BundleResources {

Sound sound(const QString& file) {
    QMutexLocker locker(&lock());
    SoundSlot& slot = state().sounds[file];
    if (!slot.loaded) {
        slot.loaded = true;
        const QString folder = resourcesFolder();
        const QFileInfo fi(folder.isEmpty() ? QString() : folder + "/" + file);
        if (!folder.isEmpty() && fi.isFile() && fi.isReadable() && fi.size() > 0)
            slot.permaSound = fi.absoluteFilePath();
        else
            Globals::WriteToDebugWindow(QStringLiteral("Bundle sound missing or unreadable: ") + file);
    }
    return Sound(slot.permaSound);
}

} // namespace BundleResources

Sound GlassSound() {
    return BundleResources::sound(QStringLiteral("Glass.mp3"));
}

Sound PlopSound() {
    return BundleResources::sound(QStringLiteral("PlopSound.mp3"));
}
