#include "platform/ui/TextField.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/DeletionHold.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/TypedChars.h"

namespace {

bool hasLineBreak(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), &TextField::isLineBreak);
}

} // namespace

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { Event_TextChange(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { emit SelChange(); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { emit SelChange(); });
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

void TextField::open() {
    m_life->open();
}
void TextField::close() {
    m_life->close();
}

int TextField::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TextField::setSelStart(int start) {
    deselect();
    setCursorPosition(qBound(0, start, int(text().size())));
}

int TextField::SelLength() const {
    return hasSelectedText() ? int(selectedText().size()) : 0;
}

void TextField::setSelLength(int length) {
    const int start = SelStart();
    if (length <= 0)
        setCursorPosition(start);
    else
        setSelection(start, qMin(length, int(text().size()) - start));
}

QColor TextField::TextColor() const {
    return palette().color(QPalette::Text);
}

void TextField::setTextColor(const QColor& color) {
    ControlLook::setColor(this, QPalette::Text, color);
}

void TextField::setTextSize(double points) {
    ControlLook::setTextSize(this, points);
}

void TextField::setBold(bool on) {
    ControlLook::setBold(this, on);
}

void TextField::setAlignment(int align) {
    QLineEdit::setAlignment((align == 2   ? Qt::AlignHCenter
                             : align == 3 ? Qt::AlignRight
                                          : Qt::AlignLeft) |
                            Qt::AlignVCenter);
}

bool TextField::event(QEvent* e) {
    if (m_focusKeys.offer(e, [this](const QString& key) { return Event_KeyDown(key); }))
        return true;
    return QLineEdit::event(e);
}

bool TextField::isLineBreak(QChar c) {
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x0B: // vertical tab
    case 0x0C: // form feed
    case 0x85: // next line
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

QString TextField::withoutLineBreaks(QString text) {
    text.removeIf(&TextField::isLineBreak);
    return text;
}

QString TextField::asOneLine(const QString& text) {
    QString line;
    line.reserve(text.size());
    bool broken = false;
    for (const QChar c : text) {
        if (isLineBreak(c)) {
            broken = true;
            continue;
        }
        if (broken && !line.isEmpty())
            line += QLatin1Char(' ');
        broken = false;
        line += c;
    }
    return line;
}

QString TextField::withoutEndBreaks(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && isLineBreak(text.at(from)))
        ++from;
    while (to > from && isLineBreak(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

QString TextField::userLine(const QString& text) const {
    switch (m_breaks) {
    case LineBreaks::Spaced:
        return asOneLine(text);
    case LineBreaks::Removed:
        return withoutLineBreaks(text);
    case LineBreaks::Inner:
        return withoutEndBreaks(text);
    case LineBreaks::Kept:
        break;
    }
    return text;
}

void TextField::keyPressEvent(QKeyEvent* e) {
    const QString key = KeyText::fromEvent(e);
    const StillThere there(this);
    if ((!key.isEmpty() && !m_focusKeys.offered(e) && Event_KeyDown(key)) || !there()) {
        e->accept();
        return;
    }
    editKey(e);
}

void TextField::editKey(QKeyEvent* e) {
    const auto kept = qScopeGuard([this, e] {
        if (m_keepsItsKeys)
            e->accept();
    });
    if (m_breaks != LineBreaks::Kept && !isReadOnly()) {
        if (e->matches(QKeySequence::Paste)) {
            // As Qt's own: Ctrl+Shift+Insert takes the selection where the system keeps one.
            QClipboard* clipboard = QGuiApplication::clipboard();
            const bool selection = clipboard->supportsSelection() && e->key() == Qt::Key_Insert &&
                                   e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            pasteText(selection ? QClipboard::Selection : QClipboard::Clipboard);
            e->accept();
            return;
        }
        // A key or a keyboard layout that types a line or paragraph separator types no break here;
        // a field that keeps inner breaks takes its keys as they come.
        const QString typed = e->text();
        if (m_breaks != LineBreaks::Inner && !typed.isEmpty() && typed.at(0).isPrint() && hasLineBreak(typed)) {
            QKeyEvent key(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                          e->nativeModifiers(), userLine(typed), e->isAutoRepeat(), e->count());
            QLineEdit::keyPressEvent(&key);
            e->setAccepted(key.isAccepted());
            emit LineBreaksTaken();
            return;
        }
    }
    // Backspace takes an emoji made of several code points whole, as in a text area; Qt's own
    // takes one code point, and would leave a flag's lone letter or half a joined emoji. Qt's takes
    // it with Shift or Meta held too (not with Ctrl, a word, nor with Alt, the menus' key).
    if (e->key() == Qt::Key_Backspace && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        !hasSelectedText() && !isReadOnly() && echoMode() == QLineEdit::Normal) {
        const int caret = cursorPosition();
        const QString t = text();
        const int from = int(TypedChars::backspaceFrom(QStringView(t).left(caret)));
        // Qt's own takes a pair of surrogates whole, as a step of the typing before it.
        const bool pair = caret >= 2 && t.at(caret - 1).isLowSurrogate() && t.at(caret - 2).isHighSurrogate();
        if (from < caret - (pair ? 2 : 1)) {
            setSelection(caret, from - caret);
            backspace();
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TextField::pasteText(QClipboard::Mode mode) {
    const QString clip = QGuiApplication::clipboard()->text(mode);
    if (mode == QClipboard::Clipboard && !hasLineBreak(clip)) {
        paste();
        return;
    }
    const QString t = userLine(clip);
    // As Qt's own paste: nothing to put in leaves the field as it is, its selection included.
    if (t.isEmpty() && !hasSelectedText())
        return;
    insertAsStep(t);
    if (t != clip)
        emit LineBreaksTaken();
}

void TextField::setSelText(const QString& text) {
    insertAsStep(text);
}

void TextField::insertAsStep(const QString& text) {
    // Qt joins text put in right after typed keys to their step of undo; a step of the caret away
    // and back ends the step, as its own paste does before and after.
    const auto endUndoStep = [this] {
        if (hasSelectedText() || this->text().isEmpty())
            return;
        const int at = cursorPosition();
        setCursorPosition(at > 0 ? at - 1 : at + 1);
        setCursorPosition(at);
    };
    endUndoStep();
    insert(text);
    endUndoStep();
}

void TextField::mousePressEvent(QMouseEvent* e) {
    const QPointer<TextField> self(this);
    if (Mouse::offerPress(e, onMouseDown) || !self)
        return;
    QLineEdit::mousePressEvent(e);
}

void TextField::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the system's selection where it keeps one.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (e->button() == Qt::MiddleButton && m_breaks != LineBreaks::Kept && !isReadOnly() &&
        clipboard->supportsSelection() && hasLineBreak(clipboard->text(QClipboard::Selection))) {
        deselect();
        pasteText(QClipboard::Selection);
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TextField::setReadOnly(bool on) {
    QLineEdit::setReadOnly(on);
    // A focused field tells the input method at once whether it takes text now.
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void TextField::inputMethodEvent(QInputMethodEvent* e) {
    // Qt's read-only controls take what an input method commits; ours show, they are not typed in.
    if (isReadOnly()) {
        e->ignore();
        return;
    }
    const QString line = userLine(e->commitString());
    if (line == e->commitString()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent typed(e->preeditString(), e->attributes());
    typed.setCommitString(line, e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&typed);
    e->setAccepted(typed.isAccepted());
    emit LineBreaksTaken();
}

void TextField::dropEvent(QDropEvent* e) {
    const QMimeData* data = e->mimeData();
    // A drag within the field moves what it holds already.
    const QString t = data && data->hasText() ? userLine(data->text()) : QString();
    if (isReadOnly() || !data || !data->hasText() || e->source() == this || t == data->text()) {
        QLineEdit::dropEvent(e);
        return;
    }
    if (t.isEmpty()) {
        e->ignore();
        return;
    }
    QMimeData line;
    line.setText(t);
    QDropEvent drop(e->position(), e->possibleActions(), &line, e->buttons(), e->modifiers());
    drop.setDropAction(e->dropAction());
    QLineEdit::dropEvent(&drop);
    e->setDropAction(drop.dropAction());
    e->setAccepted(drop.isAccepted());
    if (drop.isAccepted())
        emit LineBreaksTaken();
}

void TextField::contextMenuEvent(QContextMenuEvent* e) {
    // Qt's own menu, its Paste made by the field.
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_breaks != LineBreaks::Kept)
        for (QAction* a : menu->actions())
            if (QObject::disconnect(a, SIGNAL(triggered()), this, SLOT(paste())))
                connect(a, &QAction::triggered, this, [this] { pasteText(QClipboard::Clipboard); });
    menu->popup(e->globalPos());
}

void TextField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Back from a menu or another pop-up: the field never lost the focus for its owner (whose
    // GotFocus may select all, or check what was typed).
    if (std::exchange(m_focusInPopup, false) && e->reason() == Qt::PopupFocusReason)
        return;
    Event_GotFocus();
}

void TextField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A pop-up (the field's menu) takes the keys for its time only; where the focus goes elsewhere
    // meanwhile, the field is told then.
    if (e->reason() == Qt::PopupFocusReason && !m_focusInPopup) {
        m_focusInPopup = true;
        return;
    }
    m_focusInPopup = false;
    Event_LostFocus();
}

bool TextField::isOpen() const {
    return m_life->isOpen();
}
