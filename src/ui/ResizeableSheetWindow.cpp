/*
 * Lets a window be resized by a grip it draws itself. The press records the pointer and the window
 * size, each move computes a new size from those fixed values, and the release ends the drag.
 * Mouse events outside a grip drag go on to QDialog.
 */
#include "ui/ResizeableSheetWindow.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

ResizeableSheetWindow::ResizeableSheetWindow(QWidget* parent, Qt::WindowFlags flags)
    : Dialog(parent, flags) {}

void ResizeableSheetWindow::CenterRect(QWidget* control) {
    control->move(int(width() / 2.0 - control->width() / 2.0), control->y());
}

void ResizeableSheetWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Graphics g(p, width(), height());
    // Emitted before the early return, so receivers can paint even when no grip is drawn.
    emit Paint(g);
    if (!Resizeable || DontDrawIcon)
        return;
    const int W = g.Width(), H = g.Height(), x0 = W - 15, y0 = H - 15;
    g.PenWidth = 1;
    g.PenHeight = 1;
    if (!dontDrawWhiteFrame) {
        g.ForeColor = Qt::white;
        g.FillRect(x0, y0, 15, 15);
        g.ForeColor = QColor(0xD9, 0xD9, 0xD9);
        g.DrawLine(x0, y0, W, y0);
        g.DrawLine(x0, y0, x0, H);
    }
    g.ForeColor = DrawDarkerLines ? QColor(0x66, 0x66, 0x66) : QColor(0x87, 0x87, 0x87);
    g.DrawLine(W - 12, H - 2, W - 2, H - 12);
    g.DrawLine(W - 8, H - 2, W - 2, H - 8);
    g.DrawLine(W - 4, H - 2, W - 2, H - 4);
}

void ResizeableSheetWindow::mousePressEvent(QMouseEvent* e) {
    emit MouseDownAction();
    const QPoint p = e->position().toPoint();
    // The area that takes the press is 25 pixels square, larger than the 15 pixel grip, so it is
    // easier to hit.
    if (Resizeable && p.x() > width() - 25 && p.y() > height() - 25) {
        // Screen coordinates, because positions relative to the window would change if it moves
        // while being resized.
        const QPoint s = QCursor::pos();
        m_clickX = s.x();
        m_clickY = s.y();
        m_clickWidth = width();
        m_clickHeight = height();
        m_dragging = true;
        e->accept();
        return;
    }
    QDialog::mousePressEvent(e);
}

void ResizeableSheetWindow::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) {
        QDialog::mouseMoveEvent(e);
        return;
    }
    const QPoint s = e->globalPosition().toPoint();
    int h = qMax(minimumHeight(), s.y() + m_clickHeight - m_clickY);
    // Pressed at screen x 500 with width 400, a pointer at 530 gives (530 - 500) * 2 + 400 = 460.
    // The maximum is applied after the minimum and so wins if they conflict.
    int w = qMax(minimumWidth(), (s.x() - m_clickX) * 2 + m_clickWidth);
    h = qMin(h, maximumHeight());
    w = qMin(w, maximumWidth());
    resize(w, h);
    const QPoint p = e->position().toPoint();
    // The size is set on each move, but Resizing is raised only when the pointer's place inside
    // the window has changed.
    if (p.x() != m_lastX || p.y() != m_lastY)
        emit Resizing();
    m_lastX = p.x();
    m_lastY = p.y();
}

void ResizeableSheetWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (m_dragging) {
        m_dragging = false;
        emit Resized();
        return;
    }
    QDialog::mouseReleaseEvent(e);
}

namespace WindowTransitionModule {
void FlipWindowQNL(QWidget* window, bool) {
    if (window)
        window->repaint();
}
void FlipBackWindowQNL(QWidget* window) {
    if (window)
        window->repaint();
}
} // namespace WindowTransitionModule
