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

// A handler that pops a menu up inside a press loses the release to the menu: the press has
// ended when the menu closes. The number of pop-ups shown so far tells a control whether one
// ran while its handler did (watchPopups starts the count; controls call it when made).
void watchPopups();
int popupsShown();
// True when a pop-up showed since the count was read.
inline bool popupRanSince(int count) {
    return popupsShown() != count;
}
} // namespace Mouse
