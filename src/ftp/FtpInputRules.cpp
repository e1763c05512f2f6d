/*
 * Checks typed text before it is sent and works out the permission digits for a row. refusal
 * rejects control characters in every mode, then applies the rules of Permission and NewFile;
 * other modes accept the rest, even empty text.
 */
#include "ftp/FtpInputRules.h"

#include <QRegularExpression>

namespace FtpInputRules {

bool hasControlCharacter(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F)
            return true;
    }
    return false;
}

QString refusal(Mode mode, const QString& text) {
    if (hasControlCharacter(text))
        return QStringLiteral("The text holds a line break or another control character.");
    switch (mode) {
    case Mode::Permission: {
        // Anchored, so the whole text must match: "75" and "75555" are refused.
        static const QRegularExpression octal(
            QRegularExpression::anchoredPattern(QStringLiteral("[0-7]{3,4}")));
        if (!octal.match(text).hasMatch())
            return QStringLiteral("Permissions are 3 or 4 octal digits (0 to 7), for example 755 or 1777.");
        return {};
    }
    case Mode::NewFile:
        if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String("..") ||
            text.contains(QLatin1Char('/')))
            return QStringLiteral("A file name cannot be empty, \".\" or \"..\", or contain \"/\".");
        return {};
    default:
        return {};
    }
}

// Typed "755" on row "4644" gives "4755"; typed "0755" goes out unchanged and so drops the special
// digit.
QString permissionFor(const QString& typed, const QString& rowDigits) {
    if (typed.size() == 4 || rowDigits.size() != 4 || rowDigits.at(0) == QLatin1Char('0'))
        return typed;
    return rowDigits.at(0) + typed;
}

} // namespace FtpInputRules
