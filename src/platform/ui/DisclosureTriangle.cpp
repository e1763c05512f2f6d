/*
 * Keeps the arrow in step with the checked state and reports clicks separately.
 */
#include "platform/ui/DisclosureTriangle.h"

DisclosureTriangle::DisclosureTriangle(QWidget* parent) : QToolButton(parent) {
    setCheckable(true);
    setAutoRaise(true);
    setArrowType(Qt::RightArrow);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::toggled, this,
            [this](bool open) { setArrowType(open ? Qt::DownArrow : Qt::RightArrow); });
    // setValue() turns the arrow but emits no Action: setChecked() fires toggled, not clicked.
    connect(this, &QToolButton::clicked, this, [this] { emit Action(); });
}
