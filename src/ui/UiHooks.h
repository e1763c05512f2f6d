#pragma once

// Installs the windows of this folder into the shared helpers' hooks (the wait window and
// the fatal-error window), and the message for what the desktop could not open. The
// application calls it once at start-up.
namespace UiHooks {
void install();
}
