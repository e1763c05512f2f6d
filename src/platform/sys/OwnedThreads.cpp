/*
 * Keeps a mutex-guarded table of threads with their stop flags, and a list of functions to run at
 * the end. A thread leaves the table either through its finished handler or through endAll(), and
 * whichever took it out deletes it, so it is deleted once. The first start() or atEnd() has Qt run
 * endAll() as the application object goes.
 */
#include "platform/sys/OwnedThreads.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QThread>

#include <utility>

namespace OwnedThreads {
namespace {

struct Registry {
    QMutex mutex;
    QHash<QThread*, StopFlag> threads;
    QList<std::function<void()>> enders;
    bool hooked = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Called with the mutex held.
void hookApplicationEnd(Registry& r) {
    if (r.hooked)
        return;
    r.hooked = true;
    qAddPostRoutine(endAll);
}

} // namespace

void start(QThread* thread, StopFlag stop) {
    Registry& r = registry();
    {
        QMutexLocker lock(&r.mutex);
        hookApplicationEnd(r);
        r.threads.insert(thread, std::move(stop));
    }
    // Queued to the thread object's own thread; a thread that endAll took is deleted there.
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        Registry& reg = registry();
        QMutexLocker lock(&reg.mutex);
        if (reg.threads.remove(thread))
            thread->deleteLater();
    });
    thread->start();
}

void atEnd(std::function<void()> end) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    hookApplicationEnd(r);
    r.enders << std::move(end);
}

void endAll() {
    Registry& r = registry();
    QList<std::function<void()>> enders;
    QHash<QThread*, StopFlag> threads;
    {
        QMutexLocker lock(&r.mutex);
        // Copied, not taken: a second endAll() runs them again, so each must bear repeating.
        enders = r.enders;
        threads = std::exchange(r.threads, {});
    }
    // Run without the mutex, which an ender may need for atEnd() or start().
    for (const auto& end : enders)
        end();
    // Flags are all set before the first wait, so the threads wind down side by side.
    for (auto it = threads.cbegin(); it != threads.cend(); ++it)
        if (it.value())
            it.value()->store(true);
    for (auto it = threads.cbegin(); it != threads.cend(); ++it) {
        it.key()->wait();
        delete it.key();
    }
}

} // namespace OwnedThreads
