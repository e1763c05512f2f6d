/*
 * Runs a package job as a chain of socket signals. A file job goes through upload first and
 * reaches runOpkg when the FTP queue completes without errors; the other kinds go there directly.
 * The shell line built by opkgLine prints a status marker, which statusIn reads back from the
 * telnet session to decide the result. Results pass through finish, which relies on m_running to
 * report once per start, while cancel cuts both sockets without reporting.
 */
#include "control/PackageJob.h"

#include "core/GlobalsStrings.h"
#include "platform/ftp/FTPQueue.h"
#include "platform/ftp/FTPSocket.h"
#include "receiver/Dreambox.h"
#include "receiver/TelnetQueue.h"
#include "receiver/TelnetSocketQNL.h"

#include <QFileInfo>
#include <QRegularExpression>

QStringList PackageJob::installOptions() {
    return {QStringLiteral("--force-overwrite"), QStringLiteral("--force-depends"),
            QStringLiteral("--force-maintainer"), QStringLiteral("--force-reinstall"),
            QStringLiteral("--force-downgrade")};
}

QStringList PackageJob::removeOptions() {
    return {QStringLiteral("--force-depends"), QStringLiteral("--force-remove"),
            QStringLiteral("--force-removal-of-dependent-packages")};
}

QString PackageJob::allowedOptions(Kind kind, const QString& options) {
    // Words must match exactly because they enter the shell line unquoted. For a Feed job,
    // "--force-depends x;y" leaves " --force-depends".
    const QStringList allowed = kind == Kind::Remove ? removeOptions() : installOptions();
    QString out;
    for (const QString& word : options.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (allowed.contains(word))
            out += QLatin1Char(' ') + word;
    return out;
}

QString PackageJob::opkgLine(Kind kind, const QStringList& items, const QString& options) {
    // An upgrade ignores both items and options, so its line is never empty.
    if (kind == Kind::Upgrade)
        return QStringLiteral("opkg upgrade --force-maintainer");
    const QString verb = kind == Kind::Remove ? QStringLiteral("opkg remove ") : QStringLiteral("opkg install ");
    const QString prefix = allowedOptions(kind, options).trimmed();
    QStringList commands;
    // One command per item, joined by "&&": if the first of two fails with status 1, the second is
    // skipped and 1 is the status of the whole line. No items give an empty line.
    for (const QString& item : items)
        commands << verb + (prefix.isEmpty() ? QString() : prefix + QLatin1Char(' ')) + Globals::ShellQuoted(item);
    return commands.join(QStringLiteral(" && "));
}

QString PackageJob::uploadPath(const QString& localFile) {
    // The local folder is dropped: "/home/a/b.ipk" becomes "/tmp/b.ipk".
    return QStringLiteral("/tmp/") + QFileInfo(localFile).fileName();
}

// Digits must follow the marker, so a terminal echo of the command itself, where "$?" follows, is
// not taken for a status.
int PackageJob::statusIn(const QString& sessionText) {
    // The job's own echo comes last: the packages' scripts print before it and may print
    // anything. A status is what a shell gives, 0 to 255.
    static const QRegularExpression kStatus(QRegularExpression::escape(statusMarker()) + QStringLiteral("([0-9]+)"));
    int status = -1;
    for (QRegularExpressionMatchIterator it = kStatus.globalMatch(sessionText); it.hasNext();) {
        bool ok = false;
        const int value = it.next().captured(1).toInt(&ok);
        // An unusable number resets the result instead of keeping an earlier one: 0 followed by
        // 999 gives -1.
        status = ok && value <= 255 ? value : -1;
    }
    return status;
}

PackageJob::PackageJob(Kind kind, const QStringList& items, const QString& options, QObject* parent)
    : QObject(parent), m_kind(kind), m_items(items), m_options(allowedOptions(kind, options)) {}

PackageJob::~PackageJob() {
    // Cuts the sockets while the members their handlers use still exist; as children they are
    // deleted only later, by QObject's destructor.
    cancel();
}

void PackageJob::start() {
    m_running = true;
    if (m_kind != Kind::Files) {
        runOpkg();
        return;
    }
    upload();
}

void PackageJob::upload() {
    m_upload = std::make_shared<FTPQueue>();
    for (const QString& file : m_items) {
        m_upload->UploadFile(file, uploadPath(file), false);
        // Kept for runOpkg, which both installs from these paths and deletes them.
        m_remoteFiles << uploadPath(file);
    }
    auto* ftp = new FTPSocket(this);
    m_ftp = ftp;
    connect(ftp, &FTPSocket::LoggedIn, this, [this, ftp] {
        emit note(QStringLiteral(">>Upload to '/tmp/'<<"));
        ftp->Perform(m_upload);
    });
    connect(ftp, &FTPSocket::ProgressChange, this, [this, ftp](const QString&, const QString& status) {
        if (ftp->IsLoggedIn() && status.contains(QStringLiteral("Transferring"), Qt::CaseInsensitive))
            emit note(status);
    });
    connect(ftp, &FTPSocket::LoginFailed, this, [this, ftp](const FTPResponse& response) {
        m_log += QStringLiteral("Login failed!\r") + response.Text + QLatin1Char('\r');
        // The job goes no further, yet it has not ended: it stays running until the sheet is
        // closed, which asks first. The refused connection serves nothing more.
        ftp->disconnect(this);
        ftp->Close();
        emit loginFailed();
    });
    // Told, and nothing more: a connection that failed at the login leaves the job where it
    // stands, as a refused login does; one that broke during the upload ends its queue.
    connect(ftp, &FTPSocket::TCPError, this, [this](qint32) { emit tcpError(); });
    connect(ftp, &FTPSocket::TimedOut, this, [this] { emit tcpError(); });
    connect(ftp, &FTPSocket::QueueCompleted, this, [this, ftp](const FTPQueuePtr& queue) {
        ftp->Disconnect();
        // The queue also completes when a transfer failed, so its errors decide whether opkg may
        // run.
        if (queue->HasErrors()) {
            const FTPAction& failed = queue->Errors().first();
            finish(false, QStringLiteral("Upload failed: ") + failed.Response.Text);
            return;
        }
        emit note(QStringLiteral("Upload complete"));
        runOpkg();
    });
    const Dreambox::State& box = Dreambox::state();
    ftp->Encoding = QStringConverter::Utf8;
    // Comes last, with every handler connected, since the outcome arrives only by signal.
    ftp->Login(box.BoxIP, Dreambox::BoxFtpPort(), box.BoxUserName, box.BoxPassword);
}

void PackageJob::runOpkg() {
    const QString line = opkgLine(m_kind, m_kind == Kind::Files ? m_remoteFiles : m_items, m_options);
    if (line.isEmpty()) {
        finish(true, QString()); // nothing named: nothing to run
        return;
    }
    // Indexed by Kind, so the order must follow the enum: Remove is 3, the fourth text.
    static const char* kStarts[] = {">>Start File Installation<<", ">>Start Feed Installation<<",
                                    ">>Start Package Upgrade<<", ">>Start Uninstall Packages<<"};
    emit note(QString::fromLatin1(kStarts[int(m_kind)]));
    emit note(QStringLiteral("-> ") + line);
    m_queue = std::make_shared<TelnetQueue>();
    // The ";" lets the echo run whether opkg succeeded or not, and "$?" is then the status of the
    // whole "&&" chain.
    m_queue->doCommand(line + QStringLiteral("; echo \"") + statusMarker() + QStringLiteral("$?\""),
                       QStringLiteral("opkg"));
    if (!m_remoteFiles.isEmpty()) {
        QStringList quoted;
        for (const QString& f : m_remoteFiles)
            quoted << Globals::ShellQuoted(f);
        // A separate command after the echo, so the status of rm never reaches the marker.
        m_queue->doCommand(QStringLiteral("rm -f ") + quoted.join(QLatin1Char(' ')), QStringLiteral("rm"));
    }
    auto* telnet = new TelnetSocketQNL(this);
    m_telnet = telnet;
    telnet->TimeoutSec = 10;
    connect(telnet, &TelnetSocketQNL::LoginSuccess, this, [this, telnet] { telnet->PerformQueue(m_queue); });
    connect(telnet, &TelnetSocketQNL::Output, this, [this, telnet](const QString& text) {
        if (!telnet->LoggedIn)
            return; // the login dialogue is not the job's output
        m_log += text;
        emit output(text);
    });
    connect(telnet, &TelnetSocketQNL::Error, this,
            [this](qint32, const QString& text) { finish(false, QStringLiteral("Telnet: ") + text); });
    connect(telnet, &TelnetSocketQNL::QueueCompleted, this, [this, telnet](const TelnetQueuePtr& queue) {
        const int status = statusIn(telnet->Result);
        // A status alone is not enough: a file job queues two commands, and a socket count of 1
        // fails it even after status 0.
        if (status < 0 || telnet->QueueCount < queue->QueueCount())
            finish(false, QStringLiteral("The session ended before opkg had finished."));
        else if (status != 0)
            finish(false, QStringLiteral("opkg failed (exit status %1).").arg(status));
        else
            finish(true, QStringLiteral("opkg finished (exit status 0)."));
    });
    telnet->Login();
}

void PackageJob::finish(bool ok, const QString& summary) {
    if (!m_running)
        return;
    // Clears m_running before the signal goes out, so listeners see an ended job and a later
    // finish returns early.
    cancel();
    emit finished(ok, summary);
}

void PackageJob::cancel() {
    if (!m_running)
        return;
    // Cleared before the sockets are touched, so a nested call to cancel or finish does nothing.
    m_running = false;
    if (m_ftp) {
        // Disconnected before closing, so that nothing the socket signals while closing reaches
        // this job. The pointer is null if no socket was made or it is already deleted.
        m_ftp->disconnect(this);
        m_ftp->Close();
    }
    if (m_telnet) {
        m_telnet->disconnect(this);
        m_telnet->ShutDown();
    }
}
