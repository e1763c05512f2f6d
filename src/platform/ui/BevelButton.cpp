/*
 * Adapts a Qt push button to Open, Close, Action and mouse events that subclasses can override. A
 * press goes to Event_MouseDown first; if that answers true, m_pressKept sends the moves and the
 * release to the owner, otherwise Qt handles them and a click ends in Event_Action. Opening and
 * closing pass through m_life, which init creates for both constructors.
 */
#include "platform/ui/BevelButton.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPointer>

#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/Mouse.h"

BevelButton::BevelButton(QWidget* parent) : QPushButton(parent) {
    init();
}

BevelButton::BevelButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    init();
}

void BevelButton::init() {
    Mouse::watchPopups();
    setAutoDefault(false);
    setFocusPolicy(Qt::NoFocus);
    // Qt toggles a checkable button before it emits clicked, so a second click on a sticky button
    // has just unchecked it. It is checked again here, and Action still follows.
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_type == TypeSticky && !isChecked())
            setChecked(true);
        Event_Action();
    });
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

void BevelButton::open() {
    m_life->open();
}
void BevelButton::close() {
    m_life->close();
}

void BevelButton::setIcon(const QPixmap& picture) {
    QPushButton::setIcon(QIcon(picture));
    if (!picture.isNull())
        setIconSize(picture.size());
}

void BevelButton::setButtonType(int type) {
    m_type = type;
    setCheckable(type != TypeButton);
}

bool BevelButton::Value() const {
    return m_type == TypeButton ? isDown() : isChecked();
}

void BevelButton::setValue(bool value) {
    if (m_type == TypeButton)
        setDown(value);
    else
        setChecked(value);
}

void BevelButton::setBold(bool on) {
    ControlLook::setBold(this, on);
}

void BevelButton::setTextSize(double points) {
    ControlLook::setTextSize(this, points);
}

QColor BevelButton::TextColor() const {
    return palette().color(QPalette::ButtonText);
}

void BevelButton::setTextColor(const QColor& color) {
    ControlLook::setColor(this, QPalette::ButtonText, color);
}

void BevelButton::mousePressEvent(QMouseEvent* e) {
    // The handler may delete this button. No member may be touched then, and the event is accepted
    // so that it does not travel on to the parent.
    const QPointer<BevelButton> self(this);
    const int popups = Mouse::popupsShown();
    const bool kept = Mouse::offerPress(e, [this](int x, int y) { return Event_MouseDown(x, y); });
    if (!self) {
        e->accept();
        return;
    }
    m_pressKept = kept;
    if (Mouse::popupRanSince(popups)) {
        // The menu took the release: the press is over, and the button is not left down.
        e->accept();
        if (m_pressKept) {
            m_pressKept = false;
            // The press event's position is out of date once a menu has run, so MouseUp gets the
            // cursor's place now.
            const QPoint p = mapFromGlobal(QCursor::pos());
            Event_MouseUp(p.x(), p.y());
        }
        return;
    }
    if (m_pressKept) {
        e->accept();
        return;
    }
    QPushButton::mousePressEvent(e);
}

void BevelButton::mouseMoveEvent(QMouseEvent* e) {
    if (m_pressKept) {
        const QPoint p = e->position().toPoint();
        Event_MouseDrag(p.x(), p.y());
        return;
    }
    QPushButton::mouseMoveEvent(e);
}

void BevelButton::mouseReleaseEvent(QMouseEvent* e) {
    if (m_pressKept) {
        // Cleared before the call, because the handler may delete the button or run events of its
        // own.
        m_pressKept = false;
        const QPoint p = e->position().toPoint();
        Event_MouseUp(p.x(), p.y());
        return;
    }
    QPushButton::mouseReleaseEvent(e);
}

void BevelButton::enterEvent(QEnterEvent* e) {
    QPushButton::enterEvent(e);
    emit MouseEnter();
}

void BevelButton::leaveEvent(QEvent* e) {
    QPushButton::leaveEvent(e);
    emit MouseExit();
}

bool BevelButton::isOpen() const {
    return m_life->isOpen();
}
