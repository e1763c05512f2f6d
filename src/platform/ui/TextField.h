#pragma once
#include <QClipboard>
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
//
// The field holds one line: what the user puts in (a paste, by key, menu or middle click, a drop,
// an input method's text, a key that types a break) comes with each run of its line breaks as one
// space and none at its start or end, so a name, a title or a command line is never split where it
// is saved or sent, and a copied line pastes as itself. A field may take the breaks out, keep
// those between its characters, or keep them all instead (setLineBreaks). What the program sets or
// puts in (setText, setSelText) is kept as given.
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
    // In place of the selection, as a step of undo of its own.
    void setSelText(const QString& text);
    bool ReadOnly() const { return isReadOnly(); }
    void setReadOnly(bool on);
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
    // Qt's own flags, as QLineEdit takes them (not taken for one of the numbers above).
    void setAlignment(Qt::AlignmentFlag align) { QLineEdit::setAlignment(align); }
    void setAlignment(Qt::Alignment align) { QLineEdit::setAlignment(align); }
    void SetFocus() { setFocus(Qt::OtherFocusReason); }

    // Every key typed into the field stays with it, also those it has no use for (Return, Escape,
    // the arrows), which would go on to the window around it: for a field in a pane whose own keys
    // go to the receiver.
    void setKeepsItsKeys(bool on) { m_keepsItsKeys = on; }

    // The line breaks of a field of one line: LF, CR, VT, FF, NEL, U+2028, U+2029.
    static bool isLineBreak(QChar c);
    static QString withoutLineBreaks(QString text);
    // Each run of breaks one space, none at the start or the end.
    static QString asOneLine(const QString& text);
    // The breaks at the start and at the end taken off, every other character kept.
    static QString withoutEndBreaks(const QString& text);
    // What a line break the user puts in becomes.
    enum class LineBreaks {
        Spaced,  // each run one space, none at the start or the end (asOneLine)
        Removed, // taken out
        Inner,   // none at the start or the end, those between kept: a field that keeps what is
                 // pasted, where a line copied with its end still pastes as itself
        Kept,    // kept as it comes: a search in a text of lines
    };
    void setLineBreaks(LineBreaks rule) { m_breaks = rule; }
    LineBreaks lineBreaks() const { return m_breaks; }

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
    // What the user put in came with its line breaks made spaces or taken out (after the change).
    void LineBreaksTaken();

protected:
    virtual void Event_Open() { emit Open(); }
    virtual void Event_Close() { emit Close(); }
    virtual bool Event_KeyDown(const QString& key) { return onKeyDown && onKeyDown(key); }
    virtual void Event_TextChange() { emit TextChange(); }
    virtual void Event_GotFocus() { emit GotFocus(); }
    virtual void Event_LostFocus() { emit LostFocus(); }
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The field's own handling of a key, after KeyDown had it: the edit keys and typing.
    void editKey(QKeyEvent* e);
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
public:
    // Read-only: the input method is told it has nothing to compose for, so keys typed here stay
    // plain keys and leave no composition pending for the next control.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled && isReadOnly())
            return false;
        return QLineEdit::inputMethodQuery(query);
    }
protected:
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // What the user puts in, as a paste does: one step of undo, in place of the selection.
    void pasteText(QClipboard::Mode mode);
    // The user's text by the field's rule for its breaks.
    QString userLine(const QString& text) const;
    // Text put in at the selection as one step of undo, apart from the typing before and after.
    void insertAsStep(const QString& text);
    LineBreaks m_breaks = LineBreaks::Spaced;
    bool m_keepsItsKeys = false;
    // The focus went to a pop-up: no LostFocus yet, and none of GotFocus when it comes back.
    bool m_focusInPopup = false;
    ControlLifecycle* m_life;
    KeyText::FocusKeys m_focusKeys;
};
