// The text controls against Qt's own: a TextField beside a plain QLineEdit, a TextArea (wrapped
// and unwrapped, spelling on) beside a plain QPlainTextEdit, both given the same seeded random
// events (typing in several scripts and emoji sequences, Backspace, Delete, the arrows, Home and
// End, Shift selections, keys with Alt or Meta, Shift+Return, Select All, cut, copy, paste, undo
// and redo, an input method's composition, clicks and double-clicks). After every step the text
// and the selection must be the same; a failure names the seed and the step.
//
// What the controls do otherwise by design, and the test gives both the same way: the field takes
// the line breaks out of what the user puts in (so no line break is pasted into it); Backspace
// takes an emoji of several code points whole in both (so Qt's control is given that emoji
// selected before a Backspace that takes a code point); the area holds the characters it was
// given where the document keeps only block breaks, reads CR LF and CR as LF and copies what it
// holds (so its text is compared with its breaks as line feeds, and what Qt's area pastes is what
// a paste into the area would make of the clipboard); Shift+Return types a line feed in it, so
// Qt's area is given Return for it. The area keeps a history of its own whose steps are the
// user's edits (TextAreaModel checks it against a model), so undo and redo are compared in the
// field only, and the area is given no key that the platform makes undo or redo (Alt+Backspace
// under Windows' keys, which Qt uses offscreen).
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

#include "support/Focus.h"
#include "support/Spelling.h"

// Named: a unity build compiles this folder's files together.
namespace text_controls_against_qt {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString shown(const QString& text) {
    QString out;
    for (const QChar c : text)
        out +=
            c.unicode() >= 0x20 && c.unicode() < 0x7F ? QString(c) : QString::asprintf("<%04X>", c.unicode());
    return out;
}

// A key as the window system sends it: the shortcut check, the press and the release.
void sendKey(QWidget* w, int code, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent over(QEvent::ShortcutOverride, code, mods, text);
    QApplication::sendEvent(w, &over);
    QKeyEvent press(QEvent::KeyPress, code, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, mods, text);
    QApplication::sendEvent(w, &release);
}

// A click (or a double-click) at a point of w, as the window system gives it.
void click(QWidget* w, QPoint at, Qt::KeyboardModifiers mods, bool twice) {
    const QPointF local(at);
    const QPointF global(w->mapToGlobal(at));
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent e(type, local, local, global, Qt::LeftButton, buttons, mods);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

void inputMethod(QWidget* w, const QString& composing, const QString& commit) {
    QList<QInputMethodEvent::Attribute> attributes;
    if (!composing.isEmpty())
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(composing.size()), 1);
    QInputMethodEvent e(composing, attributes);
    e.setCommitString(commit);
    QApplication::sendEvent(w, &e);
}

// The keys typed: Latin letters and an accented one, a space and a no-break space, Hebrew and
// Arabic letters, a CJK character, an emoji beyond the first plane and a lone combining accent.
struct Typed {
    int key;
    QString text;
};
const std::vector<Typed>& typedKeys() {
    static const std::vector<Typed> keys{
        {Qt::Key_A, u("a")},
        {Qt::Key_B, u("b")},
        {Qt::Key_Space, u(" ")},
        {Qt::Key_Eacute, u("\xC3\xA9")},
        {Qt::Key_nobreakspace, QString(QChar(0x00A0))},
        {Qt::Key_unknown, u("\xD7\x90")}, // alef
        {Qt::Key_unknown, u("\xD7\xA9")}, // shin
        {Qt::Key_unknown, u("\xD8\xB9")}, // ain
        {Qt::Key_unknown, u("\xE5\xAD\x97")},
        {Qt::Key_unknown, u("\xF0\x9F\x98\x80")},
        {Qt::Key_unknown, u("\xCC\x81")},
        {Qt::Key_1, u("1")},
    };
    return keys;
}

// Emoji of several code points, each typed as one key (an emoji picker, a keyboard's own key): a
// family joined by zero-width joiners, a flag, a thumb with a skin tone, a smile and a heart with
// the emoji presentation selector, a smile with the text one, a keycap and a heart on fire.
const QStringList& emojiSequences() {
    static const QStringList sequences{
        u("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"),
        u("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"),
        u("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"),
        u("\xE2\x98\xBA\xEF\xB8\x8F"),
        u("\xE2\x9D\xA4\xEF\xB8\x8F"),
        u("\xE2\x98\xBA\xEF\xB8\x8E"),
        u("1\xEF\xB8\x8F\xE2\x83\xA3"),
        u("\xE2\x9D\xA4\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x94\xA5"),
        // Pasted and composed only: a woman at a computer with a skin tone, a flag.
        u("\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB"),
        u("\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"),
    };
    return sequences;
}

// Where Backspace at the caret of text begins to take, by the controls' documented rule, where it
// takes more than Qt's one code point: an emoji sequence of the table before the caret, whole.
// -1 where Qt's own Backspace does what the rule says.
int emojiBackspaceFrom(const QString& text, int caret) {
    int from = -1;
    for (const QString& e : emojiSequences())
        if (caret >= e.size() && QStringView(text).mid(caret - e.size(), e.size()) == e)
            from = from < 0 ? int(caret - e.size()) : qMin(from, int(caret - e.size()));
    return from;
}

// Texts on the clipboard from another program.
QStringList outsideTexts(bool lines) {
    QStringList texts{u("x"),
                      u("w\xC2\xA0z"),
                      u("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D ok"),
                      u("\xF0\x9F\x98\x80\xCC\x81"),
                      u("tab\there"),
                      u("\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB x"),
                      u("")};
    if (lines)
        texts << u("one\r\ntwo") << u("a\rb\n") << u("p") + QChar(0x2028) + u("q") << u("\n");
    return texts;
}

QStringList compositions() {
    return {u("k"), u("\xE3\x81\x8B"), u("\xE3\x81\x8B\xE3\x81\xAA"), u("\xD7\x90\xD7\x91"),
            u("\xF0\x9F\x98\x80"), u("\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5")};
}

// One control and Qt's own beside it, each alone in a shown window.
class Pair {
public:
    virtual ~Pair() = default;
    virtual QWidget* subject() = 0;
    virtual QWidget* reference() = 0;
    // Where clicks go.
    virtual QWidget* clickedIn(QWidget* w) { return w; }
    // What differs, or nothing.
    virtual QString difference() = 0;
    // The subject's text and selection.
    virtual QString state() = 0;
    virtual void setText(const QString& text) = 0;
    // What the reference's paste takes, for what the subject pastes from this clipboard.
    virtual QString referencePaste(const QString& clip) { return clip; }
    virtual bool undoCompared() const = 0;
    virtual bool lines() const = 0;
    // Before a Backspace with these modifiers: Qt's control is given the emoji the subject's
    // Backspace takes whole selected, where its own would take a code point of it.
    virtual void beforeBackspace(Qt::KeyboardModifiers mods) = 0;
    // What Qt's control is given for Shift+Return.
    virtual Qt::KeyboardModifiers shiftReturnForReference() const { return Qt::ShiftModifier; }
};

class FieldPair : public Pair {
public:
    FieldPair() {
        for (QWidget*& window : windows)
            window = new QWidget;
        m_subject = new TextField(windows[0]);
        m_reference = new QLineEdit(windows[1]);
        for (int i = 0; i < 2; ++i) {
            QLineEdit* e = i ? m_reference : m_subject;
            windows[i]->resize(240, 40);
            e->setGeometry(0, 0, 240, 30);
            windows[i]->show();
        }
        EXPECT_TRUE(activateWithFocus(windows[0], m_subject, Qt::OtherFocusReason));
    }
    ~FieldPair() override {
        for (QWidget* window : windows)
            delete window;
    }
    QWidget* subject() override { return m_subject; }
    QWidget* reference() override { return m_reference; }
    QString difference() override {
        const auto state = [](const QLineEdit* e) {
            return QStringLiteral("\"%1\" caret %2, selected %3+%4")
                .arg(shown(e->text()))
                .arg(e->cursorPosition())
                .arg(e->selectionStart())
                .arg(e->selectedText().size());
        };
        const QString a = state(m_subject), b = state(m_reference);
        if (a == b && m_subject->isUndoAvailable() == m_reference->isUndoAvailable() &&
            m_subject->isRedoAvailable() == m_reference->isRedoAvailable())
            return QString();
        return QStringLiteral("TextField %1 (undo %2, redo %3); QLineEdit %4 (undo %5, redo %6)")
            .arg(a)
            .arg(m_subject->isUndoAvailable())
            .arg(m_subject->isRedoAvailable())
            .arg(b)
            .arg(m_reference->isUndoAvailable())
            .arg(m_reference->isRedoAvailable());
    }
    QString state() override {
        return QStringLiteral("%1|%2|%3")
            .arg(m_subject->text())
            .arg(m_subject->cursorPosition())
            .arg(m_subject->selectedText());
    }
    void setText(const QString& text) override {
        m_subject->setText(text);
        m_reference->setText(text);
    }
    bool undoCompared() const override { return true; }
    bool lines() const override { return false; }
    void beforeBackspace(Qt::KeyboardModifiers mods) override {
        // Qt's field takes a code point back for Backspace alone, with Shift or with Meta.
        const int caret = m_reference->cursorPosition();
        const int from = emojiBackspaceFrom(m_reference->text(), caret);
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier)) && !m_reference->hasSelectedText() && from >= 0)
            m_reference->setSelection(caret, from - caret);
    }

private:
    QWidget* windows[2];
    TextField* m_subject;
    QLineEdit* m_reference;
};

// The characters with every line break a line feed.
QString asLines(QString text) {
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QChar(0xFDD0) ||
            c == QChar(0xFDD1))
            c = QLatin1Char('\n');
    return text;
}

QString compositionShown(const QPlainTextEdit* e) {
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next())
        if (const QTextLayout* l = b.layout(); l && !l->preeditAreaText().isEmpty())
            return QStringLiteral("%1:%2")
                .arg(b.position() + l->preeditAreaPosition())
                .arg(shown(l->preeditAreaText()));
    return QString();
}

class AreaPair : public Pair {
public:
    explicit AreaPair(QPlainTextEdit::LineWrapMode wrap) {
        for (QWidget*& window : windows)
            window = new QWidget;
        m_subject = new TextArea(windows[0]);
        m_reference = new QPlainTextEdit(windows[1]);
        m_subject->setAutomaticallyCheckSpelling(true);
        for (int i = 0; i < 2; ++i) {
            QPlainTextEdit* e = i ? m_reference : m_subject;
            windows[i]->resize(220, 160);
            e->setGeometry(0, 0, 220, 160);
            e->setLineWrapMode(wrap);
            windows[i]->show();
        }
        EXPECT_TRUE(activateWithFocus(windows[0], m_subject, Qt::OtherFocusReason));
    }
    ~AreaPair() override {
        for (QWidget* window : windows)
            delete window;
    }
    QWidget* subject() override { return m_subject; }
    QWidget* reference() override { return m_reference; }
    QWidget* clickedIn(QWidget* w) override { return static_cast<QPlainTextEdit*>(w)->viewport(); }
    QString difference() override {
        const auto state = [](const QString& text, const QPlainTextEdit* e) {
            const QTextCursor c = e->textCursor();
            return QStringLiteral("\"%1\" caret %2, anchor %3, composing %4")
                .arg(shown(asLines(text)))
                .arg(c.position())
                .arg(c.anchor())
                .arg(compositionShown(e));
        };
        const QString a = state(m_subject->Text(), m_subject);
        const QString b = state(m_reference->document()->toRawText(), m_reference);
        if (a == b && asLines(m_subject->Text()) == asLines(m_subject->document()->toRawText()))
            return QString();
        return QStringLiteral("TextArea %1 (document \"%2\"); QPlainTextEdit %3")
            .arg(a, shown(asLines(m_subject->document()->toRawText())), b);
    }
    QString state() override {
        const QTextCursor c = m_subject->textCursor();
        return QStringLiteral("%1|%2|%3|%4")
            .arg(m_subject->Text())
            .arg(c.position())
            .arg(c.anchor())
            .arg(compositionShown(m_subject));
    }
    void setText(const QString& text) override {
        m_subject->setText(text);
        m_reference->setPlainText(text);
    }
    QString referencePaste(const QString& clip) override {
        QString t = clip;
        t.replace(u("\r\n"), u("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return t;
    }
    bool undoCompared() const override { return false; }
    bool lines() const override { return true; }
    void beforeBackspace(Qt::KeyboardModifiers mods) override {
        // Qt's area takes a code point back for Backspace alone or with Shift, within a line.
        QTextCursor c = m_reference->textCursor();
        const QString text = m_reference->document()->toRawText();
        const int from = emojiBackspaceFrom(text, c.position());
        if (!(mods & ~Qt::ShiftModifier) && !c.hasSelection() && from >= 0) {
            const int caret = c.position();
            c.setPosition(caret);
            c.setPosition(from, QTextCursor::KeepAnchor);
            m_reference->setTextCursor(c);
        }
    }
    // The area types a line feed for it, where Qt's own types a line separator: Qt's is given the
    // Return that types a line feed.
    Qt::KeyboardModifiers shiftReturnForReference() const override { return Qt::NoModifier; }

private:
    QWidget* windows[2];
    TextArea* m_subject;
    QPlainTextEdit* m_reference;
};

// One random step: what it is, and what it does to one of the two.
struct Event {
    QString name;
    std::function<void(QWidget* w, bool isReference)> act;
};

class Sequence {
public:
    Sequence(Pair& pair, unsigned seed) : m_pair(pair), m_rng(seed) {}

    int pick(int n) { return n <= 1 ? 0 : int(m_rng() % unsigned(n)); }

    Event next() {
        // An input method that composes has the keys until it commits or lets go.
        if (m_composing) {
            switch (pick(3)) {
            case 0: {
                const QString c = compositions().at(pick(int(compositions().size())));
                return {"composes " + shown(c), [c](QWidget* w, bool) { inputMethod(w, c, QString()); }};
            }
            case 1: {
                m_composing = false;
                const QString c = compositions().at(pick(int(compositions().size())));
                return {"commits " + shown(c), [c](QWidget* w, bool) { inputMethod(w, QString(), c); }};
            }
            default:
                m_composing = false;
                return {"ends the composition",
                        [](QWidget* w, bool) { inputMethod(w, QString(), QString()); }};
            }
        }
        const auto keyEvent = [](const QString& name, int code, Qt::KeyboardModifiers mods,
                                 const QString& text) {
            return Event{name, [=](QWidget* w, bool) { sendKey(w, code, mods, text); }};
        };
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        switch (pick(18)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            if (pick(4) == 0) {
                const QString e = emojiSequences().at(pick(int(emojiSequences().size())));
                return keyEvent("types " + shown(e), Qt::Key_unknown, Qt::NoModifier, e);
            }
            const Typed& t = typedKeys().at(pick(int(typedKeys().size())));
            return keyEvent("types " + shown(t.text), t.key, Qt::NoModifier, t.text);
        }
        case 16:
        case 17:
            return altKey();
        case 4:
            return pick(2) ? backspace(Qt::NoModifier)
                           : keyEvent("Delete", Qt::Key_Delete, Qt::NoModifier, u("\x7F"));
        case 5:
        case 6: {
            static const std::pair<int, const char*> moves[] = {
                {Qt::Key_Left, "Left"}, {Qt::Key_Right, "Right"}, {Qt::Key_Up, "Up"},
                {Qt::Key_Down, "Down"}, {Qt::Key_Home, "Home"},   {Qt::Key_End, "End"}};
            const auto& m = moves[pick(6)];
            const Qt::KeyboardModifiers mods = pick(2) ? shift : Qt::KeyboardModifiers();
            return keyEvent(QString::fromLatin1(mods != Qt::NoModifier ? "Shift+" : "") +
                                QString::fromLatin1(m.second),
                            m.first, mods, QString());
        }
        case 7:
            return keyEvent("Ctrl+A", Qt::Key_A, ctrl, u("\x01"));
        case 8:
            return pick(2) ? keyEvent("Ctrl+C", Qt::Key_C, ctrl, u("\x03"))
                           : keyEvent("Ctrl+X", Qt::Key_X, ctrl, u("\x18"));
        case 9:
            return keyEvent("Ctrl+V", Qt::Key_V, ctrl, u("\x16"));
        case 10: {
            const QStringList texts = outsideTexts(m_pair.lines());
            const QString clip = texts.at(pick(int(texts.size())));
            Pair* pair = &m_pair;
            return {"pastes " + shown(clip) + " from another program",
                    [clip, pair](QWidget* w, bool reference) {
                        QApplication::clipboard()->setText(reference ? pair->referencePaste(clip) : clip);
                        sendKey(w, Qt::Key_V, Qt::ControlModifier, u("\x16"));
                    }};
        }
        case 11:
            if (m_pair.undoCompared()) {
                switch (pick(3)) {
                case 0:
                    return keyEvent("Ctrl+Z", Qt::Key_Z, ctrl, u("\x1A"));
                case 1:
                    return keyEvent("Ctrl+Shift+Z", Qt::Key_Z, ctrl | shift, u("\x1A"));
                default:
                    return keyEvent("Ctrl+Y", Qt::Key_Y, ctrl, u("\x19"));
                }
            }
            return m_pair.lines() ? keyEvent("Return", Qt::Key_Return, Qt::NoModifier, u("\r"))
                                  : keyEvent("Ctrl+Left", Qt::Key_Left, ctrl, QString());
        case 12: {
            m_composing = true;
            const QString c = compositions().at(pick(int(compositions().size())));
            return {"begins to compose " + shown(c), [c](QWidget* w, bool) { inputMethod(w, c, QString()); }};
        }
        case 13:
        case 14: {
            Pair* pair = &m_pair;
            const QPoint at(pick(220), pick(m_pair.lines() ? 160 : 30));
            const bool shifted = pick(3) == 0, twice = pick(3) == 0;
            return {QStringLiteral("%1%2 at %3,%4")
                        .arg(shifted ? "Shift+" : "", twice ? "double-click" : "click")
                        .arg(at.x())
                        .arg(at.y()),
                    [=](QWidget* w, bool) {
                        click(pair->clickedIn(w), at, shifted ? Qt::ShiftModifier : Qt::NoModifier, twice);
                    }};
        }
        default:
            if (pick(2))
                return keyEvent("Ctrl+Shift+Right", Qt::Key_Right, ctrl | shift, QString());
            return shiftReturn();
        }
    }

    // Whether the platform's keys make the key undo or redo (Alt+Backspace under Windows' keys,
    // which Qt uses offscreen).
    static bool undoesOrRedoes(int code, Qt::KeyboardModifiers mods) {
        const QKeyEvent e(QEvent::KeyPress, code, mods);
        return e.matches(QKeySequence::Undo) || e.matches(QKeySequence::Redo);
    }

    Event backspace(Qt::KeyboardModifiers mods) {
        Pair* pair = &m_pair;
        const QString name = QKeySequence(QKeyCombination(mods, Qt::Key_Backspace)).toString();
        return {name, [pair, mods](QWidget* w, bool reference) {
                    if (reference && !undoesOrRedoes(Qt::Key_Backspace, mods))
                        pair->beforeBackspace(mods);
                    sendKey(w, Qt::Key_Backspace, mods, u("\b"));
                }};
    }

    Event shiftReturn() {
        Pair* pair = &m_pair;
        return {"Shift+Return", [pair](QWidget* w, bool reference) {
                    sendKey(w, Qt::Key_Return, reference ? pair->shiftReturnForReference() : Qt::ShiftModifier,
                            u("\r"));
                }};
    }

    // A key with Alt (and with Shift or Ctrl beside it), with the text the display gives for it.
    Event altKey() {
        const Qt::KeyboardModifiers alt = Qt::AltModifier;
        const auto keyEvent = [](int code, Qt::KeyboardModifiers mods, const QString& text) {
            QString name = code == Qt::Key_unknown
                               ? QKeySequence(QKeyCombination(mods, Qt::Key_A)).toString().chopped(1) + "a key"
                               : QKeySequence(QKeyCombination(mods, Qt::Key(code))).toString();
            if (!text.isEmpty() && text.at(0).isPrint())
                name += " typing " + shown(text);
            return Event{name, [=](QWidget* w, bool) { sendKey(w, code, mods, text); }};
        };
        switch (pick(9)) {
        case 0: {
            const Typed& t = typedKeys().at(pick(int(typedKeys().size())));
            return keyEvent(t.key, alt, t.text);
        }
        case 1:
            return keyEvent(Qt::Key_B, alt | Qt::ShiftModifier, u("B"));
        case 2: {
            // With Meta beside them, a key that no platform binds to anything of its own.
            static const Qt::KeyboardModifiers held[] = {alt, alt | Qt::ShiftModifier, Qt::MetaModifier};
            const Qt::KeyboardModifiers mods = held[pick(3)];
            // The area's undo is not compared here.
            if (undoesOrRedoes(Qt::Key_Backspace, mods) && !m_pair.undoCompared())
                return keyEvent(Qt::Key_Delete, mods, u("\x7F"));
            return backspace(mods);
        }
        case 3:
            return keyEvent(Qt::Key_Delete, alt, u("\x7F"));
        case 4: {
            static const int moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
                                        Qt::Key_End};
            return keyEvent(moves[pick(6)], pick(2) ? alt : alt | Qt::ShiftModifier, QString());
        }
        case 5:
            return keyEvent(Qt::Key_Return, pick(2) ? alt : alt | Qt::ShiftModifier, u("\r"));
        case 6: {
            // Ctrl+Alt: the edit keys' letters, and a letter that is none of them.
            static const std::pair<int, const char*> letters[] = {
                {Qt::Key_A, "\x01"}, {Qt::Key_C, "\x03"}, {Qt::Key_V, "\x16"}, {Qt::Key_X, "\x18"},
                {Qt::Key_Z, "\x1A"}, {Qt::Key_Q, "\x11"}};
            const auto& l = letters[pick(6)];
            return keyEvent(l.first, alt | Qt::ControlModifier, u(l.second));
        }
        case 7:
            return keyEvent(Qt::Key_unknown, alt, emojiSequences().at(pick(int(emojiSequences().size()))));
        default:
            return shiftReturn();
        }
    }

    // Runs steps events; the first difference, with the seed's steps that led to it.
    QString play(int steps) {
        const QStringList starts{u(""), u("abc def"), u("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc"),
                                 u("x\xC2\xA0y \xF0\x9F\x98\x80 z")};
        const QString start = starts.at(pick(int(starts.size())));
        std::vector<Event> events;
        for (int i = 0; i < steps; ++i)
            events.push_back(next());
        return playEvents(start, events);
    }

    // The events from the text start, each to both; the first difference.
    QString playEvents(const QString& start, const std::vector<Event>& events) {
        QStringList done;
        m_pair.setText(start);
        done << "set \"" + shown(start) + "\"";
        for (size_t i = 0; i < events.size(); ++i) {
            const Event& e = events.at(i);
            done << e.name;
            // The subject first: what it copies is the clipboard the reference goes on from.
            const QString before = m_pair.state();
            e.act(m_pair.subject(), false);
            if (m_pair.state() != before)
                ++changes;
            const QString clip = QApplication::clipboard()->text();
            QApplication::clipboard()->setText(m_pair.referencePaste(clip));
            e.act(m_pair.reference(), true);
            QApplication::clipboard()->setText(clip);
            const QString d = m_pair.difference();
            if (!d.isEmpty())
                return QStringLiteral("step %1: %2\n  steps: %3").arg(i + 1).arg(d, done.join(", "));
        }
        return QString();
    }

    // The steps that changed the subject's text, selection or composition.
    int changes = 0;

private:
    Pair& m_pair;
    std::mt19937 m_rng;
    bool m_composing = false;
};

constexpr int kSeeds = 60;
constexpr int kSteps = 60;

void playSeeds(const std::function<std::unique_ptr<Pair>()>& make, unsigned salt) {
    std::unique_ptr<Pair> pair = make();
    int changes = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        QApplication::clipboard()->setText(QString());
        Sequence run(*pair, unsigned(seed) * 2654435761u + salt);
        const QString fault = run.play(kSteps);
        if (!fault.isEmpty())
            ADD_FAILURE() << "seed " << seed << ", " << fault.toStdString();
        changes += run.changes;
    }
    // The events reached the control: most steps change what it shows.
    EXPECT_GT(changes, kSeeds * kSteps / 3);
}

TEST(TextControlsAgainstQt, AFieldActsAsAPlainLineEditOnTheSameEvents) {
    playSeeds([] { return std::make_unique<FieldPair>(); }, 0);
}

Event keyStep(const char* name, int code, Qt::KeyboardModifiers mods, const QString& text) {
    return {QString::fromLatin1(name), [=](QWidget* w, bool) { sendKey(w, code, mods, text); }};
}

// Sequences that once differed.
TEST(TextControlsAgainstQt, AFieldActsAsALineEditInTheCasesThatDiffered) {
    FieldPair pair;
    Sequence steps(pair, 0);
    const Event emoji = keyStep("types an emoji", Qt::Key_unknown, {}, u("\xF0\x9F\x98\x80"));
    const Event backspace = keyStep("Backspace", Qt::Key_Backspace, {}, u("\b"));
    const Event undo = keyStep("Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, u("\x1A"));
    const Event redo = keyStep("Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, u("\x1A"));
    const struct {
        const char* what;
        QString start;
        std::vector<Event> events;
    } cases[] = {
        // Backspace after a character beyond the first plane is a step of the typing before it.
        {"an emoji typed, taken back and undone",
         u("x"),
         {keyStep("types a", Qt::Key_A, {}, u("a")), emoji, keyStep("types b", Qt::Key_B, {}, u("b")),
          backspace, backspace, undo, redo}},
        {"an emoji given, taken back and undone",
         u("a\xF0\x9F\x98\x80"),
         {keyStep("End", Qt::Key_End, {}, QString()), backspace, undo, redo, undo}},
        // An accent typed after an emoji of several code points goes alone, as after a letter.
        {"an accent typed after a joined emoji, taken back",
         u("x\xE2\x9D\xA4\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x94\xA5"),
         {keyStep("End", Qt::Key_End, {}, QString()), keyStep("types an accent", Qt::Key_unknown, {}, u("\xCC\x81")),
          backspace, undo}},
        // Qt's field takes a code point back with Meta held: the field takes the emoji whole.
        {"a flag and a thumb with its skin tone taken back with Meta held",
         u("x\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"),
         {keyStep("End", Qt::Key_End, {}, QString()), steps.backspace(Qt::MetaModifier),
          steps.backspace(Qt::MetaModifier | Qt::ShiftModifier), undo}},
    };
    for (const auto& c : cases) {
        Sequence run(pair, 0);
        const QString fault = run.playEvents(c.start, c.events);
        EXPECT_TRUE(fault.isEmpty()) << c.what << ": " << fault.toStdString();
    }
}

TEST(TextControlsAgainstQt, AWrappedAreaWithSpellingActsAsAPlainTextEditOnTheSameEvents) {
    const Spelling::PrivateHome home;
    playSeeds([] { return std::make_unique<AreaPair>(QPlainTextEdit::WidgetWidth); }, 1);
}

TEST(TextControlsAgainstQt, AnUnwrappedAreaWithSpellingActsAsAPlainTextEditOnTheSameEvents) {
    const Spelling::PrivateHome home;
    playSeeds([] { return std::make_unique<AreaPair>(QPlainTextEdit::NoWrap); }, 2);
}

} // namespace text_controls_against_qt
