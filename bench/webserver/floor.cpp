// The floor of the web server benchmark: a bare server of the same kind as the program's, on Qt's
// sockets and OpenSSL directly, that answers every request with the same bytes. One thread
// takes the connections, reads each request to the end of its head, writes the answer in one
// go and closes, as the program does; with --tls it speaks TLS with the key and certificate it
// is given, the program's protocols and TLS 1.2 suites, its session cache and tickets. It shares
// no code with the program's server, so that a fault there cannot raise or lower the floor.
//
//   bench_floor_webserver [--tls]
// Standard input: the answer, then (with --tls) the certificate, the enciphered key in PEM and
// its pass phrase, each as its byte count on a line of its own followed by the bytes. It then writes
// "port N" once it listens on loopback, and when its standard input ends it writes
// "served N resumed N protocol P cipher C group G" (the last TLS connection's) and exits.
#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The web server's TLS 1.2 suites; TLS 1.3 stays at OpenSSL's choice, as there.
const char* const kTls12Ciphers = "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-CHACHA20-POLY1305:"
                                  "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES128-GCM-SHA256:"
                                  "ECDHE-RSA-CHACHA20-POLY1305:ECDHE-RSA-AES256-GCM-SHA384";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "floor: %s\n", what);
    ERR_print_errors_fp(stderr);
    std::exit(1);
}

QByteArray readBlob() {
    char line[32];
    if (!std::fgets(line, sizeof line, stdin))
        fail("no input");
    const long n = std::strtol(line, nullptr, 10);
    QByteArray bytes(n, Qt::Uninitialized);
    if (n < 0 || std::fread(bytes.data(), 1, size_t(n), stdin) != size_t(n))
        fail("short input");
    return bytes;
}

int passPhrase(char* buffer, int size, int, void* user) {
    const QByteArray* phrase = static_cast<const QByteArray*>(user);
    const int n = int(qMin<qsizetype>(phrase->size(), size));
    std::memcpy(buffer, phrase->constData(), size_t(n));
    return n;
}

SSL_CTX* makeContext(const QByteArray& certificatePem, const QByteArray& keyPem, QByteArray phrase) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx)
        fail("no TLS context");
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx,
                        SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
    if (SSL_CTX_set_cipher_list(ctx, kTls12Ciphers) != 1)
        fail("cipher list");
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_SERVER);
    static const unsigned char kContext[] = "floor";
    SSL_CTX_set_session_id_context(ctx, kContext, sizeof kContext - 1);
    BIO* certBio = BIO_new_mem_buf(certificatePem.constData(), int(certificatePem.size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    BIO_free(certBio);
    BIO* keyBio = BIO_new_mem_buf(keyPem.constData(), int(keyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, passPhrase, &phrase);
    BIO_free(keyBio);
    if (!cert || !key || SSL_CTX_use_certificate(ctx, cert) != 1 || SSL_CTX_use_PrivateKey(ctx, key) != 1)
        fail("key or certificate");
    X509_free(cert);
    EVP_PKEY_free(key);
    return ctx;
}

struct Stats {
    long served = 0;
    long resumed = 0;
    std::string protocol = "-", cipher = "-", group = "-";
};

// One client: the request read to the end of its head, one answer, the close.
class Client : public QObject {
public:
    Client(QTcpSocket* socket, SSL_CTX* ctx, const QByteArray& answer, Stats& stats)
        : m_socket(socket), m_answer(answer), m_stats(stats) {
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (ctx) {
            m_ssl = SSL_new(ctx);
            BIO* in = BIO_new(BIO_s_mem());
            BIO* out = BIO_new(BIO_s_mem());
            BIO_set_mem_eof_return(in, -1);
            BIO_set_mem_eof_return(out, -1);
            SSL_set_bio(m_ssl, in, out);
            SSL_set_accept_state(m_ssl);
        }
        connect(socket, &QTcpSocket::readyRead, this, &Client::read);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(socket, &QTcpSocket::errorOccurred, this, &QObject::deleteLater);
    }
    ~Client() override { SSL_free(m_ssl); }

private:
    void read() {
        const QByteArray in = m_socket->readAll();
        if (m_answered)
            return;
        if (!m_ssl) {
            m_head += in;
            if (m_head.contains("\r\n\r\n")) {
                m_socket->write(m_answer);
                end();
            }
            return;
        }
        BIO_write(SSL_get_rbio(m_ssl), in.constData(), int(in.size()));
        char buffer[16 * 1024];
        int n;
        while ((n = SSL_read(m_ssl, buffer, int(sizeof buffer))) > 0)
            m_head.append(buffer, n);
        const int e = SSL_get_error(m_ssl, n);
        if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
            ERR_clear_error();
            m_socket->write(drain());
            m_answered = true;
            m_socket->disconnectFromHost();
            return;
        }
        if (!m_head.contains("\r\n\r\n")) {
            m_socket->write(drain());
            return;
        }
        SSL_write(m_ssl, m_answer.constData(), int(m_answer.size()));
        SSL_shutdown(m_ssl);
        m_stats.resumed += SSL_session_reused(m_ssl) ? 1 : 0;
        m_stats.protocol = SSL_get_version(m_ssl);
        m_stats.cipher = SSL_CIPHER_get_name(SSL_get_current_cipher(m_ssl));
        const char* group = OBJ_nid2sn(SSL_get_negotiated_group(m_ssl) & ~TLSEXT_nid_unknown);
        m_stats.group = group ? group : "-";
        m_socket->write(drain());
        end();
    }
    QByteArray drain() {
        BIO* bio = SSL_get_wbio(m_ssl);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        QByteArray out(data, n > 0 ? qsizetype(n) : 0);
        (void)BIO_reset(bio);
        return out;
    }
    void end() {
        m_answered = true;
        ++m_stats.served;
        m_socket->disconnectFromHost();
    }

    QTcpSocket* m_socket;
    const QByteArray& m_answer;
    Stats& m_stats;
    SSL* m_ssl = nullptr;
    QByteArray m_head;
    bool m_answered = false;
};

class Server : public QTcpServer {
public:
    Server(SSL_CTX* ctx, QByteArray answer) : m_ctx(ctx), m_answer(std::move(answer)) {
        setListenBacklogSize(1024);
    }
    Stats stats;

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        new Client(socket, m_ctx, m_answer, stats);
    }

private:
    SSL_CTX* m_ctx;
    QByteArray m_answer;
};

} // namespace

int main(int argc, char** argv) {
    const bool tls = argc > 1 && std::strcmp(argv[1], "--tls") == 0;
    QCoreApplication app(argc, argv);
    const QByteArray answer = readBlob();
    SSL_CTX* ctx = nullptr;
    if (tls) {
        const QByteArray certificate = readBlob();
        const QByteArray key = readBlob();
        ctx = makeContext(certificate, key, readBlob());
    }
    Server server(ctx, answer);
    if (!server.listen(QHostAddress::LocalHost, 0))
        fail("cannot listen");
    std::printf("port %d\n", int(server.serverPort()));
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0) {
            input.setEnabled(false);
            std::printf("served %ld resumed %ld protocol %s cipher %s group %s\n", server.stats.served,
                        server.stats.resumed, server.stats.protocol.c_str(), server.stats.cipher.c_str(),
                        server.stats.group.c_str());
            std::fflush(stdout);
            QCoreApplication::quit();
        }
    });
    const int status = app.exec();
    SSL_CTX_free(ctx);
    return status;
}
