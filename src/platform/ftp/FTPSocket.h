#pragma once
#include "platform/ftp/FTPListing.h"
#include "platform/ftp/FTPQueue.h"
#include "platform/ftp/FTPResponse.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <memory>

namespace ftpinternal {
class Engine;
class Transcript;
struct Event;
} // namespace ftpinternal

// A plain FTP control connection (RFC 959) that carries out one action at a
// time: a login, a listing, a folder request, a rename or a whole FTPQueue. The work runs on a
// thread of its own; every outcome arrives as a signal on the GUI thread, in the order it happened.
// A request made while the socket is busy, or before it is logged in, is dropped (the call returns
// false) and raises nothing. A connection that the server dropped while idle shows as not connected;
// the next request makes it again.
//
// The socket lives on the GUI thread.
class FTPSocket : public QObject {
    Q_OBJECT
public:
    explicit FTPSocket(QObject* parent = nullptr);
    ~FTPSocket() override;

    // Settings, read at each Login.
    int ConnectionType = 0;      // kept for the panes' layouts
    QString CertificatePassword; // no client certificate is used
    QStringConverter::Encoding Encoding = QStringConverter::Utf8; // of names, paths and listings
    int TimeoutSeconds = 30;       // a reply or data that does not come within this raises TimedOut
    int ConnectTimeoutSeconds = 5; // to reach the server, so an unreachable receiver fails fast

    QString Address() const { return m_address; }
    int Port() const { return m_port; }
    QString Username() const { return m_user; }

    // Connects and logs in; a connection that is still open is closed first (no goodbye).
    // Ends in LoggedIn, LoginFailed, TCPError or TimedOut.
    void Login(const QString& host, int port, const QString& user, const QString& password);
    // Changes into the folder and lists it ("LIST -a" with allFiles); an empty path lists the
    // current folder. Ends in ListReceived with the folder as the server reports it.
    bool ListFiles(const QString& path, bool allFiles);
    // PWD, to keep the connection alive; ProgressChange with the status "Requesting" only.
    bool GetDirectory();
    // CWD; ends in ChangedDirectory.
    bool ChangeDirectory(const QString& path);
    // RNFR and RNTO; ends in RenameSuccess.
    bool Rename(const QString& fromPath, const QString& toPath);
    // Runs the queue's actions in order. Needs a logged-in socket that is not busy and a queue
    // with at least one action. Ends in QueueCompleted.
    bool Perform(const FTPQueuePtr& queue);
    // Stops the running action. With dropQueue the rest of the queue is dropped and nothing more
    // is raised for it (no QueueCompleted); otherwise the action fails and the queue goes on.
    // While logging in it closes the connection.
    void Abort(bool dropQueue = true);
    // QUIT when connected, then closes the connection.
    void Disconnect();
    void DisconnectFromServer();
    // Closes the connection at once, without QUIT; whatever ran is dropped without events.
    void Close();
    // Waits up to msecs for connections on their way out (a QUIT under way) to end: at a quit,
    // where the program would otherwise end before the goodbye reached the server.
    void WaitForClosedConnections(int msecs);
    // Threads of this socket's connections that have not ended: the open one and those on their
    // way out.
    int ConnectionThreads() const;
    // Connections closed that have not ended yet: their threads may still write a file they fetched.
    int ClosingConnections() const;
    // Stops the closed connections at once and joins their threads (as the socket's end does).
    void JoinClosedConnections();
    // Nothing to do: the socket works on its own thread and its events come through the event loop.
    void Poll() {}

    bool IsConnected() const;
    bool IsLoggedIn() const;
    bool IsBusy() const { return m_busy; }
    // The folder listed last (or changed into); relative paths of actions are taken in it.
    QString CurrentDirectory() const { return m_cwd; }
    FTPQueuePtr CurrentQueue() const { return m_queue; }
    // Commands and replies of this socket, the password masked (for diagnostics and tests).
    QStringList Transcript() const;

signals:
    void LoggedIn();
    void LoginFailed(const FTPResponse& response);
    void ProgressChange(const QString& task, const QString& status);
    // Bytes of the current file; the third figure is the rate in bytes per second.
    void TransferProgress(double done, double total, double bytesPerSecond);
    void FileComplete(const QString& remotePath, const QString& localFile, bool customMode, bool textMode,
                      bool isUpload, bool resumed);
    void DirectoryComplete(const QString& remotePath, const QString& localFolder, bool customMode,
                           bool textMode, bool isUpload);
    void DirectoryCreated(const QString& remotePath);
    void DeleteSuccess(const QString& remotePath, bool isFolder);
    void RenameSuccess(const QString& fromPath, const QString& toPath);
    void ChangedDirectory(const QString& directory);
    void ListReceived(const FTPListing& listing, bool allFiles);
    void QueueCompleted(const FTPQueuePtr& queue);
    // The server refused a command of an action (or a local file could not be read or written).
    void ProtocolError(const FTPResponse& response);
    // The connection could not be made or broke: 102 lost or refused, 103 name not resolved.
    void TCPError(qint32 code);
    void TimedOut(const FTPCommand& command, const FTPResponse& response);
    // The socket is free again after a request (raised after the request's own final signal,
    // unless a handler of it made a new request): work that waited for it can start.
    void Ready();
    // A closed connection's thread has ended and no other is on its way out (ClosingConnections()
    // is 0): no file of this socket is written any more, but by a connection opened since.
    void ConnectionsClosed();

private:
    bool canStart() const;
    quint64 submitJob(int kind, const QString& path = {}, const QString& path2 = {}, bool allFiles = false);
    void deliver(ftpinternal::Event& e);
    void dropConnection(bool sendQuit);
    void endSession();
    void retire(bool shutdown, bool sendQuit);
    bool peerGone() const;

    std::shared_ptr<ftpinternal::Engine> m_engine;
    QList<std::shared_ptr<ftpinternal::Engine>> m_retired;
    std::shared_ptr<ftpinternal::Transcript> m_transcript;
    QString m_address, m_user, m_password;
    int m_port = 21;
    quint64 m_generation = 1;
    quint64 m_nextJob = 1;
    quint64 m_currentJob = 0;
    bool m_connected = false;
    bool m_loggedIn = false;
    bool m_busy = false;
    mutable bool m_peerGone = false;
    QString m_cwd;
    FTPQueuePtr m_queue;
};
