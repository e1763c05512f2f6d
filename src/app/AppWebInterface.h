#pragma once

// Plugs the web interface into the program: the web server's answers, what the pages ask of
// the streaming pane, and the log window.
namespace AppWebInterface {
void install();
}
