/*
 * Watches the list's viewport, where Qt delivers drags and drops, and takes over those that carry
 * files or folders.
 */
#include "bouquets/FileDropThrough.h"

#include <QDropEvent>

#include "platform/ui/DragItem.h"
#include "platform/ui/Listbox.h"

FileDropThrough::FileDropThrough(Listbox* list, std::function<void(const QMimeData*)> dropped)
    : QObject(list), m_dropped(std::move(dropped)) {
    list->viewport()->installEventFilter(this);
}

bool FileDropThrough::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
        return false;
    auto* e = static_cast<QDropEvent*>(event);
    if (!DragItem::FolderItemAvailable(e->mimeData()))
        return false;
    // Accepted on each move as well, because Qt delivers a drop only where the last move was
    // accepted.
    e->acceptProposedAction();
    if (event->type() == QEvent::Drop && m_dropped)
        m_dropped(e->mimeData());
    return true;
}
