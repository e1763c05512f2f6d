/*
 * Keeps the list of movie downloads and decides which one runs next. add() only enters a waiting
 * socket; doNextDownload() has to be called to start it, and later runs again whenever a socket
 * raises NextDownloadWanted. The sockets' Waiting and isDownloading flags are the queue's state,
 * which the methods search in list order, and updateRunning() turns changes in them into
 * RunningChanged.
 */
#include "movies/MovieDownloadQueue.h"

#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "receiver/Dreambox.h"
#include "receiver/MoviesClass.h"
#include "receiver/ReceiverCertificates.h"

#include <QDir>

MovieDownloadQueue::MovieDownloadQueue(QObject* parent) : QObject(parent) {}

// No dot is added here, so the suffix is appended just as getSuffix returns it. The name is made
// valid after that, so the suffix passes through FileNameSave as well.
QString MovieDownloadQueue::targetFile(const QString& folder, const MoviesClass& movie) {
    const QString suffix = Globals::getSuffix(movie.FileName);
    QString name = movie.Title;
    if (!suffix.isEmpty() && !name.endsWith(suffix, Qt::CaseInsensitive))
        name += suffix;
    return QDir(folder).filePath(Globals::FileNameSave(name));
}

DownloadSocket* MovieDownloadQueue::add(const MoviesClass& movie, const QString& folder) {
    auto* socket = new DownloadSocket(this);
    socket->OriginalMovieFileName = movie.FileName;
    socket->myFile = targetFile(folder, movie);
    socket->myRequest.url = Dreambox::getMovieFileAddress(movie.FileName);
    Dreambox::SetDreamboxLogin(socket->myRequest);
    socket->CertificateProfile = ReceiverCertificates::profileOf(Dreambox::state());
    socket->DataTimeoutSeconds = DataTimeoutSeconds;
    socket->Waiting = true;
    socket->StatusText = LanguageConstants::kWaiting() + "...";
    // The running state is brought up to date first, so a listener gets RunningChanged before
    // Changed.
    connect(socket, &DownloadSocket::Changed, this, [this] {
        updateRunning();
        emit Changed();
    });
    connect(socket, &DownloadSocket::NextDownloadWanted, this, &MovieDownloadQueue::doNextDownload);
    myDownloadSockets.append(socket);
    emit Changed();
    return socket;
}

// Does not start anything while a download runs, so an extra call does no harm to the order. With
// nothing waiting, QueueComplete is raised, even for an empty list.
void MovieDownloadQueue::doNextDownload() {
    if (!MovieDownloadInProgress()) {
        DownloadSocket* next = nullptr;
        for (DownloadSocket* s : myDownloadSockets) {
            if (s->Waiting) {
                next = s;
                break;
            }
        }
        if (!next) {
            updateRunning();
            emit QueueComplete();
            return;
        }
        next->StartDownload();
    }
    updateRunning();
    emit Changed();
}

bool MovieDownloadQueue::MovieDownloadInProgress() const {
    for (const DownloadSocket* s : myDownloadSockets) {
        if (s->isDownloading)
            return true;
    }
    return false;
}

void MovieDownloadQueue::StopMovieDownload() {
    for (DownloadSocket* s : myDownloadSockets) {
        if (s->isDownloading) {
            // Set before the stop, because the socket may ask for the next download while
            // StopDownload() is still at work.
            s->DontStartNextDownload = true;
            s->StopDownload();
        }
    }
    updateRunning();
}

bool MovieDownloadQueue::isDownloading(const QString& receiverPath) const {
    for (const DownloadSocket* s : myDownloadSockets) {
        if (s->isDownloading && s->OriginalMovieFileName.compare(receiverPath, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool MovieDownloadQueue::isWaitingForDownload(const QString& receiverPath) const {
    for (const DownloadSocket* s : myDownloadSockets) {
        if (s->Waiting && s->OriginalMovieFileName.compare(receiverPath, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The index moves on only past a kept entry, since removeAt shifts the rest down. The sockets are
// deleted at once, so pointers returned by add() to ended downloads are invalid afterwards.
void MovieDownloadQueue::CleanUpMyDownloadSockets() {
    for (qsizetype i = 0; i < myDownloadSockets.size();) {
        DownloadSocket* s = myDownloadSockets[i];
        if (!s->Waiting && !s->isDownloading) {
            myDownloadSockets.removeAt(i);
            delete s;
        } else {
            ++i;
        }
    }
    emit Changed();
}

// Emitting the socket's own signal also reaches the handler connected in add(), which passes the
// change on as the queue's Changed.
void MovieDownloadQueue::cancelWaiting(DownloadSocket* socket) {
    socket->Waiting = false;
    socket->StatusText = LanguageConstants::kCanceled() + "...";
    emit socket->Changed();
}

// The pointer is looked up in the list before it is used, so a download already removed by a
// clean-up is ignored.
void MovieDownloadQueue::stopOne(DownloadSocket* socket) {
    if (!myDownloadSockets.contains(socket))
        return;
    if (socket->Waiting)
        cancelWaiting(socket);
    else
        socket->StopDownload();
    updateRunning();
}

// Unlike StopMovieDownload(), this cancels the waiting entries too, so a later doNextDownload()
// finds none of them.
void MovieDownloadQueue::stopAll() {
    for (DownloadSocket* s : myDownloadSockets) {
        if (s->Waiting) {
            cancelWaiting(s);
        } else if (s->isDownloading) {
            s->DontStartNextDownload = true;
            s->StopDownload();
        }
    }
    updateRunning();
    emit QueueComplete();
}

// m_running holds the state last announced, so repeated calls without a change emit nothing.
void MovieDownloadQueue::updateRunning() {
    const bool running = MovieDownloadInProgress();
    if (running != m_running) {
        m_running = running;
        emit RunningChanged(running);
    }
}
