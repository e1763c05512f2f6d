/*
 * Holds the one Hooks object, created with empty functions at the first call and shared by all
 * callers.
 */
#include "ui/PaneLinks.h"

namespace PaneLinks {

Hooks& hooks() {
    static Hooks h;
    return h;
}

} // namespace PaneLinks
