#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// Synchronous HTTP/HTTPS on libcurl. Safe to call from any thread: every call has its own
// handle and shares nothing.
namespace HttpClient {

struct Request {
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Seconds without any data before the request gives up; 0 waits forever.
    int timeoutSeconds = 0;
    // Seconds to set up the connection, so that an unreachable host fails fast.
    int connectTimeoutSeconds = 5;
    // The request line in HTTP/1.0 form, as receivers' web servers expect.
    bool http10 = true;
    bool followRedirects = false;
    // HTTPS: with a pinned key (base64 of the SHA-256 of the server's public key), the
    // connection is accepted only for that key, whoever signed it. Without one, the
    // certificate must verify against the system's authorities unless verifyPeer is off.
    QByteArray pinnedPublicKey;
    bool verifyPeer = true;
};

struct Response {
    bool ok = false; // the transfer completed (any HTTP status)
    int status = 0;
    QByteArray body;
    QString error; // curl's text when !ok
    int curlCode = 0;
    bool timedOut = false;
    // HTTPS: base64 SHA-256 of the server's public key, for trust on first use.
    QByteArray peerPublicKeySha256;
};

// "Basic base64(user:password)".
QByteArray basicAuthorization(const QString& user, const QString& password);

Response get(const Request& request);

// Downloads into a file. progress(received, total) is called from the calling thread;
// returning false cancels. total is 0 when unknown. A cancelled or failed download
// removes the partial file unless keepPartial is set.
using Progress = std::function<bool(qint64 received, qint64 total)>;
Response download(const Request& request, const QString& filePath, const Progress& progress = {},
                  bool keepPartial = false, qint64 resumeFrom = 0);

} // namespace HttpClient
