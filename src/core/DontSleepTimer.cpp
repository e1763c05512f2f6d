#include "core/DontSleepTimer.h"

#include "core/GlobalsLog.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Shell.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>

DontSleepTimer::DontSleepTimer(QObject* parent, const QString& why) : QTimer(parent), m_why(why) {
    setSingleShot(false);
    setInterval(10000);
    connect(this, &QTimer::timeout, this, &DontSleepTimer::Event_Action);
    start();
    Event_Action();
}

DontSleepTimer::~DontSleepTimer() {
    if (!m_inhibitor || m_inhibitor->state() == QProcess::NotRunning)
        return;
    // The child is not waited for: it leaves once its input closes, and the application keeps
    // its process object until then (the quit kills it should it stay).
    QProcess* inhibitor = m_inhibitor;
    const qint64 pid = m_pid;
    inhibitor->disconnect(this);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        inhibitor->setParent(app);
        connect(inhibitor, &QProcess::finished, inhibitor, [inhibitor, pid] {
            ChildProcesses::untrack(pid);
            inhibitor->deleteLater();
        });
    } else {
        ChildProcesses::untrack(pid); // goes with this timer
    }
    inhibitor->closeWriteChannel();
    inhibitor->terminate();
    // A stopped child (kill -STOP, a debugger's hold) takes the request only once it goes on: until
    // then it would hold the inhibition. Still unreaped here, so the id is still the child's.
    ::kill(pid_t(inhibitor->processId()), SIGCONT);
}

QString DontSleepTimer::InhibitProgram() {
    return QuarnPrefs::GetPref("SystemdInhibitPath", QStringLiteral("systemd-inhibit"));
}

qint64 DontSleepTimer::inhibitorPid() const {
    return m_inhibitor && m_inhibitor->state() != QProcess::NotRunning ? m_inhibitor->processId() : 0;
}

void DontSleepTimer::Event_Action() {
    if (inhibitorPid() != 0)
        return;
    if (!m_inhibitor) {
        m_inhibitor = new QProcess(this);
        // What it says is kept for the debug log, not printed on the console at every renewal.
        m_inhibitor->setStandardOutputFile(QProcess::nullDevice());
        connect(m_inhibitor, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            ChildProcesses::untrack(m_pid);
            // It holds the inhibition until its input closes: any end of its own is a failure.
            const QString said = QString::fromLocal8Bit(m_inhibitor->readAllStandardError()).trimmed();
            fail(!said.isEmpty() ? said
                 : status == QProcess::CrashExit
                     ? QStringLiteral("%1 ended abnormally").arg(InhibitProgram())
                     : QStringLiteral("%1 ended with exit code %2").arg(InhibitProgram()).arg(code));
        });
        connect(m_inhibitor, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            if (e != QProcess::FailedToStart)
                return;
            ChildProcesses::untrack(m_pid);
            fail(InhibitProgram() + QStringLiteral(" could not be started: ") + m_inhibitor->errorString());
        });
    }
    // The inhibition lasts as long as the child: it waits on its standard input, which stays
    // open until we end it.
    m_inhibitor->start(InhibitProgram(), {"--what=idle:sleep", "--who=Veltrano", "--why=" + m_why, "--mode=block",
                                          "cat"});
    m_pid = m_inhibitor->processId();
    ChildProcesses::track(m_pid);
}

void DontSleepTimer::fail(const QString& reason) {
    m_failure = reason;
    if (!m_logged) {
        m_logged = true;
        Globals::WriteToDebugWindow(QStringLiteral("This computer cannot be kept awake (") + m_why +
                                    QStringLiteral("): ") + reason);
    }
    // Queued: the first attempt is made while the owner is still connecting.
    QMetaObject::invokeMethod(
        this, [this, reason] { emit failed(reason); }, Qt::QueuedConnection);
}
