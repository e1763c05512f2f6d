#pragma once
// The lines another process has written whole to a file it may still be writing: each ends in
// "\n"; what follows the last "\n" is a line still on its way and is left for the next read.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace WrittenLines {

// The complete lines of text, without their "\n".
inline QList<QByteArray> of(const QByteArray& text) {
    QList<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype nl = text.indexOf('\n'); nl >= 0; nl = text.indexOf('\n', from)) {
        lines.append(text.mid(from, nl - from));
        from = nl + 1;
    }
    return lines;
}

// The complete lines of the file so far; none where it cannot be read.
inline QList<QByteArray> inFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return of(file.readAll());
}

// The same as text, the empty lines left out.
inline QStringList textInFile(const QString& path) {
    QStringList result;
    for (const QByteArray& line : inFile(path))
        if (!line.isEmpty())
            result << QString::fromUtf8(line);
    return result;
}

} // namespace WrittenLines
