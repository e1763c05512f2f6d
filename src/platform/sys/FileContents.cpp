#include "platform/sys/FileContents.h"

#include <QHash>
#include <QMutex>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/sys/PathBytes.h"

#include <openssl/evp.h>

namespace FileContents {
namespace {

struct Noted {
    qint64 size = 0;
    struct timespec mtime {};
    struct timespec ctime {};
    std::shared_future<QByteArray> hash;
};

std::shared_future<QByteArray> ready(const QByteArray& hash) {
    std::promise<QByteArray> promise;
    promise.set_value(hash);
    return promise.get_future().share();
}

QByteArray hashOf(const QByteArray& bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hash.result();
}

using Key = QPair<quint64, quint64>;

// Bounded: a set's files, written or read, are a few thousand at most.
constexpr qsizetype kMost = 100000;

QMutex& lock() {
    static QMutex m;
    return m;
}

QHash<Key, Noted>& noted() {
    static QHash<Key, Noted> n;
    return n;
}

bool same(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

Sha256::Sha256() : m_context(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_context), EVP_sha256(), nullptr);
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_context));
}

void Sha256::add(const char* data, qint64 size) {
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_context), data, size_t(size));
}

QByteArray Sha256::result() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_context), out, &n);
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_context), EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<const char*>(out), int(n));
}

void noteFuture(const struct stat& st, const std::shared_future<QByteArray>& hash) {
    if (!S_ISREG(st.st_mode))
        return;
    const QMutexLocker locked(&lock());
    if (noted().size() >= kMost)
        noted().clear();
    noted().insert({quint64(st.st_dev), quint64(st.st_ino)}, {qint64(st.st_size), st.st_mtim, st.st_ctim, hash});
}

void note(const struct stat& st, const QByteArray& hash) {
    noteFuture(st, ready(hash));
}

struct Hashing::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<QByteArray, std::promise<QByteArray>>> jobs;
    bool ending = false;
    std::thread thread;

    void run() {
        for (;;) {
            std::unique_lock<std::mutex> locked(mutex);
            wake.wait(locked, [this] { return ending || !jobs.empty(); });
            if (jobs.empty())
                return;
            auto job = std::move(jobs.front());
            jobs.pop_front();
            locked.unlock();
            job.second.set_value(hashOf(job.first));
        }
    }
};

namespace {
Hashing::Worker*& currentWorker() {
    static Hashing::Worker* worker = nullptr;
    return worker;
}
} // namespace

Hashing::Hashing() : m_worker(new Worker) {
    m_worker->thread = std::thread([w = m_worker] { w->run(); });
    m_previous = std::exchange(currentWorker(), m_worker);
}

Hashing::~Hashing() {
    currentWorker() = m_previous;
    {
        const std::lock_guard<std::mutex> locked(m_worker->mutex);
        m_worker->ending = true;
    }
    m_worker->wake.notify_one();
    // Every hash asked for is done before the thread ends.
    m_worker->thread.join();
    delete m_worker;
}

void noteOpen(int fd, const QByteArray& bytes) {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || qint64(st.st_size) != bytes.size())
        return;
    Hashing::Worker* worker = currentWorker();
    if (!worker) {
        note(st, hashOf(bytes));
        return;
    }
    std::promise<QByteArray> promise;
    noteFuture(st, promise.get_future().share());
    {
        const std::lock_guard<std::mutex> locked(worker->mutex);
        worker->jobs.emplace_back(bytes, std::move(promise));
    }
    worker->wake.notify_one();
}

void rightsChanged(const QString& path) {
    struct stat st;
    if (::lstat(PathBytes::encode(path).constData(), &st) != 0)
        return;
    const QMutexLocker locked(&lock());
    const auto it = noted().find({quint64(st.st_dev), quint64(st.st_ino)});
    if (it != noted().end() && it->size == qint64(st.st_size) && same(it->mtime, st.st_mtim))
        it->ctime = st.st_ctim;
}

void forget() {
    const QMutexLocker locked(&lock());
    noted().clear();
}

std::optional<QByteArray> known(const struct stat& st) {
    std::shared_future<QByteArray> hash;
    {
        const QMutexLocker locked(&lock());
        const auto it = noted().constFind({quint64(st.st_dev), quint64(st.st_ino)});
        if (it == noted().cend() || it->size != qint64(st.st_size) || !same(it->mtime, st.st_mtim) ||
            !same(it->ctime, st.st_ctim))
            return std::nullopt;
        hash = it->hash;
    }
    return hash.get();
}

} // namespace FileContents
