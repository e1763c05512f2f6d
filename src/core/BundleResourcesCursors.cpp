#include "core/BundleResourcesCursors.h"

#include "core/BundleResourcesState.h"
#include "core/GlobalsLog.h"

#include <QImage>
#include <QPixmap>

namespace BundleResources {

std::optional<QCursor> resourceCursor(int id) {
    // The system's own shapes follow the desktop's cursor theme; only the white I-beam has
    // no standard shape and comes from the bundle.
    switch (id) {
    case 168:
        return QCursor(Qt::CrossCursor);
    case 169:
        return QCursor(Qt::DragCopyCursor);
    case 170: {
        const QString folder = resourcesFolder();
        QImage image;
        if (!folder.isEmpty())
            image.load(folder + QStringLiteral("/iBeamCursorWhite.png"));
        if (image.isNull())
            return std::nullopt;
        return QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2);
    }
    case 171:
        return QCursor(Qt::SizeHorCursor);
    case 172:
        return QCursor(Qt::SizeBDiagCursor);
    case 173:
        return QCursor(Qt::SizeFDiagCursor);
    case 174:
        return QCursor(Qt::SizeVerCursor);
    default:
        return std::nullopt;
    }
}

QCursor cursor(int id) {
    auto& kept = state().cursors;
    const auto it = kept.constFind(id);
    if (it != kept.constEnd())
        return *it;
    const std::optional<QCursor> found = resourceCursor(id);
    if (!found) {
        Globals::WriteToDebugWindow(QStringLiteral("Cursor not available: ") + QString::number(id));
        return QCursor(Qt::ArrowCursor);
    }
    kept.insert(id, *found);
    return *found;
}

} // namespace BundleResources

QCursor CrosshairCursor() {
    return BundleResources::cursor(168);
}
QCursor ArrowPlusCursor() {
    return BundleResources::cursor(169);
}
QCursor iBeamCursorWhite() {
    return BundleResources::cursor(170);
}
QCursor LeftRightCursor() {
    return BundleResources::cursor(171);
}
QCursor SlashCursor() {
    return BundleResources::cursor(172);
}
QCursor BackSlashCursor() {
    return BundleResources::cursor(173);
}
QCursor TopButtomCursor() {
    return BundleResources::cursor(174);
}
