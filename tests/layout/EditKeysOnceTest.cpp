// The edit keys and the context menu on the text of the program's own windows, as the windows set
// their controls up and with the menu bar's keys in place: the FTP editor's area and the recording
// description's, the rename sheet's name field, and the read-only views of the log window and of
// the feedback window. Each key and each command acts once:
// Shift with an arrow moves the selection's end by one character, a copy or a cut puts the text on
// the clipboard once, a paste puts it in once, an undo or a redo goes one step. A read-only view
// selects (by the mouse only, as Qt's own) and copies, and neither cuts nor pastes, by key or by
// its menu.
#include "AppWithReceiver.h"
#include "TextInWindows.h"
#include "ftp/wFtpEdit.h"
#include "movies/wEditMovieEIT.h"
#include "movies/wRenameMovie.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "support/SystemKeys.h"
#include "support/WindowCases.h"
#include "tools/wEnigma2Logging.h"
#include "ui/EditFieldQNL.h"
#include "ui/wFatalError.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace edit_keys_once {

// One text control, whatever its class: its text and selection, and the changes of its text.
struct Text {
    QWidget* control = nullptr;
    QWidget* mouseTarget = nullptr;
    std::function<QString()> text;
    std::function<QString()> selected;
    std::function<void(const QString&)> set;
    std::function<void(int)> caretAt;
    // Where the character at a position shows, in mouseTarget.
    std::function<QPoint(int)> pointAt;
    int* changes = nullptr;
};

Text ofField(TextField* f, int* changes) {
    QObject::connect(f, &TextField::TextChange, f, [changes] { ++*changes; });
    return {f,
            f,
            [f] { return f->Text(); },
            [f] { return f->SelText(); },
            [f](const QString& t) { f->setText(t); },
            [f](int at) { f->setSelStart(at); },
            [f](int position) { return pointInField(f, position); },
            changes};
}

Text ofArea(TextArea* a, int* changes) {
    QObject::connect(a, &TextArea::TextChange, a, [changes] { ++*changes; });
    return {a,
            a->viewport(),
            [a] { return a->Text(); },
            [a] { return a->SelText(); },
            [a](const QString& t) { a->setText(t); },
            [a](int at) { a->setSelStart(at); },
            [a](int position) { return pointInArea(a, position); },
            changes};
}

// How often the clipboard changed while one lives.
class ClipboardChanges : public QObject {
public:
    ClipboardChanges() {
        connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ++count; });
    }
    int count = 0;
};

// An item of Qt's standard menu of a text control: by its name where it has one (a text area's),
// else by its words (a field's).
bool isItem(const QAction* a, const char* name) {
    static const std::pair<const char*, const char*> kWords[] = {
        {"edit-undo", "&Undo"}, {"edit-redo", "&Redo"},   {"edit-cut", "Cu&t"},         {"edit-copy", "&Copy"},
        {"edit-paste", "&Paste"}, {"edit-delete", "Delete"}, {"select-all", "Select All"}};
    if (a->objectName() == QLatin1String(name))
        return true;
    for (const auto& [n, words] : kWords)
        if (QLatin1String(n) == QLatin1String(name) && a->text().section(QLatin1Char('\t'), 0, 0) == QLatin1String(words))
            return true;
    return false;
}

class EditKeysOnce : public AppWithReceiver {
protected:
    // Opens the window of that case and runs check on it.
    void inWindow(const char* name, const std::function<void(QWidget*)>& check) { inWindowCase(home, name, check); }

    static void press(const Text& t, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        systemKeyClick(t.control->window()->windowHandle(), key, mods);
        settle();
    }

    // The control's context menu by a right click at the character at, as the window system gives
    // it (to the window, which makes the menu's event), and its item named name chosen by a click.
    // False when the menu did not open; the item's state goes to enabled (false where it is not
    // in the menu).
    static bool chooseFromMenu(const Text& t, int at, const char* name, bool* enabled) {
        *enabled = false;
        QWidget* target = t.mouseTarget;
        const QPoint p = target->mapTo(target->window(), t.pointAt(at));
        QWindow* window = target->window()->windowHandle();
        QTest::mousePress(window, Qt::RightButton, {}, p);
        QTest::mouseRelease(window, Qt::RightButton, {}, p);
        if (!waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }))
            return false;
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu.data()));
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (isItem(a, name))
                item = a;
        if (item && item->isEnabled()) {
            *enabled = true;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        } else {
            menu->close();
        }
        EXPECT_TRUE(waitUntil([&] { return !menu || !menu->isVisible(); })) << "the menu stayed open";
        settle();
        return true;
    }

    // The control holding given, in focus, its caret at the position.
    static void focusWithCaret(const Text& t, const QString& given, int at) {
        t.set(given);
        t.control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([&] { return t.control->hasFocus(); }));
        t.caretAt(at);
    }

    // The checks by key of an editable control that holds "alpha beta gamma".
    void keysOnce(const Text& t) {
        QClipboard* clipboard = QApplication::clipboard();
        const QString given = QStringLiteral("alpha beta gamma");
        ASSERT_NO_FATAL_FAILURE(focusWithCaret(t, given, 6));
        for (const char* selected : {"b", "be", "bet", "beta"}) {
            press(t, Qt::Key_Right, Qt::ShiftModifier);
            EXPECT_EQ(t.selected(), selected) << "Shift+Right";
        }
        press(t, Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_EQ(t.selected(), "bet") << "Shift+Left";
        press(t, Qt::Key_Right, Qt::ShiftModifier);
        {
            const ClipboardChanges copies;
            press(t, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(clipboard->text(), "beta");
            EXPECT_EQ(copies.count, 1) << "Ctrl+C";
        }
        press(t, Qt::Key_End);
        *t.changes = 0;
        press(t, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(t.text(), given + "beta") << "Ctrl+V";
        EXPECT_EQ(*t.changes, 1) << "Ctrl+V";
        press(t, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(t.text(), given + "betabeta") << "Ctrl+V again";
        press(t, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(t.text(), given + "beta") << "Ctrl+Z takes one paste back";
        press(t, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(t.text(), given) << "Ctrl+Z takes the other one back";
        press(t, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(t.text(), given + "beta") << "Ctrl+Shift+Z puts one paste back";
        press(t, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(t.selected(), given + "beta") << "Ctrl+A";
        {
            const ClipboardChanges cuts;
            *t.changes = 0;
            press(t, Qt::Key_X, Qt::ControlModifier);
            EXPECT_EQ(t.text(), QString()) << "Ctrl+X";
            EXPECT_EQ(clipboard->text(), given + "beta");
            EXPECT_EQ(cuts.count, 1) << "Ctrl+X";
            EXPECT_EQ(*t.changes, 1) << "Ctrl+X";
        }
        press(t, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(t.text(), given + "beta") << "Ctrl+Z after the cut";
    }

    // The same commands from the control's context menu.
    void menuOnce(const Text& t) {
        QClipboard* clipboard = QApplication::clipboard();
        const QString given = QStringLiteral("alpha beta gamma");
        ASSERT_NO_FATAL_FAILURE(focusWithCaret(t, given, 6));
        for (int i = 0; i < 4; ++i)
            press(t, Qt::Key_Right, Qt::ShiftModifier);
        ASSERT_EQ(t.selected(), "beta");
        bool enabled = false;
        {
            const ClipboardChanges copies;
            ASSERT_TRUE(chooseFromMenu(t, 7, "edit-copy", &enabled)) << "no context menu";
            EXPECT_TRUE(enabled) << "Copy";
            EXPECT_EQ(clipboard->text(), "beta");
            EXPECT_EQ(copies.count, 1) << "Copy";
        }
        EXPECT_EQ(t.text(), given);
        {
            const ClipboardChanges cuts;
            *t.changes = 0;
            ASSERT_TRUE(chooseFromMenu(t, 7, "edit-cut", &enabled));
            EXPECT_TRUE(enabled) << "Cut";
            EXPECT_EQ(t.text(), "alpha  gamma") << "Cut";
            EXPECT_EQ(cuts.count, 1) << "Cut";
            EXPECT_EQ(*t.changes, 1) << "Cut";
        }
        t.caretAt(int(t.text().size()));
        *t.changes = 0;
        ASSERT_TRUE(chooseFromMenu(t, 2, "edit-paste", &enabled));
        EXPECT_TRUE(enabled) << "Paste";
        // The right click put the caret where it was or where it clicked; the paste is there once.
        EXPECT_EQ(t.text().count("beta"), 1) << "Paste: " << t.text().toStdString();
        EXPECT_EQ(t.text().size(), given.size()) << t.text().toStdString();
        EXPECT_EQ(*t.changes, 1) << "Paste";
        ASSERT_TRUE(chooseFromMenu(t, 2, "edit-undo", &enabled));
        EXPECT_TRUE(enabled) << "Undo";
        EXPECT_EQ(t.text(), "alpha  gamma") << "Undo takes the paste back, and only it";
        ASSERT_TRUE(chooseFromMenu(t, 2, "edit-redo", &enabled));
        EXPECT_TRUE(enabled) << "Redo";
        EXPECT_EQ(t.text().count("beta"), 1) << "Redo: " << t.text().toStdString();
        ASSERT_TRUE(chooseFromMenu(t, 2, "select-all", &enabled));
        EXPECT_TRUE(enabled) << "Select All";
        EXPECT_EQ(t.selected(), t.text()) << "Select All";
    }

    // The keys, then the context menu, of one editable control.
    void keysAndMenuOnce(const Text& t) {
        {
            SCOPED_TRACE("keys");
            keysOnce(t);
        }
        {
            SCOPED_TRACE("context menu");
            menuOnce(t);
        }
    }

    // A read-only view that holds text, a part of it selected: Ctrl+A selects all, Ctrl+C (and the
    // menu's Copy, where it has Qt's menu) copies once, and no key or command cuts, pastes or
    // changes the text.
    void readOnlyOnce(const Text& t, const QString& given, bool withMenu) {
        QClipboard* clipboard = QApplication::clipboard();
        t.control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([&] { return t.control->hasFocus(); }));
        // As Qt's own read-only views, it selects by the mouse only: Shift with an arrow changes
        // nothing.
        auto* area = static_cast<TextArea*>(t.control);
        area->select(6, 2);
        press(t, Qt::Key_Right, Qt::ShiftModifier);
        press(t, Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_EQ(t.text(), given);
        area->select(6, 2);
        {
            const ClipboardChanges copies;
            press(t, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(clipboard->text(), given.mid(6, 2)) << "Ctrl+C";
            EXPECT_EQ(copies.count, 1) << "Ctrl+C";
        }
        clipboard->setText("pasted");
        *t.changes = 0;
        {
            const ClipboardChanges none;
            for (const auto& [key, mods] : {std::pair{Qt::Key_X, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                            {Qt::Key_V, Qt::ControlModifier},
                                            {Qt::Key_Z, Qt::ControlModifier}}) {
                press(t, key, mods);
                EXPECT_EQ(t.text(), given) << QKeySequence(QKeyCombination(mods, key)).toString().toStdString();
            }
            if (withMenu)
                for (const char* name : {"edit-cut", "edit-paste", "edit-delete", "edit-undo"}) {
                    bool enabled = false;
                    ASSERT_TRUE(chooseFromMenu(t, 7, name, &enabled)) << "no context menu";
                    EXPECT_FALSE(enabled) << name << " is offered";
                    EXPECT_EQ(t.text(), given) << name;
                }
            EXPECT_EQ(none.count, 0) << "the clipboard changed";
        }
        EXPECT_EQ(clipboard->text(), "pasted");
        EXPECT_EQ(*t.changes, 0);
        press(t, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(t.selected(), given) << "Ctrl+A";
        if (!withMenu)
            return;
        area->select(6, 2);
        bool enabled = false;
        {
            const ClipboardChanges copies;
            ASSERT_TRUE(chooseFromMenu(t, 7, "edit-copy", &enabled));
            EXPECT_TRUE(enabled) << "Copy";
            EXPECT_EQ(clipboard->text(), given.mid(6, 2)) << "Copy";
            EXPECT_EQ(copies.count, 1) << "Copy";
        }
        ASSERT_TRUE(chooseFromMenu(t, 7, "select-all", &enabled));
        EXPECT_TRUE(enabled) << "Select All";
        EXPECT_EQ(t.selected(), given) << "Select All";
    }
};

// Its menu offers only the corrections of a misspelt word.
TEST_F(EditKeysOnce, InTheFtpEditorsArea) {
    inWindow("wFtpEdit", [&](QWidget* window) {
        auto* area = window->findChild<EditFieldQNL*>("efEditText");
        ASSERT_NE(area, nullptr);
        int changes = 0;
        keysOnce(ofArea(area, &changes));
    });
}

TEST_F(EditKeysOnce, InTheRecordingDescriptionsArea) {
    inWindow("wEditMovieEIT", [&](QWidget* window) {
        int changes = 0;
        const Text t = ofArea(static_cast<wEditMovieEIT*>(window)->efLong, &changes);
        keysAndMenuOnce(t);
    });
}

TEST_F(EditKeysOnce, InTheRenameSheetsNameField) {
    inWindow("wRenameMovie", [&](QWidget* window) {
        int changes = 0;
        const Text t = ofField(static_cast<wRenameMovie*>(window)->efName, &changes);
        keysAndMenuOnce(t);
    });
}

TEST_F(EditKeysOnce, InTheLogWindowsReadOnlyView) {
    inWindow("wEnigma2Logging", [&](QWidget* window) {
        auto* view = window->findChild<EditFieldQNL*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isReadOnly());
        const QString given = "first line of the log\nsecond line";
        view->setText(given);
        int changes = 0;
        readOnlyOnce(ofArea(view, &changes), given, false);
    });
}

TEST_F(EditKeysOnce, InTheFeedbackWindowsReadOnlyReport) {
    inWindow("wFatalError", [&](QWidget* window) {
        TextArea* report = static_cast<wFatalError*>(window)->taError;
        ASSERT_TRUE(report->isReadOnly());
        const QString given = "first line of the report\nsecond line";
        report->setText(given);
        int changes = 0;
        readOnlyOnce(ofArea(report, &changes), given, true);
    });
}

} // namespace edit_keys_once
