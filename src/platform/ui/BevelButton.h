#pragma once
#include <QIcon>
#include <QPushButton>

#include <functional>

class ControlLifecycle;

// The framework's bevel button: a caption and/or an icon; ButtonType 0 is a plain button
// whose Value is only its pressed look, 1 toggles Value at each click, 2 sticks once pressed.
// MouseDown (answer true) takes the press away from the button: no Action then, and the
// owner gets MouseDrag and MouseUp.
//     bbAddFolder = new BevelButton("+", GroupBox1);
//     Placement::place(bbAddFolder, 33, 192, 20, 20, LockLeft | LockBottom);
//     connect(bbAddFolder, &BevelButton::Action, this, &wX::bbAddFolder_Action);
class BevelButton : public QPushButton {
    Q_OBJECT
public:
    enum ButtonTypes { TypeButton = 0, TypeToggle = 1, TypeSticky = 2 };

    explicit BevelButton(QWidget* parent = nullptr);
    BevelButton(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    QIcon Icon() const { return icon(); }
    void setIcon(const QIcon& icon) { QPushButton::setIcon(icon); }
    void setIcon(const QPixmap& picture);
    int ButtonType() const { return m_type; }
    void setButtonType(int type);
    // Pressed look (TypeButton) or state (toggle and sticky).
    bool Value() const;
    void setValue(bool value);
    bool Bold() const { return font().bold(); }
    void setBold(bool on);
    double TextSize() const { return font().pointSizeF(); }
    void setTextSize(double points);
    QColor TextColor() const;
    void setTextColor(const QColor& color);
    // Redraw at once.
    void Refresh() { repaint(); }

    void open();
    void close();
    bool isOpen() const;

    std::function<bool(int x, int y)> onMouseDown;

signals:
    void Action();
    void MouseDrag(int x, int y);
    void MouseUp(int x, int y);
    void MouseEnter();
    void MouseExit();
    void Open();
    void Close();

protected:
    virtual void Event_Open() { emit Open(); }
    virtual void Event_Close() { emit Close(); }
    virtual void Event_Action() { emit Action(); }
    virtual bool Event_MouseDown(int x, int y) { return onMouseDown && onMouseDown(x, y); }
    virtual void Event_MouseUp(int x, int y) { emit MouseUp(x, y); }
    virtual void Event_MouseDrag(int x, int y) { emit MouseDrag(x, y); }

    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

    bool m_pressKept = false;

private:
    void init();
    ControlLifecycle* m_life = nullptr;
    int m_type = TypeButton;
};
