#include "platform/sys/HugeHeap.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kAsk = "glibc.malloc.hugetlb=1";
// Set in the restarted program: what GLIBC_TUNABLES held before ("-" for nothing), so that
// the programs it starts in turn (VLC, ffmpeg, shells) get the environment the user gave.
constexpr const char* kBefore = "VELTRANO_TUNABLES_BEFORE";

} // namespace

bool HugeHeap::available() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(in, line) && line.find("[never]") == std::string::npos;
}

void HugeHeap::restartWithHugePages(char** argv) {
    if (const char* before = std::getenv(kBefore)) {
        // The restarted program: glibc has read its settings; hand the old value on.
        if (std::strcmp(before, "-") == 0)
            ::unsetenv(kTunables);
        else
            ::setenv(kTunables, before, 1);
        ::unsetenv(kBefore);
        return;
    }
    const char* have = std::getenv(kTunables);
    if ((have && std::strstr(have, "glibc.malloc.hugetlb")) || !available())
        return;
    const std::string old = have ? have : "";
    const std::string ask = old.empty() ? std::string(kAsk) : old + ":" + kAsk;
    ::setenv(kBefore, have ? old.c_str() : "-", 1);
    ::setenv(kTunables, ask.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    // No restart: go on with the ordinary heap and the environment as it was.
    if (have)
        ::setenv(kTunables, old.c_str(), 1);
    else
        ::unsetenv(kTunables);
    ::unsetenv(kBefore);
}
