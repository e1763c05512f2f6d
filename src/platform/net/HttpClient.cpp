/*
 * Runs blocking HTTP requests, one fresh libcurl handle per call. The public calls get, download
 * and stream each supply a small function that directs the body to memory, a file or callbacks,
 * and hand it to perform, which applies the shared options, transfers, fills the Response and
 * frees the handle. While curl runs, progressCallback is the place where a stop flag, silence or a
 * caller's refusal ends the transfer. The stop flag is a per-thread pointer set by StopScope, so
 * it reaches requests without being passed to them.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/CurlLibrary.h"

#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>
#include <functional>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

namespace HttpClient {

namespace {

// Points at a flag owned by whoever made the StopScope, so that flag must outlive the scope. Null
// means that nothing can stop this thread's requests.
thread_local const std::atomic<bool>* t_stop = nullptr;

// Returning the full byte count tells curl the block was taken; any other count makes it abort
// with a write error.
size_t appendBody(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* body = static_cast<QByteArray*>(userdata);
    body->append(ptr, qsizetype(size * nmemb));
    return size * nmemb;
}

struct FileSink {
    QFile* file;
    bool failed = false;
};

size_t writeFile(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* sink = static_cast<FileSink*>(userdata);
    const qint64 n = qint64(size * nmemb);
    // A short write, as on a full disk, returns 0 so that curl aborts. The flag lets download tell
    // this from a network failure and report the file's own message.
    if (sink->file->write(ptr, n) != n) {
        sink->failed = true;
        return 0;
    }
    return size * nmemb;
}

// Collects the header block of the last answer (an interim "100 Continue" or a redirect
// starts a new block).
size_t collectHeader(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* block = static_cast<QByteArray*>(userdata);
    const QByteArray line(ptr, qsizetype(size * nmemb));
    // curl passes one header line per call, so a status line marks the start of a new answer.
    // After a redirect from 302 to 200, the block holds the lines of the 200 alone.
    if (line.startsWith("HTTP/"))
        block->clear();
    block->append(line);
    return size * nmemb;
}

struct StreamState {
    const StreamSink* sink = nullptr;
    CURL* curl = nullptr;
    const QByteArray* headers = nullptr;
    bool headersGiven = false;
    bool refused = false;

    // Called for each body block but asks the sink once and remembers the answer. By the first
    // body byte the header block is complete and curl knows the status, so both can be handed over
    // here.
    bool giveHeaders() {
        if (headersGiven)
            return !refused;
        headersGiven = true;
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (sink->headers && !sink->headers(int(status), *headers))
            refused = true;
        return !refused;
    }
};

size_t streamBody(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* st = static_cast<StreamState*>(userdata);
    if (!st->giveHeaders())
        return 0;
    // A missing data callback counts as acceptance, and the block is dropped.
    if (st->sink->data && !st->sink->data(ptr, qint64(size * nmemb))) {
        st->refused = true;
        return 0;
    }
    return size * nmemb;
}

// curl's own low-speed check averages over several seconds, so a burst followed by
// silence runs long past the limit; this watches the time since the last byte instead.
struct ProgressState {
    const Progress* progress = nullptr;
    qint64 offset = 0;
    int idleLimitSeconds = 0;
    curl_off_t lastNow = -1;
    QElapsedTimer sinceData;
    bool idleTimeout = false;
    bool stopped = false;
};

// curl calls this regularly even when no bytes move, which is what lets a silent connection be
// noticed. A non-zero return aborts the transfer; the two flags record why, since curl's own code
// would not tell them apart.
int progressCallback(void* p, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* st = static_cast<ProgressState*>(p);
    if (stopRequested()) {
        st->stopped = true;
        return 1;
    }
    // Sent bytes count too, so a long upload is not taken for silence. The test is for a change,
    // not growth, because curl's counters can start again within one request. lastNow begins at
    // -1, so the first call restarts the clock even at 0 bytes.
    const curl_off_t seen = dlnow + ulnow;
    if (seen != st->lastNow) {
        st->lastNow = seen;
        st->sinceData.restart();
    } else if (st->idleLimitSeconds > 0 && st->sinceData.elapsed() >= st->idleLimitSeconds * 1000LL) {
        st->idleTimeout = true;
        return 1;
    }
    // The pointer is null for get, and may point at an empty function when the caller gave no
    // progress.
    if (!st->progress || !*st->progress)
        return 0;
    // curl counts from the resume point, so the offset is added back: resuming at 300 with 700
    // bytes to come, 100 received is reported as 400 of 1000. An unknown length stays 0 rather
    // than becoming the offset.
    const qint64 total = dltotal > 0 ? qint64(dltotal) + st->offset : 0;
    return (*st->progress)(qint64(dlnow) + st->offset, total) ? 0 : 1;
}

QByteArray publicKeyHashFromPem(const QByteArray& pem) {
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio)
        return {};
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!cert)
        return {};
    // The hash is taken before the certificate is freed; the result is an independent copy.
    const QByteArray result = publicKeySha256(cert);
    X509_free(cert);
    return result;
}

QByteArray peerKeyHash(CURL* curl) {
    curl_certinfo* info = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CERTINFO, &info) != CURLE_OK || !info || info->num_of_certs < 1)
        return {};
    // The first entry of the chain is the server's own certificate. Its fields are "name:value"
    // strings, and the PEM text follows the five characters of "Cert:". This needs
    // CURLOPT_CERTINFO, which prepare sets; a plain HTTP request yields an empty hash.
    for (curl_slist* s = info->certinfo[0]; s; s = s->next) {
        const QByteArray line(s->data);
        if (line.startsWith("Cert:"))
            return publicKeyHashFromPem(line.mid(5));
    }
    return {};
}

// Sets up a handle for a request; returns the header list the caller frees.
curl_slist* prepare(CURL* curl, const Request& r, char* errbuf, const QByteArray& url, ProgressState& pst) {
    // The idle clock starts here, so time spent connecting counts towards the limit as well.
    pst.idleLimitSeconds = r.timeoutSeconds;
    pst.sinceData.start();
    // Progress reporting is off by default in curl; without this line progressCallback would never
    // run, and neither stopping nor the idle limit would work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &pst);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Keeps curl from using signals for its timeouts, which do not mix with requests on several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // curl keeps this pointer, so the buffer must live until the transfer is over; perform holds
    // it on its stack.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, r.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    // At least 1, because curl reads 0 as its own long default and not as "at once".
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(qMax(1, r.connectTimeoutSeconds)));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CERTINFO, 1L);
    if (!r.pinnedPublicKey.isEmpty()) {
        // curl copies string options, so this local may go out of scope before the transfer. The
        // checks of authority and host name are switched off since the key itself identifies the
        // server.
        const QByteArray pin = "sha256//" + r.pinnedPublicKey;
        curl_easy_setopt(curl, CURLOPT_PINNEDPUBLICKEY, pin.constData());
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    } else if (!r.verifyPeer) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    curl_slist* headers = nullptr;
    for (const auto& h : r.headers)
        headers = curl_slist_append(headers, (h.first + ": " + h.second).constData());
    // Unlike strings, the list is not copied: it must stay alive until the transfer ends, which is
    // why perform frees it afterwards.
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    return headers;
}

// Must run before the handle is cleaned up, as the status and certificate are read from it. Stop
// and idle limit come before curl's text, which would merely speak of an aborted callback.
void finish(CURL* curl, CURLcode code, const char* errbuf, const ProgressState& pst, Response& resp) {
    resp.curlCode = int(code);
    resp.ok = code == CURLE_OK;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    resp.status = int(status);
    resp.timedOut = code == CURLE_OPERATION_TIMEDOUT || pst.idleTimeout;
    if (pst.stopped)
        resp.error = QStringLiteral("stopped");
    else if (pst.idleTimeout)
        resp.error = QStringLiteral("no data for %1 s").arg(pst.idleLimitSeconds);
    else if (!resp.ok)
        resp.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(code));
    resp.peerPublicKeySha256 = peerKeyHash(curl);
}

// One request on a fresh handle: the shared options, then the caller's (where the body
// goes), then the transfer. False when no handle could be made.
bool perform(const Request& request, ProgressState& pst, const std::function<void(CURL*)>& configure,
             Response& resp) {
    // Returns true with ok still false, so download goes on to its normal clean-up of the file.
    if (stopRequested()) {
        resp.error = QStringLiteral("stopped");
        return true;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        const QString why = CurlLibrary::loadError();
        resp.error = why.isEmpty() ? QStringLiteral("cannot create a connection")
                                   : QStringLiteral("cannot create a connection: %1").arg(why);
        return false;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    const QByteArray url = request.url.toUtf8();
    curl_slist* headers = prepare(curl, request, errbuf, url, pst);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &resp.headers);
    configure(curl);
    const CURLcode code = curl_easy_perform(curl);
    finish(curl, code, errbuf, pst, resp);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return true;
}

} // namespace

bool stopRequested() {
    return t_stop && t_stop->load();
}

StopScope::StopScope(const std::atomic<bool>* stop) : m_previous(t_stop) {
    // Scopes nest: an inner one replaces the outer flag, and its destructor puts the outer one
    // back. A null flag shields the inner scope from stopping.
    t_stop = stop;
}

StopScope::~StopScope() {
    t_stop = m_previous;
}

void globalInit() {
    static std::once_flag once;
    // The result is not checked here: if the library cannot be loaded, curl_easy_init gives null
    // and perform reports the reason.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray publicKeySha256(X509* cert) {
    if (!cert)
        return {};
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer, hence OPENSSL_free below. The bytes are the
    // whole public key structure, algorithm included, which is the form curl hashes for a pin; the
    // 32-byte digest gives 44 base64 characters.
    const int len = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &der);
    if (len <= 0)
        return {};
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(der, size_t(len), digest);
    OPENSSL_free(der);
    return QByteArray(reinterpret_cast<const char*>(digest), SHA256_DIGEST_LENGTH).toBase64();
}

QByteArray basicAuthorization(const QString& user, const QString& password) {
    return "Basic " + (user + ":" + password).toUtf8().toBase64();
}

Response get(const Request& request) {
    globalInit();
    Response resp;
    ProgressState pst;
    const auto toBody = [&resp](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &resp.body);
    };
    perform(request, pst, toBody, resp);
    return resp;
}

Response download(const Request& request, const QString& filePath, const Progress& progress, bool keepPartial,
                  qint64 resumeFrom) {
    globalInit();
    Response resp;
    QFile file(filePath);
    // Without a resume point, opening empties an existing file; with one, new bytes go after what
    // is there.
    if (!file.open(resumeFrom > 0 ? (QIODevice::WriteOnly | QIODevice::Append) : QIODevice::WriteOnly)) {
        resp.error = file.errorString();
        return resp;
    }
    ProgressState pst;
    pst.progress = &progress;
    pst.offset = resumeFrom;
    FileSink sink{&file};
    const auto toFile = [&sink, resumeFrom](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        if (resumeFrom > 0)
            curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, curl_off_t(resumeFrom));
    };
    if (!perform(request, pst, toFile, resp))
        return resp;
    // Taken before close(), which resets the error string.
    if (sink.failed) {
        resp.ok = false;
        resp.error = file.errorString();
    }
    file.close();
    // An HTTP error still counts as a completed transfer: a 404 leaves ok true, yet its error page
    // is not kept as the file unless keepPartial is set.
    const bool good = resp.ok && resp.status < 400;
    if (!good && !keepPartial)
        file.remove();
    return resp;
}

Response stream(const Request& request, const StreamSink& sink, const Progress& progress) {
    globalInit();
    Response resp;
    ProgressState pst;
    pst.progress = &progress;
    StreamState st;
    st.sink = &sink;
    st.headers = &resp.headers;
    const auto toSink = [&st](CURL* curl) {
        st.curl = curl;
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, streamBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &st);
    };
    // An answer without a body reaches headers() once the transfer is over.
    perform(request, pst, toSink, resp);
    // A status above 0 shows that an answer did arrive; a failed connection never calls headers().
    if (!st.headersGiven && resp.status > 0 && sink.headers)
        sink.headers(resp.status, resp.headers);
    if (st.refused && resp.ok)
        resp.ok = false;
    if (st.refused && resp.error.isEmpty())
        resp.error = QStringLiteral("ended by the receiver of the data");
    return resp;
}

QByteArray headerValue(const QByteArray& headers, const QByteArray& name) {
    // The colon is part of the match, so "Content" does not match "Content-Length: 42". For the
    // full name, 15 characters are cut off and " 42" is trimmed to "42". The first matching line
    // wins.
    const QByteArray wanted = name.toLower() + ':';
    for (QByteArray line : headers.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A CR or NUL inside a line is no header: copied on, it could end a head early.
        if (line.contains('\r') || line.contains('\0'))
            continue;
        if (line.toLower().startsWith(wanted))
            return line.mid(wanted.size()).trimmed();
    }
    return {};
}

} // namespace HttpClient
