#pragma once
#include "platform/ui/Canvas.h"

// A drawn horizontal progress bar: a gradient left of the value, BackColor right of it, a
// marker line at the value, coloured edges and a caption. When Addjustable, dragging across
// it reports the value under the pointer with ClickAction whenever that changes (a press
// alone reports nothing); the owner then sets Value.
// With Maximum 0 or less the bar is empty (BackColor over the whole width).
class ProgressbarQNL : public Canvas {
    Q_OBJECT
public:
    explicit ProgressbarQNL(QWidget* parent = nullptr);

    int Maximum = 0;
    QColor BackColor;
    QColor LeftColor;
    QColor RightColor;
    QColor LeftTopColor;
    QColor ButtomRightColor;
    bool Addjustable = false;
    QString myText;

    int Value() const { return m_value; }
    void setValue(int value);
    // The x position of a value on a bar of the given width.
    static int positionFor(int value, int maximum, int width);
    // The value under x during a drag.
    static int valueAt(int x, int maximum, int width);

signals:
    void ClickAction(int value);

protected:
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;

private:
    int m_value = 0;
    int m_lastX = 0;
};
