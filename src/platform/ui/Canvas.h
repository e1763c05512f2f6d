#pragma once
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

#include <functional>

#include "platform/ui/Graphics.h"
#include "platform/ui/KeyText.h"

class ControlLifecycle;

// The framework's canvas: the owner paints it in Paint and gets the mouse and keys.
// MouseDrag and MouseUp come only after a MouseDown that answered true, as in the framework.
// Subclasses override the Event_* functions; the defaults raise the events.
//     cFrame = new Canvas(this);
//     Placement::place(cFrame, 459, 202, 68, 13, LockLeft | LockRight);
//     connect(cFrame, &Canvas::Paint, this, [this](Graphics& g) { cFrame_Paint(g); });
//     cFrame->onMouseDown = [this](int x, int y) { return cFrame_MouseDown(x, y); };
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    // A picture drawn under the Paint event.
    QPixmap Backdrop() const { return m_backdrop; }
    void setBackdrop(const QPixmap& picture);
    bool AcceptFocus() const { return focusPolicy() != Qt::NoFocus; }
    void setAcceptFocus(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus); }
    bool EraseBackground = true;

    // Redraw at once (the framework's Refresh) or later (Invalidate).
    void Refresh() { repaint(); }
    void RefreshRect(int x, int y, int w, int h) { repaint(x, y, w, h); }
    void Invalidate() { update(); }

    void AcceptTextDrop() { m_acceptText = true; }
    void AcceptFileDrop() { m_acceptFiles = true; }
    void AcceptRawDataDrop(const QString& rawType) { m_acceptRaw << rawType; }
    // Called by a DragOver handler: the action (and so the cursor) this move accepts, see
    // DragItem::acceptMove; it holds for the one move.
    void setDragOverAction(Qt::DropAction action) { m_dragOverAction = action; }

    void open();
    void close();
    bool isOpen() const;

    // Events with an answer.
    std::function<bool(int x, int y)> onMouseDown;     // true: keep the press (drag and release follow)
    std::function<bool(const QString& key)> onKeyDown; // true: key consumed
    std::function<bool(int x, int y, int deltaX, int deltaY)> onMouseWheel;
    std::function<bool(const QMimeData* item, int action)> onDragEnter;              // true: refuse
    std::function<bool(int x, int y, const QMimeData* item, int action)> onDragOver; // true: refuse

signals:
    void Paint(Graphics& g);
    void MouseDrag(int x, int y);
    void MouseUp(int x, int y);
    void MouseMove(int x, int y);
    void MouseEnter();
    void MouseExit();
    void DoubleClick(int x, int y);
    void GotFocus();
    void LostFocus();
    void DropObject(const QMimeData* item, int action);
    void DragExit(const QMimeData* item, int action);
    void Open();
    void Close();

protected:
    virtual void Event_Open() { emit Open(); }
    virtual void Event_Close() { emit Close(); }
    virtual void Event_Paint(Graphics& g) { emit Paint(g); }
    virtual bool Event_MouseDown(int x, int y) { return onMouseDown && onMouseDown(x, y); }
    virtual void Event_MouseDrag(int x, int y) { emit MouseDrag(x, y); }
    virtual void Event_MouseUp(int x, int y) { emit MouseUp(x, y); }
    virtual void Event_MouseMove(int x, int y) { emit MouseMove(x, y); }
    virtual void Event_MouseEnter() { emit MouseEnter(); }
    virtual void Event_MouseExit() { emit MouseExit(); }
    virtual void Event_DoubleClick(int x, int y) { emit DoubleClick(x, y); }
    virtual bool Event_KeyDown(const QString& key) { return onKeyDown && onKeyDown(key); }
    virtual void Event_DragExit(const QMimeData* item, int action) { emit DragExit(item, action); }

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    bool m_pressKept = false;

private:
    bool acceptsDrop(const QMimeData* item) const;
    ControlLifecycle* m_life;
    QPixmap m_backdrop;
    bool m_acceptText = false;
    bool m_acceptFiles = false;
    QStringList m_acceptRaw;
    const QMimeData* m_dragItem = nullptr;
    Qt::DropAction m_dragOverAction = Qt::IgnoreAction;
    KeyText::FocusKeys m_focusKeys;
};
