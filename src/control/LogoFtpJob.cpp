// A transfer of the boot-logo and spinner editors: login, steps, end.
#include "control/LogoFtpJob.h"

#include "platform/ftp/FTPSocket.h"
#include "receiver/Dreambox.h"

LogoFtpJob::LogoFtpJob(FTPSocket* socket, const QString& loginFailedText, QObject* parent)
    : QObject(parent), m_socket(socket) {
    connect(socket, &FTPSocket::LoggedIn, this, &LogoFtpJob::loggedIn);
    connect(socket, &FTPSocket::QueueCompleted, this, &LogoFtpJob::queueCompleted);
    connect(socket, &FTPSocket::LoginFailed, this,
            [this, loginFailedText](const FTPResponse&) { loginFailed(loginFailedText); });
    connect(socket, &FTPSocket::TCPError, this, [this](qint32 code) {
        connectionFailed(code == 103 ? QStringLiteral("The receiver's name could not be resolved.")
                                     : QStringLiteral("The receiver's FTP server could not be reached."));
    });
    connect(socket, &FTPSocket::TimedOut, this, [this](const FTPCommand&, const FTPResponse&) {
        connectionFailed(QStringLiteral("The receiver's FTP server did not answer in time."));
    });
    connect(socket, &FTPSocket::ListReceived, this,
            [this](const FTPListing& listing, bool) { listEnded(&listing, FTPResponse()); });
    // A listing the server refuses ends in this alone; a queue's refusals end in its completion.
    connect(socket, &FTPSocket::ProtocolError, this, [this](const FTPResponse& response) {
        if (m_listing)
            listEnded(nullptr, response);
    });
}

void LogoFtpJob::login(FTPSocket* socket) {
    const Dreambox::State& d = Dreambox::state();
    socket->Encoding = QStringConverter::Utf8;
    if (socket->IsConnected())
        socket->Disconnect();
    socket->Login(d.BoxIP, Dreambox::BoxFtpPort(), d.BoxUserName, d.BoxPassword);
}

bool LogoFtpJob::missing(const FTPAction& action) {
    return action.Failed && action.Response.Code == 550;
}

QString LogoFtpJob::failure(const FTPQueue& queue) {
    for (const FTPAction& a : queue.Actions())
        if (a.Failed) {
            QStringList why = a.Reasons();
            // An action that stopped after a reply that refused nothing was cut off: the reply
            // ("229 Entering extended passive mode") says nothing of why. Where the engine said
            // why in its own words (the code kept beside them), those stand.
            if (!a.Done && a.Response.Code >= 100 && a.Response.Code < 400 && !why.isEmpty() &&
                why.first() == a.Response.Text.trimmed() &&
                why.first().startsWith(QString::number(a.Response.Code)))
                why.first() = QStringLiteral("the connection was lost, or the receiver stopped answering");
            return why.isEmpty() ? a.Name : a.Name + QStringLiteral(": ") + why.join(QLatin1Char('\r'));
        }
    return queue.Failed() ? QStringLiteral("The transfer did not end.") : QString();
}

FTPQueuePtr LogoFtpJob::newQueue() {
    auto q = std::make_shared<FTPQueue>();
    q->StopOnError = false;
    return q;
}

std::function<QString(const FTPQueue&)> LogoFtpJob::toldAs(const QString& heading, const QString& tail) {
    return [heading, tail](const FTPQueue& q) {
        const QString error = failure(q);
        return error.isEmpty() ? error : heading + error + tail;
    };
}

void LogoFtpJob::start(const QList<Step>& steps, std::function<void(const QString& error)> finished) {
    m_steps = steps;
    m_step = 0;
    m_recovering = false;
    m_listing = false;
    m_error.clear();
    m_finished = std::move(finished);
    m_running = true;
    login(m_socket);
}

void LogoFtpJob::loggedIn() {
    if (m_running)
        runStep();
}

void LogoFtpJob::runStep() {
    while (m_step < m_steps.size()) {
        const Step& step = m_steps[m_step];
        if (!step.list.isEmpty()) {
            m_listing = true;
            if (!m_socket->ListFiles(step.list, true)) {
                m_listing = false;
                end(QStringLiteral("The FTP connection was busy."));
            }
            return;
        }
        const FTPQueuePtr queue = step.make ? step.make() : FTPQueuePtr();
        if (queue && queue->Count() > 0) {
            if (!m_socket->Perform(queue))
                end(QStringLiteral("The FTP connection was busy."));
            return;
        }
        ++m_step;
    }
    end(QString());
}

void LogoFtpJob::queueCompleted(const FTPQueuePtr& queue) {
    if (!m_running || !queue)
        return;
    if (m_recovering) {
        endRecovered(queue.get(), m_error);
        return;
    }
    const Step& step = m_steps[m_step];
    const QString error = step.check ? step.check(*queue) : failure(*queue);
    if (!error.isEmpty()) {
        const FTPQueuePtr recovery = step.recover ? step.recover() : FTPQueuePtr();
        if (recovery && recovery->Count() > 0 && m_socket->IsLoggedIn()) {
            m_recovering = true;
            m_error = error;
            recovery->StopOnError = false;
            if (m_socket->Perform(recovery))
                return;
        }
        endRecovered(nullptr, error);
        return;
    }
    ++m_step;
    runStep();
}

void LogoFtpJob::endRecovered(const FTPQueue* recovery, const QString& error) {
    const Step& step = m_steps[m_step];
    end(step.recovered ? step.recovered(recovery, error) : error);
}

void LogoFtpJob::listEnded(const FTPListing* listing, const FTPResponse& refusal) {
    if (!m_running || !m_listing)
        return;
    m_listing = false;
    const Step& step = m_steps[m_step];
    const QString error = step.listed ? step.listed(listing, refusal) : QString();
    if (!error.isEmpty()) {
        end(error);
        return;
    }
    ++m_step;
    runStep();
}

void LogoFtpJob::loginFailed(const QString& message) {
    if (m_running)
        end(message);
}

void LogoFtpJob::connectionFailed(const QString& message) {
    // A queue that was running still completes (with its failure), and ends the transfer there.
    if (m_running && !m_socket->IsBusy())
        end(message);
}

void LogoFtpJob::end(const QString& error) {
    m_running = false;
    m_listing = false;
    m_socket->Disconnect();
    if (auto done = std::move(m_finished)) {
        m_finished = nullptr;
        done(error);
    }
}
