#pragma once
// The mouse as the window system drives it: every step goes to the widget's window, which
// hands it to the widget under the pointer, or to the one that holds the mouse since the
// press (a drag, a release and a double click follow the press only while that widget can
// take them). Points are in the given widget's coordinates.
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace WindowMouse {

// The widget's window, on screen: the window system hands a window no input before.
inline QWindow* windowOf(QWidget* w) {
    QWindow* window = w->window()->windowHandle();
    if (window && !window->isExposed())
        (void)QTest::qWaitForWindowExposed(window);
    return window;
}
inline QPoint inWindow(QWidget* w, QPoint p) {
    return w->mapTo(w->window(), p);
}
inline QPoint centre(QWidget* w) {
    return QPoint(w->width() / 2, w->height() / 2);
}
inline void press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    QTest::mousePress(windowOf(w), b, m, inWindow(w, p));
}
inline void move(QWidget* w, QPoint p) {
    QTest::mouseMove(windowOf(w), inWindow(w, p));
}
inline void release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    QTest::mouseRelease(windowOf(w), b, m, inWindow(w, p));
}
// Lets the button go after a press on window, which may have gone meanwhile (a window deleted once
// its press was done): to the window while it stands, else to a window of its own, so that no
// button stays held for what follows.
inline void releaseAfter(QWidget* window, bool windowStands, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    if (windowStands) {
        release(window, p, b);
        return;
    }
    QWidget stand;
    stand.resize(40, 40);
    stand.show();
    (void)QTest::qWaitForWindowExposed(&stand);
    QTest::mouseRelease(stand.windowHandle(), b, {}, QPoint(5, 5));
}
inline void click(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    QTest::mouseClick(windowOf(w), b, m, inWindow(w, p));
}
inline void click(QWidget* w, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    click(w, centre(w), b, m);
}
inline void doubleClick(QWidget* w, QPoint p) {
    QTest::mouseDClick(windowOf(w), Qt::LeftButton, {}, inWindow(w, p));
}
// A pointer move with no button held (hover), to the widget under the pointer.
inline void hover(QWidget* w, QPoint p) {
    const QPoint at = inWindow(w, p);
    QMouseEvent e(QEvent::MouseMove, at, at, w->window()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(windowOf(w), &e);
}

// A drag carrying data that enters the window over the widget, moves to p and drops there;
// the window finds the widget that takes it, as for a drag from another program. True when
// the drop was taken.
inline bool drop(QWidget* w, QPoint p, QMimeData* data, Qt::DropAction action = Qt::CopyAction) {
    QWindow* win = windowOf(w);
    const QPoint at = inWindow(w, p);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win, &enter);
    // As the window system's drag does: a move over a window that took the drag comes taken,
    // with the action the window chose.
    QDragMoveEvent moveEvent(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    if (enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction) {
        moveEvent.setDropAction(enter.dropAction());
        moveEvent.accept();
    }
    QApplication::sendEvent(win, &moveEvent);
    if (!moveEvent.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(win, &leave);
        return false;
    }
    QDropEvent dropped(QPointF(at), offered, data, Qt::LeftButton, Qt::NoModifier);
    dropped.setDropAction(action);
    QApplication::sendEvent(win, &dropped);
    return dropped.isAccepted();
}

// Runs whenShown on the first pop-up menu that shows (with the menu), then closes it with
// Escape unless whenShown chose an item. Install before the click that pops it up.
inline void onNextMenu(const std::function<void(QMenu*)>& whenShown) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, whenShown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll->stop();
        poll->deleteLater();
        whenShown(menu);
        if (QApplication::activePopupWidget() == menu)
            QTest::keyClick(menu, Qt::Key_Escape);
    });
    poll->start();
}

} // namespace WindowMouse
