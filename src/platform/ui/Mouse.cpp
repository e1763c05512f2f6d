#include "platform/ui/Mouse.h"

#include <QCursor>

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
QPoint screenPosition() {
    return QCursor::pos();
}
} // namespace Mouse
