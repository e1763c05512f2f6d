#pragma once
#include <QList>
#include <QPointer>

#include "platform/ui/Canvas.h"

// The splitter bar between two groups of controls. Horizontal true: a narrow vertical strip
// moving left/right between RectControl1 (left) and RectControl2 (right); false: a flat strip
// moving up/down between RectControl1 (above) and RectControl2 (below). Dragging it resizes
// the groups and hides controls that get too small; it can collapse the first group and open
// it again, reports double clicks, and keeps its position under its control name (and, when
// horizontal, the last open position under name + "LastPosion").
// The owner fills the groups in Open (before the stored position is applied).
class SlideRectControl : public Canvas {
    Q_OBJECT
public:
    explicit SlideRectControl(QWidget* parent = nullptr);
    ~SlideRectControl() override;

    QList<QPointer<QWidget>> RectControl1;
    QList<QPointer<QWidget>> RectControl2;
    bool Horizontal = false;
    int MaxOffset = 0;
    bool RememberState = false;
    int MinRect2Size = 0;
    int MaxSize = 0;
    int MinSize = 0;
    QList<QPointer<QWidget>> Rect2OffsetControls;
    QList<bool> Rect2UseOffset;
    int Rect2Master = 0;
    bool myMouseDown = false;
    int DoubleClickTime = 30;

    void TogglePosition();
    void CheckBoundarys();
    void Expand() { setToLastPosition(); }
    void Collapse() { setToEsge(); }
    bool Collapsed() const;
    void setToSavedPosition();
    void setToMax();
    void setToPosition(int position);
    bool isMaxPosition() const;

    int position() const { return Horizontal ? x() : y(); }
    int lastPosition() const { return m_lastPosition; }

signals:
    void MouseDownAction();
    void MouseUpAction();
    void EdgeAction(bool open);
    void Double_Click(int x, int y);
    void Open2();
    void SizeAction();

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseEnter() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Action();
    void Init();
    void setToEsge();
    void setToLastPosition();
    void moveTo(int p);
    int extent(const QWidget* w) const { return Horizontal ? w->width() : w->height(); }
    int start(const QWidget* w) const { return Horizontal ? w->x() : w->y(); }
    void storePositions();

    int m_clickX = 0, m_clickY = 0;
    int m_minPosition = 0, m_maxPosition = 0;
    bool m_edgeValue = false;
    int m_lastPosition = 0;
    qint64 m_clickTicks = 0;
    bool m_stored = false;
};
