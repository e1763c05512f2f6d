// Requests per second of the built-in web server on loopback, measured with Debian's wrk, each
// against a floor measured just before it in the same round: the same wrk against a bare server
// of the same kind (webserver/floor.cpp: Qt's sockets and OpenSSL directly, one thread, the
// same answer bytes, one request per connection, and for HTTPS the same key, protocols, suites,
// session cache and tickets). Each connection carries one request (the server closes it after
// the answer); wrk resumes its TLS sessions as a browser does. How fast TLS is here depends on
// the machine's OpenSSL and its configuration as much as on the server: both servers and wrk
// use them, and the floor says what it negotiated.
//
// Runs: plain HTTP on a static picture and a style sheet, the login page with the log switched
// on (and its window open), and HTTPS on the style sheet; each with 50 and with 200 clients, in
// kRounds rounds (the first is the server's first meeting with that load, judged with those of
// the processes that scripts/bench runs for first rounds alone; an argument gives another number
// of rounds). The floor of each round is the mean of the bare server's runs just
// before and just after the program's. All of wrk's
// clients come from one address, which holds at most half the program's places: with 200 of
// them the program serves 100 at a time and the bare server all, so it may beat its floor there.
//
//   figure                             bar     what it holds to
//   static picture, style sheet        >= 0.35 what the program adds per request to a bare
//     / floor                                  server (the request handed to the GUI thread and
//                                              back, places and time-outs) stays within about
//                                              twice the bare server's work; 0.5 to 0.9 here
//   login page, logging / floor        >= 0.3  the page built and a log row added per request
//                                              as well; 0.5 to 0.9 here
//   HTTPS style sheet / floor          >= 0.7  TLS on the network thread as dear as the bare
//                                              server's: 0.9 to 1.3 here (0.9 to 1.0 with
//                                              OpenSSL's default groups). One that resumes no
//                                              session reaches 0.6 to 0.75 where the key
//                                              exchange is cheap (X25519), 0.9 where it is not
//   HTTPS resumed / floor              >= 0.9  the share of connections that resumed a
//                                              session, to the bare server's (96-99 % of them
//                                              with 50 clients): a server without resumption
//                                              has none, which its rate alone does not show
//                                              where a slow key exchange (P-384) dominates
//   GUI answer under load              < 100 ms what a user meets in the window meanwhile
//
// Then 300 slow clients of one address (a head that never ends, each connecting again as soon as
// it is dropped) while a client of another address asks for the style sheet every 200 ms: its
// slowest answer, from its connect to the end of the answer, <= 1,000 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/GlobalsHooks.h"
#include "core/QuarnPrefs.h"
#include "support/Figures.h"
#include "ui/DropOnRowListbox.h"
#include "webif/WebCertificate.h"
#include "webif/WebIfLog.h"
#include "webif/WebIfModule.h"
#include "webif/WebServer.h"
#include "webif/wWebInterfaceInfo.h"

namespace {

// The bars, and why, are in the table above.
constexpr int kRounds = 3;
constexpr int kSeconds = 3;
constexpr double kStaticBar = 0.35;
constexpr double kLoginBar = 0.3;
constexpr double kTlsBar = 0.7;
constexpr double kResumedBar = 0.9;

struct Run {
    double rate = -1;
    double requests = 0;
    QString errors;
    int guiWorstMs = 0;
    int guiP99Ms = 0;
};

// wrk against url for kSeconds while a GUI timer asks every 10 ms how late it comes.
Run measure(const QString& url, int clients) {
    Run run;
    QProcess wrk;
    QEventLoop loop;
    QObject::connect(&wrk, &QProcess::finished, &loop, &QEventLoop::quit);
    wrk.setProcessChannelMode(QProcess::MergedChannels);
    QList<int> late;
    QElapsedTimer clock;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (clock.isValid())
            late << int(std::max<qint64>(0, clock.restart() - 10));
        else
            clock.start();
    });
    wrk.start("wrk",
              {"-t2", QStringLiteral("-c%1").arg(clients), QStringLiteral("-d%1s").arg(kSeconds), url});
    if (!wrk.waitForStarted())
        return run;
    probe.start();
    // The server answers from this thread's events while wrk runs.
    loop.exec();
    probe.stop();
    const QString raw = QString::fromUtf8(wrk.readAll());
    static const QRegularExpression rate("Requests/sec:\\s+([0-9.]+)");
    static const QRegularExpression requests("([0-9]+) requests in");
    const auto m = rate.match(raw);
    run.rate = m.hasMatch() ? m.captured(1).toDouble() : -1;
    run.requests = requests.match(raw).captured(1).toDouble();
    // wrk counts a refused or dropped connection here.
    for (const QString& line : raw.split('\n'))
        if (line.contains("Socket errors") || line.contains("Non-2xx"))
            run.errors += QStringLiteral("           ") + line.trimmed() + QLatin1Char('\n');
    if (run.rate < 0)
        run.errors += raw;
    std::sort(late.begin(), late.end());
    if (!late.isEmpty()) {
        run.guiWorstMs = late.last();
        run.guiP99Ms = late.at(qMin(late.size() - 1, late.size() * 99 / 100));
    }
    return run;
}

// The bare server's run: wrk's figures and what the floor counted.
struct FloorRun {
    Run run;
    double resumed = 0;
    QString tls;
    // Of the requests, in %.
    double resumedShare() const { return run.requests > 0 ? 100 * resumed / run.requests : 0; }
};

void writeBlob(QProcess& p, const QByteArray& bytes) {
    p.write(QByteArray::number(bytes.size()) + '\n');
    p.write(bytes);
}

// The same wrk against a fresh floor server that answers every request with answer, over TLS
// with identity when it is given.
FloorRun measureFloor(const QByteArray& answer, const WebCertificate::Identity* identity, int clients) {
    FloorRun f;
    QProcess floor;
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    floor.start(QStringLiteral(BENCH_FLOOR_WEBSERVER), identity ? QStringList{"--tls"} : QStringList{});
    if (!floor.waitForStarted()) {
        std::printf("webserver: the floor server does not start\n");
        std::exit(1);
    }
    writeBlob(floor, answer);
    if (identity) {
        writeBlob(floor, identity->certificatePem);
        writeBlob(floor, identity->keyPem);
        writeBlob(floor, identity->passPhrase);
    }
    QByteArray line;
    while (!line.endsWith('\n') && floor.waitForReadyRead(10000))
        line += floor.readLine();
    const quint16 port = line.startsWith("port ") ? quint16(line.mid(5).trimmed().toUInt()) : 0;
    if (port == 0) {
        std::printf("webserver: the floor server does not listen\n");
        std::exit(1);
    }
    f.run = measure(QStringLiteral("%1://127.0.0.1:%2/").arg(identity ? "https" : "http").arg(port), clients);
    floor.closeWriteChannel();
    floor.waitForFinished(10000);
    // "served N resumed N protocol P cipher C group G"
    const QList<QByteArray> stats = floor.readAll().trimmed().split(' ');
    if (stats.size() == 10) {
        f.resumed = stats.at(3).toDouble();
        f.tls = QStringLiteral("%1, %2, key exchange %3")
                    .arg(QString::fromLatin1(stats.at(5)), QString::fromLatin1(stats.at(7)),
                         QString::fromLatin1(stats.at(9)));
    }
    return f;
}

// Clients of 127.0.0.1 that send the start of a head and never its end, and connect again as
// soon as they are dropped.
class SlowClients {
public:
    SlowClients(quint16 port, int count) : m_port(port) {
        for (int i = 0; i < count; ++i) {
            auto* s = new QTcpSocket(&m_owner);
            QObject::connect(s, &QAbstractSocket::stateChanged, s,
                             [this, s](QAbstractSocket::SocketState state) {
                                 if (state == QAbstractSocket::UnconnectedState && !m_stopped)
                                     QTimer::singleShot(0, s, [this, s] { open(s); });
                             });
            open(s);
        }
    }
    ~SlowClients() {
        m_stopped = true;
        qDeleteAll(m_owner.children());
    }
    int reconnects() const { return m_opened - int(m_owner.children().size()); }

private:
    void open(QTcpSocket* s) {
        if (m_stopped || s->state() != QAbstractSocket::UnconnectedState)
            return;
        ++m_opened;
        s->connectToHost(QHostAddress::LocalHost, m_port);
        s->write("GET /webif.css HTTP/1.1\r\nHost: x\r\n");
    }
    quint16 m_port;
    QObject m_owner;
    bool m_stopped = false;
    int m_opened = 0;
};

void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One request for path from the address from: the whole answer, and in ms the time from the
// connect to its end (10,000 when none came by then).
QByteArray ask(quint16 port, const QByteArray& path, const QString& from, double* ms) {
    QTcpSocket client;
    client.bind(QHostAddress(from));
    QEventLoop loop;
    QByteArray got;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { got += client.readAll(); });
    QObject::connect(&client, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    client.connectToHost(QHostAddress::LocalHost, port);
    client.write("GET /" + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    loop.exec();
    got += client.readAll();
    *ms = got.startsWith("HTTP/1.1 200") ? double(clock.elapsed()) : 10000.0;
    return got;
}

// The web server's own key and certificate, made on first use (the server reads the same).
WebCertificate::Identity identity() {
    WebCertificate::Identity id;
    QEventLoop loop;
    bool done = false;
    WebCertificate::obtain(WebServer::certificateAddresses()(), [&](const WebCertificate::Identity& got) {
        id = got;
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
    if (!id.error.isEmpty()) {
        std::printf("webserver: no key: %s\n", qPrintable(id.error));
        std::exit(1);
    }
    return id;
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    const int rounds = Bench::rounds(argc > 1 ? std::max(1, std::atoi(argv[1])) : kRounds);
    // The HTTPS key, the preferences and the log file of the run go to a folder of its own.
    QTemporaryDir config;
    qputenv("VELTRANO_CONFIG_DIR", config.path().toUtf8());
    QApplication app(argc, argv);
    QuarnPrefs::reset();
    WebCertificate::PassPhraseStore::set(WebCertificate::PassPhraseStore::preferences());
    WebIfModule::install();
    // Logging on, its window open: every request of the login page adds a row.
    Globals::hooks().prefsControl = [](const QString& name) {
        return name == QLatin1String("cbWebInterfaceDoLogging") ? QVariant(true) : QVariant();
    };
    wWebInterfaceInfo::install();
    wWebInterfaceInfo::instance();
    WebServer::answerer() = [](const QByteArray& request, const QString& client, bool secure,
                               const WebServer::Reply& reply) {
        WebIfModule::answerRawRequest(request, client, secure, reply);
    };
    const WebCertificate::Identity key = identity();
    WebServer plain;
    WebServer secure;
    if (!plain.listen(0, false) || !secure.listen(0, true)) {
        std::printf("webserver: cannot listen\n");
        return 1;
    }
    struct Case {
        const char* what;
        WebServer* server;
        const char* scheme;
        const char* path;
        double bar;
    };
    const Case cases[] = {
        {"static picture", &plain, "http", "bOK.gif", kStaticBar},
        {"style sheet", &plain, "http", "webif.css", kStaticBar},
        {"login page, logging", &plain, "http", "login.html", kLoginBar},
        {"HTTPS style sheet", &secure, "https", "webif.css", kTlsBar},
    };
    for (const Case& c : cases) {
        // The floor serves the bytes the program answers.
        double ms = 0;
        const QByteArray answer = ask(plain.serverPort(), c.path, QStringLiteral("127.0.0.1"), &ms);
        if (!answer.startsWith("HTTP/1.1 200")) {
            std::printf("webserver: no answer for %s\n", c.path);
            return 1;
        }
        const bool tls = c.server == &secure;
        for (int clients : {50, 200}) {
            const QString url =
                QStringLiteral("%1://127.0.0.1:%2/%3").arg(c.scheme).arg(c.server->serverPort()).arg(c.path);
            const QString what = QStringLiteral("%1, %2 clients").arg(QLatin1String(c.what)).arg(clients);
            Bench::PairedRatioFigure rate(QStringLiteral("web server, ") + what, QStringLiteral("requests/s"),
                                          c.bar, true);
            Bench::PairedRatioFigure resumed(QStringLiteral("HTTPS resumed, %1 clients").arg(clients),
                                             QStringLiteral("%"), kResumedBar, true);
            Bench::Figure gui(QStringLiteral("GUI answer under load, ") + what, 100);
            // The floor of a round: the bare server's runs just before and just after it.
            FloorRun before = measureFloor(answer, tls ? &key : nullptr, clients);
            for (int round = 1; round <= rounds; ++round) {
                const int resumedBefore = c.server->resumedSessions();
                const Run r = measure(url, clients);
                const int resumedNow = c.server->resumedSessions() - resumedBefore;
                const FloorRun after = measureFloor(answer, tls ? &key : nullptr, clients);
                const double floorRate = (before.run.rate + after.run.rate) / 2;
                rate.add(r.rate, floorRate);
                gui.add(r.guiWorstMs);
                std::printf(
                    "webserver: %-20s %3d clients, round %d: %8.0f requests/s, floor %8.0f (%.0f, %.0f)  "
                    "GUI worst %3d ms, 99%% %3d ms",
                    c.what, clients, round, r.rate, floorRate, before.run.rate, after.run.rate, r.guiWorstMs,
                    r.guiP99Ms);
                if (tls) {
                    const double floorShare = (before.resumedShare() + after.resumedShare()) / 2;
                    resumed.add(r.requests > 0 ? 100 * resumedNow / r.requests : 0, floorShare);
                    std::printf("; resumed %d of %.0f, floor %.1f %% (%s)", resumedNow, r.requests,
                                floorShare, qPrintable(after.tls));
                }
                std::printf(
                    "\n%s%s",
                    qPrintable(after.run.errors.isEmpty() ? QString() : "  floor:\n" + after.run.errors),
                    qPrintable(r.errors));
                before = after;
            }
            rate.print();
            if (tls)
                resumed.print();
            gui.print();
        }
    }
    // The worst of many answers, a figure of the whole run: no first round of it.
    if (!Bench::firstRoundsOnly()) {
        SlowClients flood(plain.serverPort(), 300);
        // Long enough for the first of them to have had their second: places change hands.
        pause(1500);
        double worst = 0;
        int unanswered = 0;
        QList<double> all;
        for (int i = 0; i < 25; ++i) {
            double ms = 0;
            ask(plain.serverPort(), "webif.css", QStringLiteral("127.0.0.2"), &ms);
            unanswered += ms >= 10000 ? 1 : 0;
            worst = std::max(worst, ms);
            all << ms;
            pause(200);
        }
        std::sort(all.begin(), all.end());
        std::printf(
            "webserver: beside 300 slow clients (%d times connected again): another address answered in "
            "%.0f ms median, %.0f ms at worst, %d unanswered (bar 1000 ms) %s\n",
            flood.reconnects(), all.at(all.size() / 2), worst, unanswered,
            worst <= 1000 ? "ok" : "ABOVE BAR");
        Bench::Figure answer(QStringLiteral("answer beside 300 slow clients, worst"), 1000);
        answer.wholeRun();
        answer.add(worst);
        answer.print();
    }
    // Every socket ends: the count comes back to 0 once the last clients are gone.
    QElapsedTimer settle;
    settle.start();
    while (plain.connectionCount() + secure.connectionCount() > 0 && settle.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("webserver: connections open after the runs: %d\n",
                plain.connectionCount() + secure.connectionCount());
    if (wWebInterfaceInfo* log = wWebInterfaceInfo::ifOpen()) {
        log->flushLog();
        std::printf("webserver: rows in the log window: %d (the newest %d kept)\n",
                    log->lbWebIfLog->ListCount(), WebIfLog::kMaxRows);
    }
    // A timing never fails the run; the table says what was met.
    return 0;
}
