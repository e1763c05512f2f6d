#pragma once
#include <QList>

#include <functional>
#include <memory>

#include "platform/ui/TextArea.h"
#include "ui/UndoAction.h"

// The program's multi-line text area with multi-level undo and redo. Every edit the user
// makes (typing, deleting, cut, paste, clear, drag and drop) becomes one UndoAction, recorded
// from the one place where the text area takes each of the user's changes (Event_UserEdit), so a
// record holds exactly the characters the edit removed and put in. A run of typed keys is one
// action until the caret is moved, the mouse pressed or the focus lost; Backspace in it takes
// typed characters back.
// Edit-menu commands (bound by item name) and the Undo/Redo item texts are handled here;
// doSearch gives a forward search for the find bar.
//
// For sound records, an open typing action is also closed when the selection moves for any
// other reason than the typing itself, the history is cleared when the program sets or appends
// text (setText, AppendText), and a drop from outside the field and the text the program puts in
// place of the selection (setSelText) are recorded as a paste. Cut, Paste and Clear record an
// action whenever they run, with nothing selected or nothing on the clipboard too; a Paste of
// nothing takes nothing away.
//
// Owners get TextChange, SelChange, LostFocus, EnableMenuItems as signals and ContextClick as
// a handler; they never get KeyDown or MouseDown.
class UndoEditField : public TextArea {
    Q_OBJECT
public:
    explicit UndoEditField(QWidget* parent = nullptr);
    ~UndoEditField() override;

    // Replaces the whole text and starts a new history (old records would no longer fit).
    void setText(const QString& text);

    // The forward search driven by the find bar and Find Next.
    QString SearchText;
    qint32 SearchStart = 0;
    void doSearch();

    // Contextual click: answer true when handled.
    std::function<bool()> onContextClick;

    // ---- history (public for the find bar, the menus and the tests) ----
    void Undo();
    void Redo();
    UndoAction* GetActionToUndo() const;
    UndoAction* GetActionToRedo() const;
    QString GetUndoActionName() const;
    QString GetRedoActionName() const;
    static QString UndoString();
    static QString RedoString();
    qint32 historyCount() const { return qint32(m_history.size()); }
    qint32 lastAction() const { return m_lastAction; }
    UndoAction* historyItem(int index) const; // from 0

    // Edit commands.
    void DoCut();
    void DoCopy();
    void DoPaste();
    void DoClear();
    void SelectAll();
    // A drop of text at a character position: from this field itself (a move, or a copy with
    // copy true) or from outside.
    void dropTextAt(int position, const QString& text, bool fromSelf, bool copy);

    // Menu handlers (bound by name while the field has the focus).
    virtual bool _EditCut_Action();
    virtual bool _EditCopy_Action();
    virtual bool _EditPaste_Action();
    virtual bool _EditClear_Action();
    virtual bool _EditUndo_Action();
    virtual bool _EditRedo_Action();
    virtual bool _EditSelectAll_Action();
    // Sets the Undo and Redo item texts and states, then raises EnableMenuItems.
    void enableMenuItems();

signals:
    void EnableMenuItems();

protected:
    // Edit bookkeeping: a record of the kind for the user's edit, appended to the history.
    void StartAction(qint32 kind, const UserEdit& edit);
    void EndAction();
    void EndTypingAction();
    bool HandleKeydown(const QString& key);
    bool HandleMouseDown(int x, int y);
    void HandleLostFocus();
    void HandleEnableMenuItems();
    static bool WasTextAddedByAction(const UndoAction* action);
    virtual void Event_EnableMenuItems() { emit EnableMenuItems(); }

    bool Event_KeyDown(const QString& key) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_SelChange() override;
    void Event_LostFocus() override;
    void Event_UserEdit(const UserEdit& edit) override;
    void Event_HistoryEnds() override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;

private:
    // The kind of record for an edit.
    static qint32 kindOf(const UserEdit& edit);
    // Cut, Paste and Clear are the user's steps also where they change nothing: the Edit menu names
    // the command, and typing after it starts a new record.
    void recordUnchanged(UserEdit::Source source);
    bool m_quiet = false; // changes made by Undo and Redo
    std::unique_ptr<UndoAction> m_current;
    QList<std::shared_ptr<UndoAction>> m_history;
    qint32 m_lastAction = 0;
};
