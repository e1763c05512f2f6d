/*
 * Runs a menu and returns the chosen action, or null without a menu; a set runner replaces
 * QMenu::exec() and gets no position.
 */
#include "platform/ui/Popup.h"

#include <QCursor>
#include <QMenu>

namespace Popup {
namespace {
Runner& runner() {
    static Runner r;
    return r;
}
} // namespace

QAction* exec(QMenu* menu, const QPoint& screenPos) {
    if (!menu)
        return nullptr;
    if (runner())
        return runner()(menu);
    return menu->exec(screenPos);
}

QAction* execAtMouse(QMenu* menu) {
    return exec(menu, QCursor::pos());
}

void setRunnerForTest(Runner r) {
    runner() = std::move(r);
}
} // namespace Popup
