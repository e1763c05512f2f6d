#pragma once
#include <QFlags>
#include <QRect>
#include <QSize>

class QWidget;

// Places controls at their design rectangle and keeps the anchored distances when the
// parent changes size: a control locked left and right stretches, one locked right only
// moves with the right edge, one locked to neither side keeps its left position (the same
// for top and bottom). A control that code moves or sizes afterwards keeps the distances of
// its new place.
namespace Placement {

enum Lock { LockNone = 0, LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };
Q_DECLARE_FLAGS(Locks, Lock)

// The size the parent's layout was designed for. Without it, the parent's size at the
// first place() counts as its design size.
void setDesignSize(QWidget* parent, QSize size);

// Places w (a child of its parent) at its design rectangle with the given locks.
void place(QWidget* w, int left, int top, int width, int height, Locks locks = Locks(LockLeft | LockTop));
void place(QWidget* w, const QRect& design, Locks locks = Locks(LockLeft | LockTop));

// Layouts that measure every control from the corner of the pane, whatever its parent:
// placeInPane() takes such a rectangle, places w in its parent with it, and remembers w's
// corner so that w's own children can be placed the same way. A parent that was not placed
// so (a tab page, the pane itself) is given its corner with setPaneOrigin.
void setPaneOrigin(QWidget* w, QPoint origin);
QPoint paneOrigin(const QWidget* w);
void placeInPane(QWidget* w, const QRect& paneRect, Locks locks = Locks(LockLeft | LockTop));
void placeInPane(QWidget* w, int left, int top, int width, int height, Locks locks = Locks(LockLeft | LockTop));

// The rectangle w gets in a parent of the given size (what place() applies on resize).
QRect geometryFor(const QRect& design, QSize designParent, Locks locks, QSize parentSize);
// The design rectangle that gives w the rectangle it has in a parent of the given size (how a
// control that code moved keeps its new place when the parent is resized).
QRect designFor(const QRect& geometry, QSize designParent, Locks locks, QSize parentSize);

// Moves a window, and makes it smaller where it must, so that its frame lies in the available
// area of its screen (a window placed beside another, or at bounds kept from another screen).
void keepOnScreen(QWidget* window);
// The rectangle r moved, and cut where it is larger, into area.
QRect fitInto(const QRect& r, const QRect& area);

} // namespace Placement

Q_DECLARE_OPERATORS_FOR_FLAGS(Placement::Locks)
