#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "movies/DownloadSocket.h"

class MoviesClass;

// The movie pane's download queue: one DownloadSocket per recording asked for, in the order
// asked; at most one runs, the others wait. A download that ends in any way (complete,
// failed, refused for space, stopped) lets the next waiting one start; only a stop that sets
// DontStartNextDownload (stop all, quit) leaves them waiting. Ended downloads stay with their
// texts until a clean-up.
class MovieDownloadQueue : public QObject {
    Q_OBJECT
public:
    explicit MovieDownloadQueue(QObject* parent = nullptr);

    // Owned by the queue (children of it).
    QList<DownloadSocket*> myDownloadSockets;

    // The local name of a recording in folder: its title made safe as a file name, with the
    // recording's suffix unless the title ends with it already.
    static QString targetFile(const QString& folder, const MoviesClass& movie);
    // Queues a recording of the current receiver (its address, login and pinned key are taken
    // now, so a later receiver switch does not change where it comes from). A recording that
    // is queued or running already is queued again.
    DownloadSocket* add(const MoviesClass& movie, const QString& folder);

    // Starts the first waiting download unless one runs; at the end of the queue raises
    // QueueComplete.
    void doNextDownload();
    bool MovieDownloadInProgress() const;
    // Stops the running downloads for good (quit): the waiting ones stay waiting.
    void StopMovieDownload();
    bool isDownloading(const QString& receiverPath) const;
    bool isWaitingForDownload(const QString& receiverPath) const;
    // Removes the downloads that neither wait nor run.
    void CleanUpMyDownloadSockets();
    // A waiting download is cancelled; a running one stopped (and the next one starts).
    void stopOne(DownloadSocket* socket);
    // Cancels every waiting download and stops the running one; the queue ends.
    void stopAll();

    // Seconds without data after which a transfer fails (tests shorten it).
    int DataTimeoutSeconds = 60;

signals:
    // A download started, ended or changed its texts.
    void Changed();
    // Downloads run (true) or none does any more (false).
    void RunningChanged(bool running);
    // The last waiting download has ended.
    void QueueComplete();

private:
    void cancelWaiting(DownloadSocket* socket);
    bool m_running = false;
    void updateRunning();
};
