#include "webif/TlsChannel.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

// TLS 1.2 suites: key exchange with forward secrecy and an AEAD cipher (no CBC, no SHA-1 MAC).
// TLS 1.3 suites are all AEAD and stay at OpenSSL's choice.
const char* const kTls12Ciphers = "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-CHACHA20-POLY1305:"
                                  "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES128-GCM-SHA256:"
                                  "ECDHE-RSA-CHACHA20-POLY1305:ECDHE-RSA-AES256-GCM-SHA384";

QString lastError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("unknown TLS error");
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

int passPhrase(char* buffer, int size, int, void* user) {
    const QByteArray* phrase = static_cast<const QByteArray*>(user);
    const int n = int(qMin<qsizetype>(phrase->size(), size));
    memcpy(buffer, phrase->constData(), size_t(n));
    return n;
}

} // namespace

std::shared_ptr<TlsContext> TlsContext::make(const QByteArray& certificatePem, const QByteArray& keyPem,
                                             const QByteArray& passPhraseText, QString* error) {
    ERR_clear_error();
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        *error = lastError();
        return nullptr;
    }
    std::shared_ptr<TlsContext> context(new TlsContext(ctx));
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
    if (SSL_CTX_set_cipher_list(ctx, kTls12Ciphers) != 1) {
        *error = lastError();
        return nullptr;
    }
    // Resumption: the server's session cache and tickets, both keyed by this context.
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_SERVER);
    static const unsigned char kSessionContext[] = "veltrano-webif";
    SSL_CTX_set_session_id_context(ctx, kSessionContext, sizeof kSessionContext - 1);
    SSL_CTX_sess_set_cache_size(ctx, 1024);
    SSL_CTX_set_timeout(ctx, 2 * 60 * 60);

    BIO* certBio = BIO_new_mem_buf(certificatePem.constData(), int(certificatePem.size()));
    X509* cert = certBio ? PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(certBio);
    QByteArray phrase = passPhraseText;
    BIO* keyBio = BIO_new_mem_buf(keyPem.constData(), int(keyPem.size()));
    EVP_PKEY* key = keyBio ? PEM_read_bio_PrivateKey(keyBio, nullptr, passPhrase, &phrase) : nullptr;
    BIO_free(keyBio);
    const bool ok = cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 &&
                    SSL_CTX_use_PrivateKey(ctx, key) == 1 && SSL_CTX_check_private_key(ctx) == 1;
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) {
        *error = lastError();
        return nullptr;
    }
    return context;
}

TlsContext::~TlsContext() {
    SSL_CTX_free(m_ctx);
}

TlsChannel::TlsChannel(std::shared_ptr<TlsContext> context) : m_context(std::move(context)) {
    m_ssl = SSL_new(m_context->handle());
    if (!m_ssl) {
        m_failed = true;
        return;
    }
    BIO* in = BIO_new(BIO_s_mem());
    BIO* out = BIO_new(BIO_s_mem());
    // An empty memory buffer means "wait for more", not the end of the stream.
    BIO_set_mem_eof_return(in, -1);
    BIO_set_mem_eof_return(out, -1);
    SSL_set_bio(m_ssl, in, out);
    SSL_set_accept_state(m_ssl);
}

TlsChannel::~TlsChannel() {
    SSL_free(m_ssl);
}

void TlsChannel::drain(QByteArray* out) {
    BIO* bio = SSL_get_wbio(m_ssl);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    if (n > 0) {
        out->append(data, qsizetype(n));
        (void)BIO_reset(bio);
    }
}

bool TlsChannel::receive(const QByteArray& in, QByteArray* plain, QByteArray* out) {
    if (m_failed)
        return false;
    if (!in.isEmpty() && BIO_write(SSL_get_rbio(m_ssl), in.constData(), int(in.size())) != int(in.size())) {
        m_failed = true;
        return false;
    }
    ERR_clear_error();
    if (!SSL_is_init_finished(m_ssl)) {
        const int r = SSL_do_handshake(m_ssl);
        drain(out);
        if (r != 1) {
            const int e = SSL_get_error(m_ssl, r);
            m_failed = e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE;
            ERR_clear_error();
            return !m_failed;
        }
    }
    char buffer[16 * 1024];
    while (true) {
        const int n = SSL_read(m_ssl, buffer, int(sizeof buffer));
        if (n > 0) {
            plain->append(buffer, n);
            continue;
        }
        const int e = SSL_get_error(m_ssl, n);
        drain(out);
        ERR_clear_error();
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE)
            return true;
        m_failed = true;
        return false;
    }
}

QByteArray TlsChannel::send(const QByteArray& plain, bool last) {
    QByteArray out;
    if (m_failed || !SSL_is_init_finished(m_ssl))
        return out;
    ERR_clear_error();
    // A memory buffer takes everything: one call writes the whole answer.
    if (!plain.isEmpty() && SSL_write(m_ssl, plain.constData(), int(plain.size())) <= 0) {
        m_failed = true;
        ERR_clear_error();
        return out;
    }
    if (last)
        SSL_shutdown(m_ssl);
    drain(&out);
    ERR_clear_error();
    return out;
}

bool TlsChannel::handshakeDone() const {
    return m_ssl && SSL_is_init_finished(m_ssl);
}

bool TlsChannel::resumed() const {
    return m_ssl && SSL_session_reused(m_ssl);
}
