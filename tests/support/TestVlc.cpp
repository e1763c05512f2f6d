/*
 * Tells whether VLC can run on this machine, and looks at what a run shows: its HTTP output, its
 * entry in /proc, the mode of its files, and media as ffprobe reads it. The skip and its message
 * cannot disagree, as available() only asks whether unavailableReason() is empty.
 */
#include "support/TestVlc.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "support/Wait.h"

#include <sys/stat.h>
#include <unistd.h>

namespace TestVlc {

QString program() {
    return QStringLiteral(TESTS_DIR "/support/vlc-as-user");
}

QString unavailableReason() {
    if (!QFileInfo(QStringLiteral("/usr/bin/cvlc")).isExecutable())
        return QStringLiteral("VLC is not installed (no /usr/bin/cvlc)");
    if (::getuid() != 0)
        return {};
    // Root of a user namespace that maps no other user cannot hand VLC to one.
    QFile map(QStringLiteral("/proc/self/uid_map"));
    if (map.open(QIODevice::ReadOnly)) {
        // The third field is how many ids the range maps: "0 1000 1" maps root alone and gives the
        // reason, while "0 0 4294967295" passes, a count too large for an int.
        const QList<QByteArray> f = map.readAll().simplified().split(' ');
        if (f.size() >= 3 && f[2].toLongLong() <= 1)
            return QStringLiteral("VLC cannot be started as another user: the tests run as root of a private "
                                  "namespace that maps no other user (a run without root), and Debian's VLC "
                                  "refuses root");
    }
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("VLC cannot be started as another user: setpriv is missing, and Debian's VLC "
                              "refuses root");
    return {};
}

bool available() {
    return unavailableReason().isEmpty();
}

QByteArray fetch(quint16 port, const QByteArray& login, int wantBytes) {
    QTcpSocket socket;
    QByteArray got;
    bool closed = false;
    QByteArray request = "GET / HTTP/1.0\r\n";
    if (!login.isEmpty())
        request += "Authorization: Basic " + login.toBase64() + "\r\n";
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request + "\r\n"); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { got += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
    // A refused connection never emits disconnected, so the error must end the wait too.
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&] { closed = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
    // With wantBytes at 0 or less only the close counts; otherwise the last read may bring more
    // than was asked for.
    waitUntil([&] { return closed || (wantBytes > 0 && got.size() >= wantBytes); });
    return got;
}

QString commandLine(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray raw = f.readAll();
    // The kernel ends each argument with a NUL: "a\0b\0" becomes "a b " and, trimmed, "a b".
    raw.replace('\0', ' ');
    return QString::fromUtf8(raw).trimmed();
}

bool processGone(qint64 pid) {
    // A zombie keeps its /proc entry, so this stays false until the parent reaps it.
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

bool ownerOnly(const QString& path) {
    struct stat st {};
    // 0600 leaves no bit under the mask and passes; 0640 leaves 0040 and fails, as does a missing
    // file.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0077) == 0;
}

Probe probe(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
             QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name:format=format_name"),
             QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), path});
    Probe r;
    // When ffprobe cannot start or takes over two minutes, the result keeps ok false and errors
    // empty.
    if (!p.waitForFinished(120000))
        return r;
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Read whatever ok says: ffprobe can exit with 0 and still report damaged packets.
    r.errors = QString::fromUtf8(p.readAllStandardError());
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QLatin1String("codec_name=")))
            r.codecs << line.mid(11);
        else if (line.startsWith(QLatin1String("format_name=")))
            r.format = line.mid(12);
    }
    return r;
}

} // namespace TestVlc
