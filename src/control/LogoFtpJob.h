#pragma once
#include "platform/ftp/FTPListing.h"
#include "platform/ftp/FTPQueue.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class FTPSocket;

// One transfer of the Bootlogo or Spinner page over the page's own FTP socket: it logs in to
// the current receiver and runs its steps, one queue after the other on the one connection.
// After each queue the step reads every result; the first step that finds a fault ends the
// transfer (after its recovery queue, if it has one), and so nothing is changed on the
// receiver after a failed backup or upload. A step may list a folder instead, so that later steps
// act on what is there. The end is reported once: finished(error), the
// error empty on success. A refused login (told as loginFailedText), a connection that cannot be
// made and a time-out end it too, with their message. Starting a transfer drops the one still
// running. The job listens to every event of the socket it reads itself.
class LogoFtpJob : public QObject {
    Q_OBJECT
public:
    struct Step {
        // The queue of the step; a queue without actions is skipped.
        std::function<FTPQueuePtr()> make;
        // Reads the finished queue: empty to go on, else the error that ends the transfer.
        std::function<QString(const FTPQueue& queue)> check;
        // Runs after a failed check, before the end, while the connection lets it.
        std::function<FTPQueuePtr()> recover;
        // The end's error once the recovery ran: given its queue (nullptr where it could not run)
        // and the check's error. Unset: the check's error.
        std::function<QString(const FTPQueue* recovery, const QString& error)> recovered;
        // A listing step in place of a queue: the folder listed (all names, hidden ones too), and
        // what reads it: the listing, or nullptr and the server's refusal; empty to go on, else the
        // error that ends the transfer.
        QString list;
        std::function<QString(const FTPListing* listing, const FTPResponse& refusal)> listed;
    };

    LogoFtpJob(FTPSocket* socket, const QString& loginFailedText, QObject* parent);

    void start(const QList<Step>& steps, std::function<void(const QString& error)> finished);
    bool running() const { return m_running; }

    // The login of the current receiver: its address, the forwarded FTP port over the
    // internet (21 otherwise), its user and password.
    static void login(FTPSocket* socket);
    // An action of the queue that failed because its file or folder is not there (550).
    static bool missing(const FTPAction& action);
    // Why the first failed action failed, for the user ("550 Permission denied.", a connection
    // lost, or each item a folder left out and why).
    static QString failure(const FTPQueue& queue);
    // A queue for a step: it goes on past a failure, since the step reads every result.
    static FTPQueuePtr newQueue();
    // A step's check that tells the first failure between heading and tail.
    static std::function<QString(const FTPQueue&)> toldAs(const QString& heading,
                                                          const QString& tail = QString());

private:
    void loggedIn();
    void queueCompleted(const FTPQueuePtr& queue);
    void loginFailed(const QString& message);
    void connectionFailed(const QString& message);
    void runStep();
    void listEnded(const FTPListing* listing, const FTPResponse& refusal);
    void endRecovered(const FTPQueue* recovery, const QString& error);
    void end(const QString& error);

    FTPSocket* m_socket;
    QList<Step> m_steps;
    int m_step = 0;
    bool m_recovering = false;
    bool m_listing = false;
    QString m_error;
    bool m_running = false;
    std::function<void(const QString&)> m_finished;
};
