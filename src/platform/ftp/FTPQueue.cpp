/*
 * Collects FTP actions in call order and keeps the outcome of each; nothing here talks to a
 * server. The queueing methods fill an action through shared builders and append it. FTPSocket, a
 * friend, runs the list, and the query methods then read the results from the actions and from
 * m_last. Resetting clears the outcomes but keeps the actions.
 */
#include "platform/ftp/FTPQueue.h"

#include "platform/ftp/FTPModule.h"

namespace {
// An action on a receiver path, named by what it does and the path.
FTPAction make(FTPAction::Kind kind, const QString& what, const QString& remotePath) {
    FTPAction a;
    a.kind = kind;
    a.Name = what + remotePath;
    a.RemotePath = remotePath;
    return a;
}

// Takes the remote path before the local one, for uploads too, although the upload methods take
// the local path first. Both are strings, so a swap would still compile.
FTPAction transferAction(FTPAction::Kind kind, const QString& what, const QString& remotePath,
                         const QString& localPath, bool customMode, bool isText) {
    FTPAction a = make(kind, what, remotePath);
    a.LocalPath = localPath;
    a.CustomMode = customMode;
    a.IsText = isText;
    return a;
}
} // namespace

// A folder that stopped on a refusal with one item left out gives four entries: the reply, the
// stop notice, the heading and the item. A failed single-file action with a blank reply gives
// none, so test Failed rather than an empty list.
QStringList FTPAction::Reasons() const {
    QStringList out;
    if (!Failed)
        return out;
    // A folder that ran to its end has a success as its last reply: that is no reason.
    if (!Done && !Response.Text.trimmed().isEmpty())
        out << Response.Text.trimmed();
    // What a folder holds past the item it stopped at was not taken either.
    if (!Done && (kind == Kind::DownloadDirectory || kind == Kind::UploadFolder))
        out << QStringLiteral("the folder's transfer stopped there");
    if (!LeftOut.isEmpty())
        out << QStringLiteral("these items were not taken:") << LeftOut;
    return out;
}

// Actions are only ever appended here, so an action's index is its place in call order, which
// m_last relies on.
void FTPQueue::add(FTPAction action) {
    m_actions.append(std::move(action));
}

void FTPQueue::DownloadFile(const QString& remotePath, const QString& localFile, bool customMode,
                            bool isText) {
    add(transferAction(FTPAction::Kind::DownloadFile, "Download ", remotePath, localFile, customMode,
                       isText));
}

void FTPQueue::DownloadDirectory(const QString& remotePath, const QString& localFolder, bool customMode,
                                 bool isText) {
    add(transferAction(FTPAction::Kind::DownloadDirectory, "Download folder ", remotePath, localFolder,
                       customMode, isText));
}

void FTPQueue::UploadFile(const QString& localFile, const QString& remotePath, bool customMode, bool isText) {
    add(transferAction(FTPAction::Kind::UploadFile, "Upload ", remotePath, localFile, customMode, isText));
}

// "/etc/" and "a.tv" queue an upload to "/etc/a.tv"; an empty remoteFolder leaves the bare name, a
// relative path.
void FTPQueue::UploadFile(const QString& localFile, const QString& remoteFolder, const QString& remoteName,
                          bool customMode, bool isText) {
    UploadFile(localFile, FTPModule::JoinPath(remoteFolder, remoteName), customMode, isText);
}

void FTPQueue::UploadFolder(const QString& localFolder, const QString& remotePath, bool customMode,
                            bool isText) {
    add(transferAction(FTPAction::Kind::UploadFolder, "Upload folder ", remotePath, localFolder, customMode,
                       isText));
}

void FTPQueue::UploadFolder(const QString& localFolder, const QString& remoteFolder,
                            const QString& remoteName, bool customMode, bool isText) {
    UploadFolder(localFolder, FTPModule::JoinPath(remoteFolder, remoteName), customMode, isText);
}

void FTPQueue::Delete(const QString& remotePath, bool isFolder) {
    FTPAction a = make(FTPAction::Kind::Delete, isFolder ? "Delete folder " : "Delete ", remotePath);
    a.IsFolder = isFolder;
    add(a);
}

// The pattern is stored unexpanded in RemotePath; nothing is matched at the time of queueing.
void FTPQueue::DeleteMatching(const QString& pathPattern) {
    add(make(FTPAction::Kind::DeleteMatching, "Delete ", pathPattern));
}

void FTPQueue::Rename(const QString& fromPath, const QString& toPath) {
    FTPAction a = make(FTPAction::Kind::Rename, "Rename ", fromPath);
    a.Name += " to " + toPath;
    a.NewPath = toPath;
    add(a);
}

void FTPQueue::CreateDirectory(const QString& remotePath) {
    add(make(FTPAction::Kind::CreateDirectory, "Create folder ", remotePath));
}

void FTPQueue::ChangeDirectory(const QString& remotePath) {
    add(make(FTPAction::Kind::ChangeDirectory, "Change to ", remotePath));
}

void FTPQueue::ChangePermissions(const QString& remotePath, const QString& permissions) {
    FTPAction a = make(FTPAction::Kind::ChangePermissions, "Change permissions of ", remotePath);
    a.Permissions = permissions;
    add(a);
}

// Only the first word goes into the name: "SITE CHMOD 644 /a" is shown as "Command SITE", while
// the full line is kept in Command. RemotePath stays empty.
void FTPQueue::Command(const QString& commandLine) {
    FTPAction a = make(FTPAction::Kind::Command, "Command " + commandLine.section(' ', 0, 0), QString());
    a.Command = commandLine;
    add(a);
}

// Looks at every action, so it also finds failures the queue went on past; Failed() can be false
// while this is true.
bool FTPQueue::HasErrors() const {
    for (const auto& a : m_actions)
        if (a.Failed)
            return true;
    return false;
}

// The reference points into the action list, so adding an action can invalidate it. Before a run,
// m_last is -1 and the shared empty action is returned.
const FTPAction& FTPQueue::LastAction() const {
    static const FTPAction none;
    if (m_last < 0 || m_last >= m_actions.size())
        return none;
    return m_actions[m_last];
}

// Returns copies, which keep their outcome when the queue is reset.
QList<FTPAction> FTPQueue::Errors() const {
    QList<FTPAction> failed;
    for (const auto& a : m_actions)
        if (a.Failed)
            failed.append(a);
    return failed;
}

// Does not look at Failed, because an upload that lost its mode still counts as a success.
QStringList FTPQueue::ModesNotKept() const {
    QStringList lines;
    for (const auto& a : m_actions)
        lines << a.ModesNotKept;
    return lines;
}

// Clears the lists along with the flags: otherwise an action failing again would report the items
// left out in an earlier run. Paths, options and StopOnError are untouched.
void FTPQueue::resetResults() {
    m_last = -1;
    m_failed = false;
    m_completed = false;
    for (auto& a : m_actions) {
        a.Done = false;
        a.Failed = false;
        a.Response = {};
        a.LeftOut.clear();
        a.ModesNotKept.clear();
    }
}
