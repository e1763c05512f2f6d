// Picons to and from the receiver, the list's context menus and the clean-ups.
#include "picons/wPiconEditor.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QTemporaryDir>
#include <QUrl>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>

#include <utility>

#include "channels/BouquetsModule.h"
#include "channels/FolderBuild.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "picons/PiconCleanup.h"
#include "picons/PiconFiles.h"
#include "picons/PiconJob.h"
#include "picons/PiconNames.h"
#include "picons/PiconTransfer.h"
#include "picons/wPiconWindows.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Drags.h"
#include "receiver/Bouquet.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPicons.h"
#include "ui/DropOnRowListbox.h"

namespace L = LanguageConstants;

namespace {
const QString kDownloadAction = QStringLiteral("DownlodPiconFolder");
// A picon copied over one of another name that the disk takes for its own (%1 the copy, %2 the
// picon it replaced).
const QString kReplacedTwin =
    QStringLiteral("%1 replaced %2: the disk takes both names for one (it does not tell letter cases apart)");

bool tagIs(const QString& tag, const char* name) {
    return tag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Picon files are handled by the names the disk spells them with (a picon named in Latin-1 by an
// older PC tool is a file like any other), and their bytes are what Qt is handed.
QString nameOf(const QString& file) {
    return file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isPngFile(const QString& file) {
    return nameOf(file).endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && PathBytes::isFile(file);
}

QStringList existing(const QStringList& files) {
    QStringList out;
    for (const QString& f : files)
        if (PathBytes::isFile(f))
            out << f;
    return out;
}


// A file manager takes a file's address by its bytes, percent-encoded.
QUrl fileUrl(const QString& path) {
    return QUrl::fromEncoded("file://" + PathBytes::encode(path).toPercentEncoding("/"));
}

QString menuEntry(const char* tag, const QString& caption, bool enabled) {
    return (enabled ? QString() : QStringLiteral("!")) + QLatin1String(tag) + QLatin1Char('\t') + caption;
}
} // namespace

// ---- the connection ----

void wPiconEditor::startTransfer(std::function<void()> begin, bool madeForTheFolder) {
    if (!myFTPSocket->running() && !m_nextStart) {
        begin();
        return;
    }
    // One transfer at a time: a new one starts over, but only once the last one has ended (after
    // Cancel that is when its FTP worker has stopped), so that its end still settles its own
    // download's folder. A start that waits gives way to a later one.
    m_nextStart = std::move(begin);
    m_nextStartFolder = madeForTheFolder ? myPiconFolder.path() : QString();
    myFTPSocket->abandon();
}

void wPiconEditor::beginNextTransfer() {
    // Left for the next end while one runs.
    if (!m_nextStart || myFTPSocket->running())
        return;
    const std::function<void()> begin = std::exchange(m_nextStart, nullptr);
    // Its queue's local picons are the folder's it was made for: where the last end replaced the
    // picon folder (a folder download arrived), it would run against the wrong one.
    const QString madeFor = std::exchange(m_nextStartFolder, QString());
    if (!madeFor.isEmpty() && madeFor != myPiconFolder.path()) {
        tell(QStringLiteral("The picon folder changed meanwhile: start the transfer again."));
        return;
    }
    begin();
}

void wPiconEditor::runTransfer(const FTPQueuePtr& queue, const QString& action, bool deleteOld) {
    FTPAction = action;
    myFTPQueue = queue;
    myFTPSocket->start(queue, action, deleteOld);
}

void wPiconEditor::ConnectToFTP(const QString& action) {
    // The queue of this call, whatever a later caller puts in its place meanwhile.
    const FTPQueuePtr queue = myFTPQueue ? myFTPQueue : std::make_shared<FTPQueue>();
    startTransfer([this, queue, action] { runTransfer(queue, action, false); });
}

void wPiconEditor::showProgress(const QString& task, const QString& status) {
    if (!transferWindow) {
        transferWindow = new wPiconTransfere(this);
        transferWindow->cancelled = [this] { myFTPSocket->cancel(); };
        transferWindow->show();
    }
    transferWindow->showProgress(task, status);
}

void wPiconEditor::transferDone(bool ok, const QString& message, const QStringList& failed) {
    (void)failed;
    if (transferWindow)
        transferWindow->finish();
    // It goes with its close: the next transfer's progress opens a window of its own.
    transferWindow = nullptr;
    QString said = message;
    QString told = message;
    if (!m_pendingDownloadFolder.isEmpty()) {
        // The download was built beside the chosen name. Arrived whole, it takes the name's place;
        // after Cancel, what had arrived does where nothing stood there; else what stood there
        // stays as it was, and the old picon folder with it.
        const QString folder = m_pendingDownloadFolder;
        m_pendingDownloadFolder.clear();
        const std::shared_ptr<FolderBuild> build = std::move(m_downloadBuild);
        // The picons the message names are the user's folder's, not the one built beside it.
        if (build && build->active())
            said.replace(build->built() + QLatin1Char('/'), folder + QLatin1Char('/'));
        told = said;
        // The FTP worker has stopped by now: nothing is written into the build any more.
        const bool stopped = myFTPSocket->cancelled();
        const bool replaces = build && PathBytes::presence(build->place()) != PathBytes::Presence::Absent;
        QString why;
        if (build && (ok || (stopped && !replaces)) && build->finish(&why)) {
            myPiconFolder.setPath(folder);
            // Closed meanwhile: the next start opens it, as it would have after Cancel.
            if (m_closing)
                QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
            if (!why.isEmpty())
                told += (told.isEmpty() ? QString() : QStringLiteral("\n")) + why;
        } else {
            if (build)
                build->abandon();
            myPiconFolder.setPath(m_previousPiconFolder);
            if (!why.isEmpty() || replaces) {
                const QString left = QStringLiteral("\"%1\" was left as it was.").arg(folder);
                // A download that broke off has said the picon folder was left: it is named there,
                // and not told twice.
                const QString leftSaid = PiconTransfer::folderLeftAsItWas();
                const bool named = told.endsWith(leftSaid);
                if (named)
                    told = told.left(told.size() - leftSaid.size()) + left;
                QStringList lines;
                if (!told.isEmpty())
                    lines << told;
                if (!why.isEmpty())
                    lines << why;
                if (!named)
                    lines << left;
                told = lines.join(QLatin1Char('\n'));
            }
        }
    }
    if (FTPAction.compare(kDownloadAction, Qt::CaseInsensitive) == 0) {
        UpdatePiconList();
        refreshBouquetTool();
    }
    if (!told.isEmpty())
        tell(told);
    emit transferFinished(ok, said);
    // A start that waited for this end; after the handlers of this one have run.
    if (m_nextStart)
        QMetaObject::invokeMethod(this, &wPiconEditor::beginNextTransfer, Qt::QueuedConnection);
}

void wPiconEditor::stopTransferAtClose() {
    m_closing = true;
    m_nextStart = nullptr;
    m_nextStartFolder.clear();
    myFTPSocket->cancel();
}

void wPiconEditor::dropTransfer() {
    m_nextStart = nullptr;
    m_nextStartFolder.clear();
    disconnect(myFTPSocket, nullptr, this, nullptr);
    const bool kept = myFTPSocket->halt();
    const std::shared_ptr<FolderBuild> build = std::move(m_downloadBuild);
    if (!build || !build->active())
        return;
    // A download whose end nobody heard: as after Cancel, what arrived takes the name where nothing
    // stood there, and the next start opens it; else the old folder stays. Nothing is told now.
    const bool replaces = PathBytes::presence(build->place()) != PathBytes::Presence::Absent;
    QString why;
    if (kept && (!myFTPSocket->cancelled() || !replaces) && build->finish(&why))
        QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), m_pendingDownloadFolder);
    else
        build->abandon();
}

// The options sheet before a transfer; true when confirmed (the choices are then stored).
bool wPiconEditor::askTransferSheet(bool download) {
    if (hooks().uploadDownloadSheet)
        return hooks().uploadDownloadSheet(download);
    wPiconUploadDownload sheet(this);
    sheet.init(download);
    sheet.exec();
    return sheet.answer == QLatin1String("OK");
}

// ---- upload ----

void wPiconEditor::bbPutInBox_Action() {
    if (!myPiconFolderExists()) {
        Beep::beep();
        DisableGUI();
        return;
    }
    if (!askTransferSheet(false))
        return;
    const bool all = QuarnPrefs::GetPref(QStringLiteral("UploadAllPicons"), true);
    const bool selected = QuarnPrefs::GetPref(QStringLiteral("UploadSelectedPicons"), false);
    const bool tv = QuarnPrefs::GetPref(QStringLiteral("cbTVBouquets"), true);
    const bool radio = QuarnPrefs::GetPref(QStringLiteral("cbRadioBouquets"), true);
    const bool deleteOld = QuarnPrefs::GetPref(QStringLiteral("DeleteBoxPiconsBeforeUpload"), false);
    const QString boxPath = Dreambox::state().BoxPiconPath;
    const QString refusal = PiconTransfer::boxPathRefusal(boxPath);
    if (!refusal.isEmpty()) {
        tell(refusal);
        return;
    }
    QStringList files;
    if (all) {
        myPiconFolder.reload();
        files = myPiconFolder.pngFiles();
    } else if (selected) {
        files = existing(selectedFiles(lbPicons));
    } else {
        const Dreambox::State& s = Dreambox::state();
        const auto addBouquets = [&](const QList<std::shared_ptr<Bouquet>>& bouquets) {
            for (const auto& b : bouquets)
                for (const auto& e : b->Channels) {
                    const QString f = piconFile(e->Service);
                    if (!f.isEmpty())
                        files << f;
                }
        };
        if (tv)
            addBouquets(s.UserTvBouquet);
        if (radio)
            addBouquets(s.UserRadioBouquet);
    }
    const FTPQueuePtr queue = PiconTransfer::uploadQueue(files, boxPath);
    myFTPQueue = queue;
    startTransfer([this, queue, deleteOld] { runTransfer(queue, QString(), deleteOld); });
}

void wPiconEditor::bbPutInBox_DropObject(const QMimeData* item) {
    if (!myPiconFolderExists() || !DragItem::RawDataAvailable(item, QStringLiteral("inDr")))
        return;
    QStringList files;
    for (const QString& ref : referencesOfDrag(item)) {
        if (PiconNames::isMarker(ref))
            continue;
        const QString f = piconFile(ref);
        if (!f.isEmpty())
            files << f;
    }
    if (files.isEmpty())
        return;
    myFTPQueue = PiconTransfer::uploadQueue(files, Dreambox::state().BoxPiconPath);
    ConnectToFTP(QString());
}

// ---- download ----

void wPiconEditor::bbGetFromBox_Action() {
    if (!askTransferSheet(true))
        return;
    const QString start = myPiconFolderExists() ? QFileInfo(myPiconFolder.path()).absolutePath() : QDir::homePath();
    const QString target = makeNewFolder(L::kDownloadPicons(), start, QStringLiteral("Box Picons"));
    if (target.isEmpty())
        return;
    // The folder is built once the last transfer has ended: the build of its download may stand
    // beside this very name, and its end may change the picon folder.
    startTransfer(
        [this, target] {
            const QString refused = PiconFiles::newFolderRefusal(target, myPiconFolder.path());
            if (!refused.isEmpty()) {
                tell(refused);
                return;
            }
            // Downloaded beside what stands under the name, which stays until the download has ended.
            const auto build = beginFolderBuild(target);
            if (!build)
                return;
            m_previousPiconFolder = myPiconFolder.path();
            m_pendingDownloadFolder = target;
            m_downloadBuild = build;
            auto queue = std::make_shared<FTPQueue>();
            queue->DownloadDirectory(Dreambox::state().BoxPiconPath, build->built(), true, false);
            runTransfer(queue, kDownloadAction, false);
        },
        false);
}

void wPiconEditor::bbGetFromBox_DropObject(const QMimeData* item) {
    if (!myPiconFolderExists() || !DragItem::RawDataAvailable(item, QStringLiteral("inDr")))
        return;
    myFTPQueue = std::make_shared<FTPQueue>();
    const QString boxPath = Dreambox::state().BoxPiconPath;
    for (const QString& ref : referencesOfDrag(item)) {
        const QString name = PiconNames::fileName(ref);
        if (PiconNames::isMarker(ref) || name.isEmpty())
            continue;
        // A local picon in another letter case is replaced, not doubled.
        const QString existing = piconFile(ref);
        myFTPQueue->DownloadFile(boxPath + name, existing.isEmpty() ? myPiconFolder.target(ref) : existing, true, false);
    }
    if (myFTPQueue->Count() > 0)
        ConnectToFTP(kDownloadAction);
}

// ---- the picon list's menu ----

bool wPiconEditor::lbPicons_MouseDown(int x, int y) {
    bool handled = false;
    if (!beginListClick(lbPicons, x, y, true, &handled))
        return handled;
    const bool current = lbPicons->ListIndex() >= 0;
    const bool folder = myPiconFolderExists();
    const bool rows = lbPicons->ListCount() > 0;
    int selectedCount = 0;
    for (int i = 0; i < lbPicons->ListCount(); ++i)
        selectedCount += lbPicons->Selected(i) ? 1 : 0;
    const QString tag = menuChoice({
        menuEntry("Upload", L::kUploadSelectedPiconsToBox(), current),
        menuEntry("DeleteOnBox", L::kDeleteCorrespondingPicons(), current && folder),
        QStringLiteral("-"),
        menuEntry("deleteSelected", L::kDeleteSelectedPicons(), selectedCount > 0),
        menuEntry("DeleteUnused", L::kDeleteAllUnusedPicons(), folder && rows),
        menuEntry("DeleteUnknown", L::kDeleteUnknownPicons(), folder && rows),
        menuEntry("CreateUserBouquet", L::kCreateUserBouquetFromSelectedPicons(), folder && selectedCount > 0),
        QStringLiteral("-"),
        menuEntry("reveal", L::kRevealPiconFile() + QStringLiteral("..."), current),
        menuEntry("CopyFileName", L::kCopyPiconFilename(), current),
        menuEntry("CopysRef", L::kCopyServiceReference(), current),
        QStringLiteral("-"),
        menuEntry("SaveAsReferencePicon", L::kSaveSelectedAsReferencePicons(), current),
        menuEntry("SaveAsChannelName", L::kSaveSelectedAsChannelNamePicons(), current),
        QStringLiteral("-"),
        menuEntry("refresh", L::kRefreshPiconList(), folder),
    });
    if (!tag.isEmpty())
        doPiconMenu(tag);
    return true;
}

void wPiconEditor::doPiconMenu(const QString& tag) {
    const QString boxPath = Dreambox::state().BoxPiconPath;
    const QString currentFile = rowFile(lbPicons, lbPicons->ListIndex());
    if (tagIs(tag, "upload")) {
        const QStringList files = existing(selectedFiles(lbPicons));
        if (files.isEmpty())
            return;
        myFTPQueue = std::make_shared<FTPQueue>();
        for (const QString& f : files)
            myFTPQueue->UploadFile(f, boxPath + PiconTransfer::remoteName(f), true, false);
        ConnectToFTP(QString());
    } else if (tagIs(tag, "DeleteOnBox")) {
        if (!ask(L::kReallyDeleteCorrespondingPicons(), Globals::DefaultAnswer::Safe))
            return;
        myFTPQueue = std::make_shared<FTPQueue>();
        for (const QString& f : selectedFiles(lbPicons))
            myFTPQueue->Delete(boxPath + PiconTransfer::remoteName(f), false);
        if (myFTPQueue->Count() > 0)
            ConnectToFTP(QString());
    } else if (tagIs(tag, "deleteSelected")) {
        DeleteFromlbPicons();
    } else if (tagIs(tag, "DeleteUnused")) {
        DeleteAllUnusedPicons();
    } else if (tagIs(tag, "DeleteUnknown")) {
        DeleteAllUnknownPicons();
    } else if (tagIs(tag, "CreateUserBouquet")) {
        QList<QPair<QString, QString>> entries;
        for (int i = 0; i < lbPicons->ListCount(); ++i) {
            if (!lbPicons->Selected(i))
                continue;
            // A file that is no reference ("News 24.png") makes no bouquet entry.
            const QString fileName = nameOf(rowFile(lbPicons, i));
            const QString reference = Globals::PiconFileToServiceReference(fileName);
            if (!PiconNames::isReferenceName(fileName) || !PiconNames::isReference(reference))
                continue;
            entries.append({lbPicons->Cell(i, 0), reference});
        }
        if (hooks().createUserBouquet && !entries.isEmpty())
            hooks().createUserBouquet(entries);
    } else if (tagIs(tag, "reveal")) {
        Globals::RevealFile(currentFile);
    } else if (tagIs(tag, "CopyFileName")) {
        Globals::PutInClipBoard(nameOf(currentFile));
    } else if (tagIs(tag, "CopysRef")) {
        Globals::PutInClipBoard(Globals::PiconFileToServiceReference(currentFile));
    } else if (tagIs(tag, "SaveAsReferencePicon") || tagIs(tag, "SaveAsChannelName")) {
        const QString target = chooseFolder(L::kSelectDestinationFolder(), QString());
        if (target.isEmpty())
            return;
        const bool channel = tagIs(tag, "SaveAsChannelName");
        QList<QPair<QString, QString>> copies;
        for (int i = 0; i < lbPicons->ListCount(); ++i) {
            const QString f = rowFile(lbPicons, i);
            if (!lbPicons->Selected(i) || !isPngFile(f))
                continue;
            copies.append({f, channel ? PiconNames::channelForm(lbPicons->Cell(i, 0))
                                      : PiconNames::referenceForm(nameOf(f))});
        }
        QStringList failed;
        PiconFiles::copyAll(copies, target, nullptr, &failed);
        if (!failed.isEmpty())
            tell(L::kPiconNotWritten() + QLatin1Char('\n') + failed.join(QLatin1Char('\n')));
    } else if (tagIs(tag, "refresh")) {
        UpdatePiconList();
    }
}

// The start of a press on a picon list: with Alt the selected picons are dragged out as files;
// a contextual click selects the row under the pointer (keeping a selection it is part of)
// and goes on to the menu (true); anything else is the list's own (false, *handled false).
bool wPiconEditor::beginListClick(Listbox* list, int x, int y, bool referenceForm, bool* handled) {
    if (optionKey()) {
        if (list->ListIndex() >= 0)
            dragFilesOut(list, referenceForm);
        *handled = true;
        return false;
    }
    if (!contextClick())
        return false;
    list->setFocus();
    const int row = list->RowFromXY(x, y);
    if (row >= 0 && !list->Selected(row))
        list->setListIndex(row);
    return true;
}

bool wPiconEditor::contextClick() const {
    if (hooks().contextClick)
        return hooks().contextClick();
    return (QApplication::mouseButtons() & Qt::RightButton) ||
           (QApplication::keyboardModifiers() & Qt::MetaModifier);
}

// The selected picons leave the list as files (the picon list's under their reference form),
// which a file manager copies where they are dropped.
void wPiconEditor::dragFilesOut(Listbox* list, bool referenceForm) {
    QTemporaryDir out(Globals::TempFolder() + QStringLiteral("/PiconDrag-XXXXXX"));
    out.setAutoRemove(false);
    QList<QUrl> urls;
    QString why;
    for (const QString& f : existing(selectedFiles(list))) {
        const QString name = nameOf(f);
        const QString copy =
            out.path() + QLatin1Char('/') + (referenceForm ? PiconNames::referenceForm(name) : name);
        if (PiconFiles::copyReplacing(f, copy, &why))
            urls << fileUrl(copy);
    }
    if (urls.isEmpty())
        return;
    auto* drag = new QDrag(list);
    auto* data = new QMimeData;
    data->setUrls(urls);
    drag->setMimeData(data);
    Drags::exec(drag, Qt::CopyAction);
}

// ---- the second set's menu ----

bool wPiconEditor::lbOtherPicons_MouseDown(int x, int y) {
    bool handled = false;
    if (!beginListClick(lbOtherPicons, x, y, false, &handled))
        return handled;
    const bool picon = lbOtherPicons->ListIndex() >= 0 && myOtherPiconFolderExists();
    const QString tag = menuChoice({
        menuEntry("reveal", L::kRevealPiconFile() + QStringLiteral("..."), picon),
        menuEntry("CopyFileName", L::kCopyPiconFilename(), picon),
        menuEntry("CopysRef", L::kCopyServiceReference(), picon),
        QStringLiteral("-"),
        menuEntry("CopyToPicons", L::kCopySelectedPiconsToPicons(), picon && myPiconFolderExists()),
        QStringLiteral("-"),
        menuEntry("SaveAsChannelName", L::kSaveSelectedAsChannelNamePicons(), picon),
        QStringLiteral("-"),
        menuEntry("refresh", L::kRefreshPiconList(), myOtherPiconFolderExists()),
    });
    if (!tag.isEmpty())
        doOtherPiconMenu(tag);
    return true;
}

void wPiconEditor::doOtherPiconMenu(const QString& tag) {
    const QString currentFile = rowFile(lbOtherPicons, lbOtherPicons->ListIndex());
    if (tagIs(tag, "reveal")) {
        Globals::RevealFile(currentFile);
    } else if (tagIs(tag, "CopyFileName")) {
        Globals::PutInClipBoard(nameOf(currentFile));
    } else if (tagIs(tag, "CopysRef")) {
        Globals::PutInClipBoard(Globals::PiconFileToServiceReference(currentFile));
    } else if (tagIs(tag, "CopyToPicons")) {
        Globals::ShowInfo(L::kCopyingPicons(), false, this, 200);
        QStringList failed, replacedTwins;
        for (const QString& f : existing(selectedFiles(lbOtherPicons))) {
            const QString name = nameOf(f);
            const QString stored =
                PiconNames::isReferenceName(name) ? PiconNames::referenceForm(name) : name;
            QString error;
            QStringList replaced;
            const QString written = PiconFiles::assign(myPiconFolder, f, stored, &error, &replaced);
            if (written.isEmpty())
                failed << name + QStringLiteral(": ") + error;
            for (const QString& twin : replaced)
                replacedTwins << kReplacedTwin.arg(written, twin);
        }
        Globals::CloseInfoWindow();
        UpdatePiconList();
        refreshBouquetTool();
        QStringList told = replacedTwins;
        if (!failed.isEmpty())
            told << L::kPiconNotWritten() + QLatin1Char('\n') + failed.join(QLatin1Char('\n'));
        if (!told.isEmpty())
            tell(told.join(QLatin1Char('\n')));
    } else if (tagIs(tag, "SaveAsChannelName")) {
        const QString target = chooseFolder(L::kSelectDestinationFolder(), QString());
        if (target.isEmpty())
            return;
        QList<QPair<QString, QString>> copies;
        for (int i = 0; i < lbOtherPicons->ListCount(); ++i) {
            const QString f = rowFile(lbOtherPicons, i);
            if (lbOtherPicons->Selected(i) && isPngFile(f))
                copies.append({f, PiconNames::channelForm(lbOtherPicons->Cell(i, 0))});
        }
        PiconFiles::copyAll(copies, target);
    } else if (tagIs(tag, "refresh")) {
        UpdateOtherPiconList();
    }
}

// ---- clean-ups ----

void wPiconEditor::DeleteSelectedPicons(const QStringList& references) {
    QStringList files;
    for (const QString& r : references) {
        const QString f = piconFile(r);
        if (!f.isEmpty() && !files.contains(f))
            files << f;
    }
    if (files.isEmpty() || !ask(PiconCleanup::question(int(files.size())), Globals::DefaultAnswer::Safe))
        return;
    deletePicons(files, [this](int, const QStringList& stayed) {
        if (!stayed.isEmpty())
            tell(L::kPiconsNotDeleted() + QLatin1Char('\n') + stayed.join(QLatin1Char('\n')));
    });
}

void wPiconEditor::deletePicons(const QStringList& files,
                                const std::function<void(int deleted, const QStringList& stayed)>& after) {
    struct Outcome {
        QStringList deleted, stayed;
    };
    ++m_jobs;
    PiconJob::run<Outcome>(
        this, L::kDeletingPicon() + QStringLiteral("..."),
        [files](const std::atomic_bool& cancelled) {
            Outcome o;
            o.stayed = PiconFiles::deleteAll(files, &o.deleted, &cancelled);
            return o;
        },
        [this, after](const Outcome& o, bool) {
            --m_jobs;
            for (const QString& f : o.deleted)
                myPiconFolder.noteRemoved(f);
            UpdatePiconList();
            refreshBouquetTool();
            after(int(o.deleted.size()), o.stayed);
        });
}

void wPiconEditor::DeleteFromlbPicons() {
    const QStringList files = selectedFiles(lbPicons);
    if (files.isEmpty() || !ask(PiconCleanup::question(int(files.size())), Globals::DefaultAnswer::Safe))
        return;
    QStringList stayed;
    for (int i = 0; i < lbPicons->ListCount(); ++i) {
        if (!lbPicons->Selected(i))
            continue;
        const QString f = rowFile(lbPicons, i);
        if (!PiconFiles::remove(myPiconFolder, f)) {
            stayed << f;
            continue;
        }
        const QString name = QFileInfo(f).fileName();
        for (int r = 0; r < myPicons.size(); ++r)
            if (QFileInfo(myPicons[r].File).fileName().compare(name, Qt::CaseInsensitive) == 0) {
                myPicons.removeAt(r);
                break;
            }
        Globals::state().DontAct = true;
        lbPicons->RemoveRow(i);
        Globals::state().DontAct = false;
        --i;
    }
    refreshBouquetTool();
    UpdatePiconCount();
    update();
    if (lbPicons->ListCount() < lbPicons->ScrollPosition())
        lbPicons->setScrollPosition(0);
    if (!stayed.isEmpty())
        tell(L::kPiconsNotDeleted() + QLatin1Char('\n') + stayed.join(QLatin1Char('\n')));
}

namespace {
QList<PiconCleanup::Row> shownRows(Listbox* list) {
    QList<PiconCleanup::Row> rows;
    for (int i = 0; i < list->ListCount(); ++i)
        rows.append({list->CellTag(i, 0).toString(), list->Cell(i, 0)});
    return rows;
}
} // namespace

// Counted first and asked with the count; refused while no settings are loaded, when every
// picon would count as unused.
void wPiconEditor::DeleteAllUnusedPicons() {
    if (!PiconCleanup::settingsLoaded()) {
        tell(L::kPiconsNoSettings());
        return;
    }
    const QStringList files = PiconCleanup::unusedFiles(shownRows(lbPicons), BouquetsModule::ChannelInUse);
    if (files.isEmpty() || !ask(PiconCleanup::question(int(files.size())), Globals::DefaultAnswer::Safe)) {
        if (files.isEmpty())
            tell(QStringLiteral("0 ") + L::kPiconsDeleted());
        return;
    }
    deletePicons(files, [this](int deleted, const QStringList& stayed) {
        tell(QString::number(deleted) + QLatin1Char(' ') + L::kPiconsDeleted() +
             (stayed.isEmpty() ? QString()
                               : QLatin1Char('\n') + L::kPiconsNotDeleted() + QLatin1Char('\n') +
                                     stayed.join(QLatin1Char('\n'))));
    });
}

void wPiconEditor::DeleteAllUnknownPicons() {
    const QStringList files = PiconCleanup::unknownFiles(shownRows(lbPicons));
    if (files.isEmpty() || !ask(PiconCleanup::question(int(files.size())), Globals::DefaultAnswer::Safe))
        return;
    deletePicons(files, [this](int, const QStringList& stayed) {
        if (!stayed.isEmpty())
            tell(L::kPiconsNotDeleted() + QLatin1Char('\n') + stayed.join(QLatin1Char('\n')));
    });
}
