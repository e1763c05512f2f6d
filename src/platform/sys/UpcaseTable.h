#pragma once
#include <cstdint>

// The capitals an exFAT disk compares names by, as mkfs.exfat writes them onto every new disk:
// runs of letters, each letter of a run (every one, or every second one from first) mapped by
// adding delta. Letters in no run are their own capitals.
namespace UpcaseTable {

struct Run {
    char16_t first, last;
    std::int32_t delta;
    std::uint8_t step;
};

extern const Run kRuns[];
extern const Run* const kEnd;

} // namespace UpcaseTable
