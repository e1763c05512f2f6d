#pragma once
// Milliseconds a step takes, the events it queued included: a list is only done once painted.
#include <QCoreApplication>
#include <QElapsedTimer>

template <class F> double timeIt(F f) {
    QElapsedTimer t;
    t.start();
    f();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}
