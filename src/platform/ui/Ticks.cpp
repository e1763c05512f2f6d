#include "platform/ui/Ticks.h"

#include <QElapsedTimer>

namespace Ticks {
namespace {
qint64 g_offset = 0;
qint64 g_frozenAt = -1;
QElapsedTimer& clock() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
qint64 running() {
    return clock().elapsed() * 60 / 1000;
}
} // namespace
qint64 now() {
    return (g_frozenAt >= 0 ? g_frozenAt : running()) + g_offset;
}
void freezeForTest(bool frozen) {
    g_frozenAt = frozen ? running() : -1;
}
void advanceForTest(qint64 ticks) {
    g_offset += ticks;
}
} // namespace Ticks
