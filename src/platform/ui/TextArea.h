#pragma once
#include <QList>
#include <QPlainTextEdit>

#include <functional>

#include "platform/ui/KeyText.h"

class ControlLifecycle;
class QMenu;
class QTextBlock;
class SpellMarks;

// The framework's multi-line text area. Lines end in "\n" (text set with "\r\n" or "\r" is
// read as "\n"). Positions count characters; SelStart is the number of characters before the
// selection or caret. KeyDown and MouseDown get the key or press first (answer true to consume it);
// TextChange follows every change of the text, typed or set from code.
//
// Text() is the area's own copy of its text, and every change of the document is taken into it by
// where it came from:
// - what the program sets, appends or puts in (setText, AppendText, setSelText), and what the user
//   pastes or drops, goes in as it was given: a no-break space, U+2028, U+2029, U+FDD0 and U+FDD1
//   stay what they are (the document shows the last three as line breaks);
// - what the user types goes in as the document shows it, with every line break a line feed:
//   Return, Enter, Shift+Return, Shift+Enter and an input method's new line alike;
// - undo and redo put back the very characters of the step.
// An edit changes only what it touches. Backspace takes one character back (a code point, so an
// accent, a vowel sign or a joiner after a letter goes alone, but an emoji always whole); Delete
// removes what the caret steps over. An editable area undoes and redoes the user's edits (Ctrl+Z,
// Ctrl+Shift+Z); text the program sets or appends is no step of them, and the steps before it end
// there. What the program puts in place of the selection (setSelText, on a command of the user's)
// is a step of its own, as a paste is.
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
    // Replaces the selection as one step of undo; the caret ends after the new text. A read-only
    // area stays as it is.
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
    // Misspelt words get a wavy underline while the user can edit the text, and the context menu
    // offers corrections and "Add to Dictionary". Painted only: the text, its history and
    // TextChange stay as they are without it.
    void setAutomaticallyCheckSpelling(bool on);
    bool AutomaticallyCheckSpelling() const { return m_spelling != nullptr; }
    SpellMarks* spellMarks() const { return m_spelling; }

    // The user's edits, one step back or forward (an area that keeps its own history has none here).
    bool canUndo() const { return m_done > 0 && !isReadOnly(); }
    bool canRedo() const { return m_done < m_steps.size() && !isReadOnly(); }
    void undoEdit();
    void redoEdit();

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

    // One change the user made, as the text took it: its parts, applied in order, each replace
    // `removed` at `at` by `inserted`.
    struct UserEdit {
        enum Source { Typed, Pasted, Cut, Cleared, Moved, Copied, DraggedAway };
        struct Part {
            qsizetype at = 0;
            QString removed;
            QString inserted;
        };
        Source source = Typed;
        QList<Part> parts;
        int selStart = 0, selLength = 0;     // the selection before
        int afterStart = 0, afterLength = 0; // the selection it leaves
        bool backward = false;               // a deletion toward the start, as Backspace makes
    };
    // Every change the user makes reaches this one place, before TextChange; the area's own history
    // records it here.
    virtual void Event_UserEdit(const UserEdit& edit);
    // The program changed the text: no step recorded before still fits it.
    virtual void Event_HistoryEnds();
    // For a subclass that records the user's edits itself: the area keeps no history of them.
    void keepOwnHistory();

    // The user's commands, made by the area itself (a read-only area stays as it is).
    void removeSelection(UserEdit::Source source);
    // Puts in text (CR LF and CR as LF) in place of the selection; empty text changes nothing.
    void pasteText(const QString& text);
    // A drop of text at a character position: from this area itself (a move, or a copy with copy
    // true) or from outside (put in as a paste there).
    void dropText(int position, const QString& text, bool fromSelf, bool copy);
    // For a history's undo and redo: replaces length characters from start, as no step of the
    // user's, and the history stays.
    void replaceForHistory(int start, int length, const QString& given);
    // The same for the parts of one step (a move), in turn, as one change of the text.
    struct HistoryPart {
        int start = 0, length = 0;
        QString given;
    };
    void replaceForHistory(const QList<HistoryPart>& parts);

    bool event(QEvent* e) override;
    // Copy and drag carry the characters as Text() holds them.
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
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
        return QPlainTextEdit::inputMethodQuery(query);
    }
protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    // An area without a menu of its own still offers the corrections of a misspelt word.
    bool viewportEvent(QEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    // A paste, and a drop from outside at the drop place, come here; the area puts the text in through
    // pasteText.
    void insertFromMimeData(const QMimeData* source) override;

private:
    friend class SpellMarks;
    class UserInput;
    struct Step {
        QList<UserEdit::Part> parts;
        int beforeStart = 0, beforeLength = 0;
        int afterStart = 0, afterLength = 0;
    };
    void documentChanged(int position, int removed, int added);
    // What a change that Qt's own handling of the user's input made: one part, or none when the
    // text holds what the document does.
    bool typedPart(qsizetype from, qsizetype oldEnd, qsizetype newEnd, UserEdit::Part* part) const;
    // The shortest part that gives the document's characters in [from, newEnd) where the text had
    // [from, oldEnd); its new characters as the document holds them.
    UserEdit::Part differingPart(qsizetype from, qsizetype oldEnd, qsizetype newEnd) const;
    QString documentText(qsizetype from, qsizetype to) const;
    // Runs a change the program makes itself, after which the document holds m_text.
    template <class F> void programEdit(F&& change);
    // Makes the user's edit on the text and the document alike; report false for undo and redo.
    void ownEdit(const UserEdit& edit, bool report);
    void reportEdit(const UserEdit& edit);
    // The user's edit that replaces length characters from start by text, the caret after it.
    void replaceText(int start, int length, const QString& text, UserEdit::Source source, bool report);
    void replaceSelection(const QString& text, UserEdit::Source source);
    // No step of the user's is kept any more.
    void forgetSteps();
    void selectionMoved();
    // The corrections of the misspelt word at a character position, and Add to Dictionary, first.
    void addSpellingItems(QMenu* menu, int position);
    void closeTyping() { m_typingOpen = false; }
    // Types text in place of the selection, as a key of the user's.
    void typeText(const QString& text);
    // Backspace with nothing selected: true when it was taken here.
    bool deleteBackward();
    // An input method's composition is shown in the caret's line, at the caret, and nowhere else:
    // Qt's own caret moves and edits count its characters as the line's (a move can land beyond
    // the text). Anything but the input method's own events ends it first: a key as a click does
    // (the input method is asked to commit it), the program's edits and moves by dropping it.
    void endComposition(bool askInputMethod);
    bool showsComposition(const QTextBlock& block) const;

    // What the area holds, one character for each of the document's: the document keeps line
    // ends as block breaks and cannot keep U+2029, U+FDD0 or U+FDD1 at all.
    QString m_text;
    int m_programEdits = 0;
    // How many texts the program has set or appended, to tell one set meanwhile.
    int m_programTexts = 0;
    int m_ownEdits = 0;
    bool m_reportPending = false;
    UserEdit m_pending;
    // While Qt's own handling of a key, an input method, a menu or a drag of the user's runs: what
    // its changes are, and the selection before them.
    int m_userInput = 0;
    UserEdit::Source m_inputSource = UserEdit::Typed;
    bool m_inputBackward = false;
    int m_inputStart = 0, m_inputEnd = 0;
    // Since the last TextChange: the document changed without a change of the text for the user's
    // input (an input method's text being composed), or changed the text.
    bool m_inputChangedNothing = false;
    bool m_textChanged = false;
    QList<Step> m_steps;
    qsizetype m_done = 0;
    bool m_typingOpen = false;
    ControlLifecycle* m_life;
    bool m_pressKept = false;
    // The press left the selection as it was, on it: the framework's text drag may start in a move.
    bool m_dragCandidate = false;
    // The last contextual press went to the owner's handler: its click, not the area's menu.
    bool m_contextPressKept = false;
    bool m_ownHistory = false;
    // The focus went to a pop-up: no LostFocus yet, and none of GotFocus when it comes back.
    bool m_focusInPopup = false;
    // A composition may be shown, in that line; set while Qt handles an input method's event.
    bool m_composing = false;
    int m_composedLine = -1;
    bool m_inInputMethod = false;
    KeyText::FocusKeys m_focusKeys;
    SpellMarks* m_spelling = nullptr;
};
