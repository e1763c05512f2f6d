// Operations on the receiver's files: queues and their completion, delete, the input sheet's
// commands, downloads, uploads, editing and duplicates.
#include "ftp/wFTP.h"

#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "ftp/FtpEditors.h"
#include "ftp/FtpTabCanvas.h"
#include "ftp/UploadChooser.h"
#include "ftp/wFtpEdit.h"
#include "ftp/wFtpInput.h"
#include "ftp/wFtpTransfer.h"
#include "platform/ftp/FTPModule.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/Charset.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Scripts.h"
#include "platform/ui/Beep.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Label.h"
#include "receiver/Dreambox.h"
#include "ui/DropOnRowListbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <utility>

#include <sys/stat.h>

namespace {

// A receiver name that cannot safely become a local name or a command argument.
bool unsafeRemoteName(const QString& name) {
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
           name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\n')) ||
           name.contains(QLatin1Char('\r')) || name.contains(QChar(0));
}

// A new folder of its own in the temp folder (kept), or empty after a beep.
QString freshTempFolder(const QString& prefix) {
    QTemporaryDir folder(QDir(Globals::TempFolder()).filePath(prefix + QStringLiteral("-XXXXXX")));
    if (!folder.isValid()) {
        Beep::beep();
        return {};
    }
    folder.setAutoRemove(false);
    return folder.path();
}

double modificationSeconds(const QString& file) {
    struct stat st;
    if (!PathBytes::fileStat(file, &st))
        return -1;
    return double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
}

bool isBuiltInEditor(const QString& editor) {
    return !editor.isEmpty() && editor.compare(Globals::state().App_Name, Qt::CaseInsensitive) == 0;
}

} // namespace

QString wFTP::skippedMessage(const QStringList& names) {
    return QStringLiteral("Error: \"%1\": skipped (the name cannot be used here)")
        .arg(names.join(QStringLiteral("\", \"")));
}

wFTP::Hooks& wFTP::hooks() {
    static Hooks h;
    return h;
}

QString wFTP::FTPTempFolder() {
    return Globals::TempFolder();
}

bool wFTP::doCreateEmptyFile(const QString& file) {
    if (!PathBytes::writeFile(file, {})) {
        Beep::beep();
        return false;
    }
    return true;
}

// ---- queues ------------------------------------------------------------------------------------------

void wFTP::queueContext(const FTPQueuePtr& queue, QueueContext context) {
    m_contexts.insert(queue.get(), std::move(context));
}

bool wFTP::performQueue(const FTPQueuePtr& queue, bool showSheet, bool goOnPastErrors) {
    if (!queue || queue->Count() == 0) {
        m_contexts.remove(queue.get());
        return false;
    }
    if (queue->Count() > 1 && goOnPastErrors)
        queue->StopOnError = false;
    if (!myFTPSocket->IsLoggedIn()) {
        m_contexts.remove(queue.get());
        showInfo(QStringLiteral("Error: ") + LanguageConstants::kLostConnection() + QLatin1Char(' ') +
                 QLatin1Char('\'') + Dreambox::state().BoxName + QLatin1Char('\''));
        return false;
    }
    if (showSheet)
        showTransferWindow();
    // A queue started while another runs waits for it instead of being dropped.
    if (myFTPSocket->IsBusy() || !m_waiting.isEmpty()) {
        m_waiting.append({queue, showSheet});
        stProgress->setText(QStringLiteral("Waiting for the running transfer..."));
        return true;
    }
    if (!myFTPSocket->Perform(queue))
        m_waiting.append({queue, showSheet});
    return true;
}

void wFTP::startNextQueue() {
    if (m_waiting.isEmpty() || myFTPSocket->IsBusy())
        return; // a later completion or listing comes back here
    if (!myFTPSocket->IsLoggedIn()) {
        // The connection went (cut, or a Cancel of a login): a new one carries what waits.
        loginForWaiting();
        return;
    }
    auto [queue, sheet] = m_waiting.first();
    if (sheet)
        showTransferWindow();
    if (myFTPSocket->Perform(queue))
        m_waiting.removeFirst();
}

void wFTP::myFTPSocket_QueueCompleted(const FTPQueuePtr& queue) {
    const QueueContext context = m_contexts.take(queue.get());
    QStringList lines;
    for (const FTPAction& a : queue->Errors()) {
        // A folder that went through with items left out names each of them, and why.
        const QStringList why = a.Reasons();
        lines << a.Name + QStringLiteral(": ") + why.value(0) << why.mid(1);
    }
    for (const QString& name : context.skipped)
        lines << skippedMessage({name}).mid(7);
    // A file in place with a mode other than it had is told, never dropped without a word.
    const QString message = FTPModule::WithModesNotKept(
        lines.isEmpty() ? QString() : QStringLiteral("Error: ") + lines.join(QLatin1Char('\n')), queue->ModesNotKept());
    if (!message.isEmpty())
        showInfo(message);

    if (context.kind.compare(QLatin1String("EditDownload"), Qt::CaseInsensitive) == 0) {
        closeTransferWindow();
        const bool empty = context.entry && context.entry->Size() == 0;
        if (queue->HasErrors() && !empty) {
            Beep::beep(); // a one-time editor choice stays for the next edit
        } else {
            if (context.oneTimeEditor) {
                TemporaryEditApplication.clear();
                m_temporaryEditChosen = false;
            }
            if (empty && !PathBytes::exists(context.localFile))
                doCreateEmptyFile(context.localFile);
            openInEditor(context.localFile, context.originFolder, context.remoteName, context.editor);
        }
    } else if (context.kind.compare(QLatin1String("Duplicate"), Qt::CaseInsensitive) == 0) {
        if (queue->HasErrors() || !PathBytes::exists(context.localFile)) {
            closeTransferWindow();
        } else {
            putBack(context.localFile, context.originFolder, context.remoteName, true);
            emit queueFinished(queue);
            startNextQueue();
            return;
        }
    } else if (m_waiting.isEmpty() && !m_closeWhenWorkEnds) {
        // The folder is listed once the last waiting queue is done (behind another tab, when
        // the tab is shown again).
        LastScrollPosition = FtpList->ScrollPosition();
        myFTPSocket->ListFiles(m_pendingListing.isEmpty() ? myPath : m_pendingListing, true);
        m_pendingListing.clear();
    }
    if (m_waiting.isEmpty())
        closeTransferWindow();
    emit queueFinished(queue);
    startNextQueue();
    closeIfWorkEnded();
}

bool wFTP::queueUnderWay() const {
    return myFTPSocket->CurrentQueue() || !m_waiting.isEmpty() || m_loginForWaiting;
}

bool wFTP::workUnderWay() const {
    if (queueUnderWay())
        return true;
    for (const QPointer<wFtpEdit>& editor : m_openEditors)
        if (editor)
            return true;
    return false;
}

void wFTP::goOnAfterStop() {
    if (myFTPSocket->IsBusy())
        return; // something took the connection meanwhile; its end comes back here
    if (!m_waiting.isEmpty())
        startNextQueue();
    else
        closeIfWorkEnded();
}

void wFTP::loginForWaiting() {
    if (m_loginForWaiting)
        return;
    m_loginForWaiting = true;
    LoginPath = myPath;
    const Dreambox::State& r = Dreambox::state();
    myFTPSocket->Login(r.BoxIP, Dreambox::BoxFtpPort(), r.BoxUserName, r.BoxPassword);
}

void wFTP::dropWaiting(const QString& why) {
    m_loginForWaiting = false;
    if (m_waiting.isEmpty())
        return;
    QStringList notDone;
    for (const auto& waiting : std::as_const(m_waiting)) {
        m_contexts.remove(waiting.first.get());
        for (const FTPAction& a : waiting.first->Actions())
            notDone << a.Name;
    }
    m_waiting.clear();
    closeTransferWindow();
    const QString reason = why.isEmpty()
                               ? LanguageConstants::kLostConnection() + QLatin1Char(' ') + QLatin1Char('\'') +
                                     Dreambox::state().BoxName + QLatin1Char('\'')
                               : why;
    showInfo(QStringLiteral("Error: ") + reason + QLatin1Char('\n') + notDone.join(QLatin1Char('\n')));
    closeIfWorkEnded();
}

bool wFTP::closeIfWorkEnded() {
    if (!m_closeWhenWorkEnds || workUnderWay())
        return false;
    m_closeWhenWorkEnds = false;
    CloseConnection();
    return true;
}

// ---- the transfer sheet -----------------------------------------------------------------------------

void wFTP::showTransferWindow() {
    if (!m_transfer) {
        auto* w = new wFtpTransfer(mainWindow());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->askYesNo = dialogs.askYesNo;
        w->stop = [this] {
            if (myFTPSocket->IsLoggedIn()) {
                // The rest of the queue is dropped without a completion: forget it here.
                if (FTPQueuePtr q = myFTPSocket->CurrentQueue())
                    m_contexts.remove(q.get());
                myFTPSocket->Abort(true);
            } else {
                // A login for the waiting queues: the first of them is the one stopped.
                if (std::exchange(m_loginForWaiting, false) && !m_waiting.isEmpty())
                    m_contexts.remove(m_waiting.takeFirst().first.get());
                myFTPSocket->Disconnect();
            }
            // No completion comes back: what waits goes on from here, once this sheet has gone.
            QTimer::singleShot(0, this, [this] { goOnAfterStop(); });
        };
        connect(w, &QDialog::finished, this, [this, w] {
            TransferWindowIsOpen = false;
            if (m_transfer == w)
                m_transfer = nullptr;
        });
        connect(w, &QObject::destroyed, this, [this] {
            if (!m_transfer)
                TransferWindowIsOpen = false;
        });
        m_transfer = w;
    }
    TransferWindowIsOpen = true;
    m_transfer->show();
}

void wFTP::closeTransferWindow() {
    // A sheet that closes is gone for good: the next transfer gets a new one.
    if (m_transfer)
        std::exchange(m_transfer, nullptr)->finish();
    TransferWindowIsOpen = false;
}

void wFTP::showTransferTexts(const QString& task, const QString& status) {
    if (!TransferWindowIsOpen || !m_transfer)
        return;
    m_transfer->stProgress->setText(status);
    m_transfer->stTask->setText(task);
}

void wFTP::showTransferFigures(double done, double total) {
    if (TransferWindowIsOpen && m_transfer)
        m_transfer->showFigures(done, total, StartTicks);
}

// ---- delete and the input sheet ------------------------------------------------------------------------

void wFTP::doDelete() {
    namespace L = LanguageConstants;
    const int count = SelectedFtpListRows();
    if (count == 0)
        return;
    const QString question =
        count == 1 ? L::kReallyDelete() + QStringLiteral(" \"") + FtpList->Text() + QStringLiteral("\" ?")
                   : L::kReallyDelete() + QLatin1Char(' ') + QString::number(count) + QLatin1Char(' ') +
                         L::kObjects() + QLatin1Char('?');
    if (!askYesNo(question, Globals::DefaultAnswer::Safe))
        return;
    auto queue = std::make_shared<FTPQueue>();
    QueueContext context;
    QStringList links;
    for (const FTPListItemPtr& item : selectedItems()) {
        const QString name = item->Name();
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (unsafeRemoteName(name)) {
            context.skipped << name;
            continue;
        }
        if (item->IsLink())
            links << item->Path();
        else if (item->IsDirectory())
            queue->Delete(item->Path(), true);
        else // files, and devices, pipes and sockets, which are no folders
            queue->Delete(item->Path(), false);
    }
    for (const QString& link : links)
        RemoveSymLink(link);
    if (queue->Count() > 0) {
        queueContext(queue, context);
        performQueue(queue, true);
    } else if (!context.skipped.isEmpty())
        showInfo(skippedMessage(context.skipped));
}

namespace {

void openSheet(wFTP* pane, const QString& action, const QString& text, const QString& label) {
    auto* sheet =
        new wFtpInput(pane, Globals::mainWindowIfAny() ? Globals::mainWindowIfAny() : pane->window());
    sheet->init(action, text, label);
    pane->showSheet(sheet);
}

} // namespace

void wFTP::doRename() {
    const int row = FtpList->ListIndex();
    if (row < 0)
        return;
    openSheet(this, LanguageConstants::kRename(), FtpList->Cell(row, 0), QString());
}

void wFTP::doPermission() {
    FTPListItemPtr item = itemOfRow(FtpList->ListIndex());
    if (!item)
        return;
    const FTPListItem* own = asListItem(item);
    openSheet(this, LanguageConstants::kChangePermission(), own ? own->PermissionNumberString() : QString(),
              QString());
}

void wFTP::doNewFolder() {
    openSheet(this, LanguageConstants::kCreateDirectory(), LanguageConstants::kUntitled(), QString());
}

void wFTP::doNewFile() {
    if (optionKey()) {
        CreateSymlink();
        return;
    }
    openSheet(this, LanguageConstants::kNewFile(), LanguageConstants::kUntitled(), QString());
}

void wFTP::doGoTo() {
    openSheet(this, LanguageConstants::kGoTo(), myPath, LanguageConstants::kPath() + QLatin1Char(':'));
}

void wFTP::createNewFile(const QString& name) {
    // Each new file gets a folder of its own, so nothing else in the temp folder is touched.
    const QString folder = freshTempFolder(QStringLiteral("new"));
    if (folder.isEmpty())
        return;
    const QString file = QDir(folder).filePath(name);
    if (!doCreateEmptyFile(file))
        return;
    openInEditor(file, myPath, name, FtpEditors::chosen());
}

// ---- downloads and uploads -----------------------------------------------------------------------------

void wFTP::doDownload() {
    QString folder;
    if (dialogs.chooseDownloadFolder)
        folder = dialogs.chooseDownloadFolder();
    else
        folder = FileDialogs::getExistingDirectory(mainWindow(), LanguageConstants::kSelectDownloadFolder(),
                                                   QString(), QFileDialog::DontUseNativeDialog);
    if (!folder.isEmpty())
        doDownloadAction(folder);
}

void wFTP::doDownloadAction(const QString& folder) {
    auto queue = std::make_shared<FTPQueue>();
    QueueContext context;
    const QDir target(folder);
    for (const FTPListItemPtr& item : selectedItems()) {
        const QString name = item->Name();
        if (unsafeRemoteName(name)) {
            context.skipped << name;
            continue;
        }
        QString localName = name;
        localName.replace(QLatin1Char(':'), QLatin1Char('-'));
        const QString local = target.filePath(Globals::SafeFileName(localName));
        if (item->IsFile() && item->Size() == 0) {
            // Nothing to transfer: the empty file is made here and the rest goes on.
            PathBytes::remove(local);
            doCreateEmptyFile(local);
        } else if (item->IsFile())
            queue->DownloadFile(item->Path(), local, true, false);
        else
            queue->DownloadDirectory(item->Path(), local, true, false);
    }
    if (queue->Count() == 0) {
        if (!context.skipped.isEmpty())
            showInfo(skippedMessage(context.skipped));
        return;
    }
    queueContext(queue, context);
    performQueue(queue, true);
}

void wFTP::UploadAction() {
    QStringList items;
    if (dialogs.chooseUploadItems)
        items = dialogs.chooseUploadItems();
    else
        items = UploadChooser::choose(mainWindow());
    if (!items.isEmpty())
        uploadInto(items, myPath);
}

void wFTP::uploadInto(const QStringList& files, const QString& remoteFolder) {
    auto queue = std::make_shared<FTPQueue>();
    queue->UploadsViaPartFile = true;
    for (const QString& f : files) {
        // Dropped paths may hold bytes Qt cannot spell: looked at by their bytes.
        const QFileInfo info(f);
        if (PathBytes::isDir(f))
            queue->UploadFolder(info.absoluteFilePath(), remoteFolder, info.fileName(), true, false);
        else if (PathBytes::exists(f))
            queue->UploadFile(info.absoluteFilePath(), remoteFolder, info.fileName(), true, false);
    }
    performQueue(queue, true);
}

void wFTP::doUpload(const QString& file) {
    auto queue = std::make_shared<FTPQueue>();
    queue->UploadsViaPartFile = true;
    queue->UploadFile(file, FTPModule::JoinPath(myPath, QFileInfo(file).fileName()), true, false);
    performQueue(queue, true);
}

FTPQueuePtr wFTP::putBack(const QString& localFile, const QString& remoteFolder, const QString& remoteName,
                          bool showSheet) {
    auto queue = std::make_shared<FTPQueue>();
    queue->UploadsViaPartFile = true;
    queue->UploadFile(localFile, FTPModule::JoinPath(remoteFolder, remoteName), true, false);
    return performQueue(queue, showSheet, false) ? queue : FTPQueuePtr();
}

// ---- editing --------------------------------------------------------------------------------------------

bool wFTP::doEdit() {
    FTPListItemPtr item = itemOfRow(FtpList->ListIndex());
    if (!item || !item->IsFile())
        return false;
    if (unsafeRemoteName(item->Name())) {
        showInfo(skippedMessage({item->Name()}));
        return false;
    }
    const qint64 size = qint64(item->Size());
    if (size > 1500000 || size < 0) {
        const QString question = QLatin1Char('"') + item->Name() + QStringLiteral("\" is ") +
                                 FTPModule::FormatBytes(item->Size()) + QStringLiteral(" big!") + QChar(13) +
                                 QStringLiteral("Are you sure you want to edit it?");
        if (!askYesNo(question))
            return false;
    }
    // A folder of its own per edit: the copy keeps the entry's name without touching others.
    const QString folder = freshTempFolder(QStringLiteral("edit"));
    if (folder.isEmpty())
        return false;
    QueueContext context;
    context.kind = QStringLiteral("EditDownload");
    context.entry = item;
    context.originFolder = FTPModule::ParentDirectory(item->Path());
    context.remoteName = item->Name();
    // A one-time choice from the Edit button's menu (possibly the desktop's default program, which
    // has no name) holds until an edit with it has fetched its file.
    const bool oneTime = m_temporaryEditChosen || !TemporaryEditApplication.isEmpty();
    context.editor = oneTime ? TemporaryEditApplication : FtpEditors::chosen();
    context.oneTimeEditor = oneTime;
    // The copy has the folder to itself, so a name made spellable for an outside editor meets no
    // other; the receiver's own name is kept for the way back.
    const QString localName =
        isBuiltInEditor(context.editor) ? item->Name() : Charset::keptBytesAsLatin1(item->Name());
    context.localFile = QDir(folder).filePath(Globals::SafeFileName(localName));
    auto queue = std::make_shared<FTPQueue>();
    queue->Name = context.kind;
    queue->DownloadFile(item->Path(), context.localFile, true, false);
    queueContext(queue, context);
    performQueue(queue, true);
    return true;
}

void wFTP::openInEditor(const QString& localFile, const QString& originFolder, const QString& remoteName,
                        const QString& editor) {
    if (isBuiltInEditor(editor)) {
        stProgress->setText(QString());
        openBuiltInEditor(localFile, FTPModule::JoinPath(originFolder, remoteName));
        return;
    }
    if (!Scripts::openWithApp(editor, localFile)) {
        showInfo(QStringLiteral("Error: the file could not be opened in an editor."));
        return;
    }
    TextFileToBeEdit = localFile;
    TextFileToBeEditOrgModification = modificationSeconds(localFile);
    TextFileToBeEditOrigin = originFolder;
    TextFileToBeEditName = remoteName;
    WaitForFocusIsBack = true;
}

void wFTP::VeltranoinFocusAgain() {
    if (!WaitForFocusIsBack)
        return;
    WaitForFocusIsBack = false;
    const double now = modificationSeconds(TextFileToBeEdit);
    if (now < 0 || now == TextFileToBeEditOrgModification)
        return;
    // Back to the folder the file came from, whatever folder is shown now.
    putBack(TextFileToBeEdit, TextFileToBeEditOrigin.isEmpty() ? myPath : TextFileToBeEditOrigin,
            TextFileToBeEditName.isEmpty() ? QFileInfo(TextFileToBeEdit).fileName() : TextFileToBeEditName,
            true);
}

void wFTP::doDuplicate() {
    FTPListItemPtr item = itemOfRow(FtpList->ListIndex());
    if (!item || !item->IsFile())
        return;
    if (unsafeRemoteName(item->Name())) {
        showInfo(skippedMessage({item->Name()}));
        return;
    }
    int n = 1;
    while (rowOfName(item->Name() + QStringLiteral(" copy ") + QString::number(n)) >= 0)
        ++n;
    const QString copyName = item->Name() + QStringLiteral(" copy ") + QString::number(n);
    const QString folder = freshTempFolder(QStringLiteral("dup"));
    if (folder.isEmpty())
        return;
    const QString local = QDir(folder).filePath(Globals::SafeFileName(copyName));
    const QString origin = FTPModule::ParentDirectory(item->Path());
    if (item->Size() == 0) {
        if (doCreateEmptyFile(local))
            putBack(local, origin, copyName, true);
        return;
    }
    QueueContext context;
    context.kind = QStringLiteral("Duplicate");
    context.entry = item;
    context.localFile = local;
    context.originFolder = origin;
    context.remoteName = copyName;
    auto queue = std::make_shared<FTPQueue>();
    queue->Name = context.kind;
    queue->DownloadFile(item->Path(), local, true, false);
    queueContext(queue, context);
    performQueue(queue, true);
}
