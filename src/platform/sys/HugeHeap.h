#pragma once

// Backs the heap with transparent huge pages. Opening a big settings folder touches about
// 90 MiB of fresh heap; with 4 KiB pages every first touch is a page fault (about 15 µs each
// on a virtual machine), which made the first read of a folder three to seven times slower
// than the next. glibc takes its allocator settings only from GLIBC_TUNABLES at start-up, so
// the program starts itself once more with huge pages asked for. Call it first in main(),
// before any thread exists; it returns when nothing is to be done or the restart failed.
namespace HugeHeap {
void restartWithHugePages(char** argv);
// Whether the system lets a program have transparent huge pages at all.
bool available();
} // namespace HugeHeap
