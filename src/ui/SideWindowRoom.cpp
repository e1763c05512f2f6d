#include "ui/SideWindowRoom.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace SideWindowRoom {

namespace {
struct Room {
    QPointer<QWidget> window;
    QRect before, after;
};
Room& room() {
    static Room r;
    return r;
}
} // namespace

void madeRoom(QWidget* window, const QRect& before, const QRect& after) {
    // Room made again before it was given back keeps the first place to go back to.
    if (room().window == window)
        room().after = after;
    else
        room() = {window, before, after};
}

void giveBack() {
    const Room r = std::exchange(room(), Room());
    if (r.window && r.window->geometry() == r.after)
        r.window->setGeometry(r.before);
}

} // namespace SideWindowRoom
