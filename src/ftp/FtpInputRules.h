#pragma once
#include <QString>

// What the FTP input sheet accepts before anything goes to the receiver.
namespace FtpInputRules {

enum class Mode { Rename, Permission, CreateDirectory, NewFile, GoTo, None };

// Why the text is refused in that mode, or empty when it may be sent. A control character
// (CR, LF, NUL, ...) would end the FTP command line and start another one.
QString refusal(Mode mode, const QString& text);

// The digits to send for one row: typed is 3 or 4 octal digits; with 3 the row keeps its own
// set-id/sticky digit (rowDigits as the list shows it, "4755" or "644").
QString permissionFor(const QString& typed, const QString& rowDigits);

bool hasControlCharacter(const QString& text);

} // namespace FtpInputRules
