#pragma once
#include <QtGlobal>

// The framework's tick counter: sixtieths of a second since the program started.
namespace Ticks {
qint64 now();
// Tests move the clock on.
void advanceForTest(qint64 ticks);
} // namespace Ticks
