#pragma once
#include <QObject>
#include <QStringList>
#include <functional>

#include "platform/ftp/FTPListing.h"
#include "platform/ftp/FTPQueue.h"
#include "platform/ftp/FTPResponse.h"

class FTPSocket;

// Fetches files of one folder of the receiver over FTP: logs in, lists the folder, downloads
// the entries asked for (sub-folders with everything in them) and tells the outcome once.
// Each file is its own action of a queue that goes on past a failure, so that the end can
// name every file that did not arrive. Every way the transfer can fail (refused login,
// unreachable or dropped connection, time-out, refused listing or file) ends in finished()
// with ok false and a reason; the password is never put into a reason or a log.
class ReceiverFolderDownload : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString host;
        int port = 21;
        QString user;
        QString password;
        QString remoteFolder; // "/etc/enigma2/"
        QString localFolder;
        // Which listed entries to fetch (plain files and folders only are offered); none: all.
        std::function<bool(const FTPListItemOriginal& entry)> take;
        // Further files (remote path, local name) whose failure does not fail the transfer;
        // one whose name the listing holds is not fetched.
        QList<QPair<QString, QString>> optional;
        // A hidden file of the folder whose presence the outcome tells (it is not fetched; a
        // folder of that name does not count); the folder is then listed with its hidden files.
        QString lookFor;
    };

    struct Outcome {
        bool ok = false;
        QString reason;      // why it failed: the refusal, the error
        QStringList missing; // names of the entries that did not arrive
        int fetched = 0;     // entries that arrived (the optional files not counted)
        bool emptyListing = false;
        bool lookedForFound = false; // the listing held Request::lookFor
    };

    explicit ReceiverFolderDownload(QObject* parent = nullptr);
    ~ReceiverFolderDownload() override;

    // A transfer still running is dropped (no outcome for it).
    void start(const Request& request);
    // Drops the running transfer; nothing is raised for it.
    void abort();
    bool isRunning() const { return m_running; }
    FTPSocket* socket() const { return m_socket; }

signals:
    void loggedIn();
    // The listing arrived; names are the entries that will be fetched.
    void listed(const QStringList& names);
    void finished(const ReceiverFolderDownload::Outcome& outcome);

private:
    void onLoggedIn();
    void onListReceived(const FTPListing& listing);
    void onQueueCompleted(const FTPQueuePtr& queue);
    void fail(const QString& reason);
    void end(const Outcome& outcome);

    FTPSocket* m_socket;
    Request m_request;
    FTPQueuePtr m_queue;
    QStringList m_names;
    bool m_lookedForFound = false;
    bool m_running = false;
    bool m_performing = false;
};

Q_DECLARE_METATYPE(ReceiverFolderDownload::Outcome)
