#pragma once
#include <Qt>

#include <functional>
#include <optional>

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

// Whether Caps Lock is on, read from the display server at the moment of the call, never from
// an event. X11 tells it; where the server does not (Wayland, offscreen) it is not known:
// nullopt, which capsLock counts as off.
std::optional<bool> capsLockState();
bool capsLock();
// Shift held or Caps Lock on.
bool shiftKeyOrCapsLock();
// Where capsLockState reads; the display server by default. Tests put their own in its place.
std::function<std::optional<bool>()>& capsLockReader();

// A key that only changes what the next one means (Shift, Control, Caps Lock, ...): pressed alone it
// types nothing and is no key of its own.
bool isModifierKey(int key);

// While one lives, the modifier keys read as those of the key event being handled: a command
// run from a key equivalent sees Option as the user held it with that key. The next input
// event ends it (inputArrived), so a window the command opens reads the keys live again.
class HeldForEvent {
public:
    explicit HeldForEvent(Qt::KeyboardModifiers modifiers);
    ~HeldForEvent();
    HeldForEvent(const HeldForEvent&) = delete;
    HeldForEvent& operator=(const HeldForEvent&) = delete;

private:
    bool m_hadOuter;
    Qt::KeyboardModifiers m_outer;
};
void inputArrived();
// Whether the keys read now are those of a key event (a HeldForEvent lives).
bool heldForEvent();
} // namespace Keyboard
