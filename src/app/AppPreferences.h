#pragma once

// Plugs the preference pages into the program: the web server's listening socket, and what
// the pages switch elsewhere (tooltips, telnet colours, picons).
namespace AppPreferences {
void install();
}
