#pragma once
#include <QObject>
#include <QString>

#include <functional>

#include "platform/net/HttpClient.h"

class DownloadWorker;

// One queued download of a recording into a local file. The transfer runs on a thread of its
// own (a recording of several gigabytes never holds the receiver work queue or the GUI); its
// events come back to the GUI thread.
//
// The data goes into a part file beside the target ("name.ts.<id>.part") and is renamed to
// the first free name when it is complete: a stopped or failed download leaves nothing under
// the final name, and a later download of the same recording to the same place goes on from
// the part file when the receiver answers the range request with 206 and a matching
// Content-Range (anything else starts over). Complete means status 200 (206 when going on)
// and every byte the answer announced: an error page of the receiver is never saved as the
// recording.
class DownloadSocket : public QObject {
    Q_OBJECT
public:
    explicit DownloadSocket(QObject* parent = nullptr);
    ~DownloadSocket() override;

    // The target file; its name may change to a free one when the download starts.
    QString myFile;
    // The receiver address with its login and pinned key (never shown; see shownAddress()).
    HttpClient::Request myRequest;
    QString StatusText;
    QString ProgressText;
    QString TimeRemainingText;
    qint32 totalMegaBytes = 0;
    qint32 receivedMegabytes = 0;
    bool Successfull = false;
    bool Waiting = false;
    bool isDownloading = false;
    bool DontStartNextDownload = false;
    // The recording's path on the receiver: the key the queue finds it by.
    QString OriginalMovieFileName;
    // The receiver's HTTPS profile (ReceiverCertificates): its pinned key is put on the request
    // when the download starts, and a changed key is refused with the question every request
    // asks. Empty for none.
    QString CertificateProfile;

    quint64 mTotalBytes = 0;
    quint64 mBytesReceived = 0;
    qint32 Start_Ticks = 0;
    // Seconds without data after which a transfer ends as failed.
    int DataTimeoutSeconds = 60;

    void StartDownload();
    // Ends a running transfer as aborted; the part file stays for a later download.
    void StopDownload();

    // The part file of this download (beside myFile).
    QString partFile() const;
    // The address without its login, for the log.
    QString shownAddress() const;

    // The first free name for path: path itself, else "base_01.ts", "base_02.ts", ...
    static QString freeName(const QString& path);

    // Free bytes of the folder's file system, -1 when unknown (tests replace it).
    static std::function<qint64(const QString& folder)>& freeSpace();

signals:
    // The transfer has ended and the queue should start the next waiting download (not
    // raised when DontStartNextDownload is set).
    void NextDownloadWanted();
    // Any change of the texts or flags.
    void Changed();

private:
    friend class DownloadWorker;
    void Event_HeadersReceived(quint64 total, quint64 alreadyThere);
    void Event_ReceiveProgress(quint64 received, quint64 total);
    void Event_DownloadComplete();
    void Event_Error(const QString& code);
    void Event_NoSpace();
    void finished(int outcome, const QString& code);
    void end();

    DownloadWorker* m_worker = nullptr;
    quint64 m_resumedAt = 0;
};
