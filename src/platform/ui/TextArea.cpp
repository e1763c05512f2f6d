#include "platform/ui/TextArea.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Mouse.h"

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Event_TextChange(); });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { Event_SelChange(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!textCursor().hasSelection())
            Event_SelChange();
    });
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

void TextArea::open() {
    m_life->open();
}
void TextArea::close() {
    m_life->close();
}

void TextArea::setText(const QString& text) {
    QString t = text;
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    setPlainText(t);
}

void TextArea::AppendText(const QString& text) {
    QString t = text;
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(t);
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
    QString s = textCursor().selectedText();
    s.replace(QChar::ParagraphSeparator, '\n');
    s.replace(QChar::LineSeparator, '\n');
    return s;
}

void TextArea::setSelText(const QString& text) {
    // What the user cannot edit no edit command changes.
    if (isReadOnly())
        return;
    QString t = text;
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    QTextCursor c = textCursor();
    c.insertText(t);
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
