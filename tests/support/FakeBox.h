#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// Starts the receiver emulator (tests/fakebox/fakebox.py) on 127.0.0.1 for one test and
// stops it again in the destructor. The constructor waits until the emulator has printed
// its ports; check started() before using it.
class FakeBox {
public:
    enum class Generation { OpenWebif, WebInterface, Enigma1 };

    struct Options {
        Generation generation = Generation::OpenWebif;
        QString model; // empty: the emulator's default (dm7080, dm7020 for Enigma1)
        QString user = "root";
        QString password = "dreambox"; // may be empty
        bool noAuth = false;           // web interface without login
        bool https = false;            // also serve HTTPS (see httpsPort())
        QString settings;              // settings set name (e2-3360, e2-4253-crlf) or folder; empty: e2-3360
        qint64 now = 0;                // fixed receiver clock in Unix seconds; 0: real time
        bool stall = false;            // web requests get no answer
        int stallAfter = -1;           // with stall: send this many body bytes first
        QString stallPath;             // with stall: only paths starting with this
        double delay = 0;              // seconds before each web answer
        bool standby = false;          // start in standby
        QString current;               // running service reference at start
        int subservices = 0;           // sub-services of the running service
        QStringList extraArgs;         // further emulator options, passed as they are
    };

    FakeBox();
    explicit FakeBox(const Options& options);
    ~FakeBox();
    FakeBox(const FakeBox&) = delete;
    FakeBox& operator=(const FakeBox&) = delete;

    bool started() const { return m_started; }
    QString errorString() const { return m_error; }
    const Options& options() const { return m_options; }

    quint16 httpPort() const { return m_http; }
    quint16 httpsPort() const { return m_https; } // 0 unless Options::https
    quint16 ftpPort() const { return m_ftp; }
    quint16 telnetPort() const { return m_telnet; }
    quint16 streamPort() const { return m_stream; }
    QString root() const { return m_root; } // the receiver's "/" on this machine
    QString logPath() const { return m_log; }
    // Local path of a receiver path, e.g. rootPath("/etc/enigma2/lamedb").
    QString rootPath(const QString& receiverPath) const;
    // "Basic ..." value of an Authorization header for the options' login.
    QByteArray authorization() const;

    // Every log entry so far (proto, method, path, user, status, cmd, arg, line, ...).
    QList<QJsonObject> requests() const;
    // The entries of one protocol: "http", "https", "ftp", "telnet" or "stream".
    QList<QJsonObject> requests(const QString& proto) const;
    // The arguments of the FTP commands named cmd ("STOR", "RNTO", ...), in order.
    QStringList ftpArguments(const QString& cmd) const;
    // Raw paths (with query) of the web requests, in order.
    QStringList httpPaths() const;
    // Every line the telnet server read, in order: the login name, then the shell's commands.
    QStringList telnetLines() const;
    // The lines typed at the shell: telnetLines() without the login name.
    QStringList telnetCommands() const;

    void stop();

    static QString emulatorScript();
    static QStringList arguments(const Options& options);

private:
    void start();

    Options m_options;
    QProcess m_process;
    bool m_started = false;
    QString m_error;
    quint16 m_http = 0, m_https = 0, m_ftp = 0, m_telnet = 0, m_stream = 0;
    QString m_root, m_log;
};
