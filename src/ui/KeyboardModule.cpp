/*
 * Wraps KeyText's codes as key strings, built anew at each call, and asks Keyboard for the Shift
 * state each time; nothing is stored here.
 */
#include "ui/KeyboardModule.h"

#include "platform/sys/Keyboard.h"
#include "platform/ui/KeyText.h"

namespace KeyboardModule {
QString CursorDown() {
    return KeyText::chr(KeyText::Down);
}
QString CursorLeft() {
    return KeyText::chr(KeyText::Left);
}
QString CursorRight() {
    return KeyText::chr(KeyText::Right);
}
QString CursorUp() {
    return KeyText::chr(KeyText::Up);
}
QString EscKey() {
    return KeyText::chr(KeyText::Escape);
}
bool ShiftKey() {
    return Keyboard::shiftKey();
}
} // namespace KeyboardModule
