// An input method's composition in every kind of text area, through real events, over texts that
// hold line and paragraph separators and other breaks: whatever keys, commits and program calls
// come while it is shown, no area crashes, the caret stays on a character of the text, the text
// keeps every character it was given, and the composition is shown at the caret or nowhere.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "iptv/wIptvEdit.h"
#include "platform/ui/TextArea.h"
#include "support/Focus.h"
#include "support/TextEditModel.h"
#include "ui/DropFileShellpath.h"
#include "ui/EditFieldQNL.h"
#include "ui/UndoEditField.h"

namespace {

using TextEditModel::compositionsShown;
using TextEditModel::shown;
using TextEditModel::u;

const QChar kLine(0x2028), kPara(0x2029), kNbsp(0x00A0);

// What the document shows for a text: every line break that is no line separator a block break.
QString asTheDocumentShows(QString t) {
    for (QChar& c : t)
        if (c == QLatin1Char('\n') || c == QChar(0xFDD0) || c == QChar(0xFDD1))
            c = kPara;
    return t;
}

// What the user types or an input method commits goes in with every line break a line feed.
QString typed(QString t) {
    t.replace(u("\r\n"), u("\n"));
    for (QChar& c : t)
        if (c == QLatin1Char('\r') || c == kLine || c == kPara || c == QChar(0xFDD0) || c == QChar(0xFDD1))
            c = QLatin1Char('\n');
    return t;
}

// One step of the user's, the input method's or the program's.
struct Step {
    enum Kind { Compose, End, Commit, Key, SetText, Append, PutIn, Select, Undo } kind;
    QString text;        // composed, committed, set or put in
    QString composing{}; // what a commit leaves composed
    int key = 0;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QString keyText{};
};

Step compose(const QString& t) {
    return {Step::Compose, t};
}
Step end() {
    return {Step::End, {}};
}
Step commit(const QString& t, const QString& composing = {}) {
    return {Step::Commit, t, composing};
}
Step key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    return {Step::Key, {}, {}, k, mods, text};
}
Step setText(const QString& t) {
    return {Step::SetText, t};
}
Step append(const QString& t) {
    return {Step::Append, t};
}
Step putIn(const QString& t) {
    return {Step::PutIn, t};
}
// The program selects from the start (an owner's handler, a find).
Step selectFromStart(int length) {
    return {Step::Select, {}, {}, length};
}
// Undo by the Edit menu's command, no key.
Step undo() {
    return {Step::Undo, {}};
}

struct Kind {
    const char* name;
    std::function<TextArea*(QWidget*)> make;
};

std::vector<Kind> kinds() {
    return {
        {"TextArea", [](QWidget* p) { return new TextArea(p); }},
        {"UndoEditField", [](QWidget* p) { return new UndoEditField(p); }},
        {"EditFieldQNL", [](QWidget* p) { return new EditFieldQNL(p); }},
        {"DropFileShellpathTextArea", [](QWidget* p) { return new DropFileShellpathTextArea(p); }},
        {"IptvLineField", [](QWidget* p) { return new IptvLineField(p); }},
        {"IptvStreamField", [](QWidget* p) { return new IptvStreamField(p); }},
    };
}

// An area of the kind, alone in a shown window with the focus; narrow, its lines wrap.
struct Shown {
    QWidget window;
    TextArea* area;
    Shown(const Kind& kind, bool wraps) : area(kind.make(&window)) {
        window.resize(wraps ? 90 : 400, 120);
        area->setGeometry(0, 0, wraps ? 90 : 400, 120);
        area->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    }
};

class Composition : public ::testing::Test {
protected:
    // Runs the steps on the area holding text, the caret at caret; false with what went wrong.
    ::testing::AssertionResult run(const Kind& kind, Shown& shownArea, const QString& text, int caret,
                                   const std::vector<Step>& steps, bool wraps) {
        TextArea* area = shownArea.area;
        if (!area->hasFocus() && !activateWithFocus(&shownArea.window, area))
            return ::testing::AssertionFailure() << "the area got no focus";
        area->setText(text);
        area->setSelStart(caret);
        QString log = QStringLiteral("text %1, caret %2:").arg(shown(text)).arg(caret);
        // The text before each edit, for the undo steps.
        QStringList history;
        for (const Step& s : steps) {
            const QString before = area->Text();
            const int from = area->SelStart(), to = from + area->SelLength();
            switch (s.kind) {
            case Step::Compose:
            case Step::End:
            case Step::Commit: {
                const QString composing = s.kind == Step::Compose ? s.text : s.composing;
                QInputMethodEvent e(composing, {{QInputMethodEvent::Cursor, int(composing.size()), 1, {}}});
                if (s.kind == Step::Commit)
                    e.setCommitString(s.text);
                log += QStringLiteral(" ime(%1|%2)").arg(shown(e.preeditString()), shown(e.commitString()));
                QApplication::sendEvent(area, &e);
                break;
            }
            case Step::Key: {
                log += QStringLiteral(" key(%1,%2)").arg(s.key, 0, 16).arg(int(s.mods), 0, 16);
                QKeyEvent press(QEvent::KeyPress, s.key, s.mods, s.keyText);
                QApplication::sendEvent(area, &press);
                QKeyEvent release(QEvent::KeyRelease, s.key, s.mods, s.keyText);
                QApplication::sendEvent(area, &release);
                break;
            }
            case Step::SetText:
                log += QStringLiteral(" setText(%1)").arg(shown(s.text));
                area->setText(s.text);
                break;
            case Step::Append:
                log += QStringLiteral(" AppendText(%1)").arg(shown(s.text));
                area->AppendText(s.text);
                break;
            case Step::PutIn:
                log += QStringLiteral(" setSelText(%1)").arg(shown(s.text));
                area->setSelText(s.text);
                break;
            case Step::Select:
                log += QStringLiteral(" select(0, %1)").arg(s.key);
                area->select(0, s.key);
                break;
            case Step::Undo:
                log += QStringLiteral(" Undo");
                if (auto* undoing = qobject_cast<UndoEditField*>(area))
                    undoing->Undo();
                else
                    area->undoEdit();
                break;
            }
            QCoreApplication::processEvents();
            // What each step leaves of the text: a composition is no text; what is typed or
            // committed goes in place of the selection; the program's calls put in what they give.
            QString expected = before;
            if (s.kind == Step::Commit || (s.kind == Step::Key && !s.keyText.isEmpty()))
                expected.replace(from, to - from, typed(s.kind == Step::Commit ? s.text : s.keyText));
            else if (s.kind == Step::Compose && to > from)
                expected.remove(from, to - from);
            else if (s.kind == Step::SetText)
                expected = s.text;
            else if (s.kind == Step::Append)
                expected += s.text;
            else if (s.kind == Step::PutIn)
                expected.replace(from, to - from, s.text);
            else if (s.kind == Step::Undo && !history.isEmpty())
                expected = history.takeLast();
            if (s.kind == Step::SetText || s.kind == Step::Append)
                history.clear();
            else if (s.kind != Step::Undo && expected != before)
                history << before;
            const QTextCursor c = area->textCursor();
            const QString now = area->Text();
            const auto fail = [&](const QString& what) {
                return ::testing::AssertionFailure()
                       << kind.name << (wraps ? " (wrapping)" : "") << ": " << what.toStdString() << "\n  "
                       << log.toStdString() << "\n  text " << shown(now).toStdString() << ", anchor "
                       << c.anchor() << ", caret " << c.position() << ", composed "
                       << compositionsShown(area).join(", ").toStdString();
            };
            if (now != expected)
                return fail("the text is not " + shown(expected));
            if (c.position() < 0 || c.position() > now.size() || c.anchor() < 0 || c.anchor() > now.size())
                return fail("the caret is outside the text");
            if (c.position() > 0 && c.position() < now.size() && now.at(c.position() - 1).isHighSurrogate() &&
                now.at(c.position()).isLowSurrogate())
                return fail("the caret splits a character");
            if (area->document()->toRawText() != asTheDocumentShows(now))
                return fail("the document shows " + shown(area->document()->toRawText()));
            const QStringList composed = compositionsShown(area);
            const QTextBlock b = c.block();
            const QString atCaret =
                QStringLiteral("%1:%2:").arg(b.blockNumber()).arg(c.position() - b.position());
            if (composed.size() > 1 || (composed.size() == 1 && !composed.first().startsWith(atCaret)))
                return fail("a composition is shown away from the caret");
        }
        QInputMethodEvent last;
        QApplication::sendEvent(area, &last);
        if (!compositionsShown(area).isEmpty())
            return ::testing::AssertionFailure()
                   << kind.name << ": a composition stays after the input method ended it\n  "
                   << log.toStdString();
        return ::testing::AssertionSuccess();
    }
};

// The texts: breaks of every kind the areas keep, before, between and after other characters.
const QStringList& texts() {
    static const QStringList t{
        QString(kLine) + kNbsp + "b",
        "a" + QString(kLine) + "b" + kLine + "c",
        "x" + QString(kPara) + "y" + kLine,
        u("p\nq") + kLine + kLine + "r",
        u("\xF0\x9F\x98\x80") + kLine + u("e\xCC\x81") + kPara + u("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"),
        u("mm") + QChar(0xFDD0) + "n" + QChar(0xFDD1) + kLine,
        // One line that wraps in a narrow area, a separator inside it.
        u("the receiver lists every channel") + kLine + u("of the bouquet in its order"),
    };
    return t;
}

// The sequences: what the input method composes, the keys and program calls in between, and how
// the input method ends.
const std::vector<std::vector<Step>>& sequences() {
    static const std::vector<std::vector<Step>> s{
        {compose("a" + QString(kNbsp) + "b"), key(Qt::Key_Down), end()},
        {compose("a" + QString(kNbsp) + "b"), key(Qt::Key_Up), end()},
        {compose(u("\xE3\x81\x8B")), key(Qt::Key_Down), key(Qt::Key_Down),
         compose(u("\xE3\x81\x8B\xE3\x81\xAA")), end()},
        {compose("x" + QString(kLine) + "y"), key(Qt::Key_Down, Qt::ShiftModifier), end()},
        {compose("zz"), key(Qt::Key_PageDown), key(Qt::Key_PageUp), end()},
        {compose("zz"), key(Qt::Key_End), key(Qt::Key_Home, Qt::ShiftModifier), end()},
        {compose(u("\xCC\x81")), key(Qt::Key_Right), key(Qt::Key_Left, Qt::ShiftModifier), end()},
        {compose("qq"), key(Qt::Key_Right, Qt::ControlModifier), key(Qt::Key_Left, Qt::ControlModifier),
         end()},
        {compose("k"), key(Qt::Key_X, Qt::NoModifier, "x"), end()},
        {compose("k"), key(Qt::Key_Down), key(Qt::Key_X, Qt::NoModifier, "x"), compose("k"), end()},
        {compose("k" + QString(kPara)), key(Qt::Key_Down), commit("w")},
        {compose("ab"), commit("ab" + QString(kLine), "cd"), key(Qt::Key_Up), end()},
        {compose("ab"), commit(u("ab\n"), "cd"), key(Qt::Key_Down), end()},
        {compose("ab"), commit(u("a\nb"), "cd"), key(Qt::Key_Up), commit("e")},
        {key(Qt::Key_Down, Qt::ShiftModifier), compose("s"), key(Qt::Key_Down), end()},
        {compose("s"), key(Qt::Key_Z, Qt::ControlModifier), key(Qt::Key_Down), end()},
        {compose("s"), setText(QString(kLine) + "t"), key(Qt::Key_Down), end()},
        {compose("s"), append(QString(kLine) + kLine), key(Qt::Key_Down), end()},
        {compose("s"), putIn(QString(kPara) + "u" + kLine), key(Qt::Key_Up), end()},
        {compose("s"), selectFromStart(0), compose("t"), end()},
        {compose("s"), selectFromStart(2), compose("t"), commit("v")},
        {key(Qt::Key_X, Qt::NoModifier, "x"), compose("s"), undo(), compose("t"), end()},
        {key(Qt::Key_End, Qt::ControlModifier), compose("s"), append(u("w") + kLine + "w"), compose("t"),
         end()},
        {compose("s"), append(QString(kPara)), putIn(u("x")), undo(), end()},
    };
    return s;
}

// The issue's own case first, then the whole table, every text from every caret, in every kind.
TEST_F(Composition, KeysAfterAComposedTextOverALineSeparatorNeverCrash) {
    for (const Kind& k : kinds()) {
        Shown s(k, false);
        EXPECT_TRUE(run(k, s, QString(kLine) + kNbsp + "b", 0, sequences().front(), false));
    }
}

TEST_F(Composition, EverySequenceOverEveryBreakKeepsTheTextAndTheCaretInIt) {
    for (const Kind& k : kinds())
        for (const bool wraps : {false, true}) {
            Shown s(k, wraps);
            for (const QString& text : texts())
                for (int caret = 0; caret <= text.size(); ++caret) {
                    if (caret > 0 && text.at(caret - 1).isHighSurrogate())
                        continue;
                    for (const auto& steps : sequences())
                        ASSERT_TRUE(run(k, s, text, caret, steps, wraps));
                }
        }
}

} // namespace
