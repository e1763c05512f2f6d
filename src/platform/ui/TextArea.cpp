#include "platform/ui/TextArea.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Mouse.h"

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

} // namespace

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    // Before textChanged, so its handlers read the new text.
    connect(document(), &QTextDocument::contentsChange, this, &TextArea::documentChanged);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Event_TextChange(); });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { Event_SelChange(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!textCursor().hasSelection())
            Event_SelChange();
    });
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

TextArea::~TextArea() {
    // The document goes with the base class, after the text it would update.
    disconnect(document(), nullptr, this, nullptr);
}

void TextArea::open() {
    m_life->open();
}
void TextArea::close() {
    m_life->close();
}

template <class F> void TextArea::programEdit(F&& change) {
    ++m_programEdits;
    change();
    --m_programEdits;
    // A handler that changed the document itself meanwhile: take what it holds.
    if (!m_programEdits && m_text.size() != document()->characterCount() - 1)
        takeDocument(0, m_text.size(), document()->characterCount() - 1);
}

void TextArea::documentChanged(int position, int removed, int added) {
    if (m_programEdits)
        return;
    // The document counts its closing block break in some changes; the text has none.
    const qsizetype held = document()->characterCount() - 1;
    const qsizetype from = qBound(qsizetype(0), qsizetype(position), m_text.size());
    const qsizetype oldEnd = qBound(from, qsizetype(position) + removed, m_text.size());
    const qsizetype newEnd = qBound(from, qsizetype(position) + added, held);
    if (from != position || m_text.size() - (oldEnd - from) + (newEnd - from) != held)
        takeDocument(0, m_text.size(), held);
    else
        takeDocument(from, oldEnd, newEnd);
}

void TextArea::takeDocument(qsizetype from, qsizetype oldEnd, qsizetype newEnd) {
    QString now;
    if (from == 0 && newEnd == document()->characterCount() - 1) {
        now = document()->toRawText();
    } else if (newEnd > from) {
        QTextCursor c(document());
        c.setPosition(int(from));
        c.setPosition(int(newEnd), QTextCursor::KeepAnchor);
        now = c.selectedText();
    }
    // Where the document still holds what the text had, the text keeps its own characters.
    const QStringView old = QStringView(m_text).mid(from, oldEnd - from);
    qsizetype head = 0;
    while (head < old.size() && head < now.size() && asHeld(old.at(head).unicode()) == now.at(head).unicode())
        ++head;
    qsizetype tail = 0;
    while (tail < old.size() - head && tail < now.size() - head &&
           asHeld(old.at(old.size() - 1 - tail).unicode()) == now.at(now.size() - 1 - tail).unicode())
        ++tail;
    QString middle = now.mid(head, now.size() - head - tail);
    for (QChar& ch : middle)
        if (breaksBlock(ch.unicode()))
            ch = QLatin1Char('\n');
    m_text.replace(from + head, old.size() - head - tail, middle);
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
    // Undo takes back the user's typing, never what the program wrote; the history starts
    // anew after it, as after setText.
    document()->clearUndoRedoStacks();
}

void TextArea::setReadOnly(bool on) {
    QPlainTextEdit::setReadOnly(on);
    // A read-only area keeps no history: nothing in it is the user's to undo, and a log that
    // grows would only fill it.
    setUndoRedoEnabled(!on && !m_ownHistory);
}

void TextArea::keepOwnHistory() {
    m_ownHistory = true;
    setUndoRedoEnabled(false);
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
    const QString t = oneLineEnd(text);
    QTextCursor c = textCursor();
    const int start = c.selectionStart(), end = c.selectionEnd();
    programEdit([&] {
        m_text.replace(start, end - start, t);
        c.insertText(t);
    });
    setTextCursor(c);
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
    if (m_focusKeys.offer(e, [this](const QString& key) { return Event_KeyDown(key); }))
        return true;
    return QPlainTextEdit::event(e);
}

void TextArea::keyPressEvent(QKeyEvent* e) {
    const QString key = KeyText::fromEvent(e);
    if (!key.isEmpty() && !m_focusKeys.offered(e) && Event_KeyDown(key)) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextArea::mousePressEvent(QMouseEvent* e) {
    m_pressKept = Mouse::offerPress(e, [this](int x, int y) { return Event_MouseDown(x, y); });
    if (m_pressKept)
        return;
    QPlainTextEdit::mousePressEvent(e);
}

void TextArea::mouseMoveEvent(QMouseEvent* e) {
    if (m_pressKept) {
        const QPoint p = e->position().toPoint();
        emit MouseDrag(p.x(), p.y());
        return;
    }
    QPlainTextEdit::mouseMoveEvent(e);
}

void TextArea::mouseReleaseEvent(QMouseEvent* e) {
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
    Event_GotFocus();
}

void TextArea::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    Event_LostFocus();
}

bool TextArea::isOpen() const {
    return m_life->isOpen();
}
