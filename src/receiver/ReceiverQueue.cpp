#include "receiver/ReceiverQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace ReceiverQueue {

namespace {

struct Job {
    Dreambox::State snapshot;
    bool hasContext = false;
    bool keepAfterSwitch = false;
    QPointer<QObject> context;
    std::function<std::function<void()>()> work;
};

class Worker {
public:
    void push(Job job) {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        jobs_.push_back(std::move(job));
        ++pending_;
        cv_.notify_one();
    }

    // Waits a little for a running job; a request that hangs on a silent receiver is left
    // behind (the worker is never destroyed, so it can finish whenever it likes).
    void stop() {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        pending_ -= int(jobs_.size());
        jobs_.clear();
        cv_.notify_all();
        if (!thread_.joinable())
            return;
        const bool ended = idle_.wait_for(lock, std::chrono::seconds(3), [this] { return !running_; });
        lock.unlock();
        if (ended)
            thread_.join();
        else
            thread_.detach();
    }

    std::atomic<int> pending_{0};

private:
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                running_ = false;
                idle_.notify_all();
                cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_)
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                running_ = true;
            }
            std::function<void()> deliver;
            std::exception_ptr failure;
            {
                Dreambox::SnapshotScope scope(job.snapshot);
                try {
                    deliver = job.work();
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            QCoreApplication* app = QCoreApplication::instance();
            if (!app || stoppingNow()) {
                --pending_;
                continue;
            }
            QMetaObject::invokeMethod(
                app,
                [this, snapshot = std::move(job.snapshot), hasContext = job.hasContext,
                 keep = job.keepAfterSwitch, context = job.context, deliver = std::move(deliver),
                 failure]() mutable {
                    --pending_;
                    // Programming errors surface on the GUI thread, where the application's
                    // handler shows them.
                    if (failure)
                        std::rethrow_exception(failure);
                    if (hasContext && !context)
                        return;
                    if (!keep && !Dreambox::sameReceiver(snapshot, Dreambox::state()))
                        return;
                    if (deliver)
                        deliver();
                },
                Qt::QueuedConnection);
        }
    }

    bool stoppingNow() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable idle_;
    bool running_ = false;
    std::deque<Job> jobs_;
    std::thread thread_;
    bool stopping_ = false;
};

Worker& worker() {
    // Never destroyed: a job still waiting for a receiver at exit must not find it gone.
    static Worker* w = new Worker;
    return *w;
}

} // namespace

namespace detail {
void enqueue(QObject* context, std::function<std::function<void()>()> job, bool keepAfterSwitch) {
    Job j;
    j.keepAfterSwitch = keepAfterSwitch;
    j.snapshot = Dreambox::state();
    j.hasContext = context != nullptr;
    j.context = context;
    j.work = std::move(job);
    worker().push(std::move(j));
}
} // namespace detail

int pending() {
    return worker().pending_.load();
}

bool waitForIdle(int timeoutMs) {
    if (pending() > 0) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
            if (pending() <= 0)
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return pending() == 0;
}

void shutdown() {
    worker().stop();
}

} // namespace ReceiverQueue
