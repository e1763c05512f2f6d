#pragma once

// The system beep. Tests read how often it sounded.
namespace Beep {
void beep();
int count();
void resetCount();
} // namespace Beep
