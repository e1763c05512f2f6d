#pragma once
#include <QPixmap>

#include "platform/ui/Canvas.h"

// Drawn buttons that act on the press and report through Action.

// A picture over a caption, the caption underlined while the mouse is over the enabled
// button and bold while it is held. A contextual click raises ContextClick instead of Action.
class ToolsButton : public Canvas {
    Q_OBJECT
public:
    explicit ToolsButton(QWidget* parent = nullptr);
    QPixmap myPic;
    QString myText;
    bool MouseIsOverMe = false;

signals:
    void Action();
    void ContextClick();

protected:
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    void Event_DragExit(const QMimeData* item, int action) override;

private:
    bool m_held = false;
};

// A two-state button drawn from three pictures: Image (off), ImageValue (on), ImageDisabled.
// Each press flips Value and raises Action.
class CanvasButtonQNL : public Canvas {
    Q_OBJECT
public:
    explicit CanvasButtonQNL(QWidget* parent = nullptr);
    QPixmap Image;
    QPixmap ImageValue;
    QPixmap ImageDisabled;
    bool Value() const { return m_value; }
    void setValue(bool v);
    void setImage() { Refresh(); }

signals:
    void Action();

protected:
    void Event_Open() override;
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;

private:
    bool m_value = false;
};

// A two-state button with a drawn bevel (raised off, sunken on) and a centred icon. Each
// press flips Value and raises Action.
class MiniPicButtonQNL : public Canvas {
    Q_OBJECT
public:
    explicit MiniPicButtonQNL(QWidget* parent = nullptr);
    QColor BrightColor = Qt::white;
    QColor DarkColor = Qt::black;
    QPixmap myIcon;
    QColor ValueColor = QColor(0xBC, 0xBC, 0xBC);
    bool Value() const { return m_value; }
    void setValue(bool v);

signals:
    void Action();

protected:
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;

private:
    bool m_value = false;
};

// A push button drawn from two pictures (pic released, clickedPic pressed) that follows the
// mouse and raises Action when a click is released over it (its edges count as inside).
class PictureButton : public Canvas {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);
    QPixmap pic;
    QPixmap clickedPic;
    bool value = false;
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x <= width() && y <= height(); }

signals:
    void Action();

protected:
    void Event_Open() override;
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int, int) override { return true; }
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
};
