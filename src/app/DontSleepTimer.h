#pragma once
#include <QTimer>

class QProcess;

// Keeps the computer and its display from going to sleep for idleness while it lives (the
// large satellite finder creates one and keeps it until it closes). It holds an idle and sleep
// inhibition of the login manager (systemd-inhibit, a setting) and renews it every 10 seconds
// should it have ended.
class DontSleepTimer : public QTimer {
    Q_OBJECT
public:
    explicit DontSleepTimer(QObject* parent = nullptr);
    ~DontSleepTimer() override;

    void Event_Action();
    // The inhibitor's process id while it runs, else 0.
    qint64 inhibitorPid() const;

    // The preference naming the inhibit program; default "systemd-inhibit" on the PATH.
    static QString InhibitProgram();

private:
    QProcess* m_inhibitor = nullptr;
    qint64 m_pid = 0;
};
