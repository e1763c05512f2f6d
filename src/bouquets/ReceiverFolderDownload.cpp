/*
 * Runs one transfer as a chain of socket signals: start logs in, onLoggedIn asks for the listing,
 * onListReceived fills a queue and performs it, onQueueCompleted judges its actions. Errors
 * outside the queue go through fail, and both ways meet in end, which emits finished. m_running
 * means an outcome is still owed; once it is false the handlers ignore late signals. m_performing
 * marks the time in which connection errors are left to the queue's own report.
 */
#include "bouquets/ReceiverFolderDownload.h"

#include <QDir>

#include "platform/ftp/FTPModule.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/FileNames.h"

namespace {

QString describe(const FTPResponse& r) {
    return r.Text.trimmed();
}

} // namespace

ReceiverFolderDownload::ReceiverFolderDownload(QObject* parent)
    : QObject(parent), m_socket(new FTPSocket(this)) {
    connect(m_socket, &FTPSocket::LoggedIn, this, &ReceiverFolderDownload::onLoggedIn);
    connect(m_socket, &FTPSocket::ListReceived, this,
            [this](const FTPListing& listing, bool) { onListReceived(listing); });
    connect(m_socket, &FTPSocket::QueueCompleted, this, &ReceiverFolderDownload::onQueueCompleted);
    connect(m_socket, &FTPSocket::LoginFailed, this, [this](const FTPResponse& r) {
        fail(QStringLiteral("Login failed!") + (r.Text.isEmpty() ? QString() : QLatin1Char('\n') + describe(r)));
    });
    // While the queue runs its failures are collected and told by QueueCompleted; before it,
    // any error ends the transfer.
    connect(m_socket, &FTPSocket::TCPError, this, [this](qint32 code) {
        if (!m_performing)
            fail(code == 103 ? QStringLiteral("The receiver's address cannot be resolved.")
                             : QStringLiteral("The connection to the receiver failed or was lost."));
    });
    connect(m_socket, &FTPSocket::TimedOut, this, [this](const FTPCommand&, const FTPResponse&) {
        if (!m_performing)
            fail(QStringLiteral("The receiver did not answer in time."));
    });
    connect(m_socket, &FTPSocket::ProtocolError, this, [this](const FTPResponse& r) {
        if (!m_performing)
            fail(describe(r));
    });
}

ReceiverFolderDownload::~ReceiverFolderDownload() {
    m_running = false;
}

void ReceiverFolderDownload::start(const Request& request) {
    abort();
    m_request = request;
    m_names.clear();
    m_lookedForFound = false;
    m_running = true;
    m_performing = false;
    m_socket->Login(request.host, request.port, request.user, request.password);
}

void ReceiverFolderDownload::abort() {
    // The flags go down before Close, so that an error signalled while the connection closes finds
    // no running transfer and raises no finished().
    m_running = false;
    m_performing = false;
    m_queue.reset();
    if (m_socket->IsConnected() || m_socket->IsBusy())
        m_socket->Close();
}

void ReceiverFolderDownload::onLoggedIn() {
    if (!m_running)
        return;
    emit loggedIn();
    if (!m_socket->ListFiles(m_request.remoteFolder, !m_request.lookFor.isEmpty()))
        fail(QStringLiteral("The receiver's folder could not be listed."));
}

void ReceiverFolderDownload::onListReceived(const FTPListing& listing) {
    if (!m_running)
        return;
    m_queue = std::make_shared<FTPQueue>();
    m_queue->StopOnError = false;
    QDir().mkpath(m_request.localFolder);
    const QDir local(m_request.localFolder);
    for (const FTPListItemPtr& item : listing.Items()) {
        const QString name = item->Name();
        // A folder of that name is not the one looked for (the upload reads none either).
        if (!m_request.lookFor.isEmpty() && name == m_request.lookFor && !item->IsDirectory())
            m_lookedForFound = true;
        // The name becomes part of a local path below, so one that FileNames::isPlain rejects is
        // left out before take is asked.
        if (!item->IsValid() || !item->Visible() || !FileNames::isPlain(name))
            continue;
        if (!item->IsFile() && !item->IsDirectory())
            continue;
        if (m_request.take && !m_request.take(*item))
            continue;
        const QString remote = FTPModule::JoinPath(m_request.remoteFolder, name);
        if (item->IsDirectory())
            m_queue->DownloadDirectory(remote, local.filePath(name), false, true);
        else
            m_queue->DownloadFile(remote, local.filePath(name), false, true);
        // Kept in step with the queue: onQueueCompleted takes the name of action i from
        // m_names.at(i), so a name must be added for each action, in the same order and ahead of
        // the optional files.
        m_names << name;
    }
    emit listed(m_names);
    // A further file stands back for one of the listing's own.
    for (const auto& extra : m_request.optional)
        if (!m_names.contains(extra.second, Qt::CaseInsensitive))
            m_queue->DownloadFile(extra.first, local.filePath(extra.second), false, true);
    if (m_queue->Count() == 0) {
        Outcome o;
        o.ok = true;
        o.emptyListing = true;
        end(o);
        return;
    }
    // Set before Perform, so that an error signalled from within that call is already left to the
    // queue.
    m_performing = true;
    if (!m_socket->Perform(m_queue)) {
        m_performing = false;
        fail(QStringLiteral("The download could not be started."));
    }
}

void ReceiverFolderDownload::onQueueCompleted(const FTPQueuePtr& queue) {
    // The pointer tells a completion of an earlier queue from the current one, as start and end
    // both let go of the old queue.
    if (!m_running || queue != m_queue)
        return;
    m_performing = false;
    Outcome o;
    QString firstReason;
    for (int i = 0; i < queue->Count(); ++i) {
        const FTPAction& a = queue->Item(i);
        // With 3 names and 2 optional files the queue holds 5 actions: 0 to 2 are listed entries,
        // 3 and 4 are optional and their failure is passed over.
        const bool optional = i >= m_names.size();
        if (a.Done && !a.Failed) {
            if (!optional)
                ++o.fetched;
            continue;
        }
        if (optional)
            continue;
        o.missing << m_names.at(i);
        if (firstReason.isEmpty())
            firstReason = a.Reasons().join(QLatin1Char('\n'));
    }
    o.ok = o.missing.isEmpty();
    if (!o.ok)
        o.reason = firstReason.isEmpty() ? QStringLiteral("The connection to the receiver was lost.") : firstReason;
    end(o);
}

void ReceiverFolderDownload::fail(const QString& reason) {
    // One breakdown may raise several signals; the first ends the transfer and later ones stop
    // here, which keeps finished() to one per start.
    if (!m_running)
        return;
    Outcome o;
    o.reason = reason;
    o.missing = m_names;
    end(o);
}

void ReceiverFolderDownload::end(const Outcome& given) {
    Outcome outcome = given;
    outcome.lookedForFound = m_lookedForFound;
    // All state is cleared before the signal at the end, so a slot of finished() may call start
    // again, and an error raised by Disconnect cannot produce a second outcome.
    m_running = false;
    m_performing = false;
    m_queue.reset();
    if (m_socket->IsConnected())
        m_socket->Disconnect();
    emit finished(outcome);
}
