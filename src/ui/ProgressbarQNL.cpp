/*
 * Paints a bar in layers and turns drags into values. Painting maps the value to a pixel with
 * positionFor, while dragging maps the pixel back with valueAt. A drag only emits ClickAction; the
 * bar itself moves when setValue is called.
 */
#include "ui/ProgressbarQNL.h"

#include <QPainter>

#include "core/GlobalsWindows.h"

ProgressbarQNL::ProgressbarQNL(QWidget* parent) : Canvas(parent) {}

void ProgressbarQNL::setValue(int value) {
    m_value = value;
    Refresh();
}

int ProgressbarQNL::positionFor(int value, int maximum, int width) {
    if (maximum <= 0)
        return 0;
    // Width 200, maximum 50 and value 10 give 200 / 50 * 10 = 40.
    return int(double(width) / maximum * value);
}

int ProgressbarQNL::valueAt(int x, int maximum, int width) {
    if (width <= 0)
        return 0;
    // The width is shared among maximum + 1 values, 0 included, so the last one gets its own
    // stretch: with maximum 9 and width 100, x 95 gives int(9.5) = 9.
    return int(double(maximum + 1) / width * x);
}

void ProgressbarQNL::Event_Paint(Graphics& g) {
    const int W = g.Width(), H = g.Height();
    g.PenWidth = 1;
    Globals::DrawHorizontalGradient(g.painter(), W, H, LeftColor, RightColor);
    const int v = positionFor(m_value, Maximum, W);
    g.ForeColor = BackColor;
    // The gradient was drawn over the full width; this covers the part beyond the value, so the
    // colours do not shift as the value changes.
    g.FillRect(v, 0, W - v, H);
    g.ForeColor = QColor(100, 100, 0);
    g.DrawLine(v, 0, v, H);
    g.ForeColor = LeftTopColor;
    g.DrawLine(0, 0, W, 0);
    g.DrawLine(0, 0, 0, H);
    g.ForeColor = ButtomRightColor;
    g.DrawLine(0, H - 1, W, H - 1);
    g.DrawLine(W - 1, 0, W - 1, H);
    g.ForeColor = Qt::black;
    if (!myText.isEmpty())
        g.DrawString(myText, 0, 13);
}

bool ProgressbarQNL::Event_MouseDown(int, int) {
    // The press is taken so that the drag steps follow; a press alone reports nothing.
    return Addjustable;
}

void ProgressbarQNL::Event_MouseDrag(int x, int) {
    if (!Addjustable)
        return;
    const int n = valueAt(x, Maximum, width());
    // m_lastX holds the value last reported, not a pixel position.
    if (n != m_lastX) {
        m_lastX = n;
        emit ClickAction(n);
    }
}
