#include "platform/ui/Mouse.h"

#include <QCursor>
#include <QMouseEvent>

namespace Mouse {
namespace {
bool g_contextual = false;
}
bool IsContextualClick() {
    return g_contextual;
}
void setContextualClick(bool value) {
    g_contextual = value;
}
bool isContextualPress(const QMouseEvent* e) {
    return e->button() == Qt::RightButton ||
           (e->button() == Qt::LeftButton && e->modifiers().testFlag(Qt::MetaModifier));
}
bool offerPress(const QMouseEvent* e, const std::function<bool(int x, int y)>& mouseDown) {
    setContextualClick(isContextualPress(e));
    const QPoint p = e->position().toPoint();
    const bool kept = mouseDown && mouseDown(p.x(), p.y());
    setContextualClick(false);
    return kept;
}
QPoint screenPosition() {
    return QCursor::pos();
}
} // namespace Mouse
