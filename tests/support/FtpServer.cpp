/*
 * Runs the Python FTP server as a child process over a temporary folder and lets a test steer and
 * inspect it. start() launches it and reads the port, and with TLS the key pin, from its output; a
 * port of 0 means it did not come up. After that the file methods work directly on the served
 * folder, without FTP. The command log and the stall file lie beside that folder, not in it, and
 * link the test with the running process.
 */
#include "support/FtpServer.h"
#include "support/Wait.h"
#include "support/WrittenLines.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

FtpServer::FtpServer() : FtpServer(Options()) {}

FtpServer::FtpServer(const Options& options) : m_options(options) {
    start();
}

FtpServer::~FtpServer() {
    // Null when start() gave up for want of a temporary folder. Otherwise the process gets 3
    // seconds to end by itself before it is killed, and it is waited for here, before the members
    // and with them the temporary folder go.
    if (m_process) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000))
            m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void FtpServer::start() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QDir(m_dir.path()).mkpath("root");
    QDir(m_dir.path()).mkpath("certs");
    QStringList args{QStringLiteral(TESTS_DIR "/support/ftpserver.py"),
                     "--root",
                     root(),
                     "--user",
                     m_options.user,
                     "--password",
                     m_options.password,
                     "--log",
                     m_dir.filePath("commands.log"),
                     "--stall-file",
                     m_dir.filePath("stall")};
    if (m_options.tls)
        args << "--tls"
             << "--cert-dir" << m_dir.filePath("certs");
    args << "--idle-timeout" << QString::number(m_options.idleTimeoutSeconds);
    if (m_options.throttleBytesPerSecond > 0)
        args << "--throttle" << QString::number(m_options.throttleBytesPerSecond);
    m_process = std::make_unique<QProcess>();
    // Keeps error output apart from the PORT and KEY lines; it is read only for the error text.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(QStringLiteral(DEBIAN_PYTHON), args);
    QByteArray out;
    // A loaded machine may take its time to start Python and make a certificate.
    const QDeadlineTimer deadline(kEventWaitMs);
    while (!deadline.hasExpired()) {
        // Each wait gets just the time left, so all rounds together keep to the deadline. It also
        // returns false when the process ends, so a failed start does not use up the whole time.
        if (!m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        out += m_process->readAllStandardOutput();
        const bool needKey = m_options.tls;
        // Output may come in pieces: "PORT 40" could be the start of "PORT 40123". The closing
        // line end shows that the number is whole, and with TLS the key must have come as well.
        if (out.contains("PORT ") && (!needKey || out.contains("KEY ")) && out.endsWith('\n'))
            break;
    }
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("PORT "))
            m_port = quint16(line.mid(5).trimmed().toUInt());
        else if (line.startsWith("KEY "))
            m_keyPin = line.mid(4).trimmed();
    }
    if (m_port == 0)
        m_error = QString::fromUtf8(out + m_process->readAllStandardError());
}

QString FtpServer::root() const {
    return m_dir.filePath("root");
}

// relative must not start with a slash: filePath() returns an absolute path unchanged, which would
// lead out of root().
QString FtpServer::path(const QString& relative) const {
    return QDir(root()).filePath(relative);
}

void FtpServer::writeFile(const QString& relative, const QByteArray& data) const {
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

// Empty for a missing file as for an empty one; exists() tells them apart.
QByteArray FtpServer::readFile(const QString& relative) const {
    QFile f(path(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void FtpServer::makeFolder(const QString& relative) const {
    QDir().mkpath(path(relative));
}

// The target is stored as given, so a relative one counts from the link's own folder. That folder
// must exist already, as it is not made here.
void FtpServer::makeLink(const QString& relative, const QString& target) const {
    QFile::link(target, path(relative));
}

bool FtpServer::exists(const QString& relative) const {
    // exists() follows a link and is false when its target is gone; isSymLink() lets such a link
    // count too.
    return QFileInfo(path(relative)).exists() || QFileInfo(path(relative)).isSymLink();
}

QStringList FtpServer::commands() const {
    // The server may be writing its next command: only lines it has ended are read.
    QStringList result;
    for (const QByteArray& line : WrittenLines::inFile(m_dir.filePath("commands.log")))
        if (!line.isEmpty())
            result << QString::fromUtf8(line);
    return result;
}

void FtpServer::clearCommands() const {
    QFile f(m_dir.filePath("commands.log"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

// The port is kept, so a test can still point a client at the server that is gone.
void FtpServer::kill() {
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

// The file's presence is the switch: opening it for writing creates it, and nothing is written
// into it.
void FtpServer::setStalled(bool stalled) const {
    QFile f(m_dir.filePath("stall"));
    if (stalled)
        f.open(QIODevice::WriteOnly);
    else
        f.remove();
}
