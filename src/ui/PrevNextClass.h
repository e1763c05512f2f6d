#pragma once
#include <QList>

#include "platform/ui/Canvas.h"

// A pair of arrows, 43 x 18: a press on the left half and its release raise ActionLeft,
// on the right half ActionRight (the side of the press counts, not of the release).
class PrevNextClass : public Canvas {
    Q_OBJECT
public:
    explicit PrevNextClass(QWidget* parent = nullptr);

    // 0 at rest, 1 left half pressed, 2 right half pressed.
    int State() const { return m_state; }

signals:
    void ActionLeft();
    void ActionRight();

protected:
    void Event_Open() override;
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;

private:
    QList<QPixmap> m_p;
    int m_state = 0;
    int m_clickSide = 0;
};
