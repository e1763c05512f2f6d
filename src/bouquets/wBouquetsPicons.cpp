// The picon side of the channel lists while the picon editor is open: its two pop-up menus,
// whether selected rows have picons, deleting them. Transfers to and from the receiver only
// fill the picon editor's FTP queue; the editor logs in and runs it.
#include "bouquets/wBouquets.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "channels/BouquetsModule.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Beep.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPicons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/PiconEditorLink.h"
#include "platform/ui/FileDialogs.h"

namespace L = LanguageConstants;

namespace {

// An entry has a caption and a tag but no icon or submenu. piconMenu branches on the tag that
// popMenu returns, so a tag has to be spelled the same here in the menu list and there in the
// branches.
MenuEntry piconItem(const QString& caption, const char* tag, bool enabled) {
    return MenuEntry{caption, QLatin1String(tag), enabled, QIcon(), {}};
}

// Letter case does not count, so two entries whose tags differ only in case would end up in the
// same branch.
bool piconTag(const QString& tag, const char* name) {
    return tag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A folder that is not set counts as missing, which keeps the transfer entries grey until there is
// a place to put files.
bool folderExists(const QString& folder) {
    return !folder.isEmpty() && PathBytes::isDir(folder);
}

} // namespace

// The reference of a row of lbAllServices or lbUserChannels (the entry's line as it stands).
QString wBouquets::rowReference(DropOnRowListbox* list, int row) const {
    // A row of lbAllServices with no service behind it gives an empty reference. Every other list
    // is taken to be lbUserChannels, so a third list passed here would be read with the rows of
    // the bouquet.
    if (list == lbAllServices) {
        const auto s = serviceAt(row);
        return s ? s->ServiceRef() : QString();
    }
    return entryReference(row);
}

// One hit is enough: with ten rows selected and a picon for the fourth, the loop ends there with
// true. The actions therefore test each row again. With the picon editor closed the answer is
// false, which also greys the entries that depend on it.
bool wBouquets::CheckPiconSelected(DropOnRowListbox* list) const {
    PiconEditorLink* picons = piconEditor();
    if (!picons)
        return false;
    for (int i = 0; i < list->ListCount(); ++i)
        if (list->Selected(i) && picons->PiconExists(rowReference(list, i)))
            return true;
    return false;
}

void wBouquets::deleteSelectedPicons(DropOnRowListbox* list) {
    // The question comes before anything is looked up, and a refusal leaves the files and the
    // editor's list as they are.
    if (!askYesNo(L::kReallyDeleteSelectedPicons(), QString(), Globals::DefaultAnswer::Safe))
        return;
    PiconEditorLink* picons = piconEditor();
    if (!picons)
        return;
    for (int i = 0; i < list->ListCount(); ++i) {
        if (!list->Selected(i))
            continue;
        const QString ref = rowReference(list, i);
        // Several rows can name one file: the first deletes it, the others find none.
        if (picons->PiconExists(ref))
            PathBytes::remove(picons->piconFile(ref));
    }
    // Once after the loop rather than per file, so that the editor rereads its list a single time
    // however many rows were selected.
    picons->UpdatePiconList();
}

void wBouquets::DeleteSelectedPiconsAllChannels() {
    deleteSelectedPicons(lbAllServices);
}

void wBouquets::DeleteSelectedPiconsBouquetChannels() {
    deleteSelectedPicons(lbUserChannels);
}

// ---- the menus ----

MenuEntries wBouquets::piconMenuEntries(DropOnRowListbox* list) const {
    PiconEditorLink* picons = piconEditor();
    const bool current = list->ListIndex() >= 0;
    // True when a selected row has a picon. The test of the current row comes first and spares the
    // walk over a long list when nothing is selected.
    const bool a = current && CheckPiconSelected(list);
    // Downloading and deleting on the receiver do not ask for a local picon, as the rows may well
    // lack one; they need the editor and its folder.
    const bool b = current && picons && folderExists(picons->piconFolder());
    MenuEntries entries{piconItem(L::kUploadSelectedPiconsToBox(), "upload", a),
                        piconItem(L::kDeleteSelectedPicons(), "DeletePicons", a),
                        MenuEntry::separator(),
                        piconItem(L::kSaveSelectedAsReferencePicons(), "SaveAsReferencePicon", a),
                        piconItem(L::kSaveSelectedAsChannelNamePicons(), "SaveAsChannelName", a),
                        MenuEntry::separator(),
                        piconItem(L::kDownloadCorrespondingPicons(), "download", b),
                        piconItem(L::kDeleteCorrespondingPicons(), "DeleteOnBox", b),
                        MenuEntry::separator()};
    if (list == lbUserChannels) {
        // Gaps of the whole bouquet, whatever is selected.
        bool gap = false;
        // The loop ends at the first row without a picon. Whether the other folder can fill the
        // gap is not asked here; the action tests that row by row, so an enabled entry may still
        // copy nothing.
        if (picons && folderExists(picons->otherPiconFolder()) && folderExists(picons->piconFolder()))
            for (int i = 0; i < list->ListCount() && !gap; ++i)
                gap = !picons->PiconExists(rowReference(list, i));
        entries << piconItem(L::kGetMissingPiconsFromOtherPicons(), "GetMissingPicons", gap) << MenuEntry::separator();
    }
    entries << piconItem(L::kRevealPiconFile() + QStringLiteral("..."), "reveal", a)
            << piconItem(L::kCopyPiconFilename(), "CopyFileName", current)
            << piconItem(L::kCopyServiceReference(), "CopysRef", current);
    if (list == lbAllServices) {
        // The parent entry has an empty tag, which piconMenu treats like a menu closed without a
        // choice; only the entries of its submenu lead to an action.
        MenuEntry show{L::kShowChannels(), QString(), true, QIcon(), {}};
        show.submenu = {piconItem(L::kShowNewChannels(), "NewChannels", true),
                        piconItem(L::kShowChannelsWithSameProvider(), "SameProvider", current),
                        piconItem(L::kShowChannelsOnSameTransponder(), "SameTransponder", current),
                        piconItem(L::kShowChannelsWithACertainFrequency(), "SameFrequency", true)};
        entries << MenuEntry::separator() << show;
    }
    return entries;
}

void wBouquets::doContextMenuAllChannelsPicons(bool atTop) {
    piconMenu(lbAllServices, atTop);
}

void wBouquets::doContextMenuUserChannelsPicons(bool atTop) {
    piconMenu(lbUserChannels, atTop);
}

void wBouquets::piconMenu(DropOnRowListbox* list, bool atTop) {
    const QString tag = popMenu(piconMenuEntries(list), atTop);
    // Asked for once the menu has closed. Without an editor no branch runs, not even those that
    // merely copy a reference or change the view.
    PiconEditorLink* picons = piconEditor();
    if (tag.isEmpty() || !picons)
        return;
    auto queue = std::make_shared<FTPQueue>();
    // A picon the receiver lacks is no reason to stop the others.
    queue->StopOnError = false;
    // The editor gets the queue while it is still empty. The branches below add to this same
    // object, and nothing is transferred until ConnectToFTP is called.
    picons->setFTPQueue(queue);
    const int current = list->ListIndex();
    const QString currentRef = rowReference(list, current);
    const QString folder = picons->piconFolder();
    const QString boxPath = Dreambox::state().BoxPiconPath;
    // Collects row numbers, not references; the branches look up the reference for each row
    // themselves. The list is built anew at each call, after the question has been answered.
    const auto selectedRefs = [&] {
        QList<int> rows;
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->Selected(i))
                rows << i;
        return rows;
    };

    if (piconTag(tag, "upload")) {
        if (!askYesNo(L::kReallyUploadTo() + QLatin1Char(' ') + Dreambox::state().BoxName, QString(),
                      Globals::DefaultAnswer::Safe))
            return;
        for (int row : selectedRefs()) {
            const QString ref = rowReference(list, row);
            // Rows without a picon are passed over: three selected rows with one picon between
            // them queue one upload. The name on the receiver comes from PiconStoredName, not from
            // the local file, whose letter case may differ.
            if (picons->PiconExists(ref))
                queue->UploadFile(picons->piconFile(ref), boxPath + Globals::PiconStoredName(ref), true, false);
        }
        // With nothing queued there is no reason to log in.
        if (queue->Count() > 0)
            picons->ConnectToFTP(QString());
    } else if (piconTag(tag, "download") || piconTag(tag, "DeleteOnBox")) {
        const bool download = piconTag(tag, "download");
        if (!download &&
            !askYesNo(L::kReallyDeleteCorrespondingPicons(), QString(), Globals::DefaultAnswer::Safe))
            return;
        for (int row : selectedRefs()) {
            const QString ref = rowReference(list, row);
            const QString name = Globals::PiconStoredName(ref);
            // Without a name the path on the receiver would be the picon folder itself, so such a
            // row must reach neither Delete nor DownloadFile.
            if (isMarker(ref) || name.isEmpty())
                continue;
            if (!download) {
                queue->Delete(boxPath + name, false);
                continue;
            }
            // A picon kept under another letter case is replaced, not doubled.
            QString local = picons->piconFile(ref);
            // Only a picon that is not there yet gets the stored name; an existing one keeps the
            // path it has.
            if (local.isEmpty())
                local = QDir(folder).filePath(name);
            queue->DownloadFile(boxPath + name, local, true, false);
        }
        if (queue->Count() > 0)
            picons->ConnectToFTP(download ? QStringLiteral("DownlodPiconFolder") : QString());
    } else if (piconTag(tag, "DeletePicons")) {
        deleteSelectedPicons(list);
    } else if (piconTag(tag, "SaveAsReferencePicon") || piconTag(tag, "SaveAsChannelName")) {
        savePiconCopies(list, piconTag(tag, "SaveAsChannelName"));
    } else if (piconTag(tag, "GetMissingPicons")) {
        // With a current row only the selected rows are filled; with none the whole bouquet is
        // gone through.
        const bool anySelected = current >= 0;
        bool copied = false;
        for (int i = 0; i < list->ListCount(); ++i) {
            if (anySelected && !list->Selected(i))
                continue;
            const QString ref = rowReference(list, i);
            if (picons->PiconExists(ref) || !picons->OtherPiconExists(ref))
                continue;
            // The last part of the path is the file name, so "/other/1_0_19.png" is copied as
            // "1_0_19.png" into the editor's folder and keeps the spelling it had in the other
            // one.
            const QString source = Globals::getPiconFile(ref, picons->otherPiconFolder(), false);
            if (!source.isEmpty() &&
                FolderWalk::copyFile(source, folder + QLatin1Char('/') + source.section(QLatin1Char('/'), -1)))
                copied = true;
        }
        if (copied)
            picons->UpdatePiconList();
    } else if (piconTag(tag, "reveal")) {
        const QString file = Globals::getPiconFile(currentRef, folder, false);
        if (file.isEmpty())
            Beep::beep();
        else
            Globals::RevealFile(file);
    } else if (piconTag(tag, "CopyFileName")) {
        CopyAsPicon(currentRef);
    } else if (piconTag(tag, "CopysRef")) {
        Globals::PutInClipBoard(currentRef);
    } else if (piconTag(tag, "NewChannels")) {
        doShowNewChannelsOnly();
    } else if (piconTag(tag, "SameProvider")) {
        // Works through the provider button, so the provider stays in force as a filter for later
        // refills until it is cleared.
        if (const auto s = serviceAt(current)) {
            SetProviderButton(s->Provider);
            UpdateAllServicesListbox();
        }
    } else if (piconTag(tag, "SameTransponder")) {
        if (const auto s = serviceAt(current))
            doShowSameTransponder(*s);
    } else if (piconTag(tag, "SameFrequency")) {
        doShowSameFrequency(QString());
    }
}

// Copies of the selected rows' picons in a chosen folder: under their reference names in
// upper case, or under the channel names (made safe as file names, so a name such as "a/b"
// stays in that folder).
void wBouquets::savePiconCopies(DropOnRowListbox* list, bool channelNames) {
    const QString target = hooks().chooseFolder
                               ? hooks().chooseFolder(L::kSelectDestinationFolder())
                               : FileDialogs::getExistingDirectory(sheetParent(), L::kSelectDestinationFolder());
    if (target.isEmpty())
        return;
    // With the editor closed the folder is empty, and that is what the search for each row's picon
    // then gets.
    const QString folder = piconEditor() ? piconEditor()->piconFolder() : QString();
    // A failed copy does not stop the others. However many fail, there is one beep at the end; a
    // row without a picon is no failure.
    bool failed = false;
    for (int i = 0; i < list->ListCount(); ++i) {
        if (!list->Selected(i))
            continue;
        const QString source = Globals::getPiconFile(rowReference(list, i), folder, false);
        if (source.isEmpty())
            continue;
        const QFileInfo info(source);
        // A reference name changes only before its last dot: "1_0_19_ab.png" becomes
        // "1_0_19_AB.png", with the suffix as it was. Two selected rows with the same channel name
        // share one target, so the later row's picon is the one that stays.
        const QString name = channelNames
                                 ? Globals::SafeFileName(list->Cell(i, 0)) + QStringLiteral(".png")
                                 : FolderWalk::toUpper(info.completeBaseName()) +
                                       (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
        // By the names' bytes: a channel named in Latin-1 gets a picon under those bytes, in
        // place of the one there.
        if (!Globals::CopyReplacing(source, QDir::cleanPath(target) + QLatin1Char('/') + name))
            failed = true;
    }
    if (failed)
        Beep::beep();
}
