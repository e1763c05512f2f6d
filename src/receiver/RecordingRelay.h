#pragma once
#include <QString>

#include "platform/net/HttpClient.h"

// Players (VLC, ffmpeg, ffplay) read recordings through this relay instead of an address that
// carries the receiver's login: a command line, a playlist or a process list never shows the
// password. The relay listens on 127.0.0.1 only; each recording gets a path with a random
// token, so other users of this computer cannot guess it. A player's request is fetched from
// the receiver with the receiver's scheme, port, login and pinned key, and its Range header is
// passed on, so players can seek. The answer's status, size and range come back unchanged;
// a receiver that refuses the login answers 401 without asking the player for a login.
//
// Safe from any thread. The relay runs on threads of its own, which end with the application
// object at the latest.
namespace RecordingRelay {

// The relay address of a file on the current receiver (Dreambox::state()), for example
// "http://127.0.0.1:40123/9f...c1/Evening%20News.ts". The same file of the same receiver
// keeps its address. Empty for a receiver of neither generation or when the relay cannot
// listen.
QString addressFor(const QString& receiverPath);

// The relay address of a prepared request (address, login and pinned key set); name is the
// last part of the address that players show. With a receiver's HTTPS profile
// (ReceiverCertificates), each request takes the key pinned at that moment, and a changed key is
// refused with the question every other request asks.
QString addressFor(const HttpClient::Request& upstream, const QString& name,
                   const QString& certificateProfile = QString());

// Ends every connection at once (players see their stream end) and waits for the relay's
// threads. Addresses given out before stop working; the next address listens anew.
void shutdown();

} // namespace RecordingRelay
