/*
 * Drives an edit field with simulated keys, clicks and direct calls, and compares its text, caret,
 * selection and step count with worked examples. Most tests follow one path: setText gives a
 * starting text with an empty history, select or setSelStart places the caret, an edit adds a
 * step, and Undo and Redo then walk over it. The fixture's tests get a field that is already shown
 * and focused, while the others build their own objects. The clipboard, the registered menu items
 * and the preferences outlive a single test, so a test puts them in a known state before relying
 * on them.
 */
#include "ui/UndoEditField.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>

#include "core/QuarnPrefs.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MenuCommands.h"
#include "support/Focus.h"
#include "support/QtPrinting.h"
#include "support/SystemKeys.h"
#include "support/TestMenuBar.h"
#include "support/Wait.h"
#include "ui/EditFieldQNL.h"

namespace {

// The after side keeps the added text and a caret that moves by the length of each addition: 10 +
// 1 = 11, then + 2 = 13, and an empty string adds 0.
TEST(UndoState, TypingGrowsAndShrinksTheAfterSide) {
    UndoAction a;
    EXPECT_EQ(a.GetID(), 0);
    EXPECT_FALSE(a.GetComplete());
    EXPECT_EQ(a.GetAfterSelStart(), 0);
    a.SetAfterSelStart(10);
    a.AddOneAfterChar("X");
    EXPECT_EQ(a.GetAfterAddedText(), "X");
    EXPECT_EQ(a.GetAfterSelStart(), 11);
    a.AddOneAfterChar("YZ");
    EXPECT_EQ(a.GetAfterSelStart(), 13);
    a.AddOneAfterChar("");
    EXPECT_EQ(a.GetAfterSelStart(), 13);
    // Five removals meet only three characters: Z, Y and X go and the caret falls from 13 to 10,
    // then the last two must find nothing and leave it there.
    for (int i = 0; i < 5; ++i)
        a.RemoveLastAfterChar();
    EXPECT_EQ(a.GetAfterAddedText(), "");
    EXPECT_EQ(a.GetAfterSelStart(), 10); // at most as far back as the text was long
    a.SetBeforeSelStart(3);
    EXPECT_EQ(a.GetAfterSelStart(), 10); // the sides are separate
}

// Each test gets a new fixture object, so its field starts with no text and no steps from the test
// before.
struct UndoFixture : ::testing::Test {
    UndoEditField f;
    void SetUp() override {
        // The beep count is kept outside the field, so without this a beep from an earlier test
        // would spoil the search test's count of 1.
        Beep::resetCount();
        f.resize(300, 200);
        f.show();
        f.setFocus();
        QCoreApplication::processEvents();
    }
    void type(const QString& s) { QTest::keyClicks(&f, s); }
    void key(Qt::Key k) { QTest::keyClick(&f, k); }
};

// Three keys make one step, so a single Undo empties the field. Redo leaves the caret after the
// text, at 3, and does not select what it put back.
TEST_F(UndoFixture, TypingIsOneStepThatUndoAndRedoWalk) {
    type("ABC");
    EXPECT_EQ(f.historyCount(), 1);
    EXPECT_EQ(f.GetUndoActionName(), "Typing");
    f.Undo();
    EXPECT_EQ(f.Text(), "");
    EXPECT_EQ(f.SelStart(), 0);
    f.Redo();
    EXPECT_EQ(f.Text(), "ABC");
    EXPECT_EQ(f.SelStart(), 3);
    EXPECT_EQ(f.SelLength(), 0);
}

TEST_F(UndoFixture, CursorKeyEndsTheTypingStep) {
    type("ABC");
    // The caret goes from 3 to 2, so D lands between B and C. It no longer continues the run
    // "ABC", which is why it needs a step of its own.
    key(Qt::Key_Left);
    type("D");
    EXPECT_EQ(f.Text(), "ABDC");
    EXPECT_EQ(f.historyCount(), 2);
    f.Undo();
    EXPECT_EQ(f.Text(), "ABC");
}

// While typing is open, Backspace shortens the step's text instead of adding a step: "ABC", "AB",
// "ABD", then a newline and E. Return is held as "\n".
TEST_F(UndoFixture, BackspaceInsideTypingMergesAndReturnIsTyped) {
    type("ABC");
    key(Qt::Key_Backspace);
    type("D");
    key(Qt::Key_Return);
    type("E");
    EXPECT_EQ(f.Text(), "ABD\nE");
    // Stops the test on a wrong count, because the next line goes through the pointer for step 0.
    ASSERT_EQ(f.historyCount(), 1);
    EXPECT_EQ(f.historyItem(0)->GetAfterAddedText(), "ABD\nE");
    f.Undo();
    EXPECT_EQ(f.Text(), "");
}

TEST_F(UndoFixture, BackspacesAndDeletesOutsideTypingAreStepsOfTheirOwn) {
    f.setText("ABCD");
    f.setSelStart(2);
    key(Qt::Key_Backspace);
    EXPECT_EQ(f.Text(), "ACD");
    EXPECT_EQ(f.SelStart(), 1);
    EXPECT_EQ(f.GetUndoActionName(), "Typing");
    // The menu name is "Typing" for a Backspace step too, so only the ID tells the two apart.
    EXPECT_EQ(f.GetActionToUndo()->GetID(), UndoAction::Backspace);
    f.Undo();
    EXPECT_EQ(f.Text(), "ABCD");
    EXPECT_EQ(f.SelStart(), 2);
    f.Redo();
    EXPECT_EQ(f.Text(), "ACD");
    EXPECT_EQ(f.SelStart(), 1);

    f.setText("ABCD");
    f.setSelStart(1);
    // Deletes do not merge. At caret 1 the three presses take B, C and D as three steps, so the
    // first Undo brings back D alone and the next two C and B.
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Delete);
    EXPECT_EQ(f.Text(), "A");
    EXPECT_EQ(f.historyCount(), 3);
    f.Undo();
    EXPECT_EQ(f.Text(), "AD");
    f.Undo();
    f.Undo();
    EXPECT_EQ(f.Text(), "ABCD");
    EXPECT_EQ(f.SelStart(), 1);
}

// With nothing before the caret, the key must not leave an empty step that a later Undo would
// spend itself on.
TEST_F(UndoFixture, BackspaceAtTheStartIsSwallowed) {
    f.setText("AB");
    f.setSelStart(0);
    key(Qt::Key_Backspace);
    EXPECT_EQ(f.Text(), "AB");
    EXPECT_EQ(f.historyCount(), 0);
}

// One step holds both the removed HELLO and the added X. Undo selects the five characters at 4
// again; Redo puts the caret at 4 + 1 = 5.
TEST_F(UndoFixture, TypingOverASelectionKeepsTheReplacedText) {
    f.setText("say HELLO now");
    f.select(4, 5);
    type("X");
    EXPECT_EQ(f.Text(), "say X now");
    f.Undo();
    EXPECT_EQ(f.Text(), "say HELLO now");
    EXPECT_EQ(f.SelStart(), 4);
    EXPECT_EQ(f.SelLength(), 5);
    f.Redo();
    EXPECT_EQ(f.Text(), "say X now");
    EXPECT_EQ(f.SelStart(), 5);
    EXPECT_EQ(f.SelLength(), 0);
}

TEST_F(UndoFixture, CutAndPasteOverASelection) {
    f.setText("ABCD");
    f.select(1, 2);
    f.DoCut();
    EXPECT_EQ(f.Text(), "AD");
    EXPECT_EQ(f.GetUndoActionName(), "Cut");
    f.Undo();
    EXPECT_EQ(f.Text(), "ABCD");
    EXPECT_EQ(f.SelText(), "BC");
    f.Redo();
    EXPECT_EQ(f.Text(), "AD");

    f.setText("ABCD");
    // Set after the cut, so the paste inserts a known text whatever the cut left on the clipboard.
    QApplication::clipboard()->setText("XY");
    f.select(1, 2);
    f.DoPaste();
    EXPECT_EQ(f.Text(), "AXYD");
    EXPECT_EQ(f.GetActionToUndo()->GetAfterAddedText(), "XY");
    EXPECT_EQ(f.GetActionToUndo()->GetBeforeRemovedText(), "BC");
    f.Undo();
    EXPECT_EQ(f.Text(), "ABCD");
    EXPECT_EQ(f.SelText(), "BC");
    f.Redo();
    EXPECT_EQ(f.Text(), "AXYD");
    EXPECT_EQ(f.SelStart(), 3);
}

TEST_F(UndoFixture, DragMoveAndDragCopy) {
    f.setText("ABCDEFG");
    f.select(4, 2);
    // The third argument marks text dragged from this field, the fourth a copy. Here EF leaves
    // position 4 and goes in at 1; Undo selects it at 4 again and Redo at 1.
    f.dropTextAt(1, "EF", true, false);
    EXPECT_EQ(f.Text(), "AEFBCDG");
    EXPECT_EQ(f.GetUndoActionName(), "Drag and Drop");
    f.Undo();
    EXPECT_EQ(f.Text(), "ABCDEFG");
    EXPECT_EQ(f.SelStart(), 4);
    EXPECT_EQ(f.SelLength(), 2);
    f.Redo();
    EXPECT_EQ(f.Text(), "AEFBCDG");
    EXPECT_EQ(f.SelStart(), 1);
    EXPECT_EQ(f.SelLength(), 2);

    f.setText("ABCDEFG");
    f.select(4, 2);
    // As a copy the source stays, so the seven characters become nine.
    f.dropTextAt(1, "EF", true, true);
    EXPECT_EQ(f.Text(), "AEFBCDEFG");
    EXPECT_EQ(f.GetActionToUndo()->GetID(), UndoAction::DragCopy);
    f.Undo();
    EXPECT_EQ(f.Text(), "ABCDEFG");
    f.Redo();
    EXPECT_EQ(f.Text(), "AEFBCDEFG");
}

TEST_F(UndoFixture, DropFromOutsideIsRecordedAsAPaste) {
    f.setText("ABC");
    f.dropTextAt(1, "xy", false, false);
    EXPECT_EQ(f.Text(), "AxyBC");
    f.Undo();
    EXPECT_EQ(f.Text(), "ABC");
}

TEST_F(UndoFixture, ANewEditDiscardsTheRedoPart) {
    QAction undo, redo;
    MenuCommands::registerItem("EditUndo", &undo);
    MenuCommands::registerItem("EditRedo", &redo);
    f.enableMenuItems();
    // The step's name follows the word and a space, so an empty history leaves just "Undo " with
    // its trailing space.
    EXPECT_EQ(undo.text(), "Undo ");
    EXPECT_FALSE(undo.isEnabled());

    type("A");
    key(Qt::Key_Left);
    type("B");
    f.Undo();
    f.enableMenuItems();
    EXPECT_TRUE(redo.isEnabled());
    EXPECT_EQ(redo.text(), "Redo Typing");
    // B was undone and waits for Redo. Typing C drops it, so the history holds A and C: two steps,
    // not three.
    type("C");
    f.enableMenuItems();
    EXPECT_FALSE(redo.isEnabled());
    EXPECT_EQ(redo.text(), "Redo ");
    EXPECT_EQ(undo.text(), "Undo Typing");
    EXPECT_EQ(f.historyCount(), 2);
    // The actions live on this test's stack, so their pointers must be withdrawn before they are
    // destroyed.
    MenuCommands::registerItem("EditUndo", nullptr);
    MenuCommands::registerItem("EditRedo", nullptr);
}

TEST_F(UndoFixture, CopyRecordsNothingAndSelectAllKeepsTypingOpenUntilTheCaretMoves) {
    type("AB");
    f.select(0, 1);
    f.DoCopy();
    EXPECT_EQ(f.historyCount(), 1);
    // The selection moved away from the typing: new keys start a new step, so undo stays exact.
    f.setSelStart(2);
    // The caret is back at 2, exactly where AB ended, yet C does not join that step: having moved
    // away is enough to close it.
    type("C");
    EXPECT_EQ(f.historyCount(), 2);
    f.Undo();
    EXPECT_EQ(f.Text(), "AB");
}

TEST_F(UndoFixture, MousePressClosesTyping) {
    type("AB");
    // In a Qt scroll area the viewport receives the mouse events. Where C lands depends on the
    // layout, so only the step count is compared.
    QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    type("C");
    EXPECT_EQ(f.historyCount(), 2);
}

// A read-only field changes by no key and no edit command, and records nothing; Copy and Select
// All still work on its text.
TEST_F(UndoFixture, AReadOnlyFieldChangesByNoKey) {
    // Leaves one step behind, so the later count of 1 shows that nothing was added and Undo had
    // something it could have taken back.
    type("AB");
    f.setReadOnly(true);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kEventWaitMs));
    // Keys sent to the window pass through Qt's shortcut and focus handling as real ones do, so
    // the window has to be active first.
    QWindow* system = f.windowHandle();
    QApplication::clipboard()->setText("XY");
    f.select(1, 1);
    for (Qt::Key k : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Z, Qt::Key_Return})
        QTest::keyClick(system, k);
    // Each key gets a caret with a character on the side it deletes: Backspace at the end, Delete
    // at the start. Otherwise an unchanged text would prove nothing.
    f.setSelStart(2);
    QTest::keyClick(system, Qt::Key_Backspace);
    f.setSelStart(0);
    QTest::keyClick(system, Qt::Key_Delete);
    f.select(0, 1);
    for (Qt::Key k : {Qt::Key_X, Qt::Key_V, Qt::Key_Z})
        QTest::keyClick(system, k, Qt::ControlModifier);
    QTest::keyClick(system, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.Text(), "AB");
    EXPECT_EQ(f.historyCount(), 1);

    f.DoCut();
    f.DoPaste();
    f.DoClear();
    f.Undo();
    f.setSelText("Q");
    f.dropTextAt(0, "D", false, false);
    EXPECT_EQ(f.Text(), "AB");
    EXPECT_EQ(f.historyCount(), 1);
    // A refused Cut must not copy either, so the clipboard still holds the text set at the top.
    EXPECT_EQ(QApplication::clipboard()->text(), "XY");

    QTest::keyClick(system, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(system, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "AB");
}

// Old steps describe positions in the old text, so they go when the text is replaced, and Undo on
// the empty history does nothing.
TEST_F(UndoFixture, TextSetFromCodeStartsANewHistory) {
    type("AB");
    f.setText("new text");
    EXPECT_EQ(f.historyCount(), 0);
    f.Undo();
    EXPECT_EQ(f.Text(), "new text");
}

TEST_F(UndoFixture, SearchStepsForwardAndBeepsAtTheEnd) {
    f.setText("AB ab AB");
    f.SearchText = "ab";
    f.SearchStart = 0;
    f.doSearch();
    EXPECT_EQ(f.SelStart(), 0);
    // The search ignores case, so "ab" is found at 0, 3 and 6. After the hit at 0 the start
    // becomes 1, which sends the next search on to 3.
    EXPECT_EQ(f.SearchStart, 1);
    f.doSearch();
    EXPECT_EQ(f.SelStart(), 3);
    f.doSearch();
    EXPECT_EQ(f.SelStart(), 6);
    // No hit is left after 6 and the search does not wrap: the selection stays and one beep
    // sounds.
    f.doSearch();
    EXPECT_EQ(f.SelStart(), 6);
    EXPECT_EQ(Beep::count(), 1);

    f.SearchStart = 1; // a positive start skips a hit at the very first character
    f.doSearch();
    EXPECT_EQ(f.SelStart(), 3);
}

// Cut, Paste and Clear are steps whenever they run, with nothing selected or nothing on the
// clipboard too, as the user reaches them (their keys, the Edit menu): the menu names the command,
// the typing before it stays a step of its own and typing after it starts another, and a Paste of
// nothing takes nothing away.
TEST(UndoEditFieldCommands, CutPasteAndClearAreStepsAlsoWhenTheyChangeNothing) {
    TestMenuBar menus;
    QWidget window;
    window.resize(300, 200);
    // The parent window owns the field and deletes it.
    auto* f = new UndoEditField(&window);
    f->resize(300, 200);
    ASSERT_TRUE(activateWithFocus(&window, f, Qt::OtherFocusReason));
    QWindow* system = window.windowHandle();
    // Runs the menu update for the focused control before reading the text, so the item reflects
    // the history as it is now.
    const auto undoItem = [] {
        MenuCommands::runUpdatePass(QApplication::focusWidget());
        return MenuCommands::item("EditUndo")->text();
    };
    // As the menu bar routes a chosen item: from the control that has the focus.
    const auto menuClear = [] { MenuCommands::route(MenuCommands::origin(), "EditClear"); };
    const struct {
        const char* what;
        std::function<void()> command;
        const char* name;
    } cases[] = {
        {"Ctrl+X", [system] { systemKeyClick(system, Qt::Key_X, Qt::ControlModifier); }, "Cut"},
        {"Shift+Delete", [system] { systemKeyClick(system, Qt::Key_Delete, Qt::ShiftModifier); }, "Cut"},
        {"Ctrl+V", [system] { systemKeyClick(system, Qt::Key_V, Qt::ControlModifier); }, "Paste"},
        {"Shift+Insert", [system] { systemKeyClick(system, Qt::Key_Insert, Qt::ShiftModifier); }, "Paste"},
        {"Edit > Delete", menuClear, "Clear"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round needs an empty clipboard for its Paste, and setText then drops the steps of
        // the round before.
        QApplication::clipboard()->clear();
        f->setText("ABCD");
        f->setSelStart(2);
        systemKeyClick(system, Qt::Key_X);
        systemKeyClick(system, Qt::Key_Y);
        ASSERT_EQ(f->Text(), "ABxyCD");
        c.command();
        EXPECT_EQ(f->Text(), "ABxyCD");
        EXPECT_EQ(f->SelStart(), 4);
        EXPECT_EQ(undoItem(), QString("Undo ") + c.name);
        systemKeyClick(system, Qt::Key_Q);
        EXPECT_EQ(f->Text(), "ABxyqCD");
        EXPECT_EQ(undoItem(), "Undo Typing");
        // The history is now xy, the command, q. Three Undos take them off one at a time, from
        // "ABxyqCD" back to "ABCD".
        systemKeyClick(system, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(f->Text(), "ABxyCD") << "the typing after the command is its own step";
        EXPECT_EQ(undoItem(), QString("Undo ") + c.name);
        // This Undo changes no text; it shows only in the menu, which moves from the command's
        // name to Typing.
        systemKeyClick(system, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(f->Text(), "ABxyCD");
        EXPECT_EQ(f->SelStart(), 4);
        EXPECT_EQ(undoItem(), "Undo Typing");
        systemKeyClick(system, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(f->Text(), "ABCD") << "the typing before the command is its own step";
        EXPECT_EQ(QApplication::clipboard()->text(), QString()) << "a Cut of nothing copies nothing";
    }

    // A Paste of an empty clipboard over a selection keeps it, and so do its Undo and Redo.
    f->setText("ABCD");
    f->select(1, 2);
    // The clipboard is still empty from the last round. Replacing BC with that empty text would
    // delete it, so the paste must leave the selection alone.
    systemKeyClick(system, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->Text(), "ABCD");
    EXPECT_EQ(f->SelText(), "BC");
    EXPECT_EQ(undoItem(), "Undo Paste");
    systemKeyClick(system, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f->SelText(), "BC");
    systemKeyClick(system, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f->Text(), "ABCD");
    EXPECT_EQ(f->SelText(), "BC");
}

TEST(EditFieldQNLSizes, KeptUnderTheNameAndLimited) {
    // Clears any stored size first, so that the field opens at 12.
    QuarnPrefs::reset();
    {
        EditFieldQNL e;
        // The object name is the key under which the size is stored and read back at the end.
        e.setObjectName("efShellOut");
        e.open();
        EXPECT_DOUBLE_EQ(e.TextSize(), 12);
        // Forty steps are more than the range from 8 to 30 holds, so both loops run into their
        // limit and must stop there.
        for (int i = 0; i < 40; ++i)
            e._TextsizeBigger_Action();
        EXPECT_DOUBLE_EQ(e.TextSize(), 30);
        for (int i = 0; i < 40; ++i)
            e._TextsizeSmaller_Action();
        EXPECT_DOUBLE_EQ(e.TextSize(), 8);
        // One step up from 8 gives 9, which differs from the opening size, both limits and the
        // fallback 0.0, so the stored value can only be the last one set.
        e._TextsizeBigger_Action();
        e.close();
    }
    EXPECT_DOUBLE_EQ(QuarnPrefs::GetPref(QString("efShellOut"), 0.0), 9);
}

} // namespace
