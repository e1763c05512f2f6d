#pragma once
// A plain model of what the user sees in a text area, and random sequences of the user's keys
// (sent as the window system sends them, to the focused area) and of the program's own calls,
// each step checked against the model: after every step Text(), the caret and the selection are
// what the model says, with every character that was given kept as it was.
//
// The keys: typing (letters, a no-break space, a combining accent, emoji and their joiners, a
// line or paragraph separator typed as text), Tab, Return and Enter with every modifier,
// Backspace and Delete with every modifier, the arrows with and without Shift, Ctrl+Home and
// Ctrl+End, Select All, cut, copy and paste (the area's own copy, an outside text with CR LF, an
// empty clipboard), an input method's text with line breaks, undo and redo. The program's calls:
// setText, AppendText and setSelText with texts that hold U+00A0, U+2028, U+2029, U+FDD0, U+FDD1,
// CR, LF, tabs, emoji and combining marks. With composing on, also an input method's composition
// (Qt's preedit, shown at the caret and no part of the text), its end, a commit that leaves a new
// composition, and the keys that move the caret by lines (what they do is learned from the area).
//
// The model: a line break the user types is a line feed (a return before a line separator is two);
// what is given (set, appended, put in, pasted) keeps its characters (CR LF and CR as LF);
// Backspace takes back one code point, or an emoji with its joiners whole (a joiner or a selector
// after a letter or a blank goes alone, and an emoji after a letter of any script is whole); Delete removes what the
// caret steps over (one grapheme); a run of typing is one step of undo until the caret moves; every other
// edit is a step of its own, what the program puts in place of the selection too, and in the undoing field a
// Cut or a Paste that changes nothing as well; the program's setText and AppendText end the history.
// A composition is no text; a key or a call of the program ends it, and one that begins over a
// selection takes the selection away.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <functional>
#include <optional>
#include <random>

#include "platform/ui/TextArea.h"

namespace TextEditModel {

inline QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The text with every character outside printable ASCII as <hex>.
inline QString shown(const QString& text) {
    QString out;
    for (const QChar c : text)
        out +=
            c.unicode() >= 0x20 && c.unicode() < 0x7F ? QString(c) : QString::asprintf("<%04X>", c.unicode());
    return out;
}

// The lines of area that show a composition, as "line:position:text".
inline QStringList compositionsShown(const TextArea* area) {
    QStringList out;
    for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next())
        if (const QTextLayout* l = b.layout(); l && !l->preeditAreaText().isEmpty())
            out << QStringLiteral("%1:%2:%3")
                       .arg(b.blockNumber())
                       .arg(l->preeditAreaPosition())
                       .arg(shown(l->preeditAreaText()));
    return out;
}

// A key as the window system sends it to w: the shortcut check first (true when w takes the key
// there), then the press and the release.
inline bool shortcutCheck(QWidget* w, int code, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent over(QEvent::ShortcutOverride, code, mods, text);
    QApplication::sendEvent(w, &over);
    return over.isAccepted();
}
inline void pressAndRelease(QWidget* w, int code, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, mods, text);
    QApplication::sendEvent(w, &release);
}
inline void sendKey(QWidget* w, int code, Qt::KeyboardModifiers mods, const QString& text) {
    shortcutCheck(w, code, mods, text);
    pressAndRelease(w, code, mods, text);
}

// An input method's text, committed to w.
inline void commitText(QWidget* w, const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// Pieces of the texts the program gives: every character an area must keep.
inline const QStringList& givenPieces() {
    static const QStringList pieces{
        u("ab"),
        u(" "),
        u("\t"),
        QString(QChar(0x00A0)),
        QString(QChar(0x2028)),
        QString(QChar(0x2029)),
        QString(QChar(0xFDD0)),
        QString(QChar(0xFDD1)),
        u("\n"),
        u("\r\n"),
        u("\r"),
        u("\xF0\x9F\x98\x80"),                             // an emoji beyond the first plane
        u("e\xCC\x81"),                                    // e and a combining acute
        u("\xCC\x81"),                                     // a combining acute alone
        u("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"),             // a flag
        u("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"), // a joined emoji
        u("\xE2\x9D\xA4\xEF\xB8\x8F"),                     // an emoji presentation
        u("\xE0\xB6\x9A\xE0\xB7\x8A\xE2\x80\x8D"),         // a Sinhala consonant, virama and joiner
        u("Z"),
    };
    return pieces;
}

// Text typed as keys: what the key gives, and the key's code.
struct TypedKey {
    QString text;
    int key;
};
inline const std::vector<TypedKey>& typedKeys() {
    static const std::vector<TypedKey> keys{
        {u("a"), Qt::Key_A},
        {u("q"), Qt::Key_Q},
        {u(" "), Qt::Key_Space},
        {QString(QChar(0x00A0)), Qt::Key_nobreakspace},
        {u("\xCC\x81"), Qt::Key_unknown},
        {u("\xC3\xA9"), Qt::Key_Eacute},
        {u("\xF0\x9F\x98\x80"), Qt::Key_unknown},
        {u("\xE2\x80\x8D"), Qt::Key_unknown},
        {u("\xEF\xB8\x8F"), Qt::Key_unknown},
        {u("\xF0\x9F\x87\xA9"), Qt::Key_unknown},
        {QString(QChar(0x2028)), Qt::Key_unknown},
        {QString(QChar(0x2029)), Qt::Key_unknown},
        {u("\xE0\xB4\x95"), Qt::Key_unknown},  // a Malayalam consonant
        {u("\xE0\xB5\x8D"), Qt::Key_unknown},  // its virama
        {u("x\r") + QChar(0x2028), Qt::Key_X}, // a return before a line separator: two breaks
    };
    return keys;
}

// An input method's texts.
inline const QStringList& committedTexts() {
    static const QStringList texts{u("x\ny"),
                                   QString(QChar(0x2028)),
                                   QString(QChar(0x2029)),
                                   u("a\r\nb\rc"),
                                   u("\xE3\x81\x8B\xE3\x81\xAA"),
                                   u("n") + QChar(0xFDD0),
                                   u("\r") + QChar(0x2028)};
    return texts;
}

// An input method's compositions.
inline const QStringList& composedTexts() {
    static const QStringList texts{
        u("a"),   u("a") + QChar(0x00A0) + u("b"), u("x") + QChar(0x2028) + u("y"), QString(QChar(0x2029)),
        u("n\n"), u("\xE3\x81\x8B\xE3\x81\xAA"),   u("\xF0\x9F\x98\x80"),           u("\xCC\x81")};
    return texts;
}

// Where the next choice comes from: a seeded generator, or a fuzzer's bytes.
class Chooser {
public:
    virtual ~Chooser() = default;
    // A number from 0 to n - 1.
    virtual int pick(int n) = 0;
    // False when a fuzzer's input is used up.
    virtual bool more() const { return true; }
};

class SeededChooser : public Chooser {
public:
    explicit SeededChooser(unsigned seed) : m_rng(seed) {}
    int pick(int n) override { return n <= 1 ? 0 : int(m_rng() % unsigned(n)); }

private:
    std::mt19937 m_rng;
};

class BytesChooser : public Chooser {
public:
    BytesChooser(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int pick(int n) override {
        if (m_at >= m_size || n <= 1)
            return 0;
        return m_data[m_at++] % n;
    }
    bool more() const override { return m_at < m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// What the user sees and can undo.
class Model {
public:
    QString text;
    int anchor = 0, pos = 0;
    std::optional<QString> clipboard;
    // The input method's composition shown at the caret.
    QString composed;
    // Cut with nothing selected and Paste with nothing to put in are steps all the same (the
    // undoing field's Edit commands); the plain area makes none of them.
    bool everyCommandIsAStep = false;

    int selStart() const { return qMin(anchor, pos); }
    int selEnd() const { return qMax(anchor, pos); }
    bool hasSelection() const { return anchor != pos; }

    static QString givenText(const QString& t) {
        QString s = t;
        s.replace(u("\r\n"), u("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return s;
    }
    // A line break the user types is a line feed, however it was typed.
    static QString typedText(const QString& t) {
        QString s = givenText(t);
        for (QChar& c : s)
            if (c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0xFDD0) || c == QChar(0xFDD1))
                c = QLatin1Char('\n');
        return s;
    }
    // The text as lines: every character the area shows as a line break a line feed.
    QString lines() const {
        QString s = text;
        for (QChar& c : s)
            if (c == QChar(0x2029) || c == QChar(0xFDD0) || c == QChar(0xFDD1))
                c = QLatin1Char('\n');
        return s;
    }
    // Where the caret goes from p by one character the user sees: a line break is one, and the
    // characters of a line are those of the line alone, as the area lays each line out.
    int nextStop(int p) const {
        if (p >= text.size())
            return int(text.size());
        if (lines().at(p) == QLatin1Char('\n'))
            return p + 1;
        Line line = lineAt(p);
        return line.start + int(line.characters.toNextBoundary());
    }
    int previousStop(int p) const {
        if (p <= 0)
            return 0;
        if (lines().at(p - 1) == QLatin1Char('\n'))
            return p - 1;
        Line line = lineAt(p);
        return line.start + int(qMax<qsizetype>(0, line.characters.toPreviousBoundary()));
    }
    // A code point that is an emoji by itself (enough for the texts typed and given here).
    static bool isEmoji(char32_t c) {
        return (c >= 0x1F000 && !(c >= 0x1F1E6 && c <= 0x1F1FF) && c < 0x1FB00) ||
               (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2300 && c <= 0x23FF) || (c >= 0x2B00 && c <= 0x2BFF) ||
               c == 0xA9 || c == 0xAE;
    }
    // What joins an emoji to itself: a presentation selector, a skin tone, a flag's letter, a keycap,
    // a tag.
    static bool modifiesEmoji(char32_t c) {
        return c == 0xFE0E || c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) ||
               (c >= 0x1F1E6 && c <= 0x1F1FF) || (c >= 0xE0020 && c <= 0xE007F);
    }
    // Whether a cluster that starts with base is an emoji that c belongs to: after a keycap's digit,
    // "#" or "*", or after an emoji or a flag's letter. After anything else (a blank) c goes alone.
    static bool startsEmoji(char32_t base, char32_t c) {
        if (c == 0x20E3)
            return (base >= '0' && base <= '9') || base == '#' || base == '*';
        return isEmoji(base) || (base >= 0x1F1E6 && base <= 0x1F1FF);
    }
    // What Backspace takes back at the caret: one code point, or an emoji with its joiners whole. A
    // zero-width joiner belongs to an emoji only after one (its selectors, skin tone and marks between);
    // after a letter (a virama and a joiner in Malayalam or Sinhala) it is a code point of its own.
    int backspaceFrom(int p) const {
        if (p <= 0)
            return 0;
        const QString l = lines();
        if (l.at(p - 1) == QLatin1Char('\n'))
            return p - 1;
        // The character before the caret, as the line up to the caret makes it (what follows the
        // caret changes nothing of what Backspace takes), of the code points of no script that end
        // it: an emoji is made of them alone, and a letter before them is no part of it.
        int start = int(l.lastIndexOf(QLatin1Char('\n'), p - 1)) + 1;
        for (int i = p; i > start;) {
            const int code =
                i >= 2 && l.at(i - 1).isLowSurrogate() && l.at(i - 2).isHighSurrogate() ? i - 2 : i - 1;
            const QChar::Script script = QChar::script(QStringView(l).mid(code, i - code).toUcs4().value(0));
            if (script != QChar::Script_Common && script != QChar::Script_Inherited) {
                start = i;
                break;
            }
            i = code;
        }
        QTextBoundaryFinder before(QTextBoundaryFinder::Grapheme, l.mid(start, p - start));
        before.toEnd();
        const int cluster = start + int(qMax<qsizetype>(0, before.toPreviousBoundary()));
        const QList<uint> points = QStringView(l).mid(cluster, p - cluster).toUcs4();
        // An accent after an emoji goes alone, as after a letter.
        const QChar::Category lastCategory = QChar::category(points.value(points.size() - 1));
        if (!modifiesEmoji(points.value(points.size() - 1)) &&
            (lastCategory == QChar::Mark_NonSpacing || lastCategory == QChar::Mark_SpacingCombining ||
             lastCategory == QChar::Mark_Enclosing))
            return p - (QChar::requiresSurrogates(points.value(points.size() - 1)) ? 2 : 1);
        for (qsizetype i = 0; i < points.size(); ++i) {
            if (modifiesEmoji(points.at(i)) && startsEmoji(points.first(), points.at(i)))
                return cluster;
            if (points.at(i) != 0x200D)
                continue;
            qsizetype before = i - 1;
            while (before >= 0 && (points.at(before) == 0xFE0E || points.at(before) == 0xFE0F ||
                                   (points.at(before) >= 0x1F3FB && points.at(before) <= 0x1F3FF) ||
                                   QChar::category(points.at(before)) == QChar::Mark_NonSpacing ||
                                   QChar::category(points.at(before)) == QChar::Mark_Enclosing))
                --before;
            if (before >= 0 && isEmoji(points.at(before)))
                return cluster;
        }
        return p >= 2 && text.at(p - 1).isLowSurrogate() && text.at(p - 2).isHighSurrogate() ? p - 2 : p - 1;
    }

    // ---- the user's edits ----
    void type(const QString& typed) {
        const QString t = typedText(typed);
        if (t.isEmpty())
            return;
        const int s = selStart(), e = selEnd();
        if (m_typing && s == e && s == m_runAt + m_runText.size() && m_done == m_steps.size()) {
            text.insert(s, t);
            anchor = pos = s + int(t.size());
            m_runText += t;
            runGoesOn();
            return;
        }
        edit(s, e, t);
        m_typing = true;
        m_runAt = s;
        m_runText = t;
    }
    // A typed deletion of [from, to) (the selection, when there is one).
    void typedDelete(int from, int to) {
        if (hasSelection()) {
            from = selStart();
            to = selEnd();
        }
        if (from >= to)
            return;
        const QString gone = text.mid(from, to - from);
        if (m_typing && !hasSelection() && m_done == m_steps.size() && to == m_runAt + m_runText.size() &&
            m_runText.endsWith(gone)) {
            text.remove(from, to - from);
            anchor = pos = from;
            m_runText.chop(gone.size());
            runGoesOn();
            return;
        }
        edit(from, to, QString());
    }
    void backspace() {
        if (hasSelection())
            typedDelete(selStart(), selEnd());
        else
            typedDelete(backspaceFrom(pos), pos);
    }
    void forwardDelete() {
        if (hasSelection())
            typedDelete(selStart(), selEnd());
        else
            typedDelete(pos, nextStop(pos));
    }
    void copy() {
        if (hasSelection())
            clipboard = text.mid(selStart(), selEnd() - selStart());
    }
    void cut() {
        if (!hasSelection()) {
            unchangedStep();
            return;
        }
        copy();
        edit(selStart(), selEnd(), QString());
    }
    // An empty clipboard takes nothing away, the selection included.
    void paste() {
        const QString t = givenText(clipboard.value_or(QString()));
        if (!t.isEmpty())
            edit(selStart(), selEnd(), t);
        else
            unchangedStep();
    }
    // With nothing to undo or redo, nothing changes, an open run of typing included.
    void undo() {
        if (m_done == 0)
            return;
        m_typing = false;
        const Step& s = m_steps.at(--m_done);
        text = s.before;
        anchor = s.beforeStart;
        pos = s.beforeStart + s.beforeLength;
    }
    void redo() {
        if (m_done == m_steps.size())
            return;
        m_typing = false;
        const Step& s = m_steps.at(m_done++);
        text = s.after;
        anchor = s.afterStart;
        pos = s.afterStart + s.afterLength;
    }
    // The caret or the selection moved by a key; a cursor key closes typing even where the caret
    // cannot move.
    void moveTo(int newAnchor, int newPos, bool cursorKey) {
        if (cursorKey || newAnchor != anchor || newPos != pos)
            m_typing = false;
        anchor = newAnchor;
        pos = newPos;
    }

    // ---- an input method's composition ----
    // A composition that differs from the one shown takes the selection away first.
    void compose(const QString& c) {
        if (c != composed && hasSelection())
            typedDelete(selStart(), selEnd());
        composed = c;
    }
    void commitComposed(const QString& committed, const QString& c) {
        type(committed);
        composed = c;
    }

    // ---- the program's calls ----
    void setText(const QString& t) {
        endHistory();
        text = givenText(t);
        anchor = pos = 0;
    }
    void appendText(const QString& t) {
        endHistory();
        const int end = int(text.size());
        text += givenText(t);
        // A caret at the end stays at the end.
        if (anchor == end)
            anchor = int(text.size());
        if (pos == end)
            pos = int(text.size());
    }
    // Put in on the user's command: a step of its own, as a paste.
    void setSelText(const QString& t) {
        const QString g = givenText(t);
        if (!g.isEmpty() || hasSelection())
            edit(selStart(), selEnd(), g);
    }

private:
    struct Step {
        QString before, after;
        int beforeStart, beforeLength;
        int afterStart, afterLength;
    };
    // The line that holds p, its characters' boundaries found from p.
    struct Line {
        int start;
        QTextBoundaryFinder characters;
    };
    Line lineAt(int p) const {
        const QString l = lines();
        const int start = p > 0 ? int(l.lastIndexOf(QLatin1Char('\n'), p - 1)) + 1 : 0;
        const qsizetype end = l.indexOf(QLatin1Char('\n'), p);
        Line line{start, QTextBoundaryFinder(QTextBoundaryFinder::Grapheme,
                                             l.mid(start, (end < 0 ? l.size() : end) - start))};
        line.characters.setPosition(p - start);
        return line;
    }
    // An edit of its own (a paste, a cut, what starts a run of typing): the caret after what went
    // in.
    void edit(int from, int to, const QString& t) {
        Step step{text, QString(), selStart(), selEnd() - selStart(), 0, 0};
        text.replace(from, to - from, t);
        anchor = pos = from + int(t.size());
        step.after = text;
        step.afterStart = pos;
        push(step);
    }
    // A command that changed nothing, where it is a step: undo and redo leave the selection.
    void unchangedStep() {
        if (everyCommandIsAStep)
            push(Step{text, text, selStart(), selEnd() - selStart(), selStart(), selEnd() - selStart()});
    }
    // The step of the open run of typing takes the text and the caret as they are now.
    void runGoesOn() {
        m_steps.last().after = text;
        m_steps.last().afterStart = pos;
    }
    void push(const Step& step) {
        m_steps.resize(m_done);
        m_steps.append(step);
        m_done = m_steps.size();
        m_typing = false;
    }
    void endHistory() {
        m_steps.clear();
        m_done = 0;
        m_typing = false;
    }
    QList<Step> m_steps;
    qsizetype m_done = 0;
    bool m_typing = false;
    int m_runAt = 0;
    QString m_runText;
};

// Drives an area with random steps and checks it against the model after each. The area must be
// shown, editable and focused; the clipboard is the application's. undoing: the area is the
// program's undoing field.
class Run {
public:
    Run(TextArea* area, Chooser& chooser, bool undoing, bool composing = false)
        : m_area(area), m_choose(chooser), m_undoing(undoing), m_composing(composing) {}

    // Runs up to steps steps; false with what went wrong in error().
    bool run(int steps) {
        m_area->setText(QString());
        m_model = Model();
        m_model.everyCommandIsAStep = m_undoing;
        QApplication::clipboard()->clear();
        for (int i = 0; i < steps && m_choose.more(); ++i) {
            step();
            if (!check())
                return false;
        }
        return true;
    }
    QString error() const { return m_error + QStringLiteral("\nsteps:\n") + m_log.join(QLatin1Char('\n')); }
    const Model& model() const { return m_model; }

private:
    QString piecesText(int most) {
        QString t;
        const int n = m_choose.pick(most + 1);
        for (int i = 0; i < n; ++i)
            t += givenPieces().at(m_choose.pick(int(givenPieces().size())));
        return t;
    }
    QWidget* target() const {
        QWidget* f = QApplication::focusWidget();
        return f == m_area ? f : m_area;
    }
    // A key as the window system sends it: the shortcut check first, then the press and the release.
    void key(int code, Qt::KeyboardModifiers mods, const QString& text) {
        sendKey(target(), code, mods, text);
    }
    // What the document shows for a text: every line break a block break.
    static QString shownByTheDocument(QString t) {
        for (QChar& c : t)
            if (c == QLatin1Char('\n') || c == QChar(0xFDD0) || c == QChar(0xFDD1))
                c = QChar(0x2029);
        return t;
    }
    static bool splitsCodePoint(const QString& t, int at) {
        return at > 0 && at < t.size() && t.at(at - 1).isHighSurrogate() && t.at(at).isLowSurrogate();
    }
    static bool matches(int code, Qt::KeyboardModifiers mods, QKeySequence::StandardKey k) {
        const QKeyEvent e(QEvent::KeyPress, code, mods);
        return e.matches(k);
    }
    static Qt::KeyboardModifiers modifiers(int i) {
        static const Qt::KeyboardModifiers all[] = {
            Qt::NoModifier,
            Qt::ShiftModifier,
            Qt::ControlModifier,
            Qt::AltModifier,
            Qt::MetaModifier,
            Qt::ControlModifier | Qt::ShiftModifier,
            Qt::AltModifier | Qt::ShiftModifier,
            Qt::ControlModifier | Qt::AltModifier,
        };
        return all[i % 8];
    }
    static QString modifierNames(Qt::KeyboardModifiers m) {
        QString s;
        if (m & Qt::ControlModifier)
            s += QStringLiteral("Ctrl+");
        if (m & Qt::AltModifier)
            s += QStringLiteral("Alt+");
        if (m & Qt::MetaModifier)
            s += QStringLiteral("Meta+");
        if (m & Qt::ShiftModifier)
            s += QStringLiteral("Shift+");
        if (m & Qt::KeypadModifier)
            s += QStringLiteral("Keypad+");
        return s;
    }
    // An edit key the model knows by the platform's bindings; false when it is none of them.
    bool editCommand(int code, Qt::KeyboardModifiers mods) {
        if (matches(code, mods, QKeySequence::Undo))
            m_model.undo();
        else if (matches(code, mods, QKeySequence::Redo))
            m_model.redo();
        else if (matches(code, mods, QKeySequence::Cut))
            m_model.cut();
        else if (matches(code, mods, QKeySequence::Paste))
            m_model.paste();
        else if (matches(code, mods, QKeySequence::Copy))
            m_model.copy();
        else
            return false;
        return true;
    }
    // A word deletion (Qt's own): what it takes the model learns from the area, and checks that it
    // is one stretch beside the caret whose far end splits no code point. (Qt's word ends may
    // part a no-break space from its accent.)
    void wordDelete(bool backward) {
        if (m_model.hasSelection()) {
            m_model.typedDelete(m_model.selStart(), m_model.selEnd());
            return;
        }
        const QString now = m_area->Text();
        const int gone = int(m_model.text.size() - now.size());
        if (gone <= 0)
            return;
        const int from = backward ? m_model.pos - gone : m_model.pos;
        const int to = from + gone;
        if (from < 0 || to > m_model.text.size() || m_model.text.left(from) + m_model.text.mid(to) != now ||
            splitsCodePoint(m_model.text, backward ? from : to)) {
            m_wordFault = QStringLiteral(
                "a word deletion took what is no stretch of whole code points beside the caret");
            return;
        }
        m_model.typedDelete(from, to);
    }

    // Backspace or Delete, with or without modifiers.
    void deletionKey(bool backward) {
        const Qt::KeyboardModifiers mods = m_choose.pick(2) ? Qt::NoModifier : modifiers(m_choose.pick(8));
        const int code = backward ? Qt::Key_Backspace : Qt::Key_Delete;
        m_log << modifierNames(mods) + (backward ? u("Backspace") : u("Delete"));
        key(code, mods, backward ? u("\b") : u("\x7F"));
        if (editCommand(code, mods))
            return;
        if (backward && !(mods & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
            m_model.backspace();
        else if (!backward && matches(code, mods, QKeySequence::Delete))
            m_model.forwardDelete();
        else if (matches(code, mods,
                         backward ? QKeySequence::DeleteStartOfWord : QKeySequence::DeleteEndOfWord))
            wordDelete(backward);
    }

    // An input method's event: its composition, with the caret in it or hidden, and what it commits.
    void inputMethod(const QString& composing, const QString& committed) {
        QList<QInputMethodEvent::Attribute> attributes;
        const int how = m_choose.pick(3);
        if (how == 1)
            attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(composing.size()), 1);
        else if (how == 2)
            attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 0, 0);
        if (!composing.isEmpty() && m_choose.pick(2)) {
            QTextCharFormat f;
            f.setFontUnderline(true);
            attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0,
                                                       int(composing.size()), f);
        }
        QInputMethodEvent e(composing, attributes);
        if (!committed.isEmpty())
            e.setCommitString(committed);
        QApplication::sendEvent(target(), &e);
    }
    // A key that moves the caret by lines or pages: where it goes the model learns from the area,
    // which must keep the caret on the text, whole characters apart, the anchor where Shift holds it.
    void lineKey() {
        static const struct {
            int code;
            const char* name;
        } keys[] = {{Qt::Key_Up, "Up"},         {Qt::Key_Down, "Down"},
                    {Qt::Key_PageUp, "PageUp"}, {Qt::Key_PageDown, "PageDown"},
                    {Qt::Key_Home, "Home"},     {Qt::Key_End, "End"}};
        m_model.composed.clear();
        const auto& k = keys[m_choose.pick(6)];
        const bool shift = m_choose.pick(3) == 0;
        m_log << (shift ? u("Shift+") : QString()) + QString::fromLatin1(k.name);
        key(k.code, shift ? Qt::ShiftModifier : Qt::NoModifier, QString());
        const QTextCursor c = m_area->textCursor();
        const int n = int(m_model.text.size());
        // Without Shift a move leaves no selection; a key that moves nothing leaves it as it was.
        const bool stayed = c.position() == m_model.pos && c.anchor() == m_model.anchor;
        const int anchor = shift || stayed ? m_model.anchor : c.position();
        if (c.position() < 0 || c.position() > n ||
            (c.position() != m_model.pos && splitsCodePoint(m_model.text, c.position())))
            m_wordFault = u("a line key put the caret outside the text or within a character: %1 (was %2)")
                              .arg(c.position())
                              .arg(m_model.pos);
        else if (c.anchor() != anchor)
            m_wordFault = u("a line key put the anchor at %1, not %2").arg(c.anchor()).arg(anchor);
        if (!m_wordFault.isEmpty())
            return;
        m_model.moveTo(anchor, c.position(), k.code == Qt::Key_Up || k.code == Qt::Key_Down);
    }

    void step() {
        const int kind = m_choose.pick(m_composing ? 28 : 24);
        // A key or a call of the program ends a composition; another program's copy does not.
        if (kind < 24 && kind != 17)
            m_model.composed.clear();
        switch (kind) {
        case 0:
        case 1:
        case 2: {
            const TypedKey& k = typedKeys().at(m_choose.pick(int(typedKeys().size())));
            m_log << QStringLiteral("type ") + shown(k.text);
            key(k.key, Qt::NoModifier, k.text);
            m_model.type(k.text);
            break;
        }
        case 3: {
            m_log << QStringLiteral("Tab");
            key(Qt::Key_Tab, Qt::NoModifier, u("\t"));
            m_model.type(u("\t"));
            break;
        }
        case 4:
        case 5: {
            const bool enter = m_choose.pick(3) == 0;
            Qt::KeyboardModifiers mods = modifiers(m_choose.pick(8));
            if (enter)
                mods |= Qt::KeypadModifier;
            const int code = enter ? Qt::Key_Enter : Qt::Key_Return;
            m_log << modifierNames(mods) + (enter ? u("Enter") : u("Return"));
            key(code, mods, u("\r"));
            // Qt types a break for these; the other combinations type nothing.
            if (matches(code, mods, QKeySequence::InsertParagraphSeparator) ||
                matches(code, mods, QKeySequence::InsertLineSeparator))
                m_model.type(u("\n"));
            break;
        }
        case 6:
        case 7:
            deletionKey(true);
            break;
        case 8:
        case 9:
            deletionKey(false);
            break;
        case 10:
        case 11: {
            const bool left = m_choose.pick(2);
            const bool shift = m_choose.pick(3) != 0;
            m_log << (shift ? u("Shift+") : QString()) + (left ? u("Left") : u("Right"));
            key(left ? Qt::Key_Left : Qt::Key_Right, shift ? Qt::ShiftModifier : Qt::NoModifier, QString());
            const Model& m = m_model;
            if (shift)
                m_model.moveTo(m.anchor, left ? m.previousStop(m.pos) : m.nextStop(m.pos), true);
            else if (m.hasSelection())
                m_model.moveTo(left ? m.selStart() : m.selEnd(), left ? m.selStart() : m.selEnd(), true);
            else {
                const int p = left ? m.previousStop(m.pos) : m.nextStop(m.pos);
                m_model.moveTo(p, p, true);
            }
            break;
        }
        case 12: {
            const int which = m_choose.pick(3);
            const int end = int(m_model.text.size());
            if (which == 0) {
                m_log << u("Ctrl+Home");
                key(Qt::Key_Home, Qt::ControlModifier, QString());
                m_model.moveTo(0, 0, false);
            } else if (which == 1) {
                m_log << u("Ctrl+End");
                key(Qt::Key_End, Qt::ControlModifier, QString());
                m_model.moveTo(end, end, false);
            } else {
                m_log << u("Ctrl+Shift+End");
                key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, QString());
                m_model.moveTo(m_model.anchor, end, false);
            }
            break;
        }
        case 13:
            m_log << u("Ctrl+A");
            key(Qt::Key_A, Qt::ControlModifier, u("\x01"));
            m_model.moveTo(0, int(m_model.text.size()), false);
            break;
        case 14: {
            const bool shifted = m_choose.pick(3) == 0;
            m_log << (shifted ? u("Shift+Delete") : u("Ctrl+X"));
            if (shifted)
                key(Qt::Key_Delete, Qt::ShiftModifier, u("\x7F"));
            else
                key(Qt::Key_X, Qt::ControlModifier, u("\x18"));
            m_model.cut();
            break;
        }
        case 15:
            m_log << u("Ctrl+C");
            key(Qt::Key_C, Qt::ControlModifier, u("\x03"));
            m_model.copy();
            break;
        case 16: {
            const bool shifted = m_choose.pick(3) == 0;
            m_log << (shifted ? u("Shift+Insert") : u("Ctrl+V"));
            if (shifted)
                key(Qt::Key_Insert, Qt::ShiftModifier, QString());
            else
                key(Qt::Key_V, Qt::ControlModifier, u("\x16"));
            m_model.paste();
            break;
        }
        case 17: {
            // Another program copies: lines that end in CR LF or CR, or nothing at all.
            const int what = m_choose.pick(4);
            if (what == 0) {
                m_log << u("outside: clipboard emptied");
                QApplication::clipboard()->clear();
                m_model.clipboard.reset();
            } else {
                const QString t =
                    piecesText(3) + u("\r\n") + piecesText(2) + (what == 1 ? u("\r") : u("\r\n"));
                m_log << u("outside: copied ") + shown(t);
                QApplication::clipboard()->setText(t);
                m_model.clipboard = t;
            }
            break;
        }
        case 18:
        case 19: {
            const int which = m_choose.pick(4);
            const struct {
                int code;
                Qt::KeyboardModifiers mods;
                const char* name;
            } undoKeys[] = {{Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
                            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
                            {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y"},
                            {Qt::Key_Backspace, Qt::AltModifier, "Alt+Backspace"}};
            const auto& k = undoKeys[which];
            m_log << QString::fromLatin1(k.name);
            key(k.code, k.mods, which == 3 ? u("\b") : QString());
            editCommand(k.code, k.mods);
            break;
        }
        case 20: {
            const QString t = committedTexts().at(m_choose.pick(int(committedTexts().size())));
            m_log << u("input method commits ") + shown(t);
            commitText(target(), t);
            m_model.type(t);
            break;
        }
        case 21: {
            const QString t = piecesText(6);
            m_log << u("setText ") + shown(t);
            m_area->setText(t);
            m_model.setText(t);
            break;
        }
        case 22: {
            const QString t = piecesText(4);
            m_log << u("AppendText ") + shown(t);
            m_area->AppendText(t);
            m_model.appendText(t);
            break;
        }
        case 23: {
            const QString t = piecesText(3);
            m_log << u("setSelText ") + shown(t);
            m_area->setSelText(t);
            m_model.setSelText(t);
            break;
        }
        case 24: {
            const QString t = composedTexts().at(m_choose.pick(int(composedTexts().size())));
            m_log << u("input method composes ") + shown(t);
            inputMethod(t, QString());
            m_model.compose(t);
            break;
        }
        case 25:
            m_log << u("input method ends its composition");
            inputMethod(QString(), QString());
            m_model.compose(QString());
            break;
        case 26: {
            const QString t = committedTexts().at(m_choose.pick(int(committedTexts().size())));
            const QString c = composedTexts().at(m_choose.pick(int(composedTexts().size())));
            m_log << u("input method commits ") + shown(t) + u(" and composes ") + shown(c);
            inputMethod(c, t);
            m_model.commitComposed(t, c);
            break;
        }
        default:
            lineKey();
            break;
        }
    }
    // The lines that show a composition; the model's at the caret.
    QStringList compositionsShown() const { return TextEditModel::compositionsShown(m_area); }
    QStringList compositionsExpected() const {
        if (m_model.composed.isEmpty())
            return {};
        const QTextBlock b = m_area->document()->findBlock(m_model.pos);
        return {QStringLiteral("%1:%2:%3")
                    .arg(b.blockNumber())
                    .arg(m_model.pos - b.position())
                    .arg(shown(m_model.composed))};
    }

    bool check() {
        const QTextCursor c = m_area->textCursor();
        QString fault = m_wordFault;
        m_wordFault.clear();
        if (fault.isEmpty() && m_area->Text() != m_model.text)
            fault = u("the text differs");
        else if (fault.isEmpty() && (c.anchor() != m_model.anchor || c.position() != m_model.pos))
            fault = u("the selection differs");
        else if (fault.isEmpty() && m_model.clipboard &&
                 QApplication::clipboard()->text() != *m_model.clipboard)
            fault = u("the clipboard differs");
        else if (fault.isEmpty() && m_area->document()->toRawText() != shownByTheDocument(m_area->Text()))
            fault = u("the document shows another text than the area holds: ") +
                    shown(m_area->document()->toRawText());
        else if (fault.isEmpty() && m_composing && compositionsShown() != compositionsExpected())
            fault = u("the area shows the compositions ") + compositionsShown().join(u(", ")) + u(", not ") +
                    compositionsExpected().join(u(", "));
        if (fault.isEmpty())
            return true;
        m_error = fault + QStringLiteral("\n  area:  ") + shown(m_area->Text()) +
                  QStringLiteral(" (anchor %1, caret %2)").arg(c.anchor()).arg(c.position()) +
                  QStringLiteral("\n  model: ") + shown(m_model.text) +
                  QStringLiteral(" (anchor %1, caret %2)").arg(m_model.anchor).arg(m_model.pos);
        return false;
    }

    TextArea* m_area;
    Chooser& m_choose;
    bool m_undoing;
    bool m_composing;
    Model m_model;
    QStringList m_log;
    QString m_error;
    QString m_wordFault;
};

} // namespace TextEditModel
