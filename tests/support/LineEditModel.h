#pragma once
// A plain model of what the user sees in a one-line field (its text, caret and selection), and
// random sequences of the user's keys, of texts other programs copy and of an input method's
// commits, sent to the focused field as the window system sends them, each step checked against
// the model: after every step the text, the caret, the selection and the clipboard are what the
// model says.
//
// The model: what the user puts in (a key's text, a paste, an input method's text) comes with each
// run of its line breaks (LF, CR, CR LF, VT, FF, NEL, U+2028, U+2029) as one space and none at its
// start or end; a field that keeps the breaks takes every character as it comes. What puts nothing
// in leaves the field as it is, its selection included, but a paste over a selection replaces it
// all the same. A key types its text where Qt types one (it begins with a printable character, an
// emoji or a joiner); Return and Enter type nothing. A field that filters its keys (with none of
// its switches on) types no key and takes neither Home nor End; the arrows, Backspace, Delete and
// the editing shortcuts work in it. Backspace takes back one code point, or an emoji with its
// joiners whole (the text areas' rule); Delete and the arrows step over one character as the field
// shows it, where a control character or a line or paragraph separator is a blank of its own. The
// program's setText keeps what it is given and leaves the caret at the end.
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QRegularExpression>
#include <QTest>
#include <QTextBoundaryFinder>

#include <optional>

#include "platform/ui/TextField.h"
#include "support/TextEditModel.h"

namespace LineEditModel {

using TextEditModel::shown;
using TextEditModel::u;

// The line breaks of one line, each as another program may write it.
inline const QStringList& breaks() {
    static const QStringList all{u("\n"),
                                 u("\r"),
                                 u("\r\n"),
                                 u("\x0b"),
                                 u("\x0c"),
                                 QString(QChar(0x85)),
                                 QString(QChar(0x2028)),
                                 QString(QChar(0x2029))};
    return all;
}

inline const QRegularExpression& breakRun() {
    static const QRegularExpression run(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]+"));
    return run;
}

// Each run of breaks one space, none at the start or the end.
inline QString oneLine(const QString& text) {
    return text.split(breakRun(), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

// The three ways a field takes the user's text.
enum class Field {
    Spaced,      // the plain field: each run of breaks one space
    KeepsBreaks, // the key-filtering field with every key let through: every character kept
    FiltersKeys, // the key-filtering field as it comes: no typed key gets in, pastes keep every character
};

inline const char* fieldName(Field f) {
    switch (f) {
    case Field::Spaced:
        return "TextField";
    case Field::KeepsBreaks:
        return "NumbersLettersOnlyEditField with AllowAll";
    case Field::FiltersKeys:
        return "NumbersLettersOnlyEditField as it comes";
    }
    return "";
}

// What the user sees in the field.
class Model {
public:
    explicit Model(Field f = Field::Spaced) : field(f) {}

    Field field;
    QString text;
    int anchor = 0, pos = 0;
    std::optional<QString> clipboard;

    int selStart() const { return qMin(anchor, pos); }
    int selEnd() const { return qMax(anchor, pos); }
    bool hasSelection() const { return anchor != pos; }

    // What the user's text becomes in the field.
    QString taken(const QString& t) const { return field == Field::Spaced ? oneLine(t) : t; }
    // Whether a key with this text types it: it begins with a printable character (an emoji of
    // the higher planes too) or a format character such as a joiner.
    static bool typesText(const QString& t) {
        if (t.isEmpty())
            return false;
        const char32_t c = t.toUcs4().constFirst();
        return QChar::isPrint(c) || QChar::category(c) == QChar::Other_Format;
    }
    // The text as the field lays it out: each control character (but a tab) and each line or
    // paragraph separator a blank.
    QString laidOut() const {
        QString s = text;
        for (QChar& c : s)
            if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c == QChar(0x2028) || c == QChar(0x2029) ||
                c == QChar(0xFFFC))
                c = QLatin1Char(' ');
        return s;
    }
    int nextStop(int p) const {
        if (p >= text.size())
            return int(text.size());
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, laidOut());
        characters.setPosition(p);
        return int(characters.toNextBoundary());
    }
    int previousStop(int p) const {
        if (p <= 0)
            return 0;
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, laidOut());
        characters.setPosition(p);
        return int(qMax<qsizetype>(0, characters.toPreviousBoundary()));
    }
    // Backspace takes what it takes in a text area.
    int backspaceFrom(int p) const {
        TextEditModel::Model area;
        area.text = text;
        return area.backspaceFrom(p);
    }

    // ---- the user's edits ----
    void typeKey(const QString& t) {
        if (field == Field::FiltersKeys || !typesText(t))
            return;
        const QString line = taken(t);
        if (!line.isEmpty())
            put(line);
    }
    void commit(const QString& t) {
        const QString line = taken(t);
        if (!line.isEmpty())
            put(line);
    }
    void paste() {
        const QString line = taken(clipboard.value_or(QString()));
        if (!line.isEmpty() || hasSelection())
            put(line);
    }
    void copy() {
        if (hasSelection())
            clipboard = text.mid(selStart(), selEnd() - selStart());
    }
    void cut() {
        if (!hasSelection())
            return;
        copy();
        put(QString());
    }
    void backspace() {
        if (hasSelection())
            put(QString());
        else
            remove(backspaceFrom(pos), pos);
    }
    void forwardDelete() {
        if (hasSelection())
            put(QString());
        else
            remove(pos, nextStop(pos));
    }
    // Left or Right: with Shift the caret goes one character and the anchor stays; without, a
    // selection ends at its own edge on that side, and a caret goes one character.
    void arrow(bool left, bool shift) {
        if (shift) {
            pos = left ? previousStop(pos) : nextStop(pos);
            return;
        }
        const int p = hasSelection() ? (left ? selStart() : selEnd()) : left ? previousStop(pos) : nextStop(pos);
        anchor = pos = p;
    }
    void home(bool shift) { lineEnd(0, shift); }
    void end(bool shift) { lineEnd(int(text.size()), shift); }
    void selectAll() {
        anchor = 0;
        pos = int(text.size());
    }

    // ---- the program's calls ----
    void setText(const QString& t) {
        text = t;
        anchor = pos = int(text.size());
    }

private:
    void put(const QString& t) {
        const int s = selStart();
        text.replace(s, selEnd() - s, t);
        anchor = pos = s + int(t.size());
    }
    void remove(int from, int to) {
        text.remove(from, to - from);
        anchor = pos = from;
    }
    void lineEnd(int p, bool shift) {
        if (field == Field::FiltersKeys)
            return;
        pos = p;
        if (!shift)
            anchor = p;
    }
};

// The field's own anchor and caret.
inline std::pair<int, int> anchorAndCaret(const QLineEdit* f) {
    const int caret = f->cursorPosition();
    if (!f->hasSelectedText())
        return {caret, caret};
    const int start = f->selectionStart(), end = start + f->selectionLength();
    return {caret == start ? end : start, caret};
}

// A key typed into the focused widget, as the window system gives it (the shortcut check first).
inline void keyToFocus(Qt::Key code, Qt::KeyboardModifiers mods, const QString& text) {
    QWidget* w = QApplication::focusWidget();
    if (w)
        QTest::sendKeyEvent(QTest::Click, w, code, text, mods);
}

// Text typed as keys: what the key gives, and the key's code.
struct TypedKey {
    QString text;
    Qt::Key key;
};
inline const std::vector<TypedKey>& typedKeys() {
    static const std::vector<TypedKey> keys{
        {u("a"), Qt::Key_A},
        {u("7"), Qt::Key_7},
        {u(" "), Qt::Key_Space},
        {QString(QChar(0x00A0)), Qt::Key_nobreakspace},
        {u("\xC3\xA9"), Qt::Key_Eacute},
        {u("\xCC\x81"), Qt::Key_unknown},         // a combining acute
        {u("\xF0\x9F\x98\x80"), Qt::Key_unknown}, // an emoji beyond the first plane
        {u("\xF0\x9F\x91\xA8"), Qt::Key_unknown}, // a man
        {u("\xE2\x80\x8D"), Qt::Key_unknown},     // a zero-width joiner
        {u("\xEF\xB8\x8F"), Qt::Key_unknown},     // an emoji presentation selector
        {u("\xF0\x9F\x8F\xBD"), Qt::Key_unknown}, // a skin tone
        {u("\xF0\x9F\x87\xA9"), Qt::Key_unknown}, // a flag's letter D
        {u("\xF0\x9F\x87\xAA"), Qt::Key_unknown}, // a flag's letter E
        {u("\xE0\xB4\x95"), Qt::Key_unknown},     // a Malayalam consonant
        {u("\xE0\xB5\x8D"), Qt::Key_unknown},     // its virama
        {u("\xE0\xB6\x9A"), Qt::Key_unknown},     // a Sinhala consonant
        {u("\xE0\xB7\x8A"), Qt::Key_unknown},     // its virama
        {QString(QChar(0x2028)), Qt::Key_unknown},
        {QString(QChar(0x2029)), Qt::Key_unknown},
        {u("x\r") + QChar(0x2028), Qt::Key_X}, // a layout that types a letter and two breaks
        {u("a\nb"), Qt::Key_A},
        {u("\xF0\x9F\x98\x80") + QChar(0x2028), Qt::Key_unknown}, // an emoji and a break
    };
    return keys;
}

// An input method's texts.
inline const QStringList& committedTexts() {
    static const QStringList texts{u("x\ny"),
                                   QString(QChar(0x2028)),
                                   QString(QChar(0x2029)) + u("p"),
                                   u("a\r\nb\rc\r\n"),
                                   u("\xE3\x81\x8B\xE3\x81\xAA"),
                                   u("\x0b\x0cq") + QChar(0x85),
                                   u("\r") + QChar(0x2028),
                                   u("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA")};
    return texts;
}

// Pieces of line: what comes between the breaks of a copied text.
inline const QStringList& linePieces() {
    static const QStringList pieces{
        u("ab"),
        u(" "),
        u("\t"),
        QString(QChar(0x00A0)),
        u("\xF0\x9F\x98\x80"),
        u("e\xCC\x81"),
        u("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"),
        u("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"),
        u("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"),
        u("\xE0\xB4\x95\xE0\xB5\x8D\xE2\x80\x8D"),
        u("Z"),
    };
    return pieces;
}

// Drives a shown, focused field with random steps and checks it against the model after each; the
// clipboard is the application's.
class Run {
public:
    Run(TextField* f, Field kind, TextEditModel::Chooser& chooser) : m_field(f), m_kind(kind), m_choose(chooser) {}

    // Runs up to steps steps; false with what went wrong in error().
    bool run(int steps) {
        m_field->setText(QString());
        m_model = Model(m_kind);
        QApplication::clipboard()->clear();
        for (int i = 0; i < steps && m_choose.more(); ++i) {
            step();
            if (!check())
                return false;
        }
        return true;
    }
    QString error() const { return m_error + QStringLiteral("\nsteps:\n") + m_log.join(QLatin1Char('\n')); }

private:
    QString pick(const QStringList& from) { return from.at(m_choose.pick(int(from.size()))); }
    QString breakRunText() {
        QString t;
        const int n = 1 + m_choose.pick(3);
        for (int i = 0; i < n; ++i)
            t += pick(breaks());
        return t;
    }
    QString piecesText(int most) {
        QString t;
        const int n = 1 + m_choose.pick(most);
        for (int i = 0; i < n; ++i)
            t += pick(linePieces());
        return t;
    }
    // What another program copies: breaks alone, or lines with breaks before, between or after
    // them, or a line with none.
    QString copiedText() {
        switch (m_choose.pick(6)) {
        case 0:
            return breakRunText();
        case 1:
            return breakRunText() + piecesText(3);
        case 2:
            return piecesText(3) + breakRunText();
        case 3:
            return piecesText(2) + breakRunText() + piecesText(2) + breakRunText() + piecesText(2);
        case 4:
            return breakRunText() + piecesText(2) + breakRunText() + piecesText(2) + breakRunText();
        default:
            return piecesText(4);
        }
    }
    void key(Qt::Key code, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
        keyToFocus(code, mods, text);
    }

    void step() {
        Model& m = m_model;
        switch (m_choose.pick(21)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const TypedKey& k = typedKeys().at(m_choose.pick(int(typedKeys().size())));
            m_log << u("type ") + shown(k.text);
            key(k.key, Qt::NoModifier, k.text);
            m.typeKey(k.text);
            break;
        }
        case 4:
        case 5: {
            const bool shift = m_choose.pick(3) == 0;
            m_log << (shift ? u("Shift+Backspace") : u("Backspace"));
            key(Qt::Key_Backspace, shift ? Qt::ShiftModifier : Qt::NoModifier, u("\b"));
            m.backspace();
            break;
        }
        case 6:
            m_log << u("Delete");
            key(Qt::Key_Delete, Qt::NoModifier, u("\x7F"));
            m.forwardDelete();
            break;
        case 7:
        case 8:
        case 9: {
            const bool left = m_choose.pick(2);
            const bool shift = m_choose.pick(2);
            m_log << (shift ? u("Shift+") : QString()) + (left ? u("Left") : u("Right"));
            key(left ? Qt::Key_Left : Qt::Key_Right, shift ? Qt::ShiftModifier : Qt::NoModifier);
            m.arrow(left, shift);
            break;
        }
        case 10: {
            const bool home = m_choose.pick(2);
            const bool shift = m_choose.pick(3) != 0;
            m_log << (shift ? u("Shift+") : QString()) + (home ? u("Home") : u("End"));
            key(home ? Qt::Key_Home : Qt::Key_End, shift ? Qt::ShiftModifier : Qt::NoModifier);
            if (home)
                m.home(shift);
            else
                m.end(shift);
            break;
        }
        case 11:
            m_log << u("Ctrl+A");
            key(Qt::Key_A, Qt::ControlModifier, u("\x01"));
            m.selectAll();
            break;
        case 12: {
            const bool insert = m_choose.pick(3) == 0;
            m_log << (insert ? u("Ctrl+Insert") : u("Ctrl+C"));
            if (insert)
                key(Qt::Key_Insert, Qt::ControlModifier);
            else
                key(Qt::Key_C, Qt::ControlModifier, u("\x03"));
            m.copy();
            break;
        }
        case 13: {
            const bool shifted = m_choose.pick(3) == 0;
            m_log << (shifted ? u("Shift+Delete") : u("Ctrl+X"));
            if (shifted)
                key(Qt::Key_Delete, Qt::ShiftModifier, u("\x7F"));
            else
                key(Qt::Key_X, Qt::ControlModifier, u("\x18"));
            m.cut();
            break;
        }
        case 14:
        case 15: {
            const bool shifted = m_choose.pick(3) == 0;
            m_log << (shifted ? u("Shift+Insert") : u("Ctrl+V"));
            if (shifted)
                key(Qt::Key_Insert, Qt::ShiftModifier);
            else
                key(Qt::Key_V, Qt::ControlModifier, u("\x16"));
            m.paste();
            break;
        }
        case 16:
        case 17: {
            if (m_choose.pick(8) == 0) {
                m_log << u("outside: clipboard emptied");
                QApplication::clipboard()->clear();
                m.clipboard.reset();
                break;
            }
            const QString t = copiedText();
            m_log << u("outside: copied ") + shown(t);
            QApplication::clipboard()->setText(t);
            m.clipboard = t;
            break;
        }
        case 18: {
            const bool enter = m_choose.pick(3) == 0;
            Qt::KeyboardModifiers mods = m_choose.pick(2) ? Qt::ShiftModifier : Qt::NoModifier;
            if (enter)
                mods |= Qt::KeypadModifier;
            m_log << (mods & Qt::ShiftModifier ? u("Shift+") : QString()) + (enter ? u("Enter") : u("Return"));
            key(enter ? Qt::Key_Enter : Qt::Key_Return, mods, u("\r"));
            break;
        }
        case 19: {
            const QString t = pick(committedTexts());
            m_log << u("input method commits ") + shown(t);
            TextEditModel::commitText(QApplication::focusWidget(), t);
            m.commit(t);
            break;
        }
        default: {
            // What the program sets keeps its breaks: the keys then meet them in the text.
            QString t = piecesText(3);
            if (m_choose.pick(2))
                t.insert(m_choose.pick(int(t.size()) + 1), breakRunText());
            m_log << u("setText ") + shown(t);
            m_field->setText(t);
            m.setText(t);
            break;
        }
        }
    }

    bool check() {
        const auto [anchor, caret] = anchorAndCaret(m_field);
        QString fault;
        if (QApplication::focusWidget() != m_field)
            fault = u("the field lost the focus");
        else if (m_field->text() != m_model.text)
            fault = u("the text differs");
        else if (anchor != m_model.anchor || caret != m_model.pos)
            fault = u("the selection differs");
        else if (m_model.clipboard && QApplication::clipboard()->text() != *m_model.clipboard)
            fault = u("the clipboard differs: ") + shown(QApplication::clipboard()->text());
        if (fault.isEmpty())
            return true;
        m_error = fault + QStringLiteral("\n  field: ") + shown(m_field->text()) +
                  QStringLiteral(" (anchor %1, caret %2)").arg(anchor).arg(caret) + QStringLiteral("\n  model: ") +
                  shown(m_model.text) + QStringLiteral(" (anchor %1, caret %2)").arg(m_model.anchor).arg(m_model.pos);
        return false;
    }

    TextField* m_field;
    Field m_kind;
    TextEditModel::Chooser& m_choose;
    Model m_model;
    QStringList m_log;
    QString m_error;
};

} // namespace LineEditModel
