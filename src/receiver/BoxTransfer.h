#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/ftp/FTPQueue.h"

class FTPSocket;

// Puts one local file, or every file of one local folder, into a directory of the current
// receiver over FTP. Each file goes up through the FTP engine's part file and is renamed over
// its target once whole, so a broken transfer never leaves a half file where the receiver reads
// one; a target's mode is kept (or the end says it could not be) and a link stays a link. A
// failing file does not stop the others; the end is always reported with what went wrong
// (refused login, lost connection, time-out, missing directory, refused upload).
//
// On an Enigma1 cable receiver a folder's files other than "services" and "services.locked"
// go into the "cable" sub-directory of the target. Sub-folders are not sent.
class BoxTransfer : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Done, Failed, Cancelled };

    explicit BoxTransfer(QObject* parent = nullptr);
    ~BoxTransfer() override;

    // Reads the current receiver (Dreambox::state()) and starts; finished always follows,
    // also for input that cannot be sent (reported as Failed).
    void start(const QString& localItem, const QString& directory);
    // Stops at once; finished(Cancelled) follows. Files already renamed into place stay.
    void cancel();

    // Where each local file goes (receiver paths), in the order they are sent; empty when
    // the item is neither a file nor a folder, and, with why in *why (may be null), when the
    // folder could not be listed whole or a file of it looked at: a file left out would not be sent.
    struct Target {
        QString local;
        QString remote;
    };
    static QList<Target> targets(const QString& localItem, const QString& directory, bool e1Cable,
                                 QString* why = nullptr);

    Outcome outcome() const { return m_outcome; }
    QString errorText() const { return m_error; }
    FTPSocket* socket() const { return m_socket; }

signals:
    void loggedIn();
    void finished(BoxTransfer::Outcome outcome, const QString& message);

private:
    enum class Step { Idle, Login, Directory, Upload, Done };
    void onLoggedIn();
    void onChangedDirectory();
    void onQueueCompleted(const FTPQueuePtr& queue);
    void onError(const QString& text);
    void finish(Outcome outcome, const QString& message);

    FTPSocket* m_socket;
    Step m_step = Step::Idle;
    bool m_finished = false;
    QString m_directory;
    QList<Target> m_targets;
    Outcome m_outcome = Outcome::Done;
    QString m_error;
};
