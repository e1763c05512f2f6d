#pragma once
// The names of a folder as the disk spells them, for tests of names that are not UTF-8.
#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>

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

} // namespace ByteNames
