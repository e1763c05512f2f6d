/*
 * Runs the GUI thread's side of the web server: a Worker on a thread of its own does the socket
 * work, while this object starts and stops it and passes whole requests on. Calls to the worker go
 * through QueuedCall, and its state is read straight from its atomic members. A request arrives in
 * handle(), goes to the installed answerer and returns through a ReplyOnce and the worker's
 * mailbox. For HTTPS, listen() opens the port first and useTls() brings the key later, if that
 * listen is still the current one.
 */
#include "webif/WebServer.h"

#include "core/LanguageConstants.h"
#include "platform/sys/QueuedCall.h"
#include "receiver/GlobalsPrograms.h"
#include "webif/TlsChannel.h"
#include "webif/WebAnswer.h"
#include "webif/WebCertificate.h"
#include "webif/WebServerNet.h"

#include <QThread>

namespace {

QByteArray unavailable() {
    WebAnswer answer = WebAnswer::error(503);
    answer.text = QStringLiteral("The web interface is not available.");
    return WebAnswerFraming::frame(answer, QString(), QString());
}

// One request's answer goes back once. A reply dropped unanswered (its work thrown away on the
// way) still frees the request's place and gives the client an answer.
class ReplyOnce {
public:
    ReplyOnce(std::shared_ptr<WebServerNet::Mailbox> mailbox, quint64 id) : m_mailbox(std::move(mailbox)), m_id(id) {}
    ~ReplyOnce() {
        if (!m_sent)
            m_mailbox->answer(m_id, unavailable());
    }
    void send(const QByteArray& answer) {
        // The exchange lets only the first of several calls through, even from different threads.
        // A second answer would make the worker count the same request as finished twice.
        if (m_sent.exchange(true))
            return;
        m_mailbox->answer(m_id, answer);
    }

private:
    std::shared_ptr<WebServerNet::Mailbox> m_mailbox;
    quint64 m_id;
    std::atomic<bool> m_sent{false};
};

} // namespace

WebServer::WebServer(QObject* parent) : WebServerSocket(parent) {
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("web server"));
    m_worker = new WebServerNet::Worker(this);
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

WebServer::~WebServer() {
    WebServerNet::Worker* worker = m_worker;
    // The worker is deleted on its own thread, where its sockets and timer live. This has to come
    // before quit(), while that thread can still run the call.
    QueuedCall::blocking(worker, [worker] { delete worker; });
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

int& WebServer::readTimeOutMs() {
    static int ms = 10000;
    return ms;
}

int& WebServer::slowClientMs() {
    static int ms = 1000;
    return ms;
}

WebServer::Answerer& WebServer::answerer() {
    static Answerer a;
    return a;
}

std::function<QStringList()>& WebServer::certificateAddresses() {
    static std::function<QStringList()> f = [] { return QStringList{Globals::getLocalIP()}; };
    return f;
}

bool WebServer::listen(quint16 port, bool secure) {
    stopListening();
    // A first listen gets generation 2: stopListening() has just counted 1. Its key arrives with 2
    // and is ignored if another stop or listen has counted further by then.
    const quint64 generation = ++m_generation;
    WebServerNet::Worker* worker = m_worker;
    WebServerNet::Worker::ListenResult result;
    const int timeOut = readTimeOutMs();
    const int slow = slowClientMs();
    // The lambda may capture locals by reference because the call blocks until the worker has run
    // it.
    QueuedCall::blocking(worker, [&] { result = worker->listen(port, secure, timeOut, slow); });
    if (!result.ok) {
        const QString reason = result.portTaken ? LanguageConstants::kWebIfPortTaken() : result.error;
        emit failed(LanguageConstants::kWebIfCannotListen() + QString::number(port) + QStringLiteral(": ") +
                    reason);
        return false;
    }
    if (!secure)
        return true;
    // Clients are taken in once the key is ready (its pass phrase may come from the Secret
    // Service, later).
    QPointer<WebServer> self(this);
    WebCertificate::obtain(certificateAddresses() ? certificateAddresses()() : QStringList(),
                           [self, generation](const WebCertificate::Identity& id) {
                               if (!self)
                                   return;
                               QString error = id.error;
                               std::shared_ptr<TlsContext> context;
                               if (error.isEmpty())
                                   context = TlsContext::make(id.certificatePem, id.keyPem, id.passPhrase, &error);
                               self->useTls(generation, context, error);
                           });
    // Not simply true: if the certificate callback has already run and failed, useTls() has closed
    // the port again.
    return isListening();
}

void WebServer::useTls(quint64 generation, const std::shared_ptr<TlsContext>& context, const QString& error) {
    if (generation != m_generation || !isListening())
        return;
    if (!context) {
        stopListening();
        emit failed(LanguageConstants::kWebIfNoCertificate() + error);
        return;
    }
    WebServerNet::Worker* worker = m_worker;
    QueuedCall::post(worker, [worker, context] { worker->setTls(context); });
}

void WebServer::stopListening() {
    // Counted even when nothing is listening, so that a key still on its way is dropped by
    // useTls().
    ++m_generation;
    if (!m_worker->listening)
        return;
    WebServerNet::Worker* worker = m_worker;
    QueuedCall::blocking(worker, [worker] { worker->stop(); });
}

bool WebServer::isListening() const {
    return m_worker->listening;
}

quint16 WebServer::serverPort() const {
    return m_worker->port;
}

int WebServer::connectionCount() const {
    return m_worker->open;
}

int WebServer::requestsBeingAnswered() const {
    return m_worker->answering;
}

int WebServer::resumedSessions() const {
    return m_worker->resumed;
}

void WebServer::handle(quint64 id, const QByteArray& request, const QString& client, bool secure) {
    // The reply holds the mailbox, not the worker, as the answerer may keep it for longer than the
    // worker lives. The mailbox drops an answer that comes after that.
    auto once = std::make_shared<ReplyOnce>(m_worker->mailbox(), id);
    const Reply reply = [once](const QByteArray& answer) { once->send(answer); };
    if (!answerer()) {
        reply(unavailable());
        return;
    }
    answerer()(request, client, secure, reply);
}
