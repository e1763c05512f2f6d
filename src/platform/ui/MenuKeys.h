#pragma once

// The key equivalents of the menu bar's items, in every window of the program. A key is offered
// to the focused control (its own handler of the item, else its own use of the key, such as a
// text field's Copy), then to the window in front (its own actions and shortcuts, then its
// handlers), then to the main window and the application (MenuCommands::route); the menu-update
// pass runs first, and a disabled item leaves the key to the control. Keys with Option (Alt)
// that name no item of their own choose the item of the key without Option, with Option held:
// the item's Option variant.
namespace MenuKeys {
// Installs the router on the application once; the menu bar's registration calls it.
void install();
} // namespace MenuKeys
