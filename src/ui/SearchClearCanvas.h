#pragma once
#include "platform/ui/Canvas.h"

// The clear button at the edge of a search field. It acts on the press: Action is raised
// then, and the owner empties its field. Paint is raised after the button has drawn
// itself, so the owner can draw over it.
class SearchClearCanvas : public Canvas {
    Q_OBJECT
public:
    explicit SearchClearCanvas(QWidget* parent = nullptr);

    bool Value = false; // pressed, from the press until the release
    QColor BackColor = QColor(0xEE, 0xEE, 0xEE);

    static QPixmap pic();
    static QPixmap picClick();

signals:
    void Action();

protected:
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
};
