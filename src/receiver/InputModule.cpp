#include "receiver/InputModule.h"

namespace InputModule {

State& state() {
    static State s;
    return s;
}

void reset() {
    state() = State();
}

} // namespace InputModule
