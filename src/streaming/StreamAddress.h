#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

// The outside address of the program's network stream and the public address of this
// computer.
namespace StreamAddress {

// "http://" + login + host + ":" + port. The login goes in only when asked for and both user
// and password are set; its parts are percent-encoded, so a ":" or "@" in them cannot change
// the host. The host is taken as it is (the callers trim it).
QString compose(const QString& host, const QString& port, const QString& user, const QString& password,
                bool includeLogin);
// The same with the password shown as dots (for the window's label).
QString composeMasked(const QString& host, const QString& port, const QString& user, const QString& password,
                      bool includeLogin);

// The one-entry playlist of the outside address: CR line ends, none after the address.
QByteArray playlist(const QString& address);

// The dotted IPv4 address in an answer (surrounding white space allowed); empty when the
// answer is anything else.
QString ipv4From(const QByteArray& answer);

// Asks the public-address service (the preference "PublicAddressServiceURL", empty by
// default) off the GUI thread, with a time-out of 5 seconds, and calls done on the GUI thread
// with the address, or with an empty text when there is none (no service set, no answer,
// an HTTP error, an answer that is no IPv4 address). Nothing is called once context is gone.
void fetchPublicAddress(QObject* context, std::function<void(const QString& address)> done);
// The service's address as set; empty when none is.
QString serviceUrl();

} // namespace StreamAddress
