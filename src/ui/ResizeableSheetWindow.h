#pragma once
#include "platform/ui/Dialog.h"

#include "platform/ui/Graphics.h"

// Base of the program's sheets and tool windows: a drawn resize grip in the bottom-right
// corner (dragging it resizes the window; the horizontal movement counts twice, as for a
// sheet centred on its parent), Paint with the window's graphics before the grip is drawn,
// MouseDownAction on every press on the window itself, Resizing during and Resized after a
// grip drag. Set Resizeable (and minimum/maximum sizes) in the subclass.
class ResizeableSheetWindow : public Dialog {
    Q_OBJECT
public:
    explicit ResizeableSheetWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Sheet);

    bool Resizeable = true;
    bool DontDrawIcon = false;
    bool dontDrawWhiteFrame = false;
    bool DrawDarkerLines = false;

    // Centres the control horizontally in the window.
    void CenterRect(QWidget* control);

signals:
    void Paint(Graphics& g);
    void MouseDownAction();
    void Resizing();
    void Resized();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_dragging = false;
    int m_clickX = 0, m_clickY = 0, m_clickWidth = 0, m_clickHeight = 0;
    int m_lastX = 0, m_lastY = 0;
};

// Window transitions: the Mac's window-server flip has no counterpart here; the window just
// shows its new content at once.
namespace WindowTransitionModule {
void FlipWindowQNL(QWidget* window, bool flag = false);
void FlipBackWindowQNL(QWidget* window);
} // namespace WindowTransitionModule
