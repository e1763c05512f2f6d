#pragma once
#include <QString>
#include <QTimer>

class QProcess;

// Keeps the computer and its display from going to sleep for idleness while it lives (the
// large satellite finder, and the web server while it listens with Prevent Standby set). It holds an idle and
// sleep inhibition of the login manager (systemd-inhibit, a setting) and renews it every 10 seconds should it
// have ended.
//
// Where it cannot (no system bus, no login manager, no such program), what the inhibitor said
// goes to the debug log once, failed() tells the owner every time, and nothing reaches the
// console.
class DontSleepTimer : public QTimer {
    Q_OBJECT
public:
    explicit DontSleepTimer(QObject* parent = nullptr, const QString& why = QStringLiteral("Satellite finder"));
    ~DontSleepTimer() override;

    void Event_Action();
    // The inhibitor's process id while it runs, else 0.
    qint64 inhibitorPid() const;

    // The preference naming the inhibit program; default "systemd-inhibit" on the PATH.
    static QString InhibitProgram();

    // Why the last attempt failed (what the inhibitor said); empty while none has.
    QString failure() const { return m_failure; }

signals:
    // An inhibition could not be held: the computer may sleep. After the event loop's turn.
    void failed(const QString& reason);

private:
    void fail(const QString& reason);

    QString m_why;
    QProcess* m_inhibitor = nullptr;
    qint64 m_pid = 0;
    QString m_failure;
    bool m_logged = false;
};
