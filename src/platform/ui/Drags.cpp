/*
 * Keeps a Scope alive around QDrag::exec, so the count and the hold span the whole drag.
 */
#include "platform/ui/Drags.h"

#include <QDrag>
#include <QWidget>

#include "platform/ui/DeletionHold.h"

namespace {
// A count, so nested scopes keep running() true until the outermost ends.
int g_dragsRunning = 0;
} // namespace

namespace Drags {

Qt::DropAction exec(QDrag* drag, Qt::DropActions actions, Qt::DropAction defaultAction) {
    // A parent that is no widget casts to null: the drag counts, but nothing is held.
    const Scope scope(qobject_cast<QWidget*>(drag->parent()));
    return drag->exec(actions, defaultAction);
}

bool running() {
    return g_dragsRunning > 0;
}

Scope::Scope(QWidget* source) : m_hold(new DeletionHold(source)) {
    ++g_dragsRunning;
}

Scope::~Scope() {
    --g_dragsRunning;
    delete m_hold;
}

} // namespace Drags
