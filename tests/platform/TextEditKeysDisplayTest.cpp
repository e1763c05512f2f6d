// The edit keys and the context menu typed on the real keyboard of a display with openbox: a
// field, an area set up as the recording description's (wrapped, spelling on) and a read-only
// view as the feedback window's. Each key and each command of the menu (opened by the Menu key,
// its item chosen by its letter) acts once; the read-only view copies but does not cut or paste.
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "support/Focus.h"
#include "support/Spelling.h"
#include "support/Wait.h"
#include "support/WindowManagerDisplay.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

namespace text_edit_keys_on_display {

constexpr unsigned long kLeft = 0xff51, kRight = 0xff53, kEnd = 0xff57, kMenu = 0xff67;

class TextEditKeysOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WindowManagerDisplay::onDisplay())
            return; // only in the run on the display
        ASSERT_EQ(keyboard.missing(), QString());
        window.setGeometry(40, 40, 560, 300);
        field = new TextField(&window);
        field->setGeometry(10, 10, 540, 26);
        editor = new TextArea(&window);
        editor->setGeometry(10, 40, 540, 120);
        editor->setAutomaticallyCheckSpelling(true);
        log = new TextArea(&window);
        log->setGeometry(10, 170, 540, 100);
        log->setReadOnly(true);
        window.show();
        ASSERT_TRUE(activateWithFocus(&window, field));
    }

    void focus(QWidget* w) {
        w->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([w] { return w->hasFocus(); }));
    }

    // The Menu key, then the item's letter (or Escape where the item is not to be chosen); true
    // once the menu opened and has closed again.
    bool fromMenu(unsigned long letter) {
        keyboard.press(kMenu);
        if (!waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }))
            return false;
        // The menu has handled the letter once its release reaches it still open: the letter
        // chose nothing, and Escape closes the menu. However long the keys take to come in.
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        LetterReleases releases(menu, Qt::Key(Qt::Key_A + int(letter - 'a')));
        keyboard.press(letter);
        if (!waitUntil([&] { return !menu || !menu->isVisible() || releases.seen; }))
            return false;
        if (menu && menu->isVisible()) {
            keyboard.press(SystemKeyboard::kEscape);
            return waitUntil([] { return QApplication::activePopupWidget() == nullptr; });
        }
        return true;
    }

    // Notes a release of the key on the menu.
    class LetterReleases : public QObject {
    public:
        LetterReleases(QMenu* menu, Qt::Key key) : m_menu(menu), m_key(key) {
            if (menu)
                menu->installEventFilter(this);
        }
        ~LetterReleases() override {
            if (m_menu)
                m_menu->removeEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == m_key)
                seen = true;
            return false;
        }
        bool seen = false;

    private:
        QPointer<QMenu> m_menu;
        Qt::Key m_key;
    };

    // An editable control holding "alpha beta gamma", the caret after "alpha ".
    template <class Control> void editsOnce(Control* c) {
        QClipboard* clipboard = QApplication::clipboard();
        const QString given = QStringLiteral("alpha beta gamma");
        focus(c);
        c->setText(given);
        c->setSelStart(6);
        for (int i = 0; i < 4; ++i)
            keyboard.pressWithShift(kRight);
        EXPECT_TRUE(waitUntil([&] { return c->SelText() == "beta"; })) << c->SelText().toStdString();
        keyboard.pressWithShift(kLeft);
        EXPECT_TRUE(waitUntil([&] { return c->SelText() == "bet"; })) << c->SelText().toStdString();
        keyboard.pressWithShift(kRight);
        clipboard->setText("before");
        keyboard.press('c', true);
        EXPECT_TRUE(waitUntil([&] { return clipboard->text() == "beta"; }));
        keyboard.press(kEnd);
        keyboard.press('v', true);
        EXPECT_TRUE(waitUntil([&] { return c->Text() == given + "beta"; })) << c->Text().toStdString();
        keyboard.press('v', true);
        EXPECT_TRUE(waitUntil([&] { return c->Text() == given + "betabeta"; })) << c->Text().toStdString();
        keyboard.press('z', true);
        EXPECT_TRUE(waitUntil([&] { return c->Text() == given + "beta"; })) << "Ctrl+Z took more than a step";
        // From the context menu: Undo, Paste, then Select All and Cut.
        ASSERT_TRUE(fromMenu('u')) << "the context menu did not open";
        EXPECT_TRUE(waitUntil([&] { return c->Text() == given; })) << c->Text().toStdString();
        ASSERT_TRUE(fromMenu('p'));
        EXPECT_TRUE(waitUntil([&] { return c->Text() == given + "beta"; })) << c->Text().toStdString();
        keyboard.press('a', true);
        EXPECT_TRUE(waitUntil([&] { return c->SelText() == c->Text(); }));
        ASSERT_TRUE(fromMenu('t'));
        EXPECT_TRUE(waitUntil([&] { return c->Text().isEmpty(); })) << c->Text().toStdString();
        EXPECT_TRUE(waitUntil([&] { return clipboard->text() == given + "beta"; }));
        keyboard.press('z', true);
        EXPECT_TRUE(waitUntil([&] { return c->Text() == given + "beta"; })) << c->Text().toStdString();
        // Nothing came after (a key or a command run twice shows by now).
        QCoreApplication::processEvents();
        EXPECT_EQ(c->Text(), given + "beta");
    }

    Spelling::PrivateHome home;
    QWidget window;
    TextField* field = nullptr;
    TextArea* editor = nullptr;
    TextArea* log = nullptr;
    SystemKeyboard keyboard;
};

TEST(TextEditKeysUnderAWindowManager, WithTheRealKeyboard) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("TextEditKeysOnDisplay.*"), 3);
}

TEST_F(TextEditKeysOnDisplay, AFieldEditsOnceForEachKeyAndCommand) {
    if (!WindowManagerDisplay::onDisplay())
        return;
    editsOnce(field);
}

TEST_F(TextEditKeysOnDisplay, AnAreaEditsOnceForEachKeyAndCommand) {
    if (!WindowManagerDisplay::onDisplay())
        return;
    editsOnce(editor);
}

TEST_F(TextEditKeysOnDisplay, AReadOnlyViewCopiesAndNeitherCutsNorPastes) {
    if (!WindowManagerDisplay::onDisplay())
        return;
    QClipboard* clipboard = QApplication::clipboard();
    const QString shown = "first line of the log\nsecond line";
    log->setText(shown);
    focus(log);
    log->select(6, 2); // selectable by the mouse only, as Qt's own read-only views
    keyboard.press('c', true);
    EXPECT_TRUE(waitUntil([&] { return clipboard->text() == "li"; })) << clipboard->text().toStdString();
    clipboard->setText("pasted");
    keyboard.press('x', true);
    keyboard.press('v', true);
    keyboard.press('z', true);
    // The view's menu has no Cut, Paste or Undo: their letters choose nothing.
    for (const unsigned long letter : {'t', 'p', 'u'})
        ASSERT_TRUE(fromMenu(letter)) << "the context menu did not open";
    ASSERT_TRUE(fromMenu('c'));
    EXPECT_TRUE(waitUntil([&] { return clipboard->text() == "li"; })) << "the menu's Copy";
    EXPECT_EQ(log->Text(), shown);
}

} // namespace text_edit_keys_on_display
