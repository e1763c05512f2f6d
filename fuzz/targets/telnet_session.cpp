// The telnet client's session as a receiver sends it: the login prompt, the echo of what the
// client types, the password prompt, the shell prompt and the output, in pieces cut anywhere.
// All that came is shown (Output), each secret as asterisks: the login password until the
// login has succeeded (and the rest of its echo begun before), a secret the owner added
// throughout. Cut where it may be, a secret never shows in Output, in Result or in
// DebugText, and the shown text is the text that came with its secrets replaced as a whole.
//
// Input: one byte of switches (bits 0-1: the password; bit 2: a console whose owner added a
// secret), then the receiver's text: byte 0x1E cuts it into pieces, byte 0x01 stands for the
// password and 0x02 for the added secret; byte 0xFF (telnet commands) is left out.
#include "../FuzzTarget.h"

#include "receiver/Dreambox.h"
#include "receiver/TelnetSocketQNL.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// Named: the replay program builds every target into one unit.
namespace telnetSession {

// Passwords of small letters and digits, the added secret of capitals and "_": no occurrence
// of one can overlap one of the other. No "*": asterisks are what a secret becomes.
const char* const kPasswords[] = {"dreambox", "pw", "aabaab", "q"};
const QString kAdded = QStringLiteral("NEW_PASS");

QTcpServer& server() {
    static QTcpServer* s = [] {
        auto* listening = new QTcpServer;
        Fuzz::check(listening->listen(QHostAddress::LocalHost, 0), "a loopback port");
        return listening;
    }();
    return *s;
}

QString replaced(QString text, const QStringList& secrets) {
    for (const QString& secret : secrets)
        text.replace(secret, QStringLiteral("********"));
    return text;
}

} // namespace telnetSession

FUZZ_TARGET(telnet_session) {
    if (size == 0)
        return 0;
    const uint8_t switches = data[0];
    const QString password = QString::fromLatin1(telnetSession::kPasswords[switches & 3]);
    const bool console = switches & 4;

    QList<QByteArray> pieces;
    QByteArray piece;
    for (size_t i = 1; i < size; ++i) {
        const char c = char(data[i]);
        if (c == '\x1e') {
            pieces << piece;
            piece.clear();
        } else if (c == '\x01') {
            piece += password.toLatin1();
        } else if (c == '\x02') {
            piece += telnetSession::kAdded.toLatin1();
        } else if (c != '\xff') {
            piece += c;
        }
    }
    pieces << piece;

    Dreambox::reset();
    Dreambox::State& box = Dreambox::state();
    box.BoxIP = QStringLiteral("127.0.0.1");
    box.BoxIsInternet = true;
    box.BoxServerTelnetPort = QString::number(telnetSession::server().serverPort());
    box.BoxUserName = QStringLiteral("root");
    box.BoxPassword = password;

    TelnetSocketQNL socket;
    socket.Interactive = console;
    if (console)
        socket.addSecret(telnetSession::kAdded);
    auto queue = std::make_shared<TelnetQueue>();
    queue->doCommand(QStringLiteral("ls /media/hdd/movie"));
    queue->doCommand(QStringLiteral("echo done"));
    bool ended = false;
    QString shown;
    const auto noSecretIn = [&](const QString& text, const char* where) {
        Fuzz::check(!console || !text.contains(telnetSession::kAdded), where, text);
        Fuzz::check(socket.LoggedIn || !text.contains(password), where, text);
    };
    QObject::connect(&socket, &TelnetSocketQNL::Output, &socket, [&](const QString& text) {
        shown += text;
        noSecretIn(socket.Result, "Result");
    });
    QObject::connect(&socket, &TelnetSocketQNL::LoginSuccess, &socket, [&] {
        noSecretIn(socket.Result, "Result");
        noSecretIn(socket.DebugText, "DebugText");
        if (!console)
            socket.PerformQueue(queue);
    });
    QObject::connect(&socket, &TelnetSocketQNL::LoginFailed, &socket, [&] { ended = true; });
    QObject::connect(&socket, &TelnetSocketQNL::Error, &socket,
                     [&](qint32, const QString&) { ended = true; });
    QObject::connect(&socket, &TelnetSocketQNL::QueueCompleted, &socket,
                     [&](const TelnetQueuePtr&) { ended = true; });
    QObject::connect(&socket, &TelnetSocketQNL::SessionClosed, &socket, [&] { ended = true; });
    socket.Login();
    const QDeadlineTimer deadline(30000);
    while ((!telnetSession::server().hasPendingConnections() || !socket.IsConnected()) &&
           !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    Fuzz::check(socket.IsConnected(), "connected on loopback");
    std::unique_ptr<QTcpSocket> peer(telnetSession::server().nextPendingConnection());

    // What came before the login (the piece that logged in too) and after it, as decoded.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString before, after, shownBefore, debugBefore;
    bool loggedIn = false;
    for (const QByteArray& p : std::as_const(pieces)) {
        if (ended)
            break;
        (loggedIn ? after : before) += decoder.decode(p);
        socket.receive(p);
        if (!loggedIn && socket.LoggedIn) {
            loggedIn = true;
            shownBefore = shown;
            debugBefore = socket.DebugText;
        }
        noSecretIn(socket.Result, "Result");
    }
    if (!ended)
        socket.Disconnect();
    if (!loggedIn) {
        shownBefore = shown;
        debugBefore = socket.DebugText;
    }
    QStringList secrets{password};
    if (console)
        secrets << telnetSession::kAdded;
    // After the login the password is text like any other (but for the rest of an echo begun
    // before): where it does not come then, the whole session reads as with every secret hidden.
    if (!after.contains(password))
        Fuzz::check(shown == telnetSession::replaced(before + after, secrets),
                    "shown: what came, secrets hidden", shown);
    Fuzz::check(!shownBefore.contains(password), "no password shown before the login", shownBefore);
    Fuzz::check(!debugBefore.contains(password), "no password in the transcript", debugBefore);
    if (console) {
        Fuzz::check(!shown.contains(telnetSession::kAdded), "no added secret shown", shown);
        Fuzz::check(!socket.DebugText.contains(telnetSession::kAdded), "no added secret in the transcript",
                    socket.DebugText);
    }
    socket.ShutDown();
    return 0;
}
