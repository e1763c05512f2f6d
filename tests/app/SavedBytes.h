#pragma once
// A file's bytes as a window saved them, and a file written for a window to load.
#include <QByteArray>
#include <QFile>
#include <QString>

// Named: other test folders have helpers of these names, and all go into one test program.
namespace SavedBytes {

// "(no file)" where there is none, which no saved text equals.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace SavedBytes
