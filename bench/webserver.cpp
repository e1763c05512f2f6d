// Requests per second of the built-in web server on loopback, measured with Debian's wrk: 50
// concurrent clients for five seconds each on the login page and on a static picture. Each
// connection carries one request (the server closes it after the answer).
// Bar: at least 2,000 requests/s for each.
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

#include "core/GlobalsHooks.h"
#include "webif/WebIfModule.h"
#include "webif/WebServer.h"

namespace {

double requestsPerSecond(quint16 port, const QString& path, QString* raw) {
    QProcess wrk;
    QEventLoop loop;
    QObject::connect(&wrk, &QProcess::finished, &loop, &QEventLoop::quit);
    wrk.setProcessChannelMode(QProcess::MergedChannels);
    wrk.start("wrk", {"-t2", "-c50", "-d5s", QString("http://127.0.0.1:%1/%2").arg(port).arg(path)});
    if (!wrk.waitForStarted())
        return -1;
    // The server answers from this thread's events while wrk runs.
    loop.exec();
    *raw = QString::fromUtf8(wrk.readAll());
    static const QRegularExpression rate("Requests/sec:\\s+([0-9.]+)");
    const auto m = rate.match(*raw);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    WebIfModule::install();
    Globals::hooks().webIFWriteLog = [](const QString&, const QString&) {};
    WebServer::answerer() = [](const QByteArray& request, const QString& client, bool secure,
                               const WebServer::Reply& reply) {
        WebIfModule::answerRawRequest(request, client, secure, reply);
    };
    WebServer server;
    if (!server.listen(0, false)) {
        std::printf("webserver: cannot listen\n");
        return 1;
    }
    bool ok = true;
    for (const char* path : {"login.html", "bOK.gif"}) {
        QString raw;
        const double rate = requestsPerSecond(server.serverPort(), QString::fromLatin1(path), &raw);
        const bool met = rate >= 2000;
        ok = ok && met;
        std::printf("webserver: %-10s %8.0f requests/s (bar 2000) %s\n", path, rate,
                    met ? "ok" : "BELOW BAR");
        if (rate < 0)
            std::printf("%s\n", qPrintable(raw));
        // wrk counts a refused or dropped connection here.
        for (const QString& line : raw.split('\n'))
            if (line.contains("Socket errors") || line.contains("Non-2xx"))
                std::printf("           %s\n", qPrintable(line.trimmed()));
    }
    return ok ? 0 : 1;
}
