#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class FTPSocket;
class FTPQueue;
struct FTPResponse;
class FTPListing;

// An FTP session on the receiver that takes the commands a user types at an FTP client
// ("ls", "cd /etc", "get lamedb", "put plugin.ipk", "bye"; "help" lists them) and carries
// them out with the program's FTP layer, one at a time. Files come to and go from a folder of
// this computer, the home folder until "lcd" changes it. "quote" sends a line to the server as
// it stands. output() carries what a client shows, each answer ending in the "ftp> " prompt;
// ended() comes once, when the session has ended ("bye", a lost connection, a refused login).
class FtpConsole : public QObject {
    Q_OBJECT
public:
    explicit FtpConsole(QObject* parent = nullptr);
    ~FtpConsole() override;

    void start(const QString& host, int port, const QString& user, const QString& password);
    // One typed line.
    void line(const QString& text);
    // Ends the session as "bye" does.
    void quit();
    // Ends it at once; ended() does not follow.
    void close();

    QString localFolder() const { return m_local; }
    // The commands it knows, as "help" lists them.
    static QStringList commands();

signals:
    void output(const QString& text);
    void ended();

private:
    enum class Op { None, Login, List, ListBack, Cd, Queue };
    void say(const QString& text);
    void prompt();
    void finish();
    void listed(const FTPListing& listing);
    void failed(const FTPResponse& response);
    void queueDone(const std::shared_ptr<FTPQueue>& queue);
    bool perform(const std::shared_ptr<FTPQueue>& queue, const QString& before = QString());
    QString localPath(const QString& name) const;

    QPointer<FTPSocket> m_ftp;
    Op m_op = Op::None;
    bool m_namesOnly = false;
    bool m_ascii = false;
    QString m_backTo; // the folder to return to after a listing of another one
    QString m_get;    // the local file of a running download
    QString m_put;    // the local file of a running upload
    QString m_local;
    bool m_ended = false;
};
