// One worker thread for the editors' waiting work; results go back to the GUI thread.
#include "control/ToolJobs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThreadPool>

#include <atomic>

namespace ToolJobs {

namespace {
std::atomic<int> g_toolJobsPending{0};

QThreadPool& toolPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}
} // namespace

namespace detail {
void enqueue(QObject* context, std::function<std::function<void()>()> job) {
    // Counted before the job starts, so waitForIdle called straight afterwards already sees it.
    ++g_toolJobsPending;
    QPointer<QObject> guard(context);
    toolPool().start([guard, job = std::move(job)]() mutable {
        std::function<void()> deliver = job();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, deliver = std::move(deliver)]() mutable {
                // Runs on the GUI thread and comes before the guard test, so a job whose context
                // is gone is counted off too. The guard is tested here because the context may be
                // destroyed while the job works.
                --g_toolJobsPending;
                if (guard)
                    deliver();
            },
            Qt::QueuedConnection);
    });
}
} // namespace detail

int pending() {
    return g_toolJobsPending;
}

bool waitForIdle(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // Events must be processed while waiting: the count drops only in a call queued to the GUI
    // thread, so merely sleeping there would always time out.
    while (g_toolJobsPending > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return g_toolJobsPending == 0;
}

} // namespace ToolJobs
