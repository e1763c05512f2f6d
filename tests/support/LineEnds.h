#pragma once
// A plain text with a line break added: what a check of the whole text must not take for
// plain. A regular expression that ends in "$" alone lets the first of them through.
#include <QString>
#include <QStringList>

#include <string>

namespace LineEnds {

// plain followed by "\n", plain followed by "\r\n", and plain with a "\n" in its middle.
inline QStringList around(const QString& plain) {
    const qsizetype half = plain.size() / 2;
    return {plain + QLatin1Char('\n'), plain + QStringLiteral("\r\n"),
            plain.left(half) + QLatin1Char('\n') + plain.mid(half)};
}

// For a failure message: the text with its line breaks spelled out.
inline std::string shown(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return s.toStdString();
}

} // namespace LineEnds
