#pragma once
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/ftp/FTPQueue.h"

class FTPSocket;
class FTPListing;

// One picon transfer with the current receiver over FTP: logs in, runs the queue and ends in
// finished() whatever happens (completion, a failed file, a refused login, a broken or
// silent connection, Cancel). A queue goes on past a failed file, and a folder download past a
// picon it cannot keep (a second spelling on a disk blind to letter case): what failed or was
// left out is named at the end, with why.
//
// Uploads go to a hidden part file each, renamed over the picon once whole, so a cut leaves
// every picon whole under its name, old or new; the end says how many were sent.
//
// With deleteOld, the receiver's picon folder is listed before the upload; once every upload
// succeeded and askDeleteOld agrees, each picon that was there and was not replaced is
// deleted, one file at a time. Nothing is deleted after a failure or Cancel; a deletion that a
// broken connection ends says how many were deleted.
class PiconTransfer : public QObject {
    Q_OBJECT
public:
    explicit PiconTransfer(QObject* parent = nullptr);
    ~PiconTransfer() override;

    // Why the receiver's picon folder cannot take a transfer (empty when it can): it must be an
    // absolute folder path of its own, not "/", no "..", and not a system folder.
    static QString boxPathRefusal(const QString& path);

    // The name a local picon file is sent under: a name made from a reference in its
    // reference form (upper case), any other name as it is.
    static QString remoteName(const QString& localFile);

    // Creates the receiver's picon folder, then sends each file under remoteName.
    static FTPQueuePtr uploadQueue(const QStringList& files, const QString& boxPath);

    // How the message of a folder download that broke off ends: the editor keeps its picon
    // folder as it was (and names the folder there where one stood under the download's name).
    static QString folderLeftAsItWas();

    // Starts the queue (a running transfer is closed first, and not told). action
    // "DownlodPiconFolder" marks a download into the picon folder; the caller reads it back in
    // finished.
    void start(const FTPQueuePtr& queue, const QString& action, bool deleteOld = false);
    void cancel();
    // Stops a running transfer for another one: it ends, once its worker has stopped, with what it
    // left told (as a cut is); cancelled() stays false, as what arrived of a download is not whole.
    void abandon();
    // Stops the transfer now and joins its FTP worker; nothing is raised. True when the transfer
    // (the last, or the one stopped) ran whole or was stopped by the user, false when it failed.
    bool halt();
    // Also while an ended transfer waits for its FTP worker to stop (finished comes then).
    bool running() const { return m_running || m_ending; }
    // Whether the last transfer ended by cancel().
    bool cancelled() const { return m_cancelled; }
    QString action() const { return m_action; }
    FTPSocket* socket() const { return m_socket; }

    // Asked before old picons are deleted: the number and the folder; true deletes them.
    std::function<bool(int count, const QString& folder)> askDeleteOld;

signals:
    void progress(const QString& task, const QString& status);
    // Raised once the FTP worker has stopped writing: a download's folder may be moved or removed.
    // ok: every action ran to its end (a folder download may have left picons out: the message
    // names them). message: what to tell the user (empty when nothing, as after Cancel).
    // failedRemote: the receiver paths of the failed actions.
    void finished(bool ok, const QString& message, const QStringList& failedRemote);

private:
    void onLoggedIn();
    void onListed(const FTPListing& listing);
    void onQueueCompleted(const FTPQueuePtr& queue);
    void end(bool ok, const QString& message, const QStringList& failed = {});
    enum class Cut { Broken, Silent, Abandoned };
    // What a transfer that broke off, fell silent or was stopped for another left: how many
    // picons were sent, received or deleted, or what became of a downloaded folder.
    QString brokenMessage(Cut cut) const;
    QString folderPath() const;

    FTPSocket* m_socket = nullptr;
    FTPQueuePtr m_queue;
    QString m_action;
    bool m_deleteOld = false;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_deleting = false;
    // Ended, and waiting for the connection's thread to stop before finished is raised.
    bool m_ending = false;
    // Set while abandon() delivers what the worker told already.
    bool m_abandoning = false;
    bool m_endOk = false;
    QString m_endMessage;
    QStringList m_endFailed;
    QStringList m_oldNames;
    QStringList m_modesNotKept; // of the upload, once the deletions run
};
