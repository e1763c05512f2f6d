// What the user types is what the text holds: both text layers (the plain area and the program's
// undoing field) against a plain model of the user's edits, with the user's keys sent to the
// focused area. A table of cases that once went wrong, and thousands of seeded random sequences.
#include "platform/ui/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "support/Focus.h"
#include "support/QtPrinting.h"
#include "support/TextEditModel.h"
#include "ui/UndoEditField.h"

// Named: a unity build compiles this folder's files together.
namespace text_area_model {

using TextEditModel::shown;
using TextEditModel::u;

// U+2028, U+2029, U+FDD0 and U+FDD1 can end a line or block in a Qt text document, and Qt's
// plain-text export turns a no-break space into a blank. That makes them the characters most
// easily lost between what goes in and what Text() gives back.
const QChar kNoBreak(0x00A0), kLineSep(0x2028), kParaSep(0x2029), kFrameStart(0xFDD0), kFrameEnd(0xFDD1);
// Written as UTF-8 bytes but counted by QString in UTF-16 units: kEmoji and kMan are 2 long, kFlag
// is 4 (two symbols of 2), and the accent, the joiner and each Malayalam or Sinhala sign are 1.
// Positions in cases() count these units.
const QString kEmoji = u("\xF0\x9F\x98\x80");
const QString kFlag = u("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
const QString kAcute = u("\xCC\x81");
const QString kJoiner = u("\xE2\x80\x8D");
const QString kMan = u("\xF0\x9F\x91\xA8");
const QString kMalayalamKa = u("\xE0\xB4\x95"), kMalayalamVirama = u("\xE0\xB5\x8D");
const QString kSinhalaKa = u("\xE0\xB6\x9A"), kSinhalaVirama = u("\xE0\xB7\x8A");

// The two layers, each alone in a shown window with the focus.
struct Shown {
    // Owns the area, which is its child widget. The raw pointer below is good only while this
    // Shown lives.
    std::unique_ptr<QWidget> window;
    TextArea* area = nullptr;
    const char* name = "";
};

// The focus is checked with EXPECT because gtest's ASSERT cannot be used in a function that
// returns a value. A failure is recorded and the test goes on.
Shown showArea(bool undoing) {
    Shown s;
    s.window = std::make_unique<QWidget>();
    s.window->resize(400, 300);
    s.area = undoing ? new UndoEditField(s.window.get()) : new TextArea(s.window.get());
    s.area->resize(400, 300);
    s.name = undoing ? "UndoEditField" : "TextArea";
    EXPECT_TRUE(activateWithFocus(s.window.get(), s.area, Qt::OtherFocusReason));
    return s;
}

// A key to the focused widget, as the window system gives it.
void key(int code, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    // Looked up at each call, so the step lambdas below need no pointer to an area and the same
    // table serves both layers.
    QWidget* w = QApplication::focusWidget();
    // ASSERT leaves only this function, not the test that called it. The caller's check of the
    // text still runs.
    ASSERT_NE(w, nullptr);
    TextEditModel::sendKey(w, code, mods, text);
}

// Goes to whichever widget has the focus at the call, as key() does.
void commit(const QString& text) {
    TextEditModel::commitText(QApplication::focusWidget(), text);
}

// One step of a case and the text it leaves.
struct Step {
    // Acts on the text the step before left, so the steps of a case cannot be reordered or dropped
    // alone.
    std::function<void()> act;
    QString text;
};

// The text is set to given, then selLength units from selStart are selected; a length of 0 only
// places the caret. For "x" + kFlag the caret after the flag is at 1 + 4 = 5.
struct Case {
    const char* name;
    QString given;
    int selStart, selLength;
    std::vector<Step> steps;
};

// The key's text is a carriage return, while the cases expect a line feed: the area has to convert
// it, not insert it as it comes.
const auto shiftReturn = [] { key(Qt::Key_Return, Qt::ShiftModifier, u("\r")); };
const auto undo = [] { key(Qt::Key_Z, Qt::ControlModifier); };
const auto redo = [] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); };
// This key and the three below carry a control character as their text. The expected texts hold
// none of them, so an area that typed a key's text without looking at it would fail.
const auto backspace = [] { key(Qt::Key_Backspace, Qt::NoModifier, u("\b")); };
const auto forwardDelete = [] { key(Qt::Key_Delete, Qt::NoModifier, u("\x7F")); };
const auto cut = [] { key(Qt::Key_X, Qt::ControlModifier, u("\x18")); };
const auto paste = [] { key(Qt::Key_V, Qt::ControlModifier, u("\x16")); };

// Builds the table anew at each call. The first text in a case is what the area is given, the two
// numbers are the selection, and each pair after them is an action with the whole text expected
// once it is done.
std::vector<Case> cases() {
    // A lambda in the table captures this by value, since it runs after this function has
    // returned.
    const QString para = QString(kParaSep);
    return {
        {"Shift+Return types a line feed, undone and redone",
         "AB",
         1,
         0,
         {{shiftReturn, "A\nB"}, {undo, "AB"}, {redo, "A\nB"}}},
        {"Shift+Enter and Enter type a line feed",
         "AB",
         1,
         0,
         {{[] { key(Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, u("\r")); }, "A\nB"},
          {[] { key(Qt::Key_Enter, Qt::KeypadModifier, u("\r")); }, "A\n\nB"}}},
        {"Return with Ctrl, Alt or Meta types nothing",
         "AB",
         1,
         0,
         {{[] {
               // All three keys are sent within one step, so "AB" must survive them together, and
               // a failure does not tell which modifier typed something.
               for (Qt::KeyboardModifiers m : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
                   key(Qt::Key_Return, m, u("\r"));
           },
           "AB"}}},
        {"Return over a selected paragraph separator is a line feed",
         "A" + para + "B",
         1,
         1,
         {{[] { key(Qt::Key_Return, Qt::NoModifier, u("\r")); }, "A\nB"}, {undo, "A" + para + "B"}}},
        {"Shift+Return over a selected line separator is a line feed",
         "A" + QString(kLineSep) + "B",
         1,
         1,
         {{shiftReturn, "A\nB"}}},
        {"an input method's line breaks are line feeds",
         "AB",
         1,
         0,
         {{[] { commit("x" + QString(kLineSep) + "y" + QString(kParaSep) + "z\r\n"); }, "Ax\ny\nz\nB"}}},
        {"a paragraph separator cut and pasted back stays",
         "A" + para + "B",
         1,
         1,
         {{cut, "AB"}, {paste, "A" + para + "B"}, {undo, "AB"}, {undo, "A" + para + "B"}}},
        {"an outside paste keeps what it holds, CR LF and CR as LF",
         "AB",
         2,
         0,
         {{[] {
               // The clipboard is filled inside the step because earlier cases cut text onto the
               // same clipboard. CR LF becomes one line feed and the last CR another, while
               // U+2029, U+FDD0 and the no-break space stay. Typed or committed text differs:
               // there U+2029 turns into a line feed.
               QApplication::clipboard()->setText("p" + QString(kParaSep) + kFrameStart + kNoBreak +
                                                  "\r\nq\r");
               paste();
           },
           "ABp" + para + kFrameStart + kNoBreak + "\nq\n"}}},
        {"a paragraph separator deleted with Backspace comes back with undo",
         "A" + para + "B",
         2,
         0,
         {{backspace, "AB"}, {undo, "A" + para + "B"}, {redo, "AB"}}},
        {"U+FDD1 deleted with Delete comes back with undo",
         "A" + QString(kFrameEnd) + "B",
         1,
         0,
         {{forwardDelete, "AB"}, {undo, "A" + QString(kFrameEnd) + "B"}}},
        {"U+FDD0 cut comes back with undo",
         "A" + QString(kFrameStart) + "B",
         1,
         1,
         {{cut, "AB"}, {undo, "A" + QString(kFrameStart) + "B"}, {redo, "AB"}}},
        {"Backspace after an emoji takes it whole",
         "a" + kEmoji,
         3,
         0,
         {{backspace, "a"}, {undo, "a" + kEmoji}}},
        {"Delete before an emoji takes it whole", kEmoji + "b", 0, 0, {{forwardDelete, "b"}}},
        {"Backspace after a flag takes it whole", "x" + kFlag, 5, 0, {{backspace, "x"}}},
        {"Backspace after a combining accent takes the accent alone", "e" + kAcute, 2, 0, {{backspace, "e"}}},
        {"Backspace after a Malayalam consonant, virama and joiner takes the joiner alone",
         kMalayalamKa + kMalayalamVirama + kJoiner,
         3,
         0,
         {{backspace, kMalayalamKa + kMalayalamVirama},
          {backspace, kMalayalamKa},
          {undo, kMalayalamKa + kMalayalamVirama}}},
        {"Backspace after a Sinhala consonant, virama and joiner takes the joiner alone",
         "a" + kSinhalaKa + kSinhalaVirama + kJoiner,
         4,
         0,
         {{backspace, "a" + kSinhalaKa + kSinhalaVirama}}},
        {"Backspace after a flag that follows a Malayalam letter takes the flag whole",
         kMalayalamKa + kFlag,
         5,
         0,
         {{backspace, kMalayalamKa}}},
        {"Backspace after a joined emoji that follows a Sinhala letter takes it whole",
         kSinhalaKa + kMan + kJoiner + kMan,
         6,
         0,
         {{backspace, kSinhalaKa}}},
        {"Backspace after a selector that follows a letter takes the selector alone",
         "a" + u("\xEF\xB8\x8F"),
         2,
         0,
         {{backspace, "a"}}},
        {"Backspace after a selector that follows a space takes the selector alone",
         "a " + u("\xEF\xB8\x8F"),
         3,
         0,
         {{backspace, "a "}, {backspace, "a"}}},
        {"Backspace after a selector that follows a digit takes the selector alone",
         "1" + u("\xEF\xB8\x8F"),
         2,
         0,
         {{backspace, "1"}}},
        {"Backspace after a keycap or a pictograph with its selector takes it whole",
         "x" + u("1\xEF\xB8\x8F\xE2\x83\xA3\xC2\xA9\xEF\xB8\x8F"),
         6,
         0,
         {{backspace, "x" + u("1\xEF\xB8\x8F\xE2\x83\xA3")}, {backspace, "x"}}},
        {"Backspace after a skin tone that follows a letter takes the skin tone alone",
         "a" + u("\xF0\x9F\x8F\xBB"),
         3,
         0,
         {{backspace, "a"}}},
        {"Backspace after an accent that follows a joined emoji or a flag takes the accent alone",
         "a" + kMan + kJoiner + kMan + kAcute + kFlag + kAcute,
         12,
         0,
         {{backspace, "a" + kMan + kJoiner + kMan + kAcute + kFlag},
          {backspace, "a" + kMan + kJoiner + kMan + kAcute},
          {backspace, "a" + kMan + kJoiner + kMan},
          {backspace, "a"}}},
        {"Backspace after an emoji and its joiner takes both",
         "a" + kMan + kJoiner,
         4,
         0,
         {{backspace, "a"}}},
        {"a key's return before a line separator types two line feeds",
         "AB",
         1,
         0,
         {{[] { key(Qt::Key_X, Qt::NoModifier, "x\r" + QString(kLineSep)); }, "Ax\n\nB"}, {undo, "AB"}}},
        {"an input method's return before a line separator is two line feeds",
         "AB",
         1,
         0,
         {{[] { commit("\r" + QString(kLineSep)); }, "A\n\nB"}}},
        {"Delete before a letter with its accent takes both",
         "e" + kAcute + "x",
         0,
         0,
         {{forwardDelete, "x"}}},
        {"an emoji typed and taken back with Backspace leaves nothing",
         "",
         0,
         0,
         {{[] {
               // The emoji comes only from the event's text, as the key code names no key. It is
               // two UTF-16 units, so a Backspace that took one would leave half a pair in a text
               // that should be empty.
               key(Qt::Key_unknown, Qt::NoModifier, kEmoji);
               backspace();
           },
           ""},
          {undo, ""}}},
        {"what the program puts in on the user's command is a step of undo of its own",
         "AB",
         1,
         0,
         {{[] { key(Qt::Key_X, Qt::NoModifier, u("x")); }, "AxB"},
          {[para] { qobject_cast<TextArea*>(QApplication::focusWidget())->setSelText(para + "c"); },
           "Ax" + para + "cB"},
          {undo, "AxB"},
          {undo, "AB"},
          {redo, "AxB"},
          {redo, "Ax" + para + "cB"},
          {[] { key(Qt::Key_Y, Qt::NoModifier, u("y")); }, "Ax" + para + "cyB"},
          {undo, "Ax" + para + "cB"}}},
        {"Ctrl+V with no text on the clipboard changes nothing",
         "ABC",
         1,
         1,
         {{[] {
               // "B" is selected here, so a paste that first removed the selection and then found
               // nothing to insert would leave "AC". The next step tries Shift+Insert with the
               // clipboard still empty.
               QApplication::clipboard()->clear();
               paste();
           },
           "ABC"},
          {[] { key(Qt::Key_Insert, Qt::ShiftModifier); }, "ABC"}}},
    };
}

TEST(TextAreaModel, TheCasesThatWentWrong) {
    for (bool undoing : {false, true}) {
        Shown s = showArea(undoing);
        // cases() returns by value; the range-for keeps that vector alive for the whole loop, so
        // the reference c stays good.
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(s.name) + ": " + c.name);
            // One area serves the whole table, so setText has to give a fresh start. An undo that
            // reached into the case before would bring back a text this case does not expect.
            s.area->setText(c.given);
            s.area->select(c.selStart, c.selLength);
            for (size_t i = 0; i < c.steps.size(); ++i) {
                c.steps[i].act();
                // EXPECT lets the remaining steps and cases run. Since steps build on each other,
                // the first failure in a case is the one to read; those after it may only follow
                // from it.
                EXPECT_EQ(s.area->Text(), c.steps[i].text)
                    << "after step " << i + 1 << ": " << shown(s.area->Text()).toStdString();
            }
        }
    }
}

// The undoing field's record of a typed line break holds what the text got.
// What the area shows: every line break a line feed.
QString shownLines(const TextArea* area) {
    // The raw text marks the end of a block with U+2029 and leaves a no-break space as it is,
    // where toPlainText would make it a blank. A document showing A and B on two lines gives "A",
    // U+2029, "B", which becomes "A\nB" below.
    QString s = area->document()->toRawText();
    for (QChar& c : s)
        if (c == kParaSep || c == kLineSep)
            c = QLatin1Char('\n');
    return s;
}

// Each text is checked twice: against the expected string, and against what the document shows.
// The second check catches a Text() that still reports a separator where the user sees a plain
// line break.
TEST(TextAreaModel, AKeyOrAnInputMethodTypesEveryBreakAsTheLineFeedShown) {
    const QString line(kLineSep), para(kParaSep);
    struct Typed {
        const char* name;
        bool committed; // by an input method, else a key's text
        QString text;
        // Used for keys only; a committed text has no modifiers.
        Qt::KeyboardModifiers mods;
        QString expected; // typed between "A" and "B"
    };
    // Keys and input methods part ways on a leading control character: as a key's text it stops
    // the whole text, leaving "AB", but committed it is kept, giving "A\x01\nB". Ctrl with Alt
    // must still type, as AltGr arrives as both.
    const Typed cases[] = {
        {"a line separator alone", false, line, Qt::NoModifier, "A\nB"},
        {"a tab, a line separator and a letter", false, "\t" + line + "x", Qt::NoModifier, "A\t\nxB"},
        {"a paragraph separator, then a line separator", false, para + line, Qt::NoModifier, "A\n\nB"},
        {"a paragraph separator alone", false, para, Qt::NoModifier, "A\nB"},
        {"a joiner first", false, kJoiner + line, Qt::NoModifier, "A" + kJoiner + "\nB"},
        {"a private-use character first", false, QChar(0xE000) + line, Qt::NoModifier, "A" + QString(QChar(0xE000)) + "\nB"},
        {"an emoji first", false, kEmoji + line + "y", Qt::NoModifier, "A" + kEmoji + "\nyB"},
        {"with AltGr held", false, "x" + line, Qt::ControlModifier | Qt::AltModifier, "Ax\nB"},
        {"a control character first types nothing", false, "\x01" + line, Qt::NoModifier, "AB"},
        {"a frame mark after a letter", false, "x" + QString(kFrameStart) + line, Qt::NoModifier, "Ax\n\nB"},
        {"committed: a tab, a line separator and a letter", true, "\t" + line + "x", Qt::NoModifier, "A\t\nxB"},
        {"committed: a paragraph separator, then a line separator", true, para + line, Qt::NoModifier, "A\n\nB"},
        {"committed: a control character first", true, "\x01" + line, Qt::NoModifier, "A\x01\nB"},
    };
    for (bool undoing : {false, true}) {
        Shown s = showArea(undoing);
        for (const Typed& c : cases) {
            SCOPED_TRACE(std::string(s.name) + ": " + c.name);
            s.area->setText("AB");
            // The caret goes between the two letters, with nothing selected.
            s.area->select(1, 0);
            if (c.committed)
                commit(c.text);
            else
                key(Qt::Key_unknown, c.mods, c.text);
            EXPECT_EQ(s.area->Text(), c.expected) << shown(s.area->Text()).toStdString();
            EXPECT_EQ(s.area->Text(), shownLines(s.area)) << "shown: " << shown(shownLines(s.area)).toStdString();
            // Over a selection too.
            s.area->setText("AzB");
            // Selects the "z", which typing has to replace, so most results are the same as
            // without a selection.
            s.area->select(1, 1);
            if (c.committed)
                commit(c.text);
            else
                key(Qt::Key_unknown, c.mods, c.text);
            // Only the case that types nothing expects "AB", and there the selected "z" must
            // survive, so the replace turns it into "AzB". A result such as "A\nB" has no "AB" in
            // it and is left as it is. The copy is needed because replace changes the string it is
            // called on.
            EXPECT_EQ(s.area->Text(), QString(c.expected).replace("AB", "AzB")) << shown(s.area->Text()).toStdString();
            EXPECT_EQ(s.area->Text(), shownLines(s.area));
        }
    }
}

TEST(TextAreaModel, TheUndoRecordHoldsTheLineFeedTheTextGot) {
    Shown s = showArea(true);
    // The cast holds because showArea(true) creates an UndoEditField.
    auto* field = static_cast<UndoEditField*>(s.area);
    field->setText("AB");
    field->setSelStart(1);
    shiftReturn();
    key(Qt::Key_C, Qt::NoModifier, u("c"));
    // Shift+Return and the letter after it are one run of typing, so they share one record. ASSERT
    // stops the test here if the count is wrong, before item 0 is read from a history that may be
    // empty.
    ASSERT_EQ(field->historyCount(), 1);
    // The record must hold the line feed the text got, not the carriage return the key carried;
    // otherwise a redo could put in something other than what was typed.
    EXPECT_EQ(field->historyItem(0)->GetAfterAddedText(), "\nc");
    EXPECT_EQ(field->Text(), "A\ncB");
}

// Runs a command of the area's own menu, as a right click and a choice in it do.
void menuCommand(TextArea* area, const QString& name) {
    // In the viewport's coordinates; the event also needs the same point on the screen.
    const QPoint at(5, 5);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, area->viewport()->mapToGlobal(at));
    QApplication::sendEvent(area->viewport(), &e);
    // This relies on the area showing its menu without waiting for a choice: sendEvent has
    // returned and the menu is still the open popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* command = nullptr;
    // Found by object name, not by label, so the language of the menu plays no part.
    for (QAction* a : menu->actions())
        if (a->objectName() == name)
            command = a;
    ASSERT_NE(command, nullptr) << name.toStdString();
    // trigger() does nothing on a disabled action, so without this check a command wrongly greyed
    // out would only show up later as an unchanged text.
    EXPECT_TRUE(command->isEnabled()) << name.toStdString();
    // Closed before the command runs, so no popup is left open for the next call to find. Qt's
    // delete-on-close waits for the event loop, which does not run between these two lines, so
    // command can still be used.
    menu->close();
    command->trigger();
}

// The area's menu and a drop from another program change the text as its keys do: what was given
// or dropped keeps its characters, and undo puts back the very text.
TEST(TextAreaModel, TheMenuAndADropFromOutsideKeepTheCharactersGiven) {
    Shown s = showArea(false);
    TextArea* area = s.area;
    const QString given = "A" + QString(kParaSep) + "B";
    area->setText(given);
    // Selects the paragraph separator alone, the one character here that the document itself keeps
    // only as a line break.
    area->select(1, 1);
    menuCommand(area, "edit-cut");
    EXPECT_EQ(area->Text(), "AB");
    EXPECT_EQ(QApplication::clipboard()->text(), QString(kParaSep));
    menuCommand(area, "edit-undo");
    EXPECT_EQ(area->Text(), given);
    menuCommand(area, "edit-redo");
    EXPECT_EQ(area->Text(), "AB");
    // Puts the caret at the end of "AB", so the paste below adds the separator that the cut left
    // on the clipboard.
    area->setSelStart(2);
    menuCommand(area, "edit-paste");
    EXPECT_EQ(area->Text(), "AB" + QString(kParaSep));
    area->select(0, 1);
    menuCommand(area, "edit-delete");
    EXPECT_EQ(area->Text(), "B" + QString(kParaSep));
    menuCommand(area, "edit-undo");
    EXPECT_EQ(area->Text(), "AB" + QString(kParaSep));

    area->setText(given);
    // The drag events only point to this data, so it has to outlive both of them.
    QMimeData dragged;
    dragged.setText("x" + QString(kFrameStart) + "\r\ny");
    // As a drag from another program comes in and lets go.
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    // The enter event must come before the drop, as in a real drag, and be accepted: a drag that
    // is refused on entering never gets to drop.
    QApplication::sendEvent(area->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    // The point is in the top left corner, so the text goes in before the first character.
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area->viewport(), &drop);
    // The dropped CR LF becomes one line feed, and U+FDD0 stays as it was given.
    EXPECT_EQ(area->Text(), "x" + QString(kFrameStart) + "\ny" + given) << shown(area->Text()).toStdString();
    // Sends Ctrl+Z to the focused area. One undo has to take back the whole drop.
    undo();
    EXPECT_EQ(area->Text(), given);
}

TEST(TextAreaModel, SeededSequencesOfKeysAndCallsMatchTheModel) {
    // Up to 1500 * 40 = 60,000 steps for each layer.
    constexpr int kSequences = 1500, kSteps = 40;
    for (bool undoing : {false, true}) {
        Shown s = showArea(undoing);
        for (int seed = 1; seed <= kSequences; ++seed) {
            // Fixed by the seed and the layer, so a failure can be repeated from its message. The
            // multiplication is unsigned and may wrap, which is well defined. The 7 gives the
            // undoing field other sequences than the plain area gets from the same seeds.
            TextEditModel::SeededChooser chooser(unsigned(seed) * 2654435761u + (undoing ? 7u : 0u));
            TextEditModel::Run run(s.area, chooser, undoing);
            if (!run.run(kSteps)) {
                ADD_FAILURE() << s.name << ", seed " << seed << ": " << run.error().toStdString();
                // Ends this layer's run at its first failing seed, as the sequences share one
                // area; the other layer is still tested.
                break;
            }
        }
    }
}

// The same with an input method composing between the keys and calls, and the keys that move the
// caret by lines: none puts the caret outside the text or leaves a composition away from it.
TEST(TextAreaModel, SeededSequencesWithAnInputMethodComposingMatchTheModel) {
    // Up to 600 * 40 = 24,000 steps for each layer.
    constexpr int kSequences = 600, kSteps = 40;
    for (bool undoing : {false, true}) {
        Shown s = showArea(undoing);
        for (int seed = 1; seed <= kSequences; ++seed) {
            // The factor and the offset differ from those in the test above, so the same seed
            // number starts from another value here.
            TextEditModel::SeededChooser chooser(unsigned(seed) * 2246822519u + (undoing ? 11u : 0u));
            // The last argument adds the input method's composing to the steps the run can choose.
            TextEditModel::Run run(s.area, chooser, undoing, true);
            if (!run.run(kSteps)) {
                ADD_FAILURE() << s.name << ", seed " << seed << ": " << run.error().toStdString();
                break;
            }
        }
    }
}

} // namespace text_area_model
