// Undo and Redo in an editable plain text area, with the program's menu keys as a user presses
// them: the Debug window's log takes back what the user typed, never what the program wrote.
#include "platform/ui/TextArea.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "core/GlobalsState.h"
#include "platform/ui/BevelButton.h"
#include "support/SystemKeys.h"
#include "support/TestMenuBar.h"
#include "support/Wait.h"
#include "tools/wDebug.h"

namespace {

class TextAreaUndo : public ::testing::Test {
protected:
    void SetUp() override {
        window = wDebug::instance();
        log = window->efLog;
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, kEventWaitMs));
        log->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([this] { return log->hasFocus(); }));
    }
    void TearDown() override {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // As the window system delivers keys: to the active window, which hands them to its focus.
    void type(const QString& letters) {
        for (const QChar c : letters)
            systemKeyClick(window->windowHandle(), Qt::Key(Qt::Key_A + (c.toLower().unicode() - 'a')));
    }
    void undo() { systemKeyClick(window->windowHandle(), Qt::Key_Z, Qt::ControlModifier); }
    void redo() { systemKeyClick(window->windowHandle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void end() { systemKeyClick(window->windowHandle(), Qt::Key_End, Qt::ControlModifier); }

    TestMenuBar menus;
    QPointer<wDebug> window;
    TextArea* log = nullptr;
};

} // namespace

TEST_F(TextAreaUndo, TypingIsUndoneAndRedoneWithTheMenuKeys) {
    wDebug::appendLog("answer of the receiver\n");
    end();
    type("note");
    ASSERT_EQ(log->Text(), "answer of the receiver\nnote");
    undo();
    EXPECT_EQ(log->Text(), "answer of the receiver\n") << "the typing goes, the program's text stays";
    undo();
    EXPECT_EQ(log->Text(), "answer of the receiver\n") << "the program's text is no step";
    redo();
    EXPECT_EQ(log->Text(), "answer of the receiver\nnote");
}

TEST_F(TextAreaUndo, WhatTheProgramPutsInIsNeverUndone) {
    type("mine");
    wDebug::appendLog("\nlogged");
    undo();
    EXPECT_EQ(log->Text(), "mine\nlogged") << "appended by the program";

    QTest::mouseClick(window->bbClearLog, Qt::LeftButton);
    ASSERT_TRUE(log->Text().isEmpty());
    log->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([this] { return log->hasFocus(); }));
    undo();
    EXPECT_TRUE(log->Text().isEmpty()) << "Clear Log set the text";
    type("again");
    undo();
    EXPECT_TRUE(log->Text().isEmpty()) << "typing after it is undone";
}
