#pragma once

// Puts the control pane on the main window's Control tab and the quick-control window among
// its tool windows; runs before the main window is made.
namespace AppControlPane {
void install();
}
