/*
 * Sends fake pointer events to the X server through functions looked up at run time. The
 * constructor either opens a display or records why not, and every click, press, release and move
 * ends in act, which needs that display.
 */
#include "support/SystemMouse.h"

#include <QLibrary>

SystemMouse::SystemMouse() {
    // As the keyboard of support/WindowManagerDisplay: libX11 and libXtst, loaded.
    QLibrary x11(QStringLiteral("X11"), 6);
    // Both libraries stay loaded when these locals go, since QLibrary's destructor does not
    // unload, so the stored function pointers remain valid.
    QLibrary xtest(QStringLiteral("Xtst"), 6);
    if (!x11.load() || !xtest.load()) {
        m_missing = QStringLiteral("libX11 or libXtst (Debian's libx11-6, libxtst6) is not there");
        return;
    }
    const auto open = reinterpret_cast<void* (*)(const char*)>(x11.resolve("XOpenDisplay"));
    m_close = reinterpret_cast<decltype(m_close)>(x11.resolve("XCloseDisplay"));
    m_flush = reinterpret_cast<decltype(m_flush)>(x11.resolve("XFlush"));
    m_motion = reinterpret_cast<decltype(m_motion)>(xtest.resolve("XTestFakeMotionEvent"));
    m_button = reinterpret_cast<decltype(m_button)>(xtest.resolve("XTestFakeButtonEvent"));
    if (!open || !m_close || !m_flush || !m_motion || !m_button) {
        m_missing = QStringLiteral("libX11 or libXtst lacks a function");
        return;
    }
    // Null means the display named by DISPLAY; this connection is separate from Qt's.
    m_display = open(nullptr);
    if (!m_display)
        m_missing = QStringLiteral("the X display cannot be opened");
}

SystemMouse::~SystemMouse() {
    if (m_display)
        m_close(m_display);
}

void SystemMouse::click(const QPoint& screenPoint) {
    act(screenPoint, {true, false});
}

void SystemMouse::press(const QPoint& screenPoint) {
    act(screenPoint, {true});
}

void SystemMouse::release(const QPoint& screenPoint) {
    act(screenPoint, {false});
}

void SystemMouse::moveTo(const QPoint& screenPoint) {
    act(screenPoint, {});
}

void SystemMouse::act(const QPoint& screenPoint, std::initializer_list<bool> downs) {
    if (!m_display)
        return;
    constexpr unsigned int kLeftButton = 1;
    // Screen -1: the screen the pointer is on.
    m_motion(m_display, -1, screenPoint.x(), screenPoint.y(), 0);
    // A click's {true, false} sends button 1 down, then up; moveTo's empty list sends motion only.
    for (const bool down : downs)
        m_button(m_display, kLeftButton, down ? 1 : 0, 0);
    // Xlib buffers requests; without the flush they could sit unsent.
    m_flush(m_display);
}
