#pragma once

// Plugs the receiver tool windows, the info window, the about pane and the IPTV windows into
// the main window and the shared helpers.
namespace AppTools {
void install();
}
