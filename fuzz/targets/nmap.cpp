// The network scanner's report: only addresses of the scanned network come out, each once,
// never the computer's own.
#include "../FuzzTarget.h"

#include <QHostAddress>

#include "receiver/BoxSearch.h"

FUZZ_TARGET(nmap) {
    const QString output = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString local = QStringLiteral("192.168.1.10");
    const QStringList hosts = BoxSearch::ParseScanOutput(output, BoxSearch::RemoveSuffix(local), local);
    for (const QString& host : hosts) {
        FUZZ_CHECK(host.startsWith(QStringLiteral("192.168.1.")) && host != local, host);
        FUZZ_CHECK(QHostAddress(host).protocol() == QAbstractSocket::IPv4Protocol, host);
        FUZZ_CHECK(hosts.count(host) == 1, host);
    }
    return 0;
}
