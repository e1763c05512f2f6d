#include "platform/sys/SingleInstance.h"

#include "platform/sys/PathBytes.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A start offers its documents: this line, then each document's path followed by a NUL, then one
// more NUL. The holder answers kReady and keeps the list; it opens the list only once the start
// sends kConfirm, which the start does only while it still waits, and then answers kTaken. A
// start that gives up closes the connection without confirming, so a holder that reads the offer
// later (one that was stopped) never opens what that start said it did not open. An older holder
// answered kTaken to the offer and opened it at once.
const QByteArray kHeader = QByteArrayLiteral("veltrano-open 1\n");
const char kTaken = 'k';
const char kReady = 'r';
const char kConfirm = 'c';
// A program that is ending may take a while (settings written, children stopped) before a new
// start can hold the folder.
constexpr int kClaimMs = 30000;
// How long a start waits for the holder's answer before it looks why there is none. A holder
// answers from its event loop, also with a question of its own open; one that does not within this
// time is stopped (Ctrl+Z), or busy on its GUI thread (building its window, opening or saving a
// big set), which the system tells apart where it shows the holder's process.
constexpr int kAnswerMs = 2000;
// How often a start that waits for a busy holder looks whether it has been stopped meanwhile.
constexpr int kBusyLookMs = 250;
// How often the holder makes sure that the lock file's name is still its lock, and that the file
// still holds its record.
constexpr int kLockLookMs = 1000;
// A record in a held lock file that has stood this long is its holder's own: one that was emptied,
// or written over, the holder writes again at its next look. Room is left for a holder that is slow
// to get to it.
constexpr int kStandsMs = kLockLookMs + 1500;
// How often a start tries again while the program that holds the folder is not listening.
constexpr int kRetryMs = 100;
// A list of documents is small; a longer message is nobody's list.
constexpr qint64 kMaxMessage = 1 << 20;

// The lock file's record of its holder: the socket's line (empty where the holder could not
// listen), then "host", "pid" and "user" lines. An empty file is none: the holder is starting
// or ending (or the file was emptied), and a start waits. An older program wrote the socket's
// line alone, on this host. Written here in place, over what the file held.
void nameHolder(int lockFd, const QByteArray& record) {
    if (::ftruncate(lockFd, 0) != 0 || record.isEmpty())
        return;
    // A record cut short has no line end: a start takes it for none.
    const ssize_t written = ::pwrite(lockFd, record.constData(), size_t(record.size()), 0);
    Q_UNUSED(written)
}

// Whether fd holds record, and nothing else.
bool holdsRecord(int fd, const QByteArray& record) {
    QByteArray text(record.size() + 1, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
    return n == record.size() && std::memcmp(text.constData(), record.constData(), size_t(n)) == 0;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QString userName(uid_t uid) {
    const passwd* account = ::getpwuid(uid);
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(uid);
}

QByteArray holderRecord(const QString& socket) {
    return QFile::encodeName(socket) + "\nhost " + QSysInfo::machineHostName().toUtf8() + "\npid " +
           QByteArray::number(::getpid()) + "\nuser " + userName(::geteuid()).toUtf8() + '\n';
}

struct Holder {
    QByteArray record; // empty while there is no whole record
    QString socket;
    QString host; // empty: this host
    QString pid;
    QString user;
};

Holder readHolder(int lockFd) {
    char text[4096];
    const ssize_t n = ::pread(lockFd, text, sizeof text, 0);
    Holder holder;
    // Only a whole line: the holder may be writing it.
    if (n <= 1 || text[n - 1] != '\n')
        return holder;
    holder.record = QByteArray(text, int(n));
    const QList<QByteArray> lines = holder.record.left(n - 1).split('\n');
    holder.socket = QFile::decodeName(lines.first());
    for (const QByteArray& line : lines.mid(1)) {
        const QString value = QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
        if (line.startsWith("host "))
            holder.host = value == QSysInfo::machineHostName() ? QString() : value;
        else if (line.startsWith("pid "))
            holder.pid = value;
        else if (line.startsWith("user "))
            holder.user = value;
    }
    return holder;
}

QString unreachableAt(const QString& socket) {
    return QStringLiteral("It cannot be reached at \"%1\".").arg(socket);
}

QString doesNotAnswer() {
    return QStringLiteral("Veltrano is already running with these settings but does not answer.");
}

QString answersNothing() {
    return QStringLiteral(
        "It does not answer: it may have been stopped (as Ctrl+Z in its terminal stops it).");
}

QString busyTooLong() {
    return QStringLiteral("It runs, but has not taken the documents within %1 seconds.").arg(kClaimMs / 1000);
}

QString anotherComputer() {
    return QStringLiteral("A start on this computer cannot hand it documents.");
}

// Why documents cannot go to the socket the holder named, or empty: they go only to a socket
// of this user's own.
QString unusableSocket(const QString& socket) {
    struct stat st;
    if (::lstat(QFile::encodeName(socket).constData(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return unreachableAt(socket);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("It takes no documents from the user %1.").arg(userName(::geteuid()));
    return {};
}

// "Veltrano is already running with these settings on ..." for the holder, then why. A holder
// whose socket this start reached is on this computer, whatever name it wrote (the computer was
// renamed since, or this start runs in a container with a host name of its own).
QString heldBy(const Holder& holder, bool reached, const QString& why) {
    QString text = QStringLiteral("Veltrano is already running with these settings ");
    if (holder.host.isEmpty())
        text += QStringLiteral("on this computer");
    else if (reached)
        text += QStringLiteral("on this computer, under the name \"%1\"").arg(holder.host);
    else
        text += QStringLiteral("on the computer \"%1\"").arg(holder.host);
    if (!holder.pid.isEmpty())
        text += holder.user.isEmpty()
                    ? QStringLiteral(" (process %1)").arg(holder.pid)
                    : QStringLiteral(" (process %1 of the user %2)").arg(holder.pid, holder.user);
    return text + QStringLiteral(". ") + why;
}

// The holder with its process as this start's system shows it (0: it does not): the record's number
// may be of another PID namespace.
Holder seenAs(const Holder& holder, qint64 pid) {
    Holder seen = holder;
    if (pid > 0)
        seen.pid = QString::number(pid);
    return seen;
}

// The line of a start that waits for a holder that runs but does not answer yet.
QString busyNotice(const Holder& holder, qint64 pid) {
    return heldBy(
        seenAs(holder, pid), true,
        QStringLiteral("It is busy (starting, or opening or saving a large set): this start waits up "
                       "to %1 seconds for it to take the documents.")
            .arg(kClaimMs / 1000));
}

// The line of a start that waits for a holder that names no socket yet.
QString unnamedNotice() {
    return QStringLiteral("Veltrano is already running with these settings, and is starting or ending: this "
                          "start waits up to %1 seconds for it to take the documents.")
        .arg(kClaimMs / 1000);
}

// The documents a start that failed was given: none of them was opened.
QString notOpened(const QStringList& documents) {
    return documents.isEmpty() ? QString()
                               : QStringLiteral("\nNot opened:\n") + documents.join(QLatin1Char('\n'));
}

// What is under a name that is no regular file, as a message names it.
QString kindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO (named pipe)");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    return QStringLiteral("no regular file");
}

// Opens the lock file at path with flags, never what is no regular file: a FIFO would hold a
// read-only open for ever, a device's open may act on the device, and neither can hold a record.
// A link is not followed (ELOOP). -1 with errno set where it fails.
int openLock(const QByteArray& path, int flags) {
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno = PathBytes::kNotRegular;
        return -1;
    }
    // Without waiting, for what took the name after the look.
    return PathBytes::keepIfRegular(
        ::open(path.constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
}

// Why a start that can open no lock file refuses to run, or empty where it runs unguarded (a
// folder it cannot write to): a lock file that is there but that it cannot open may be held,
// one it would open through a link would not be the one every start takes, and what is no
// regular file is no lock file.
QString unopenable(const QByteArray& lockFile, int openError) {
    struct stat st;
    if (::lstat(lockFile.constData(), &st) != 0)
        return {};
    const QString path = PathBytes::decode(lockFile);
    if (openError == ELOOP && S_ISLNK(st.st_mode))
        return QStringLiteral("The lock file \"%1\" is a symbolic link, which Veltrano does not follow: "
                              "remove it, and start again.")
            .arg(path);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return QStringLiteral("The lock file \"%1\" is %2, not a file, which Veltrano does not open: remove "
                              "it, and start again.")
            .arg(path, kindOf(st.st_mode));
    if (openError == EACCES && st.st_uid != ::geteuid())
        return QStringLiteral(
                   "The lock file \"%1\" belongs to the user %2 and cannot be opened: Veltrano may "
                   "be running with these settings as that user. If it is not, remove the file, "
                   "and start again.")
            .arg(path, userName(st.st_uid));
    return {};
}

// Whether what has the lock file's name is an item the folder's program replaces with its own file
// at its next look: what is no file, a link or a folder (a FIFO, a socket, a device).
bool takenBackByItsProgram(const QByteArray& lockFile) {
    struct stat st;
    return ::lstat(lockFile.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) &&
           !S_ISDIR(st.st_mode);
}

// Makes a lock file of this user's that was left unreadable (chmod 000) the owner's to read and
// write again, as its program does while it runs. False where it was readable already or stays so.
bool madeReadableAgain(const QByteArray& lockFile) {
    struct stat st;
    if (::lstat(lockFile.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR))
        return false;
    return ::fchmodat(AT_FDCWD, lockFile.constData(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR,
                      AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether fd is the file that has the name path now. (The same device and inode now: the file
// itself, not one like it.)
bool isNamed(int fd, const QByteArray& path) {
    struct stat own, now;
    return ::fstat(fd, &own) == 0 && ::lstat(path.constData(), &now) == 0 && own.st_dev == now.st_dev &&
           own.st_ino == now.st_ino;
}

// The process at the other end of a connected local socket, as this start's system sees it;
// 0 where it does not show it (a process of another PID namespace).
pid_t peerProcess(int socketFd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (socketFd < 0 || ::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return 0;
    return peer.pid;
}

// Whether a socket can be given the name path: nothing has it, or a socket that nobody listens
// on (one a program that was killed left, or one put there), which is removed. Never one that
// another program listens on, nor any other kind of file.
bool freeForSocket(const QByteArray& path) {
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISSOCK(st.st_mode))
        return false;
    sockaddr_un address{};
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Taken at once, or queued (EAGAIN): it is listened on. Refused: by nobody.
    const bool refused = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                         errno == ECONNREFUSED;
    ::close(fd);
    if (!refused)
        return false;
    // Still the socket that refused.
    struct stat now;
    if (::lstat(path.constData(), &now) != 0)
        return errno == ENOENT;
    if (now.st_dev != st.st_dev || now.st_ino != st.st_ino)
        return false;
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

} // namespace

char SingleInstance::processState(qint64 pid) {
    if (pid <= 0)
        return 0;
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/stat";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // "pid (comm) state ...": comm is the program's name, which may hold blanks and ')'; the
    // state follows the last ')'. Its name is short: what follows it fits.
    char text[1024];
    const ssize_t n = ::read(fd, text, sizeof text);
    ::close(fd);
    if (n <= 0)
        return 0;
    const std::string_view stat(text, size_t(n));
    const size_t end = stat.rfind(')');
    if (end == std::string_view::npos || end + 2 >= stat.size() || stat[end + 1] != ' ')
        return 0;
    return stat[end + 2];
}

namespace {

// The holder's process is stopped (Ctrl+Z in its terminal, kill -STOP, a debugger).
bool stopped(char state) {
    return state == 'T' || state == 't';
}

// The holder's process is ending: a zombie, or dying. A program killed ends thread by thread, its
// first thread first, which shows it as a zombie while its last one still holds its socket open.
bool ending(char state) {
    return state == 'Z' || state == 'X' || state == 'x';
}

// The holder's process runs: stopped or busy can be told apart. Not where its state cannot be
// read, nor where it is ending.
bool seenRunning(char state) {
    return state != 0 && !stopped(state) && !ending(state);
}

enum class FolderHold {
    Ours,   // this start holds the folder: *fd
    Theirs, // another program holds it
    None,   // it cannot be locked here (a file system without locks on folders)
};

// The lock on the folder itself. Links are followed: every way to the folder takes the same lock.
FolderHold holdFolder(const QByteArray& folder, int* fd) {
    *fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (*fd < 0)
        return FolderHold::None;
    if (::flock(*fd, LOCK_EX | LOCK_NB) == 0)
        return FolderHold::Ours;
    const bool held = errno == EWOULDBLOCK;
    ::close(std::exchange(*fd, -1));
    return held ? FolderHold::Theirs : FolderHold::None;
}

} // namespace

SingleInstance::SingleInstance(const QString& prefsFolder, QObject* parent)
    : QObject(parent), m_folder(prefsFolder) {
    // cancel() wakes a wait through it.
    if (::pipe2(m_cancelPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        m_cancelPipe[0] = m_cancelPipe[1] = -1;
}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock: a start that holds the lock next finds no listener.
    stopListening();
    // Removed while still locked: a start that opened it meanwhile sees that it is gone. A file
    // that replaced it under its name is not this program's to remove.
    if (m_lock >= 0) {
        const QByteArray lockFile = PathBytes::encode(lockPath(m_folder));
        if (isNamed(m_lock, lockFile))
            ::unlink(lockFile.constData());
        ::close(m_lock);
    }
    // The folder last: a start that holds it next finds no file of this program's.
    if (m_folderLock >= 0)
        ::close(m_folderLock);
    for (const int fd : m_cancelPipe)
        if (fd >= 0)
            ::close(fd);
}

QString SingleInstance::lockPath(const QString& prefsFolder) {
    return QDir(prefsFolder).filePath(QStringLiteral("veltrano.lock"));
}

namespace {

// The name of the socket of a program of the folder, in whatever runtime folder it runs.
QString socketName(const QString& prefsFolder) {
    QString folder = PathBytes::canonical(prefsFolder);
    if (folder.isEmpty())
        folder = QFileInfo(prefsFolder).absoluteFilePath();
    const QByteArray key =
        QCryptographicHash::hash(PathBytes::encode(folder), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("veltrano-") + QString::fromLatin1(key) + QStringLiteral(".socket");
}

} // namespace

QString SingleInstance::socketPath(const QString& prefsFolder) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    return runtime + QLatin1Char('/') + socketName(prefsFolder);
}

bool SingleInstance::isFoldersSocket(const QString& socket) const {
    return QFileInfo(socket).fileName() == socketName(m_folder);
}

SingleInstance::Looks& SingleInstance::looks() {
    static Looks looks = [](QObject* holder, const std::function<void()>& look) {
        auto* timer = new QTimer(holder);
        QObject::connect(timer, &QTimer::timeout, holder, look);
        timer->start(kLockLookMs);
    };
    return looks;
}

SingleInstance::Outcome SingleInstance::claim(const QStringList& documents) {
    const Outcome outcome = take(documents);
    if (outcome == Outcome::Running)
        nameItself();
    return outcome;
}

SingleInstance::Outcome SingleInstance::take(const QStringList& documents) {
    m_error.clear();
    m_toldWaiting.clear();
    m_unanswered = false;
    QStringList absolute;
    for (const QString& document : documents)
        absolute << QFileInfo(document).absoluteFilePath();

    // The folder as the disk spells it, also where its name is no UTF-8.
    const QByteArray folder = PathBytes::encode(m_folder);
    const QByteArray lockFile = PathBytes::encode(lockPath(m_folder));
    const QString ownSocket = socketPath(m_folder);
    const QDeadlineTimer deadline(kClaimMs);
    // A start that has waited this long without a word says that it waits.
    const QDeadlineTimer quiet(kAnswerMs);
    // Waits before the next try, saying so where tell is given; false when cancelled.
    const auto pause = [&](bool tell) {
        if (tell && quiet.hasExpired())
            tellWaiting(unnamedNotice());
        return waitFor(-1, 0, kRetryMs) != Woken::Cancelled;
    };
    // The folder's program is between the folder and the file: the next try, or the end of the wait.
    const auto waitForItsName = [&]() -> std::optional<Outcome> {
        if (deadline.hasExpired()) {
            m_error = doesNotAnswer() + notOpened(absolute);
            m_unanswered = true;
            return Outcome::Failed;
        }
        if (!pause(true))
            return cancelled(absolute);
        return std::nullopt;
    };
    // The record of the held lock file as this start read it last, and since when it stands.
    std::optional<QByteArray> standing;
    QDeadlineTimer standsFrom;
    for (;;) {
        if (m_cancelled)
            return cancelled(absolute);
        // The folder first: its program holds it for as long as it runs.
        int folderFd = -1;
        const FolderHold onFolder = holdFolder(folder, &folderFd);
        const auto letGoOfFolder = [&folderFd] {
            if (folderFd >= 0)
                ::close(std::exchange(folderFd, -1));
        };
        int fd = openLock(lockFile, O_RDWR | O_CREAT);
        bool readOnly = false;
        // A lock file of another user (a folder shared with sudo) is still locked, through a
        // descriptor that only reads it.
        if (fd < 0 && errno == EACCES) {
            fd = openLock(lockFile, O_RDONLY);
            readOnly = fd >= 0;
        }
        if (fd < 0) {
            const int openError = errno;
            letGoOfFolder();
            // No program holds the folder: one of this user's that left its file unreadable ended.
            // Run unguarded instead, it would let the next start run beside it.
            if (onFolder == FolderHold::Ours && openError == EACCES && madeReadableAgain(lockFile))
                continue;
            const QString why = unopenable(lockFile, openError);
            if (onFolder == FolderHold::Theirs) {
                // The folder's program runs: it may be found where this start would listen itself.
                if (!ownSocket.isEmpty()) {
                    if (const std::optional<Outcome> found = toHolderAt({ownSocket}, absolute))
                        return *found;
                }
                // Its program is between the folder and the file (starting or ending), or puts its
                // own file back at its next look: in place of a FIFO, a socket or a device, and
                // readable again where one of this user's was made unreadable.
                if (why.isEmpty() || takenBackByItsProgram(lockFile)) {
                    if (const std::optional<Outcome> end = waitForItsName())
                        return *end;
                    continue;
                }
            }
            if (!why.isEmpty()) {
                m_error = why + notOpened(absolute);
                return Outcome::Failed;
            }
            // The lock cannot be made at all; guarding the folder is not worth refusing to run.
            return Outcome::Running;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Its last holder removed the file meanwhile: a new one is the lock now. One that
            // another user left cannot name this program: a new one of its own replaces it.
            if (!isNamed(fd, lockFile) || (readOnly && ::unlink(lockFile.constData()) == 0)) {
                ::close(fd);
                letGoOfFolder();
                continue;
            }
            // A holder whose lock file was replaced under its name (renamed over, or away) holds a
            // file that no longer has the name, and still listens: the documents go to it. Where
            // the file names a socket, only one of this folder's: a record of another program's
            // would lead to that program.
            const Holder left = readHolder(fd);
            QStringList sockets;
            if (!left.record.isEmpty() && left.host.isEmpty() && isFoldersSocket(left.socket))
                sockets << left.socket;
            if (!ownSocket.isEmpty() && !sockets.contains(ownSocket))
                sockets << ownSocket;
            if (onFolder == FolderHold::Theirs) {
                // The folder's program holds the folder but not the file under the name: one put
                // there since, which it takes back, or it is starting or ending. This start takes
                // nothing: it finds the program where the file or its own environment says, or
                // waits until the program names itself.
                ::close(fd);
                if (const std::optional<Outcome> found = toHolderAt(sockets, absolute))
                    return *found;
                if (const std::optional<Outcome> end = waitForItsName())
                    return *end;
                continue;
            }
            // An older program holds no lock on the folder.
            if (const std::optional<Outcome> found = toHolderAt(sockets, absolute)) {
                ::close(fd);
                letGoOfFolder();
                return *found;
            }
            if (m_cancelled) {
                ::close(fd);
                letGoOfFolder();
                return cancelled(absolute);
            }
            m_lock = fd;
            m_folderLock = folderFd;
            // What the holder before wrote (one that was killed) names no socket of this program.
            nameHolder(m_lock, {});
            return Outcome::Running;
        }
        const bool held = errno == EWOULDBLOCK;
        const Holder holder = held ? readHolder(fd) : Holder();
        ::close(fd);
        // The file's holder is the folder's program (an older one holds no lock on the folder).
        letGoOfFolder();
        if (!held)
            return Outcome::Running; // no locks on this file system
        // Held: the program is running, or starting and not listening yet, or ending. Its record
        // may have been emptied or written over meanwhile (by another program's record, or anything
        // else), which the holder writes again at its next look: a record is taken for the
        // holder's own once it has stood that long.
        if (holder.record != standing) {
            standing = holder.record;
            standsFrom = QDeadlineTimer(kStandsMs);
        }
        const bool stands = standsFrom.hasExpired();
        // Why this start cannot hand the documents to it; none while it names no holder yet.
        // The socket is tried whatever host the record names: only a holder on this computer
        // can be reached through it.
        QString cannot;
        QString tried; // the socket tried
        if (holder.record.isEmpty()) {
            // Starting or ending, or emptied.
        } else if (holder.socket.isEmpty()) {
            cannot = holder.host.isEmpty()
                         ? QStringLiteral("It takes no documents: it could not listen for them.")
                         : anotherComputer();
        } else if (cannot = unusableSocket(holder.socket); !cannot.isEmpty()) {
            if (!holder.host.isEmpty())
                cannot = anotherComputer();
        } else if (!stands && !isFoldersSocket(holder.socket)) {
            // Another program's socket, or the holder's where it sees the folder under another
            // path (a container): not before the record has stood.
        } else {
            tried = holder.socket;
            const auto busy = [&](qint64 pid) { tellWaiting(busyNotice(holder, pid)); };
            switch (handOver(holder.socket, absolute, busy, nullptr)) {
            case Handed::Taken:
                return Outcome::HandedOver;
            case Handed::Unreachable:
                cannot = holder.host.isEmpty() ? unreachableAt(holder.socket) : anotherComputer();
                break;
            case Handed::Silent:
                // It has the offer, or will read it, but opens nothing of it without this start.
                m_error = heldBy(holder, true, answersNothing()) + notOpened(absolute);
                m_unanswered = true;
                return Outcome::Failed;
            case Handed::Busy:
                m_error = heldBy(holder, true, busyTooLong()) + notOpened(absolute);
                m_unanswered = true;
                return Outcome::Failed;
            case Handed::Cancelled:
                return cancelled(absolute);
            case Handed::Gone:
                break; // it was ending: the next try may hold the folder itself
            }
        }
        // Not through the record: the program may listen where this start would listen itself.
        if (!ownSocket.isEmpty() && ownSocket != tried) {
            if (const std::optional<Outcome> found = toHolderAt({ownSocket}, absolute))
                return *found;
        }
        if (!cannot.isEmpty() && stands) {
            m_error = heldBy(holder, false, cannot) + notOpened(absolute);
            return Outcome::Failed;
        }
        if (deadline.hasExpired()) {
            // Named, it took the connection and let it go time after time.
            m_error = (holder.record.isEmpty() ? doesNotAnswer() : heldBy(holder, true, answersNothing())) +
                      notOpened(absolute);
            m_unanswered = true;
            return Outcome::Failed;
        }
        if (!pause(holder.record.isEmpty()))
            return cancelled(absolute);
    }
}

void SingleInstance::nameItself() {
    if (m_lock < 0 || m_named)
        return;
    m_named = true;
    const QString path = socketPath(m_folder);
    // The lock file names it in a line, and a start reaches it by its name.
    if (!path.isEmpty() && !path.contains(QLatin1Char('\n')) &&
        size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path))
        m_socket = path;
    m_record = holderRecord(!m_socket.isEmpty() && listen() ? m_socket : QString());
    keepRecord();
    looks()(this, [self = QPointer<SingleInstance>(this)] {
        if (self)
            self->look();
    });
}

void SingleInstance::cancel() {
    m_cancelled = true;
    if (m_cancelPipe[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_cancelPipe[1], &c, 1);
    }
}

SingleInstance::Woken SingleInstance::waitFor(int fd, short events, qint64 ms) const {
    const QDeadlineTimer deadline(qMax<qint64>(ms, 0));
    for (;;) {
        if (m_cancelled)
            return Woken::Cancelled;
        pollfd fds[2] = {{m_cancelPipe[0], POLLIN, 0}, {fd, events, 0}};
        const int n = ::poll(fds, 2, int(qMin<qint64>(deadline.remainingTime(), 60000)));
        if (m_cancelled)
            return Woken::Cancelled;
        if (n > 0 && fds[1].revents != 0)
            return Woken::Ready;
        if (deadline.hasExpired() || (n < 0 && errno != EINTR))
            return Woken::TimedOut;
    }
}

void SingleInstance::tellWaiting(const QString& text) {
    if (text == m_toldWaiting)
        return;
    m_toldWaiting = text;
    emit waiting(text);
}

SingleInstance::Outcome SingleInstance::cancelled(const QStringList& documents) {
    m_error = QStringLiteral("The start was cancelled while it waited for Veltrano, which is already running "
                             "with these settings.") +
              notOpened(documents);
    return Outcome::Cancelled;
}

std::optional<SingleInstance::Outcome> SingleInstance::toHolderAt(const QStringList& sockets,
                                                                  const QStringList& documents) {
    for (const QString& socket : sockets) {
        if (!unusableSocket(socket).isEmpty())
            continue;
        Holder holder;
        holder.user = userName(::geteuid()); // the socket is this user's own
        qint64 seen = 0;
        const Handed handed = handOver(
            socket, documents, [&](qint64 pid) { tellWaiting(busyNotice(holder, pid)); }, &seen);
        switch (handed) {
        case Handed::Taken:
            return Outcome::HandedOver;
        case Handed::Silent:
        case Handed::Busy:
            m_error = heldBy(seenAs(holder, seen), true,
                             handed == Handed::Busy ? busyTooLong() : answersNothing()) +
                      notOpened(documents);
            m_unanswered = true;
            return Outcome::Failed;
        case Handed::Cancelled:
            return cancelled(documents);
        case Handed::Unreachable:
        case Handed::Gone:
            break; // left by a program that ended: nobody listens there
        }
    }
    return std::nullopt;
}

void SingleInstance::look() {
    if (m_lock < 0 || m_record.isEmpty())
        return;
    keepListening();
    keepRecord();
}

void SingleInstance::keepListening() {
    if (m_listenFd >= 0) {
        if (socketNamed())
            return;
        // Removed, or replaced under its name: no start reaches this socket any more. What reached
        // it before is taken first.
        acceptConnections();
        closeListener();
    }
    const QString named = !m_socket.isEmpty() && listen() ? m_socket : QString();
    // Only a socket it listens on: a start would hand its documents to whatever listens there.
    if (!m_record.startsWith(QFile::encodeName(named) + '\n'))
        m_record = holderRecord(named);
}

void SingleInstance::keepRecord() {
    if (m_lock < 0 || m_record.isEmpty())
        return;
    const QByteArray lockFile = PathBytes::encode(lockPath(m_folder));
    if (!isNamed(m_lock, lockFile)) {
        // The file was replaced under its name, or removed: the one that has the name now becomes
        // this program's lock first, so that no start holds it meanwhile. One that a start holds
        // meanwhile is tried at the next look. A link is left, and a start says what it is.
        const int fd = openLock(lockFile, O_RDWR | O_CREAT);
        if (fd < 0) {
            // What is no regular file (a FIFO, a socket, a device) is never opened: the record
            // takes the name from it.
            struct stat st;
            if (::lstat(lockFile.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
                writeRecord(lockFile);
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !isNamed(fd, lockFile)) {
            ::close(fd);
            return;
        }
        ::close(std::exchange(m_lock, fd));
    } else {
        // Made unreadable under the program (chmod 000): no start could read the record.
        struct stat st;
        if (::fstat(m_lock, &st) == 0 && (st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
            ::fchmod(m_lock, (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
        if (holdsRecord(m_lock, m_record))
            return;
    }
    // Emptied, written over, or new under the name.
    writeRecord(lockFile);
}

void SingleInstance::writeRecord(const QByteArray& lockFile) {
    // The record goes whole into a new file, locked before it takes the name: a start that reads
    // the lock file meanwhile reads the record before or the one after, never half of one.
    const QByteArray next = lockFile + ".new";
    ::unlink(next.constData()); // one that a killed program left
    const int fd = ::open(next.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && writeAll(fd, m_record) &&
            ::rename(next.constData(), lockFile.constData()) == 0) {
            // A start that opened the file before finds it gone once it has the lock.
            ::close(std::exchange(m_lock, fd));
            return;
        }
        ::unlink(next.constData());
        ::close(fd);
    }
    // No file can be made beside it (a folder that is not to be written to): written over in place.
    nameHolder(m_lock, m_record);
}

bool SingleInstance::holdsFolder() const {
    return m_lock >= 0;
}

bool SingleInstance::holderGone() const {
    if (!m_unanswered || m_lock >= 0)
        return false;
    int folderFd = -1;
    const FolderHold onFolder = holdFolder(PathBytes::encode(m_folder), &folderFd);
    if (folderFd >= 0)
        ::close(folderFd);
    if (onFolder == FolderHold::Theirs)
        return false;
    // An older program holds the file alone. One that a killed program left is held by nobody.
    const int fd = openLock(PathBytes::encode(lockPath(m_folder)), O_RDONLY);
    if (fd < 0)
        return errno == ENOENT;
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

bool SingleInstance::listen() {
    const QByteArray path = QFile::encodeName(m_socket);
    if (!freeForSocket(path))
        return false;
    // Bound in a folder of its own beside the name, with rights for this user alone, and only then
    // given the name, which a link never takes from a file that has it meanwhile.
    const qsizetype slash = path.lastIndexOf('/');
    QByteArray folder = path.left(slash + 1) + ".veltrano-XXXXXX";
    if (slash < 0 || !::mkdtemp(folder.data()))
        return false;
    const QByteArray bound = folder + "/s";
    const auto removeFolder = qScopeGuard([&] {
        ::unlink(bound.constData());
        ::rmdir(folder.constData());
    });
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(bound.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bound.constData(), size_t(bound.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    struct stat st;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(bound.constData(), S_IRWXU) != 0 || ::lstat(bound.constData(), &st) != 0 ||
        ::listen(fd, 50) != 0 || ::link(bound.constData(), path.constData()) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_socketDevice = st.st_dev;
    m_socketInode = st.st_ino;
    m_listenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

bool SingleInstance::socketNamed() const {
    struct stat st;
    return m_listenFd >= 0 && ::lstat(QFile::encodeName(m_socket).constData(), &st) == 0 &&
           quint64(st.st_dev) == m_socketDevice && quint64(st.st_ino) == m_socketInode;
}

void SingleInstance::acceptConnections() {
    while (m_listenFd >= 0) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                closeListener(); // as out of descriptors: the next look listens again
            return;
        }
        // The connections are this object's own, not the listener's: one under way when the
        // socket is made again goes on.
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        socket->setReadBufferSize(kMaxMessage + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // A confirmation that came with the end of the connection counts; an offer whose start
        // went without confirming it is dropped.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            if (m_offers.contains(socket))
                readFrom(socket);
            m_offers.remove(socket);
            socket->deleteLater();
        });
        connect(socket, &QObject::destroyed, this, [this, socket] { m_offers.remove(socket); });
        readFrom(socket);
    }
}

void SingleInstance::closeListener() {
    if (m_listenFd < 0)
        return;
    // Also from its own signal: it goes once that is handled.
    m_listenNotifier->setEnabled(false);
    std::exchange(m_listenNotifier, nullptr)->deleteLater();
    // A file put under the name since is not this program's to remove.
    if (socketNamed())
        ::unlink(QFile::encodeName(m_socket).constData());
    ::close(std::exchange(m_listenFd, -1));
}

void SingleInstance::stopListening() {
    // Ending: the lock file names no program that takes documents from now on, and the looks
    // neither listen nor write a record again.
    m_record.clear();
    // Offers not yet confirmed go with it: the program that ends opens none of them.
    for (QLocalSocket* socket : findChildren<QLocalSocket*>(QString(), Qt::FindDirectChildrenOnly))
        delete socket;
    if (m_listenFd < 0)
        return;
    // A start from now on finds no socket named and waits for the lock.
    if (m_lock >= 0)
        nameHolder(m_lock, {});
    closeListener();
}

SingleInstance::Handed SingleInstance::handOver(const QString& path, const QStringList& documents,
                                                const std::function<void(qint64)>& waiting, qint64* peer) {
    const QDeadlineTimer deadline(kAnswerMs);
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return Handed::Unreachable;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Handed::Unreachable;
    // Closed without the confirmation, an offer is withdrawn: the holder opens nothing of it.
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EAGAIN)
            return Handed::Unreachable; // nothing listens there
        // Its queue of connections is full: a holder that does not take from it.
        if (deadline.hasExpired())
            return Handed::Silent;
        if (waitFor(-1, 0, qMin<qint64>(kRetryMs, deadline.remainingTime())) == Woken::Cancelled)
            return Handed::Cancelled;
    }
    const qint64 pid = peerProcess(fd);
    if (peer)
        *peer = pid;
    QByteArray message = kHeader;
    for (const QString& document : documents)
        message += QFile::encodeName(document) + '\0';
    message += '\0';

    // Sends what is left of the offer and reads the answer, for at most ms; false when cancelled.
    qsizetype sent = 0;
    char answer = 0;
    enum class Got { Nothing, Answer, End } got = Got::Nothing;
    const auto exchange = [&](qint64 ms) {
        const QDeadlineTimer until(qMax<qint64>(ms, 0));
        while (got == Got::Nothing) {
            const bool sending = sent < message.size();
            const Woken woken = waitFor(fd, short(POLLIN | (sending ? POLLOUT : 0)), until.remainingTime());
            if (woken == Woken::Cancelled)
                return false;
            if (woken == Woken::TimedOut)
                return true;
            if (sending) {
                const ssize_t n = ::send(fd, message.constData() + sent, size_t(message.size() - sent),
                                         MSG_DONTWAIT | MSG_NOSIGNAL);
                if (n > 0)
                    sent += n;
                else if (n < 0 && errno != EAGAIN && errno != EINTR)
                    sent = message.size(); // gone: the read says so
            }
            const ssize_t n = ::recv(fd, &answer, 1, MSG_DONTWAIT);
            if (n == 1)
                got = Got::Answer;
            else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                got = Got::End;
        }
        return true;
    };
    if (!exchange(deadline.remainingTime()))
        return Handed::Cancelled;
    // No answer yet: a holder whose process runs is busy on its GUI thread, and answers once it is
    // back in its event loop; it is waited for as long as a program that is ending. One that is
    // stopped, or that cannot be seen, is not.
    if (got == Got::Nothing && seenRunning(processState(pid))) {
        if (waiting)
            waiting(pid);
        const QDeadlineTimer busy(kClaimMs - kAnswerMs);
        while (got == Got::Nothing && !busy.hasExpired()) {
            if (!exchange(qMin<qint64>(kBusyLookMs, busy.remainingTime())))
                return Handed::Cancelled;
            if (got == Got::Nothing && !seenRunning(processState(pid)))
                break;
        }
    }
    if (got == Got::Answer && answer == kTaken)
        return Handed::Taken;
    if (got == Got::Answer && answer == kReady) {
        // Handed over once the confirmation is with the system: the holder acts on it whenever it
        // reads it. One that went away meanwhile never reads it, and the next try finds out why.
        if (::send(fd, &kConfirm, 1, MSG_DONTWAIT | MSG_NOSIGNAL) != 1)
            return Handed::Gone;
        // This start ends once the holder has them; one stopped just now has them all the same,
        // and a cancel comes too late for them.
        got = Got::Nothing;
        exchange(kAnswerMs);
        return Handed::Taken;
    }
    // Withdrawn as the socket closes: without the confirmation the holder opens nothing of the offer.
    if (got != Got::End) {
        const char state = processState(pid);
        if (seenRunning(state))
            return Handed::Busy;
        // Ending: the next try finds the folder free once the last of it is gone.
        if (ending(state))
            return Handed::Gone;
        // A state that cannot be read tells nothing, unless the socket closed meanwhile.
        if (got == Got::Nothing && !exchange(0))
            return Handed::Cancelled;
        if (got != Got::End)
            return Handed::Silent;
    }
    // A program that went away meanwhile was ending.
    return Handed::Gone;
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    if (m_offers.contains(socket)) {
        // Its start still waits for its documents only if it confirms.
        if (socket->bytesAvailable() < 1)
            return;
        char confirm = 0;
        socket->getChar(&confirm);
        const QStringList documents = m_offers.take(socket);
        if (confirm != kConfirm) {
            socket->abort();
            return;
        }
        const QPointer<QLocalSocket> guard(socket);
        emit handedOver(documents);
        // Taken: the start may end.
        if (guard && socket->state() == QLocalSocket::ConnectedState) {
            socket->write(&kTaken, 1);
            socket->disconnectFromServer();
        }
        return;
    }
    const QByteArray data = socket->peek(socket->bytesAvailable());
    const bool headerSoFar =
        data.size() < kHeader.size() ? kHeader.startsWith(data) : data.startsWith(kHeader);
    if (!headerSoFar || data.size() > kMaxMessage) {
        socket->abort();
        return;
    }
    if (data.size() <= kHeader.size())
        return;
    const QByteArray body = data.mid(kHeader.size());
    qsizetype length = 0; // of the body, up to and with its closing NUL
    if (body.startsWith('\0'))
        length = 1;
    else if (const qsizetype end = body.indexOf(QByteArray("\0\0", 2)); end >= 0)
        length = end + 2;
    else
        return;
    socket->read(kHeader.size() + length);
    // A start sends nothing more before it has the answer: what came along is nobody's confirmation.
    if (socket->bytesAvailable() > 0) {
        socket->abort();
        return;
    }
    QStringList documents;
    if (length > 1)
        for (const QByteArray& path : body.left(length - 2).split('\0'))
            documents << QFile::decodeName(path);
    m_offers.insert(socket, documents);
    socket->write(&kReady, 1);
    socket->flush();
}
