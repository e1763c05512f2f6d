#pragma once
// OK pressed as the user presses it: a mouse click on the dialog's OK button, its window shown
// first where a test has not shown it (a click reaches no window that is not on screen).
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ui/PushButton.h"
#include "support/WindowMouse.h"
#include "ui/ccOkCancel.h"

inline void clickOk(ccOkCancel* buttons) {
    ASSERT_TRUE(buttons);
    if (!buttons->window()->isVisible())
        buttons->window()->show();
    ASSERT_TRUE(buttons->pbOk()->isVisible());
    WindowMouse::click(buttons->pbOk());
}
