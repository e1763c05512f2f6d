#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// The tooltip a list or a window shows beside the pointer for what lies under it, in a tip
// window of the program's own: shown at a screen point, it stays until it is hidden or shown
// again, and each show places it anew (it follows the pointer). Nothing the user does over its
// owner takes it away by itself: no display time, no click, wheel step or key, and no rest of
// the pointer (whose tooltip request an item view would answer with no text, or with a help tag
// of its own). It goes with its owner only: when the owner hides (with its window or its tab),
// when the owner's window closes or is deactivated, when the program stops being active, and,
// while another program is active, when the pointer leaves the owner, so that it never stands
// over another program's window.
//
// It never lies under the pointer: where the screen's edge leaves no room at its point, it goes
// to the other side of the pointer. A tip under the pointer would take the pointer from its owner
// (a leave, then an enter again: a blinking tip).
namespace FreeToolTip {
// How far right of and below the pointer the tip of what lies under it stands.
inline constexpr QPoint kBesidePointer{15, 15};

// Shows a plain text for owner at `at`, the pointer's screen position moved by kBesidePointer;
// an empty text hides the tip. Text that looks like markup (an EPG title, a file name) shows as
// it stands.
void show(const QPoint& at, const QString& text, QWidget* owner);
// Shows it at `at` beside clear, the screen rectangle of the control the pointer is on, which
// the tip never covers: a tip that would reach into it from `at` ends at its edge.
void show(const QPoint& at, const QString& text, QWidget* owner, const QRect& clear);
void hide();
// Whether the tip shows, for owner when one is given.
bool isShown(const QWidget* owner = nullptr);

// Where a tip of this size stands on the screen: at `at` where that keeps it clear of clear and
// on the screen; else, on each axis where the screen's edge cuts it, on the other side of clear
// as far from it; pushed inside the screen where neither side has room. Should that bring it over
// clear, it keeps clear of it on the side with more room, even where the screen's edge cuts it.
QRect place(const QPoint& at, const QSize& size, const QRect& clear, const QRect& screen);
} // namespace FreeToolTip
