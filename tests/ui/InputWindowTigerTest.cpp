/*
 * Drives the one shared input dialog and checks what it leaves in the InputModule state: text,
 * button and object. A test gets the dialog from instance(), fills it with init(), ends it by OK,
 * Cancel or file close, and then reads the answer. The state and the dialog can both outlast a
 * test, so the fixture resets the one before and deletes the other after.
 */
#include "ui/InputWindowTiger.h"

#include "platform/ui/Beep.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "receiver/InputModule.h"
#include "ui/ccOkCancel.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include "support/OkClick.h"
#include "support/QtPrinting.h"

namespace {

class InputWindowTigerTest : public ::testing::Test {
protected:
    void SetUp() override { InputModule::reset(); }
    void TearDown() override {
        // instance() makes a dialog when none is there, so exists() is asked first; otherwise a
        // test whose dialog is already gone would create one here.
        if (InputWindowTiger::exists())
            delete InputWindowTiger::instance();
    }
    static InputModule::State& answer() { return InputModule::state(); }
};

TEST_F(InputWindowTigerTest, ModuleStartsEmpty) {
    EXPECT_TRUE(answer().InputText.isEmpty());
    EXPECT_EQ(answer().InputButton, 0);
    EXPECT_FALSE(answer().InputObject.isValid());
}

TEST_F(InputWindowTigerTest, OkNeedsTextThenHandsItBack) {
    answer().InputText = "left over";
    answer().InputButton = 1;
    answer().InputObject = QStringLiteral("kept");
    InputWindowTiger* w = InputWindowTiger::instance();
    EXPECT_EQ(answer().InputButton, 0); // reset when made
    EXPECT_TRUE(answer().InputText.isEmpty());
    EXPECT_EQ(answer().InputObject.toString(), "kept");
    EXPECT_EQ(w->stPromptText->Text(), "Name:");
    w->init("New Location", "Path:", "", 274);
    w->show();
    Beep::resetCount();
    clickOk(w->ccOkCancel1);
    EXPECT_EQ(Beep::count(), 1);
    EXPECT_TRUE(InputWindowTiger::exists());
    EXPECT_EQ(answer().InputButton, 0);

    QPointer<InputWindowTiger> alive(w);
    // Two spaces count as text: OK refuses an empty field only, and hands the text back untrimmed.
    w->efInputField->setText("  ");
    clickOk(w->ccOkCancel1);
    EXPECT_EQ(answer().InputText, "  ");
    EXPECT_EQ(answer().InputButton, 1);
    // Deferred deletion waits for an event loop, and none runs here, so the event is delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(InputWindowTigerTest, CancelAndFileCloseLeaveNoAnswer) {
    for (int way = 0; way < 2; ++way) {
        InputWindowTiger* w = InputWindowTiger::instance();
        w->init("T", "P", "typed text", 274);
        w->show();
        // "typed text" has 10 characters, so the whole preset text is selected.
        EXPECT_EQ(w->efInputField->SelLength(), 10);
        QPointer<InputWindowTiger> alive(w);
        if (way == 0)
            w->ccOkCancel1_CancelAction();
        else
            EXPECT_TRUE(w->_FileClose_Action());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
        EXPECT_TRUE(answer().InputText.isEmpty());
        EXPECT_EQ(answer().InputButton, 0);
    }
}

TEST_F(InputWindowTigerTest, WidthMovesTheButtonsAndKeepsThePrompt) {
    InputWindowTiger* w = InputWindowTiger::instance();
    w->show();
    // The gap to the right edge is taken before init() changes the width, so that it can be
    // compared afterwards.
    const int okRight = w->width() - w->ccOkCancel1->geometry().right();
    w->init("T", "P", "x", 234);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->width(), 234);
    EXPECT_EQ(w->width() - w->ccOkCancel1->geometry().right(), okRight);
    EXPECT_EQ(w->stPromptText->geometry(), QRect(25, 32, 110, 14));
    EXPECT_EQ(w->efInputField->width(), 229 - 40);
    EXPECT_EQ(InputWindowTiger::instance(), w); // the same dialog, no second reset
}

} // namespace
