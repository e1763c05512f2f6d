#include "picons/PiconTransfer.h"

#include "core/LanguageConstants.h"
#include "picons/PiconNames.h"
#include "platform/ftp/FTPListing.h"
#include "platform/ftp/FTPModule.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/FolderWalk.h"
#include "receiver/Dreambox.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopedValueRollback>

#include <utility>

namespace L = LanguageConstants;

namespace {
const char* const kSystemFolders[] = {
    "/",          "/bin",      "/boot",          "/dev",       "/etc",          "/etc/enigma2", "/hdd",
    "/home",      "/home/root", "/lib",          "/media",     "/media/hdd",    "/media/usb",   "/mnt",
    "/proc",      "/root",     "/sbin",          "/sys",       "/tmp",          "/usr",         "/usr/bin",
    "/usr/lib",   "/usr/lib/enigma2", "/usr/sbin", "/usr/share", "/usr/share/enigma2", "/var",  "/var/etc",
    "/hdd/movie", "/media/hdd/movie",
};

// What a completed queue did not do: the paths of the actions that failed (*paths), and one line
// for each of them and for each item a folder action left out, with why (*lines).
void notDone(const QList<FTPAction>& actions, QStringList* paths, QStringList* lines) {
    for (const FTPAction& a : actions) {
        // The picon folder usually exists already: a refused MKD is no failure.
        if (a.kind == FTPAction::Kind::CreateDirectory)
            continue;
        if (a.Failed && !a.Done) {
            const QString path = a.RemotePath.isEmpty() ? a.LocalPath : a.RemotePath;
            *paths << path;
            const QString why = a.Response.Text.trimmed();
            *lines << (why.isEmpty() ? path : path + QStringLiteral(": ") + why);
        }
        *lines << a.LeftOut;
    }
}
} // namespace

PiconTransfer::PiconTransfer(QObject* parent) : QObject(parent), m_socket(new FTPSocket(this)) {
    connect(m_socket, &FTPSocket::LoggedIn, this, &PiconTransfer::onLoggedIn);
    connect(m_socket, &FTPSocket::ListReceived, this, [this](const FTPListing& l, bool) { onListed(l); });
    connect(m_socket, &FTPSocket::QueueCompleted, this, &PiconTransfer::onQueueCompleted);
    connect(m_socket, &FTPSocket::ProgressChange, this, &PiconTransfer::progress);
    connect(m_socket, &FTPSocket::LoginFailed, this, [this](const FTPResponse&) {
        end(false, QStringLiteral("Login Failed"));
    });
    connect(m_socket, &FTPSocket::TCPError, this, [this](qint32) {
        if (m_running)
            end(false, brokenMessage(Cut::Broken));
    });
    connect(m_socket, &FTPSocket::ConnectionsClosed, this, [this] {
        if (m_ending) {
            m_ending = false;
            emit finished(m_endOk, m_endMessage, m_endFailed);
        }
    });
    connect(m_socket, &FTPSocket::TimedOut, this, [this](const FTPCommand&, const FTPResponse&) {
        if (m_running)
            end(false, brokenMessage(Cut::Silent));
    });
}

PiconTransfer::~PiconTransfer() {
    m_socket->Close();
}

QString PiconTransfer::boxPathRefusal(const QString& path) {
    const QString refused = L::kPiconBoxPathRefused().arg(path);
    if (!path.startsWith(QLatin1Char('/')) || path.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return refused;
    const QString clean = QDir::cleanPath(path);
    for (const char* f : kSystemFolders)
        if (clean.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return refused;
    return QString();
}

QString PiconTransfer::remoteName(const QString& localFile) {
    const QString name = localFile.mid(localFile.lastIndexOf(QLatin1Char('/')) + 1);
    return PiconNames::isReferenceName(name) ? PiconNames::referenceForm(name) : name;
}

FTPQueuePtr PiconTransfer::uploadQueue(const QStringList& files, const QString& boxPath) {
    auto queue = std::make_shared<FTPQueue>();
    queue->StopOnError = false;
    queue->CreateDirectory(boxPath);
    for (const QString& f : files)
        queue->UploadFile(f, boxPath + remoteName(f), true, false);
    return queue;
}

QString PiconTransfer::folderPath() const {
    return Dreambox::state().BoxPiconPath;
}

void PiconTransfer::start(const FTPQueuePtr& queue, const QString& action, bool deleteOld) {
    // A transfer closed by this start is not told, as one still running is not: the end of one
    // that waits for its worker would otherwise come as this one's.
    if (m_ending) {
        m_socket->JoinClosedConnections();
        m_ending = false;
    }
    m_socket->Close();
    m_queue = queue;
    m_queue->StopOnError = false;
    // A picon in transfer never stands cut short under its name: each goes to a part file that
    // replaces it once whole (the folder listed once for the whole upload).
    m_queue->UploadsViaPartFile = true;
    m_action = action;
    m_deleteOld = deleteOld;
    m_deleting = false;
    m_oldNames.clear();
    m_modesNotKept.clear();
    m_running = true;
    m_cancelled = false;
    const Dreambox::State& s = Dreambox::state();
    m_socket->Login(s.BoxIP, Dreambox::BoxFtpPort(), s.BoxUserName, s.BoxPassword);
}

void PiconTransfer::cancel() {
    if (!m_running)
        return;
    m_socket->Close();
    m_cancelled = true;
    // The user stopped it: there is nothing to tell.
    end(false, QString());
}

void PiconTransfer::abandon() {
    // What the worker has told already counts: a picon it has sent is no longer as it was. An
    // upload that completed meanwhile asks nothing now (the question would come inside the new
    // start, and the deletions it began would be cut at once).
    {
        const QScopedValueRollback<bool> abandoning(m_abandoning, true);
        QCoreApplication::sendPostedEvents(m_socket, QEvent::MetaCall);
    }
    if (!m_running)
        return;
    m_socket->Close();
    m_cancelled = false;
    end(false, brokenMessage(Cut::Abandoned));
}

bool PiconTransfer::halt() {
    cancel();
    m_socket->JoinClosedConnections();
    m_ending = false;
    return m_endOk || m_cancelled;
}

void PiconTransfer::onLoggedIn() {
    if (!m_running)
        return;
    if (m_deleteOld) {
        if (!m_socket->ListFiles(folderPath(), true))
            end(false, L::kPiconTransferBroken());
        return;
    }
    if (m_queue->Count() == 0 || !m_socket->Perform(m_queue))
        end(m_queue->Count() == 0, QString());
}

void PiconTransfer::onListed(const FTPListing& listing) {
    if (!m_running)
        return;
    for (const FTPListItemPtr& item : listing.Items())
        if (!item->IsDirectory() && item->Name() != QLatin1String(".") && item->Name() != QLatin1String(".."))
            m_oldNames << item->Name();
    if (m_queue->Count() == 0 || !m_socket->Perform(m_queue))
        onQueueCompleted(m_queue);
}

void PiconTransfer::onQueueCompleted(const FTPQueuePtr& queue) {
    if (!m_running || queue != m_queue)
        return;
    QStringList failed, lines;
    notDone(queue->Actions(), &failed, &lines);
    const QString names = lines.join(QLatin1Char('\n'));
    if (m_deleting) {
        end(failed.isEmpty(), failed.isEmpty() ? QString() : L::kPiconsNotDeleted() + QLatin1Char('\n') + names, failed);
        return;
    }
    if (!failed.isEmpty()) {
        end(false, L::kPiconTransferFailed() + QLatin1Char('\n') + names, failed);
        return;
    }
    // What arrived stays; the picons left out are named.
    if (!lines.isEmpty()) {
        end(true, L::kPiconsLeftOut() + QLatin1Char('\n') + names);
        return;
    }
    if (!m_deleteOld) {
        end(true, QString());
        return;
    }
    // Every upload went through: the old picons that no new one replaced may go. The
    // receiver's file system tells letter case apart, so an old twin in other case goes too.
    QSet<QString> sent;
    for (const FTPAction& a : queue->Actions())
        if (a.kind == FTPAction::Kind::UploadFile)
            sent.insert(a.RemotePath.section(QLatin1Char('/'), -1));
    QStringList old;
    for (const QString& name : std::as_const(m_oldNames))
        if (!sent.contains(name))
            old << name;
    if (!old.isEmpty() && askDeleteOld && m_abandoning) {
        // Every picon was sent; a new start stops it before its question.
        end(true, QStringLiteral("A new transfer was started, so the one under way was stopped; the old picons "
                                 "on the receiver were not deleted."));
        return;
    }
    if (old.isEmpty() || !askDeleteOld || !askDeleteOld(int(old.size()), folderPath())) {
        end(true, QString());
        return;
    }
    // The question waits for the user: the transfer may have ended meanwhile (a cut), or another
    // have taken its place.
    if (!m_running || queue != m_queue)
        return;
    m_modesNotKept = queue->ModesNotKept();
    auto deletions = std::make_shared<FTPQueue>();
    deletions->StopOnError = false;
    for (const QString& name : std::as_const(old))
        deletions->Delete(folderPath() + name, false);
    m_queue = deletions;
    m_deleting = true;
    if (!m_socket->Perform(m_queue))
        end(false, L::kPiconTransferBroken());
}

QString PiconTransfer::folderLeftAsItWas() {
    return QStringLiteral("the picon folder was left as it was.");
}

QString PiconTransfer::brokenMessage(Cut cut) const {
    const auto count = [this](FTPAction::Kind kind, int* done) {
        int all = 0;
        *done = 0;
        for (const FTPAction& a : m_queue->Actions())
            if (a.kind == kind) {
                ++all;
                *done += a.Done ? 1 : 0;
            }
        return all;
    };
    int done = 0;
    const QString what = cut == Cut::Silent ? QStringLiteral("The receiver did not answer in time")
                         : cut == Cut::Broken
                             ? QStringLiteral("The connection to the receiver broke off")
                             : QStringLiteral("A new transfer was started, so the one under way was "
                                              "stopped");
    if (m_deleting) {
        // Some may be gone already: the user is told how many.
        const int all = count(FTPAction::Kind::Delete, &done);
        return QStringLiteral("%1 while the old picons were deleted: %2 of %3 were deleted.")
            .arg(what)
            .arg(done)
            .arg(all);
    }
    // A download deletes nothing on the receiver: what is told is what became of the local
    // picons. A folder download is abandoned by the editor; each picon file fetched alone lands
    // under its name only once whole.
    int foldersDone = 0;
    const int files = count(FTPAction::Kind::DownloadFile, &done);
    if (count(FTPAction::Kind::DownloadDirectory, &foldersDone) > 0)
        return what + QStringLiteral("; ") + folderLeftAsItWas();
    if (files > 0)
        return what + QStringLiteral("; %1 of %2 picons were received, the others in the picon folder are as they "
                                     "were.")
                          .arg(done)
                          .arg(files);
    const int all = count(FTPAction::Kind::UploadFile, &done);
    // A queue that only deletes picons on the receiver (a menu's) may have deleted some of them.
    int deleted = 0;
    const int deletions = count(FTPAction::Kind::Delete, &deleted);
    if (all == 0 && deletions > 0)
        return QStringLiteral("%1 while picons were deleted on the receiver: %2 of %3 were deleted.")
            .arg(what)
            .arg(deleted)
            .arg(deletions);
    const QString base =
        cut == Cut::Silent ? L::kPiconTransferTimedOut()
        : cut == Cut::Broken
            ? L::kPiconTransferBroken()
            : QString(what + QStringLiteral("; the picons on the receiver were not deleted."));
    if (all == 0)
        return base;
    // Each picon went to a part file first: every one stands whole, old or new.
    return base + QLatin1Char('\n') +
           QStringLiteral("%1 of %2 picons were sent; the others on the receiver are as they were.")
               .arg(done)
               .arg(all);
}

void PiconTransfer::end(bool ok, const QString& message, const QStringList& failed) {
    if (!m_running)
        return;
    m_running = false;
    m_socket->Close();
    // Picons in place that lost their mode on a server that refuses SITE CHMOD are told, whatever
    // came after.
    QStringList modes = m_modesNotKept;
    if (m_queue && !m_deleting)
        modes << m_queue->ModesNotKept();
    const QString told = FTPModule::WithModesNotKept(message, modes, QStringLiteral("picons"));
    // A download's worker may be writing its last file still: the end is told once it has stopped.
    m_endOk = ok;
    m_endMessage = told;
    m_endFailed = failed;
    m_ending = true;
    if (m_socket->ClosingConnections() == 0) {
        m_ending = false;
        emit finished(ok, told, failed);
    }
}
