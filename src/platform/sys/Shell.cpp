#include "platform/sys/Shell.h"

#include "platform/sys/PathBytes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace ChildProcesses {
namespace {
QMutex g_mutex;
// Each tracked child, and whether it leads a group of its own.
QHash<qint64, bool>& pids() {
    static QHash<qint64, bool> s;
    return s;
}

// A group of ours, held for as long as it may be signalled. A group's id goes to no new process
// while any member of it, a zombie too, is there: holder is a child of ours that joined the group
// and ended at once, and is reaped only when the group is let go. Without one (none could join),
// only the unreaped leader keeps the id, and the group is let go with it.
struct Hold {
    pid_t holder = 0;
    quint64 serial = 0;
    bool leaderTracked = true;
};

QHash<qint64, Hold>& holds() {
    static QHash<qint64, Hold> s;
    return s;
}

quint64 g_lastSerial = 0;

void reap(pid_t child) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// A child of ours that joined group and ended, or 0 where none could. Called while the leader is
// an unreaped child of ours, so that the group is the one it leads.
pid_t joinGroup(pid_t group) {
    const pid_t holder = ::fork();
    if (holder == 0)
        ::_exit(::setpgid(0, group) == 0 ? 0 : 1);
    if (holder < 0)
        return 0;
    // It ends at once; seen without being reaped.
    siginfo_t info{};
    int waited = 0;
    while ((waited = ::waitid(P_PID, id_t(holder), &info, WEXITED | WNOWAIT)) != 0 && errno == EINTR) {
    }
    if (waited == 0 && info.si_code == CLD_EXITED && info.si_status == 0)
        return holder;
    reap(holder);
    return 0;
}

// The groups with a member that runs (zombies do not); none where /proc shows the processes of
// another pid namespace than this program's, or its listing stopped before its end.
std::optional<QSet<qint64>> liveGroups() {
    char self[32] = {};
    if (::readlink("/proc/self", self, sizeof self - 1) <= 0 || std::atoll(self) != ::getpid())
        return std::nullopt;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return std::nullopt;
    QSet<qint64> live;
    for (;;) {
        const dirent* entry = PathBytes::retried(
            [proc] {
                errno = 0;
                return ::readdir(proc);
            },
            [](const dirent* e) { return !e && errno != 0; });
        if (!entry) {
            // A listing cut short does not show every group that has members: none is let go.
            if (errno != 0) {
                ::closedir(proc);
                return std::nullopt;
            }
            break;
        }
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char line[512];
        const ssize_t got = ::read(fd, line, sizeof line - 1);
        ::close(fd);
        if (got <= 0)
            continue;
        line[got] = '\0';
        // pid (name) state ppid pgrp ...; the name may hold blanks and brackets.
        const char* afterName = std::strrchr(line, ')');
        char state = 0;
        long long parent = 0;
        long long group = 0;
        if (afterName && std::sscanf(afterName + 1, " %c %lld %lld", &state, &parent, &group) == 3 &&
            state != 'Z' && state != 'X')
            live.insert(group);
    }
    ::closedir(proc);
    return live;
}

bool hasMembers(const std::optional<QSet<qint64>>& live, qint64 group) {
    return !live || live->contains(group);
}

std::optional<Hold> takeHold(qint64 group, quint64 serial) {
    QMutexLocker lock(&g_mutex);
    const auto it = holds().find(group);
    if (it == holds().end() || it->serial != serial)
        return std::nullopt;
    const Hold hold = *it;
    holds().erase(it);
    return hold;
}

void letGo(qint64 group, quint64 serial) {
    if (const std::optional<Hold> hold = takeHold(group, serial); hold && hold->holder > 0)
        reap(hold->holder);
}

// Under the lock, so that the hold cannot be let go meanwhile.
bool signalHeld(qint64 group, quint64 serial, int signal) {
    QMutexLocker lock(&g_mutex);
    const auto it = holds().find(group);
    if (it == holds().end() || it->serial != serial)
        return false;
    return ::kill(-pid_t(group), signal) == 0;
}

// Lets go the left groups whose members have all ended by themselves.
void letGoEmptyGroups() {
    QList<LeftGroup> left;
    {
        QMutexLocker lock(&g_mutex);
        for (auto it = holds().cbegin(); it != holds().cend(); ++it)
            if (!it->leaderTracked)
                left << LeftGroup{it.key(), it->serial};
    }
    if (left.isEmpty())
        return;
    const std::optional<QSet<qint64>> live = liveGroups();
    for (const LeftGroup& l : std::as_const(left))
        if (!hasMembers(live, l.group))
            letGo(l.group, l.hold);
}

// Whether a tracked child has ended: a child of ours is seen as a zombie, not reaped (the
// process object that started it reaps it, and until then no other process gets its id).
bool ended(qint64 pid) {
    siginfo_t info{};
    if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
        return info.si_pid == pid_t(pid);
    return ::kill(pid_t(pid), 0) != 0;
}
} // namespace

void track(qint64 pid, bool groupLeader) {
    if (pid <= 0)
        return;
    Hold hold;
    if (groupLeader) {
        letGoEmptyGroups();
        hold.holder = joinGroup(pid_t(pid));
    }
    std::optional<Hold> replaced;
    {
        QMutexLocker lock(&g_mutex);
        pids().insert(pid, groupLeader);
        if (groupLeader) {
            hold.serial = ++g_lastSerial;
            if (holds().contains(pid))
                replaced = holds().take(pid);
            holds().insert(pid, hold);
        }
    }
    if (replaced && replaced->holder > 0)
        reap(replaced->holder);
}

std::optional<LeftGroup> untrack(qint64 pid) {
    quint64 serial = 0;
    {
        QMutexLocker lock(&g_mutex);
        const auto child = pids().find(pid);
        if (child == pids().end())
            return std::nullopt;
        const bool leader = *child;
        pids().erase(child);
        const auto hold = leader ? holds().find(pid) : holds().end();
        if (hold == holds().end())
            return std::nullopt;
        hold->leaderTracked = false;
        serial = hold->serial;
        if (hold->holder <= 0) {
            holds().erase(hold);
            return std::nullopt;
        }
    }
    if (hasMembers(liveGroups(), pid))
        return LeftGroup{pid, serial};
    letGo(pid, serial);
    return std::nullopt;
}

QList<qint64> running() {
    QMutexLocker lock(&g_mutex);
    return pids().keys();
}

bool signalGroup(qint64 group, int signal) {
    QMutexLocker lock(&g_mutex);
    const auto it = holds().find(group);
    if (it == holds().end() || (it->holder <= 0 && !it->leaderTracked))
        return false;
    return ::kill(-pid_t(group), signal) == 0;
}

void endGroup(const LeftGroup& left) {
    {
        QMutexLocker lock(&g_mutex);
        const auto it = holds().find(left.group);
        if (it == holds().end() || it->serial != left.hold || it->leaderTracked)
            return;
    }
    auto* app = QCoreApplication::instance();
    if (!hasMembers(liveGroups(), left.group) || !signalHeld(left.group, left.hold, SIGTERM) || !app) {
        letGo(left.group, left.hold);
        return;
    }
    QTimer::singleShot(1500, app, [left] {
        if (hasMembers(liveGroups(), left.group))
            signalHeld(left.group, left.hold, SIGKILL);
        letGo(left.group, left.hold);
    });
}

void killAll() {
    QHash<qint64, bool> list;
    QHash<qint64, Hold> held;
    {
        QMutexLocker lock(&g_mutex);
        list = std::exchange(pids(), {});
        held = std::exchange(holds(), {});
    }
    // Every group signalled here is held until the end of this.
    const auto signalChild = [&held](qint64 pid, bool leader, int signal) {
        ::kill(leader && held.contains(pid) ? -pid_t(pid) : pid_t(pid), signal);
    };
    for (auto it = list.cbegin(); it != list.cend(); ++it)
        signalChild(it.key(), it.value(), SIGTERM);
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (!it->leaderTracked)
            ::kill(-pid_t(it.key()), SIGTERM);
    QElapsedTimer t;
    t.start();
    for (auto it = list.cbegin(); it != list.cend(); ++it) {
        bool gone = false;
        while (!(gone = ended(it.key())) && t.elapsed() < 1000)
            QThread::msleep(20);
        if (!gone)
            signalChild(it.key(), it.value(), SIGKILL);
    }
    std::optional<QSet<qint64>> live = liveGroups();
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        if (it->holder <= 0)
            continue;
        while (hasMembers(live, it.key()) && t.elapsed() < 1000) {
            QThread::msleep(20);
            live = liveGroups();
        }
        if (hasMembers(live, it.key()))
            ::kill(-pid_t(it.key()), SIGKILL);
        reap(it->holder);
    }
}
} // namespace ChildProcesses

Shell::Shell(QObject* parent) : QObject(parent) {}

Shell::~Shell() {
    // Its owner is usually being destroyed too (a Shell is a child of the window it serves): the
    // end of a run killed here is told to nobody.
    blockSignals(true);
    if (isRunning()) {
        if (ownProcessGroup)
            ChildProcesses::signalGroup(m_pid, SIGKILL);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
    forgetChild();
    endLeftGroups();
}

bool Shell::execute(const QString& program, const QStringList& args) {
    if (m_process && m_process->state() != QProcess::NotRunning)
        close();
    delete m_process;
    forgetChild();
    m_process = new QProcess(this);
    m_result.clear();
    m_exitCode = -1;
    m_timedOut = false;
    m_errorText.clear();
    m_decoder.resetState();
    if (!workingDirectory.isEmpty())
        m_process->setWorkingDirectory(workingDirectory);
    if (!extraEnvironment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& kv : extraEnvironment) {
            const int eq = kv.indexOf('=');
            if (eq > 0)
                env.insert(kv.left(eq), kv.mid(eq + 1));
        }
        m_process->setProcessEnvironment(env);
    }
    m_process->setProcessChannelMode(mergeErrorOutput ? QProcess::MergedChannels : QProcess::SeparateChannels);
    connect(m_process, &QProcess::readyRead, this, &Shell::onReadyRead);
    connect(m_process, &QProcess::finished, this, &Shell::onFinished);
    if (ownProcessGroup)
        m_process->setChildProcessModifier([] { ::setpgid(0, 0); });

    if (mode != Mode::Synchronous) {
        // Only a missing program is told at once: waiting for the start would hold up the GUI.
        if (!programFound(program)) {
            m_errorText = QStringLiteral("Program not found: ") + program;
            return false;
        }
        connect(m_process, &QProcess::errorOccurred, this, &Shell::onError);
        m_process->start(program, args);
        started();
        return true;
    }

    m_process->start(program, args);
    if (!m_process->waitForStarted(10000)) {
        m_errorText = m_process->errorString();
        return false;
    }
    started();
    if (!m_process->waitForFinished(timeoutMs)) {
        m_timedOut = m_process->state() != QProcess::NotRunning;
        close();
    }
    m_result += m_decoder(m_process->readAll());
    return true;
}

void Shell::started() {
    m_pid = m_process->processId();
    // Also here: a close that comes before the child has made its group must reach the group.
    if (ownProcessGroup && m_pid > 0)
        ::setpgid(pid_t(m_pid), pid_t(m_pid));
    ChildProcesses::track(m_pid, ownProcessGroup);
    m_tracked = m_pid > 0;
}

bool Shell::programFound(const QString& program) {
    return program.contains(QLatin1Char('/')) ? QFileInfo(program).isExecutable()
                                              : !QStandardPaths::findExecutable(program).isEmpty();
}

bool Shell::isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

qint64 Shell::processId() const { return m_pid; }

QString Shell::readAll() {
    QString out = m_result;
    m_result.clear();
    return out;
}

void Shell::write(const QByteArray& data) {
    if (isRunning())
        m_process->write(data);
}

void Shell::writeLine(const QString& line) { write(line.toUtf8() + '\n'); }

void Shell::closeInput() {
    if (m_process)
        m_process->closeWriteChannel();
}

void Shell::close() {
    endLeftGroups();
    if (!isRunning())
        return;
    sendSignal(SIGTERM);
    if (mode != Mode::Synchronous) {
        // The end comes as finished(); a child that ignores the request is killed after a grace.
        QPointer<Shell> self = this;
        QPointer<QProcess> process = m_process;
        QTimer::singleShot(1500, m_process, [self, process] {
            if (self && process && process->state() != QProcess::NotRunning)
                self->sendSignal(SIGKILL);
        });
        return;
    }
    if (!m_process->waitForFinished(1500)) {
        sendSignal(SIGKILL);
        m_process->waitForFinished(1000);
    }
    forgetChild();
}

void Shell::endLeftGroups() {
    for (const ChildProcesses::LeftGroup& left : std::exchange(m_leftGroups, {}))
        ChildProcesses::endGroup(left);
}

void Shell::forgetChild() {
    // Once only: the id may go to a child of another Shell after that.
    if (!std::exchange(m_tracked, false))
        return;
    if (const std::optional<ChildProcesses::LeftGroup> left = ChildProcesses::untrack(m_pid))
        m_leftGroups << *left;
}

void Shell::sendSignal(int number) {
    // A group no longer held (the quit has ended it) is not ours to signal.
    if (ownProcessGroup)
        ChildProcesses::signalGroup(m_pid, number);
    else if (number == SIGKILL)
        m_process->kill();
    else
        m_process->terminate();
}

void Shell::onReadyRead() {
    if (mode == Mode::Synchronous)
        return; // collected at the end
    m_result += m_decoder(m_process->readAll());
    emit dataAvailable();
}

void Shell::onError(QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart)
        return;
    forgetChild();
    m_errorText = m_process->errorString();
    m_exitCode = -1;
    emit completed(m_exitCode);
}

void Shell::onFinished(int exitCode, QProcess::ExitStatus status) {
    // What the child left running in the background of its group ends with the run all the same.
    forgetChild();
    m_exitCode = status == QProcess::NormalExit ? exitCode : -1;
    if (mode != Mode::Synchronous) {
        const QString rest = m_decoder(m_process->readAll());
        if (!rest.isEmpty()) {
            m_result += rest;
            emit dataAvailable();
        }
        emit completed(m_exitCode);
    }
}
