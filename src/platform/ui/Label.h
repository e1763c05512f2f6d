/*
 * Gives QLabel the framework's property names, mouse and lifecycle signals and a press handler
 * that can keep the mouse. Text, colour, font and wrapping are read back from QLabel, so they have
 * no second copy here. The Event_ methods are the points to override, and their base versions emit
 * the matching signals.
 */
#pragma once
#include <QLabel>

#include <functional>

class ControlLifecycle;

// The framework's label (static text). TextAlign: 0 default (left), 1 left, 2 centre, 3 right.
//     stHits = new Label(this);
//     Placement::place(stHits, 215, 6, 142, 20, LockTop | LockRight);
//     stHits->setTextAlign(Label::AlignRight);
class Label : public QLabel {
    Q_OBJECT
public:
    enum Alignments { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };

    explicit Label(QWidget* parent = nullptr);
    Label(const QString& text, QWidget* parent = nullptr);

    QString Text() const { return text(); }
    // Hides QLabel's own setText, which is not virtual; both end in the same call.
    void setText(const QString& text) { QLabel::setText(text); }
    int TextAlign() const { return m_align; }
    void setTextAlign(int align);
    QColor TextColor() const;
    void setTextColor(const QColor& color);
    bool Bold() const { return font().bold(); }
    void setBold(bool on);
    bool Italic() const { return font().italic(); }
    void setItalic(bool on);
    bool Underline() const { return font().underline(); }
    void setUnderline(bool on);
    // Gives -1 when the font was sized in pixels.
    double TextSize() const { return font().pointSizeF(); }
    void setTextSize(double points);
    bool Multiline() const { return wordWrap(); }
    void setMultiline(bool on) { setWordWrap(on); }

    void open();
    void close();
    bool isOpen() const;

    std::function<bool(int x, int y)> onMouseDown;

signals:
    void MouseUp(int x, int y);
    void MouseDrag(int x, int y);
    void MouseMove(int x, int y);
    void MouseEnter();
    void MouseExit();
    void Open();
    void Close();

protected:
    // An override that does not call the base version, or emit the signal itself, silences Open
    // for the label's listeners.
    virtual void Event_Open() { emit Open(); }
    virtual void Event_Close() { emit Close(); }
    virtual void Event_MouseEnter() { emit MouseEnter(); }
    virtual void Event_MouseExit() { emit MouseExit(); }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void init();
    bool selectsByMouse() const;
    ControlLifecycle* m_life = nullptr;
    // Kept as set, because Qt's alignment cannot tell default from left.
    int m_align = AlignDefault;
    // True from a kept press until its release.
    bool m_pressKept = false;
};
