#pragma once
#include <QPlainTextEdit>

#include <functional>

#include "platform/ui/KeyText.h"

class ControlLifecycle;

// The framework's multi-line text area. Lines end in "\n" (text set with "\r\n" or "\r" is
// read as "\n"). Text comes back as it was given: a no-break space, U+2028, U+2029, U+FDD0 and
// U+FDD1 stay what they are (the document shows the last three as line breaks), and an edit
// changes only what it touches. Positions count characters; SelStart is the number of characters
// before the selection or caret. KeyDown and MouseDown get the key or press first (answer true to
// consume it); TextChange follows every change of the text, typed or set from code. An
// editable area undoes and redoes the user's edits (Ctrl+Z, Ctrl+Shift+Z); text the program
// sets or appends is no step of them.
class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr);
    ~TextArea() override;

    QString Text() const { return m_text; }
    void setText(const QString& text);
    void AppendText(const QString& text);
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    // Selects length characters from start.
    void select(int start, int length);
    QString SelText() const;
    // Replaces the selection; the caret ends after the new text. A read-only area stays as it is.
    void setSelText(const QString& text);
    int TextLength() const { return int(m_text.size()); }
    bool ReadOnly() const { return isReadOnly(); }
    void setReadOnly(bool on);
    double TextSize() const { return font().pointSizeF(); }
    void setTextSize(double points);
    QString TextFont() const { return font().family(); }
    void setTextFont(const QString& family);
    QColor TextColor() const;
    void setTextColor(const QColor& color);
    // Colour of the selected characters.
    void setSelTextColor(const QColor& color);
    // Line (from 0) that holds the character position; the top line shown.
    int LineNumAtCharPos(int position) const;
    int CharPosAtLineNum(int line) const;
    int ScrollPosition() const;
    void setScrollPosition(int line);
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
    void MouseUp(int x, int y);
    void MouseDrag(int x, int y);
    void Open();
    void Close();

protected:
    virtual void Event_Open() { emit Open(); }
    virtual void Event_Close() { emit Close(); }
    virtual bool Event_KeyDown(const QString& key) { return onKeyDown && onKeyDown(key); }
    virtual bool Event_MouseDown(int x, int y) { return onMouseDown && onMouseDown(x, y); }
    virtual void Event_TextChange() { emit TextChange(); }
    virtual void Event_SelChange() { emit SelChange(); }
    virtual void Event_GotFocus() { emit GotFocus(); }
    virtual void Event_LostFocus() { emit LostFocus(); }

    // For a subclass that records the user's edits itself: the area keeps no history of them.
    void keepOwnHistory();

    bool event(QEvent* e) override;
    // Copy and drag carry the characters as Text() holds them.
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // Replaces the text by what the document holds now in [from, newEnd), where the text had
    // [from, oldEnd); a character the document holds unchanged keeps its own form.
    void takeDocument(qsizetype from, qsizetype oldEnd, qsizetype newEnd);
    void documentChanged(int position, int removed, int added);
    // Runs a change the program makes itself, after which the document holds m_text.
    template <class F> void programEdit(F&& change);

    // What the area holds, one character for each of the document's: the document keeps line
    // ends as block breaks and cannot keep U+2029, U+FDD0 or U+FDD1 at all.
    QString m_text;
    int m_programEdits = 0;
    ControlLifecycle* m_life;
    bool m_pressKept = false;
    bool m_ownHistory = false;
    KeyText::FocusKeys m_focusKeys;
};
