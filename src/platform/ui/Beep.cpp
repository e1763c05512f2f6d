/*
 * Sounds the system beep through Qt and counts each request until reset.
 */
#include "platform/ui/Beep.h"

#include <QApplication>

namespace Beep {
namespace {
int g_count = 0;
}
void beep() {
    ++g_count;
    QApplication::beep();
}
int count() {
    return g_count;
}
void resetCount() {
    g_count = 0;
}
} // namespace Beep
