#include "platform/ui/Ticks.h"

#include <QElapsedTimer>

namespace Ticks {
namespace {
qint64 g_offset = 0;
QElapsedTimer& clock() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace
qint64 now() {
    return clock().elapsed() * 60 / 1000 + g_offset;
}
void advanceForTest(qint64 ticks) {
    g_offset += ticks;
}
} // namespace Ticks
