// A long command's output reaching the telnet client line by line, as "find /" on a receiver
// with many files sends it: 8,000 pieces after the login, each read as the socket hands it
// over. The work per piece must not grow with what came before it: the last 1,000 pieces
// take about as long as the first 1,000.
// Bars: 8,000 pieces under 400 ms; the last 1,000 pieces at most twice the time of the first.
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

struct Times {
    double all = 0;   // ms, the 8,000 pieces
    double first = 0; // ms, pieces 1 to 1,000
    double last = 0;  // ms, pieces 7,001 to 8,000
};

// A session logged in on a loopback connection, running "find /", fed 8,000 lines of its
// output.
Times feed(QTcpServer& server) {
    constexpr int kPieces = 8000;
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
    lines.reserve(kPieces);
    for (int i = 0; i < kPieces; ++i)
        lines << QByteArray("/media/hdd/movie/.Trash/recording ") + QByteArray::number(i) +
                     " - Das Erste HD.ts.ap\r\n";
    Times times;
    QElapsedTimer t;
    t.start();
    qint64 lastStart = 0;
    for (int i = 0; i < kPieces; ++i) {
        if (i == 1000)
            times.first = t.nsecsElapsed() / 1e6;
        if (i == kPieces - 1000)
            lastStart = t.nsecsElapsed();
        socket.receive(lines.at(i));
    }
    times.all = t.nsecsElapsed() / 1e6;
    times.last = times.all - lastStart / 1e6;
    socket.receive("root@box:~# ");
    if (socket.QueueCount != 1 || !socket.Result.endsWith(QStringLiteral("root@box:~# "))) {
        std::fprintf(stderr, "the output was not read\n");
        std::exit(1);
    }
    socket.ShutDown();
    return times;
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
    Bench::Figure growth(QStringLiteral("telnet last 1,000 of 8,000 pieces vs first"), 2,
                         QStringLiteral("x"));
    for (int round = 0; round < 5; ++round) {
        const Times times = feed(server);
        const double ratio = times.last / times.first;
        std::printf(
            "  round %d: 8,000 pieces %.1f ms; the first 1,000 %.2f ms, the last 1,000 %.2f ms: %.2fx\n",
            round + 1, times.all, times.first, times.last, ratio);
        total.add(times.all);
        growth.add(ratio);
    }
    total.print();
    growth.print();
    return 0;
}
