#include "platform/ui/Timer.h"

Timer::Timer(QObject* parent) : QTimer(parent) {
    connect(this, &QTimer::timeout, this, [this] {
        if (m_mode == ModeSingle)
            m_mode = ModeOff;
        emit Action();
    });
}

void Timer::setMode(int mode) {
    m_mode = mode;
    if (mode == ModeOff) {
        stop();
        return;
    }
    setSingleShot(mode == ModeSingle);
    start();
}

void Timer::Reset() {
    if (m_mode != ModeOff)
        start();
}
