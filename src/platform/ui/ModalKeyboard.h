#pragma once

// The keyboard stays with a modal box or sheet. A window manager may make a window that a modal
// window blocks the active one when the user clicks it (openbox does); that window takes no key,
// so Return and Escape would go nowhere. Whenever a blocked window becomes active, the modal
// window in front of it (the one nothing else blocks) is made active again and has the keyboard.
namespace ModalKeyboard {
// Watches the application's active window, once; MenuKeys::install calls it.
void install();
} // namespace ModalKeyboard
