#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

// The web server's TLS, on OpenSSL directly: one context per listening socket holds the key,
// the certificate, the protocol and cipher choice and the session cache with its ticket keys,
// so a returning browser resumes its session instead of a full handshake on every connection
// (each request comes on a connection of its own). Protocols: TLS 1.3, and TLS 1.2 with
// forward-secret AEAD suites only.
class TlsContext {
public:
    // A context from PEM texts (the key enciphered with passPhrase); null with why when they do
    // not make one.
    static std::shared_ptr<TlsContext> make(const QByteArray& certificatePem, const QByteArray& keyPem,
                                            const QByteArray& passPhrase, QString* error);
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    SSL_CTX* handle() const { return m_ctx; }

private:
    explicit TlsContext(SSL_CTX* ctx) : m_ctx(ctx) {}
    SSL_CTX* m_ctx;
};

// The server side of one TLS connection over buffers: bytes from the network go in, the
// plain request comes out, and whatever must go back to the client (handshake, the enciphered
// answer, the closing alert) is handed out to be written to the socket.
class TlsChannel {
public:
    explicit TlsChannel(std::shared_ptr<TlsContext> context);
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // Takes bytes from the client; appends the plain bytes they carry to plain and the bytes to
    // send back to out. False when the connection cannot go on (a failed handshake, a broken
    // record, the client's closing alert).
    bool receive(const QByteArray& in, QByteArray* plain, QByteArray* out);
    // The enciphered plain bytes, followed by the closing alert when last.
    QByteArray send(const QByteArray& plain, bool last);
    bool handshakeDone() const;
    // The session was resumed from an earlier one (tests).
    bool resumed() const;

private:
    void drain(QByteArray* out);

    std::shared_ptr<TlsContext> m_context;
    SSL* m_ssl = nullptr;
    bool m_failed = false;
};
