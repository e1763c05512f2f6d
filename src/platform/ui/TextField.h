#pragma once
#include <QLineEdit>

#include <functional>

#include "platform/ui/KeyText.h"

class ControlLifecycle;

// The framework's one-line text field. TextChange on every change of the text (typed or set
// from code); KeyDown gets every key first (answer true to consume it).
//     efSearch = new TextField(this);
//     Placement::place(efSearch, 454, 203, 155, 20, LockLeft | LockTop | LockRight);
//     connect(efSearch, &TextField::TextChange, this, &wX::efSearch_TextChange);
//     efSearch->onKeyDown = [this](const QString& key) { return efSearch_KeyDown(key); };
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void setText(const QString& text) { QLineEdit::setText(text); }
    // Selection in characters; SelStart counts the characters before the selection or caret.
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const { return selectedText(); }
    void setSelText(const QString& text) { insert(text); }
    bool ReadOnly() const { return isReadOnly(); }
    void setReadOnly(bool on) { QLineEdit::setReadOnly(on); }
    bool Password() const { return echoMode() == QLineEdit::Password; }
    void setPassword(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
    int LimitText() const { return maxLength(); }
    void setLimitText(int n) { setMaxLength(n > 0 ? n : 32767); }
    QString CueText() const { return placeholderText(); }
    void setCueText(const QString& text) { setPlaceholderText(text); }
    QColor TextColor() const;
    void setTextColor(const QColor& color);
    double TextSize() const { return font().pointSizeF(); }
    void setTextSize(double points);
    bool Bold() const { return font().bold(); }
    void setBold(bool on);
    // 0 default (left), 1 left, 2 centre, 3 right.
    void setAlignment(int align);
    void SetFocus() { setFocus(Qt::OtherFocusReason); }

    void open();
    void close();
    bool isOpen() const;

    std::function<bool(const QString& key)> onKeyDown;
    std::function<bool(int x, int y)> onMouseDown;

signals:
    void TextChange();
    void SelChange();
    void GotFocus();
    void LostFocus();
    void Open();
    void Close();

protected:
    virtual void Event_Open() { emit Open(); }
    virtual void Event_Close() { emit Close(); }
    virtual bool Event_KeyDown(const QString& key) { return onKeyDown && onKeyDown(key); }
    virtual void Event_TextChange() { emit TextChange(); }
    virtual void Event_GotFocus() { emit GotFocus(); }
    virtual void Event_LostFocus() { emit LostFocus(); }
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    ControlLifecycle* m_life;
    KeyText::FocusKeys m_focusKeys;
};
