#pragma once
#include <QString>

// Where a phone stands: on this computer, in its local network, or out on the internet; and
// the host name by which it reaches this computer's streams.
namespace MobileNetwork {

// The client is this computer, or lies in the local address's subnet (prefixLength bits).
// A client 10.1.2.3 is not in 110.1.2.0/24: addresses compare as numbers, not as text.
bool isLocal(const QString& client, const QString& local, int prefixLength);
// The local address for a local client, else the outside name (the local address when
// there is none).
QString hostFor(const QString& client, const QString& local, int prefixLength, const QString& outside);

// A login for the phone streams of one session when the Streaming page has none: the user
// "mobile" and 20 random letters and digits.
struct Login {
    QString user, password;
    bool isEmpty() const { return user.isEmpty() || password.isEmpty(); }
    // "user:password@" with both parts percent-encoded; empty when either is missing.
    QString addressPart() const;
};
Login randomLogin();

} // namespace MobileNetwork
