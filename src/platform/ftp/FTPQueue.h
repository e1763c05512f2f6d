#pragma once
#include "platform/ftp/FTPResponse.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>

// One action of an FTPQueue and, once the queue ran, its outcome. Remote paths that do not begin
// with "/" are taken in the socket's current folder (the folder it listed last).
struct FTPAction {
    enum class Kind {
        DownloadFile,
        DownloadDirectory,
        UploadFile,
        UploadFolder,
        Delete,
        DeleteMatching,
        Rename,
        CreateDirectory,
        ChangeDirectory,
        ChangePermissions,
        Command,
    };
    Kind kind = Kind::Command;
    QString Name;       // what the action does, e.g. "Download /etc/enigma2/lamedb"
    QString RemotePath; // for DeleteMatching a folder and a pattern ("/etc/enigma2/*.tv")
    QString LocalPath;
    QString NewPath;     // Rename
    QString Permissions; // ChangePermissions: the octal digits
    QString Command;     // Command: the raw command line
    bool CustomMode = true;
    bool IsText = false;
    bool IsFolder = false; // Delete

    // Outcome. A folder action goes on past an item it cannot take (a name the local disk takes for
    // one it wrote already or does not take at all, an item that cannot be read, with StopOnError
    // off any failed item): it is then Done, Failed, and LeftOut names each such item and why.
    bool Done = false;    // the action ran to its end
    bool Failed = false;  // it failed, or left something out
    FTPResponse Response; // the last reply of the action (the refusal when it failed)
    QStringList LeftOut;
    // Uploads via part file that went in but lost their mode, because the server refused SITE
    // CHMOD: a line each, "<path>: 0755 before, now 0644". No failure: the file is in place.
    QStringList ModesNotKept;

    // Why it failed, a line each: the refusal it ended with (none when it ran to its end) and for a
    // folder that it stopped there, then the items it left out, each with why. Empty when it did
    // not fail.
    QStringList Reasons() const;
};

// A list of actions that FTPSocket::Perform runs in order. A failed action stops the queue unless
// StopOnError is off; either way the socket raises the error event (ProtocolError, TCPError or
// TimedOut) and then QueueCompleted with HasErrors and Failed set. A folder action that left items
// out but ran to its end does not stop the queue.
class FTPQueue {
public:
    QString Name;
    bool StopOnError = true;
    // Each upload goes to a hidden part file beside its target and is renamed over it once
    // complete, the target's mode given to it first; where the target is a link, the link stays
    // and the file it names is replaced. A cancelled, failed or cut upload leaves the target as it
    // was (the part file is removed where the connection still lets it).
    bool UploadsViaPartFile = false;

    void DownloadFile(const QString& remotePath, const QString& localFile, bool customMode = true,
                      bool isText = false);
    // The folder's visible files and sub-folders, recursively; links inside are not followed.
    void DownloadDirectory(const QString& remotePath, const QString& localFolder, bool customMode = true,
                           bool isText = false);
    void UploadFile(const QString& localFile, const QString& remotePath, bool customMode = true,
                    bool isText = false);
    void UploadFile(const QString& localFile, const QString& remoteFolder, const QString& remoteName,
                    bool customMode, bool isText);
    // Creates the remote folder and sends the local folder's visible, readable files and sub-folders;
    // local symbolic links are not followed.
    void UploadFolder(const QString& localFolder, const QString& remotePath, bool customMode = true,
                      bool isText = false);
    void UploadFolder(const QString& localFolder, const QString& remoteFolder, const QString& remoteName,
                      bool customMode, bool isText);
    // A file, or with isFolder a folder with everything in it. A link is removed itself, never
    // what it points to.
    void Delete(const QString& remotePath, bool isFolder);
    // Every file and link of a folder whose name matches a wildcard pattern ("/etc/enigma2/*.tv");
    // folders are left alone. No match is no error.
    void DeleteMatching(const QString& pathPattern);
    void Rename(const QString& fromPath, const QString& toPath);
    void CreateDirectory(const QString& remotePath);
    void ChangeDirectory(const QString& remotePath);
    // SITE CHMOD with the octal digits and the path.
    void ChangePermissions(const QString& remotePath, const QString& permissions);
    // A raw command line; a reply of 400 or above fails the action.
    void Command(const QString& commandLine);

    int Count() const { return int(m_actions.size()); }
    const FTPAction& Item(int index) const { return m_actions.at(index); }
    const QList<FTPAction>& Actions() const { return m_actions; }

    // Results, set while the socket runs the queue.
    bool HasErrors() const;
    // The queue ended early because of an error, or its last action failed.
    bool Failed() const { return m_failed; }
    bool Completed() const { return m_completed; }
    // The action performed last (the failing one when the queue stopped); an empty action before.
    const FTPAction& LastAction() const;
    QList<FTPAction> Errors() const;
    // The ModesNotKept lines of every action, in order.
    QStringList ModesNotKept() const;

private:
    friend class FTPSocket;
    void add(FTPAction action);
    void resetResults();

    QList<FTPAction> m_actions;
    int m_last = -1;
    bool m_failed = false;
    bool m_completed = false;
};

using FTPQueuePtr = std::shared_ptr<FTPQueue>;
Q_DECLARE_METATYPE(FTPQueuePtr)
