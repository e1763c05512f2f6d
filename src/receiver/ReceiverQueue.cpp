#include "receiver/ReceiverQueue.h"

#include "platform/net/HttpClient.h"
#include "platform/sys/QueuedCall.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace ReceiverQueue {

namespace {

// What the posting side keeps until the job's result comes back: the queue's thread never
// touches the context object, its guard or the done function.
struct Delivery {
    bool hasContext = false;
    bool keepAfterSwitch = false;
    QPointer<QObject> context;
    Dreambox::State snapshot;
    std::function<void(const detail::Result&)> deliver;
};

struct Job {
    quint64 id = 0;
    Dreambox::State snapshot;
    std::function<detail::Result()> work;
};

// Owns the queue's thread: started by the first job, stopped and joined by shutdown() and, at
// the latest, when the application object goes.
class Worker {
public:
    void push(QObject* context, bool keepAfterSwitch, std::function<detail::Result()> work,
              std::function<void(const detail::Result&)> deliver) {
        Delivery d;
        d.hasContext = context != nullptr;
        d.keepAfterSwitch = keepAfterSwitch;
        d.context = context;
        d.snapshot = Dreambox::state();
        d.deliver = std::move(deliver);
        Job job{0, d.snapshot, std::move(work)};

        std::lock_guard lock(mutex_);
        if (closed_ || stopping_)
            return;
        if (!receiver_) {
            // Results are handed over as queued calls on this object of the GUI thread; it is
            // never deleted, so it outlives every call.
            receiver_ = new QObject;
            if (QCoreApplication* app = QCoreApplication::instance())
                receiver_->moveToThread(app->thread());
            qAddPostRoutine([] { Worker::worker().stop(true); });
        }
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        job.id = ++lastId_;
        deliveries_.emplace(job.id, std::move(d));
        jobs_.push_back(std::move(job));
        ++pending_;
        cv_.notify_one();
    }

    // Tells the running job to give up (its receiver requests end at once), drops it and the
    // jobs still waiting, and joins the thread. closeForGood: no job starts it again.
    void stop(bool closeForGood) {
        std::unique_lock lock(mutex_);
        if (closeForGood)
            closed_ = true;
        if (!thread_.joinable())
            return;
        stopping_ = true;
        giveUp_.store(true);
        jobs_.clear();
        cv_.notify_all();
        std::thread thread = std::move(thread_);
        lock.unlock();
        thread.join();
        lock.lock();
        // Results handed over before the stop are still delivered; the others are dropped.
        std::vector<Delivery> dropped;
        for (auto it = deliveries_.upper_bound(lastPosted_); it != deliveries_.end();) {
            dropped.push_back(std::move(it->second));
            it = deliveries_.erase(it);
            --pending_;
        }
        stopping_ = false;
        giveUp_.store(false);
        // What a dropped done function tidies up (DeliveryWatch) may post again: not under the lock.
        lock.unlock();
        dropped.clear();
    }

    std::atomic<int> pending_{0};

private:
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_)
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            detail::Result result;
            std::exception_ptr failure;
            {
                Dreambox::SnapshotScope scope(job.snapshot);
                HttpClient::StopScope giveUp(&giveUp_);
                try {
                    result = job.work();
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            job.work = nullptr;
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            lastPosted_ = job.id;
            QueuedCall::post(receiver_,
                             [this, id = job.id, result, failure] { deliver(id, result, failure); });
        }
    }

    // On the GUI thread.
    void deliver(quint64 id, const detail::Result& result, const std::exception_ptr& failure) {
        Delivery d;
        {
            std::lock_guard lock(mutex_);
            const auto it = deliveries_.find(id);
            if (it == deliveries_.end())
                return;
            d = std::move(it->second);
            deliveries_.erase(it);
        }
        --pending_;
        // Programming errors surface on the GUI thread, where the application's handler shows
        // them.
        if (failure)
            std::rethrow_exception(failure);
        if (d.hasContext && !d.context)
            return;
        if (!d.keepAfterSwitch && !Dreambox::sameReceiver(d.snapshot, Dreambox::state()))
            return;
        if (d.deliver)
            d.deliver(result);
    }

public:
    static Worker& worker();

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    std::map<quint64, Delivery> deliveries_;
    std::thread thread_;
    QObject* receiver_ = nullptr;
    quint64 lastId_ = 0;
    quint64 lastPosted_ = 0;
    bool stopping_ = false;
    bool closed_ = false;
    std::atomic<bool> giveUp_{false};
};

Worker& Worker::worker() {
    // Never destroyed: the application's end stops it, and nothing may find it gone after.
    static Worker* w = new Worker;
    return *w;
}

} // namespace

namespace detail {
void enqueue(QObject* context, std::function<Result()> work, std::function<void(const Result&)> deliver,
             bool keepAfterSwitch) {
    Worker::worker().push(context, keepAfterSwitch, std::move(work), std::move(deliver));
}
} // namespace detail

int pending() {
    return Worker::worker().pending_.load();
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
    Worker::worker().stop(false);
}

} // namespace ReceiverQueue
