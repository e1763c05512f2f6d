#pragma once
#include <QPoint>

#include <functional>

class QAction;
class QMenu;

// Pops a menu up and waits for the choice (the framework's pop-up menu at the mouse).
// Tests replace the runner to choose an entry without a real menu.
namespace Popup {
// The chosen action, or nullptr when the menu was dismissed.
QAction* exec(QMenu* menu, const QPoint& screenPos);
QAction* execAtMouse(QMenu* menu);
using Runner = std::function<QAction*(QMenu* menu)>;
void setRunnerForTest(Runner runner);
} // namespace Popup
