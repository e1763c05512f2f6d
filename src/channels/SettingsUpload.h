#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/ftp/FTPListing.h"
#include "platform/ftp/FTPQueue.h"

class FTPSocket;

// Sends the files of a settings set in a folder to the current receiver over FTP, each under
// the name the receiver reads (the fixed name of a set file, a bouquet file's as its index line
// spells it), whatever letter case the folder gives it. Every file goes up under a temporary
// name first; only when all of them arrived are they renamed into
// place, and only then are the receiver's old set files removed (the "userbouquet.*.tv" /
// ".radio" and "alternatives.*" the new set does not hold when the preference says so, else
// the old "alternatives.*"); other files of the receiver are left alone. A failed
// step stops the upload, removes its temporary files and reports the failure; the receiver
// keeps its old settings then. The receiver's reload is not part of this (see
// BouquetsModule::UploadUserSettings).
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
    // again and finished(false) follows; the receiver keeps its settings. Later the upload runs
    // to its end (a set half renamed into place would mix old and new files): false then.
    bool cancel();
    bool cancelled() const { return m_cancelled; }

    // The receiver directories by generation.
    static QString settingsDirectory(bool enigma1);
    static QString satellitesDirectory(bool enigma1);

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
    enum class Step { Idle, Login, Upload, Rename, List, Delete, Cleanup, Done };

    void onLoggedIn();
    void onQueueCompleted(const FTPQueuePtr& queue);
    void onListReceived(const FTPListing& listing, bool allFiles);
    void onConnectionError(const QString& text);
    void renameIntoPlace();
    void listOldFiles();
    void fail(const QString& message);
    void succeed();
    void endDeleting();

    FTPSocket* m_socket = nullptr;
    Step m_step = Step::Idle;
    QList<Item> m_items;
    QString m_deleteDirectory;
    bool m_deleteAllBouquets = false;
    bool m_deleteAlternatives = false;
    bool m_deleting = false;
    QString m_error;
    bool m_cancelled = false;
};
