// A long command's output reaching the telnet client line by line, as "find /" on a receiver
// with many files sends it: 8,000 pieces after the login, each read as the socket hands it
// over. The work per piece must not grow with what came before it: the last 1,000 pieces
// take about as long as the first 1,000.
// Bars: 8,000 pieces under 400 ms; the last 1,000 pieces at most twice the time of the first.
//
// Output of blank lines shown in the console: 8,000 pieces of three line ends, each put into
// a shown console area as the console puts what the session hands it, the area painted
// between pieces. Its floor, measured in the same run, is the same number of pieces of one
// line of text each put into such an area: blank lines cost about what lines of text cost.
// Bars: at most three times the floor; the last 1,000 pieces at most twice the time of the
// first (the work per piece does not grow with the blank lines before it).
#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "receiver/Dreambox.h"
#include "receiver/GlobalsTelnet.h"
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

// Pieces put into a console area of the console's size, shown and painted after each piece;
// the area must then show `shown`.
Times show(const QString& piece, int count, const QString& shown) {
    QTextEdit area;
    area.setReadOnly(true);
    area.resize(500, 302);
    area.show();
    QCoreApplication::processEvents();
    Times times;
    QElapsedTimer t;
    t.start();
    qint64 lastStart = 0;
    for (int i = 0; i < count; ++i) {
        if (i == 1000)
            times.first = t.nsecsElapsed() / 1e6;
        if (i == count - 1000)
            lastStart = t.nsecsElapsed();
        Globals::PutTextInTelnetOutField(piece, &area);
        QCoreApplication::processEvents();
    }
    times.all = t.nsecsElapsed() / 1e6;
    times.last = times.all - lastStart / 1e6;
    if (area.toPlainText() != shown) {
        std::fprintf(stderr, "the console does not show what it was given\n");
        std::exit(1);
    }
    return times;
}

void blankLines() {
    constexpr int kPieces = 8000;
    // As the console hands the pieces on: CR LF made LF.
    const QString blank = QStringLiteral("\n\n\n");
    const QString line = QStringLiteral("/media/hdd/movie/recording - Das Erste HD.ts\n");
    // The floor: the least of three runs of lines of text, so that a busy moment does not
    // lower the bar's ratio.
    const QString lines = line.repeated(kPieces);
    double floor = show(line, kPieces, lines).all;
    for (int i = 0; i < 2; ++i)
        floor = std::min(floor, show(line, kPieces, lines).all);
    // Three line ends in a row become one, one run per piece: each piece leaves one more.
    const QString blanks(kPieces, QLatin1Char('\n'));
    Bench::RatioFigure total(QStringLiteral("telnet console, 8,000 pieces of blank lines"), floor, 3);
    Bench::Figure growth(QStringLiteral("telnet console blank lines, last 1,000 vs first"), 2, QStringLiteral("x"));
    for (int round = 0; round < Bench::rounds(3); ++round) {
        const Times times = show(blank, kPieces, blanks);
        const double ratio = times.last / times.first;
        std::printf("  round %d: 8,000 pieces of blank lines %.1f ms (floor %.1f ms); the first 1,000 %.2f ms, "
                    "the last 1,000 %.2f ms: %.2fx\n",
                    round + 1, times.all, floor, times.first, times.last, ratio);
        total.add(times.all);
        growth.add(ratio);
    }
    total.print();
    growth.print();
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    QApplication app(argc, argv);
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
    for (int round = 0; round < Bench::rounds(5); ++round) {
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
    blankLines();
    return 0;
}
