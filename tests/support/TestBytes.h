#pragma once
// Contents for files a test sends through a transfer: each seed gives other bytes, and no short
// run repeats, so a block lost, sent twice or put in the wrong place shows in a comparison.
#include <QByteArray>

namespace TestBytes {

inline QByteArray pattern(int size, char seed) {
    QByteArray d(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        d[i] = char((i * 31 + seed + i / 509) & 0xff);
    return d;
}

} // namespace TestBytes
