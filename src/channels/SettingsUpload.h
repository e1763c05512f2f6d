#pragma once
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "platform/ftp/FTPListing.h"
#include "platform/ftp/FTPQueue.h"

class FTPSocket;
class QTemporaryDir;

// Sends the files of a settings set in a folder to the current receiver over FTP, each under
// the name the receiver reads (the fixed name of a set file, a bouquet file's as its index line
// spells it), whatever letter case the folder gives it. Every file goes up under a temporary
// name first; only when all of them arrived does a record of the set (recordName(), beside the
// set) go up, and then the files are renamed into place in an order that keeps every step a set
// the receiver reads whole: satellites.xml and the service database, then the white and black
// lists and the alternatives, then the bouquet files, then the indexes that list them. Only
// then are the receiver's old set files removed (the "userbouquet.*.tv" / ".radio" and
// "alternatives.*" the new set does not hold when the preference says so, else the old
// "alternatives.*"), and the record last; other files of the receiver are left alone.
//
// A failure before the renames removes what arrived; the receiver keeps its settings then. A
// rename refused or cut off stops there and keeps the temporary files still to come and the
// record, and the message names the files that are new, still old or not yet there. The next
// upload finds the record, puts the rest in place and removes the old files first, then sends
// its own set. The receiver's reload is not part of this (see BouquetsModule::UploadUserSettings).
class SettingsUpload : public QObject {
    Q_OBJECT
public:
    explicit SettingsUpload(QObject* parent = nullptr);
    ~SettingsUpload() override;

    // Reads the receiver (Dreambox::state()) and the preferences, then starts. False when
    // there is nothing to do it with (no receiver generation, no folder); finished follows
    // only a true answer.
    bool start(const QString& folder);
    // Stops an upload whose new files are not yet being put in place: what arrived is removed
    // again and finished(false) follows. While a set an earlier upload left half renamed into
    // place is being finished, that finish runs to its end first (the receiver must hold a set
    // it reads whole), then finished(false) follows with nothing of the new set sent. Once the
    // new set is being put in place, the upload runs to its end: false then.
    bool cancel();
    bool cancelled() const { return m_cancelled; }
    // A cancel that left the receiver as it was: there is nothing to tell. After a cancel that
    // came once an earlier cut upload was being finished, the message says what became of it.
    bool cancelledUntouched() const { return m_cancelled && !m_cutFinished && !m_cancelAfterFinish; }

    // The receiver directories by generation.
    static QString settingsDirectory(bool enigma1);
    static QString satellitesDirectory(bool enigma1);
    // The record of an upload under way, in the receiver's settings directory.
    static QString recordName();
    // What a download of the settings tells when it finds that record.
    static QString cutNotice();

    FTPSocket* socket() const { return m_socket; }
    QString errorText() const { return m_error; }

signals:
    void progress(const QString& text);
    void finished(bool ok, const QString& message);

private:
    struct Item {
        QString local;
        QString directory;
        QString name;
        QString temporary() const;
        QString remote() const;
    };
    // The files of a set in the order they go into place, and which old files go after them.
    struct Plan {
        QList<Item> items;
        QString deleteDirectory; // ends in "/"
        bool deleteAllBouquets = false;
        bool deleteAlternatives = false;
        // The old files to remove, as the directory held them before this set's first rename, so
        // that what is put there later (by hand, between a cut and its finish) stays. A record of
        // the first form names none: its old files are found by their names then.
        QStringList oldFiles;
        bool oldFilesNamed = false;
        // Whether a name is of the files the preference removes (an old bouquet or alternatives).
        bool removes(const QString& name) const;
        QByteArray record() const;
        // *why: "cut" for a record cut short while it was sent (so nothing of it went into place),
        // else what does not read. Only the folders an upload to a receiver of that generation
        // writes are taken.
        static std::optional<Plan> fromRecord(const QByteArray& text, bool enigma1, QString* why = nullptr);
    };
    enum class Step {
        Idle,
        Login,
        Look,
        ReadRecord,
        Upload,
        WriteRecord,
        Rename,
        List,
        Delete,
        Cleanup,
        Done
    };

    Plan& active() { return m_finishingCut ? m_found : m_plan; }
    QString recordPath() const;
    void onLoggedIn();
    void onQueueCompleted(const FTPQueuePtr& queue);
    void onListReceived(const FTPListing& listing, bool allFiles);
    void onConnectionError(const QString& text);
    void onRenamed(const QString& fromPath);
    void listNext();
    void looked();
    void readRecord(const QString& local);
    void uploadNew();
    void writeRecord();
    void renameIntoPlace();
    void nameOldFiles();
    void listOldFiles();
    void failRenames(const QString& why, bool cut);
    void failDeletes(const QString& why, const QStringList& left);
    void fail(const QString& message);
    QString untouched() const;
    static QString finishedFirst();
    static QString cancelledText();
    QString notSent() const;
    static QString noReload();
    void succeed();
    void end(bool ok, const QString& message, bool closeAtOnce);
    void endDeleting();
    bool listed(const QString& directory, const QString& name) const;

    FTPSocket* m_socket = nullptr;
    Step m_step = Step::Idle;
    Plan m_plan;  // the set this upload sends
    Plan m_found; // the set of an earlier upload that a cut left half in place
    bool m_finishingCut = false;
    bool m_cutFinished = false;
    bool m_cancelAfterFinish = false; // a cancel asked while the cut one was being finished
    // Listings of the directories the sets go into, as they were before any rename of this run.
    QHash<QString, QSet<QString>> m_listings;
    QStringList m_toList;
    QString m_listing;
    // The renames of the set being put in place: those still to do when they started, how many
    // of those were confirmed, and the files already in place before.
    QList<Item> m_pending;
    int m_renamed = 0;
    QList<Item> m_inPlaceBefore;
    std::unique_ptr<QTemporaryDir> m_scratch;
    bool m_deleting = false;
    QString m_error;
    bool m_cancelled = false;
};
