/*
 * Turns Qt's paint, mouse, key, wheel and drag events into the Event_* calls, signals and answer
 * callbacks of a control its owner draws. A press is offered to Event_MouseDown, and m_pressKept
 * carries the answer to the later moves and the release. Keys are offered in event first, and in
 * keyPressEvent only if they were not offered there. A drag is checked against the accepted kinds
 * on entry, and the owner can refuse each move before a drop is signalled.
 */
#include "platform/ui/Canvas.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

#include <optional>

#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/DeletionHold.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Mouse.h"

namespace {
int dropAction() {
    // Asks the window system for the keys held now, since the modifiers of the last input event
    // may be old during a drag. Ctrl with Alt gives 3, Alt alone 1, and Ctrl alone 0.
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    if (m.testFlag(Qt::AltModifier) && m.testFlag(Qt::ControlModifier))
        return 3;
    return m.testFlag(Qt::AltModifier) ? 1 : 0;
}
} // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    Mouse::watchPopups();
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt sends moves only while a button is held, and MouseMove would not come.
    setMouseTracking(true);
    setAcceptDrops(true);
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

void Canvas::open() {
    m_life->open();
}
void Canvas::close() {
    m_life->close();
}
bool Canvas::isOpen() const {
    return m_life->isOpen();
}

void Canvas::setBackdrop(const QPixmap& picture) {
    m_backdrop = picture;
    update();
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_backdrop.isNull())
        p.drawPixmap(0, 0, m_backdrop);
    Graphics g(p, width(), height());
    g.ForeColor = Qt::black;
    Event_Paint(g);
}

void Canvas::mousePressEvent(QMouseEvent* e) {
    // The handler may delete the control outright (a window closed meanwhile waits for the press).
    const QPointer<Canvas> self(this);
    const int popups = Mouse::popupsShown();
    const bool kept = Mouse::offerPress(e, [this](int x, int y) { return Event_MouseDown(x, y); });
    if (!self) {
        e->accept();
        return;
    }
    m_pressKept = kept;
    if (AcceptFocus())
        setFocus(Qt::MouseFocusReason);
    // A press left unaccepted goes on to the parent widget.
    e->setAccepted(m_pressKept);
    if (m_pressKept && Mouse::popupRanSince(popups)) {
        // A menu took the release: the press ends here.
        m_pressKept = false;
        const QPoint p = mapFromGlobal(QCursor::pos());
        Event_MouseUp(p.x(), p.y());
    }
}

void Canvas::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // A move with a button down after a press that was not kept raises neither event.
    if (m_pressKept && e->buttons() != Qt::NoButton)
        Event_MouseDrag(p.x(), p.y());
    else if (e->buttons() == Qt::NoButton)
        Event_MouseMove(p.x(), p.y());
}

void Canvas::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressKept)
        return;
    m_pressKept = false;
    const QPoint p = e->position().toPoint();
    Event_MouseUp(p.x(), p.y());
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // The press handler may delete the canvas, so DoubleClick follows only if it still exists.
    const QPointer<Canvas> self(this);
    // The framework delivers the second press as well, then the double click.
    mousePressEvent(e);
    if (self)
        Event_DoubleClick(p.x(), p.y());
}

void Canvas::enterEvent(QEnterEvent*) {
    Event_MouseEnter();
}
void Canvas::leaveEvent(QEvent*) {
    Event_MouseExit();
}

bool Canvas::event(QEvent* e) {
    if (m_focusKeys.offer(e, [this](const QString& key) { return Event_KeyDown(key); }))
        return true;
    return QWidget::event(e);
}

void Canvas::keyPressEvent(QKeyEvent* e) {
    const QString key = KeyText::fromEvent(e);
    const StillThere there(this);
    // A key already offered from event is not offered a second time.
    if (!key.isEmpty() && !m_focusKeys.offered(e) && Event_KeyDown(key))
        return;
    if (!there()) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Canvas::wheelEvent(QWheelEvent* e) {
    const QPoint a = e->angleDelta();
    // Any movement counts as at least one step, otherwise one per 40 units: 120 gives 3, 30 gives
    // 1, -100 gives -2. The sign is turned in the call below, so an angle of 120 reaches the
    // handler as -3.
    auto steps = [](int v) { return v == 0 ? 0 : (qAbs(v) < 40 ? (v > 0 ? 1 : -1) : v / 40); };
    const QPoint p = e->position().toPoint();
    if (onMouseWheel && onMouseWheel(p.x(), p.y(), -steps(a.x()), -steps(a.y())))
        return;
    e->ignore();
}

void Canvas::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    emit GotFocus();
}

void Canvas::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    emit LostFocus();
}

bool Canvas::acceptsDrop(const QMimeData* item) const {
    if (!item)
        return false;
    if (m_acceptText && item->hasText())
        return true;
    if (m_acceptFiles && DragItem::FolderItemAvailable(item))
        return true;
    for (const QString& t : m_acceptRaw)
        if (DragItem::RawDataAvailable(item, t))
            return true;
    return false;
}

void Canvas::dragEnterEvent(QDragEnterEvent* e) {
    // Kept for dragLeaveEvent, because Qt's leave event carries no data of its own.
    m_dragItem = e->mimeData();
    if (!acceptsDrop(e->mimeData()) || (onDragEnter && onDragEnter(e->mimeData(), dropAction()))) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void Canvas::dragMoveEvent(QDragMoveEvent* e) {
    const QPoint p = e->position().toPoint();
    // Reset at each move, so an action set by the handler does not carry over to the next.
    m_dragOverAction = Qt::IgnoreAction;
    if (onDragOver && onDragOver(p.x(), p.y(), e->mimeData(), dropAction())) {
        e->ignore();
        return;
    }
    DragItem::acceptMove(e, m_dragOverAction);
}

void Canvas::dragLeaveEvent(QDragLeaveEvent*) {
    Event_DragExit(m_dragItem, dropAction());
}

void Canvas::dropEvent(QDropEvent* e) {
    emit DropObject(e->mimeData(), dropAction());
    e->acceptProposedAction();
}
