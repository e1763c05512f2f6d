#pragma once
#include <QString>

// Diagnostic output: the debug log file (while debug logging runs) and the web-interface log.
namespace Globals {

// Appends text and a line end to the debug log file while logging runs; otherwise nothing.
// Safe from any thread. Never hand it a password.
void WriteToDebugWindow(const QString& text);
void WriteToDebugWindow2(const QString& text, bool flag);
void WriteToLogfile(const QString& text);

// Hands an entry to the web-interface log window, opening it first when it is closed.
void WriteWebIFLog(const QString& clientAddress, const QString& action);

} // namespace Globals
