/*
 * Turns root coordinates into parent coordinates by summing the origins stored on the ancestors,
 * so a container must be placed before the controls inside it.
 */
#include "epg/DesignPlacement.h"

#include "platform/ui/Placement.h"

#include <QVariant>
#include <QWidget>

namespace DesignPlacement {

namespace {
const char* const kOrigin = "designOrigin";
}

void put(QWidget* root, QWidget* w, int left, int top, int width, int height, int locks) {
    QPoint origin;
    // A parent without a stored origin adds (0, 0).
    for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        origin += p->property(kOrigin).toPoint();
    Placement::place(w, left - origin.x(), top - origin.y(), width, height, Placement::Locks(locks));
    w->setProperty(kOrigin, QPoint(left, top) - origin);
}

void setOrigin(QWidget* container, QPoint origin) {
    container->setProperty(kOrigin, origin);
}

} // namespace DesignPlacement
