#include "platform/sys/FileContents.h"

#include <QHash>
#include <QMutex>

#include <openssl/evp.h>

namespace FileContents {
namespace {

struct Noted {
    qint64 size = 0;
    struct timespec mtime {};
    struct timespec ctime {};
    QByteArray hash;
};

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

void note(const struct stat& st, const QByteArray& hash) {
    if (!S_ISREG(st.st_mode))
        return;
    const QMutexLocker locked(&lock());
    if (noted().size() >= kMost)
        noted().clear();
    noted().insert({quint64(st.st_dev), quint64(st.st_ino)}, {qint64(st.st_size), st.st_mtim, st.st_ctim, hash});
}

void noteOpen(int fd, const QByteArray& bytes) {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || qint64(st.st_size) != bytes.size())
        return;
    Sha256 hash;
    hash.add(bytes);
    note(st, hash.result());
}

std::optional<QByteArray> known(const struct stat& st) {
    const QMutexLocker locked(&lock());
    const auto it = noted().constFind({quint64(st.st_dev), quint64(st.st_ino)});
    if (it == noted().cend() || it->size != qint64(st.st_size) || !same(it->mtime, st.st_mtim) ||
        !same(it->ctime, st.st_ctim))
        return std::nullopt;
    return it->hash;
}

} // namespace FileContents
