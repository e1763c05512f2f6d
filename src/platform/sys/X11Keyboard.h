#pragma once
#include <optional>

// The keyboard as the X server tells it, for the display Qt's X11 platform talks to. Nothing is
// known where the program does not run on X11 (Wayland, offscreen): nullopt.
namespace X11Keyboard {
// Whether the Lock modifier is set (Caps Lock on, or its key held), from the server's keyboard
// extension (XKB) at the moment of the call.
std::optional<bool> capsLock();
} // namespace X11Keyboard
