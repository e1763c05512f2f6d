#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class QDragMoveEvent;
class QMimeData;

// What a drag carries, in the framework's terms: text, files and folders (local paths) and
// raw data under the program's own four-character types ("inDr", "picn", "dFTP", ...).
namespace DragItem {

// The MIME type under which raw data of a four-character type travels.
QString mimeFor(const QString& rawType);

bool TextAvailable(const QMimeData* item);
QString Text(const QMimeData* item);
void setText(QMimeData& item, const QString& text);

// Local files and folders of the drag, in the order the drag presents them.
bool FolderItemAvailable(const QMimeData* item);
QStringList FolderItems(const QMimeData* item);
void setFolderItems(QMimeData& item, const QStringList& paths);

bool RawDataAvailable(const QMimeData* item, const QString& rawType);
QByteArray RawData(const QMimeData* item, const QString& rawType);
void setRawData(QMimeData& item, const QString& rawType, const QByteArray& data);

// The cursor a drag shows over a control is the one of the action the control accepts: a
// drag-over handler asks for the copy cursor (an arrow with "+", Qt::CopyAction) or the plain
// arrow (Qt::MoveAction); Qt::IgnoreAction keeps the drag's proposed action. An action the
// drag does not offer falls back to the proposed one.
void acceptMove(QDragMoveEvent* e, Qt::DropAction action);

} // namespace DragItem
