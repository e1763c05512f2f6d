#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace Dreambox {
struct State;
}
namespace HttpClient {
struct Request;
struct Response;
} // namespace HttpClient

// Receivers serve their web interface with self-signed certificates, so HTTPS trusts a
// receiver's key the first time it is seen and pins it to the receiver profile; a later
// connection that shows another key is refused. Safe to use from any thread.
namespace ReceiverCertificates {

// The profile a pin belongs to: the receiver's name and the host and port it is reached at.
QString profileKey(const QString& boxName, const QString& host, int port);
// The profile of a receiver's web interface: its forwarded HTTP port over the internet, else its
// web-interface port.
QString profileOf(const Dreambox::State& box);
// "Name" (host:port), for the user.
QString describeProfile(const QString& profile);

// The pinned key (base64 SHA-256 of the public key), or empty when none is pinned yet; nothing
// where the store is there and could not be read whole, or is damaged: that proves no pin
// absent, so no key may be trusted then.
std::optional<QByteArray> pin(const QString& profile);
// Pins a key for a profile that has none; a pinned key is never replaced here. A store that
// could not be read is never written over: every other pin would be lost.
void trustOnFirstUse(const QString& profile, const QByteArray& key);
// Forgets a profile's pin, so that the next connection trusts the key it then sees (the
// user accepts a receiver's new certificate). Nothing changes where the store could not be read.
void forget(const QString& profile);
// The store could not be read (pin() gave nothing): true for the first such report since the
// store was last read (or since reset()), for the caller to tell the user unreadableMessage().
bool reportUnreadable();
QString unreadableMessage();

// Called (on the thread that made the request) when a receiver showed a key other than its
// pinned one; the request was not sent. Called once per profile and run of the program, and
// again after the profile's pin was forgotten. Without a handler (an empty one restores that)
// the user is asked on the GUI thread, No the default, whether to forget the pin
// (askToForget).
using ChangedKeyHandler = std::function<void(const QString& profile, const QString& message)>;
void setChangedKeyHandler(ChangedKeyHandler handler);
// True when this is the first report of the profile in this run and nobody took it (there is
// no application to ask in).
bool reportChangedKey(const QString& profile);
QString changedKeyMessage();
// Asks, on the GUI thread and with No the default, whether to forget the profile's pin, and
// forgets it on Yes. message: the question; the receiver's name and address explain it. True
// for Yes. Call it on the GUI thread.
bool askToForget(const QString& profile, const QString& message);

// A request to a receiver's web interface (the receiver's own, a movie download, the recording
// relay), made now with what the store holds now: the profile's pinned key, or none yet (trust on
// first use). An address that is no HTTPS one is left alone. False where the pins could not be
// read: the request then keeps the system's certificate check, which a receiver's own
// certificate does not pass. refuses: the caller does not send it then, and the user is told
// unreadableMessage() once (reportUnreadable); otherwise it goes with the system's check, and a
// message that says no connection was made would not hold.
bool applyPin(const QString& profile, HttpClient::Request& request, bool refuses = true);
// After such a request: true where its answer may be used, the key the receiver showed pinned
// where none was. False where it showed another key than the pinned one: that is reported as for
// every other request (reportChangedKey, so the user is asked whether to forget the old key), and
// *tell is set where nobody could be asked and the caller is to tell changedKeyMessage().
bool checkAnswer(const QString& profile, const HttpClient::Request& request, const HttpClient::Response& response,
                 bool* tell = nullptr);
// A key (base64 SHA-256 of a public key) that a receiver's page showed a view of its own (the
// teletext): true where it is the pinned one, or pinned now where none was; another key is
// reported as by checkAnswer, an unreadable store accepts nothing.
bool acceptKey(const QString& profile, const QByteArray& key);

// The file the pins are kept in (inside the preferences folder).
QString storeFile();
// Drops what is cached in memory (tests that switch preference folders).
void reset();

} // namespace ReceiverCertificates
