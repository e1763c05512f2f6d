#include "platform/sys/SingleInstance.h"

#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "support/ByteNames.h"
#include "support/ChildProcess.h"
#include "support/OtherProgramLock.h"
#include "support/RestoreOnExit.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kNoNobody = 77;

QString thisUser() {
    const passwd* account = ::getpwuid(::geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(::geteuid());
}

// A preference folder and a runtime folder of the test's own, both private.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(dir.path()).mkdir("prefs") && QDir(dir.path()).mkdir("run"));
        folder = dir.filePath("prefs");
        ::chmod(QFile::encodeName(dir.filePath("run")).constData(), 0700);
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("run")));
    }
    void TearDown() override {
        if (savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }

    QString lockFile() const { return SingleInstance::lockPath(folder); }
    // What the file under the lock file's name holds where another program holds it locked; empty
    // where none does.
    QByteArray heldRecord() const {
        QFile lock(lockFile());
        if (!lock.open(QIODevice::ReadOnly) || ::flock(lock.handle(), LOCK_EX | LOCK_NB) == 0)
            return {};
        return lock.readAll();
    }
    // The whole record of the folder's program, the process pid, with its socket in the test's
    // runtime folder.
    QByteArray holderRecord(qint64 pid) const {
        return QFile::encodeName(SingleInstance::socketPath(folder)) + "\nhost " +
               QSysInfo::machineHostName().toUtf8() + "\npid " + QByteArray::number(pid) + "\nuser " +
               thisUser().toUtf8() + "\n";
    }
    void writeLock(const QByteArray& content) const {
        QFile f(lockFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // The documents a start is given, and the end of its message: none was opened.
    const QStringList documents{"one.vlt", "two words.vlt"};
    QString notOpened() const {
        return "\nNot opened:\n" + QFileInfo("one.vlt").absoluteFilePath() + "\n" +
               QFileInfo("two words.vlt").absoluteFilePath();
    }

    // Runs body as the user "nobody" in a child process (the test runs as root); body answers
    // what it found wrong, empty for nothing. kNoNobody where root cannot become that user.
    int asNobody(const std::function<QString()>& body) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!becomeUser(kNobody))
                ::_exit(kNoNobody);
            endTelling(body);
        }
        return exitCodeOf(pid);
    }

    QTemporaryDir dir;
    QString folder;
    QByteArray savedRuntime;
};

// A later start, on a thread of its own while this one takes what it hands over: its outcome.
SingleInstance::Outcome laterStart(const QString& folder, const QStringList& documents) {
    std::atomic<bool> done = false;
    SingleInstance::Outcome outcome = SingleInstance::Outcome::Failed;
    std::thread later([&] {
        SingleInstance start(folder);
        outcome = start.claim(documents);
        done = true;
    });
    waitUntil([&] { return done.load(); });
    later.join();
    return outcome;
}

// The program that holds the folder in the tests below is this test binary again, running the
// test SingleInstanceHolder.Program (no fixture: a killed holder would leave the fixture's folder
// behind): it holds the folder named in its environment, says "held" and then each list of
// documents it is handed, a line each, until its standard input closes. A 'b' on its
// standard input makes it busy: its GUI thread says "busy" and then waits, blocked, for the next
// character. It looks at its lock file only on an 'l', and then says "looked". On a 'z' its first
// thread ends alone, as the first thread of a program killed with kill -9 does: another one holds
// what it had (its locks, its socket) until standard input closes, and says "let go" once a start
// has connected to the socket and let go of the connection. Its process may be given a name of its
// own (what /proc shows in parentheses).
// When a process ends and leaves its process group orphaned (no member with a parent in another
// group of the same session), the kernel sends SIGHUP and SIGCONT to the group if one of its
// processes is stopped; among a test run's many processes that happens. So a process the tests
// stop runs in a session of its own, out of their group.
void ownSession() {
    ::setsid();
}

const char kHolderFolder[] = "VELTRANO_HOLDER_FOLDER";
const char kHolderRuntime[] = "VELTRANO_HOLDER_RUNTIME";
const char kHolderName[] = "VELTRANO_HOLDER_NAME";
const QByteArray kSaid = "holder: ";

class HolderProgram {
public:
    HolderProgram(const QString& folder, const QString& runtime, const QString& name = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kHolderFolder, folder);
        env.insert(kHolderRuntime, runtime);
        if (!name.isEmpty())
            env.insert(kHolderName, name);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setChildProcessModifier(ownSession);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {"--gtest_filter=SingleInstanceHolder.Program"});
        m_holding = m_process.waitForStarted(kEventWaitMs) &&
                    waitUntil([this] { return readLines().contains("held") || !running(); }) &&
                    m_lines.contains("held");
    }
    ~HolderProgram() {
        resume();
        end();
    }
    HolderProgram(const HolderProgram&) = delete;
    HolderProgram& operator=(const HolderProgram&) = delete;

    bool holding() const { return m_holding; }
    qint64 pid() const { return m_process.processId(); }
    // As Ctrl+Z in its terminal stops it: true once the system says it is stopped. (A process id
    // of 0 would stop every process of the group.)
    bool stop() {
        return running() && pid() > 0 && ::kill(pid_t(pid()), SIGSTOP) == 0 &&
               waitUntil([this] { return state() == 'T'; });
    }
    // Still stopped: nothing but a kill from outside ends a stopped process.
    bool stillStopped() const { return state() == 'T'; }
    // What became of it, for a message: its state, or how it ended.
    std::string fate() {
        const char now = state();
        if (now)
            return std::string("state ") + now;
        m_process.waitForFinished(kEventWaitMs);
        return m_process.exitStatus() == QProcess::CrashExit
                   ? "ended by signal " + std::to_string(m_process.exitCode())
                   : "exited with " + std::to_string(m_process.exitCode());
    }
    bool resume() { return running() && ::kill(pid_t(pid()), SIGCONT) == 0; }
    // As a user ends it from outside (kill -9 also ends a stopped process): true once it has ended.
    bool kill() {
        if (!running())
            return false;
        m_process.kill();
        return m_process.waitForFinished(-1);
    }
    // Its GUI thread blocks until free() (as while it builds its window or reads a big set).
    bool busy() {
        const qsizetype before = m_lines.count("busy");
        return m_process.write("b") == 1 &&
               waitUntil([&] { return readLines().count("busy") > before || !running(); }) && running();
    }
    bool free() { return m_process.write("g") == 1 && m_process.waitForBytesWritten(kEventWaitMs); }
    // It looks at its lock file, as the program does time after time.
    bool look() {
        const qsizetype before = m_lines.count("looked");
        return m_process.write("l") == 1 &&
               waitUntil([&] { return readLines().count("looked") > before || !running(); }) && running();
    }
    // Its first thread ends: true once the system shows the process as a zombie, which it is
    // until end().
    bool endFirstThread() {
        return m_process.write("z") == 1 && waitUntil([this] { return state() == 'Z' || !running(); }) &&
               state() == 'Z';
    }
    // After endFirstThread(): a start connected to its socket and let go of the connection.
    bool startLetGo() {
        return waitUntil([this] { return readLines().contains("let go") || !running(); }) &&
               m_lines.contains("let go");
    }
    // The lists it was handed (each one's documents in a line, with tabs between), once it has
    // been handed count of them.
    std::vector<std::string> handed(size_t count) {
        waitUntil([&] { return lists().size() >= count || !running(); });
        return lists();
    }
    // Ends it, and answers every list it was handed.
    std::vector<std::string> end() {
        if (running()) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(kEventWaitMs))
                m_process.kill();
            m_process.waitForFinished(kEventWaitMs);
        }
        readLines();
        return lists();
    }

private:
    bool running() const { return m_process.state() == QProcess::Running; }
    // The state letter of /proc/PID/stat ('T' when stopped).
    char state() const {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = stat.readAll();
        const qsizetype end = text.lastIndexOf(')');
        return end >= 0 && end + 2 < text.size() ? text.at(end + 2) : char(0);
    }
    const QStringList& readLines() {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().chopped(1);
            if (line.startsWith(kSaid))
                m_lines << QString::fromUtf8(line.mid(kSaid.size()));
        }
        return m_lines;
    }
    std::vector<std::string> lists() {
        std::vector<std::string> lists;
        for (const QString& line : readLines())
            if (line.startsWith("handed "))
                lists.push_back(line.mid(7).toStdString());
        return lists;
    }

    QProcess m_process;
    QStringList m_lines;
    bool m_holding = false;
};

// The lock file's record with its host line naming another host.
void renameHostInRecord(const QString& lockFile, const QByteArray& host) {
    QFile f(lockFile);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QList<QByteArray> lines = f.readAll().split('\n');
    bool renamed = false;
    for (QByteArray& line : lines)
        if (line.startsWith("host ")) {
            line = "host " + host;
            renamed = true;
        }
    ASSERT_TRUE(renamed);
    ASSERT_TRUE(f.resize(0));
    ASSERT_TRUE(f.seek(0));
    f.write(lines.join('\n'));
}

// The socket this process listens on; -1 where it listens on none.
int listeningSocket() {
    for (int fd = 0; fd < 1024; ++fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening)
            return fd;
    }
    return -1;
}

} // namespace

// The folder's program for the tests that need one in a process of its own; in a plain run it
// does nothing.
TEST(SingleInstanceHolder, Program) {
    const QString holderFolder = qEnvironmentVariable(kHolderFolder);
    if (holderFolder.isEmpty())
        return;
    qputenv("XDG_RUNTIME_DIR", qgetenv(kHolderRuntime));
    if (const QByteArray name = qgetenv(kHolderName); !name.isEmpty()) {
        ASSERT_EQ(::prctl(PR_SET_NAME, name.constData()), 0);
    }
    const auto say = [](const QString& line) {
        std::printf("%s%s\n", kSaid.constData(), line.toUtf8().constData());
        std::fflush(stdout);
    };
    std::function<void()> look;
    SingleInstance::looks() = [&](QObject*, const std::function<void()>& itsLook) { look = itsLook; };
    SingleInstance holder(holderFolder);
    ASSERT_EQ(holder.claim({}), SingleInstance::Outcome::Running) << holder.error().toStdString();
    ASSERT_TRUE(look);
    QObject::connect(&holder, &SingleInstance::handedOver,
                     [&](const QStringList& documents) { say("handed " + documents.join('\t')); });
    say("held");
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0) {
            loop.quit();
        } else if (c == 'b') {
            say("busy");
            if (::read(STDIN_FILENO, &c, 1) <= 0)
                loop.quit();
        } else if (c == 'l') {
            look();
            say("looked");
        } else if (c == 'z') {
            std::thread([say, listening = listeningSocket()] {
                pollfd waiting{listening, POLLIN, 0};
                while (listening >= 0 && ::poll(&waiting, 1, -1) < 0 && errno == EINTR) {
                }
                const int taken = listening >= 0 ? ::accept(listening, nullptr, nullptr) : -1;
                char byte;
                while (taken >= 0 && ::read(taken, &byte, 1) > 0) {
                }
                say("let go");
                while (::read(STDIN_FILENO, &byte, 1) > 0) {
                }
                ::_exit(0);
            }).detach();
            // The thread alone, unwinding nothing: what the program holds stays held.
            ::syscall(SYS_exit, 0);
        }
    });
    loop.exec();
}

// The folder's program is stopped (Ctrl+Z in its terminal, kill -STOP): the kernel takes a
// start's connection, and nothing answers. The start names the holder (process, user, and the
// name it wrote where the computer has been renamed since) and the documents it did not open,
// and withdraws them: once the holder goes on, it opens the documents of the next start, never
// those that this one said it did not open. A holder whose lock file was emptied is found where
// the start would listen itself, and named as the system shows it.
TEST_F(SingleInstanceTest, AStoppedHolderIsNamedAndNeverOpensWhatTheStartSaidItDidNotOpen) {
    const struct {
        const char* what;
        QByteArray writtenName; // empty: the host's own
        bool emptied;
        QString where;
    } cases[] = {
        {"under the computer's name", {}, false, "on this computer"},
        {"under a name the computer no longer has", "old-name.example", false,
         "on this computer, under the name \"old-name.example\""},
        {"with its lock file emptied", {}, true, "on this computer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HolderProgram holder(folder, dir.filePath("run"));
        ASSERT_TRUE(holder.holding());
        if (!c.writtenName.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(renameHostInRecord(lockFile(), c.writtenName));
        }
        if (c.emptied) {
            ASSERT_TRUE(QFile(lockFile()).resize(0));
        }
        ASSERT_TRUE(holder.stop());

        SingleInstance start(folder);
        EXPECT_EQ(start.claim({"second.vlt"}), SingleInstance::Outcome::Failed);
        // What follows holds only of a holder that is there.
        ASSERT_TRUE(holder.stillStopped()) << "the stopped holder was killed from outside the test: " << holder.fate();
        EXPECT_EQ(
            start.error().toStdString(),
            QStringLiteral("Veltrano is already running with these settings %1 (process %2 of the user "
                           "%3). It does not answer: it may have been stopped (as Ctrl+Z in its terminal "
                           "stops it).\nNot opened:\n%4")
                .arg(c.where)
                .arg(holder.pid())
                .arg(thisUser(), QFileInfo("second.vlt").absoluteFilePath())
                .toStdString());
        EXPECT_FALSE(start.holdsFolder());

        // Gone on, it reads the withdrawn offer before the next start's, which it opens alone.
        ASSERT_TRUE(holder.resume());
        SingleInstance next(folder);
        EXPECT_EQ(next.claim({"third.vlt"}), SingleInstance::Outcome::HandedOver)
            << next.error().toStdString();
        EXPECT_EQ(holder.handed(1).size(), 1u);
        EXPECT_EQ(holder.end(),
                  std::vector<std::string>{QFileInfo("third.vlt").absoluteFilePath().toStdString()});
    }
}

// A start that found the folder's program stopped has told why; by then the user may have ended
// that program. Only where it has gone, and nothing holds the folder, may the start run after all:
// once more, as a start that found none, it holds the folder, and a later start hands its documents
// to it. A holder still stopped, or gone on, still holds the folder; a start that failed for its
// lock file, not for a holder, is not told to run either.
TEST_F(SingleInstanceTest, AStartThatFoundItsHolderStoppedRunsOnlyOnceTheHolderHasGone) {
    enum class Then { Killed, StillStopped, GoneOn };
    const struct {
        const char* what;
        Then then;
    } cases[] = {
        {"the holder killed", Then::Killed},
        {"the holder still stopped", Then::StillStopped},
        {"the holder gone on", Then::GoneOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HolderProgram holder(folder, dir.filePath("run"));
        ASSERT_TRUE(holder.holding());
        ASSERT_TRUE(holder.stop());
        SingleInstance start(folder);
        ASSERT_EQ(start.claim({"second.vlt"}), SingleInstance::Outcome::Failed);
        ASSERT_TRUE(start.error().contains("It does not answer: it may have been stopped"))
            << start.error().toStdString();
        EXPECT_FALSE(start.holderGone()) << "before anything happened to it";
        switch (c.then) {
        case Then::Killed:
            ASSERT_TRUE(holder.kill());
            break;
        case Then::StillStopped:
            ASSERT_TRUE(holder.stillStopped());
            break;
        case Then::GoneOn:
            ASSERT_TRUE(holder.resume());
            break;
        }
        EXPECT_EQ(start.holderGone(), c.then == Then::Killed);
        if (c.then != Then::Killed)
            continue;

        // A start that found none: it holds the folder, and the next start's documents are its own.
        SingleInstance again(folder);
        ASSERT_EQ(again.claim({"second.vlt"}), SingleInstance::Outcome::Running) << again.error().toStdString();
        EXPECT_TRUE(again.holdsFolder());
        QStringList handed;
        QObject::connect(&again, &SingleInstance::handedOver, [&](const QStringList& d) { handed = d; });
        EXPECT_EQ(laterStart(folder, {"third.vlt"}), SingleInstance::Outcome::HandedOver);
        EXPECT_TRUE(waitUntil([&] { return !handed.isEmpty(); }));
        EXPECT_EQ(handed, QStringList{QFileInfo("third.vlt").absoluteFilePath()});
    }

    // Refused for its lock file, with nothing holding the folder.
    QFile::remove(lockFile());
    ASSERT_TRUE(QFile::link(dir.filePath("nothing"), lockFile()));
    SingleInstance refused(folder);
    ASSERT_EQ(refused.claim(documents), SingleInstance::Outcome::Failed);
    EXPECT_FALSE(refused.holderGone());
    QFile::remove(lockFile());
}

// The computer was renamed while its program runs: the lock file names the old name, and a
// start on this computer hands its documents over through the socket all the same.
TEST_F(SingleInstanceTest, AHolderUnderTheComputersOldNameTakesTheDocuments) {
    HolderProgram holder(folder, dir.filePath("run"));
    ASSERT_TRUE(holder.holding());
    ASSERT_NO_FATAL_FAILURE(renameHostInRecord(lockFile(), "old-name.example"));
    SingleInstance start(folder);
    EXPECT_EQ(start.claim(documents), SingleInstance::Outcome::HandedOver) << start.error().toStdString();
    EXPECT_FALSE(start.holdsFolder());
    EXPECT_EQ(holder.end(),
              std::vector<std::string>{notOpened().split('\n').mid(2).join('\t').toStdString()});
}

// A start from a container on the same computer (its own host name, as Toolbox and distrobox
// give it, and the user's runtime folder): it hands its documents to the program outside.
TEST_F(SingleInstanceTest, AStartInAContainerWithAHostNameOfItsOwnHandsOver) {
    HolderProgram holder(folder, dir.filePath("run"));
    ASSERT_TRUE(holder.holding());
    constexpr int kNoNamespace = 77;
    const int result = inChild([&] {
        static const char name[] = "toolbox-container";
        if (::unshare(CLONE_NEWUTS) != 0 || ::sethostname(name, sizeof name - 1) != 0)
            return kNoNamespace;
        if (QSysInfo::machineHostName() != name)
            return 2;
        SingleInstance start(folder);
        if (start.claim(documents) == SingleInstance::Outcome::HandedOver)
            return 0;
        std::fprintf(stderr, "%s\n", qPrintable(start.error()));
        return 1;
    });
    if (result == kNoNamespace)
        GTEST_SKIP() << "no host name namespace of its own can be had here (an administrator can)";
    EXPECT_EQ(result, 0) << "the start's error output says what it said";
    EXPECT_EQ(holder.end(),
              std::vector<std::string>{notOpened().split('\n').mid(2).join('\t').toStdString()});
}

// The folder is held, by a program that this start cannot reach (here, flock(1) holds the lock
// file whose record the test wrote): on another computer with the same home folder, on this one
// but without a socket, or with a socket that nobody listens on. Once the record has stood
// longer than a look of a holder's (which writes its own again), the start says who holds the
// folder and where, and which of its documents it did not open; it waits no 30 seconds to say
// that the program does not answer.
TEST_F(SingleInstanceTest, AStartThatCannotReachTheHolderSaysWhoHoldsItAndWhere) {
    // A socket file that a program left, bound once and listened on no more.
    const QString leftSocket = dir.filePath("run/left.socket");
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", qPrintable(leftSocket));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    const QByteArray here = QSysInfo::machineHostName().toUtf8();
    const struct {
        const char* what;
        QByteArray record;
        QString said;
    } cases[] = {
        {"another computer",
         "/run/user/1000/veltrano-0123456789abcdef.socket\nhost elsewhere.example\npid 4242\nuser alice\n",
         "Veltrano is already running with these settings on the computer \"elsewhere.example\" "
         "(process 4242 of the user alice). A start on this computer cannot hand it documents."},
        {"no socket", "\nhost " + here + "\npid 4242\nuser alice\n",
         "Veltrano is already running with these settings on this computer (process 4242 of the user alice). "
         "It takes no documents: it could not listen for them."},
        // An older program wrote the socket alone: it is on this computer.
        {"a socket that is not there", QFile::encodeName(dir.filePath("run/gone.socket")) + "\n",
         "Veltrano is already running with these settings on this computer. It cannot be reached at \"" +
             dir.filePath("run/gone.socket") + "\"."},
        {"a socket nobody listens on", QFile::encodeName(leftSocket) + "\nhost " + here + "\npid 4242\n",
         "Veltrano is already running with these settings on this computer (process 4242). "
         "It cannot be reached at \"" +
             leftSocket + "\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeLock(c.record);
        const OtherProgramLock holder(lockFile(), OtherProgramLock::On::Folder); // the lock file itself
        ASSERT_TRUE(holder.holding());
        SingleInstance start(folder);
        EXPECT_EQ(start.claim(documents), SingleInstance::Outcome::Failed);
        EXPECT_EQ(start.error().toStdString(), (c.said + notOpened()).toStdString());
        EXPECT_FALSE(start.holdsFolder());
    }
}

// A program that the folder's program started (a player, a terminal) and that runs on after it
// ended holds nothing of the folder: the next start runs as the folder's program.
TEST_F(SingleInstanceTest, AProgramTheHolderStartedHoldsNothingOnceTheHolderEnded) {
    QProcess child;
    const auto end = qScopeGuard([&] {
        child.kill();
        child.waitForFinished(kEventWaitMs);
    });
    {
        SingleInstance holder(folder);
        ASSERT_EQ(holder.claim({}), SingleInstance::Outcome::Running);
        ASSERT_TRUE(holder.holdsFolder());
        child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
        ASSERT_TRUE(child.waitForStarted(kEventWaitMs));
    }
    ASSERT_EQ(child.state(), QProcess::Running);
    SingleInstance next(folder);
    EXPECT_EQ(next.claim(documents), SingleInstance::Outcome::Running) << next.error().toStdString();
    EXPECT_TRUE(next.holdsFolder());
}

// A program that could not listen (its socket's place is taken) still holds the folder, and
// says so in the lock file: a later start says that it takes no documents once that record has
// stood, and waits no 30 seconds for it.
TEST_F(SingleInstanceTest, AHolderThatCouldNotListenIsNamed) {
    ASSERT_TRUE(QDir().mkpath(SingleInstance::socketPath(folder)));
    SingleInstance holder(folder);
    ASSERT_EQ(holder.claim({}), SingleInstance::Outcome::Running);
    EXPECT_TRUE(holder.holdsFolder());

    SingleInstance later(folder);
    EXPECT_EQ(later.claim(documents), SingleInstance::Outcome::Failed);
    EXPECT_EQ(
        later.error().toStdString(),
        (QStringLiteral("Veltrano is already running with these settings on this computer (process %1 of the "
                        "user %2). It takes no documents: it could not listen for them.")
             .arg(::getpid())
             .arg(thisUser()) +
         notOpened())
            .toStdString());
    EXPECT_FALSE(later.holdsFolder());
}

// A lock file that is a link (to a file, or to none) is not followed: it would not be the lock
// that every start takes. Each start refuses in words, and none runs.
TEST_F(SingleInstanceTest, ALockFileThatIsALinkIsRefusedInWords) {
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "to no file" : "to a file");
        const QString target = dir.filePath(dangling ? "nothing" : "target");
        if (!dangling) {
            ASSERT_TRUE(QFile(target).open(QIODevice::WriteOnly));
        }
        QFile::remove(lockFile());
        ASSERT_TRUE(QFile::link(target, lockFile()));
        for (int start = 0; start < 2; ++start) {
            SingleInstance instance(folder);
            EXPECT_EQ(instance.claim(documents), SingleInstance::Outcome::Failed);
            EXPECT_EQ(instance.error().toStdString(),
                      ("The lock file \"" + lockFile() +
                       "\" is a symbolic link, which Veltrano does not follow: remove it, and start again." +
                       notOpened())
                          .toStdString());
            EXPECT_FALSE(instance.holdsFolder());
        }
        EXPECT_EQ(QFileInfo(target).exists(), !dangling);
        EXPECT_EQ(QFileInfo(target).size(), 0);
    }
}

// A lock file that root left in the user's folder (a run with sudo that was killed). One the
// user can read is taken and replaced by one of the user's own, which names the program: a later
// start hands its documents over. One the user cannot even open may be held: the start says
// whose it is, and does not run unguarded beside that program.
TEST_F(SingleInstanceTest, AStaleLockFileOfAnotherUserIsReplacedOrNamed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can leave a lock file of another user here";
    for (const char* path : {"", "prefs", "run"})
        ASSERT_EQ(::chown(QFile::encodeName(dir.filePath(path)).constData(), kNobody, kNobody), 0) << path;
    const auto leaveRootsLock = [&](mode_t mode) {
        writeLock("/run/user/0/veltrano-0123456789abcdef.socket\n");
        ASSERT_EQ(::chmod(QFile::encodeName(lockFile()).constData(), mode), 0);
    };

    ASSERT_NO_FATAL_FAILURE(leaveRootsLock(0644));
    int result = asNobody([&]() -> QString {
        SingleInstance holder(folder);
        if (holder.claim({}) != SingleInstance::Outcome::Running || !holder.holdsFolder())
            return "the first start does not hold the folder: " + holder.error();
        if (QFileInfo(lockFile()).ownerId() != kNobody)
            return "the lock file is not the user's own";
        QStringList handed;
        QObject::connect(&holder, &SingleInstance::handedOver, [&](const QStringList& d) { handed = d; });
        if (laterStart(folder, documents) != SingleInstance::Outcome::HandedOver)
            return "a later start did not hand over";
        return handed == notOpened().split('\n').mid(2) ? QString() : "handed: " + handed.join(", ");
    });
    if (result == kNoNobody)
        GTEST_SKIP() << "root cannot run as the user \"nobody\" here";
    EXPECT_EQ(result, 0) << "taken: the child's error output says what was wrong";

    ASSERT_NO_FATAL_FAILURE(leaveRootsLock(0600));
    result = asNobody([&]() -> QString {
        SingleInstance start(folder);
        if (start.claim(documents) != SingleInstance::Outcome::Failed || start.holdsFolder())
            return "the start runs beside a program that may hold the folder";
        const QString said = "The lock file \"" + lockFile() +
                             "\" belongs to the user root and cannot be opened: Veltrano may be running with "
                             "these settings as that user. If it is not, remove the file, and start again." +
                             notOpened();
        return start.error() == said ? QString() : "said: " + start.error();
    });
    EXPECT_EQ(result, 0) << "unopenable: the child's error output says what was wrong";
}

// A start waits for a holder that runs but is busy on its GUI thread (building its window,
// opening or saving a big set) for as long as it takes, up to the time a program that ends may
// take, and says in one line that it waits; the holder then takes the documents. A holder that is
// stopped while the start waits is named as a stopped one is. The holder's process name holds a
// ')' and a 'T' after it, as a name may: its state is read after the last ')'.
TEST_F(SingleInstanceTest, ABusyHolderIsWaitedForAndOneStoppedMeanwhileIsNamed) {
    enum class Then { GoesOn, IsStopped };
    const struct {
        const char* what;
        Then then;
    } cases[] = {{"it goes on", Then::GoesOn}, {"it is stopped meanwhile", Then::IsStopped}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HolderProgram holder(folder, dir.filePath("run"), "vt) T (x");
        ASSERT_TRUE(holder.holding());
        ASSERT_TRUE(holder.busy());

        std::atomic<bool> done = false, waits = false;
        QString said, error;
        SingleInstance::Outcome outcome = SingleInstance::Outcome::Running;
        std::thread later([&] {
            SingleInstance start(folder);
            QObject::connect(&start, &SingleInstance::waiting, [&](const QString& text) {
                said = text;
                waits = true;
            });
            outcome = start.claim({"second.vlt"});
            error = start.error();
            done = true;
        });
        const auto join = qScopeGuard([&] {
            holder.resume();
            holder.free();
            later.join();
        });
        ASSERT_TRUE(waitUntil([&] { return waits || done; }));
        ASSERT_TRUE(waits) << error.toStdString();
        EXPECT_EQ(
            said.toStdString(),
            QStringLiteral("Veltrano is already running with these settings on this computer (process %1 "
                           "of the user %2). It is busy (starting, or opening or saving a large set): this "
                           "start waits up to 30 seconds for it to take the documents.")
                .arg(holder.pid())
                .arg(thisUser())
                .toStdString());
        if (c.then == Then::GoesOn) {
            ASSERT_TRUE(holder.free());
        } else {
            ASSERT_TRUE(holder.stop());
        }
        ASSERT_TRUE(waitUntil([&] { return done.load(); }));
        if (c.then == Then::GoesOn) {
            EXPECT_EQ(outcome, SingleInstance::Outcome::HandedOver) << error.toStdString();
            EXPECT_EQ(holder.handed(1),
                      std::vector<std::string>{QFileInfo("second.vlt").absoluteFilePath().toStdString()});
        } else {
            EXPECT_EQ(outcome, SingleInstance::Outcome::Failed);
            EXPECT_EQ(
                error.toStdString(),
                QStringLiteral("Veltrano is already running with these settings on this computer (process "
                               "%1 of the user %2). It does not answer: it may have been stopped (as Ctrl+Z "
                               "in its terminal stops it).\nNot opened:\n%3")
                    .arg(holder.pid())
                    .arg(thisUser(), QFileInfo("second.vlt").absoluteFilePath())
                    .toStdString());
            // Gone on, it never opens what the start said it did not open.
            ASSERT_TRUE(holder.resume());
            ASSERT_TRUE(holder.free());
            EXPECT_EQ(holder.end(), std::vector<std::string>{});
        }
    }
}

// A start that waits (for a holder that runs but is busy, or for one that holds the folder and
// names itself nowhere yet) ends as soon as it is cancelled: it names what it did not open, and
// withdraws its offer, so the holder never opens it.
TEST_F(SingleInstanceTest, AWaitingStartEndsWhenCancelledAndTheHolderNeverOpensItsDocuments) {
    enum class Holder { Busy, NamesItselfNowhere };
    const struct {
        const char* what;
        Holder holder;
    } cases[] = {{"a busy holder", Holder::Busy},
                 {"a holder of the folder that names itself nowhere yet", Holder::NamesItselfNowhere}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(lockFile());
        std::optional<HolderProgram> program;
        std::optional<OtherProgramLock> folderOnly;
        QString waits;
        if (c.holder == Holder::Busy) {
            program.emplace(folder, dir.filePath("run"));
            ASSERT_TRUE(program->holding());
            ASSERT_TRUE(program->busy());
            waits =
                QStringLiteral("Veltrano is already running with these settings on this computer (process %1 "
                               "of the user %2). It is busy (starting, or opening or saving a large set): "
                               "this start waits up to 30 seconds for it to take the documents.")
                    .arg(program->pid())
                    .arg(thisUser());
        } else {
            folderOnly.emplace(folder, OtherProgramLock::On::Folder);
            ASSERT_TRUE(folderOnly->holding());
            waits = "Veltrano is already running with these settings, and is starting or ending: this start "
                    "waits up to 30 seconds for it to take the documents.";
        }

        SingleInstance start(folder);
        std::atomic<bool> told = false, done = false;
        QString said;
        SingleInstance::Outcome outcome = SingleInstance::Outcome::Running;
        QObject::connect(&start, &SingleInstance::waiting, [&](const QString& text) {
            said = text;
            told = true;
        });
        std::thread later([&] {
            outcome = start.take({"second.vlt"});
            done = true;
        });
        const auto join = qScopeGuard([&] {
            start.cancel();
            later.join();
        });
        ASSERT_TRUE(waitUntil([&] { return told || done; }));
        ASSERT_TRUE(told) << start.error().toStdString();
        EXPECT_EQ(said.toStdString(), waits.toStdString());
        start.cancel();
        ASSERT_TRUE(waitUntil([&] { return done.load(); }));
        EXPECT_EQ(outcome, SingleInstance::Outcome::Cancelled);
        EXPECT_EQ(
            start.error().toStdString(),
            ("The start was cancelled while it waited for Veltrano, which is already running with these "
             "settings.\nNot opened:\n" +
             QFileInfo("second.vlt").absoluteFilePath())
                .toStdString());
        EXPECT_FALSE(start.holdsFolder());
        if (program) {
            ASSERT_TRUE(program->free());
            EXPECT_EQ(program->end(), std::vector<std::string>{});
        }
    }
}

// The lock file is replaced or emptied while its program cannot name itself again (it is stopped
// here; a running one does so at its next look), and the program is started again from elsewhere:
// with another runtime folder, or with none and another temp folder, so that neither the file
// nor the start's own environment names the program's socket. The folder itself stays held: the
// start waits, and says so, and never runs as a second program. Once the program goes on and names
// itself again at its look, the start hands its document over.
TEST_F(SingleInstanceTest, AStartFromElsewhereUnderAReplacedLockFileWaitsForTheProgramToNameItself) {
    enum class Replace { ByAnEmptyFile, RenamedAway, Emptied, ByAFifo, MadeUnreadable };
    enum class From { AnotherRuntimeFolder, NoRuntimeFolderAndAnotherTemp };
    const struct {
        const char* what;
        Replace replace;
        From from;
    } cases[] = {
        {"an empty file renamed over it, another runtime folder", Replace::ByAnEmptyFile,
         From::AnotherRuntimeFolder},
        {"an empty file renamed over it, another temp folder", Replace::ByAnEmptyFile,
         From::NoRuntimeFolderAndAnotherTemp},
        {"renamed away, another runtime folder", Replace::RenamedAway, From::AnotherRuntimeFolder},
        {"renamed away, another temp folder", Replace::RenamedAway, From::NoRuntimeFolderAndAnotherTemp},
        {"emptied, another runtime folder", Replace::Emptied, From::AnotherRuntimeFolder},
        {"emptied, another temp folder", Replace::Emptied, From::NoRuntimeFolderAndAnotherTemp},
        {"a FIFO in its place, another runtime folder", Replace::ByAFifo, From::AnotherRuntimeFolder},
        {"made unreadable, another runtime folder", Replace::MadeUnreadable, From::AnotherRuntimeFolder},
    };
    const QString document = dir.filePath("second.vlt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Root reads a file of mode 0000 all the same.
        if (c.replace == Replace::MadeUnreadable && ::geteuid() == 0)
            continue;
        QFile::remove(lockFile());
        HolderProgram holder(folder, dir.filePath("run"));
        ASSERT_TRUE(holder.holding());
        ASSERT_TRUE(holder.stop());
        const QString other = dir.filePath("other.lock");
        QFile::remove(other);
        if (c.replace == Replace::RenamedAway) {
            ASSERT_TRUE(QFile::rename(lockFile(), other));
        } else if (c.replace == Replace::Emptied) {
            ASSERT_TRUE(QFile(lockFile()).resize(0));
        } else if (c.replace == Replace::ByAFifo) {
            ASSERT_TRUE(QFile::remove(lockFile()));
            ASSERT_EQ(::mkfifo(QFile::encodeName(lockFile()).constData(), 0600), 0);
        } else if (c.replace == Replace::MadeUnreadable) {
            ASSERT_EQ(::chmod(QFile::encodeName(lockFile()).constData(), 0), 0);
        } else {
            ASSERT_TRUE(QFile(other).open(QIODevice::WriteOnly));
            ASSERT_EQ(
                ::rename(QFile::encodeName(other).constData(), QFile::encodeName(lockFile()).constData()), 0);
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VELTRANO_CONFIG_DIR", folder);
        if (c.from == From::AnotherRuntimeFolder) {
            const QString runtime = dir.filePath("other-run");
            ASSERT_TRUE(QDir().mkpath(runtime));
            ::chmod(QFile::encodeName(runtime).constData(), 0700);
            env.insert("XDG_RUNTIME_DIR", runtime);
        } else {
            const QString temp = dir.filePath("other-tmp");
            ASSERT_TRUE(QDir().mkpath(temp));
            env.remove("XDG_RUNTIME_DIR");
            env.insert("TMPDIR", temp);
        }
        QProcess start;
        start.setProcessEnvironment(env);
        start.start(VELTRANO_BINARY, {document});
        const auto end = qScopeGuard([&] {
            holder.resume();
            if (start.state() != QProcess::NotRunning) {
                start.kill();
                start.waitForFinished(kEventWaitMs);
            }
        });
        QByteArray said;
        const auto ended = [&] { return start.state() == QProcess::NotRunning; };
        // A start that runs as the folder's program names itself in the lock file.
        const QByteArray startsRecord = "\npid " + QByteArray::number(start.processId()) + "\n";
        const auto secondProgram = [&] {
            // Never the FIFO: its open would wait for a writer.
            QFile lock;
            return PathBytes::openForReading(lock, lockFile()) && lock.readAll().contains(startsRecord);
        };
        ASSERT_TRUE(waitUntil([&] {
            said += start.readAllStandardError();
            return said.contains("is starting or ending: this start waits") || ended() || secondProgram();
        })) << said.toStdString();
        ASSERT_TRUE(holder.stillStopped()) << "the stopped holder was killed from outside the test: " << holder.fate();
        ASSERT_FALSE(secondProgram()) << "a second program runs";
        ASSERT_FALSE(ended()) << said.toStdString();

        ASSERT_TRUE(holder.resume());
        ASSERT_TRUE(holder.look());
        EXPECT_EQ(heldRecord(), holderRecord(holder.pid()));
        ASSERT_TRUE(waitUntil(ended)) << said.toStdString();
        said += start.readAllStandardError();
        EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(start.exitCode(), 0) << said.toStdString();
        EXPECT_EQ(holder.handed(1), std::vector<std::string>{document.toStdString()});
        EXPECT_EQ(holder.end(), std::vector<std::string>{document.toStdString()});
    }
}

// The folder's program is ending (killed with kill -9) while a start hands it documents: its first
// thread has gone, so the system shows it as a zombie, and its last one still holds its locks and
// its socket, but takes no documents any more. The start takes it for gone, not for a program that
// was stopped: it withdraws its offer, tries again, and holds the folder once the rest has gone.
TEST_F(SingleInstanceTest, AStartTakesAHolderThatIsEndingForGoneAndHoldsTheFolderOnceItIs) {
    HolderProgram holder(folder, dir.filePath("run"));
    ASSERT_TRUE(holder.holding());
    ASSERT_TRUE(holder.endFirstThread());

    SingleInstance start(folder);
    std::atomic<bool> done = false;
    SingleInstance::Outcome outcome = SingleInstance::Outcome::Failed;
    QString error;
    std::thread later([&] {
        outcome = start.take({"second.vlt"});
        error = start.error();
        done = true;
    });
    const auto join = qScopeGuard([&] {
        start.cancel();
        later.join();
    });
    ASSERT_TRUE(holder.startLetGo());
    EXPECT_EQ(holder.end(), std::vector<std::string>{});
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    EXPECT_EQ(outcome, SingleInstance::Outcome::Running) << error.toStdString();
    EXPECT_TRUE(start.holdsFolder());
    // Nothing names the program that ended.
    EXPECT_EQ(heldRecord(), QByteArray());
}

// The state of a process, as /proc shows it, whatever its name holds: blanks, parentheses and
// state letters.
TEST(ProcessState, IsReadAfterTheLastParenthesisOfTheName) {
    const struct {
        const char* name;
        bool stop;
        char state;
    } cases[] = {
        {"plain", false, 'S'},
        {"a) T (b", false, 'S'},
        {"x) S y)", true, 'T'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::fflush(nullptr);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::prctl(PR_SET_NAME, c.name);
            ::close(ready[0]);
            ::close(ready[1]); // named: the parent may look
            ::setsid(); // see ownSession
            if (c.stop)
                ::raise(SIGSTOP);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte;
        while (::read(ready[0], &byte, 1) > 0) {
        }
        ::close(ready[0]);
        const auto reap = qScopeGuard([pid] {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        });
        EXPECT_TRUE(waitUntil([&] { return SingleInstance::processState(pid) == c.state; }))
            << SingleInstance::processState(pid);
    }
    EXPECT_EQ(SingleInstance::processState(0), 0);
    EXPECT_EQ(SingleInstance::processState(-1), 0);
}

// The lock file is replaced while its program runs: a file renamed over it (an empty one, or a
// copy of it), or the file renamed away. The next start takes the file under the name, yet finds
// the program by its socket and hands its documents to it; no second program comes up beside
// it. At its next look the program takes the name again: a start after that finds it held, as
// before.
TEST_F(SingleInstanceTest, AHolderWhoseLockFileWasReplacedIsStillFound) {
    enum class Replace { ByAnEmptyFile, ByACopy, RenamedAway };
    const struct {
        const char* what;
        Replace replace;
    } cases[] = {{"an empty file renamed over it", Replace::ByAnEmptyFile},
                 {"a copy renamed over it", Replace::ByACopy},
                 {"renamed away", Replace::RenamedAway}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(lockFile());
        HolderProgram holder(folder, dir.filePath("run"));
        ASSERT_TRUE(holder.holding());
        const QString other = dir.filePath("other.lock");
        QFile::remove(other);
        if (c.replace == Replace::RenamedAway) {
            ASSERT_TRUE(QFile::rename(lockFile(), other));
        } else {
            QFile copy(other);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            if (c.replace == Replace::ByACopy) {
                QFile lock(lockFile());
                ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
                copy.write(lock.readAll());
            }
            copy.close();
            ASSERT_EQ(
                ::rename(QFile::encodeName(other).constData(), QFile::encodeName(lockFile()).constData()), 0);
        }

        SingleInstance start(folder);
        EXPECT_EQ(start.claim({"second.vlt"}), SingleInstance::Outcome::HandedOver)
            << start.error().toStdString();
        EXPECT_FALSE(start.holdsFolder());
        EXPECT_EQ(holder.handed(1),
                  std::vector<std::string>{QFileInfo("second.vlt").absoluteFilePath().toStdString()});

        // Taken again: the file under the name is locked, and names the program.
        ASSERT_TRUE(holder.look());
        EXPECT_EQ(heldRecord(), holderRecord(holder.pid()));
        SingleInstance next(folder);
        EXPECT_EQ(next.claim({"third.vlt"}), SingleInstance::Outcome::HandedOver)
            << next.error().toStdString();
        EXPECT_EQ(holder.end(),
                  (std::vector<std::string>{QFileInfo("second.vlt").absoluteFilePath().toStdString(),
                                            QFileInfo("third.vlt").absoluteFilePath().toStdString()}));
    }
}

// A program that ended left its lock file unreadable (chmod 000): a start holds the folder and the
// file again, readable as before, so that the next start finds it and never runs beside it.
TEST_F(SingleInstanceTest, AStartTakesBackALockFileLeftUnreadable) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 0000 all the same";
    {
        QFile left(lockFile());
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(lockFile()).constData(), 0), 0);
    SingleInstance start(folder);
    ASSERT_EQ(start.claim({}), SingleInstance::Outcome::Running) << start.error().toStdString();
    EXPECT_TRUE(start.holdsFolder());
    EXPECT_TRUE(QFileInfo(lockFile()).permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(heldRecord(), holderRecord(QCoreApplication::applicationPid()));
}

namespace {

// A start of the program, with a runtime folder of its own, that hands document to the folder's
// program: what went wrong, empty for nothing.
QString startFromAnotherRuntimeFolder(const QString& folder, const QString& runtime,
                                      const QString& document) {
    if (!QDir().mkpath(runtime))
        return "no runtime folder";
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTRANO_CONFIG_DIR", folder);
    env.insert("XDG_RUNTIME_DIR", runtime);
    QProcess start;
    start.setProcessEnvironment(env);
    start.start(VELTRANO_BINARY, {document});
    if (!start.waitForFinished(kEventWaitMs)) {
        start.kill();
        start.waitForFinished(kEventWaitMs);
        return "a second program runs";
    }
    if (start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0)
        return "the start failed: " + QString::fromLocal8Bit(start.readAllStandardError());
    return {};
}

} // namespace

// The lock file's record is emptied or written over while its program runs: with text that names
// nothing, or with the record of another program of the user's (of another preference folder, and
// listening too), in place or in a new file renamed over it. Before the program has looked again,
// a start with its runtime folder finds it where it would listen itself and hands its document to
// it, none to the other program. At its look the program writes its record again, whole, and
// leaves nothing beside it; a start of the program from another runtime folder then finds it by
// the record. Neither start runs as a second program.
TEST_F(SingleInstanceTest, AHolderWhoseRecordWasEmptiedOrWrittenOverIsFoundAndWritesItAgain) {
    const QString otherFolder = dir.filePath("other-prefs");
    ASSERT_TRUE(QDir().mkpath(otherFolder));
    HolderProgram other(otherFolder, dir.filePath("run"));
    ASSERT_TRUE(other.holding());
    QByteArray othersRecord;
    {
        QFile lock(SingleInstance::lockPath(otherFolder));
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        othersRecord = lock.readAll();
    }
    ASSERT_TRUE(othersRecord.endsWith('\n')) << othersRecord.toStdString();

    enum class Write { InPlace, InANewFileRenamedOverIt };
    const struct {
        const char* what;
        QByteArray text;
        Write write;
    } cases[] = {
        {"emptied", "", Write::InPlace},
        {"a line that names nothing", "garbage\n", Write::InPlace},
        {"text with no line end", "garbage", Write::InPlace},
        {"another program's record", othersRecord, Write::InPlace},
        {"another program's record in a new file", othersRecord, Write::InANewFileRenamedOverIt},
    };
    const std::string second = QFileInfo("second.vlt").absoluteFilePath().toStdString();
    const QString third = dir.filePath("third.vlt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(lockFile());
        HolderProgram holder(folder, dir.filePath("run"));
        ASSERT_TRUE(holder.holding());
        const QString written = c.write == Write::InPlace ? lockFile() : dir.filePath("new.lock");
        {
            QFile f(written);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(c.text), c.text.size());
        }
        if (c.write == Write::InANewFileRenamedOverIt) {
            ASSERT_EQ(
                ::rename(QFile::encodeName(written).constData(), QFile::encodeName(lockFile()).constData()),
                0);
        }

        {
            SingleInstance start(folder);
            EXPECT_EQ(start.claim({"second.vlt"}), SingleInstance::Outcome::HandedOver)
                << start.error().toStdString();
            EXPECT_FALSE(start.holdsFolder());
        }
        EXPECT_EQ(holder.handed(1), std::vector<std::string>{second});

        ASSERT_TRUE(holder.look());
        EXPECT_EQ(heldRecord(), holderRecord(holder.pid()));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QFileInfo(lockFile()).fileName()});

        EXPECT_EQ(startFromAnotherRuntimeFolder(folder, dir.filePath("other-run"), third).toStdString(), "");
        EXPECT_EQ(holder.end(), (std::vector<std::string>{second, third.toStdString()}));
    }
    EXPECT_EQ(other.end(), std::vector<std::string>{});
}

namespace {

// A socket of another program's, bound at path: listened on, or left as a program that was killed
// leaves it. Closed as it goes; its file stays.
class OtherSocket {
public:
    OtherSocket(const QString& path, bool listening) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", QFile::encodeName(path).constData());
        m_bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  (!listening || ::listen(m_fd, 50) == 0);
        if (!listening)
            end();
    }
    ~OtherSocket() { end(); }
    OtherSocket(const OtherSocket&) = delete;
    OtherSocket& operator=(const OtherSocket&) = delete;

    bool bound() const { return m_bound; }
    // It listens no more: the file is left, as by a program that was killed.
    void end() {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

private:
    int m_fd = -1;
    bool m_bound = false;
};

// The device and inode of the file at path; none where there is none.
std::optional<std::pair<dev_t, ino_t>> fileAt(const QString& path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
}

} // namespace

// The program's socket is removed while it runs, or replaced: by a socket that nobody listens on
// (one a program that was killed left), or by one that another program listens on. At its look
// the program listens again under the name, and its record names the socket: a start with its
// runtime folder and one with another hand their documents to it, and no second program comes
// up. A socket that another program listens on is left alone, and the record names no socket
// meanwhile (a start would hand its documents to that program); once nobody listens on it any
// more, the program takes the name at its next look. As it ends, it removes the socket it made.
TEST_F(SingleInstanceTest, AHolderWhoseSocketWasRemovedOrReplacedListensThereAgain) {
    enum class Replace { Removed, ByASocketNobodyListensOn, ByASocketAnotherProgramListensOn };
    const struct {
        const char* what;
        Replace replace;
    } cases[] = {
        {"removed", Replace::Removed},
        {"replaced by a socket nobody listens on", Replace::ByASocketNobodyListensOn},
        {"replaced by a socket another program listens on, until it ends",
         Replace::ByASocketAnotherProgramListensOn},
    };
    const QString socket = SingleInstance::socketPath(folder);
    const std::string second = QFileInfo("second.vlt").absoluteFilePath().toStdString();
    const QString third = dir.filePath("third.vlt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(lockFile());
        HolderProgram holder(folder, dir.filePath("run"));
        ASSERT_TRUE(holder.holding());
        std::optional<OtherSocket> other;
        if (c.replace == Replace::Removed) {
            ASSERT_TRUE(QFile::remove(socket));
        } else {
            const QString made = dir.filePath("other.socket");
            QFile::remove(made);
            other.emplace(made, c.replace == Replace::ByASocketAnotherProgramListensOn);
            ASSERT_TRUE(other->bound());
            ASSERT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(socket).constData()),
                      0);
        }
        if (c.replace == Replace::ByASocketAnotherProgramListensOn) {
            const auto others = fileAt(socket);
            ASSERT_TRUE(holder.look());
            EXPECT_EQ(fileAt(socket), others) << "the socket of a program that listens was taken";
            EXPECT_EQ(heldRecord(),
                      QByteArray(holderRecord(holder.pid())).replace(QFile::encodeName(socket) + "\n", "\n"));
            other->end();
        }

        ASSERT_TRUE(holder.look());
        EXPECT_EQ(heldRecord(), holderRecord(holder.pid()));
        ASSERT_TRUE(fileAt(socket));
        {
            SingleInstance start(folder);
            EXPECT_EQ(start.claim({"second.vlt"}), SingleInstance::Outcome::HandedOver)
                << start.error().toStdString();
            EXPECT_FALSE(start.holdsFolder());
        }
        EXPECT_EQ(holder.handed(1), std::vector<std::string>{second});
        EXPECT_EQ(startFromAnotherRuntimeFolder(folder, dir.filePath("other-run"), third).toStdString(), "");
        EXPECT_EQ(holder.end(), (std::vector<std::string>{second, third.toStdString()}));
        EXPECT_FALSE(fileAt(socket));
    }
}

// A socket that another program listens on is put under the name of the program's socket while it
// runs. The program leaves it there as it ends: it removes only a socket it made.
TEST_F(SingleInstanceTest, AHolderThatEndsLeavesASocketAnotherProgramListensOnUnderItsName) {
    const QString socket = SingleInstance::socketPath(folder);
    const QString made = dir.filePath("other.socket");
    HolderProgram holder(folder, dir.filePath("run"));
    ASSERT_TRUE(holder.holding());
    OtherSocket other(made, true);
    ASSERT_TRUE(other.bound());
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(socket).constData()), 0);
    const auto others = fileAt(socket);
    ASSERT_TRUE(holder.look());
    EXPECT_EQ(holder.end(), std::vector<std::string>{});
    EXPECT_EQ(fileAt(socket), others);
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
}

namespace {

// What is put under the lock file's name in place of a file, and how a start names it.
enum class Item { Fifo, Socket, Device, Folder };
const struct ItemCase {
    const char* what;
    Item item;
    const char* said;
} kItems[] = {
    {"a FIFO", Item::Fifo, "a FIFO (named pipe)"},
    {"a socket", Item::Socket, "a socket"},
    {"a device", Item::Device, "a device"},
    {"a folder", Item::Folder, "a folder"},
};

// Makes item at path with mode; false where this machine does not let it (a device needs an
// administrator).
bool make(Item item, const QString& path, mode_t mode) {
    const QByteArray p = QFile::encodeName(path);
    bool made = false;
    switch (item) {
    case Item::Fifo:
        made = ::mkfifo(p.constData(), mode) == 0;
        break;
    case Item::Socket:
        made = OtherSocket(path, false).bound();
        break;
    case Item::Device:
        made = ::mknod(p.constData(), S_IFCHR | mode, makedev(1, 3)) == 0; // as /dev/null
        break;
    case Item::Folder:
        made = ::mkdir(p.constData(), mode) == 0;
        break;
    }
    return made && ::chmod(p.constData(), mode) == 0;
}

// The kind of file at path (S_IFIFO, ...); 0 where there is none.
mode_t kindAt(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

void removeItem(const QString& path) {
    if (kindAt(path) == S_IFDIR)
        QDir().rmdir(path);
    else
        QFile::remove(path);
}

QString refusal(const QString& lockFile, const char* said) {
    return "The lock file \"" + lockFile + "\" is " + said +
           ", not a file, which Veltrano does not open: remove it, and start again.";
}

// Runs body in a child process, as the user "nobody" where asNobody; a child that hangs (in an
// open that never returns) is ended after a minute, and counts as a failure. body answers what it
// found wrong, empty for nothing.
int inChildAs(bool asNobody, const std::function<QString()>& body) {
    return inChild([&]() -> int {
        ::alarm(60);
        if (asNobody && !becomeUser(kNobody))
            return kNoNobody;
        endTelling(body);
    });
}

// The test's folder, its preference folder and its runtime folder become the user "nobody"'s.
bool giveToNobody(const QTemporaryDir& dir) {
    for (const char* path : {"", "prefs", "run"})
        if (::chown(QFile::encodeName(dir.filePath(path)).constData(), kNobody, kNobody) != 0)
            return false;
    return true;
}

// Whether a program holds the file under path locked.
bool lockHeld(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && ::flock(f.handle(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Fills the disk of folder to the last byte with the file named.
bool fill(const QString& folder, const char* name) {
    const int fd =
        ::open(QFile::encodeName(folder + "/" + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray chunk(64 * 1024, 'x');
    while (::write(fd, chunk.constData(), size_t(chunk.size())) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Something that is no file under the lock file's name (put there, or left) is never opened: a
// read-only open of a FIFO would not return, a device's open may act on the device. Each start
// says what it is and runs nothing, and the item stays as it was; so also for a start that may
// only read what has the name (another user's, which a start otherwise locks through a
// descriptor that only reads it).
TEST_F(SingleInstanceTest, NoFileUnderTheLockFilesNameIsOpenedAndEachStartSaysWhatItIs) {
    const bool root = ::geteuid() == 0;
    QStringList unmade;
    for (const bool mayWrite : {true, false}) {
        // Root may write whatever it finds: the start that may only read runs as "nobody", in
        // folders of that user's, before an item of root's.
        if (!mayWrite && root) {
            ASSERT_TRUE(giveToNobody(dir));
        }
        for (const ItemCase& c : kItems) {
            SCOPED_TRACE(std::string(c.what) + (mayWrite ? ", may be written" : ", may only be read"));
            removeItem(lockFile());
            const mode_t mode = c.item == Item::Folder ? (mayWrite ? 0700 : 0555) : (mayWrite ? 0600 : 0444);
            if (!make(c.item, lockFile(), mode)) {
                unmade << c.what;
                continue;
            }
            const auto before = fileAt(lockFile());
            const int result = inChildAs(!mayWrite && root, [&]() -> QString {
                for (int start = 0; start < 2; ++start) {
                    SingleInstance instance(folder);
                    if (instance.claim(documents) != SingleInstance::Outcome::Failed ||
                        instance.holdsFolder())
                        return "a start runs";
                    if (instance.error() != refusal(lockFile(), c.said) + notOpened())
                        return "said: " + instance.error();
                }
                return {};
            });
            if (result == kNoNobody)
                GTEST_SKIP() << "root cannot run as the user \"nobody\" here";
            EXPECT_EQ(result, 0) << "what was wrong is in the child's error output (-1: it hung)";
            EXPECT_EQ(fileAt(lockFile()), before);
            EXPECT_EQ(kindAt(lockFile()), S_IFMT & (c.item == Item::Fifo     ? S_IFIFO
                                                    : c.item == Item::Socket ? S_IFSOCK
                                                    : c.item == Item::Device ? S_IFCHR
                                                                             : S_IFDIR));
            EXPECT_EQ(filesIn(folder), QStringList{"veltrano.lock"});
        }
    }
    if (!unmade.isEmpty())
        GTEST_SKIP() << "could not be made here: " << unmade.join(", ").toStdString();
}

// While the folder's program runs, something that is no file takes the lock file's name. Neither a
// start nor the program opens it: a start hands its documents to the program where it listens, and
// the program's next look puts its record under the name again, in a new file renamed over the
// item. A folder cannot be renamed over: it stays, and starts still find the program.
TEST_F(SingleInstanceTest, AHolderWhoseLockFileWasReplacedByNoFileIsFoundAndNamesItselfAgain) {
    QStringList unmade;
    const QString runtime = dir.filePath("run");
    for (const ItemCase& c : kItems) {
        SCOPED_TRACE(c.what);
        removeItem(lockFile());
        HolderProgram holder(folder, runtime);
        ASSERT_TRUE(holder.holding());
        ASSERT_TRUE(QFile::remove(lockFile()));
        if (!make(c.item, lockFile(), c.item == Item::Folder ? 0700 : 0600)) {
            unmade << c.what;
            continue;
        }
        std::vector<std::string> handed;
        for (const char* document : {"second.vlt", "third.vlt"}) {
            SingleInstance start(folder);
            EXPECT_EQ(start.claim({document}), SingleInstance::Outcome::HandedOver)
                << start.error().toStdString();
            EXPECT_FALSE(start.holdsFolder());
            handed.push_back(QFileInfo(document).absoluteFilePath().toStdString());
            EXPECT_EQ(holder.handed(handed.size()), handed);
            ASSERT_TRUE(holder.look());
            if (c.item == Item::Folder) {
                EXPECT_EQ(kindAt(lockFile()), mode_t(S_IFDIR));
            } else {
                EXPECT_EQ(heldRecord(), holderRecord(holder.pid()));
            }
            EXPECT_EQ(filesIn(folder), QStringList{"veltrano.lock"});
        }
        EXPECT_EQ(holder.end(), handed);
    }
    if (!unmade.isEmpty())
        GTEST_SKIP() << "could not be made here: " << unmade.join(", ").toStdString();
}

// The program's look finds its record emptied or written over in a preference folder that may not
// be written to (mode 0500): no file can be made beside the lock file, so the record is written
// whole over what the file holds, in place, and a later start hands its documents over.
TEST_F(SingleInstanceTest, InAFolderThatMayNotBeWrittenTheRecordIsWrittenAgainInPlace) {
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_TRUE(giveToNobody(dir));
    }
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"emptied", ""},
        {"written over by a longer text", QByteArray(6000, 'x') + "\n"},
        {"written over by text with no line end", "garbage"},
    };
    const int result = inChildAs(root, [&]() -> QString {
        std::function<void()> look;
        SingleInstance::looks() = [&](QObject*, const std::function<void()>& itsLook) { look = itsLook; };
        SingleInstance holder(folder);
        if (holder.claim({}) != SingleInstance::Outcome::Running || !holder.holdsFolder() || !look)
            return "the first start does not hold the folder: " + holder.error();
        QStringList handed;
        QObject::connect(&holder, &SingleInstance::handedOver, [&](const QStringList& d) { handed = d; });
        const auto contents = [&] {
            QFile f(lockFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        };
        const QByteArray record = contents();
        if (!record.endsWith('\n'))
            return "no record: " + QString::fromUtf8(record);
        if (::chmod(QFile::encodeName(folder).constData(), 0500) != 0)
            return "the folder's mode cannot be set";
        const auto writable = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0700); });
        for (const auto& c : cases) {
            {
                QFile f(lockFile());
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(c.text) != c.text.size())
                    return QString(c.what) + ": the file cannot be written";
            }
            look();
            if (contents() != record)
                return QString(c.what) + ": the file holds " + QString::fromUtf8(contents().left(200));
            if (filesIn(folder) != QStringList{"veltrano.lock"})
                return QString(c.what) + ": the folder holds " + filesIn(folder).join(", ");
            handed.clear();
            if (laterStart(folder, documents) != SingleInstance::Outcome::HandedOver)
                return QString(c.what) + ": a later start did not hand over";
            if (handed != notOpened().split('\n').mid(2))
                return QString(c.what) + ": handed " + handed.join(", ");
        }
        return {};
    });
    if (result == kNoNobody)
        GTEST_SKIP() << "root cannot run as the user \"nobody\" here";
    EXPECT_EQ(result, 0) << "what was wrong is in the child's error output";
}

// The preference folder is a disk that is full when the program's look writes its record again:
// neither the new file beside the lock file nor the file itself takes a byte. Nothing half-written
// is left, the program still holds its lock file, a start finds it where it listens, and once
// there is room again the next look writes the record whole.
TEST_F(SingleInstanceTest, OnAFullDiskTheProgramIsStillFoundAndNamesItselfOnceThereIsRoom) {
    constexpr int kCannotHere = 77;
    const int result = inChild([&]() -> int {
        if (!mountPrivateTmpfs(folder, "size=1m"))
            return kCannotHere;
        endTelling([&]() -> QString {
            std::function<void()> look;
            SingleInstance::looks() = [&](QObject*, const std::function<void()>& itsLook) { look = itsLook; };
            SingleInstance holder(folder);
            if (holder.claim({}) != SingleInstance::Outcome::Running || !holder.holdsFolder() || !look)
                return "the first start does not hold the folder: " + holder.error();
            QStringList handed;
            QObject::connect(&holder, &SingleInstance::handedOver, [&](const QStringList& d) { handed = d; });
            const QByteArray record = heldRecord();
            const auto lock = fileAt(lockFile());
            if (!record.endsWith('\n') || !lock)
                return "no record: " + QString::fromUtf8(record);
            // Emptied first: its room goes to the filler.
            if (::truncate(QFile::encodeName(lockFile()).constData(), 0) != 0 || !fill(folder, ".filler"))
                return "the disk could not be filled";
            look();
            if (filesIn(folder) != QStringList({".filler", "veltrano.lock"}))
                return "on the full disk the folder holds " + filesIn(folder).join(", ");
            if (fileAt(lockFile()) != lock || !lockHeld(lockFile()))
                return "the program no longer holds its lock file";
            if (laterStart(folder, documents) != SingleInstance::Outcome::HandedOver)
                return "a start on the full disk did not hand over";
            if (handed != notOpened().split('\n').mid(2))
                return "handed " + handed.join(", ");
            if (!QFile::remove(folder + "/.filler"))
                return "the filler cannot be removed";
            look();
            if (heldRecord() != record)
                return "with room again the file holds " + QString::fromUtf8(heldRecord());
            if (filesIn(folder) != QStringList{"veltrano.lock"})
                return "with room again the folder holds " + filesIn(folder).join(", ");
            return {};
        });
    });
    if (result == kCannotHere)
        GTEST_SKIP() << "no mount namespace of its own can be had here (an administrator can)";
    EXPECT_EQ(result, 0) << "what was wrong is in the child's error output";
}

// A preference folder whose name is no UTF-8 (Latin-1, from an older system): the lock goes into
// that folder as the disk spells it, not into another of a name like it. The program holds the
// folder, a later start hands its documents over, and a record that was emptied is written again
// in a new file beside the lock file.
TEST_F(SingleInstanceTest, APreferenceFolderWhoseNameIsNoUtf8IsHeld) {
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/pr\xe9"
                                                             "fs";
    ASSERT_EQ(::mkdir(bytes.constData(), 0700), 0);
    const QString named = PathBytes::decode(bytes);
    // A name Qt cannot spell is not Qt's to remove.
    const auto removeIt = qScopeGuard([&] { FolderWalk::removeTree(named); });
    std::function<void()> look;
    RestoreOnExit restore(SingleInstance::looks());
    SingleInstance::looks() = [&](QObject*, const std::function<void()>& itsLook) { look = itsLook; };
    SingleInstance holder(named);
    ASSERT_EQ(holder.claim({}), SingleInstance::Outcome::Running) << holder.error().toStdString();
    EXPECT_TRUE(holder.holdsFolder());
    ASSERT_TRUE(look);
    QStringList handed;
    QObject::connect(&holder, &SingleInstance::handedOver, [&](const QStringList& d) { handed = d; });
    EXPECT_EQ(ByteNames::sortedNames(named), QList<QByteArray>{"veltrano.lock"});
    const QByteArray lock = bytes + "/veltrano.lock";
    const QByteArray record = ByteNames::readFile(lock);
    EXPECT_TRUE(record.startsWith(QFile::encodeName(SingleInstance::socketPath(named)) + "\nhost "))
        << record.toStdString();

    EXPECT_EQ(laterStart(named, documents), SingleInstance::Outcome::HandedOver);
    EXPECT_EQ(handed, notOpened().split('\n').mid(2));
    ASSERT_EQ(::truncate(lock.constData(), 0), 0);
    look();
    EXPECT_EQ(ByteNames::readFile(lock), record);
    EXPECT_EQ(ByteNames::sortedNames(named), QList<QByteArray>{"veltrano.lock"});
    handed.clear();
    EXPECT_EQ(laterStart(named, {"one.vlt"}), SingleInstance::Outcome::HandedOver);
    EXPECT_EQ(handed, QStringList{QFileInfo("one.vlt").absoluteFilePath()});
}
