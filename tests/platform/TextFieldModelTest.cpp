// What the user sees in a one-line field matches a plain model of it: the plain field, whose user's
// text is one line, and the key-filtering field, which keeps what is pasted as it comes, driven by
// the user's keys sent to the focused field, the real clipboard and an input method's commits. A
// table of cases, then thousands of seeded random sequences.
#include "platform/ui/TextField.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "support/Focus.h"
#include "support/LineEditModel.h"
#include "support/QtPrinting.h"
#include "ui/NumbersLettersOnlyEditField.h"

// Named: a unity build compiles this folder's files together.
namespace text_field_model {

using LineEditModel::Field;
using LineEditModel::shown;
using LineEditModel::u;

// Every caret and anchor in this file counts UTF-16 units, not characters. An emoji takes two, so
// typing one at 1 leaves the caret at 3.
const QString kEmoji = u("\xF0\x9F\x98\x80");
// Four units that Backspace takes as one character: with the caret at 5 after "a" and the flag,
// one press leaves 1.
const QString kFlag = u("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
const QString kThumbTone = u("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
const QString kMan = u("\xF0\x9F\x91\xA8"), kWoman = u("\xF0\x9F\x91\xA9");
// One unit that binds the emoji around it: man, joiner and woman make five units, and one
// Backspace takes all five.
const QString kJoiner = u("\xE2\x80\x8D");
const QString kAcute = u("\xCC\x81");
// Backspace and Delete differ on this pair followed by the joiner. Backspace takes one unit a
// press, 3 to 2 to 1, while Right and Delete treat all three units as one character.
const QString kMalayalamKa = u("\xE0\xB4\x95"), kMalayalamVirama = u("\xE0\xB5\x8D");
const QString kSinhalaKa = u("\xE0\xB6\x9A"), kSinhalaVirama = u("\xE0\xB7\x8A");
// The first three are breaks to the plain field, beside \n, \r, \x0b and \x0c. The last is no
// break: it stays in the text and the arrows step over it as one character.
const QString kLineSep(QChar(0x2028)), kParaSep(QChar(0x2029)), kNextLine(QChar(0x85)), kNoBreak(QChar(0xA0));

// A field of the kind alone in a shown window, with the focus.
struct Shown {
    // Owns the field as well, which is made as the window's child. The raw pointer below is good
    // only as long as this window lives.
    std::unique_ptr<QWidget> window;
    TextField* field = nullptr;
};

// Three kinds come from two classes: Spaced is the plain field, and the other two are the
// key-filtering field with AllowAll on (KeepsBreaks) or as it comes (FiltersKeys).
Shown showField(Field kind) {
    Shown s;
    s.window = std::make_unique<QWidget>();
    s.window->resize(400, 40);
    if (kind == Field::Spaced) {
        s.field = new TextField(s.window.get());
    } else {
        auto* filtering = new NumbersLettersOnlyEditField(s.window.get());
        filtering->AllowAll = kind == Field::KeepsBreaks;
        s.field = filtering;
    }
    s.field->setGeometry(0, 0, 400, 30);
    // An ASSERT cannot stand here, since it returns without a value. If the focus does not come,
    // the failure is noted and the field is returned all the same.
    EXPECT_TRUE(activateWithFocus(s.window.get(), s.field, Qt::OtherFocusReason));
    return s;
}

// Sends a key to whichever widget has the focus, so a step also fails if the field has lost it.
// The text is what the key would type, given apart from its code.
void key(Qt::Key code, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    // A failure returns from this function only: the key is not sent, and the case goes on to
    // compare its step.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    LineEditModel::keyToFocus(code, mods, text);
}

// One key that types the text.
std::function<void()> type(const QString& text) {
    // The code names no real key, so only the text can have an effect. The text is captured by
    // value because the step runs long after the argument is gone.
    return [text] { key(Qt::Key_unknown, Qt::NoModifier, text); };
}
// Fills the clipboard and sends no key, so the field must stay as it was until a later step
// pastes.
std::function<void()> copied(const QString& text) {
    return [text] { QApplication::clipboard()->setText(text); };
}
std::function<void()> pastedByCtrlV(const QString& text) {
    return [text] {
        QApplication::clipboard()->setText(text);
        key(Qt::Key_V, Qt::ControlModifier, u("\x16"));
    };
}
std::function<void()> committed(const QString& text) {
    // The focused widget is looked up as the step runs. The table of cases is built before any
    // field exists.
    return [text] { TextEditModel::commitText(QApplication::focusWidget(), text); };
}
// Pastes what the clipboard holds already, unlike pastedByCtrlV, which fills it first. The text
// sent with Ctrl and a letter is the letter's control code: V is the 22nd letter, hence \x16.
const auto ctrlV = [] { key(Qt::Key_V, Qt::ControlModifier, u("\x16")); };
const auto shiftInsert = [] { key(Qt::Key_Insert, Qt::ShiftModifier); };
const auto ctrlC = [] { key(Qt::Key_C, Qt::ControlModifier, u("\x03")); };
// With nothing selected a cut must leave both the text and the clipboard alone: in the cut and
// paste case, "adbc" stays and the next paste still gives "bc".
const auto ctrlX = [] { key(Qt::Key_X, Qt::ControlModifier, u("\x18")); };
const auto ctrlA = [] { key(Qt::Key_A, Qt::ControlModifier, u("\x01")); };
const auto ctrlZ = [] { key(Qt::Key_Z, Qt::ControlModifier, u("\x1A")); };
const auto backspace = [] { key(Qt::Key_Backspace, Qt::NoModifier, u("\b")); };
const auto forwardDelete = [] { key(Qt::Key_Delete, Qt::NoModifier, u("\x7F")); };
const auto left = [] { key(Qt::Key_Left); };
const auto right = [] { key(Qt::Key_Right); };
const auto shiftLeft = [] { key(Qt::Key_Left, Qt::ShiftModifier); };
const auto shiftRight = [] { key(Qt::Key_Right, Qt::ShiftModifier); };
const auto shiftHome = [] { key(Qt::Key_Home, Qt::ShiftModifier); };
const auto shiftEnd = [] { key(Qt::Key_End, Qt::ShiftModifier); };
// Four key presses in one step: Return and the keypad's Enter, each without and with Shift. The
// text is compared only after the last.
const auto everyReturn = [] {
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        key(Qt::Key_Return, m, u("\r"));
        key(Qt::Key_Enter, m | Qt::KeypadModifier, u("\r"));
    }
};

// One step of a case and what it leaves: the text, the anchor and the caret.
struct Step {
    std::function<void()> act;
    QString text;
    // The anchor is the end of the selection that stays put, so the caret may be the smaller:
    // Shift+Home from 2 leaves anchor 2 and caret 0. Equal values mean no selection.
    int anchor, caret;
};
// A step that leaves no selection, so that one number serves as both anchor and caret.
Step at(std::function<void()> act, const QString& text, int caret) {
    return {std::move(act), text, caret, caret};
}

// The text and selection given are set by the program before the first step. Each step then starts
// from what the one before it left.
struct Case {
    const char* name;
    Field field;
    QString given;
    int anchor, caret;
    std::vector<Step> steps;
};

std::vector<Case> cases() {
    // Nine digits with eight breaks between them, \r\n being one break of two units: 18 units in
    // all. The plain field makes 9 + 8 = 17 of them, while the field that keeps breaks moves its
    // caret from 1 to 19. The literal is split after \x0b and \x0c because a hex escape swallows
    // the hex digits that follow it.
    const QString everyKind = u("1\n2\r3\r\n4\x0b"
                                "5\x0c"
                                "6") +
                              kNextLine + u("7") + kLineSep + u("8") + kParaSep + u("9");
    // Nine units without a word between them: one space between two words, and nothing at all when
    // pasted alone.
    const QString allInOneRun = u("\r\n\n\r\x0b\x0c") + kNextLine + kLineSep + kParaSep;
    // In the plain field a run of breaks inside the text becomes one space and breaks at its ends
    // go, but blanks already there stay: "a \n\n b" gives three spaces. Breaks alone still delete
    // the selection when pasted, yet leave it when an input method commits them. Pasting an emoji,
    // a break, a flag and a break over "BC" of "ABCD" puts the caret at 1 + 2 + 1 + 4 = 8. Undo
    // restores a replaced text without its selection.
    return {
        {"a copied line's end is dropped", Field::Spaced, "AB", 1, 1, {at(pastedByCtrlV("x\r\n"), "AxB", 2)}},
        {"breaks before a copied line are dropped", Field::Spaced, "AB", 1, 1,
         {at(pastedByCtrlV(u("\n\r") + kParaSep + "x"), "AxB", 2)}},
        {"every kind of break between words is one space", Field::Spaced, "", 0, 0,
         {at(pastedByCtrlV(everyKind), "1 2 3 4 5 6 7 8 9", 17)}},
        {"a run of every kind of break is one space", Field::Spaced, "", 0, 0,
         {at(pastedByCtrlV("a" + allInOneRun + "b"), "a b", 3)}},
        {"blanks beside a break stay", Field::Spaced, "", 0, 0, {at(pastedByCtrlV("a \n\n b"), "a   b", 5)}},
        {"breaks alone put nothing in, and take a selection", Field::Spaced, "ABCD", 1, 1,
         {at(pastedByCtrlV(allInOneRun), "ABCD", 1),
          {shiftRight, "ABCD", 1, 2},
          at(shiftInsert, "ACD", 1),
          at(pastedByCtrlV("\r\n"), "ACD", 1)}},
        {"Shift+Insert pastes as Ctrl+V does", Field::Spaced, "AB", 2, 2,
         {at(copied(u("\ncd") + kLineSep + kLineSep + "ef\r"), "AB", 2), at(shiftInsert, "ABcd ef", 7)}},
        {"a paste over a selection replaces it", Field::Spaced, "ABCD", 3, 1,
         {at(pastedByCtrlV(kEmoji + "\r\n" + kFlag + "\n"), "A" + kEmoji + " " + kFlag + "D", 8)}},
        {"the key-filtering field keeps every pasted character", Field::KeepsBreaks, "AB", 1, 1,
         {at(pastedByCtrlV(everyKind), "A" + everyKind + "B", 19),
          at(pastedByCtrlV("\r\n"), "A" + everyKind + "\r\nB", 21)}},
        {"the filter as it comes refuses typed keys, and keeps pasted breaks", Field::FiltersKeys, "12", 1, 1,
         {at([] { QTest::keyClicks(QApplication::focusWidget(), "a7"); }, "12", 1),
          at(type(kLineSep), "12", 1),
          at(copied(u("\n3\r\n")), "12", 1),
          at(shiftInsert, "1\n3\r\n2", 5),
          at(committed(kParaSep + "4"), "1\n3\r\n" + kParaSep + "42", 7)}},
        {"the filter as it comes takes the arrows but neither Home nor End", Field::FiltersKeys, "abc", 1, 1,
         {at(shiftHome, "abc", 1),
          at(shiftEnd, "abc", 1),
          {shiftRight, "abc", 1, 2},
          at(right, "abc", 2),
          at(backspace, "ac", 1),
          at(forwardDelete, "a", 1)}},
        {"Return and Enter type nothing, with or without Shift", Field::Spaced, "AB", 1, 2,
         {{everyReturn, "AB", 1, 2}}},
        {"Return and Enter type nothing in the field that keeps breaks", Field::KeepsBreaks, "AB", 1, 1,
         {at(everyReturn, "AB", 1)}},
        {"an input method's breaks are one space", Field::Spaced, "AB", 1, 1,
         {at(committed(u("x\ny") + kLineSep), "Ax yB", 4), at(committed(u("\r\nz")), "Ax yzB", 5)}},
        {"an input method's breaks alone put nothing in", Field::Spaced, "AB", 0, 1,
         {{committed(kLineSep + "\r\n"), "AB", 0, 1}}},
        {"the field that keeps breaks keeps an input method's", Field::KeepsBreaks, "AB", 1, 1,
         {at(committed(u("x\r\n")), "Ax\r\nB", 4)}},
        {"a key that types a break types nothing", Field::Spaced, "AB", 1, 1,
         {at(type(kLineSep), "AB", 1), at(type(kParaSep), "AB", 1)}},
        {"a key that types a letter and breaks types the letter", Field::Spaced, "AB", 1, 1,
         {at(type(u("x\r") + kLineSep), "AxB", 2), at(type(u("y\nz")), "Axy zB", 5)}},
        {"a key that types an emoji and a break types the emoji", Field::Spaced, "AB", 1, 1,
         {at(type(kEmoji + kLineSep), "A" + kEmoji + "B", 3)}},
        {"Backspace takes a flag, a skin tone and a family whole", Field::Spaced,
         "a" + kFlag + kThumbTone + kMan + kJoiner + kWoman, 14, 14,
         {at(backspace, "a" + kFlag + kThumbTone, 9), at(backspace, "a" + kFlag, 5), at(backspace, "a", 1)}},
        {"Backspace takes a combining mark alone", Field::Spaced, "e" + kAcute + "x", 2, 2,
         {at(backspace, "ex", 1)}},
        {"Backspace takes an emoji and its joiner together", Field::Spaced, "a" + kMan + kJoiner, 4, 4,
         {at(backspace, "a", 1)}},
        {"Backspace takes a Malayalam joiner, then its virama, each alone", Field::Spaced,
         kMalayalamKa + kMalayalamVirama + kJoiner, 3, 3,
         {at(backspace, kMalayalamKa + kMalayalamVirama, 2), at(backspace, kMalayalamKa, 1)}},
        {"Backspace takes a Sinhala joiner alone", Field::KeepsBreaks, "a" + kSinhalaKa + kSinhalaVirama + kJoiner,
         4, 4, {at(backspace, "a" + kSinhalaKa + kSinhalaVirama, 3)}},
        {"typed emoji parts are taken back whole", Field::Spaced, "", 0, 0,
         {at(type(kMan), kMan, 2), at(type(kJoiner), kMan + kJoiner, 3), at(type(kWoman), kMan + kJoiner + kWoman, 5),
          at(backspace, "", 0)}},
        {"Delete and the arrows step over a character as the field shows it", Field::Spaced,
         kFlag + "e" + kAcute + kNoBreak + kMalayalamKa + kMalayalamVirama + kJoiner + "z", 0, 0,
         {at(right, kFlag + "e" + kAcute + kNoBreak + kMalayalamKa + kMalayalamVirama + kJoiner + "z", 4),
          {shiftRight, kFlag + "e" + kAcute + kNoBreak + kMalayalamKa + kMalayalamVirama + kJoiner + "z", 4, 6},
          at(left, kFlag + "e" + kAcute + kNoBreak + kMalayalamKa + kMalayalamVirama + kJoiner + "z", 4),
          at(forwardDelete, kFlag + kNoBreak + kMalayalamKa + kMalayalamVirama + kJoiner + "z", 4),
          at(right, kFlag + kNoBreak + kMalayalamKa + kMalayalamVirama + kJoiner + "z", 5),
          at(forwardDelete, kFlag + kNoBreak + "z", 5),
          at(left, kFlag + kNoBreak + "z", 4),
          at(left, kFlag + kNoBreak + "z", 0)}},
        {"Shift+Home and Shift+End select to the ends, Ctrl+A all", Field::Spaced, "abcd", 2, 2,
         {{shiftHome, "abcd", 2, 0}, {shiftEnd, "abcd", 2, 4}, {ctrlA, "abcd", 0, 4}, at(type(u("x")), "x", 1)}},
        {"cut, copy and paste of the field's own text", Field::Spaced, "abcd", 1, 3,
         {{ctrlC, "abcd", 1, 3}, at(ctrlX, "ad", 1), at(right, "ad", 2), at(ctrlV, "adbc", 4),
          at(ctrlX, "adbc", 4), at(shiftInsert, "adbcbc", 6)}},
        {"a copied break the program set pastes as a space", Field::Spaced, "", 0, 0,
         {at([] { qobject_cast<TextField*>(QApplication::focusWidget())->setText(u("a\r\nb")); }, "a\r\nb", 4),
          {ctrlA, "a\r\nb", 0, 4}, {ctrlC, "a\r\nb", 0, 4}, at(right, "a\r\nb", 4), at(ctrlV, "a\r\nba b", 7)}},
        {"Ctrl+Z after a paste with breaks gives back the text before it", Field::Spaced, "AB", 1, 1,
         {at(type(u("x")), "AxB", 2), at(pastedByCtrlV(u("\ny\r\nz\n")), "Axy zB", 5), at(ctrlZ, "AxB", 2)}},
        {"Ctrl+Z after a paste over a selection gives back the text before it", Field::Spaced, "ABCD", 1, 3,
         {at(pastedByCtrlV(u("p") + kParaSep + "q"), "Ap qD", 4), at(ctrlZ, "ABCD", 3)}},
        {"Ctrl+Z after a paste without breaks gives back the text before it", Field::Spaced, "AB", 1, 1,
         {at(pastedByCtrlV(u("pq")), "ApqB", 3), at(ctrlZ, "AB", 1)}},
        {"Ctrl+Z after a paste that kept its breaks gives back the text before it", Field::KeepsBreaks, "AB", 1, 1,
         {at(pastedByCtrlV(u("p\nq")), "Ap\nqB", 4), at(ctrlZ, "AB", 1)}},
    };
}

TEST(TextFieldModel, TheCases) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(LineEditModel::fieldName(c.field)) + ": " + c.name);
        // A new window and field for each case, so no undo history or selection carries over. The
        // clipboard is shared, so a case that pastes fills it first.
        Shown s = showField(c.field);
        s.field->setText(c.given);
        // A selection is given as a start and a signed length: anchor 3 and caret 1 become
        // setSelection(3, -2), which leaves the caret on the left.
        if (c.anchor == c.caret)
            s.field->setCursorPosition(c.caret);
        else
            s.field->setSelection(c.anchor, c.caret - c.anchor);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i].act();
            const auto [anchor, caret] = LineEditModel::anchorAndCaret(s.field);
            // The checks do not stop the case, so one wrong step can make the later ones fail too.
            // The first step reported, counted from 1, is the one to look at.
            EXPECT_EQ(shown(s.field->Text()).toStdString(), shown(c.steps[i].text).toStdString()) << "after step " << i + 1;
            EXPECT_EQ(anchor, c.steps[i].anchor) << "after step " << i + 1;
            EXPECT_EQ(caret, c.steps[i].caret) << "after step " << i + 1;
        }
    }
}

TEST(TextFieldModel, SeededSequencesOfKeysPastesAndInputMethodsMatchTheModel) {
    constexpr int kSequences = 1000, kSteps = 36;
    for (Field kind : {Field::Spaced, Field::KeepsBreaks, Field::FiltersKeys}) {
        // One field serves all the sequences of a kind, unlike the cases above, which each get
        // their own.
        Shown s = showField(kind);
        for (int seed = 1; seed <= kSequences; ++seed) {
            // Unsigned arithmetic wraps without error, and the factor is odd, so no two seeds of a
            // kind start the chooser alike. Adding the kind gives the same seed different choices
            // in each field.
            TextEditModel::SeededChooser chooser(unsigned(seed) * 2246822519u + unsigned(kind));
            LineEditModel::Run run(s.field, kind, chooser);
            if (!run.run(kSteps)) {
                // The kind and the seed fix the chooser's start value, so they are what is needed
                // to repeat a failing sequence.
                ADD_FAILURE() << LineEditModel::fieldName(kind) << ", seed " << seed << ": "
                              << run.error().toStdString();
                // Leaves the seeds of this kind only; the kinds after it still run.
                break;
            }
        }
    }
}

} // namespace text_field_model
