#pragma once
// What files held when this program last wrote or read them whole, by their SHA-256: a save's
// record of what each file holds takes it from here instead of reading the file again, where the
// file is provably the one written or read (the same device, inode, size, modification and change
// times). Only what is read or written while a Hashing lives is noted: an open or a save that no
// record follows hashes nothing (the first hash readies the whole of OpenSSL, which costs a small
// set's open and save more memory and time than anything else they do).
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace FileContents {

// SHA-256 of bytes given in pieces, with the processor's own instructions where it has them; the
// bytes given after a result() begin a new hash.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(const char* data, qint64 size);
    void add(const QByteArray& bytes) { add(bytes.constData(), bytes.size()); }
    QByteArray result();

private:
    void start();
    void* m_context;
    bool m_started = false;
};

// Notes that the file st describes holds bytes whose SHA-256 is hash.
void note(const struct stat& st, const QByteArray& hash);
// Notes what the open file fd holds, its bytes being these: hashed on the thread of a Hashing that
// lives now, so that the reader goes on meanwhile; without one, nothing is noted.
void noteOpen(int fd, const QByteArray& bytes);

// While one lives, what noteOpen() and HashOfPieces are given is hashed on a thread of its own,
// so that the reader or writer goes on meanwhile; it ends once every hash asked for is done. Made
// by an open or a save that a record of what files hold may follow, and by nothing else.
class Hashing {
public:
    Hashing();
    ~Hashing();
    Hashing(const Hashing&) = delete;
    Hashing& operator=(const Hashing&) = delete;

    struct Worker;

private:
    std::shared_ptr<Worker> m_worker;
    std::shared_ptr<Worker> m_previous;
};

// Has the thread of the Hashing that lives now take what waits at once: before a wait (for the
// disk, say) that it can fill.
void hashWhatWaits();

// The bytes of a file being written, given in pieces (each kept, not copied, until it is hashed):
// on the thread of the Hashing that lived as it was made (at once, for pieces given after that
// one ended); made with no Hashing alive, it hashes and notes nothing.
class HashOfPieces {
public:
    HashOfPieces();
    ~HashOfPieces();
    HashOfPieces(const HashOfPieces&) = delete;
    HashOfPieces& operator=(const HashOfPieces&) = delete;
    void add(const QByteArray& piece);
    // Notes that the file st describes holds the pieces given; once, after the last.
    void noteFor(const struct stat& st);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::shared_ptr<Hashing::Worker> m_worker;
};
// After a change of the rights of path alone (which moves its change time): what it was noted to
// hold it still holds, where its size and modification time are those noted.
void rightsChanged(const QString& path);
// The same, from a look at the file made since that change.
void rightsChanged(const struct stat& st);
// Forgets every file noted: what an open notes is for the save of the set it reads.
void forget();
// The SHA-256 of what the file st describes holds, where it is one noted and unchanged since.
std::optional<QByteArray> known(const struct stat& st);

} // namespace FileContents
