#include "platform/ui/TextArea.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <optional>

#include "platform/sys/Keyboard.h"
#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/DeletionHold.h"
#include "platform/ui/Drags.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/SpellDictionary.h"
#include "platform/ui/SpellMarks.h"
#include "platform/ui/TypedChars.h"

namespace {

// Line ends as the text has them, so every character has one in the document.
QString oneLineEnd(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

bool breaksBlock(char16_t c) {
    return c == u'\n' || c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1;
}

// The character the document holds for c.
char16_t asHeld(char16_t c) {
    return breaksBlock(c) ? char16_t(QChar::ParagraphSeparator) : c;
}

// Characters as the document holds them, its block breaks as line feeds: what the program put in
// through the document's own calls, and what the user typed (no line separator comes that way:
// the area types a line feed for it, see keyPressEvent).
QString documentChars(QString t) {
    for (QChar& ch : t)
        if (ch == QChar::ParagraphSeparator)
            ch = QLatin1Char('\n');
    return t;
}

// A line break the user types is a line feed: Qt types a line separator for Shift+Return, and a
// keyboard or an input method may give one. Each break is one, so a return before a line
// separator is two, as the document shows them.
QString withTypedBreaks(const QString& text) {
    QString t = oneLineEnd(text);
    for (QChar& c : t)
        if (c == QChar::LineSeparator || breaksBlock(c.unicode()))
            c = QLatin1Char('\n');
    return t;
}

// Whether Qt's own handling of the key would type its text: by the text's first character and
// the modifiers, as its text controls decide.
bool typesText(const QKeyEvent* e) {
    const QString t = e->text();
    if (t.isEmpty())
        return false;
    const QChar c = t.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    if (e->modifiers() == Qt::ControlModifier || e->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c == QLatin1Char('\t') ||
           (c.isHighSurrogate() && t.size() > 1 && t.at(1).isLowSurrogate());
}

} // namespace

// While Qt's own handling of the user's input runs: what its changes of the document are, and
// the selection they started from.
class TextArea::UserInput {
public:
    UserInput(TextArea* area, UserEdit::Source source, bool backward = false)
        : m_area(area), m_depth(area->m_userInput), m_source(area->m_inputSource),
          m_backward(area->m_inputBackward), m_start(area->m_inputStart), m_end(area->m_inputEnd) {
        const QTextCursor c = area->textCursor();
        ++area->m_userInput;
        area->m_inputSource = source;
        area->m_inputBackward = backward;
        area->m_inputStart = c.selectionStart();
        area->m_inputEnd = c.selectionEnd();
    }
    ~UserInput() {
        m_area->m_userInput = m_depth;
        m_area->m_inputSource = m_source;
        m_area->m_inputBackward = m_backward;
        m_area->m_inputStart = m_start;
        m_area->m_inputEnd = m_end;
    }
    UserInput(const UserInput&) = delete;
    UserInput& operator=(const UserInput&) = delete;

private:
    TextArea* m_area;
    int m_depth;
    UserEdit::Source m_source;
    bool m_backward;
    int m_start, m_end;
};

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    // The area keeps the user's steps itself: the document's own undo would put back block breaks
    // for the characters that were given.
    QPlainTextEdit::setUndoRedoEnabled(false);
    // Before textChanged, so its handlers read the new text.
    connect(document(), &QTextDocument::contentsChange, this, &TextArea::documentChanged);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // An input method's text still being composed is shown in the document but is no text
        // yet: the document tells of a change, the text has none.
        const bool composing = m_inputChangedNothing && !m_textChanged;
        m_inputChangedNothing = m_textChanged = false;
        if (composing)
            return;
        // What the owner's handlers change is no input of the user's.
        const int input = std::exchange(m_userInput, 0);
        Event_TextChange();
        m_userInput = input;
    });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { selectionMoved(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!textCursor().hasSelection())
            selectionMoved();
    });
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

TextArea::~TextArea() {
    // The document goes with the base class, after the text it would update.
    disconnect(document(), nullptr, this, nullptr);
    delete std::exchange(m_spelling, nullptr);
}

void TextArea::open() {
    m_life->open();
}
void TextArea::close() {
    m_life->close();
}

template <class F> void TextArea::programEdit(F&& change) {
    endComposition(false);
    Event_HistoryEnds();
    ++m_programTexts;
    ++m_programEdits;
    change();
    --m_programEdits;
    // A handler that changed the document itself meanwhile: take what it holds.
    const qsizetype held = document()->characterCount() - 1;
    if (!m_programEdits && m_text.size() != held) {
        const UserEdit::Part p = differingPart(0, m_text.size(), held);
        m_text.replace(p.at, p.removed.size(), documentChars(p.inserted));
    }
}

QString TextArea::documentText(qsizetype from, qsizetype to) const {
    if (from == 0 && to == document()->characterCount() - 1)
        return document()->toRawText();
    if (to <= from)
        return QString();
    QTextCursor c(document());
    c.setPosition(int(from));
    c.setPosition(int(to), QTextCursor::KeepAnchor);
    return c.selectedText();
}

TextArea::UserEdit::Part TextArea::differingPart(qsizetype from, qsizetype oldEnd, qsizetype newEnd) const {
    const QString now = documentText(from, newEnd);
    // Where the document still holds what the text had, the text keeps its own characters.
    const QStringView old = QStringView(m_text).mid(from, oldEnd - from);
    qsizetype head = 0;
    while (head < old.size() && head < now.size() && asHeld(old.at(head).unicode()) == now.at(head).unicode())
        ++head;
    qsizetype tail = 0;
    while (tail < old.size() - head && tail < now.size() - head &&
           asHeld(old.at(old.size() - 1 - tail).unicode()) == now.at(now.size() - 1 - tail).unicode())
        ++tail;
    UserEdit::Part part;
    part.at = from + head;
    part.removed = old.mid(head, old.size() - head - tail).toString();
    part.inserted = now.mid(head, now.size() - head - tail);
    return part;
}

bool TextArea::typedPart(qsizetype from, qsizetype oldEnd, qsizetype newEnd, UserEdit::Part* part) const {
    // The cursor tells what Qt did with the selection the input started from: took it away (or
    // the characters before or after the caret), and what it typed ends at the caret. So a
    // character the user replaces is replaced, even where the document shows the new one alike.
    const QTextCursor c = textCursor();
    const qsizetype s = m_inputStart, e = m_inputEnd, p = c.position();
    const qsizetype grown = (newEnd - from) - (oldEnd - from);
    if (!c.hasSelection() && !(s == e && p == s && grown == 0)) {
        const qsizetype a = qMin(s, p), b = qMax(e, a - grown);
        if (a >= from && b <= oldEnd && b + grown <= newEnd && b + grown >= a) {
            const QString now = documentText(from, newEnd);
            bool fits = true;
            for (qsizetype i = from; fits && i < a; ++i)
                fits = asHeld(m_text.at(i).unicode()) == now.at(i - from).unicode();
            for (qsizetype i = b; fits && i < oldEnd; ++i)
                fits = asHeld(m_text.at(i).unicode()) == now.at(i + grown - from).unicode();
            if (fits) {
                part->at = a;
                part->removed = m_text.mid(a, b - a);
                part->inserted = documentChars(now.mid(a - from, b + grown - a));
                return !part->removed.isEmpty() || !part->inserted.isEmpty();
            }
        }
    }
    // Anything else Qt did (an input method that replaces text around the caret): the least
    // change that gives what the document holds.
    *part = differingPart(from, oldEnd, newEnd);
    part->inserted = documentChars(part->inserted);
    return !part->removed.isEmpty() || !part->inserted.isEmpty();
}

void TextArea::documentChanged(int position, int removed, int added) {
    // The marks follow once the text holds the change (an input method's composition is none).
    bool textChanged = true;
    int spelledAt = position, spelledRemoved = removed, spelledAdded = added;
    const auto spelling = qScopeGuard([&] {
        if (m_spelling && textChanged)
            m_spelling->changed(spelledAt, spelledRemoved, spelledAdded);
    });
    const auto noted = qScopeGuard([&] { (textChanged ? m_textChanged : m_inputChangedNothing) = true; });
    if (m_programEdits)
        return;
    if (m_ownEdits) {
        // The area's own edit: the text holds it already.
        if (m_reportPending) {
            m_reportPending = false;
            reportEdit(m_pending);
        }
        return;
    }
    // The document counts its closing block break in some changes; the text has none.
    const qsizetype held = document()->characterCount() - 1;
    qsizetype from = qBound(qsizetype(0), qsizetype(position), m_text.size());
    qsizetype oldEnd = qBound(from, qsizetype(position) + removed, m_text.size());
    qsizetype newEnd = qBound(from, qsizetype(position) + added, held);
    if (from != position || m_text.size() - (oldEnd - from) + (newEnd - from) != held) {
        from = 0;
        oldEnd = m_text.size();
        newEnd = held;
    }
    if (m_userInput) {
        UserEdit edit;
        UserEdit::Part part;
        if (!typedPart(from, oldEnd, newEnd, &part)) {
            textChanged = false;
            return;
        }
        m_text.replace(part.at, part.removed.size(), part.inserted);
        // Qt tells of the whole line where an input method's event changes the text and its
        // composition at once: the marks of the rest of a long line stay.
        spelledAt = int(part.at);
        spelledRemoved = int(part.removed.size());
        spelledAdded = int(part.inserted.size());
        const QTextCursor c = textCursor();
        edit.source = m_inputSource;
        edit.parts = {part};
        edit.selStart = m_inputStart;
        edit.selLength = m_inputEnd - m_inputStart;
        edit.afterStart = c.selectionStart();
        edit.afterLength = c.selectionEnd() - c.selectionStart();
        edit.backward = part.inserted.isEmpty() &&
                        (m_inputBackward || (m_inputStart == m_inputEnd && part.at < m_inputStart));
        // A further change of the same input starts from here.
        m_inputStart = c.selectionStart();
        m_inputEnd = c.selectionEnd();
        reportEdit(edit);
        return;
    }
    // The program's own calls of the document (appendPlainText, a log's cursor, clear).
    const UserEdit::Part part = differingPart(from, oldEnd, newEnd);
    if (part.removed.isEmpty() && part.inserted.isEmpty())
        return;
    Event_HistoryEnds();
    m_text.replace(part.at, part.removed.size(), documentChars(part.inserted));
}

void TextArea::ownEdit(const UserEdit& edit, bool report) {
    endComposition(false);
    // The text first: handlers of the change read the new text.
    for (const UserEdit::Part& part : edit.parts)
        m_text.replace(part.at, part.removed.size(), part.inserted);
    m_pending = edit;
    m_reportPending = report;
    const int programTexts = m_programTexts;
    ++m_ownEdits;
    QTextCursor c(document());
    c.beginEditBlock();
    for (const UserEdit::Part& part : edit.parts) {
        c.setPosition(int(part.at));
        c.setPosition(int(part.at + part.removed.size()), QTextCursor::KeepAnchor);
        c.insertText(part.inserted);
    }
    c.endEditBlock();
    --m_ownEdits;
    // The document told of no change (an edit block of someone else's still open).
    if (m_reportPending) {
        m_reportPending = false;
        reportEdit(edit);
    }
    // A handler of the change that set another text meanwhile put the caret where it belongs in
    // that text. (Bounded: a handler's own calls of the document may change it too.)
    QTextCursor t = textCursor();
    if (m_programTexts == programTexts) {
        const int n = TextLength();
        t.setPosition(qBound(0, edit.afterStart, n));
        t.setPosition(qBound(0, edit.afterStart + edit.afterLength, n), QTextCursor::KeepAnchor);
        setTextCursor(t);
    }
    if (m_userInput) {
        m_inputStart = t.selectionStart();
        m_inputEnd = t.selectionEnd();
    }
}

void TextArea::reportEdit(const UserEdit& edit) {
    if (m_spelling) {
        if (edit.source == UserEdit::Typed)
            m_spelling->typed(edit.afterStart + edit.afterLength);
        else
            m_spelling->edited();
    }
    const int input = std::exchange(m_userInput, 0);
    Event_UserEdit(edit);
    m_userInput = input;
}

void TextArea::Event_UserEdit(const UserEdit& e) {
    if (m_ownHistory || isReadOnly())
        return;
    // A run of typing is one step: what is typed at its end joins it, and Backspace takes back
    // what it typed.
    if (e.source == UserEdit::Typed && m_typingOpen && m_done > 0 && m_done == m_steps.size() &&
        e.parts.size() == 1 && e.selLength == 0) {
        Step& top = m_steps.last();
        UserEdit::Part& run = top.parts.last();
        const UserEdit::Part& p = e.parts.first();
        const qsizetype end = run.at + run.inserted.size();
        if (p.removed.isEmpty() && p.at == end) {
            run.inserted += p.inserted;
            top.afterStart = int(end + p.inserted.size());
            return;
        }
        if (p.inserted.isEmpty() && p.at + p.removed.size() == end && run.inserted.endsWith(p.removed)) {
            run.inserted.chop(p.removed.size());
            top.afterStart = int(p.at);
            return;
        }
    }
    m_steps.resize(m_done);
    m_steps.append(Step{e.parts, e.selStart, e.selLength, e.afterStart, e.afterLength});
    m_done = m_steps.size();
    m_typingOpen = e.source == UserEdit::Typed && e.parts.size() == 1 && !e.parts.first().inserted.isEmpty();
}

void TextArea::Event_HistoryEnds() {
    forgetSteps();
}

void TextArea::forgetSteps() {
    m_steps.clear();
    m_done = 0;
    closeTyping();
}

void TextArea::selectionMoved() {
    // Moved by the program or by Qt itself: the composition stays where the caret was.
    if (m_composing && !m_inInputMethod)
        endComposition(false);
    if (m_spelling)
        m_spelling->caretMoved(textCursor().position());
    // A run of typing stays open only while the caret stays where the typing left it.
    if (m_typingOpen) {
        const QTextCursor c = textCursor();
        if (m_done == 0 || m_done != m_steps.size() || c.hasSelection() ||
            c.position() != m_steps.at(m_done - 1).afterStart)
            closeTyping();
    }
    const int input = std::exchange(m_userInput, 0);
    Event_SelChange();
    m_userInput = input;
}

void TextArea::undoEdit() {
    if (!canUndo())
        return;
    closeTyping();
    // A copy: a handler of the change may end the history meanwhile.
    const Step step = m_steps.at(--m_done);
    QList<HistoryPart> parts;
    for (qsizetype i = step.parts.size(); i-- > 0;) {
        const UserEdit::Part& p = step.parts.at(i);
        parts.append({int(p.at), int(p.inserted.size()), p.removed});
    }
    replaceForHistory(parts);
    select(step.beforeStart, step.beforeLength);
}

void TextArea::redoEdit() {
    if (!canRedo())
        return;
    closeTyping();
    const Step step = m_steps.at(m_done++);
    QList<HistoryPart> parts;
    for (const UserEdit::Part& p : step.parts)
        parts.append({int(p.at), int(p.removed.size()), p.inserted});
    replaceForHistory(parts);
    select(step.afterStart, step.afterLength);
}

void TextArea::replaceForHistory(int start, int length, const QString& given) {
    replaceForHistory({{start, length, given}});
}

void TextArea::replaceForHistory(const QList<HistoryPart>& parts) {
    if (isReadOnly() || parts.isEmpty())
        return;
    UserEdit edit;
    // Each part bounded by the text the parts before it leave.
    QString text = m_text;
    for (const HistoryPart& p : parts) {
        const int n = int(text.size());
        const int start = qBound(0, p.start, n);
        const int length = qBound(0, p.length, n - start);
        edit.parts.append({start, text.mid(start, length), p.given});
        text.replace(start, length, p.given);
    }
    const UserEdit::Part& first = edit.parts.first();
    const UserEdit::Part& last = edit.parts.last();
    edit.selStart = int(first.at);
    edit.selLength = int(first.removed.size());
    edit.afterStart = int(last.at + last.inserted.size());
    ownEdit(edit, false);
}

void TextArea::replaceText(int start, int length, const QString& text, UserEdit::Source source, bool report) {
    UserEdit edit;
    edit.source = source;
    edit.parts = {{start, m_text.mid(start, length), text}};
    edit.selStart = start;
    edit.selLength = length;
    edit.afterStart = start + int(text.size());
    ownEdit(edit, report);
}

void TextArea::replaceSelection(const QString& text, UserEdit::Source source) {
    const QTextCursor c = textCursor();
    replaceText(c.selectionStart(), c.selectionEnd() - c.selectionStart(), text, source, true);
}

void TextArea::removeSelection(UserEdit::Source source) {
    if (isReadOnly() || !textCursor().hasSelection())
        return;
    replaceSelection(QString(), source);
}

void TextArea::pasteText(const QString& text) {
    const QString t = oneLineEnd(text);
    // As Qt's own paste: nothing to put in changes nothing, the selection included.
    if (isReadOnly() || t.isEmpty())
        return;
    replaceSelection(t, UserEdit::Pasted);
}

void TextArea::dropText(int position, const QString& text, bool fromSelf, bool copy) {
    if (isReadOnly())
        return;
    position = qBound(0, position, TextLength());
    if (!fromSelf) {
        const QString t = oneLineEnd(text);
        if (!t.isEmpty())
            replaceText(position, 0, t, UserEdit::Pasted, true);
        return;
    }
    const QTextCursor c = textCursor();
    const int start = c.selectionStart(), length = c.selectionEnd() - start;
    if (length == 0)
        return;
    if (!copy && position >= start && position <= start + length)
        return; // dropped onto itself: nothing moves
    // The very characters dragged, as the text holds them.
    const QString moved = m_text.mid(start, length);
    UserEdit edit;
    edit.selStart = start;
    edit.selLength = length;
    edit.afterLength = length;
    if (copy) {
        edit.source = UserEdit::Copied;
        edit.parts = {{position, QString(), moved}};
        edit.afterStart = position;
    } else {
        const int at = position > start ? position - length : position;
        edit.source = UserEdit::Moved;
        edit.parts = {{start, moved, QString()}, {at, QString(), moved}};
        edit.afterStart = at;
    }
    ownEdit(edit, true);
}

void TextArea::typeText(const QString& text) {
    replaceSelection(text, UserEdit::Typed);
}

bool TextArea::deleteBackward() {
    const QTextCursor c = textCursor();
    if (c.hasSelection())
        return false; // Qt takes the selection away
    const int caret = c.position();
    if (caret == 0)
        return true;
    int from = caret - 1;
    const QTextBlock block = document()->findBlock(caret);
    if (caret > block.position()) {
        // Within a line: one code point (an accent or a vowel sign goes alone), never a half
        // of one, and an emoji made of several whole.
        const int lineStart = block.position();
        from =
            lineStart + int(TypedChars::backspaceFrom(QStringView(m_text).mid(lineStart, caret - lineStart)));
    }
    UserEdit edit;
    edit.source = UserEdit::Typed;
    edit.backward = true;
    edit.parts = {{from, m_text.mid(from, caret - from), QString()}};
    edit.selStart = caret;
    edit.afterStart = from;
    ownEdit(edit, true);
    return true;
}

void TextArea::setText(const QString& text) {
    const QString t = oneLineEnd(text);
    programEdit([&] {
        m_text = t;
        setPlainText(t);
    });
}

void TextArea::AppendText(const QString& text) {
    const QString t = oneLineEnd(text);
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    programEdit([&] {
        m_text += t;
        c.insertText(t);
    });
}

void TextArea::setReadOnly(bool on) {
    if (on)
        endComposition(false);
    QPlainTextEdit::setReadOnly(on);
    // A read-only area keeps no history: nothing in it is the user's to undo.
    if (on)
        forgetSteps();
    // Nor marks: the user cannot correct its words.
    if (m_spelling)
        m_spelling->refresh();
    // A focused area tells the input method at once whether it takes text now.
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void TextArea::setAutomaticallyCheckSpelling(bool on) {
    if (on == (m_spelling != nullptr))
        return;
    if (on) {
        m_spelling = new SpellMarks(this);
        return;
    }
    // Off: the marks go with it.
    delete std::exchange(m_spelling, nullptr);
    viewport()->update();
}

void TextArea::keepOwnHistory() {
    m_ownHistory = true;
    forgetSteps();
}

int TextArea::SelStart() const {
    return textCursor().selectionStart();
}

void TextArea::setSelStart(int start) {
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, start, TextLength()));
    setTextCursor(c);
}

int TextArea::SelLength() const {
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TextArea::setSelLength(int length) {
    select(SelStart(), length);
}

void TextArea::select(int start, int length) {
    const int n = TextLength();
    start = qBound(0, start, n);
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(qBound(start, start + qMax(0, length), n), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString TextArea::SelText() const {
    const QTextCursor c = textCursor();
    return m_text.mid(c.selectionStart(), c.selectionEnd() - c.selectionStart());
}

QMimeData* TextArea::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(SelText());
    return data;
}

void TextArea::setSelText(const QString& text) {
    // What the user cannot edit no edit command changes.
    if (isReadOnly())
        return;
    endComposition(false);
    const QString t = oneLineEnd(text);
    if (t.isEmpty() && !textCursor().hasSelection())
        return;
    // Put in where the user asked for it (a code picked from a menu): a step of the user's own,
    // which Undo takes back, with the characters kept as a paste keeps them.
    replaceSelection(t, UserEdit::Pasted);
}

void TextArea::setTextSize(double points) {
    ControlLook::setTextSize(this, points);
}

void TextArea::setTextFont(const QString& family) {
    QFont f = font();
    f.setFamily(family);
    setFont(f);
}

QColor TextArea::TextColor() const {
    return palette().color(QPalette::Text);
}

void TextArea::setTextColor(const QColor& color) {
    ControlLook::setColor(this, QPalette::Text, color);
}

void TextArea::setSelTextColor(const QColor& color) {
    QTextCharFormat f;
    f.setForeground(color);
    textCursor().mergeCharFormat(f);
}

int TextArea::LineNumAtCharPos(int position) const {
    return document()->findBlock(qBound(0, position, TextLength())).blockNumber();
}

int TextArea::CharPosAtLineNum(int line) const {
    const QTextBlock b = document()->findBlockByNumber(line);
    return b.isValid() ? b.position() : TextLength();
}

int TextArea::ScrollPosition() const {
    return verticalScrollBar()->value();
}

void TextArea::setScrollPosition(int line) {
    verticalScrollBar()->setValue(line);
}

bool TextArea::event(QEvent* e) {
    // A modifier alone moves and changes nothing, so a composition stays.
    if (e->type() == QEvent::KeyPress && !Keyboard::isModifierKey(static_cast<QKeyEvent*>(e)->key()))
        endComposition(true);
    if (m_focusKeys.offer(e, [this](const QString& key) { return Event_KeyDown(key); }))
        return true;
    return QPlainTextEdit::event(e);
}

void TextArea::keyPressEvent(QKeyEvent* e) {
    const QString key = KeyText::fromEvent(e);
    const StillThere there(this);
    if ((!key.isEmpty() && !m_focusKeys.offered(e) && Event_KeyDown(key)) || !there()) {
        e->accept();
        return;
    }
    const int k = e->key();
    if (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down)
        closeTyping();
    if (!isReadOnly()) {
        // The edit commands the area makes itself, so what they put back or in is what was given.
        bool taken = true;
        if (e->matches(QKeySequence::Undo)) {
            undoEdit();
        } else if (e->matches(QKeySequence::Redo)) {
            redoEdit();
        } else if (e->matches(QKeySequence::Cut)) {
            if (textCursor().hasSelection()) {
                copy();
                removeSelection(UserEdit::Cut);
            }
        } else if (e->matches(QKeySequence::Paste)) {
            insertFromMimeData(QGuiApplication::clipboard()->mimeData());
        } else if (e->matches(QKeySequence::InsertLineSeparator)) {
            typeText(QStringLiteral("\n"));
        } else if (e->text().contains(QChar::LineSeparator) && typesText(e)) {
            typeText(withTypedBreaks(e->text()));
        } else if (k == Qt::Key_Backspace && !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
            taken = deleteBackward();
        } else {
            taken = false;
        }
        if (taken) {
            e->accept();
            return;
        }
    }
    UserInput input(this, UserEdit::Typed, k == Qt::Key_Backspace);
    QPlainTextEdit::keyPressEvent(e);
}

bool TextArea::showsComposition(const QTextBlock& block) const {
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    return layout && !layout->preeditAreaText().isEmpty();
}

void TextArea::endComposition(bool askInputMethod) {
    if (!m_composing)
        return;
    if (askInputMethod && hasFocus() && !m_inInputMethod)
        QGuiApplication::inputMethod()->commit();
    if (!m_composing)
        return;
    m_composing = false;
    // Else the line the caret left by a way of Qt's own (a click ends the composition itself).
    QTextBlock shown = textCursor().block();
    if (!showsComposition(shown))
        shown = document()->findBlockByNumber(m_composedLine);
    if (!showsComposition(shown))
        return;
    // As the input method's end of it: no change of the text, so no TextChange.
    UserInput input(this, UserEdit::Typed);
    const bool inInputMethod = std::exchange(m_inInputMethod, true);
    QTextCursor c(document());
    c.beginEditBlock();
    shown.layout()->setPreeditArea(-1, QString());
    shown.layout()->clearFormats();
    c.endEditBlock();
    // Qt's own state of it (the caret drawn within the composition, or hidden).
    QInputMethodEvent ended;
    QPlainTextEdit::inputMethodEvent(&ended);
    m_inInputMethod = inInputMethod;
}

void TextArea::inputMethodEvent(QInputMethodEvent* e) {
    // Qt's read-only controls take what an input method commits; ours show, they are not typed in.
    if (isReadOnly()) {
        e->ignore();
        return;
    }
    UserInput input(this, UserEdit::Typed);
    const bool inInputMethod = std::exchange(m_inInputMethod, true);
    const auto done = qScopeGuard([&] {
        m_inInputMethod = inInputMethod;
        const QTextBlock b = textCursor().block();
        m_composing = showsComposition(b);
        m_composedLine = b.blockNumber();
    });
    QString commit = e->commitString();
    if (commit.contains(QChar::LineSeparator))
        commit = withTypedBreaks(commit);
    // What the input method puts in place of its composition, or a selection it moves, can take the
    // caret to another line: Qt would leave the old composition shown in the line the caret left.
    bool moves = !commit.isEmpty() || e->replacementLength() > 0;
    for (const QInputMethodEvent::Attribute& a : e->attributes())
        moves = moves || a.type == QInputMethodEvent::Selection;
    if (moves)
        endComposition(false);
    // Qt puts the composition that follows a commit ending in a line feed into the line before
    // it, past that line's end: the commit first, then the composition in the new line.
    if (commit.endsWith(QLatin1Char('\n')) && !e->preeditString().isEmpty()) {
        QInputMethodEvent committed(QString(), {});
        committed.setCommitString(commit, e->replacementStart(), e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&committed);
        QInputMethodEvent composing(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&composing);
        e->setAccepted(composing.isAccepted());
        return;
    }
    if (commit == e->commitString()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent typed(e->preeditString(), e->attributes());
    typed.setCommitString(commit, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&typed);
    e->setAccepted(typed.isAccepted());
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText())
        pasteText(source->text());
}

void TextArea::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasText() || isReadOnly()) {
        QPlainTextEdit::dropEvent(e);
        return;
    }
    // The drop place's mark goes, as with the text area's own drop.
    QDragLeaveEvent leave;
    QPlainTextEdit::dragLeaveEvent(&leave);
    const int position = cursorForPosition(e->position().toPoint()).position();
    const bool fromSelf = e->source() == this || e->source() == viewport();
    if (fromSelf) {
        const bool copy = Keyboard::optionKey() || e->dropAction() == Qt::CopyAction;
        dropText(position, e->mimeData()->text(), true, copy);
    } else {
        // As a paste at the drop place, so that what an area makes of a paste (a field of one
        // line takes no break) it makes of a drop.
        QTextCursor c = textCursor();
        c.setPosition(qBound(0, position, TextLength()));
        setTextCursor(c);
        insertFromMimeData(e->mimeData());
    }
    e->acceptProposedAction();
}

void TextArea::contextMenuEvent(QContextMenuEvent* e) {
    // Qt's own menu, with the commands that change the text made by the area itself.
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!(e->reason() == QContextMenuEvent::Mouse && m_contextPressKept))
        addSpellingItems(menu, e->reason() == QContextMenuEvent::Mouse ? cursorForPosition(e->pos()).position()
                                                                       : textCursor().position());
    for (QAction* a : menu->actions()) {
        const QString name = a->objectName();
        std::function<void()> command;
        if (name == QLatin1String("edit-undo")) {
            command = [this] { undoEdit(); };
            a->setEnabled(canUndo());
        } else if (name == QLatin1String("edit-redo")) {
            command = [this] { redoEdit(); };
            a->setEnabled(canRedo());
        } else if (name == QLatin1String("edit-cut")) {
            command = [this] {
                if (textCursor().hasSelection()) {
                    copy();
                    removeSelection(UserEdit::Cut);
                }
            };
        } else if (name == QLatin1String("edit-delete")) {
            command = [this] { removeSelection(UserEdit::Cleared); };
        }
        if (command) {
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, command);
        }
    }
    menu->popup(e->globalPos());
}

bool TextArea::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ContextMenu && contextMenuPolicy() == Qt::NoContextMenu && m_spelling) {
        auto* c = static_cast<QContextMenuEvent*>(e);
        if (c->reason() == QContextMenuEvent::Mouse && m_contextPressKept)
            return QPlainTextEdit::viewportEvent(e);
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        addSpellingItems(menu, c->reason() == QContextMenuEvent::Mouse ? cursorForPosition(c->pos()).position()
                                                                       : textCursor().position());
        if (menu->isEmpty()) {
            delete menu;
            return QPlainTextEdit::viewportEvent(e);
        }
        menu->popup(c->globalPos());
        c->accept();
        return true;
    }
    return QPlainTextEdit::viewportEvent(e);
}

void TextArea::addSpellingItems(QMenu* menu, int position) {
    int start = 0, end = 0;
    if (!m_spelling || !m_spelling->misspeltWordAt(position, &start, &end))
        return;
    const QString word = documentText(start, end);
    QAction* first = menu->actions().value(0);
    for (const QString& suggestion : SpellDictionary::suggestions(word, 5)) {
        auto* a = new QAction(suggestion, menu);
        // A correction is the user's edit of its own, as a paste is.
        connect(a, &QAction::triggered, this, [this, start, end, word, suggestion] {
            if (!isReadOnly() && documentText(start, end) == word)
                replaceText(start, end - start, suggestion, UserEdit::Pasted, true);
        });
        menu->insertAction(first, a);
    }
    auto* add = new QAction(QStringLiteral("Add to Dictionary"), menu);
    connect(add, &QAction::triggered, this, [word] { SpellDictionary::addWord(word); });
    menu->insertAction(first, add);
    if (first)
        menu->insertSeparator(first);
}

void TextArea::paintEvent(QPaintEvent* e) {
    QPlainTextEdit::paintEvent(e);
    if (m_spelling) {
        QPainter p(viewport());
        m_spelling->paint(&p, e->rect());
    }
}

void TextArea::mousePressEvent(QMouseEvent* e) {
    closeTyping();
    const QPointer<TextArea> self(this);
    const bool kept = Mouse::offerPress(e, [this](int x, int y) { return Event_MouseDown(x, y); });
    if (!self) {
        e->accept();
        return;
    }
    m_pressKept = kept;
    if (Mouse::isContextualPress(e))
        m_contextPressKept = m_pressKept;
    m_dragCandidate = false;
    if (m_pressKept)
        return;
    const QTextCursor before = textCursor();
    QPlainTextEdit::mousePressEvent(e);
    if (!self)
        return;
    // Qt keeps a left press on the selection for a drag and leaves the cursor where it was; any
    // other press moves it (or there was no selection to drag).
    const QTextCursor after = textCursor();
    m_dragCandidate = e->button() == Qt::LeftButton && before.hasSelection() &&
                      after.anchor() == before.anchor() && after.position() == before.position();
    // Qt lets a press it has no use for (the right or the middle button) go on to the window,
    // which would take it for a click on its background and take the focus from the area.
    e->accept();
}

void TextArea::mouseMoveEvent(QMouseEvent* e) {
    if (m_pressKept) {
        const QPoint p = e->position().toPoint();
        emit MouseDrag(p.x(), p.y());
        return;
    }
    // A drag of the selection to another place takes it away once dropped there. The framework
    // runs that drag inside this move.
    UserInput input(this, UserEdit::DraggedAway);
    std::optional<Drags::Scope> drag;
    if (m_dragCandidate && (e->buttons() & Qt::LeftButton))
        drag.emplace(this);
    QPlainTextEdit::mouseMoveEvent(e);
}

void TextArea::mouseReleaseEvent(QMouseEvent* e) {
    m_dragCandidate = false;
    if (m_pressKept) {
        m_pressKept = false;
        const QPoint p = e->position().toPoint();
        emit MouseUp(p.x(), p.y());
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(e);
}

void TextArea::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    // Back from a menu or another pop-up: the area never lost the focus for its owner.
    if (std::exchange(m_focusInPopup, false) && e->reason() == Qt::PopupFocusReason)
        return;
    Event_GotFocus();
}

void TextArea::focusOutEvent(QFocusEvent* e) {
    if (m_spelling)
        m_spelling->focusLost();
    QPlainTextEdit::focusOutEvent(e);
    // A pop-up (the area's menu) takes the keys for its time only; the focus goes back to the area
    // when it closes, where it went elsewhere meanwhile the area is told then.
    if (e->reason() == Qt::PopupFocusReason && !m_focusInPopup) {
        m_focusInPopup = true;
        return;
    }
    m_focusInPopup = false;
    closeTyping();
    Event_LostFocus();
}

bool TextArea::isOpen() const {
    return m_life->isOpen();
}
