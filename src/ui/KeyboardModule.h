#pragma once
#include <QString>

// The key texts of the cursor keys and Escape, and the live Shift key.
namespace KeyboardModule {
QString CursorDown();  // code 31
QString CursorLeft();  // code 28
QString CursorRight(); // code 29
QString CursorUp();    // code 30
QString EscKey();      // code 27
bool ShiftKey();
} // namespace KeyboardModule
