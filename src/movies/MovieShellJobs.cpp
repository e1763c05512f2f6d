/*
 * Builds the telnet job that moves or copies recordings, reads what a session printed, and runs
 * telnet and FTP jobs one after another. Each runner holds a waiting list and one current job:
 * start() appends a job with a snapshot of the receiver, next() logs in for it, and the socket's
 * signals bring it to its end. That end clears the current job, posts next() to the event loop and
 * then emits the outcome, so a slot on that signal finds the runner idle.
 */
#include "movies/MovieShellJobs.h"

#include "core/GlobalsParse.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "platform/ftp/FTPSocket.h"
#include "receiver/TelnetSocketQNL.h"

#include <QRegularExpression>

namespace MovieShellJobs {

TelnetQueuePtr moveQueue(const MovieList& movies, const QString& location, bool copy) {
    auto queue = std::make_shared<TelnetQueue>();
    const QString target = location.endsWith('/') ? location : location + '/';
    for (const auto& m : movies) {
        const QString name = m->RealFileName();
        const QString folder = m->MovieLocation();
        QList<QPair<QString, QString>> companions;
        const QString suffix = Globals::getSuffix(name).toLower();
        if (suffix == QLatin1String(".ts") || suffix == QLatin1String(".m2ts")) {
            // The .eit name takes the place of the recording's suffix, the other names are added
            // behind it: show.ts goes with show.eit and with show.ts.ap. The companions are listed
            // without a look at whether they exist.
            const QString eit = Globals::RemoveSuffix(name, QStringLiteral(".")) + ".eit";
            companions.append({folder + eit, target + eit});
            for (const char* extra : {".ap", ".cuts", ".meta", ".sc", ".gm"})
                companions.append({folder + name + extra, target + name + extra});
        }
        queue->MoveRecording(folder + name, target + name, copy, companions);
    }
    return queue;
}

std::optional<QString> driveInfoText(const QString& sessionText) {
    QString text = sessionText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype heading = -1;
    // The loop has no break: when the session holds several tables, the last heading counts.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("Filesystem")))
            heading = i;
    }
    if (heading < 0 || heading + 1 >= lines.size())
        return std::nullopt;
    QString data = lines[heading + 1];
    // A long file-system name stands on a line of its own; its figures follow indented.
    if (!data.startsWith(QLatin1Char(' ')) && data.simplified().count(QLatin1Char(' ')) == 0 &&
        heading + 2 < lines.size() && lines[heading + 2].startsWith(QLatin1Char(' ')))
        data = lines[heading + 2];
    // The second line of a wrapped entry lacks the file-system name; a made-up first column keeps
    // size, used, free, percentage and mount point at 1 to 5.
    if (data.startsWith(QLatin1Char(' ')))
        data = QStringLiteral("xx") + data;
    const QStringList f = Globals::RemoveMultibleSpaces(data.trimmed()).split(QLatin1Char(' '));
    bool isNumber = false;
    f.value(1).toDouble(&isNumber);
    // Six columns with a number in the second are demanded, so an error text below a heading
    // yields no label.
    if (f.size() < 6 || !isNumber)
        return std::nullopt;
    // The figures are taken as blocks of 1024 bytes: 2048 blocks are 2097152 bytes.
    const auto amount = [](const QString& blocks) {
        return Globals::FormatBytesQNL(blocks.toDouble() * 1024.0);
    };
    namespace L = LanguageConstants;
    // A mount path with blanks was split too, so everything from column 5 on is joined again.
    QString label = L::kCapacity() + ": " + amount(f[1]) + "    " + L::kUsed() + ": " + amount(f[2]) + " " +
                    Globals::BracketString(f[4]) + "    " + L::kFree() + ": " + amount(f[3]) +
                    "    Mounted: " + f.mid(5).join(QLatin1Char(' '));
    label.replace(QLatin1Char(','), QLatin1Char('.'));
    return label;
}

QStringList errorLines(const QString& sessionText) {
    // Anchored at the line's start and with the colon, so "mv: no such file" matches but an echoed
    // "mv a b" does not.
    static const QRegularExpression error(QStringLiteral("^(mv|cp|mkdir|df|rm|-sh): "));
    QStringList found;
    for (const QString& line : TelnetQueue::OutputLines(sessionText)) {
        if (error.match(line).hasMatch())
            found << line;
    }
    return found;
}

} // namespace MovieShellJobs

// ---- telnet jobs ---------------------------------------------------------------------------

TelnetJobRunner::TelnetJobRunner(TelnetSocketQNL* socket, QObject* parent)
    : QObject(parent), m_socket(socket) {
    // Lets the queue pointer travel through queued signal connections, where Qt copies the
    // arguments by their registered type.
    qRegisterMetaType<TelnetQueuePtr>("TelnetQueuePtr");
    connect(socket, &TelnetSocketQNL::LoginSuccess, this, [this] {
        if (m_current && m_socket)
            m_socket->PerformQueue(m_current);
    });
    connect(socket, &TelnetSocketQNL::QueueChanged, this, [this](const TelnetQueuePtr& q, qint32 index) {
        if (q == m_current)
            emit QueueChanged(q, index);
    });
    connect(socket, &TelnetSocketQNL::QueueCompleted, this, [this](const TelnetQueuePtr& q) {
        if (!m_current || q != m_current)
            return;
        // Queue and result are taken before finish() gives up the job; a slot that calls start()
        // may already be logging in for another one.
        const TelnetQueuePtr done = m_current;
        const QString result = m_socket ? m_socket->Result : QString();
        finish();
        emit QueueCompleted(done, result);
    });
    connect(socket, &TelnetSocketQNL::Error, this, [this](qint32 code, const QString& message) {
        if (!m_current)
            return;
        const TelnetQueuePtr failed = m_current;
        finish();
        emit Error(failed, code, message);
    });
}

// With replaceWaiting, waiting jobs are compared by their first command; the running job is left
// alone. The new job goes to the end and next() takes from the front, so a start() that comes
// between a job's end and the posted next() still keeps the order.
void TelnetJobRunner::start(const TelnetQueuePtr& queue, bool replaceWaiting) {
    if (!queue)
        return;
    if (replaceWaiting) {
        const QString kind = queue->myActions.value(0);
        m_waiting.removeIf([&](const Job& j) { return j.queue->myActions.value(0) == kind; });
    }
    m_waiting.append(Job{queue, Dreambox::state()});
    if (!m_current)
        next();
}

namespace {

// The next job starts from the event loop, after the owner has seen this one's end.
template <class Runner> void startNextLater(Runner* runner, void (Runner::*next)()) {
    // Qt drops the posted call when the runner is destroyed before it is delivered. busy() is
    // asked at delivery because a slot may have started a job in the meantime, and a second login
    // would cut into it. The member pointer is formed inside the class, which lets this helper
    // reach the private next().
    QMetaObject::invokeMethod(
        runner,
        [runner, next] {
            if (!runner->busy())
                (runner->*next)();
        },
        Qt::QueuedConnection);
}

} // namespace

void TelnetJobRunner::finish() {
    m_current.reset();
    startNextLater(this, &TelnetJobRunner::next);
}

void TelnetJobRunner::next() {
    // Without a socket the jobs stay in the waiting list.
    if (m_waiting.isEmpty() || !m_socket)
        return;
    Job job = m_waiting.takeFirst();
    // Set before Login, because the LoginSuccess handler performs whatever m_current holds.
    m_current = job.queue;
    m_socket->myTelnetQueue = job.queue;
    // Login reads the receiver now: the one the job was made for.
    Dreambox::SnapshotScope scope(job.receiver);
    m_socket->Login();
}

// ---- FTP jobs ------------------------------------------------------------------------------

FtpJobRunner::FtpJobRunner(FTPSocket* socket, QObject* parent) : QObject(parent), m_socket(socket) {
    connect(socket, &FTPSocket::LoggedIn, this, [this] {
        if (!m_current || !m_loggingIn)
            return;
        // Cleared before Perform, so that an error during the transfer is not reported as a failed
        // login.
        m_loggingIn = false;
        if (!m_socket->Perform(m_current)) {
            const FTPQueuePtr failed = m_current;
            endJob();
            emit LoginFailed(failed, QStringLiteral("The FTP connection is busy."));
        }
    });
    // Shared end of a login that failed, broke off or timed out. Once the login is through, these
    // signals pass without effect here.
    const auto loginEnded = [this](const QString& message) {
        if (!m_current || !m_loggingIn)
            return;
        const FTPQueuePtr failed = m_current;
        endJob();
        emit LoginFailed(failed, message);
    };
    connect(socket, &FTPSocket::LoginFailed, this, [loginEnded](const FTPResponse& r) {
        loginEnded(QStringLiteral("FTP login failed") + (r.Text.isEmpty() ? QString() : ": " + r.Text));
    });
    connect(socket, &FTPSocket::TCPError, this, [loginEnded](qint32 code) {
        loginEnded("FTP connection failed (" + QString::number(code) + ")");
    });
    connect(socket, &FTPSocket::TimedOut, this, [loginEnded](const FTPCommand&, const FTPResponse&) {
        loginEnded(QStringLiteral("FTP login timed out"));
    });
    connect(socket, &FTPSocket::ProgressChange, this, &FtpJobRunner::ProgressChange);
    connect(socket, &FTPSocket::TransferProgress, this,
            [this](double done, double total, double) { emit TransferProgress(done, total); });
    connect(socket, &FTPSocket::QueueCompleted, this, [this](const FTPQueuePtr& q) {
        if (!m_current || q != m_current)
            return;
        const FTPQueuePtr done = m_current;
        endJob();
        emit QueueCompleted(done);
    });
}

void FtpJobRunner::start(const FTPQueuePtr& queue) {
    // An empty queue is dropped without any signal to the caller.
    if (!queue || queue->Count() == 0)
        return;
    m_waiting.append(Job{queue, Dreambox::state()});
    if (!m_current)
        next();
}

void FtpJobRunner::stop() {
    // The waiting jobs go first, so the next() that endJob posts does not start one of them.
    m_waiting.clear();
    if (!m_current)
        return;
    const FTPQueuePtr stopped = m_current;
    if (m_socket)
        m_socket->Close();
    endJob();
    emit Stopped(stopped);
}

void FtpJobRunner::endJob() {
    m_current.reset();
    m_loggingIn = false;
    if (m_socket)
        m_socket->Disconnect();
    startNextLater(this, &FtpJobRunner::next);
}

void FtpJobRunner::next() {
    if (m_waiting.isEmpty() || !m_socket)
        return;
    Job job = m_waiting.takeFirst();
    m_current = job.queue;
    m_loggingIn = true;
    m_socket->Encoding = QStringConverter::Utf8;
    // Address, port and login are read under the job's snapshot, so choosing another receiver
    // while the job waited does not redirect it.
    Dreambox::SnapshotScope scope(job.receiver);
    const Dreambox::State& r = Dreambox::state();
    m_socket->Login(r.BoxIP, Dreambox::BoxFtpPort(), r.BoxUserName, r.BoxPassword);
}
