#include "core/GlobalsLog.h"
#include "core/GlobalsStrings.h"
#include "platform/net/HttpClient.h"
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
#include <optional>

namespace Globals {

namespace {
// As every connection to a receiver: an unreachable one fails fast.
constexpr int kConnectMs = 5000;
// The longest a wait sleeps before it looks whether the work queue is stopping.
constexpr int kLookMs = 250;

// The telnet dialogue of one path check: everything the receiver prints is collected (options
// refused), and each wait ends as soon as what it waits for has come.
class PathCheckTelnet {
public:
    PathCheckTelnet() {
        static const telnet_telopt_t none[] = {{-1, 0, 0}};
        telnet_ = telnet_init(none, &PathCheckTelnet::onEvent, 0, this);
    }
    ~PathCheckTelnet() { telnet_free(telnet_); }
    PathCheckTelnet(const PathCheckTelnet&) = delete;
    PathCheckTelnet& operator=(const PathCheckTelnet&) = delete;

    bool connect(const QString& host, quint16 port) {
        socket_.connectToHost(host, port);
        return socket_.waitForConnected(kConnectMs);
    }
    // Waits until seen(the text received from position from on) holds: false when the connection
    // ended, seconds passed or the work queue stops first.
    bool waitFor(qsizetype from, int seconds, const std::function<bool(const QString& text)>& seen) {
        const QDeadlineTimer deadline(qint64(seconds) * 1000);
        for (;;) {
            pump();
            if (seen(QString::fromUtf8(received_.mid(from))))
                return true;
            if (socket_.state() != QAbstractSocket::ConnectedState || deadline.hasExpired() ||
                HttpClient::stopRequested())
                return false;
            socket_.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), kLookMs)));
        }
    }
    void sendLine(const QString& line) {
        // A path's bytes that are no UTF-8 are sent as they are (see PathBytes).
        const QByteArray data = PathBytes::encode(line) + "\r\n";
        telnet_send(telnet_, data.constData(), size_t(data.size()));
        socket_.flush();
    }
    // Where the text received so far ends.
    qsizetype end() const { return received_.size(); }
    QString text() const { return QString::fromUtf8(received_); }

private:
    void pump() {
        const QByteArray in = socket_.readAll();
        if (!in.isEmpty())
            telnet_recv(telnet_, in.constData(), size_t(in.size()));
    }
    static void onEvent(telnet_t*, telnet_event_t* ev, void* user) {
        auto* self = static_cast<PathCheckTelnet*>(user);
        if (ev->type == TELNET_EV_DATA)
            self->received_.append(ev->data.buffer, qsizetype(ev->data.size));
        else if (ev->type == TELNET_EV_SEND)
            self->socket_.write(ev->data.buffer, qint64(ev->data.size));
    }

    telnet_t* telnet_ = nullptr;
    QTcpSocket socket_;
    QByteArray received_;
};

bool hasLoginPrompt(const QString& text) {
    return text.trimmed().endsWith(QLatin1String("login:"), Qt::CaseInsensitive);
}

// A shell prompt that does not name the user ("# ", "$ "): the last line, after a line break, ends
// as a prompt does. A line cut short in the middle ("Login inc") is none.
bool endsInPrompt(const QString& text) {
    const qsizetype lastBreak =
        qMax(text.lastIndexOf(QLatin1Char('\n')), text.lastIndexOf(QLatin1Char('\r')));
    if (lastBreak < 0)
        return false;
    const QString last = text.mid(lastBreak + 1).trimmed();
    return !last.isEmpty() && QStringLiteral("#$%>").contains(last.back());
}

class PathCheckRun {
public:
    explicit PathCheckRun(const PathCheckLimits& limits) : limits_(limits) {}

    PathCheck run(const QString& path, bool directory) {
        const QString flag = directory ? QStringLiteral("-d") : QStringLiteral("-f");
        WriteToDebugWindow(QStringLiteral("Checking path exists: ") + path + QStringLiteral(" directory= ") +
                           BooleanToString(directory));
        // A line break cannot be typed inside a name: the terminal ends the line there.
        if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
            return unchecked(QStringLiteral("a line break cannot be typed in a path"));
        const Dreambox::State s = Dreambox::state();
        password_ = s.BoxPassword;
        WriteToDebugWindow(QStringLiteral("sh.Execute \"telnet \"") + Dreambox::BoxIpTelnet());
        if (!telnet_.connect(s.BoxIP, quint16(Dreambox::BoxTelnetPort())))
            return unchecked(QStringLiteral("no connection"));
        if (!telnet_.waitFor(0, limits_.loginSec, hasLoginPrompt))
            return unchecked(QStringLiteral("no login prompt"));

        WriteToDebugWindow(QStringLiteral("sh.WriteLine ") + s.BoxUserName);
        qsizetype mark = telnet_.end();
        telnet_.sendLine(s.BoxUserName);
        // The shell's prompt names the user ("root@dm7080:~# "), unless it is another shell's.
        const QString marker = s.BoxUserName + QLatin1Char('@');
        bool asked = false;
        if (!telnet_.waitFor(mark, limits_.loginSec, [&](const QString& text) {
                asked = text.contains(QLatin1String("password:"), Qt::CaseInsensitive);
                return asked || text.contains(marker, Qt::CaseInsensitive);
            }))
            return unchecked(QStringLiteral("no password prompt"));
        if (asked) {
            WriteToDebugWindow(QStringLiteral("sh.WriteLine ") + s.BoxUserName);
            mark = telnet_.end();
            telnet_.sendLine(s.BoxPassword);
            bool refused = false;
            if (!telnet_.waitFor(mark, limits_.loginSec, [&](const QString& text) {
                    refused = text.contains(QLatin1String("login incorrect"), Qt::CaseInsensitive);
                    return refused || text.contains(marker, Qt::CaseInsensitive) || endsInPrompt(text);
                }))
                return unchecked(QStringLiteral("no shell prompt"));
            if (refused)
                return unchecked(QStringLiteral("login refused"));
        }

        // The answers are typed split, so that the terminal's echo of the line never holds one whole,
        // wherever the line is cut, and they carry a token of this call's, which no path holds.
        const QString token = QString::number(QRandomGenerator::global()->generate64(), 16);
        const QString yes = QStringLiteral("TRUE-") + token + QLatin1Char('>');
        const QString no = QStringLiteral("FALSE-") + token + QLatin1Char('>');
        const QString command = QStringLiteral("if [ ") + flag + QLatin1Char(' ') + ShellQuoted(path) +
                                QStringLiteral(" ]; then echo \"<\"\"") + yes +
                                QStringLiteral("\"; else echo \"<\"\"") + no + QStringLiteral("\"; fi");
        WriteToDebugWindow(command);
        mark = telnet_.end();
        // A long path would be cut short by the receiver's line editor; the shell joins the pieces.
        for (const QString& line : TelnetSocketQNL::TypedLines(command))
            telnet_.sendLine(line);
        // Only the shell's answer holds one whole: not the echo of the line, nor any path.
        std::optional<PathCheck> answer;
        telnet_.waitFor(mark, limits_.answerSec, [&](const QString& text) {
            if (text.contains(QLatin1Char('<') + yes))
                answer = PathCheck::There;
            else if (text.contains(QLatin1Char('<') + no))
                answer = PathCheck::Absent;
            return answer.has_value();
        });
        telnet_.sendLine(QStringLiteral("exit"));
        if (!answer)
            return unchecked(QStringLiteral("no answer within ") + QString::number(limits_.answerSec) +
                             QStringLiteral(" s"));
        logResult();
        return *answer;
    }

private:
    PathCheck unchecked(const QString& why) {
        logResult();
        WriteToDebugWindow(QStringLiteral("Path not checked: ") + why);
        return PathCheck::Unchecked;
    }
    void logResult() {
        QString output = telnet_.text();
        if (output.isEmpty())
            return;
        // A receiver that echoes what is typed at its password prompt never puts it in the log.
        if (!password_.trimmed().isEmpty())
            output.replace(password_.trimmed(), QStringLiteral("********"));
        WriteToDebugWindow(QStringLiteral("Result: \n") + output);
    }

    const PathCheckLimits limits_;
    PathCheckTelnet telnet_;
    QString password_;
};
} // namespace

PathCheckLimits& pathCheckLimits() {
    static PathCheckLimits limits;
    return limits;
}

void PathExists(QObject* context, const QString& path, bool directory, std::function<void(PathCheck)> done) {
    // The limits as they are now: the work runs on the queue's thread.
    const PathCheckLimits limits = pathCheckLimits();
    ReceiverQueue::post(
        context, [path, directory, limits] { return PathCheckRun(limits).run(path, directory); },
        [done = std::move(done)](PathCheck answer) {
            if (done)
                done(answer);
        });
}

} // namespace Globals
