// Text dragged with the real mouse, and the editing keys typed on the real keyboard, on a display
// of its own with openbox (offscreen a drag ends at once). The areas are set up as the program's
// own: the FTP editor's (unwrapped, spelling on, the program's undo) and the log window's
// read-only view. A drag of the selection within an editable area moves it, and Ctrl+Z puts it
// back; a drag from a read-only view copies into a field and leaves the view as it was; Ctrl+A,
// Ctrl+X and Ctrl+V act on the text.
#include "platform/ui/Drags.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "support/DragCounts.h"
#include "support/Focus.h"
#include "support/Spelling.h"
#include "support/SystemMouse.h"
#include "support/Wait.h"
#include "support/WindowManagerDisplay.h"
#include "ui/EditFieldQNL.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QTimer>

#include <gtest/gtest.h>

namespace text_drags_on_display {

class TextDragsOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WindowManagerDisplay::onDisplay())
            return; // only in the run on the display
        ASSERT_EQ(mouse.missing(), QString());
        ASSERT_EQ(keyboard.missing(), QString());
        window.setGeometry(40, 40, 560, 300);
        editor = new EditFieldQNL(&window);
        editor->setGeometry(10, 10, 540, 120);
        editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        editor->setAutomaticallyCheckSpelling(true);
        log = new EditFieldQNL(&window);
        log->setGeometry(10, 140, 540, 100);
        log->setReadOnly(true);
        field = new TextField(&window);
        field->setGeometry(10, 250, 540, 26);
        window.show();
        ASSERT_TRUE(activateWithFocus(&window, editor));
    }

    // The screen point before the character at position.
    static QPoint before(TextArea* a, int position) {
        QTextCursor c(a->document());
        c.setPosition(position);
        const QRect r = a->cursorRect(c);
        return a->viewport()->mapToGlobal(QPoint(r.left() + 1, r.center().y()));
    }

    // Presses at from, moves until the drag runs, then moves over target to to and lets go there;
    // true when a drag ran, dropped on the target and ended.
    bool drag(QPoint from, QPoint to, QWidget* target) {
        const DropRecorder drops(target);
        bool ran = false, dropped = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ran || !Drags::running())
                return;
            ran = true;
            poll.stop();
            // The drag's own loop runs this: it ends once this has returned.
            mouse.moveTo(to + QPoint(-3, -2));
            mouse.moveTo(to);
            EXPECT_TRUE(waitUntil([&] { return drops.moves > 0; })) << "the drag never came over the target";
            mouse.release(to);
            dropped = waitUntil([&] { return drops.drops > 0; });
            if (!dropped) {
                ADD_FAILURE() << "nothing dropped where the button was let go";
                keyboard.press(SystemKeyboard::kEscape);
            }
        });
        poll.start();
        mouse.press(from);
        const PointerMoves moves;
        for (int step = 1; step <= 6 && !Drags::running() && !ran; ++step) {
            const int count = moves.count;
            mouse.moveTo(from + QPoint(5 * step, 0));
            waitUntil([&] { return moves.count > count || Drags::running() || ran; });
        }
        const bool ended = waitUntil([&] { return ran && !Drags::running(); });
        if (!ran)
            mouse.release(to);
        QCoreApplication::processEvents();
        return ran && dropped && ended;
    }

    Spelling::PrivateHome home;
    QWidget window;
    EditFieldQNL* editor = nullptr;
    EditFieldQNL* log = nullptr;
    TextField* field = nullptr;
    SystemMouse mouse;
    SystemKeyboard keyboard;
};

TEST(TextDragsUnderAWindowManager, WithTheRealMouseAndKeyboard) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("TextDragsOnDisplay.*"), 3);
}

TEST_F(TextDragsOnDisplay, ADragWithinAnEditableAreaMovesTheTextAndUndoPutsItBack) {
    if (!WindowManagerDisplay::onDisplay())
        return;
    editor->setText("one two three");
    editor->select(4, 4); // "two "
    ASSERT_TRUE(drag(before(editor, 5), before(editor, 13) + QPoint(8, 0), editor->viewport()));
    EXPECT_EQ(editor->Text(), "one threetwo ");
    ASSERT_TRUE(waitUntil([&] { return editor->hasFocus(); }));
    keyboard.press('z', true);
    EXPECT_TRUE(waitUntil([&] { return editor->Text() == "one two three"; })) << editor->Text().toStdString();
}

TEST_F(TextDragsOnDisplay, ADragFromAReadOnlyViewCopiesAndLeavesItAsItWas) {
    if (!WindowManagerDisplay::onDisplay())
        return;
    const QString shown = "first line of the log\nsecond line";
    log->setText(shown);
    log->select(6, 4); // "line"
    field->setText("got: ");
    const QPoint end = field->mapToGlobal(QPoint(field->width() - 10, field->height() / 2));
    ASSERT_TRUE(drag(before(log, 7), end, field));
    EXPECT_EQ(log->Text(), shown);
    EXPECT_EQ(field->Text(), "got: line");
}

TEST_F(TextDragsOnDisplay, TheEditingKeysTypedOnTheKeyboardActOnTheText) {
    if (!WindowManagerDisplay::onDisplay())
        return;
    editor->setText("alpha");
    editor->setSelStart(5);
    keyboard.type("xy");
    ASSERT_TRUE(waitUntil([&] { return editor->Text() == "alphaxy"; })) << editor->Text().toStdString();
    keyboard.press('a', true);
    keyboard.press('x', true);
    ASSERT_TRUE(waitUntil([&] { return editor->Text().isEmpty(); })) << editor->Text().toStdString();
    EXPECT_TRUE(waitUntil([] { return QApplication::clipboard()->text() == "alphaxy"; }));
    keyboard.press('v', true);
    keyboard.press('v', true);
    EXPECT_TRUE(waitUntil([&] { return editor->Text() == "alphaxyalphaxy"; }))
        << editor->Text().toStdString();
    // The field takes the same keys.
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    field->setText("beta");
    keyboard.press('a', true);
    keyboard.press('v', true);
    EXPECT_TRUE(waitUntil([&] { return field->Text() == "alphaxy"; })) << field->Text().toStdString();
    keyboard.press('z', true);
    EXPECT_TRUE(waitUntil([&] { return field->Text() == "beta"; })) << field->Text().toStdString();
}

} // namespace text_drags_on_display
