#include "core/GlobalsLog.h"
#include "core/GlobalsStrings.h"
#include "platform/sys/PathBytes.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/TelnetSocketQNL.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <libtelnet.h>

namespace Globals {

namespace {
// A minimal telnet dialogue: lines written blindly after a pause, everything the receiver
// prints collected, options refused.
class BlindTelnet {
public:
    BlindTelnet() {
        static const telnet_telopt_t none[] = {{-1, 0, 0}};
        telnet_ = telnet_init(none, &BlindTelnet::onEvent, 0, this);
    }
    ~BlindTelnet() { telnet_free(telnet_); }
    BlindTelnet(const BlindTelnet&) = delete;
    BlindTelnet& operator=(const BlindTelnet&) = delete;

    bool connect(const QString& host, quint16 port) {
        socket_.connectToHost(host, port);
        return socket_.waitForConnected(5000);
    }
    // The pause between two lines; what arrives meanwhile is read (and answered).
    void pause(int ms) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (socket_.bytesAvailable() > 0 || socket_.waitForReadyRead(int(deadline.remainingTime())))
                pump();
            if (socket_.state() != QAbstractSocket::ConnectedState)
                break;
        }
        pump();
    }
    void sendLine(const QString& line) {
        // A path's bytes that are no UTF-8 are sent as they are (see PathBytes).
        const QByteArray data = PathBytes::encode(line) + "\r\n";
        telnet_send(telnet_, data.constData(), size_t(data.size()));
        socket_.flush();
    }
    // What has arrived so far (a short last look, no further wait).
    QString output() {
        if (socket_.state() == QAbstractSocket::ConnectedState)
            socket_.waitForReadyRead(100);
        pump();
        return QString::fromUtf8(received_);
    }

private:
    void pump() {
        const QByteArray in = socket_.readAll();
        if (!in.isEmpty())
            telnet_recv(telnet_, in.constData(), size_t(in.size()));
    }
    static void onEvent(telnet_t*, telnet_event_t* ev, void* user) {
        auto* self = static_cast<BlindTelnet*>(user);
        if (ev->type == TELNET_EV_DATA)
            self->received_.append(ev->data.buffer, qsizetype(ev->data.size));
        else if (ev->type == TELNET_EV_SEND)
            self->socket_.write(ev->data.buffer, qint64(ev->data.size));
    }

    telnet_t* telnet_ = nullptr;
    QTcpSocket socket_;
    QByteArray received_;
};
} // namespace

namespace {
bool pathExistsOnBox(const QString& path, bool directory) {
    // A line break cannot be typed inside a name: the terminal ends the line there.
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        return false;
    const QString flag = directory ? QStringLiteral("-d") : QStringLiteral("-f");
    WriteToDebugWindow(QStringLiteral("Checking path exists: ") + path + QStringLiteral(" directory= ") +
                       BooleanToString(directory));
    const Dreambox::State s = Dreambox::state();
    const int pauseMs = s.BoxIsInternet ? 800 : 200;
    const QString target = Dreambox::BoxIpTelnet();
    WriteToDebugWindow(QStringLiteral("sh.Execute \"telnet \"") + target);

    BlindTelnet telnet;
    if (!telnet.connect(s.BoxIP, quint16(Dreambox::BoxTelnetPort())))
        return false;
    telnet.pause(pauseMs);
    WriteToDebugWindow(QStringLiteral("sh.WriteLine ") + s.BoxUserName);
    telnet.sendLine(s.BoxUserName);
    telnet.pause(pauseMs);
    WriteToDebugWindow(QStringLiteral("sh.WriteLine ") + s.BoxUserName);
    telnet.sendLine(s.BoxPassword);
    telnet.pause(pauseMs);
    // The answers are typed split, so that the terminal's echo of the line never holds one whole,
    // wherever the line is cut, and they carry a token of this call's, which no path holds.
    const QString token = QString::number(QRandomGenerator::global()->generate64(), 16);
    const QString yes = QStringLiteral("TRUE-") + token + QLatin1Char('>');
    const QString no = QStringLiteral("FALSE-") + token + QLatin1Char('>');
    const QString command = QStringLiteral("if [ ") + flag + QLatin1Char(' ') + ShellQuoted(path) +
                            QStringLiteral(" ]; then echo \"<\"\"") + yes +
                            QStringLiteral("\"; else echo \"<\"\"") + no + QStringLiteral("\"; fi");
    WriteToDebugWindow(command);
    // A long path would be cut short by the receiver's line editor; the shell joins the pieces.
    for (const QString& line : TelnetSocketQNL::TypedLines(command))
        telnet.sendLine(line);
    telnet.pause(pauseMs);
    telnet.sendLine(QStringLiteral("exit"));
    const QString output = telnet.output();
    WriteToDebugWindow(QStringLiteral("Result: \n") + output);
    // Only the shell's answer holds one whole: not the echo of the line, nor any path.
    return output.contains(QLatin1Char('<') + yes) && !output.contains(QLatin1Char('<') + no);
}
} // namespace

void PathExists(QObject* context, const QString& path, bool directory,
                std::function<void(bool exists)> done) {
    ReceiverQueue::post(
        context, [path, directory] { return pathExistsOnBox(path, directory); },
        [done = std::move(done)](bool exists) {
            if (done)
                done(exists);
        });
}

} // namespace Globals
