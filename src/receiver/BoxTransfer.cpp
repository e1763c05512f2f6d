#include "receiver/BoxTransfer.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QTimer>

#include "core/GlobalsParse.h"
#include "platform/ftp/FTPModule.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "receiver/Dreambox.h"

BoxTransfer::BoxTransfer(QObject* parent) : QObject(parent), m_socket(new FTPSocket(this)) {
    m_socket->Encoding = QStringConverter::Utf8;
    connect(m_socket, &FTPSocket::LoggedIn, this, &BoxTransfer::onLoggedIn);
    connect(m_socket, &FTPSocket::ChangedDirectory, this, &BoxTransfer::onChangedDirectory);
    connect(m_socket, &FTPSocket::QueueCompleted, this, &BoxTransfer::onQueueCompleted);
    connect(m_socket, &FTPSocket::LoginFailed, this, [this](const FTPResponse&) {
        if (m_step == Step::Login)
            finish(Outcome::Failed, QStringLiteral("Login failed !"));
    });
    connect(m_socket, &FTPSocket::TCPError, this, [this](qint32 code) {
        onError(QStringLiteral("The connection to the receiver failed (error %1).").arg(code));
    });
    connect(m_socket, &FTPSocket::TimedOut, this, [this](const FTPCommand&, const FTPResponse&) {
        onError(QStringLiteral("The receiver did not answer in time."));
    });
    connect(m_socket, &FTPSocket::ProtocolError, this, [this](const FTPResponse& r) {
        // A refused upload ends its queue with QueueCompleted; a refused directory ends here.
        if (m_step == Step::Directory)
            finish(Outcome::Failed, QStringLiteral("The folder \"") + m_directory +
                                        QStringLiteral("\" cannot be opened on the receiver: ") + r.Text);
    });
}

BoxTransfer::~BoxTransfer() = default;

QList<BoxTransfer::Target> BoxTransfer::targets(const QString& localItem, const QString& directory,
                                                bool e1Cable, QString* why) {
    QList<Target> out;
    const QFileInfo info(localItem);
    if (info.isFile()) {
        // A single file goes right behind the directory text, as the callers give it.
        out.append({info.absoluteFilePath(), directory + Globals::ClearAmp(info.fileName())});
        return out;
    }
    if (!info.isDir())
        return out;
    const QString cable = FTPModule::JoinPath(directory, QStringLiteral("cable"));
    // Names as the disk spells them: one that is not UTF-8 is sent under its own bytes.
    const QString folder = info.absoluteFilePath();
    bool whole = false;
    const QStringList names = FolderWalk::files(folder, true, &whole);
    if (!whole) {
        if (why)
            *why = QStringLiteral("Could not list \"%1\": %2").arg(folder, PathBytes::errorText(errno));
        return out;
    }
    for (const QString& name : names) {
        const bool database = name.compare(QLatin1String("services"), Qt::CaseInsensitive) == 0 ||
                              name.compare(QLatin1String("services.locked"), Qt::CaseInsensitive) == 0;
        const QString target = e1Cable && !database ? cable : directory;
        out.append({folder + QLatin1Char('/') + name, FTPModule::JoinPath(target, name)});
    }
    return out;
}

void BoxTransfer::start(const QString& localItem, const QString& directory) {
    const auto& box = Dreambox::state();
    m_finished = false;
    m_directory = directory;
    m_error.clear();
    const QFileInfo info(localItem);
    QString problem;
    int port = 21;
    if (!info.isFile() && !info.isDir())
        problem = QStringLiteral("\"") + localItem + QStringLiteral("\" does not exist.");
    else if (directory.isEmpty())
        problem = QStringLiteral("No folder on the receiver to upload to.");
    else if (box.BoxIsInternet) {
        port = Dreambox::leadingInt(box.BoxServerFtpPort);
        if (port <= 0 || port > 65535)
            problem = QStringLiteral("No FTP port is set for the receiver \"") + box.BoxName + QStringLiteral("\".");
    }
    if (problem.isEmpty()) {
        m_targets = targets(localItem, directory, Dreambox::isE1cableBox(), &problem);
        if (m_targets.isEmpty() && problem.isEmpty()) {
            // An empty folder: nothing to send, nothing to wait for.
            m_step = Step::Done;
            QTimer::singleShot(0, this, [this] { finish(Outcome::Done, QString()); });
            return;
        }
    }
    if (!problem.isEmpty()) {
        m_step = Step::Done;
        QTimer::singleShot(0, this, [this, problem] { finish(Outcome::Failed, problem); });
        return;
    }
    m_step = Step::Login;
    m_socket->Login(box.BoxIP, port, box.BoxUserName, box.BoxPassword);
}

void BoxTransfer::cancel() {
    if (m_step == Step::Done || m_step == Step::Idle)
        return;
    m_socket->Close();
    finish(Outcome::Cancelled, QString());
}

void BoxTransfer::onLoggedIn() {
    if (m_step != Step::Login)
        return;
    emit loggedIn();
    m_step = Step::Directory;
    m_socket->ChangeDirectory(m_directory);
}

void BoxTransfer::onChangedDirectory() {
    if (m_step != Step::Directory)
        return;
    auto queue = std::make_shared<FTPQueue>();
    queue->Name = QStringLiteral("Upload");
    // One refused file must not keep the others from the receiver.
    queue->StopOnError = false;
    // The engine's part files: a name no file of the receiver has, the target's mode, a link kept,
    // and nothing left behind by a refusal or a cut.
    queue->UploadsViaPartFile = true;
    for (const Target& t : m_targets)
        queue->UploadFile(t.local, t.remote, true, false);
    m_step = Step::Upload;
    m_socket->Perform(queue);
}

void BoxTransfer::onQueueCompleted(const FTPQueuePtr& queue) {
    if (m_step != Step::Upload)
        return;
    QHash<QString, QString> reasons;
    for (const FTPAction& a : queue->Errors())
        if (!reasons.contains(a.RemotePath))
            reasons.insert(a.RemotePath, a.Response.Text.trimmed());
    const QStringList modes = queue->ModesNotKept();
    if (reasons.isEmpty()) {
        finish(Outcome::Done, FTPModule::WithModesNotKept(QString(), modes));
        return;
    }
    QStringList failed;
    for (const Target& t : m_targets) {
        const auto it = reasons.constFind(t.remote);
        if (it == reasons.constEnd())
            continue;
        failed << (it->isEmpty() ? t.remote : t.remote + QStringLiteral(" (") + *it + QLatin1Char(')'));
    }
    finish(Outcome::Failed,
           FTPModule::WithModesNotKept(QStringLiteral("Not sent to the receiver:\n") + failed.join(QLatin1Char('\n')),
                                       modes));
}

void BoxTransfer::onError(const QString& text) {
    if (m_step == Step::Done || m_step == Step::Idle)
        return;
    finish(Outcome::Failed, text);
}

void BoxTransfer::finish(Outcome outcome, const QString& message) {
    if (m_finished)
        return;
    m_finished = true;
    m_step = Step::Done;
    m_outcome = outcome;
    m_error = message;
    if (m_socket->IsConnected())
        m_socket->Disconnect();
    m_socket->Close();
    emit finished(outcome, message);
}
