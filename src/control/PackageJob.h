#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class FTPSocket;
class FTPQueue;
class TelnetSocketQNL;
class TelnetQueue;

// One package job on the receiver: install .ipk files (uploaded to /tmp/ first), install or
// remove packages by name, or upgrade every package. opkg runs in one telnet session; every
// name goes to the receiver's shell as one single-quoted word, options only from the
// dialog's set, and the job ends with opkg's exit status. Nothing of opkg runs after a failed
// upload, and only the files this job uploaded are removed afterwards.
class PackageJob : public QObject {
    Q_OBJECT
public:
    enum class Kind { Files, Feed, Upgrade, Remove };

    PackageJob(Kind kind, const QStringList& items, const QString& options, QObject* parent = nullptr);
    ~PackageJob() override;

    Kind kind() const { return m_kind; }
    // From start() until the job ends or is cancelled; a refused FTP login or a failed FTP
    // connection ends nothing.
    bool running() const { return m_running; }
    // What the receiver printed, for the log file.
    QString logText() const { return m_log; }

    void start();
    // Ends the job where it stands (the sheet's Cancel).
    void cancel();

    // The options that may reach opkg for a job of the kind; anything else in the text is
    // dropped. Each kept option is preceded by one blank, in the order given.
    static QString allowedOptions(Kind kind, const QString& options);
    static QStringList installOptions();
    static QStringList removeOptions();
    // The opkg line of a job ("opkg install 'a' && opkg install 'b'"); items are package names,
    // or for a file job the receiver paths of the uploaded files.
    static QString opkgLine(Kind kind, const QStringList& items, const QString& options);
    // The receiver path an uploaded file gets.
    static QString uploadPath(const QString& localFile);
    // Marker that the session prints after opkg, and how it is read back.
    static QString statusMarker() { return QStringLiteral("opkg exit status: "); }
    // The status in a session's text: the last one printed (what the packages print comes
    // before it); -1 when it never came.
    static int statusIn(const QString& sessionText);

signals:
    // A line of the job's own (start, upload, result).
    void note(const QString& text);
    // Text of the receiver.
    void output(const QString& text);
    void finished(bool ok, const QString& summary);
    // The receiver refused the FTP login of a file job: nothing more runs, and the job stays
    // unended until it is cancelled.
    void loginFailed();
    // The FTP connection of a file job could not be made, broke or got no answer in time. One
    // that fails at the login goes no further and the job stays unended until it is cancelled;
    // one that breaks during the upload ends the upload as failed.
    void tcpError();

private:
    void upload();
    void runOpkg();
    void finish(bool ok, const QString& summary);
    Kind m_kind;
    QStringList m_items;
    QString m_options;
    QStringList m_remoteFiles;
    QString m_log;
    bool m_running = false;
    QPointer<FTPSocket> m_ftp;
    QPointer<TelnetSocketQNL> m_telnet;
    std::shared_ptr<FTPQueue> m_upload;
    std::shared_ptr<TelnetQueue> m_queue;
};
