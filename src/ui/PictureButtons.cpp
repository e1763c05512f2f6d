/*
 * Paints four kinds of clickable canvas and turns mouse events into Action signals. The moment
 * differs: ToolsButton signals on the press, the two toggles flip their value on the press and
 * then signal, and PictureButton waits for a release inside its area. Painting reads the state
 * fields afresh, so a change of state shows only after a repaint.
 */
#include "ui/PictureButtons.h"

#include <QApplication>

#include "platform/ui/Beep.h"
#include "platform/ui/Mouse.h"

// ---- ToolsButton ----
ToolsButton::ToolsButton(QWidget* parent) : Canvas(parent) {}

void ToolsButton::Event_Paint(Graphics& g) {
    // Centred by truncation: a picture 33 wide in a button 80 wide starts at 40 - 16.5 = 23.5, so
    // at 23.
    if (!myPic.isNull())
        g.DrawPicture(myPic, int(g.Width() / 2.0 - myPic.width() / 2.0), 0);
    g.TextSize = 10;
    g.ForeColor = isEnabled() ? QColor(Qt::black) : QColor(0x70, 0x70, 0x70);
    g.Bold = m_held;
    g.Underline = MouseIsOverMe;
    const int w = g.StringWidth(myText);
    g.DrawString(myText, int(g.Width() / 2.0 - w / 2.0), g.Height() - 2);
}

bool ToolsButton::Event_MouseDown(int, int) {
    m_held = true;
    Refresh();
    if (Mouse::IsContextualClick())
        emit ContextClick();
    else
        emit Action();
    return true;
}

void ToolsButton::Event_MouseUp(int, int) {
    m_held = false;
    Refresh();
}

void ToolsButton::Event_MouseEnter() {
    if (!isEnabled())
        return;
    MouseIsOverMe = true;
    Refresh();
}

// No enabled test here, unlike on entering: a button disabled while under the mouse must still
// lose its underline.
void ToolsButton::Event_MouseExit() {
    MouseIsOverMe = false;
    Refresh();
}

void ToolsButton::Event_DragExit(const QMimeData*, int) {
    Beep::beep();
}

// ---- CanvasButtonQNL ----
CanvasButtonQNL::CanvasButtonQNL(QWidget* parent) : Canvas(parent) {}

void CanvasButtonQNL::setValue(bool v) {
    m_value = v;
    setImage();
}

void CanvasButtonQNL::Event_Open() {
    Canvas::Event_Open();
    setBackdrop(QPixmap());
}

void CanvasButtonQNL::Event_Paint(Graphics& g) {
    const QPixmap& p = !isEnabled() ? ImageDisabled : (m_value ? ImageValue : Image);
    g.DrawPicture(p, 0, 0);
}

bool CanvasButtonQNL::Event_MouseDown(int, int) {
    // Flipped before the signal, so a handler of Action reads the new value.
    setValue(!m_value);
    emit Action();
    return false;
}

// ---- MiniPicButtonQNL ----
MiniPicButtonQNL::MiniPicButtonQNL(QWidget* parent) : Canvas(parent) {}

void MiniPicButtonQNL::setValue(bool v) {
    m_value = v;
    Refresh();
}

void MiniPicButtonQNL::Event_Paint(Graphics& g) {
    const int w = g.Width(), h = g.Height();
    if (m_value) {
        g.ForeColor = ValueColor;
        g.FillRect(0, 0, w, h);
        g.ForeColor = DarkColor;
    } else {
        g.ForeColor = BrightColor;
    }
    g.DrawLine(0, 0, w, 0);
    g.DrawLine(0, 0, 0, h);
    // The edge colours swap with the value: dark top and left with bright bottom and right look
    // sunken, the reverse looks raised.
    g.ForeColor = m_value ? BrightColor : DarkColor;
    g.DrawLine(0, h - 1, w, h - 1);
    g.DrawLine(w - 1, 0, w - 1, h);
    if (!myIcon.isNull()) {
        // The icon follows the sunken look by one point right and down: 16 wide in a button 24
        // wide, it sits at 4 when off and 5 when on.
        const int shift = m_value ? 1 : 0;
        g.DrawPicture(myIcon, int(w / 2.0 - myIcon.width() / 2.0) + shift,
                      int(h / 2.0 - myIcon.height() / 2.0) + shift);
    }
}

bool MiniPicButtonQNL::Event_MouseDown(int, int) {
    setValue(!m_value);
    emit Action();
    return false;
}

// ---- PictureButton ----
PictureButton::PictureButton(QWidget* parent) : Canvas(parent) {}

void PictureButton::Event_Open() {
    setBackdrop(QPixmap());
    Canvas::Event_Open();
}

void PictureButton::Event_Paint(Graphics& g) {
    const QPixmap& p = value ? clickedPic : pic;
    g.DrawPicture(p, 0, 0);
}

// Repaints only when the mouse crosses the edge, not at each move inside or outside.
void PictureButton::Event_MouseDrag(int x, int y) {
    const bool in = inside(x, y);
    if (in && !value) {
        value = true;
        Refresh();
    } else if (!in && value) {
        value = false;
        Refresh();
    }
}

void PictureButton::Event_MouseUp(int x, int y) {
    const bool in = inside(x, y);
    // Cleared before the signal, so a handler of Action finds the button released, and a release
    // outside just resets it.
    value = false;
    Refresh();
    if (in)
        emit Action();
}
