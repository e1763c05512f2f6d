/*
 * Turns clicks, and the Return, Enter and Escape keys left over by the window's controls, into
 * OkAction and CancelAction. The keys arrive through an event filter on the enclosing window,
 * installed on opening and not by the constructor, so they have no effect here before open().
 */
#include "ui/ccOkCancel.h"

#include <QKeyEvent>

#include "core/LanguageConstants.h"
#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"

ccOkCancel::ccOkCancel(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    resize(202, 22);
    Placement::setDesignSize(this, QSize(202, 22));
    m_cancel = new PushButton(this);
    m_cancel->setObjectName("pbCancel");
    Placement::place(m_cancel, 0, 0, 95, 20, Placement::LockNone);
    m_ok = new PushButton(this);
    m_ok->setObjectName("pbOk");
    Placement::place(m_ok, 107, 0, 95, 20, Placement::LockNone);
    // Cancel was created first, so without this line Tab would reach it before OK.
    setTabOrder(m_ok, m_cancel);
    // The buttons' captions come with their opening, before the container's Open.
    m_ok->setCaption(LanguageConstants::kOkButton());
    m_cancel->setCaption(LanguageConstants::kCancel());
    connect(m_ok, &PushButton::Action, this, &ccOkCancel::OkAction);
    connect(m_cancel, &PushButton::Action, this, &ccOkCancel::CancelAction);
    m_life = new ControlLifecycle(
        this,
        [this] {
            watchWindow();
            emit Open();
        },
        [this] { emit Close(); });
}

void ccOkCancel::open() {
    m_life->open();
}
void ccOkCancel::close() {
    m_life->close();
}

void ccOkCancel::PushActionButton() {
    m_ok->click();
}
void ccOkCancel::PushCancelButton() {
    m_cancel->click();
}

// When the pair has moved to another window, the old filter is removed, or keys there would still
// press these buttons. Without a parent the pair is its own window and watches nothing.
void ccOkCancel::watchWindow() {
    QWidget* w = window();
    if (w == m_window || w == this)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = w;
    m_window->installEventFilter(this);
}

bool ccOkCancel::eventFilter(QObject* o, QEvent* e) {
    // Return, Enter and Escape that no control of the window took press the buttons.
    if (o == m_window && e->type() == QEvent::KeyPress && isVisible()) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter on the keypad carries KeypadModifier, which is not in this mask, so it still
        // counts.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        // With the button disabled, the key goes on to the window.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m_ok->isEnabled()) {
            m_ok->click();
            return true;
        }
        if (k->key() == Qt::Key_Escape && m_cancel->isEnabled()) {
            m_cancel->click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
