#pragma once

// Plugs the FTP browser into the main window: its tab and what it reaches of other folders.
namespace AppFtp {
void install();
}
