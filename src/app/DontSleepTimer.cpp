#include "app/DontSleepTimer.h"

#include "core/QuarnPrefs.h"
#include "platform/sys/Shell.h"

#include <QProcess>

DontSleepTimer::DontSleepTimer(QObject* parent) : QTimer(parent) {
    setSingleShot(false);
    setInterval(10000);
    connect(this, &QTimer::timeout, this, &DontSleepTimer::Event_Action);
    start();
    Event_Action();
}

DontSleepTimer::~DontSleepTimer() {
    if (m_inhibitor && m_inhibitor->state() != QProcess::NotRunning) {
        const qint64 pid = m_inhibitor->processId();
        m_inhibitor->closeWriteChannel(); // the waiting child sees the end and leaves
        if (!m_inhibitor->waitForFinished(2000))
            m_inhibitor->terminate();
        if (!m_inhibitor->waitForFinished(2000)) {
            m_inhibitor->kill();
            m_inhibitor->waitForFinished(1000);
        }
        ChildProcesses::untrack(pid);
    }
}

QString DontSleepTimer::InhibitProgram() {
    return QuarnPrefs::GetPref("SystemdInhibitPath", QStringLiteral("systemd-inhibit"));
}

qint64 DontSleepTimer::inhibitorPid() const {
    return m_inhibitor && m_inhibitor->state() == QProcess::Running ? m_inhibitor->processId() : 0;
}

void DontSleepTimer::Event_Action() {
    if (inhibitorPid() != 0)
        return;
    if (!m_inhibitor) {
        m_inhibitor = new QProcess(this);
        m_inhibitor->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_inhibitor->setStandardOutputFile(QProcess::nullDevice());
    }
    // The inhibition lasts as long as the child: it waits on its standard input, which stays
    // open until we end it.
    m_inhibitor->start(InhibitProgram(), {"--what=idle:sleep", "--who=Veltrano", "--why=Satellite finder",
                                          "--mode=block", "cat"});
    if (m_inhibitor->waitForStarted(2000))
        ChildProcesses::track(m_inhibitor->processId());
}
