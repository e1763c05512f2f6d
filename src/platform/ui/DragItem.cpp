/*
 * Reads and writes what a drag carries in a QMimeData: text, local paths or typed raw bytes. The
 * readers take a null item as one that carries nothing, while the writers need a real one. Raw
 * data is stored and looked up under the same mimeFor() name, so both ends must pass the same
 * type.
 */
#include "platform/ui/DragItem.h"

#include "platform/sys/Desktop.h"
#include "platform/sys/PathBytes.h"

#include <QDragMoveEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace DragItem {

QString mimeFor(const QString& rawType) {
    return QStringLiteral("application/x-veltrano-") + rawType;
}

bool TextAvailable(const QMimeData* item) {
    return item && item->hasText();
}

QString Text(const QMimeData* item) {
    return item ? item->text() : QString();
}

void setText(QMimeData& item, const QString& text) {
    item.setText(text);
}

bool FolderItemAvailable(const QMimeData* item) {
    // Goes by the filtered list: a drag of web links alone has URLs but answers false.
    return !FolderItems(item).isEmpty();
}

// The paths by their bytes (a name in Latin-1 from the file manager stays itself).
QStringList FolderItems(const QMimeData* item) {
    QStringList out;
    if (!item || !item->hasUrls())
        return out;
    for (const QUrl& u : item->urls())
        if (u.isLocalFile())
            out << Desktop::localPath(u);
    return out;
}

void setFolderItems(QMimeData& item, const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << Desktop::localUrl(PathBytes::holdsKeptBytes(p) ? QFileInfo(p).absoluteFilePath() : p);
    item.setUrls(urls);
}

bool RawDataAvailable(const QMimeData* item, const QString& rawType) {
    return item && item->hasFormat(mimeFor(rawType));
}

QByteArray RawData(const QMimeData* item, const QString& rawType) {
    return item ? item->data(mimeFor(rawType)) : QByteArray();
}

void setRawData(QMimeData& item, const QString& rawType, const QByteArray& data) {
    item.setData(mimeFor(rawType), data);
}

void acceptMove(QDragMoveEvent* e, Qt::DropAction action) {
    if (action != Qt::IgnoreAction && e->possibleActions().testFlag(action)) {
        // Followed by accept(), since acceptProposedAction() would put the proposed action back
        // over this one.
        e->setDropAction(action);
        e->accept();
        return;
    }
    e->acceptProposedAction();
}

} // namespace DragItem
