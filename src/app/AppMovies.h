#pragma once

// Plugs the movie pane into the main window: its tab, the conversion queue window, and the
// windows of other folders that the pane opens.
namespace AppMovies {
void install();
}
