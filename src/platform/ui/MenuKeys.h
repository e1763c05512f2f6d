#pragma once

// The key equivalents of the menu bar's items, in every window of the program. A key is offered
// to the focused control (its own handler of the item, else its own use of the key: a text
// control, read-only or not, copies and selects all of its own text, and an editable one also
// cuts, pastes, undoes and redoes), then to the window in front (its own actions and shortcuts,
// then its handlers), then to the main window and the application (MenuCommands::route); the
// menu-update pass runs first. The key stays with the control when the item is disabled, hidden
// (itself or a menu above it), or when nothing on the route would run it. Keys with Option
// (Alt) that name no item of their own choose the item of the key without Option, with Option
// held: the item's Option variant.
// A key typed into a web view goes to its page, which runs in another process and gives back
// later what it did not take: that key does what it was to do as it was typed (an item it named
// then, if the menus still offer it), and nothing once its window has closed, hidden or been
// blocked by a modal window since. A key the window system still brings for a window that is no
// longer shown does nothing.
namespace MenuKeys {
// Installs the router on the application once; the menu bar's registration calls it.
void install();
} // namespace MenuKeys
