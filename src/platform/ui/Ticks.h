#pragma once
#include <QtGlobal>

// The framework's tick counter: sixtieths of a second since the program started.
namespace Ticks {
qint64 now();
// Tests move the clock on, and may stop it so that only they move it.
void advanceForTest(qint64 ticks);
void freezeForTest(bool frozen);
} // namespace Ticks
