#pragma once

// The state of the modifier keys, with the Mac key names the rest of the program uses.
// One mapping for the whole program, on a PC keyboard:
//   Option  -> Alt
//   Command -> Ctrl
//   Control -> Meta (the Windows/Super key)
//   Shift   -> Shift
namespace Keyboard {
bool optionKey();
bool commandKey();
bool controlKey();
bool shiftKey();
} // namespace Keyboard
