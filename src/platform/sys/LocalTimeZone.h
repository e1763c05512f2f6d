#pragma once

// Names the computer's own time zone file in TZ when TZ is unset. Without it glibc looks at
// /etc/localtime again (a stat of the file) on every local-time conversion, and the program
// converts many: a listing of 10,000 files spent most of its first showing there. The zone is
// the same one, for the program and the programs it starts; a change of the computer's zone
// is seen at the next start. Call it first in main(), before any thread exists.
namespace LocalTimeZone {
void pinForProcess();
} // namespace LocalTimeZone
