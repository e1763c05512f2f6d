#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <functional>

struct x509_st; // OpenSSL's X509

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
    // The header block of the final answer as it arrived (status line included).
    QByteArray headers;
    QString error; // curl's text when !ok
    int curlCode = 0;
    bool timedOut = false;
    // HTTPS: base64 SHA-256 of the server's public key, for trust on first use.
    QByteArray peerPublicKeySha256;
};

// Requests made on this thread while a StopScope lives give up, failed, once its flag is set:
// a worker thread that must end (at quit) is told so by the thread that joins it.
class StopScope {
public:
    explicit StopScope(const std::atomic<bool>* stop);
    ~StopScope();
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

private:
    const std::atomic<bool>* m_previous;
};

// Whether the StopScope of this thread has been told to stop: work that waits on a socket of its
// own checks it between its waits.
bool stopRequested();

// libcurl's global set-up, once per process; every user of libcurl calls it first.
void globalInit();

// Base64 of the SHA-256 of a certificate's public key (the form of pinnedPublicKey).
QByteArray publicKeySha256(x509_st* cert);

// "Basic base64(user:password)".
QByteArray basicAuthorization(const QString& user, const QString& password);

Response get(const Request& request);

// Downloads into a file. progress(received, total) is called from the calling thread;
// returning false cancels. total is 0 when unknown. A cancelled or failed download
// removes the partial file unless keepPartial is set.
using Progress = std::function<bool(qint64 received, qint64 total)>;
Response download(const Request& request, const QString& filePath, const Progress& progress = {},
                  bool keepPartial = false, qint64 resumeFrom = 0);

// Hands the answer over as it arrives instead of keeping it: headers(status, header block)
// once, before the first byte of the body (also for an empty body), then data() for each
// block. Either returning false ends the transfer (the response then says !ok). progress as
// for download. Callbacks run on the calling thread.
struct StreamSink {
    std::function<bool(int status, const QByteArray& headers)> headers;
    std::function<bool(const char* data, qint64 size)> data;
};
Response stream(const Request& request, const StreamSink& sink, const Progress& progress = {});

// The value of a header in a header block ("Content-Length"), trimmed; the name is matched
// without regard to case. Empty when absent. A line holding a CR (but at its end) or a NUL
// is refused: it counts as absent.
QByteArray headerValue(const QByteArray& headers, const QByteArray& name);

} // namespace HttpClient
