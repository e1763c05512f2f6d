#pragma once
#include <QPoint>

// Mouse state that handlers read while they run.
namespace Mouse {
// True while a control handles a contextual click (right button, or Meta + left button).
bool IsContextualClick();
void setContextualClick(bool value);
// The pointer's position on the screen.
QPoint screenPosition();
} // namespace Mouse
