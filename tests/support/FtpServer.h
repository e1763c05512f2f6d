#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A pyftpdlib server on 127.0.0.1 (tests/support/ftpserver.py) over a temporary folder, for tests
// of FTP clients. Plain or explicit TLS (a fresh self-signed certificate per server), optional
// throttling of data connections, and a stall switch after which commands get no answer.
class FtpServer {
public:
    struct Options {
        bool tls = false;
        int throttleBytesPerSecond = 0;
        int idleTimeoutSeconds = 300; // the server drops a client idle for this long
        QString user = QStringLiteral("root");
        QString password = QStringLiteral("dreambox");
    };

    FtpServer();
    explicit FtpServer(const Options& options);
    ~FtpServer();

    bool isRunning() const { return m_port != 0; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    QString user() const { return m_options.user; }
    QString password() const { return m_options.password; }
    // base64 SHA-256 of the server's public key (TLS only).
    QByteArray keyPin() const { return m_keyPin; }

    // The server's file system.
    QString root() const;
    QString path(const QString& relative) const;
    void writeFile(const QString& relative, const QByteArray& data) const;
    QByteArray readFile(const QString& relative) const;
    void makeFolder(const QString& relative) const;
    void makeLink(const QString& relative, const QString& target) const;
    bool exists(const QString& relative) const;

    // Every command received so far ("PASS" without its argument).
    QStringList commands() const;
    void clearCommands() const;
    // While stalled the server swallows every command without an answer.
    void setStalled(bool stalled) const;
    // Ends the server process at once, dropping its connections.
    void kill();

private:
    void start();

    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QByteArray m_keyPin;
    QString m_error;
};
