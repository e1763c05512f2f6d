/*
 * Keeps the undo history of a text area: a user edit arrives in Event_UserEdit after the text has
 * changed and becomes an UndoAction in m_history, or joins the typing record on top. m_lastAction
 * counts the entries now applied, so the entry just below that count is the next to undo and the
 * one at it the next to redo. Undo and Redo replay the stored positions and texts through
 * replaceForHistory, with m_quiet set so that the caret moves they cause close no record. Menu
 * commands and standard shortcuts lead to the same edit methods, which check for a read-only field
 * themselves.
 */
#include "ui/UndoEditField.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Mouse.h"

UndoEditField::UndoEditField(QWidget* parent) : TextArea(parent) {
    keepOwnHistory();
    setAcceptDrops(true);
    // With this policy Qt leaves the context menu event to the parent widget; contextual clicks
    // are answered in Event_MouseDown through onContextClick.
    setContextMenuPolicy(Qt::NoContextMenu);
    MenuCommands::bind(this, "EditCut", [this] { return _EditCut_Action(); });
    MenuCommands::bind(this, "EditCopy", [this] { return _EditCopy_Action(); });
    MenuCommands::bind(this, "EditPaste", [this] { return _EditPaste_Action(); });
    MenuCommands::bind(this, "EditClear", [this] { return _EditClear_Action(); });
    MenuCommands::bind(this, "EditUndo", [this] { return _EditUndo_Action(); });
    MenuCommands::bind(this, "EditRedo", [this] { return _EditRedo_Action(); });
    MenuCommands::bind(this, "EditSelectAll", [this] { return _EditSelectAll_Action(); });
    MenuCommands::bindEnabler(this, [this] { enableMenuItems(); });
}

UndoEditField::~UndoEditField() = default;

void UndoEditField::setText(const QString& text) {
    // The program's text: the history ends (Event_HistoryEnds).
    TextArea::setText(text);
}

// ---- recording ----
qint32 UndoEditField::kindOf(const UserEdit& e) {
    // Typed covers the deletion keys too. Inserted text in at least one part makes it Typing, even
    // when a selection was replaced; without it, the backward flag tells Backspace from
    // ForwardDelete.
    switch (e.source) {
    case UserEdit::Typed: {
        bool added = false;
        for (const UserEdit::Part& part : e.parts)
            added = added || !part.inserted.isEmpty();
        return added ? UndoAction::Typing : e.backward ? UndoAction::Backspace : UndoAction::ForwardDelete;
    }
    case UserEdit::Pasted:
        return UndoAction::Paste;
    case UserEdit::Cut:
        return UndoAction::Cut;
    case UserEdit::Cleared:
        return UndoAction::Clear;
    case UserEdit::Moved:
    case UserEdit::DraggedAway:
        return UndoAction::DragMove;
    case UserEdit::Copied:
        return UndoAction::DragCopy;
    }
    return UndoAction::Typing;
}

void UndoEditField::Event_UserEdit(const UserEdit& e) {
    if (isReadOnly() || e.parts.isEmpty())
        return;
    // A typed key at the end of an open typing record joins it; Backspace there takes back what
    // it typed.
    UndoAction* top = GetActionToUndo();
    // Only a single change made without a selection can join. Typing over a selection also removes
    // text, so it gets a record of its own.
    if (e.source == UserEdit::Typed && top && top->GetID() == UndoAction::Typing && !top->GetComplete() &&
        e.parts.size() == 1 && e.selLength == 0) {
        const UserEdit::Part& p = e.parts.first();
        const qsizetype end = top->GetAfterSelStart();
        // Example: "ab" typed at 4 leaves the caret at 6. A "c" inserted at 6 joins the record,
        // which then holds "abc" and ends at 7.
        if (p.removed.isEmpty() && p.at == end) {
            top->AddOneAfterChar(p.inserted);
            top->SetAfterTextLength(TextLength());
            return;
        }
        // Continuing that example, Backspace removes "c" at 6, and 6 + 1 is the end, 7, so the
        // record shrinks to "ab". Once the typed text is used up, endsWith fails and the next
        // Backspace becomes a separate record. A forward delete starts at the caret, so its end
        // lies beyond it and never matches.
        if (p.inserted.isEmpty() && p.at + p.removed.size() == end &&
            top->GetAfterAddedText().endsWith(p.removed)) {
            for (qsizetype i = 0; i < p.removed.size(); ++i)
                top->RemoveLastAfterChar();
            top->SetAfterTextLength(TextLength());
            return;
        }
    }
    // Any other edit is a record of its own, and typing after it starts a new one.
    EndTypingAction();
    // The previous record has to be closed before this point: EndAction puts the new one on top,
    // and EndTypingAction reaches only the top entry.
    StartAction(kindOf(e), e);
    EndAction();
}

void UndoEditField::Event_HistoryEnds() {
    // Destroys the actions, so a pointer obtained from GetActionToUndo or GetActionToRedo must not
    // be used after this. The count returns to 0 together with the list, which leaves nothing to
    // undo or redo.
    m_history.clear();
    m_current.reset();
    m_lastAction = 0;
}

// Needs at least one part in the edit, and a text that has already changed, since the lengths are
// worked out from the current one.
void UndoEditField::StartAction(qint32 kind, const UserEdit& e) {
    m_current = std::make_unique<UndoAction>();
    UndoAction& a = *m_current;
    a.SetID(kind);
    a.SetBeforeSelStart(e.selStart);
    a.SetBeforeSelLength(e.selLength);
    qsizetype grown = 0;
    for (const UserEdit::Part& part : e.parts)
        grown += part.inserted.size() - part.removed.size();
    // The old length is the new one less the growth: if 3 characters gave way to 5 and the text
    // now has 10, it had 8 before.
    a.SetBeforeTextLength(qint32(TextLength() - grown));
    a.SetAfterTextLength(TextLength());
    a.SetAfterSelLength(kind == UndoAction::Typing ? 0 : e.afterLength);
    const UserEdit::Part& first = e.parts.first();
    switch (kind) {
    case UndoAction::Typing:
        // Collected key by key: the caret after it moves with each character.
        a.SetBeforeRemovedText(first.removed);
        a.SetAfterSelStart(qint32(first.at));
        a.AddOneAfterChar(first.inserted);
        break;
    case UndoAction::DragMove:
    case UndoAction::DragCopy: {
        // The dragged selection, which a move takes away and puts in again elsewhere.
        const QString moved = e.source == UserEdit::Copied ? first.inserted : first.removed;
        // For a copy nothing was taken away, yet the text is stored here as well; undoing or
        // redoing a DragCopy uses only the added text.
        a.SetBeforeRemovedText(moved);
        a.SetAfterSelStart(e.afterStart);
        // Text dragged away did not land here again, so there is nothing added, and Undo only has
        // to put the removed text back.
        a.SetAfterAddedText(e.source == UserEdit::DraggedAway ? QString() : moved);
        break;
    }
    default:
        a.SetBeforeRemovedText(first.removed);
        a.SetAfterSelStart(e.afterStart);
        if (WasTextAddedByAction(&a))
            a.SetAfterAddedText(first.inserted);
        break;
    }
}

void UndoEditField::EndAction() {
    if (!m_current)
        return;
    // A new edit discards the entries that could still be redone: with 5 entries and 3 applied,
    // the last 2 go and the new one becomes the fourth.
    while (m_history.size() > m_lastAction)
        m_history.removeLast();
    // Ownership passes to the list and m_current becomes null, so a second EndAction without a
    // StartAction does nothing.
    m_history.append(std::shared_ptr<UndoAction>(m_current.release()));
    m_lastAction = qint32(m_history.size());
}

// Kinds not listed count as adding text, so a new kind that only deletes has to be added to the
// cases here.
bool UndoEditField::WasTextAddedByAction(const UndoAction* a) {
    switch (a->GetID()) {
    case UndoAction::Cut:
    case UndoAction::Clear:
    case UndoAction::Backspace:
    case UndoAction::ForwardDelete:
        return false;
    default:
        return true;
    }
}

// Null when nothing is applied. The list keeps ownership, so the pointer is good only while the
// entry stays in it.
UndoAction* UndoEditField::GetActionToUndo() const {
    if (m_lastAction >= 1 && m_lastAction <= m_history.size())
        return m_history[m_lastAction - 1].get();
    return nullptr;
}

// The entry at index m_lastAction is the first one not applied; when the count equals the list
// size, there is none.
UndoAction* UndoEditField::GetActionToRedo() const {
    if (m_lastAction < m_history.size())
        return m_history[m_lastAction].get();
    return nullptr;
}

UndoAction* UndoEditField::historyItem(int index) const {
    return index >= 0 && index < m_history.size() ? m_history[index].get() : nullptr;
}

namespace {
// Both deletion keys go by the name of typing, and both kinds of drag share one name. No action
// gives an empty name.
QString kindName(const UndoAction* a) {
    if (!a)
        return QString();
    switch (a->GetID()) {
    case UndoAction::Typing:
    case UndoAction::Backspace:
    case UndoAction::ForwardDelete:
        return QStringLiteral("Typing");
    case UndoAction::Cut:
        return QStringLiteral("Cut");
    case UndoAction::Paste:
        return QStringLiteral("Paste");
    case UndoAction::Clear:
        return QStringLiteral("Clear");
    case UndoAction::DragMove:
    case UndoAction::DragCopy:
        return QStringLiteral("Drag and Drop");
    default:
        return QString();
    }
}
} // namespace

QString UndoEditField::GetUndoActionName() const {
    return kindName(GetActionToUndo());
}
QString UndoEditField::GetRedoActionName() const {
    return kindName(GetActionToRedo());
}
// The trailing space separates the word from the action name that the menu code appends.
QString UndoEditField::UndoString() {
    return LanguageConstants::lookup("App.kUndo", "Undo") + " ";
}
QString UndoEditField::RedoString() {
    return LanguageConstants::lookup("App.kRedo", "Redo") + " ";
}

void UndoEditField::EndTypingAction() {
    // Marks the top entry whatever its kind; for kinds other than Typing the flag changes nothing,
    // because joining also checks the kind.
    if (UndoAction* a = GetActionToUndo())
        a->SetComplete(true);
}

// ---- keys ----
bool UndoEditField::Event_KeyDown(const QString& key) {
    // Backspace at the very start with nothing selected has nothing to remove, so it is answered
    // here without reaching HandleKeydown.
    if (key == KeyText::chr(KeyText::Backspace) && SelStart() == 0 && SelLength() == 0)
        return true;
    return HandleKeydown(key);
}

bool UndoEditField::HandleKeydown(const QString& key) {
    // What a key does to the text is recorded from the change it makes (Event_UserEdit).
    if (key.isEmpty())
        return false;
    const int code = key.at(0).unicode();
    // The range test relies on the four arrow codes lying next to each other, with Left lowest and
    // Down highest. An arrow key ends the typing run even if the caret cannot move.
    if (code >= KeyText::Left && code <= KeyText::Down)
        EndTypingAction();
    return false;
}

void UndoEditField::keyPressEvent(QKeyEvent* e) {
    // Standard edit shortcuts go through the recorded commands, not the text area's own.
    if (e->matches(QKeySequence::Cut)) {
        _EditCut_Action();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        _EditPaste_Action();
        return;
    }
    if (e->matches(QKeySequence::Undo)) {
        Undo();
        return;
    }
    if (e->matches(QKeySequence::Redo)) {
        Redo();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        DoCopy();
        return;
    }
    TextArea::keyPressEvent(e);
}

// ---- mouse, focus and selection ----
bool UndoEditField::Event_MouseDown(int x, int y) {
    // A contextual click leaves the typing record open, since HandleMouseDown is not reached;
    // without a handler the answer is false.
    if (Mouse::IsContextualClick())
        return onContextClick && onContextClick();
    return HandleMouseDown(x, y);
}

bool UndoEditField::HandleMouseDown(int, int) {
    EndTypingAction();
    return false;
}

void UndoEditField::Event_LostFocus() {
    emit LostFocus();
    HandleLostFocus();
}

void UndoEditField::HandleLostFocus() {
    // Typing after the focus comes back starts a new undo step.
    EndTypingAction();
}

void UndoEditField::Event_SelChange() {
    emit SelChange();
    // SearchStart counts from 1, so a caret at 0 gives 1. It is set before the m_quiet test and
    // therefore follows the caret during Undo and Redo too.
    SearchStart = SelStart() + 1;
    if (m_quiet)
        return;
    // A typing record stays true only while the caret stays where the typing left it.
    UndoAction* top = GetActionToUndo();
    // The key must already be recorded when its caret move is reported. In the other order the
    // caret would differ from the stored position, and each typed character would end up as an
    // undo step of its own.
    if (top && top->GetID() == UndoAction::Typing && !top->GetComplete() &&
        (SelLength() != 0 || SelStart() != top->GetAfterSelStart()))
        top->SetComplete(true);
}

// ---- edit commands ----
void UndoEditField::recordUnchanged(UserEdit::Source source) {
    // Adds a step that changes no text, with the same selection before and after. The one empty
    // part is needed because Event_UserEdit ignores an edit without parts. Like any new record, it
    // discards what could still be redone.
    UserEdit e;
    e.source = source;
    e.selStart = e.afterStart = SelStart();
    e.selLength = e.afterLength = SelLength();
    e.parts = {{e.selStart, QString(), QString()}};
    Event_UserEdit(e);
}

void UndoEditField::DoCut() {
    if (isReadOnly())
        return;
    if (SelLength() == 0) {
        recordUnchanged(UserEdit::Cut);
        return;
    }
    // Copying has to come first, while the selected text is still there.
    DoCopy();
    removeSelection(UserEdit::Cut);
}

void UndoEditField::DoCopy() {
    // Without a selection the clipboard keeps its content.
    if (SelLength() > 0)
        QApplication::clipboard()->setText(SelText());
}

void UndoEditField::DoPaste() {
    if (isReadOnly())
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // No text on the clipboard takes nothing away, the selection included.
    if (!data || !data->hasText() || data->text().isEmpty()) {
        recordUnchanged(UserEdit::Pasted);
        return;
    }
    insertFromMimeData(data);
}

void UndoEditField::DoClear() {
    if (isReadOnly())
        return;
    if (SelLength() == 0)
        recordUnchanged(UserEdit::Cleared);
    else
        removeSelection(UserEdit::Cleared);
}

void UndoEditField::SelectAll() {
    // Selecting all does not by itself close typing (but the caret move does, see SelChange).
    select(0, TextLength());
}

// ---- drag and drop ----
void UndoEditField::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasText() && !isReadOnly())
        e->acceptProposedAction();
    else
        TextArea::dragEnterEvent(e);
}

void UndoEditField::dragMoveEvent(QDragMoveEvent* e) {
    // Qt asks again while the drag moves, so the same test is repeated here; otherwise the base
    // class would decide on the moves.
    if (e->mimeData()->hasText() && !isReadOnly())
        e->acceptProposedAction();
    else
        TextArea::dragMoveEvent(e);
}

void UndoEditField::dropTextAt(int position, const QString& text, bool fromSelf, bool copy) {
    dropText(position, text, fromSelf, copy);
}

// ---- undo and redo ----
void UndoEditField::Undo() {
    UndoAction* a = GetActionToUndo();
    if (!a || isReadOnly())
        return;
    // Drops a record that was started but never reached the history.
    m_current.reset();
    a->SetComplete(true);
    // Copies: a handler of the change may end the history meanwhile.
    const qint32 kind = a->GetID();
    const QString added = a->GetAfterAddedText(), removed = a->GetBeforeRemovedText();
    const int beforeStart = a->GetBeforeSelStart(), beforeLength = a->GetBeforeSelLength();
    const int afterStart = a->GetAfterSelStart(), afterLength = a->GetAfterSelLength();
    // Counted down before the text changes: if a handler ends the history during the change, the
    // count becomes 0, and a decrement after that would make it -1.
    --m_lastAction;
    m_quiet = true;
    switch (kind) {
    case UndoAction::DragMove:
        // The order matters, because beforeStart counts in the text without the moved part. Moving
        // "ef" in "abcdef" to the front gives "efabcd"; taking 2 characters away at 0 leaves
        // "abcd", and putting "ef" back at 4 restores the text.
        replaceForHistory({{afterStart, int(added.size()), QString()}, {beforeStart, 0, removed}});
        break;
    case UndoAction::DragCopy:
        // The original stayed where it was, so only the dropped copy goes. afterStart is its
        // beginning here, not its end.
        replaceForHistory(afterStart, afterLength, QString());
        break;
    default:
        // In these kinds afterStart lies behind the added text. With "xyz" pasted over "ab" at 4
        // it is 7, so the 3 characters from 7 - 3 = 4 give way to "ab". A deletion added nothing,
        // so its text goes in at afterStart itself. A step that changed no text skips the
        // replacement.
        if (!added.isEmpty() || !removed.isEmpty())
            replaceForHistory(afterStart - int(added.size()), int(added.size()), removed);
        break;
    }
    // Done while m_quiet is still set, as this also moves the caret.
    select(beforeStart, beforeLength);
    m_quiet = false;
    // Keys after an Undo start a new record rather than continue an older one.
    EndTypingAction();
}

void UndoEditField::Redo() {
    UndoAction* a = GetActionToRedo();
    if (!a || isReadOnly())
        return;
    m_current.reset();
    // Still reaches the entry below the one being redone, because the count has not moved yet.
    EndTypingAction();
    // A redone typing run is finished; new keys start a new record.
    a->SetComplete(true);
    const qint32 kind = a->GetID();
    const QString added = a->GetAfterAddedText(), removed = a->GetBeforeRemovedText();
    const int beforeStart = a->GetBeforeSelStart();
    const int afterStart = a->GetAfterSelStart(), afterLength = a->GetAfterSelLength();
    // Moved before the change for the same reason as in Undo: incrementing after a handler emptied
    // the history would leave a count of 1 with no entries.
    ++m_lastAction;
    m_quiet = true;
    switch (kind) {
    case UndoAction::DragMove:
        // The reverse of Undo: the text leaves its old place first, since afterStart counts in the
        // text without it.
        replaceForHistory({{beforeStart, int(removed.size()), QString()}, {afterStart, 0, added}});
        break;
    case UndoAction::DragCopy:
        replaceForHistory(afterStart, 0, added);
        break;
    default:
        // For the paste of "xyz" over "ab", the 2 old characters at 7 - 3 = 4 are replaced by the
        // 3 new ones.
        if (!added.isEmpty() || !removed.isEmpty())
            replaceForHistory(afterStart - int(added.size()), int(removed.size()), added);
        break;
    }
    select(afterStart, afterLength);
    m_quiet = false;
}

// ---- menus ----
bool UndoEditField::_EditCut_Action() {
    DoCut();
    return true;
}
bool UndoEditField::_EditCopy_Action() {
    DoCopy();
    return true;
}
bool UndoEditField::_EditPaste_Action() {
    DoPaste();
    return true;
}
bool UndoEditField::_EditClear_Action() {
    DoClear();
    return true;
}
bool UndoEditField::_EditUndo_Action() {
    Undo();
    return false;
}
bool UndoEditField::_EditRedo_Action() {
    Redo();
    return false;
}
bool UndoEditField::_EditSelectAll_Action() {
    SelectAll();
    return false;
}

void UndoEditField::HandleEnableMenuItems() {
    const bool editable = !isReadOnly();
    // These items are only ever switched off here; for an editable field their state stays as it
    // was.
    for (const char* name : {"EditCut", "EditPaste", "EditClear"})
        if (QAction* a = MenuCommands::item(QLatin1String(name)); a && !editable)
            a->setEnabled(false);
    if (QAction* u = MenuCommands::item("EditUndo")) {
        const bool can = editable && !m_history.isEmpty() && m_lastAction != 0;
        u->setText(can ? UndoString() + GetUndoActionName() : UndoString());
        u->setEnabled(can);
    }
    if (QAction* r = MenuCommands::item("EditRedo")) {
        // Something can be redone only while the count is below the list size, which is the case
        // after an Undo and until a new edit is recorded.
        const bool can = editable && !m_history.isEmpty() && m_lastAction < m_history.size();
        r->setText(can ? RedoString() + GetRedoActionName() : RedoString());
        r->setEnabled(can);
    }
}

void UndoEditField::enableMenuItems() {
    HandleEnableMenuItems();
    // Runs last, so what it sets on the items replaces the states chosen above.
    Event_EnableMenuItems();
}

// ---- search ----
void UndoEditField::doSearch() {
    // Steps past the first character of the previous hit. A hit at index 3 leaves SearchStart at
    // 4; it becomes 5 here, and the search goes on from index 4. Hits that overlap are therefore
    // found as well.
    if (SearchStart > 0)
        ++SearchStart;
    const QString text = Text();
    const int from = qMax(0, SearchStart - 1);
    // An empty search text counts as not found. The search ignores case and runs to the end of the
    // text without starting over from the top.
    const int idx = SearchText.isEmpty() ? -1 : int(text.indexOf(SearchText, from, Qt::CaseInsensitive));
    if (idx < 0) {
        Beep::beep();
        return;
    }
    // Back to counting from 1, as SearchStart does; select takes a position counted from 0.
    const int p = idx + 1;
    select(p - 1, int(SearchText.size()));
    ensureCursorVisible();
    setFocus(Qt::OtherFocusReason);
    SearchStart = p;
}
