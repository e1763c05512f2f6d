#pragma once

class QWidget;

// The keyboard stays with a modal box or sheet. A window manager may make a window that a modal
// window blocks the active one when the user clicks it (openbox does); that window takes no key,
// so Return and Escape would go nowhere. Whenever a window that Qt blocks becomes active, the
// keyboard and the front go back to the window the user was in: the modal window in front of it,
// or a window that one opened and Qt lets take keys (the export window's console), whichever had
// the keyboard last; never a window behind that one. The same holds where a click on a blocked
// window makes the modal window in front of it active in its place (openbox and Qt's own X11
// code do), told by a press of a mouse button on the blocked window with the pointer still over
// it (a press on its frame reaches the window manager alone, and tells nothing). Made active
// with the pointer over itself, or from the keyboard (Alt+Tab) wherever the pointer rests, the
// modal window keeps the keyboard. Which window blocks which is Qt's own rule: a modal window is
// blocked only by modal windows shown after it, so of two modal windows only the older one ever
// gives the keyboard to the newer one.
namespace ModalKeyboard {
// Watches the application's windows and its active window, once; MenuKeys::install calls it.
// A modal window already up then is taken as older than the ones shown later.
void install();
// Whether a modal window blocks window (as Qt reported it), so that no input may reach it.
bool blocked(const QWidget* window);
} // namespace ModalKeyboard
