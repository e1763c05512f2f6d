#pragma once
// A loopback port that refuses connections for as long as this lives: bound but never
// listening, and not shared, so no test running beside this one can take it meanwhile (as it
// could a port that was picked, closed and named).
#include <QHostAddress>
#include <QTcpSocket>

class RefusingPort {
public:
    RefusingPort() { m_socket.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress); }
    quint16 port() const { return m_socket.localPort(); }

private:
    QTcpSocket m_socket;
};
