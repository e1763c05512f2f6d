#include "platform/sys/Shell.h"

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

#include <csignal>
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

// A group is signalled only while its leader is tracked: until the leader is reaped, no other
// process can take the group's id.
int signalChild(qint64 pid, bool group, int signal) {
    return ::kill(group ? -pid_t(pid) : pid_t(pid), signal);
}
} // namespace

void track(qint64 pid, bool groupLeader) {
    if (pid <= 0)
        return;
    QMutexLocker lock(&g_mutex);
    pids().insert(pid, groupLeader);
}

void untrack(qint64 pid) {
    QMutexLocker lock(&g_mutex);
    pids().remove(pid);
}

QList<qint64> running() {
    QMutexLocker lock(&g_mutex);
    return pids().keys();
}

namespace {
QSet<qint64>& groups() {
    static QSet<qint64> s;
    return s;
}

bool groupRuns(qint64 group) {
    return ::kill(-pid_t(group), 0) == 0;
}

bool forgetGroup(qint64 group) {
    QMutexLocker lock(&g_mutex);
    return groups().remove(group);
}
} // namespace

// While a group has members, its id is given to no new process: it is signalled only while
// it is seen to have some.
void trackGroup(qint64 group) {
    if (group <= 0 || !groupRuns(group))
        return;
    QMutexLocker lock(&g_mutex);
    groups().insert(group);
}

void endGroup(qint64 group) {
    {
        QMutexLocker lock(&g_mutex);
        if (!groups().contains(group))
            return;
    }
    if (!groupRuns(group) || ::kill(-pid_t(group), SIGTERM) != 0) {
        forgetGroup(group);
        return;
    }
    auto* app = QCoreApplication::instance();
    if (!app) {
        forgetGroup(group);
        return;
    }
    QTimer::singleShot(1500, app, [group] {
        if (forgetGroup(group) && groupRuns(group))
            ::kill(-pid_t(group), SIGKILL);
    });
}

void killAll() {
    QHash<qint64, bool> list;
    QSet<qint64> leftGroups;
    {
        QMutexLocker lock(&g_mutex);
        list = pids();
        pids().clear();
        leftGroups = groups();
        groups().clear();
    }
    for (auto it = list.cbegin(); it != list.cend(); ++it)
        signalChild(it.key(), it.value(), SIGTERM);
    for (const qint64 group : std::as_const(leftGroups))
        if (groupRuns(group))
            ::kill(-pid_t(group), SIGTERM);
    QElapsedTimer t;
    t.start();
    for (auto it = list.cbegin(); it != list.cend(); ++it) {
        const qint64 pid = it.key();
        while (::kill(pid_t(pid), 0) == 0 && t.elapsed() < 1000) {
            // A child of ours that already exited stays a zombie until reaped.
            if (::waitpid(pid_t(pid), nullptr, WNOHANG) == pid_t(pid))
                break;
            QThread::msleep(20);
        }
        if (::kill(pid_t(pid), 0) == 0)
            signalChild(pid, it.value(), SIGKILL);
    }
    for (const qint64 group : std::as_const(leftGroups)) {
        while (groupRuns(group) && t.elapsed() < 1000)
            QThread::msleep(20);
        if (groupRuns(group))
            ::kill(-pid_t(group), SIGKILL);
    }
}
} // namespace ChildProcesses

Shell::Shell(QObject* parent) : QObject(parent) {}

Shell::~Shell() {
    // Its owner is usually being destroyed too (a Shell is a child of the window it serves): the
    // end of a run killed here is told to nobody.
    blockSignals(true);
    endLeftGroups();
    if (m_process && m_process->state() != QProcess::NotRunning) {
        ChildProcesses::untrack(m_pid);
        if (ownProcessGroup)
            ::kill(-pid_t(m_pid), SIGKILL);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

bool Shell::execute(const QString& program, const QStringList& args) {
    if (m_process && m_process->state() != QProcess::NotRunning)
        close();
    delete m_process;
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
    ChildProcesses::untrack(m_pid);
}

void Shell::endLeftGroups() {
    for (const qint64 group : std::exchange(m_leftGroups, {}))
        ChildProcesses::endGroup(group);
}

void Shell::sendSignal(int number) {
    if (ownProcessGroup && m_pid > 0)
        ::kill(-pid_t(m_pid), number);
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
    ChildProcesses::untrack(m_pid);
    m_errorText = m_process->errorString();
    m_exitCode = -1;
    emit completed(m_exitCode);
}

void Shell::onFinished(int exitCode, QProcess::ExitStatus status) {
    ChildProcesses::untrack(m_pid);
    // What the child left running in the background of its group ends with the run all the same.
    if (ownProcessGroup && m_pid > 0 && ::kill(-pid_t(m_pid), 0) == 0) {
        ChildProcesses::trackGroup(m_pid);
        m_leftGroups << m_pid;
    }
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
