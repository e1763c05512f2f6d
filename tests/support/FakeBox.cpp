/*
 * Runs the receiver emulator as a child Python process and lets a test ask what reached it.
 * Construction calls start(), which blocks until the emulator has printed one line of JSON with
 * its ports, root folder and log path, or until starting failed. A failure throws nothing: it
 * leaves its reason in m_error, and m_started is set only once that line was accepted. The queries
 * keep no copy of the log but read it anew through requests() on each call, so two calls may
 * differ while the emulator runs.
 */
#include "FakeBox.h"
#include "support/Wait.h"
#include "support/WrittenLines.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

#ifndef FAKEBOX_DIR
#error "FAKEBOX_DIR must name the folder of fakebox.py"
#endif
#ifndef DEBIAN_PYTHON
// Has to be a string literal: start() joins it to the neighbouring literals of its error text.
#define DEBIAN_PYTHON "/usr/bin/python3"
#endif

namespace {
// The first start builds the cached transport stream with ffmpeg, which takes a few seconds.
constexpr int kStartTimeoutMs = 60000;

QString generationName(FakeBox::Generation g) {
    switch (g) {
    case FakeBox::Generation::WebInterface:
        return "e2-webinterface";
    case FakeBox::Generation::Enigma1:
        return "e1";
    case FakeBox::Generation::OpenWebif:
        break;
    }
    return "e2-openwebif";
}
} // namespace

FakeBox::FakeBox() : FakeBox(Options{}) {}

FakeBox::FakeBox(const Options& options) : m_options(options) {
    start();
}

FakeBox::~FakeBox() {
    stop();
}

QString FakeBox::emulatorScript() {
    return QDir(QStringLiteral(FAKEBOX_DIR)).filePath("fakebox.py");
}

QStringList FakeBox::arguments(const Options& o) {
    QStringList args{emulatorScript(), "--generation", generationName(o.generation), "--user", o.user,
                     "--password",     o.password};
    if (!o.model.isEmpty())
        args << "--model" << o.model;
    if (o.noAuth)
        args << "--no-auth";
    if (o.https)
        args << "--https";
    if (!o.settings.isEmpty())
        args << "--settings" << o.settings;
    if (o.now > 0)
        args << "--now" << QString::number(o.now);
    if (o.stall)
        args << "--stall";
    // Zero is passed on here and only a negative number leaves the option out, whereas 0 leaves
    // out now, delay and subservices.
    if (o.stallAfter >= 0)
        args << "--stall-after" << QString::number(o.stallAfter);
    if (!o.stallPath.isEmpty())
        args << "--stall-path" << o.stallPath;
    if (o.delay > 0)
        args << "--delay" << QString::number(o.delay);
    if (o.standby)
        args << "--standby";
    if (!o.current.isEmpty())
        args << "--current" << o.current;
    if (o.subservices > 0)
        args << "--subservices" << QString::number(o.subservices);
    args << o.extraArgs;
    return args;
}

void FakeBox::start() {
    // stdin stays a pipe: the emulator ends when it is closed, also if this process dies
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(DEBIAN_PYTHON), arguments(m_options));
    if (!m_process.waitForStarted(kEventWaitMs)) {
        m_error = "cannot start " DEBIAN_PYTHON ": " + m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Waits for a whole line, so that half a JSON object is never parsed. The line is looked for
    // before the process state, so one printed just before the emulator ended is still read.
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_error = "the emulator printed no ports";
            stop();
            return;
        }
        // Waits in slices, so the state and the deadline are checked again at least about twice a
        // second: with 60000 ms left it waits 500, with 120 left 120.
        m_process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 500)));
    }
    const QByteArray line = m_process.readLine();
    QJsonParseError err{};
    const QJsonObject info = QJsonDocument::fromJson(line, &err).object();
    // JSON that is valid but no object gives an empty object, which the test for "http" turns
    // away. Another key that is missing passes and reads as port 0 or an empty path.
    if (err.error != QJsonParseError::NoError || !info.contains("http")) {
        m_error = "unexpected first line from the emulator: " + QString::fromUtf8(line.trimmed());
        stop();
        return;
    }
    m_http = quint16(info.value("http").toInt());
    m_https = quint16(info.value("https").toInt());
    m_ftp = quint16(info.value("ftp").toInt());
    m_telnet = quint16(info.value("telnet").toInt());
    m_stream = quint16(info.value("stream").toInt());
    m_root = info.value("root").toString();
    m_log = info.value("log").toString();
    m_started = true;
}

// Asks in rising force: end of input, then terminate, then kill. It can block for about 20 seconds
// (10 + 5 + 5), and returns at once when nothing runs, as in the destructor after a failed start.
void FakeBox::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000)) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QString FakeBox::rootPath(const QString& receiverPath) const {
    QString rel = receiverPath;
    // QDir::filePath returns an absolute path unchanged, so a slash left in front would lead out
    // of m_root. With the root /tmp/box, "/etc/settings" becomes /tmp/box/etc/settings.
    while (rel.startsWith('/'))
        rel.remove(0, 1);
    return QDir(m_root).filePath(rel);
}

QByteArray FakeBox::authorization() const {
    // User "a" with password "b" gives "Basic YTpi".
    return "Basic " + (m_options.user + ":" + m_options.password).toUtf8().toBase64();
}

QList<QJsonObject> FakeBox::requests() const {
    // The emulator may be writing its next entry: only lines it has ended are read.
    QList<QJsonObject> result;
    for (const QByteArray& line : WrittenLines::inFile(m_log)) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject())
            result.append(doc.object());
    }
    return result;
}

QList<QJsonObject> FakeBox::requests(const QString& proto) const {
    QList<QJsonObject> result;
    for (const QJsonObject& entry : requests()) {
        if (entry.value("proto").toString() == proto)
            result.append(entry);
    }
    return result;
}

QStringList FakeBox::ftpArguments(const QString& cmd) const {
    QStringList result;
    for (const QJsonObject& entry : requests("ftp"))
        if (entry.value("cmd").toString() == cmd)
            result.append(entry.value("arg").toString());
    return result;
}

namespace {
// The emulator logs the login name as a line with a "prompt" field.
QStringList telnetLinesOf(const FakeBox& box, bool withLogin) {
    QStringList result;
    for (const QJsonObject& entry : box.requests("telnet"))
        if (entry.contains("line") && (withLogin || !entry.contains("prompt")))
            result.append(entry.value("line").toString());
    return result;
}
} // namespace

QStringList FakeBox::telnetLines() const { return telnetLinesOf(*this, true); }

QStringList FakeBox::telnetCommands() const { return telnetLinesOf(*this, false); }

QStringList FakeBox::httpPaths() const {
    QStringList result;
    // Goes over the unfiltered log so that http and https paths stay in the order they were
    // logged; two filtered lists would lose it.
    for (const QJsonObject& entry : requests()) {
        const QString proto = entry.value("proto").toString();
        if (proto == "http" || proto == "https")
            result.append(entry.value("path").toString());
    }
    return result;
}
