/*
 * Holds the mutex that post() and its queued calls lock.
 */
#include "platform/sys/QueuedCall.h"

namespace QueuedCall::detail {

std::mutex& handoff() {
    static std::mutex m;
    return m;
}

} // namespace QueuedCall::detail
