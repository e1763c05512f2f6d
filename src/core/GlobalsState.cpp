#include "core/GlobalsState.h"

#include "core/GlobalsHooks.h"

#include <QMutex>
#include <QTimer>

namespace Globals {

namespace {
State& instance() {
    static State s;
    return s;
}
} // namespace

// Shared with the log writers (GlobalsLog.cpp).
QMutex& debugLogMutex() {
    static QMutex m;
    return m;
}

State& state() {
    return instance();
}

void reset() {
    State& s = instance();
    if (s.myVlcToFrontTimer)
        delete s.myVlcToFrontTimer.data();
    QMutexLocker lock(&debugLogMutex());
    s = State();
}

void SetDebugLogFile(const QString& path) {
    QMutexLocker lock(&debugLogMutex());
    instance().DebugLogFile = path;
}

DontActScope::DontActScope() : previous_(state().DontAct) {
    state().DontAct = true;
}
DontActScope::~DontActScope() {
    state().DontAct = previous_;
}

Hooks& hooks() {
    static Hooks h;
    return h;
}

QWidget* mainWindowIfAny() {
    return hooks().mainWindow ? hooks().mainWindow() : nullptr;
}

Events& Events::instance() {
    static Events e;
    return e;
}

} // namespace Globals
