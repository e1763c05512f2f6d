/*
 * Adapts QLabel to the framework's control interface, sending look changes to ControlLook or the
 * font and turning mouse events into signals. A press is offered to onMouseDown first; once it is
 * kept, m_pressKept turns the following moves into MouseDrag and the release into MouseUp.
 * Otherwise QLabel gets the press for selectable text, or it goes on to the parent. Both
 * constructors run init(), which creates the lifecycle object that open(), close() and isOpen()
 * use.
 */
#include "platform/ui/Label.h"

#include <QMouseEvent>
#include <QPointer>

#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/Mouse.h"

Label::Label(QWidget* parent) : QLabel(parent) {
    init();
}

Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent) {
    init();
}

void Label::init() {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without tracking, Qt sends moves only while a button is down, and MouseMove is for moves
    // with no button.
    setMouseTracking(true);
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

void Label::open() {
    m_life->open();
}
void Label::close() {
    m_life->close();
}

void Label::setTextAlign(int align) {
    m_align = align;
    // Default, left and unknown values share the last branch; the text stays centred vertically in
    // each case.
    const Qt::Alignment h = align == AlignCenter  ? Qt::AlignHCenter
                            : align == AlignRight ? Qt::AlignRight
                                                  : Qt::AlignLeft;
    setAlignment(h | Qt::AlignVCenter);
}

QColor Label::TextColor() const {
    return palette().color(QPalette::WindowText);
}

void Label::setTextColor(const QColor& color) {
    ControlLook::setColor(this, QPalette::WindowText, color);
}

void Label::setBold(bool on) {
    ControlLook::setBold(this, on);
}

void Label::setItalic(bool on) {
    QFont f = font();
    f.setItalic(on);
    setFont(f);
}

void Label::setUnderline(bool on) {
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void Label::setTextSize(double points) {
    ControlLook::setTextSize(this, points);
}

void Label::mousePressEvent(QMouseEvent* e) {
    // The handler may delete the label; after that no member may be touched.
    const QPointer<Label> self(this);
    const bool kept = Mouse::offerPress(e, onMouseDown);
    if (!self) {
        e->accept();
        return;
    }
    m_pressKept = kept;
    // A label whose text can be selected selects it; any other lets the press go on to the
    // window around it.
    if (!m_pressKept && selectsByMouse())
        QLabel::mousePressEvent(e);
    else
        e->setAccepted(m_pressKept);
}

bool Label::selectsByMouse() const {
    return textInteractionFlags() & Qt::TextSelectableByMouse;
}

void Label::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // A drag whose press was not kept emits neither signal.
    if (m_pressKept && e->buttons() != Qt::NoButton)
        emit MouseDrag(p.x(), p.y());
    else if (e->buttons() == Qt::NoButton)
        emit MouseMove(p.x(), p.y());
    if (!m_pressKept && selectsByMouse())
        QLabel::mouseMoveEvent(e);
}

void Label::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressKept) {
        if (selectsByMouse())
            QLabel::mouseReleaseEvent(e);
        return;
    }
    m_pressKept = false;
    const QPoint p = e->position().toPoint();
    emit MouseUp(p.x(), p.y());
}

void Label::enterEvent(QEnterEvent*) {
    Event_MouseEnter();
}
void Label::leaveEvent(QEvent*) {
    Event_MouseExit();
}

bool Label::isOpen() const {
    return m_life->isOpen();
}
