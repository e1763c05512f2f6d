#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/ftp/FTPQueue.h"
#include "platform/ftp/FTPSocket.h"
#include "receiver/Dreambox.h"
#include "receiver/MoviesClass.h"
#include "receiver/TelnetQueue.h"
#include "receiver/TelnetSocketQNL.h"

namespace MovieShellJobs {

// The telnet job that moves (copy false) or copies recordings with their companion files
// into location (a path ending in "/"), one line a recording (TelnetQueue::MoveRecording):
// copied under hidden names there and renamed into place, the recording last, the sources of
// a move removed only then; nothing is put over a file that is there.
TelnetQueuePtr moveQueue(const MovieList& movies, const QString& location, bool copy);

// The drive line of a df answer (the text of a telnet session) as the label shows it:
// "Capacity: ...    Used: ... (45%)    Free: ...    Mounted: /media/hdd"; nothing when the
// answer holds no df table (the command failed, the location is not there).
std::optional<QString> driveInfoText(const QString& sessionText);

// Error lines of a session ("mv: ...", "cp: ...", "mkdir: ...", "df: ..."), for messages.
QStringList errorLines(const QString& sessionText);

} // namespace MovieShellJobs

// Runs telnet jobs one at a time on one socket: a job started while another runs waits for
// it, so a copy or move that runs is never cut short. Each job logs in with the receiver as it
// was when the job was started.
class TelnetJobRunner : public QObject {
    Q_OBJECT
public:
    explicit TelnetJobRunner(TelnetSocketQNL* socket, QObject* parent = nullptr);

    // Runs the job now or after the ones before it. With replaceWaiting, waiting jobs of the
    // same kind (the action of the first command) are dropped first: a newer drive query
    // makes an older one pointless.
    void start(const TelnetQueuePtr& queue, bool replaceWaiting = false);
    bool busy() const { return bool(m_current); }
    int waiting() const { return int(m_waiting.size()); }
    TelnetQueuePtr current() const { return m_current; }
    TelnetSocketQNL* socket() const { return m_socket; }

signals:
    void QueueChanged(const TelnetQueuePtr& queue, qint32 index);
    // The job ran to its end; result is what the session printed.
    void QueueCompleted(const TelnetQueuePtr& queue, const QString& result);
    // The job did not run (no connection, login refused, time-out) or broke off.
    void Error(const TelnetQueuePtr& queue, qint32 code, const QString& message);

private:
    struct Job {
        TelnetQueuePtr queue;
        Dreambox::State receiver;
    };
    void next();
    void finish();

    QPointer<TelnetSocketQNL> m_socket;
    TelnetQueuePtr m_current;
    QList<Job> m_waiting;
};

// Runs FTP jobs one at a time on one socket: logs in afresh for each job, performs its queue
// and disconnects; a job started while another runs waits for it, so a running transfer is
// never cut short.
class FtpJobRunner : public QObject {
    Q_OBJECT
public:
    explicit FtpJobRunner(FTPSocket* socket, QObject* parent = nullptr);

    void start(const FTPQueuePtr& queue);
    // Ends the running job at once (the connection is closed) and drops the waiting ones;
    // Stopped names the job that was cut short.
    void stop();
    bool busy() const { return bool(m_current); }
    int waiting() const { return int(m_waiting.size()); }
    FTPQueuePtr current() const { return m_current; }
    FTPSocket* socket() const { return m_socket; }

signals:
    void ProgressChange(const QString& task, const QString& status);
    void TransferProgress(double done, double total);
    // The job ran; the queue's actions carry their outcome (FTPQueue::Errors).
    void QueueCompleted(const FTPQueuePtr& queue);
    // The job could not log in (refused, no connection, time-out): nothing of it ran.
    void LoginFailed(const FTPQueuePtr& queue, const QString& message);
    void Stopped(const FTPQueuePtr& queue);

private:
    struct Job {
        FTPQueuePtr queue;
        Dreambox::State receiver;
    };
    void next();
    void endJob();

    QPointer<FTPSocket> m_socket;
    FTPQueuePtr m_current;
    bool m_loggingIn = false;
    QList<Job> m_waiting;
};
