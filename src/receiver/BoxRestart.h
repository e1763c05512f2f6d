#pragma once
#include <QString>
#include <functional>

// Restarts the current receiver over the project's telnet client after a settings upload:
// "killall -9 enigma2" on Enigma2 (its GUI starts again with the new settings), "reboot" on
// Enigma1. done(ok, error) follows once, on the GUI thread: ok only when the command went out
// after a good login; a refused login, a lost connection or a time-out give its text.
namespace BoxRestart {

void restartBoxOrEnigma(std::function<void(bool ok, const QString& error)> done);

// The command line for the receiver's generation.
QString command(bool enigma1);

} // namespace BoxRestart
