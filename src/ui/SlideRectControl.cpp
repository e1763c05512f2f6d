/*
 * Moves a splitter bar between two groups of sibling widgets and fits both groups around it. The
 * usual path is to move the bar, call Init to read the limits from the current geometry, then call
 * Action to lay out the groups from the bar's position. Dragging, restoring, toggling and a resize
 * of the parent all end in Action. The position is kept in the preferences under objectName, and
 * Horizontal selects which axis all of this works on.
 */
#include "ui/SlideRectControl.h"

#include <QEvent>
#include <QTimer>

#include "core/QuarnPrefs.h"
#include "platform/ui/Ticks.h"
#include "ui/GraphicsModul.h"

SlideRectControl::SlideRectControl(QWidget* parent) : Canvas(parent) {
    if (parent)
        parent->installEventFilter(this);
}

SlideRectControl::~SlideRectControl() {
    if (isOpen())
        storePositions();
}

bool SlideRectControl::eventFilter(QObject* o, QEvent* e) {
    // After the parent's anchored layout has run, the groups are laid out around the bar again.
    if (o == parentWidget() && e->type() == QEvent::Resize && isOpen())
        QTimer::singleShot(0, this, [this] {
            // Init goes first because Action sizes the second group from m_maxPosition, which the
            // parent's resize may have made stale.
            Init();
            Action();
        });
    return Canvas::eventFilter(o, e);
}

void SlideRectControl::moveTo(int p) {
    if (Horizontal)
        move(p, y());
    else
        move(x(), p);
}

// Reads the range from the widgets themselves. Horizontally, a first control at x 0 with MinSize
// 100 and a second at x 305 with width 495 give 100 to 800. If either group has no first control,
// the earlier limits stay.
void SlideRectControl::Init() {
    if (RectControl1.isEmpty() || RectControl2.isEmpty() || !RectControl1[0] || !RectControl2[0])
        return;
    if (Horizontal) {
        m_minPosition = RectControl1[0]->x() + MinSize;
        m_maxPosition = RectControl2[0]->x() + RectControl2[0]->width();
    } else {
        // Vertically the bottom limit comes from the control that Rect2Master picks, and MinSize
        // plays no part.
        QWidget* master = RectControl2.value(Rect2Master);
        m_minPosition = RectControl1[0]->y();
        m_maxPosition = master ? master->y() + master->height() : 0;
    }
}

// Lays out both groups from where the bar is now, without limiting that position; callers move the
// bar beforehand. With the bar at 200, 5 thick, and a maximum of 800, a horizontal second group
// starts at 205 and is 595 wide, so its right edge stays at 800.
void SlideRectControl::Action() {
    const int p = position();
    const int T = Horizontal ? width() : height();
    if (Horizontal) {
        bool open = false;
        for (QWidget* c : RectControl1) {
            if (!c)
                continue;
            c->resize(qMax(0, p - c->x()), c->height());
            // Four pixels or more count as open. The last non-null control of the group decides
            // what EdgeAction reports.
            open = p - c->x() > 3;
            c->setVisible(open);
        }
        for (QWidget* c : RectControl2) {
            if (!c)
                continue;
            c->setGeometry(p + T, c->y(), qMax(0, m_maxPosition - p - T), c->height());
        }
        // Reported only on a change, so a drag does not repeat the same state at every step.
        if (open != m_edgeValue) {
            m_edgeValue = open;
            emit EdgeAction(open);
        }
    } else {
        for (QWidget* c : RectControl1) {
            if (!c)
                continue;
            const int h = p - c->y();
            c->resize(c->width(), qMax(0, h));
            c->setVisible(h > 6);
        }
        // Flagged controls of the second group may reach below the limit by the summed height of
        // the offset controls. With maximum 500, extra 20, bar at 300 and thickness 8, they get
        // 212 pixels and the others 192.
        int extra = 0;
        if (!Rect2UseOffset.isEmpty())
            for (QWidget* o : Rect2OffsetControls)
                if (o)
                    extra += o->height();
        for (int i = 0; i < RectControl2.size(); ++i) {
            QWidget* c = RectControl2[i];
            if (!c)
                continue;
            const bool useExtra = !Rect2UseOffset.isEmpty() && Rect2UseOffset.value(i);
            const int h = (useExtra ? m_maxPosition + extra : m_maxPosition) - p - T;
            c->setGeometry(c->x(), p + T, c->width(), qMax(0, h));
            c->setVisible(h > MinRect2Size);
        }
    }
    emit SizeAction();
}

bool SlideRectControl::Event_MouseDown(int x, int y) {
    myMouseDown = true;
    const qint64 now = Ticks::now();
    if (now - m_clickTicks < DoubleClickTime) {
        // Cleared so that a third quick press starts a new pair instead of counting as another
        // double click.
        m_clickTicks = 0;
        emit Double_Click(x, y);
    } else {
        m_clickTicks = now;
    }
    emit MouseDownAction();
    // Where the bar was grabbed; the drag keeps that point under the pointer.
    m_clickX = x;
    m_clickY = y;
    // Fresh limits for the drag that may follow, since the drag steps do not read them again.
    Init();
    return true;
}

void SlideRectControl::Event_MouseDrag(int x, int y) {
    // The pointer's place in the parent, less where the bar was grabbed.
    const QPoint inParent = mapToParent(QPoint(x, y));
    int p = Horizontal ? inParent.x() - m_clickX : inParent.y() - m_clickY;
    // The lower limit goes first, so the upper ones win when they conflict. MaxSize is compared
    // with the bar's position in the parent, and 0 or less switches it off.
    p = qMax(p, m_minPosition);
    if (p > m_maxPosition - MaxOffset)
        p = m_maxPosition - MaxOffset;
    if (MaxSize > 0 && p > MaxSize)
        p = MaxSize;
    moveTo(p);
    Action();
}

void SlideRectControl::Event_MouseUp(int, int) {
    myMouseDown = false;
    // Only an open position is remembered, so that setToLastPosition has somewhere to reopen to
    // after the group was dragged shut.
    if (!RectControl1.isEmpty() && RectControl1[0] && extent(RectControl1[0]) > 3)
        m_lastPosition = position();
    emit MouseUpAction();
}

void SlideRectControl::Event_MouseEnter() {
    setCursor(!isEnabled() ? Qt::ArrowCursor : (Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor));
}

void SlideRectControl::Event_Open() {
    Canvas::Event_Open();
    setToSavedPosition();
    if (!RectControl1.isEmpty() && RectControl1[0] && extent(RectControl1[0]) > 3) {
        m_lastPosition = position();
    } else {
        // Tells receivers about a collapsed start whether or not Action has already reported it.
        // The key below must keep the spelling used in storePositions.
        emit EdgeAction(false);
        m_lastPosition = QuarnPrefs::GetPref(objectName() + "LastPosion", 200);
    }
    emit Open2();
}

void SlideRectControl::storePositions() {
    // Both closing and the destructor come here; only the first call writes.
    if (m_stored)
        return;
    m_stored = true;
    if (Horizontal) {
        QuarnPrefs::SetPref(objectName(), x());
        QuarnPrefs::SetPref(objectName() + "LastPosion", m_lastPosition);
    } else {
        QuarnPrefs::SetPref(objectName(), y());
    }
}

void SlideRectControl::Event_Close() {
    Canvas::Event_Close();
    storePositions();
}

void SlideRectControl::setToSavedPosition() {
    if (RememberState) {
        if (Horizontal) {
            move(QuarnPrefs::GetPref(objectName(), x()), y());
        } else {
            move(x(), QuarnPrefs::GetPref(objectName(), y()));
            QWidget* first = RectControl2.value(0);
            // A saved place beyond the first lower control is pulled back: if that control spans
            // 400 to 500 and a bar 8 high was saved at 520, then 500 < 528 and the bar goes to
            // 392, just above it.
            if (first && first->y() + first->height() < y() + height())
                move(x(), first->y() - height());
        }
    }
    Init();
    Action();
}

// Collapses the first group by putting the bar at its start. m_lastPosition is left alone, which
// lets TogglePosition bring the group back.
void SlideRectControl::setToEsge() {
    if (!RectControl1.isEmpty() && RectControl1[0])
        moveTo(start(RectControl1[0]));
    Init();
    Action();
}

void SlideRectControl::setToLastPosition() {
    moveTo(m_lastPosition);
    Init();
    Action();
}

void SlideRectControl::TogglePosition() {
    if (!RectControl1.isEmpty() && RectControl1[0] && extent(RectControl1[0]) > 2)
        setToEsge();
    else
        setToLastPosition();
}

bool SlideRectControl::Collapsed() const {
    return !RectControl1.isEmpty() && RectControl1[0] && RectControl1[0]->width() < 3;
}

void SlideRectControl::setToMax() {
    if (Horizontal)
        return;
    QWidget* first = RectControl2.value(0);
    if (!first)
        return;
    // Aligns the bar's bottom with that of the first lower control, leaving no height for it when
    // that control also sets the limit.
    move(x(), first->y() + first->height() - height());
    Init();
    Action();
}

// Takes p as given; the limits of a drag are not applied here.
void SlideRectControl::setToPosition(int p) {
    moveTo(p);
    Init();
    Action();
}

bool SlideRectControl::isMaxPosition() const {
    if (Horizontal)
        return false;
    QWidget* first = RectControl2.value(0);
    return first && first->height() < 1;
}

void SlideRectControl::CheckBoundarys() {
    if (Horizontal)
        return;
    for (QWidget* c : RectControl2)
        if (c)
            c->setVisible(c->height() > 16);
    QWidget* first1 = RectControl1.value(0);
    QWidget* first2 = RectControl2.value(0);
    // A bar above the top of the first group is brought back to that top, and the layout is
    // redone.
    if (first1 && y() < first1->y()) {
        move(x(), first1->y());
        Init();
        Action();
    } else if (first2 && first2->height() < 0) {
        move(x(), first2->y() + first2->height() - height());
        Init();
        Action();
    }
}

void SlideRectControl::Event_Paint(Graphics& g) {
    const int W = g.Width(), H = g.Height();
    const QColor from(0xFF, 0xFF, 0xFF), to(0xDD, 0xDD, 0xDD);
    if (Horizontal) {
        const int n = W;
        // The n > 0 test keeps a bar without width out of the loop, where the colour step divides
        // by n. With n 8 and i 4, red goes from 255 to 255 - 34 / 8 * 4 = 238.
        for (int i = 0; i <= n && n > 0; ++i) {
            auto ch = [&](int a, int b) { return int(a + (double(b - a) / n) * i); };
            g.ForeColor =
                QColor(ch(from.red(), to.red()), ch(from.green(), to.green()), ch(from.blue(), to.blue()));
            g.DrawLine(i, 0, i, H);
        }
    } else {
        GraphicsModul::DrawVerticalGradient(g, from, to, H);
    }
    g.ForeColor = QColor(0xAA, 0xAA, 0xAA);
    if (Horizontal) {
        // Grip marks 20 pixels long, one every 3 pixels, centred along the bar's length.
        for (int x = 2; x < W; x += 3)
            g.DrawLine(x, int(H / 2.0 - 10), x, int(H / 2.0 + 10));
        g.DrawLine(0, 0, W, 0);
        g.DrawLine(0, H - 1, W, H - 1);
    } else {
        for (int y = 2; y < H; y += 3)
            g.DrawLine(int(W / 2.0 - 10), y, int(W / 2.0 + 10), y);
        g.DrawLine(0, 0, 0, H);
        g.DrawLine(W - 1, 0, W - 1, H);
    }
}
