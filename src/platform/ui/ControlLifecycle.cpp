/*
 * Runs a control's open and close callbacks at most once each, driven by direct calls or by events
 * filtered from the control and its window. The first Show opens the control and starts the watch
 * on its window; a later change of parent moves that watch. A Close event followed by a Hide runs
 * the close callback.
 */
#include "platform/ui/ControlLifecycle.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

ControlLifecycle::ControlLifecycle(QWidget* control, std::function<void()> onOpen,
                                   std::function<void()> onClose)
    : QObject(control), m_control(control), m_onOpen(std::move(onOpen)), m_onClose(std::move(onClose)) {
    control->installEventFilter(this);
}

void ControlLifecycle::open() {
    if (m_opened)
        return;
    // Set before the callback, so a handler that shows or opens the control again does not repeat
    // Open.
    m_opened = true;
    watchWindow();
    if (m_onOpen)
        m_onOpen();
}

void ControlLifecycle::close() {
    if (!m_opened || m_closed)
        return;
    m_closed = true;
    if (m_onClose)
        m_onClose();
}

void ControlLifecycle::watchWindow() {
    QWidget* w = m_control->window();
    if (w == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = w;
    if (m_window && m_window != m_control)
        m_window->installEventFilter(this);
}

bool ControlLifecycle::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_control) {
        if (event->type() == QEvent::Show)
            open();
        else if (event->type() == QEvent::ParentChange && m_opened)
            watchWindow();
    }
    if (watched == m_window && m_window != m_control) {
        // An accepted close hides the window right after the close event.
        if (event->type() == QEvent::Close) {
            m_windowClosing = true;
            // If the close is refused, no Hide follows, and this clears the flag so that a later
            // plain hide is not taken for a close.
            QTimer::singleShot(0, this, [this] { m_windowClosing = false; });
        } else if (event->type() == QEvent::Hide && m_windowClosing) {
            m_windowClosing = false;
            close();
        }
    }
    return false;
}
