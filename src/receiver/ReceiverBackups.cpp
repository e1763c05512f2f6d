/*
 * Makes the dated folder that a backup of receiver files goes into, built from the current
 * receiver's name and the kind, each passed through SafeFileName().
 */
#include "receiver/ReceiverBackups.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "core/GlobalsFiles.h"
#include "receiver/Dreambox.h"

namespace ReceiverBackups {

QString makeStampedFolder(const QString& kind) {
    const QString stamped =
        QDir(Globals::Veltrano_Folder())
            .filePath(QStringLiteral("Receiver Backups/") + Globals::SafeFileName(Dreambox::state().BoxName) +
                      QLatin1Char('/') + Globals::SafeFileName(kind) + QLatin1Char('/') +
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
    QString folder = stamped;
    // Counts up until a name is free, so an earlier backup is not mixed with the new one.
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = stamped + QLatin1Char(' ') + QString::number(n);
    return QDir().mkpath(folder) ? folder : QString();
}

} // namespace ReceiverBackups
