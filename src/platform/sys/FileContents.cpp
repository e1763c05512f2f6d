#include "platform/sys/FileContents.h"

#include <QHash>
#include <QMutex>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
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
    // The thread that hashes it, woken where its hash is asked for before it is done.
    std::weak_ptr<Hashing::Worker> by;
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

namespace {
// Looked up once: EVP_sha256() has OpenSSL search its providers again at every start of a hash,
// which costs more than hashing a bouquet file.
const EVP_MD* sha256() {
    static const EVP_MD* const md = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        return fetched ? fetched : EVP_sha256();
    }();
    return md;
}
} // namespace

// The context is made and started at the first bytes or result: one made and never used (a file
// whose hash is known already) costs nothing, nor does one made on the writer's thread and first
// given bytes on the hashing thread.
Sha256::Sha256() : m_context(nullptr) {}

Sha256::~Sha256() {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_context));
}

void Sha256::start() {
    if (!m_context)
        m_context = EVP_MD_CTX_new();
    EVP_DigestInit_ex2(static_cast<EVP_MD_CTX*>(m_context), sha256(), nullptr);
    m_started = true;
}

void Sha256::add(const char* data, qint64 size) {
    if (!m_started)
        start();
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_context), data, size_t(size));
}

QByteArray Sha256::result() {
    if (!m_started)
        start();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_context), out, &n);
    // The next bytes begin a new hash.
    m_started = false;
    return QByteArray(reinterpret_cast<const char*>(out), int(n));
}

void noteFuture(const struct stat& st, const std::shared_future<QByteArray>& hash,
                const std::weak_ptr<Hashing::Worker>& by = {}) {
    if (!S_ISREG(st.st_mode))
        return;
    const QMutexLocker locked(&lock());
    if (noted().size() >= kMost)
        noted().clear();
    noted().insert({quint64(st.st_dev), quint64(st.st_ino)},
                   {qint64(st.st_size), st.st_mtim, st.st_ctim, hash, by});
}

void note(const struct stat& st, const QByteArray& hash) {
    noteFuture(st, ready(hash));
}

// Jobs are taken in the order given. The thread is woken once a few pieces wait, where a hash is
// asked for, and at the end: not at every piece, whose wake would cost the writer more than
// hashing it.
struct Hashing::Worker {
    static constexpr qint64 kWakeAt = 64 * 1024;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    qint64 waiting = 0;
    bool go = false;
    bool ending = false;
    bool joined = false;
    std::thread thread;

    void post(std::function<void()> job, qint64 bytes) {
        bool wakeNow = false;
        {
            const std::lock_guard<std::mutex> locked(mutex);
            // A piece given after the thread ended (every earlier one was hashed before it did).
            if (joined) {
                job();
                return;
            }
            jobs.push_back(std::move(job));
            waiting += bytes;
            if (waiting >= kWakeAt) {
                waiting = 0;
                go = wakeNow = true;
            }
        }
        if (wakeNow)
            wake.notify_one();
    }

    void kick() {
        {
            const std::lock_guard<std::mutex> locked(mutex);
            go = true;
        }
        wake.notify_one();
    }

    void run() {
        std::unique_lock<std::mutex> locked(mutex);
        for (;;) {
            wake.wait(locked, [this] { return go || ending; });
            go = false;
            while (!jobs.empty()) {
                std::deque<std::function<void()>> batch = std::exchange(jobs, {});
                waiting = 0;
                locked.unlock();
                for (const auto& job : batch)
                    job();
                locked.lock();
            }
            if (ending)
                return;
        }
    }
};

namespace {
// Of the thread that made it: an open or a save hashes what it reads and writes, not what
// another thread does meanwhile.
std::shared_ptr<Hashing::Worker>& currentWorker() {
    thread_local std::shared_ptr<Hashing::Worker> worker;
    return worker;
}
} // namespace

Hashing::Hashing() : m_worker(std::make_shared<Worker>()) {
    m_worker->thread = std::thread([w = m_worker.get()] { w->run(); });
    m_previous = std::exchange(currentWorker(), m_worker);
}

Hashing::~Hashing() {
    currentWorker() = std::move(m_previous);
    {
        const std::lock_guard<std::mutex> locked(m_worker->mutex);
        m_worker->ending = true;
    }
    m_worker->wake.notify_one();
    // Every hash asked for is done before the thread ends.
    m_worker->thread.join();
    const std::lock_guard<std::mutex> locked(m_worker->mutex);
    m_worker->joined = true;
}

void noteOpen(int fd, const QByteArray& bytes) {
    const std::shared_ptr<Hashing::Worker> worker = currentWorker();
    struct stat st;
    if (!worker || fd < 0 || ::fstat(fd, &st) != 0 || qint64(st.st_size) != bytes.size())
        return;
    auto promise = std::make_shared<std::promise<QByteArray>>();
    noteFuture(st, promise->get_future().share(), worker);
    worker->post([bytes, promise] { promise->set_value(hashOf(bytes)); }, bytes.size());
}

void hashWhatWaits() {
    if (const std::shared_ptr<Hashing::Worker> worker = currentWorker())
        worker->kick();
}

struct HashOfPieces::State {
    Sha256 hash;
    std::promise<QByteArray> promise;
};

// Without a Hashing, not even a hash is begun: its first one readies the whole of OpenSSL.
HashOfPieces::HashOfPieces() : m_worker(currentWorker()) {
    if (m_worker)
        m_state = std::make_shared<State>();
}

HashOfPieces::~HashOfPieces() = default;

void HashOfPieces::add(const QByteArray& piece) {
    if (m_worker)
        m_worker->post([state = m_state, piece] { state->hash.add(piece); }, piece.size());
}

void HashOfPieces::noteFor(const struct stat& st) {
    if (!m_worker)
        return;
    noteFuture(st, m_state->promise.get_future().share(), m_worker);
    m_worker->post([state = m_state] { state->promise.set_value(state->hash.result()); }, 0);
}

void rightsChanged(const QString& path) {
    struct stat st;
    if (::lstat(PathBytes::encode(path).constData(), &st) == 0)
        rightsChanged(st);
}

void rightsChanged(const struct stat& st) {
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
    std::weak_ptr<Hashing::Worker> by;
    {
        const QMutexLocker locked(&lock());
        const auto it = noted().constFind({quint64(st.st_dev), quint64(st.st_ino)});
        if (it == noted().cend() || it->size != qint64(st.st_size) || !same(it->mtime, st.st_mtim) ||
            !same(it->ctime, st.st_ctim))
            return std::nullopt;
        hash = it->hash;
        by = it->by;
    }
    if (hash.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (const std::shared_ptr<Hashing::Worker> worker = by.lock())
            worker->kick();
    }
    return hash.get();
}

} // namespace FileContents
