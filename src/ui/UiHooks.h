#pragma once

// Installs the windows of this folder into the shared helpers' hooks (the wait window and
// the fatal-error window). The application calls it once at start-up.
namespace UiHooks {
void install();
}
