#pragma once
#include <QPoint>

#include <functional>

class QMouseEvent;

// Mouse state that handlers read while they run.
namespace Mouse {
// True while a control handles a contextual click (right button, or Meta + left button).
bool IsContextualClick();
void setContextualClick(bool value);
// A right click, or Meta + left click.
bool isContextualPress(const QMouseEvent* e);
// Offers a press to a control's MouseDown handler at the press position, with
// IsContextualClick telling the handler what kind of click it is; true when the handler
// keeps the press.
bool offerPress(const QMouseEvent* e, const std::function<bool(int x, int y)>& mouseDown);
// The pointer's position on the screen.
QPoint screenPosition();
} // namespace Mouse
