#include "platform/sys/LocalTimeZone.h"

#include <cstdlib>
#include <unistd.h>

void LocalTimeZone::pinForProcess() {
    if (std::getenv("TZ") || ::access("/etc/localtime", R_OK) != 0)
        return;
    // The leading ":" names a zone file; Qt takes this value as "the system's zone" too.
    ::setenv("TZ", ":/etc/localtime", 0);
}
