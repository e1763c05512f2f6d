#pragma once
#include <QHeaderView>
#include <QMouseEvent>

#include <functional>

#include "platform/ui/Listbox.h"
#include "platform/ui/Mouse.h"

// A press in a list's heading, offered to the owner's MouseDown like a press on the rows, at
// its place in the list (y within the heading). The heading is a widget of its own, whose
// presses the list never sees; a press the owner keeps does not reach the heading (no sort).
//     HeadingPresses::route(lbFavorites, [this](int x, int y) { return lbFavorites_MouseDown(x, y); });
class HeadingPresses : public QObject {
public:
    static void route(Listbox* list, std::function<bool(int x, int y)> mouseDown) {
        list->header()->viewport()->installEventFilter(new HeadingPresses(list, std::move(mouseDown)));
    }
    // True when a point of the list (its own coordinates) lies in its heading.
    static bool inHeading(const Listbox* list, int y) { return y < list->viewport()->geometry().top(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress)
            return false;
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = static_cast<QWidget*>(watched)->mapTo(m_list, m->position().toPoint());
        return Mouse::offerPress(m, [&](int, int) { return m_mouseDown(p.x(), p.y()); });
    }

private:
    HeadingPresses(Listbox* list, std::function<bool(int x, int y)> mouseDown)
        : QObject(list), m_list(list), m_mouseDown(std::move(mouseDown)) {}
    Listbox* m_list;
    std::function<bool(int x, int y)> m_mouseDown;
};
