// A long command's output reaching the telnet client line by line, as "find /" on a receiver
// with many files sends it: 1,000 and 8,000 pieces after the login, each read as the socket
// hands it over. The work per piece must not grow with what came before it.
// Bars: 8,000 pieces under 400 ms; the time per piece of 8,000 pieces at most twice that of
// 1,000.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "receiver/Dreambox.h"
#include "receiver/TelnetSocketQNL.h"
#include "support/Figures.h"

namespace {

// A session logged in on a loopback connection, running "find /", fed n lines of its output;
// the milliseconds the n pieces took.
double feed(QTcpServer& server, int n) {
    TelnetSocketQNL socket;
    auto queue = std::make_shared<TelnetQueue>();
    queue->doCommand(QStringLiteral("find /"));
    QObject::connect(&socket, &TelnetSocketQNL::LoginSuccess, &socket, [&] { socket.PerformQueue(queue); });
    socket.Login();
    while (!server.hasPendingConnections() || !socket.IsConnected())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    socket.receive("box login: ");
    socket.receive("root\r\nPassword: ");
    socket.receive("\r\nroot@box:~# ");
    if (!socket.LoggedIn || socket.QueueCount != 1) {
        std::fprintf(stderr, "the login did not succeed\n");
        std::exit(1);
    }
    socket.receive("find /\r\n");
    QList<QByteArray> lines;
    lines.reserve(n);
    for (int i = 0; i < n; ++i)
        lines << QByteArray("/media/hdd/movie/.Trash/recording ") + QByteArray::number(i) +
                     " - Das Erste HD.ts.ap\r\n";
    QElapsedTimer t;
    t.start();
    for (const QByteArray& line : std::as_const(lines))
        socket.receive(line);
    const double ms = t.nsecsElapsed() / 1e6;
    socket.receive("root@box:~# ");
    if (socket.QueueCount != 1 || !socket.Result.endsWith(QStringLiteral("root@box:~# "))) {
        std::fprintf(stderr, "the output was not read\n");
        std::exit(1);
    }
    socket.ShutDown();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    QCoreApplication app(argc, argv);
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    Dreambox::State& box = Dreambox::state();
    box.BoxIP = QStringLiteral("127.0.0.1");
    box.BoxIsInternet = true; // the forwarded telnet port is the server's
    box.BoxServerTelnetPort = QString::number(server.serverPort());
    box.BoxUserName = QStringLiteral("root");
    box.BoxPassword = QStringLiteral("dreambox");

    Bench::Figure total(QStringLiteral("telnet output of 8,000 pieces"), 400);
    Bench::Figure growth(QStringLiteral("telnet time per piece, 8,000 vs 1,000"), 2, QStringLiteral("x"));
    for (int round = 0; round < 5; ++round) {
        const double small = feed(server, 1000);
        const double large = feed(server, 8000);
        const double ratio = (large / 8000) / (small / 1000);
        std::printf("  round %d: 1,000 pieces %.1f ms, 8,000 pieces %.1f ms; per piece %.2fx\n", round + 1,
                    small, large, ratio);
        total.add(large);
        growth.add(ratio);
    }
    total.print();
    growth.print();
    return 0;
}
