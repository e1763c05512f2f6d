/*
 * Holds the answer in one function-local static, created on first use and shared by all callers.
 */
#include "receiver/InputModule.h"

namespace InputModule {

State& state() {
    static State s;
    return s;
}

void reset() {
    state() = State();
}

bool Confirm(const QString& text) {
    if (text.isEmpty())
        return false;
    state().InputText = text;
    state().InputButton = 1;
    return true;
}

} // namespace InputModule
