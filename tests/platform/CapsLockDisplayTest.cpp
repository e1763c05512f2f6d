// Caps Lock as the display server tells it: the X server does, in a run on a display of its own
// where the key is pressed as a user presses it; offscreen nothing tells it.
#include "core/GlobalsWindows.h"
#include "platform/sys/Keyboard.h"
#include "support/Wait.h"
#include "support/WindowManagerDisplay.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(CapsLockUnderAWindowManager, CountsAsShiftWhileItIsOn) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("CapsLockOnDisplay.*"), 1);
}

TEST(CapsLockOffscreen, IsNotKnownAndCountsAsOff) {
    if (WindowManagerDisplay::onDisplay())
        return; // the run on the display tells it
    EXPECT_EQ(Keyboard::capsLockState(), std::nullopt);
    EXPECT_FALSE(Globals::ShiftKeyOrCapsLock());
}

} // namespace

TEST(CapsLockOnDisplay, TurnedOnAndOffByItsKey) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    SystemKeyboard keyboard;
    ASSERT_EQ(keyboard.missing(), QString());
    constexpr unsigned long kCapsLock = 0xffe5;
    ASSERT_EQ(Keyboard::capsLockState(), std::optional<bool>(false));
    EXPECT_FALSE(Globals::ShiftKeyOrCapsLock());
    keyboard.press(kCapsLock);
    EXPECT_TRUE(waitUntil([] { return Globals::ShiftKeyOrCapsLock(); })) << "Caps Lock on";
    EXPECT_EQ(Keyboard::capsLockState(), std::optional<bool>(true));
    keyboard.press(kCapsLock);
    EXPECT_TRUE(waitUntil([] { return !Globals::ShiftKeyOrCapsLock(); })) << "Caps Lock off again";
    EXPECT_EQ(Keyboard::capsLockState(), std::optional<bool>(false));
}
