#include "ui/UndoEditField.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Beep.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Mouse.h"

UndoEditField::UndoEditField(QWidget* parent) : TextArea(parent) {
    keepOwnHistory();
    setAcceptDrops(true);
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
    m_quiet = true;
    TextArea::setText(text);
    m_quiet = false;
    m_history.clear();
    m_current.reset();
    m_lastAction = 0;
}

// ---- recording ----
void UndoEditField::StartAction(qint32 kind) {
    m_current = std::make_unique<UndoAction>();
    m_current->SetID(kind);
    m_current->SetBeforeSelStart(SelStart());
    m_current->SetBeforeSelLength(SelLength());
    m_current->SetBeforeRemovedText(SelText());
    m_current->SetBeforeTextLength(TextLength());
}

void UndoEditField::EndAction(qint32) {
    if (!m_current)
        return;
    UndoAction& a = *m_current;
    a.SetAfterSelStart(SelStart());
    a.SetAfterSelLength(a.GetID() == UndoAction::Typing ? 0 : SelLength());
    a.SetAfterTextLength(TextLength());
    if (a.GetID() == UndoAction::DragMove && Keyboard::optionKey())
        a.SetID(UndoAction::DragCopy);
    if (a.GetID() != UndoAction::Typing && WasTextAddedByAction(&a))
        a.SetAfterAddedText(GetAddedText(&a));
    while (m_history.size() > m_lastAction)
        m_history.removeLast();
    m_history.append(std::shared_ptr<UndoAction>(m_current.release()));
    m_lastAction = qint32(m_history.size());
}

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

QString UndoEditField::GetAddedText(const UndoAction* a) const {
    if (a->GetID() == UndoAction::DragMove || a->GetID() == UndoAction::DragCopy)
        return a->GetBeforeRemovedText();
    const int n = TextLength() - a->GetBeforeTextLength() + a->GetBeforeSelLength();
    return Text().mid(a->GetBeforeSelStart(), qMax(0, n));
}

UndoAction* UndoEditField::GetActionToUndo() const {
    if (m_lastAction >= 1 && m_lastAction <= m_history.size())
        return m_history[m_lastAction - 1].get();
    return nullptr;
}

UndoAction* UndoEditField::GetActionToRedo() const {
    if (m_lastAction < m_history.size())
        return m_history[m_lastAction].get();
    return nullptr;
}

UndoAction* UndoEditField::historyItem(int index) const {
    return index >= 0 && index < m_history.size() ? m_history[index].get() : nullptr;
}

namespace {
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
QString UndoEditField::UndoString() {
    return LanguageConstants::lookup("App.kUndo", "Undo") + " ";
}
QString UndoEditField::RedoString() {
    return LanguageConstants::lookup("App.kRedo", "Redo") + " ";
}

void UndoEditField::EndTypingAction() {
    if (UndoAction* a = GetActionToUndo())
        a->SetComplete(true);
}

// ---- keys ----
bool UndoEditField::Event_KeyDown(const QString& key) {
    if (key == KeyText::chr(KeyText::Backspace) && SelStart() == 0 && SelLength() == 0)
        return true;
    return HandleKeydown(key);
}

bool UndoEditField::HandleKeydown(const QString& key) {
    if (key.isEmpty())
        return false;
    const int code = key.at(0).unicode();
    if (code >= KeyText::Left && code <= KeyText::Down) {
        EndTypingAction();
        return false;
    }
    // A read-only field types and deletes nothing, so nothing is recorded.
    if (isReadOnly())
        return false;
    const bool typedControl = code == KeyText::Backspace || code == KeyText::Tab ||
                              code == KeyText::LineFeed || code == KeyText::Return || code == KeyText::Enter;
    if (code < 32 && !typedControl)
        return false;
    if (code == KeyText::ForwardDelete) {
        EndTypingAction();
        DoForwardDelete();
        return true;
    }
    // What the text area inserts for the key.
    QString inserted = key;
    if (code == KeyText::Return || code == KeyText::Enter || code == KeyText::LineFeed)
        inserted = QStringLiteral("\n");
    UndoAction* top = GetActionToUndo();
    if (top && top->GetID() == UndoAction::Typing && !top->GetComplete()) {
        if (code == KeyText::Backspace) {
            if (!top->GetAfterAddedText().isEmpty()) {
                top->RemoveLastAfterChar();
                return false;
            }
            // Nothing typed is left to take back: a plain deletion.
            top->SetComplete(true);
            DoBackspace();
            return true;
        }
        top->AddOneAfterChar(inserted);
        return false;
    }
    if (code == KeyText::Backspace) {
        DoBackspace();
        return true;
    }
    StartAction(UndoAction::Typing);
    EndAction(UndoAction::Typing);
    if (UndoAction* a = GetActionToUndo())
        a->AddOneAfterChar(inserted);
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
    // Word and line deletions are recorded as deletions of what they remove.
    const bool wordBack = e->matches(QKeySequence::DeleteStartOfWord);
    if (wordBack || e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteEndOfLine)) {
        EndTypingAction();
        QTextCursor c = textCursor();
        if (!c.hasSelection()) {
            c.movePosition(wordBack ? QTextCursor::PreviousWord
                                    : (e->matches(QKeySequence::DeleteEndOfLine) ? QTextCursor::EndOfBlock
                                                                                 : QTextCursor::NextWord),
                           QTextCursor::KeepAnchor);
            setTextCursor(c);
        }
        if (SelLength() > 0) {
            if (wordBack)
                DoBackspace();
            else
                DoForwardDelete();
        }
        return;
    }
    // Other Control/Command combinations type nothing; the text area may move the caret.
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        if (e->text().isEmpty() || e->text().at(0).unicode() < 32 || e->text().at(0).unicode() == 127) {
            EndTypingAction();
            QPlainTextEdit::keyPressEvent(e);
            return;
        }
    }
    TextArea::keyPressEvent(e);
}

// ---- mouse, focus, text and selection ----
bool UndoEditField::Event_MouseDown(int x, int y) {
    if (Mouse::IsContextualClick())
        return onContextClick && onContextClick();
    return HandleMouseDown(x, y);
}

bool UndoEditField::HandleMouseDown(int, int) {
    EndTypingAction();
    if (SelLength() > 0)
        StartAction(UndoAction::DragMove);
    return false;
}

void UndoEditField::mouseReleaseEvent(QMouseEvent* e) {
    TextArea::mouseReleaseEvent(e);
    // A press on a selection that led to no drop records nothing.
    if (m_current && m_current->GetID() == UndoAction::DragMove)
        m_current.reset();
}

void UndoEditField::Event_LostFocus() {
    emit LostFocus();
    HandleLostFocus();
}

void UndoEditField::HandleLostFocus() {
    EndTypingAction();
}

void UndoEditField::Event_TextChange() {
    emit TextChange();
    HandleTextChange();
}

void UndoEditField::HandleTextChange() {
    if (m_quiet)
        return;
    if (m_current && SelLength() > 0)
        EndAction();
}

void UndoEditField::Event_SelChange() {
    emit SelChange();
    SearchStart = SelStart() + 1;
    if (m_quiet)
        return;
    // A typing record stays true only while the caret stays where the typing left it.
    UndoAction* top = GetActionToUndo();
    if (top && top->GetID() == UndoAction::Typing && !top->GetComplete() &&
        (SelLength() != 0 || SelStart() != top->GetAfterSelStart()))
        top->SetComplete(true);
}

// ---- deletions and edit commands ----
void UndoEditField::replaceRange(int start, int length, const QString& text) {
    select(start, length);
    setSelText(text);
}

void UndoEditField::DoBackspace() {
    if (isReadOnly())
        return;
    StartAction(UndoAction::Backspace);
    if (SelLength() == 0) {
        const int caret = SelStart();
        if (caret == 0) {
            m_current.reset();
            return;
        }
        select(qMax(0, caret - 1), 1);
        m_current->SetBeforeRemovedText(SelText());
    }
    m_quiet = true;
    setSelText(QString());
    m_quiet = false;
    EndAction();
}

void UndoEditField::DoForwardDelete() {
    if (isReadOnly())
        return;
    StartAction(UndoAction::ForwardDelete);
    if (SelLength() == 0) {
        if (SelStart() >= TextLength()) {
            m_current.reset();
            return;
        }
        select(SelStart(), 1);
        m_current->SetBeforeRemovedText(SelText());
    }
    m_quiet = true;
    setSelText(QString());
    m_quiet = false;
    EndAction();
}

void UndoEditField::DoCut() {
    if (isReadOnly())
        return;
    StartAction(UndoAction::Cut);
    DoCopy();
    m_quiet = true;
    setSelText(QString());
    m_quiet = false;
    EndAction();
}

void UndoEditField::DoCopy() {
    if (SelLength() > 0)
        QApplication::clipboard()->setText(SelText());
}

void UndoEditField::DoPaste() {
    if (isReadOnly())
        return;
    StartAction(UndoAction::Paste);
    m_quiet = true;
    setSelText(QApplication::clipboard()->text());
    m_quiet = false;
    EndAction();
}

void UndoEditField::DoClear() {
    if (isReadOnly())
        return;
    StartAction(UndoAction::Clear);
    m_quiet = true;
    setSelText(QString());
    m_quiet = false;
    EndAction();
}

void UndoEditField::SelectAll() {
    // Selecting all does not by itself close typing (but the caret move does, see SelChange).
    select(0, TextLength());
}

void UndoEditField::insertFromMimeData(const QMimeData* source) {
    // Middle-click paste and other insertions by the text area go through the paste record.
    if (!source || !source->hasText() || isReadOnly())
        return;
    StartAction(UndoAction::Paste);
    m_quiet = true;
    setSelText(source->text());
    m_quiet = false;
    EndAction();
}

// ---- drag and drop ----
void UndoEditField::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasText() && !isReadOnly())
        e->acceptProposedAction();
    else
        TextArea::dragEnterEvent(e);
}

void UndoEditField::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasText() && !isReadOnly())
        e->acceptProposedAction();
    else
        TextArea::dragMoveEvent(e);
}

void UndoEditField::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasText() || isReadOnly()) {
        TextArea::dropEvent(e);
        return;
    }
    const int pos = cursorForPosition(e->position().toPoint()).position();
    const bool fromSelf = e->source() == this || e->source() == viewport();
    dropTextAt(pos, e->mimeData()->text(), fromSelf, Keyboard::optionKey());
    e->acceptProposedAction();
}

void UndoEditField::dropTextAt(int position, const QString& text, bool fromSelf, bool copy) {
    if (isReadOnly())
        return;
    QString t = text;
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    position = qBound(0, position, TextLength());
    if (!fromSelf) {
        // From outside: a paste at the drop place.
        m_current.reset();
        setSelStart(position);
        StartAction(UndoAction::Paste);
        m_quiet = true;
        setSelText(t);
        m_quiet = false;
        EndAction();
        return;
    }
    const int start = SelStart(), len = SelLength();
    if (len == 0)
        return;
    if (!copy && position >= start && position <= start + len)
        return; // dropped onto itself: nothing moves
    if (!m_current || m_current->GetID() != UndoAction::DragMove)
        StartAction(UndoAction::DragMove);
    m_quiet = true;
    int at = position;
    if (!copy) {
        setSelText(QString());
        if (at > start)
            at -= len;
    }
    setSelStart(at);
    setSelText(t);
    select(at, int(t.size()));
    m_quiet = false;
    if (copy)
        m_current->SetID(UndoAction::DragCopy);
    EndAction();
    // A copy stays a copy even when Option is let go before the record is written.
    if (copy && GetActionToUndo())
        GetActionToUndo()->SetID(UndoAction::DragCopy);
}

// ---- undo and redo ----
void UndoEditField::Undo() {
    UndoAction* a = GetActionToUndo();
    if (!a || isReadOnly())
        return;
    m_current.reset();
    a->SetComplete(true);
    m_quiet = true;
    const QString added = a->GetAfterAddedText();
    switch (a->GetID()) {
    case UndoAction::DragMove:
        replaceRange(a->GetAfterSelStart(), int(added.size()), QString());
        setSelStart(a->GetBeforeSelStart());
        setSelText(a->GetBeforeRemovedText());
        select(a->GetBeforeSelStart(), a->GetBeforeSelLength());
        break;
    case UndoAction::DragCopy:
        replaceRange(a->GetAfterSelStart(), a->GetAfterSelLength(), QString());
        select(a->GetBeforeSelStart(), a->GetBeforeSelLength());
        break;
    default:
        replaceRange(a->GetAfterSelStart() - int(added.size()), int(added.size()), a->GetBeforeRemovedText());
        select(a->GetBeforeSelStart(), a->GetBeforeSelLength());
        break;
    }
    m_quiet = false;
    --m_lastAction;
    // Keys after an Undo start a new record rather than continue an older one.
    EndTypingAction();
}

void UndoEditField::Redo() {
    UndoAction* a = GetActionToRedo();
    if (!a || isReadOnly())
        return;
    m_current.reset();
    EndTypingAction();
    m_quiet = true;
    const QString added = a->GetAfterAddedText();
    const QString removed = a->GetBeforeRemovedText();
    switch (a->GetID()) {
    case UndoAction::DragMove:
        replaceRange(a->GetBeforeSelStart(), int(removed.size()), QString());
        setSelStart(a->GetAfterSelStart());
        setSelText(added);
        select(a->GetAfterSelStart(), a->GetAfterSelLength());
        break;
    case UndoAction::DragCopy:
        setSelStart(a->GetAfterSelStart());
        setSelText(added);
        select(a->GetAfterSelStart(), a->GetAfterSelLength());
        break;
    default:
        replaceRange(a->GetAfterSelStart() - int(added.size()), int(removed.size()), added);
        select(a->GetAfterSelStart(), a->GetAfterSelLength());
        break;
    }
    m_quiet = false;
    ++m_lastAction;
    // A redone typing run is finished; new keys start a new record.
    a->SetComplete(true);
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
    for (const char* name : {"EditCut", "EditPaste", "EditClear"})
        if (QAction* a = MenuCommands::item(QLatin1String(name)); a && !editable)
            a->setEnabled(false);
    if (QAction* u = MenuCommands::item("EditUndo")) {
        const bool can = editable && !m_history.isEmpty() && m_lastAction != 0;
        u->setText(can ? UndoString() + GetUndoActionName() : UndoString());
        u->setEnabled(can);
    }
    if (QAction* r = MenuCommands::item("EditRedo")) {
        const bool can = editable && !m_history.isEmpty() && m_lastAction < m_history.size();
        r->setText(can ? RedoString() + GetRedoActionName() : RedoString());
        r->setEnabled(can);
    }
}

void UndoEditField::enableMenuItems() {
    HandleEnableMenuItems();
    Event_EnableMenuItems();
}

// ---- search ----
void UndoEditField::doSearch() {
    if (SearchStart > 0)
        ++SearchStart;
    const QString text = Text();
    const int from = qMax(0, SearchStart - 1);
    const int idx = SearchText.isEmpty() ? -1 : int(text.indexOf(SearchText, from, Qt::CaseInsensitive));
    if (idx < 0) {
        Beep::beep();
        return;
    }
    const int p = idx + 1;
    select(p - 1, int(SearchText.size()));
    ensureCursorVisible();
    setFocus(Qt::OtherFocusReason);
    SearchStart = p;
}
