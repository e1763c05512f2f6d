#pragma once
// The names of a folder as the disk spells them, for tests of names that are not UTF-8.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>

#include "platform/sys/PathBytes.h"

namespace ByteNames {

// The names of folder's items in bytes, sorted.
inline QList<QByteArray> sortedNames(const QString& folder) {
    QList<QByteArray> out;
    for (const QString& name : PathBytes::list(folder))
        out << PathBytes::encode(name);
    std::sort(out.begin(), out.end());
    return out;
}

// The bytes of the file at a raw path; "<missing>" when it cannot be read.
inline QByteArray readFile(const QByteArray& path) {
    QFile f;
    if (!PathBytes::openForReading(f, PathBytes::decode(path)))
        return "<missing>";
    return f.readAll();
}

// Writes the file at a raw path whole.
inline bool writeFile(const QByteArray& path, const QByteArray& bytes) {
    FILE* f = std::fopen(path.constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
    return std::fclose(f) == 0 && ok;
}

// The same at a path the program spells as a QString.
inline QByteArray readFile(const QString& path) {
    return readFile(PathBytes::encode(path));
}
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    return writeFile(PathBytes::encode(path), bytes);
}

} // namespace ByteNames
