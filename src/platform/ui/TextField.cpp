#include "platform/ui/TextField.h"

#include <QKeyEvent>

#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Mouse.h"

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { Event_TextChange(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { emit SelChange(); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { emit SelChange(); });
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

void TextField::open() {
    m_life->open();
}
void TextField::close() {
    m_life->close();
}

int TextField::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TextField::setSelStart(int start) {
    deselect();
    setCursorPosition(qBound(0, start, int(text().size())));
}

int TextField::SelLength() const {
    return hasSelectedText() ? int(selectedText().size()) : 0;
}

void TextField::setSelLength(int length) {
    const int start = SelStart();
    if (length <= 0)
        setCursorPosition(start);
    else
        setSelection(start, qMin(length, int(text().size()) - start));
}

QColor TextField::TextColor() const {
    return palette().color(QPalette::Text);
}

void TextField::setTextColor(const QColor& color) {
    ControlLook::setColor(this, QPalette::Text, color);
}

void TextField::setTextSize(double points) {
    ControlLook::setTextSize(this, points);
}

void TextField::setBold(bool on) {
    ControlLook::setBold(this, on);
}

void TextField::setAlignment(int align) {
    QLineEdit::setAlignment((align == 2   ? Qt::AlignHCenter
                             : align == 3 ? Qt::AlignRight
                                          : Qt::AlignLeft) |
                            Qt::AlignVCenter);
}

bool TextField::event(QEvent* e) {
    if (m_focusKeys.offer(e, [this](const QString& key) { return Event_KeyDown(key); }))
        return true;
    return QLineEdit::event(e);
}

void TextField::keyPressEvent(QKeyEvent* e) {
    const QString key = KeyText::fromEvent(e);
    if (!key.isEmpty() && !m_focusKeys.offered(e) && Event_KeyDown(key)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TextField::mousePressEvent(QMouseEvent* e) {
    if (Mouse::offerPress(e, onMouseDown))
        return;
    QLineEdit::mousePressEvent(e);
}

void TextField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    Event_GotFocus();
}

void TextField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    Event_LostFocus();
}

bool TextField::isOpen() const {
    return m_life->isOpen();
}
