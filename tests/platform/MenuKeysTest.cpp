// The menu bar's keys in every window, pressed as the user presses them: the focused control
// answers first (its own handler, else its own use of the key), then its window (its own actions,
// then its handlers, and File > Close closes it), then the program's further levels; a disabled
// item leaves the key to the control; Option with a key of no item of its own runs that item with
// Option held; a key for a window that has closed since does nothing.
#include "platform/sys/Keyboard.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "support/SystemKeys.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>
#include <memory>

namespace {

class MenuKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = std::make_unique<QMainWindow>();
        QMenu* file = main->menuBar()->addMenu("File");
        QMenu* edit = main->menuBar()->addMenu("Edit");
        add(file, "FileNew", QKeySequence(Qt::CTRL | Qt::Key_N));
        add(file, "FileOpen", QKeySequence(Qt::CTRL | Qt::Key_O));
        add(file, "FileClose", QKeySequence(Qt::CTRL | Qt::Key_W));
        add(file, "FileQuit", QKeySequence(Qt::CTRL | Qt::Key_Q));
        add(edit, "EditUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
        add(edit, "EditCut", QKeySequence(Qt::CTRL | Qt::Key_X));
        add(edit, "EditCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
        add(edit, "EditPaste", QKeySequence(Qt::CTRL | Qt::Key_V));
        add(edit, "EditSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
        add(edit, "EditFind", QKeySequence(Qt::CTRL | Qt::Key_F));
        add(edit, "HelpSystem", QKeySequence(Qt::CTRL | Qt::Key_Question));
        more = edit->addMenu("More");
        add(more, "EditRename", QKeySequence(Qt::CTRL | Qt::Key_R));
        add(more, "EditFindSpecial", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
        MenuCommands::setMenuBar(main->menuBar());
        main->resize(400, 300);
        main->show();
    }
    void TearDown() override {
        MenuCommands::setFurtherLevels(nullptr);
        MenuCommands::setMainWindow(nullptr);
    }
    // As the window system delivers a key: to the active window, which hands it to its focus.
    static void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QWindow* system = window->windowHandle();
        ASSERT_TRUE(system);
        systemKeyClick(system, key, mods);
    }
    QMenu* more = nullptr;
    void add(QMenu* menu, const char* name, const QKeySequence& key) {
        QAction* a = menu->addAction(name);
        a->setObjectName(name);
        a->setShortcut(key);
        MenuCommands::registerItem(name, a);
    }
    static void activate(QWidget* w, QWidget* focus) {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, kEventWaitMs));
        if (focus) {
            focus->setFocus();
            ASSERT_TRUE(waitUntil([focus] { return focus->hasFocus(); }));
        }
    }
    std::unique_ptr<QMainWindow> main;
};

// A tool window of its own with a list and a field.
struct ToolWindow {
    QWidget window{nullptr, Qt::Window};
    Listbox* list = new Listbox(&window);
    TextField* field = new TextField(&window);
    ToolWindow() {
        window.resize(300, 200);
        list->setGeometry(0, 0, 300, 150);
        field->setGeometry(0, 160, 300, 24);
        field->setText("abc");
    }
};

TEST_F(MenuKeysTest, TheFocusedControlThenItsWindowAnswerTheKey) {
    ToolWindow t;
    int listFinds = 0, windowFinds = 0, windowNews = 0;
    MenuCommands::bind(t.list, "EditFind", [&] { return ++listFinds > 0; });
    MenuCommands::bind(&t.window, "EditFind", [&] { return ++windowFinds > 0; });
    MenuCommands::bind(&t.window, "FileNew", [&] { return ++windowNews > 0; });
    activate(&t.window, t.list);

    QTest::keyClick(t.list, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(t.list, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(listFinds, 1) << "the focused list takes its Find";
    EXPECT_EQ(windowFinds, 0);
    EXPECT_EQ(windowNews, 1) << "the window takes what its list does not";

    // From the field, Find goes up to the window; Copy is the field's own.
    t.field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return t.field->hasFocus(); }));
    t.field->selectAll();
    int windowCopies = 0;
    MenuCommands::bind(&t.window, "EditCopy", [&] { return ++windowCopies > 0; });
    QApplication::clipboard()->clear();
    QTest::keyClick(t.field, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(t.field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(windowFinds, 1);
    EXPECT_EQ(windowCopies, 0) << "a text field copies its own selection";
    EXPECT_EQ(QApplication::clipboard()->text(), "abc");
}

// As the window system delivers keys: to the window, which hands them to its focused widget.
TEST_F(MenuKeysTest, KeysFromTheWindowSystemReachTheFocusedControl) {
    ToolWindow t;
    int finds = 0;
    QStringList keys;
    MenuCommands::bind(t.list, "EditFind", [&] { return ++finds > 0; });
    t.list->onKeyDown = [&](const QString& key) {
        keys << key;
        return true;
    };
    activate(&t.window, t.list);
    QWindow* system = t.window.windowHandle();
    ASSERT_TRUE(system);
    QTest::keyClick(system, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 1);
    EXPECT_TRUE(keys.isEmpty()) << "the list does not get the key as well";
    QTest::keyClick(system, Qt::Key_Tab);
    EXPECT_EQ(keys, QStringList{"\t"});
    QTest::keyClick(system, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(t.window.isVisible());
}

TEST_F(MenuKeysTest, CloseKeyClosesAWindowThroughItsCloseHandling) {
    // A sheet over the main window blocks the main window's menu bar; its keys still work.
    class Sheet : public Dialog {
    public:
        using Dialog::Dialog;
        int closeEvents = 0;
        bool keepOpen = false;

    protected:
        void closeEvent(QCloseEvent* e) override {
            ++closeEvents;
            if (keepOpen) {
                e->ignore();
                return;
            }
            Dialog::closeEvent(e);
        }
    };
    auto* sheet = new Sheet(main.get(), Qt::Sheet);
    QPointer<Sheet> alive(sheet);
    sheet->setWindowModality(Qt::WindowModal);
    auto* field = new QLineEdit(sheet);
    activate(sheet, field);

    sheet->keepOpen = true;
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(sheet->closeEvents, 2) << "File > Close and Escape both ask the window";
    EXPECT_TRUE(sheet->isVisible());

    sheet->keepOpen = false;
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(sheet->closeEvents, 3);
    EXPECT_FALSE(sheet->isVisible());
    delete alive.data();
}

TEST_F(MenuKeysTest, ADisabledItemLeavesTheKeyToTheControl) {
    ToolWindow t;
    int finds = 0;
    bool findEnabled = false;
    MenuCommands::bind(t.list, "EditFind", [&] { return ++finds > 0; });
    MenuCommands::bindEnabler(t.list, [&] { MenuCommands::item("EditFind")->setEnabled(findEnabled); });
    QStringList keys;
    t.list->onKeyDown = [&](const QString& key) {
        keys << key;
        return true;
    };
    activate(&t.window, t.list);
    QTest::keyClick(t.list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 0);
    EXPECT_EQ(keys, QStringList{"f"}) << "the list gets the key itself";
    // Up the window's chain, a parent's handler is no reason to take the key either.
    MenuCommands::bind(&t.window, "EditFind", [&] { return ++finds > 0; });
    QTest::keyClick(t.list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 0);
    EXPECT_EQ(keys.size(), 2);
    MenuCommands::unbind(&t.window, "EditFind");
    findEnabled = true;
    QTest::keyClick(t.list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(keys.size(), 2);
}

TEST_F(MenuKeysTest, AWindowsOwnActionWinsAndNoKeyIsAmbiguous) {
    ToolWindow t;
    int own = 0;
    auto* close = new QAction(&t.window);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    t.window.addAction(close);
    QObject::connect(close, &QAction::triggered, [&] { ++own; });
    activate(&t.window, t.list);
    QTest::keyClick(t.list, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(t.window.isVisible());
}

TEST_F(MenuKeysTest, FurtherLevelsAnswerFromAnyWindowAndOptionReachesTheVariant) {
    QStringList reached;
    bool optionHeld = false;
    MenuCommands::setFurtherLevels([&](QWidget*, const QString& name) {
        reached << name;
        if (name == "FileOpen")
            optionHeld = Keyboard::optionKey();
        return true;
    });
    ToolWindow t;
    activate(&t.window, t.list);
    QTest::keyClick(t.list, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(t.list, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(t.list, Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(reached, (QStringList{"FileQuit", "FileOpen", "HelpSystem"}));
    EXPECT_TRUE(optionHeld) << "Ctrl+Alt+O is Open with Option";
    EXPECT_FALSE(Keyboard::optionKey()) << "the Option of the key ends with its command";
}

// Tab and Backtab go to a control's key handler before focus navigation takes them; a handler
// that leaves them lets the focus move on.
TEST_F(MenuKeysTest, TabReachesTheKeyHandlersOfListsAndFields) {
    ToolWindow t;
    QStringList listKeys, fieldKeys;
    bool listTakesTab = true;
    t.list->onKeyDown = [&](const QString& key) {
        listKeys << key;
        return listTakesTab;
    };
    t.field->onKeyDown = [&](const QString& key) {
        fieldKeys << key;
        return key == QString(QChar(9));
    };
    activate(&t.window, t.list);
    QTest::keyClick(t.list, Qt::Key_Tab);
    QTest::keyClick(t.list, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(listKeys, (QStringList{"\t", "\t"}));
    EXPECT_TRUE(t.list->hasFocus());

    listTakesTab = false;
    QTest::keyClick(t.list, Qt::Key_Tab);
    EXPECT_EQ(listKeys.size(), 3) << "offered once";
    EXPECT_TRUE(waitUntil([&] { return t.field->hasFocus(); })) << "a Tab the list leaves moves the focus";
    QTest::keyClick(t.field, Qt::Key_Tab);
    EXPECT_EQ(fieldKeys, QStringList{"\t"});
    EXPECT_TRUE(t.field->hasFocus());
}

// The keys typed into a list's cell editor reach its CellKeyDown first.
TEST_F(MenuKeysTest, CellEditorKeysReachTheListsHook) {
    ToolWindow t;
    t.list->setColumnCount(2);
    t.list->AddRow({"one", "two"});
    t.list->setColumnType(0, Listbox::TypeEditable);
    QStringList keys;
    t.list->onCellKeyDown = [&](int row, int column, const QString& key) {
        keys << QStringLiteral("%1,%2:%3").arg(row).arg(column).arg(key);
        return key == "x" || key == QString(QChar(9));
    };
    activate(&t.window, t.list);
    t.list->EditCell(0, 0);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "ax");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(keys.size(), 4);
    EXPECT_EQ(keys.mid(1), (QStringList{"0,0:a", "0,0:x", "0,0:\t"}));
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), "onea") << "a consumed key types nothing";
    EXPECT_EQ(QApplication::focusWidget(), editor) << "a consumed Tab leaves the editor where it is";
}

} // namespace

namespace {
// Each pass sets every item afresh: what one window's enabler turned off is on again for the next
// window that answers it.
TEST_F(MenuKeysTest, EachPassStartsFromEveryItemEnabled) {
    ToolWindow a, b;
    MenuCommands::bindEnabler(&a.window, [] { MenuCommands::item("EditCopy")->setEnabled(false); });
    int copies = 0;
    MenuCommands::bind(b.list, "EditCopy", [&] { return ++copies > 0; });
    activate(&a.window, a.list);
    QTest::keyClick(a.list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(MenuCommands::item("EditCopy")->isEnabled());
    activate(&b.window, b.list);
    QTest::keyClick(b.list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
}
} // namespace

namespace {
// A text control does Copy and Select All on its own text, read-only or not, and an editable one
// Cut, Paste and Undo, even where a level further up answers the same items; in a sheet, where
// nothing answers them, they are not lost either.
TEST_F(MenuKeysTest, TextControlsKeepTheirEditingKeys) {
    QStringList further;
    MenuCommands::setFurtherLevels([&](QWidget*, const QString& name) {
        further << name;
        return true;
    });
    Dialog sheet(main.get(), Qt::Sheet);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.resize(300, 200);
    auto* view = new TextArea(&sheet);
    view->setGeometry(0, 0, 300, 100);
    view->setText("history of the version");
    view->setReadOnly(true);
    auto* field = new TextField(&sheet);
    field->setGeometry(0, 110, 300, 24);
    field->setText("typed");
    activate(&sheet, view);

    QApplication::clipboard()->setText("before");
    press(&sheet, Qt::Key_A);
    EXPECT_EQ(view->SelText(), "history of the version");
    press(&sheet, Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), "history of the version");
    EXPECT_TRUE(further.isEmpty()) << further.join(", ").toStdString();
    press(&sheet, Qt::Key_X);
    press(&sheet, Qt::Key_V);
    press(&sheet, Qt::Key_Z);
    EXPECT_EQ(view->Text(), "history of the version") << "a read-only view does not change";
    further.clear();

    // The field's key handler gets the keys as letters, never as the codes of Enter or Home.
    QStringList fieldKeys;
    field->onKeyDown = [&](const QString& key) {
        fieldKeys << key;
        if (key == QString(QChar(3)))
            view->setFocus();
        return false;
    };
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    press(&sheet, Qt::Key_A);
    press(&sheet, Qt::Key_X);
    EXPECT_EQ(field->Text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "typed");
    press(&sheet, Qt::Key_V);
    press(&sheet, Qt::Key_V);
    EXPECT_EQ(field->Text(), "typedtyped");
    press(&sheet, Qt::Key_Z);
    EXPECT_EQ(field->Text(), "typed");
    EXPECT_EQ(fieldKeys, (QStringList{"a", "x", "v", "v", "z"}));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(further.isEmpty()) << further.join(", ").toStdString();
    EXPECT_TRUE(sheet.isVisible());

    // A handler the control binds itself still takes the key.
    int ownCopies = 0;
    MenuCommands::bind(field, "EditCopy", [&] { return ++ownCopies > 0; });
    QApplication::clipboard()->setText("before");
    press(&sheet, Qt::Key_C);
    EXPECT_EQ(ownCopies, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
}

// The router takes a key only when something on the route will run its item; otherwise, and
// when the route ends with no handler run, the key is the control's.
TEST_F(MenuKeysTest, AKeyThatNothingRunsStaysWithTheControl) {
    ToolWindow t, other;
    QStringList keys;
    t.list->onKeyDown = [&](const QString& key) {
        keys << key;
        return true;
    };
    // Bound, but by a control of another window: not on this route.
    int otherFinds = 0;
    MenuCommands::bind(other.list, "EditFind", [&] { return ++otherFinds > 0; });
    activate(&t.window, t.list);
    press(&t.window, Qt::Key_F);
    EXPECT_EQ(keys, QStringList{"f"});

    // Further levels that answer nothing once asked.
    QStringList asked;
    MenuCommands::setFurtherLevels([&](QWidget*, const QString& name) {
        asked << name;
        return false;
    });
    press(&t.window, Qt::Key_F);
    EXPECT_EQ(asked, QStringList{"EditFind"});
    EXPECT_EQ(keys, (QStringList{"f", "f"})) << "the key reaches the list after all";
    EXPECT_EQ(otherFinds, 0);

    // Further levels that say beforehand they take nothing are not asked.
    MenuCommands::setFurtherLevels(
        [&](QWidget*, const QString& name) {
            asked << name;
            return false;
        },
        [](QWidget*, const QString&) { return false; });
    press(&t.window, Qt::Key_F);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(keys.size(), 3);
}

// An item whose menu, or a menu above it, is hidden takes no key: the control gets it.
TEST_F(MenuKeysTest, AHiddenMenuTakesNoKey) {
    ToolWindow t;
    int finds = 0, renames = 0;
    MenuCommands::bind(t.list, "EditFind", [&] { return ++finds > 0; });
    MenuCommands::bind(t.list, "EditRename", [&] { return ++renames > 0; });
    QStringList keys;
    t.list->onKeyDown = [&](const QString& key) {
        keys << key;
        return true;
    };
    activate(&t.window, t.list);
    QAction* editMenu = MenuCommands::menuBar()->actions().at(1);
    ASSERT_EQ(editMenu->menu()->title(), "Edit");

    editMenu->setVisible(false);
    press(&t.window, Qt::Key_F);
    press(&t.window, Qt::Key_R);
    EXPECT_EQ(finds + renames, 0);
    EXPECT_EQ(keys, (QStringList{"f", "r"}));

    editMenu->setVisible(true);
    more->menuAction()->setVisible(false);
    press(&t.window, Qt::Key_F);
    press(&t.window, Qt::Key_R);
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(renames, 0) << "the submenu is hidden";
    // The key of a hidden item is no Option variant of another item.
    press(&t.window, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(keys, (QStringList{"f", "r", "r", "f"}));

    more->menuAction()->setVisible(true);
    press(&t.window, Qt::Key_R);
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(keys.size(), 4);
}
// A key the window system still brings for a window that has closed since it was typed (a quick
// second Ctrl+W behind the one that closed it, or a key an input method gives back late) does
// nothing: no command of the closed window or of the window in front, and no typing either.
TEST_F(MenuKeysTest, AKeyForAWindowClosedSinceDoesNothing) {
    ToolWindow t;
    int finds = 0;
    MenuCommands::bind(t.list, "EditFind", [&] { return ++finds > 0; });
    QStringList further;
    MenuCommands::setFurtherLevels([&](QWidget*, const QString& name) {
        further << name;
        return true;
    });
    const struct {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {
        {t.list, Qt::Key_F, Qt::ControlModifier},
        {t.list, Qt::Key_W, Qt::ControlModifier},
        {t.list, Qt::Key_N, Qt::ControlModifier},
        {t.field, Qt::Key_X, Qt::NoModifier},
    };
    for (const auto& k : keys) {
        const QString what = QKeySequence(QKeyCombination(k.mods, k.key)).toString();
        finds = 0;
        further.clear();
        activate(&t.window, k.focus);
        QWindow* system = t.window.windowHandle();
        ASSERT_TRUE(system);
        t.window.close();
        ASSERT_FALSE(t.window.isVisible());
        systemKeyClick(system, k.key, k.mods);
        EXPECT_EQ(finds, 0) << what.toStdString();
        EXPECT_TRUE(further.isEmpty()) << what.toStdString() << ": " << further.join(", ").toStdString();
        EXPECT_EQ(t.field->text(), "abc") << what.toStdString();
        EXPECT_FALSE(t.window.isVisible()) << what.toStdString();
    }
}
} // namespace
