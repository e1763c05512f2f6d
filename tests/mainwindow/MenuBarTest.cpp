/*
 * Checks the main window's menu bar: its fixed menus and items, the receiver menu rebuilt from
 * BoxesTable, and the commands and item states that depend on pane and focus. Items are looked up
 * by object name, with a member number for arrays. Item states are read after refreshMenus, which
 * the tests call after each change of pane or focus. What a command sets off is read back from the
 * fixture's log, so a test can tell who answered. The test of the shortcut notation needs no
 * window.
 */
#include "MainWindowFixture.h"

#include "platform/ui/MenuCommands.h"
#include "ui/UndoEditField.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

// Separators are actions too, so their object names appear in the list and their places are
// checked along with the items. The menu must not be null, as it is dereferenced at once.
QStringList names(const QMenu* menu) {
    QStringList n;
    for (const QAction* a : menu->actions())
        n << a->objectName();
    return n;
}

TEST_F(MainWindowTest, MenuBarHasTheNineTopMenusAndItemsInOrder) {
    QStringList top;
    for (const QAction* a : w->menuBar()->actions())
        top << a->objectName();
    EXPECT_EQ(top, QStringList({"FileMenu", "EditMenu", "ToolsMenu", "SpecialMenu", "DreamboxMenu",
                                "HelpMenu", "BouquetToolMenu", "StreamToolMenu", "DebugMenu"}));
    const QMenu* file = MenuBar1::menu(w->menuBar(), "FileMenu");
    EXPECT_EQ(names(file),
              QStringList({"FileNew", "FileNewTab", "FileOpen", "FileClose", "UntitledSeparator9",
                           "FileImport", "FileExport", "UntitledSeparator13", "FileSave", "FileSaveAs",
                           "UntitledSeparator7", "FileBoxFiles", "FileSpecial", "QuitSeparator", "FileQuit"}));
    // Preferences ends Edit, About ends Help, as on Linux desktops.
    EXPECT_EQ(names(MenuBar1::menu(w->menuBar(), "EditMenu")).mid(15),
              QStringList({"EditFindNext", "PreferencesSeparator", "EditPreferences"}));
    // mid(7) skips seven names and keeps the rest to the end, so an item inserted earlier in Help
    // or added after About fails here too.
    EXPECT_EQ(names(MenuBar1::menu(w->menuBar(), "HelpMenu")).mid(7),
              QStringList({"AboutSeparator", "HelpVersionCheck", "AboutVeltrano"}));
    EXPECT_TRUE(item("AboutVeltrano")->shortcut().isEmpty());
    EXPECT_EQ(item("ToolsQuickControl")->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q));
    // Nested items are found by name; arrays by member number.
    ASSERT_NE(item("TextsizeBigger"), nullptr);
    EXPECT_EQ(item("TextsizeBigger")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    ASSERT_NE(item("DebugRaiseOutOfError"), nullptr);
    EXPECT_EQ(item("ToolsControl", 2)->text(), "Keyboard Emulation...");
    EXPECT_EQ(item("HelpDoc", 0)->text(), "Untitled");
    EXPECT_EQ(MenuBar1::members(w->menuBar(), "ToolsControl").size(), 3);
    EXPECT_FALSE(item("BoxControlwebinterface")->isEnabled());
    // Qt treats a null and an empty QString as equal, so this asks for an empty title.
    EXPECT_EQ(MenuBar1::menu(w->menuBar(), "DebugMenu")->title(), QString());
}

TEST(MenuBarShortcuts, MacNotationOnAPcKeyboard) {
    // Cmd becomes CTRL, Control becomes META and Option becomes ALT. The last character is the key
    // even when it is a plus or a blank: "Cmd++" is CTRL with plus and "Control+ " is META with
    // Space, so splitting at every plus or trimming the notation would lose the key.
    const std::pair<const char*, QKeySequence> rows[] = {
        {"Cmd+N", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"Cmd+Shift+Option+T", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_T)},
        {"Cmd++", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {"Cmd+-", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {"Cmd+#", QKeySequence(Qt::CTRL | Qt::Key_NumberSign)},
        {"Cmd+,", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"Control+ ", QKeySequence(Qt::META | Qt::Key_Space)},
        {"Shift+Control+ ", QKeySequence(Qt::SHIFT | Qt::META | Qt::Key_Space)},
        {"Option+Control+~", QKeySequence(Qt::ALT | Qt::META | Qt::Key_AsciiTilde)},
        {"Cmd+Option+<", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Less)},
        {"Control+3", QKeySequence(Qt::META | Qt::Key_3)},
    };
    for (const auto& [notation, expected] : rows)
        EXPECT_EQ(MenuBar1::shortcutFromNotation(notation), expected) << notation;
}

// Every shortcut of the bar names one item only, so none is ambiguous (and dead).
TEST_F(MainWindowTest, NoTwoItemsShareAShortcut) {
    // With nine receivers Ctrl+1 to Ctrl+9 are all given out and take part in the comparison.
    addBoxes(9);
    w->CreateDreamboxMenu();
    QHash<QKeySequence, QString> seen;
    for (QAction* a : w->menuBar()->findChildren<QAction*>()) {
        // Items without a shortcut share the empty sequence and would otherwise be reported as
        // clashes.
        if (a->shortcut().isEmpty())
            continue;
        EXPECT_FALSE(seen.contains(a->shortcut()))
            << a->objectName().toStdString() << " and " << seen.value(a->shortcut()).toStdString();
        seen.insert(a->shortcut(), a->objectName());
    }
}

TEST_F(MainWindowTest, ReceiverMenuHasOneEntryPerRowWithShortcutsForTheFirstNine) {
    // Empty table: the first entry stays as it is.
    w->CreateDreamboxMenu();
    // This pointer is used again after the later rebuilds, so CreateDreamboxMenu has to refill the
    // same QMenu, not replace it.
    QMenu* menu = MenuBar1::menu(w->menuBar(), "DreamboxMenu");
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Box 1");
    EXPECT_TRUE(menu->actions()[0]->shortcut().isEmpty());

    addBoxes(12);
    w->CreateDreamboxMenu();
    w->CreateDreamboxMenu(); // twice: the same entries, not twice as many
    ASSERT_EQ(menu->actions().size(), 12);
    for (int i = 0; i < 12; ++i) {
        QAction* a = item("DreamboxBox", i);
        ASSERT_NE(a, nullptr) << i;
        EXPECT_EQ(a->text(), QString("Box %1").arg(i + 1));
        // The digit keys have consecutive codes: i = 0 gives Ctrl+1 and i = 8 gives Ctrl+9. From i
        // = 9 on no digit is left, so the entry must have no shortcut.
        EXPECT_EQ(a->shortcut(),
                  i < 9 ? QKeySequence(QKeyCombination(Qt::CTRL, Qt::Key(Qt::Key_1 + i))) : QKeySequence());
    }
    // A removed receiver shifts the later ones up by one entry and one shortcut.
    BoxesTable::instance().RemoveRow(4);
    w->CreateDreamboxMenu();
    ASSERT_EQ(menu->actions().size(), 11);
    // Rows count from zero, so row 4 was Box 5. Box 6 now stands there: the text follows the
    // receiver, the shortcut follows the position.
    EXPECT_EQ(item("DreamboxBox", 4)->text(), "Box 6");
    EXPECT_EQ(item("DreamboxBox", 4)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_5));
    EXPECT_EQ(item("DreamboxBox", 10)->text(), "Box 12");
}

TEST_F(MainWindowTest, ChoosingAReceiverEntrySelectsItsRow) {
    addBoxes(3);
    w->CreateDreamboxMenu();
    // Triggering the entry must move the table's selection, load that receiver into the shared
    // state and start the receiver check; each is checked below.
    item("DreamboxBox", 2)->trigger();
    EXPECT_EQ(BoxesTable::instance().ListIndex(), 2);
    EXPECT_EQ(Dreambox::state().BoxName, "Box 3");
    EXPECT_TRUE(log.contains("check receiver"));
}

// A focused control that binds a command answers first; when it declines (or has no handler)
// the main window's handler runs.
TEST_F(MainWindowTest, CommandsGoToTheFocusedControlFirstThenTheWindow) {
    w->show();
    QApplication::setActiveWindow(w);
    auto* field = new QLineEdit(panes[0]);
    field->setFocus();
    QApplication::processEvents();
    bool fieldAnswers = true;
    int fieldCalls = 0;
    // The handler captures by reference, so changing fieldAnswers below changes its reply without
    // a second bind.
    MenuCommands::bind(field, "EditCopy", [&] {
        ++fieldCalls;
        return fieldAnswers;
    });
    EXPECT_TRUE(w->routeCommand("EditCopy"));
    EXPECT_EQ(fieldCalls, 1);
    // No entry from the pane proves that the window's own handler was not run after the field had
    // answered.
    EXPECT_TRUE(entries("0: command EditCopy").isEmpty());

    fieldAnswers = false;
    EXPECT_TRUE(w->routeCommand("EditCopy"));
    EXPECT_EQ(fieldCalls, 2);
    EXPECT_EQ(entries("0: command EditCopy").size(), 1);

    // Nobody answers: false, nothing else runs.
    EXPECT_FALSE(w->routeCommand("EditUndo"));
}

// Undo and Redo are on only while an undo-capable field with the focus has a step to take.
TEST_F(MainWindowTest, UndoIsOffUnlessTheFocusedFieldCanUndo) {
    QApplication::setActiveWindow(w);
    w->ToolsPanel->setValue(wMain::Bouquets);
    auto* list = new QLineEdit(panes[0]);
    list->setFocus();
    QApplication::processEvents();
    w->refreshMenus();
    EXPECT_FALSE(item("EditUndo")->isEnabled());
    EXPECT_FALSE(item("EditRedo")->isEnabled());
    EXPECT_EQ(item("EditUndo")->text(), "Undo");

    auto* field = new UndoEditField(panes[0]);
    field->show();
    field->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(field, "abc");
    w->refreshMenus();
    EXPECT_TRUE(item("EditUndo")->isEnabled());
    EXPECT_EQ(item("EditUndo")->text(), "Undo Typing");

    // The first field still holds its undo step, but it no longer has the focus. A plain QLineEdit
    // does not count as undo-capable here, so the item goes off and its caption loses the step's
    // name.
    list->setFocus();
    QApplication::processEvents();
    w->refreshMenus();
    EXPECT_FALSE(item("EditUndo")->isEnabled());
    EXPECT_EQ(item("EditUndo")->text(), "Undo");
}

TEST_F(MainWindowTest, DisabledItemsDoNotFireTheirShortcutCommand) {
    w->ToolsPanel->setValue(wMain::Streaming);
    w->refreshMenus();
    EXPECT_FALSE(item("FileSave")->isEnabled());
    // Drops whatever the pane switch and the refresh logged, so that an entry found afterwards
    // could come only from the trigger.
    log.clear();
    item("FileSave")->trigger(); // a disabled action does not trigger
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
