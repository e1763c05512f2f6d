#pragma once
// A loopback port for a program that cannot take one from the system (VLC's HTTP output, the
// web interface's port setting). A port the system handed out and took back may be handed out
// again at once, to any of the tests running beside this one, as the source port of a
// connection: so the port comes from below the system's own range, where only the tests' own
// choices fall, chosen at random and free when chosen.
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

inline quint16 programPort() {
    quint16 systemFirst = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
        if (!bounds.isEmpty() && bounds.first().toUInt() > 11000)
            systemFirst = quint16(bounds.first().toUInt());
    }
    for (;;) {
        const auto port = quint16(10000 + QRandomGenerator::global()->bounded(systemFirst - 10000));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
}
