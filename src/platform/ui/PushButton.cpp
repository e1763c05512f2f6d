/*
 * Turns clicks by mouse, code or Escape into Event_Action() and leaves opening and closing to a
 * ControlLifecycle. For Escape, setCancel() makes the button an event filter on its window, where
 * eventFilter() first claims the key and then clicks on its press.
 */
#include "platform/ui/PushButton.h"

#include <QKeyEvent>

#include "platform/ui/ControlLifecycle.h"

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {
    init();
}

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    init();
}

void PushButton::init() {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Event_Action(); });
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

void PushButton::open() {
    m_life->open();
}
void PushButton::close() {
    m_life->close();
}

void PushButton::setCancel(bool on) {
    m_cancel = on;
    // The window is looked up at this call, so the button must already be inside it; a button
    // without a parent is its own window and gets no filter.
    QWidget* w = window();
    if (on && w && w != this && w != m_escapeWindow) {
        if (m_escapeWindow)
            m_escapeWindow->removeEventFilter(this);
        m_escapeWindow = w;
        w->installEventFilter(this);
    }
}

bool PushButton::eventFilter(QObject* o, QEvent* e) {
    // Escape anywhere in the window presses the cancel button (unless a control consumed it).
    if (o == m_escapeWindow && m_cancel && e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier && isVisible() && isEnabled()) {
            // Accepting the override makes Qt deliver Escape as a KeyPress instead of a shortcut.
            e->accept();
            return true;
        }
    }
    if (o == m_escapeWindow && m_cancel && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A disabled cancel button takes Escape too: the window does not close around it.
        if (k->key() == Qt::Key_Escape && isVisible()) {
            if (isEnabled())
                click();
            return true;
        }
    }
    return QPushButton::eventFilter(o, e);
}

bool PushButton::isOpen() const { return m_life->isOpen(); }
