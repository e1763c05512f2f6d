// Requests per second of the built-in web server on loopback, measured with Debian's wrk, and
// how late the GUI thread answers its own events meanwhile. Each connection carries one request
// (the server closes it after the answer); wrk resumes its TLS sessions as a browser does.
//
// Runs: plain HTTP on a static picture and a style sheet, the login page with the log switched
// on (and its window open), and HTTPS on the style sheet; each with 50 and with 200 clients.
// Bars: plain static >= 5,000 requests/s, login page with logging >= 2,000, HTTPS >= 1,000; the
// GUI's worst response while they run <= 100 ms.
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
#include <memory>
#include <vector>

#include "core/GlobalsHooks.h"
#include "core/QuarnPrefs.h"
#include "webif/WebCertificate.h"
#include "ui/DropOnRowListbox.h"
#include "webif/WebIfLog.h"
#include "webif/WebIfModule.h"
#include "webif/WebServer.h"
#include "webif/wWebInterfaceInfo.h"
#include "support/Figures.h"

namespace {

struct Run {
    double rate = -1;
    QString errors;
    int guiWorstMs = 0;
    int guiP99Ms = 0;
};

// wrk against url for five seconds while a GUI timer asks every 10 ms how late it comes.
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
    wrk.start("wrk", {"-t2", QStringLiteral("-c%1").arg(clients), "-d5s", url});
    if (!wrk.waitForStarted())
        return run;
    probe.start();
    // The server answers from this thread's events while wrk runs.
    loop.exec();
    probe.stop();
    const QString raw = QString::fromUtf8(wrk.readAll());
    static const QRegularExpression rate("Requests/sec:\\s+([0-9.]+)");
    const auto m = rate.match(raw);
    run.rate = m.hasMatch() ? m.captured(1).toDouble() : -1;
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

// One request of a client of 127.0.0.2: the ms from its connect to the end of the answer
// (10,000 when none came by then).
double askFromAnotherAddress(quint16 port, bool* answered) {
    QTcpSocket client;
    client.bind(QHostAddress(QStringLiteral("127.0.0.2")));
    QEventLoop loop;
    QByteArray got;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { got += client.readAll(); });
    QObject::connect(&client, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    client.connectToHost(QHostAddress::LocalHost, port);
    client.write("GET /webif.css HTTP/1.1\r\nHost: x\r\n\r\n");
    loop.exec();
    got += client.readAll();
    *answered = got.startsWith("HTTP/1.1 200");
    return *answered ? double(clock.elapsed()) : 10000.0;
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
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
        {"static picture", &plain, "http", "bOK.gif", 5000},
        {"style sheet", &plain, "http", "webif.css", 5000},
        {"login page, logging", &plain, "http", "login.html", 2000},
        {"HTTPS style sheet", &secure, "https", "webif.css", 1000},
    };
    bool ok = true;
    for (const Case& c : cases) {
        for (int clients : {50, 200}) {
            const QString url =
                QStringLiteral("%1://127.0.0.1:%2/%3").arg(c.scheme).arg(c.server->serverPort()).arg(c.path);
            const int resumedBefore = c.server->resumedSessions();
            const Run r = measure(url, clients);
            const bool met = r.rate >= c.bar && r.guiWorstMs <= 100;
            ok = ok && met;
            std::printf("webserver: %-20s %3d clients %8.0f requests/s (bar %4.0f)  GUI worst %3d ms, 99%% %3d ms "
                        "(bar 100)%s %s\n",
                        c.what, clients, r.rate, c.bar, r.guiWorstMs, r.guiP99Ms,
                        c.server == &secure
                            ? qPrintable(QStringLiteral(", %1 resumed").arg(c.server->resumedSessions() - resumedBefore))
                            : "",
                        met ? "ok" : "BELOW BAR");
            std::printf("%s", qPrintable(r.errors));
            // One round each: the summary table judges the rate and the GUI's worst answer.
            Bench::Figure rate(QStringLiteral("web server, %1, %2 clients").arg(QLatin1String(c.what)).arg(clients),
                               c.bar, QStringLiteral("requests/s"), true);
            rate.add(r.rate);
            rate.print();
            Bench::Figure gui(QStringLiteral("GUI answer under load, %1, %2 clients").arg(QLatin1String(c.what)).arg(clients),
                              100);
            gui.add(r.guiWorstMs);
            gui.print();
        }
    }
    {
        SlowClients flood(plain.serverPort(), 300);
        // Long enough for the first of them to have had their second: places change hands.
        pause(1500);
        double worst = 0;
        int unanswered = 0;
        QList<double> all;
        for (int i = 0; i < 25; ++i) {
            bool answered = false;
            const double ms = askFromAnotherAddress(plain.serverPort(), &answered);
            unanswered += answered ? 0 : 1;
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
        answer.add(worst);
        answer.print();
    }
    // Every socket ends: the count comes back to 0 once the last clients are gone.
    QElapsedTimer settle;
    settle.start();
    while (plain.connectionCount() + secure.connectionCount() > 0 && settle.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("webserver: connections open after the runs: %d\n", plain.connectionCount() + secure.connectionCount());
    if (wWebInterfaceInfo* log = wWebInterfaceInfo::ifOpen()) {
        log->flushLog();
        std::printf("webserver: rows in the log window: %d (the newest %d kept)\n", log->lbWebIfLog->ListCount(),
                    WebIfLog::kMaxRows);
    }
    // A timing never fails the run; the table says what was met.
    (void)ok;
    return 0;
}
