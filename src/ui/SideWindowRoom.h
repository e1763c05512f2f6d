#pragma once
#include <QRect>
#include <optional>

class QWidget;

// Room for a side window (the service or picon editor) at the main window's right.
namespace SideWindowRoom {

inline constexpr int kRoom = 405;

// The main window's new geometry that leaves kRoom pixels free between its right edge and the
// right edge of the available area: moved left, or, when it is too wide for that, at the
// area's left edge and narrower. Top and height stay. None when the room is there already.
inline std::optional<QRect> placeFor(const QRect& available, const QRect& window) {
    const int al = available.left(), aw = available.width();
    const int l = window.left(), w = window.width();
    if (l + w + kRoom <= al + aw)
        return std::nullopt;
    if (aw < w + kRoom)
        return QRect(al, window.top(), aw - kRoom, window.height());
    return QRect(aw - kRoom - w + al, window.top(), w, window.height());
}

// The window was moved from `before` to `after` to make room.
void madeRoom(QWidget* window, const QRect& before, const QRect& after);
// The side window closed: the window goes back to where it was before it made room, unless
// the user has moved or sized it since.
void giveBack();

} // namespace SideWindowRoom
