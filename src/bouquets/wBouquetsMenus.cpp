// The pop-up menus of the bouquet list, the bouquet channels list and the all-channels list:
// built anew at each opening, enabled by the state of that moment, dispatched by tag after
// the menu has closed.
#include "bouquets/wBouquets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "bouquets/BouquetCopies.h"
#include "bouquets/ChannelRows.h"
#include "channels/ServiceModul.h"
#include "channels/ServiceReferenceClass.h"
#include "core/AppTexts.h"
#include "core/BundleResourcesPictures.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsIptv.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"

namespace L = LanguageConstants;

namespace {

bool clipboardHas(const char* type) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(DragItem::mimeFor(QLatin1String(type)));
}

MenuEntry item(const QString& caption, const char* tag, bool enabled, const QIcon& icon = QIcon()) {
    return MenuEntry{caption, QLatin1String(tag), enabled, icon, {}};
}

// Playing needs a row, and a receiver in the local network.
MenuEntry streamItem(bool selected) {
    const bool internet = Dreambox::state().BoxIsInternet;
    MenuEntry e = item(L::kStreamSelectedChannelToVLC(), "StreamToVLC", selected && !internet, QIcon(::VLCpic()));
    if (internet)
        e.toolTip = L::kOffForInternetReceiver();
    return e;
}

bool tagIs(const QString& tag, const char* name) {
    return tag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QString wBouquets::popMenu(const MenuEntries& entries, bool atTop) {
    const QString tag = hooks().contextMenu ? hooks().contextMenu(entries, atTop) : MenuEntriesPopup::pop(entries, atTop);
    if (tag.isEmpty())
        return {};
    // Only what the menu offered counts.
    const MenuEntry* chosen = MenuEntriesPopup::find(entries, tag);
    return chosen && chosen->enabled ? chosen->tag : QString();
}

// ================================ bouquet list ================================

MenuEntries wBouquets::bouquetMenuEntries() const {
    const bool selected = lbUserBouquet->ListIndex() >= 0;
    return {item(L::kCreateNewBouquet(), "AddBouquet", true),
            item(L::kRemoveUserBouquet(), "RemoveBouquet", selected),
            item(L::kRename(), "Rename", selected),
            MenuEntry::separator(),
            item(L::kSaveBouquetAsFiles(), "SaveBouquetFile", selected),
            item(L::kExportBouquetAsVlcPlaylist(), "ExportVlcPlaylist", selected),
            item(L::kExportBouquetAs3DPlayerPlaylist(), "Export3DPlayerPlaylist", selected),
            MenuEntry::separator(),
            item(L::kCopy(), "Copy", selected),
            item(L::kPaste(), "Paste", clipboardHas(BouquetCopies::kClipboardType)),
            MenuEntry::separator(),
            item(L::kRemoveDeletedChannels(), "RemoveDeletedServices", lbAllServices->ListCount() > 0)};
}

void wBouquets::doContextMenuBouquet(bool atTop) {
    setFocus(Qt::OtherFocusReason);
    const QString tag = popMenu(bouquetMenuEntries(), atTop);
    if (tagIs(tag, "AddBouquet"))
        CreateNewUserBouquet(nullptr);
    else if (tagIs(tag, "RemoveBouquet"))
        RemoveUserBouquet();
    else if (tagIs(tag, "Rename"))
        DoRenameBouquet();
    else if (tagIs(tag, "SaveBouquetFile"))
        SaveBouquetFile();
    else if (tagIs(tag, "ExportVlcPlaylist"))
        ExportBouquetAsVlcPlaylist();
    else if (tagIs(tag, "Export3DPlayerPlaylist"))
        ExportBouquetAs3DPlayerPlaylist();
    else if (tagIs(tag, "Copy"))
        doUserBouquetCopyAction();
    else if (tagIs(tag, "Paste"))
        doUserBouquetPasteAction();
    else if (tagIs(tag, "RemoveDeletedServices"))
        RemoveAllUnknownChannels();
}

// ============================ bouquet channels list ============================

MenuEntries wBouquets::userChannelsMenuEntries() const {
    const int row = lbUserChannels->ListIndex();
    const bool selected = row >= 0;
    const QString ref = entryReference(row);
    const bool marker = selected && isMarker(ref);
    const bool alternative = selected && Globals::isAlternative(ref);
    const bool several = lbUserChannels->ListCount() > 1;
    const bool option = optionKey();
    return {option ? item(L::kReverseSort(), "ReverseSort", several) : item(L::kSort(), "Sort", several),
            MenuEntry::separator(),
            item(L::kInsertMarker(), "InsertMarker", selected, QIcon(::PaperClipPic())),
            MenuEntry::separator(),
            item(AppTexts::kCut(), "Cut", selected),
            item(L::kCopy(), "Copy", selected),
            item(L::kPaste(), "Paste", clipboardHas(ChannelRows::kClipboardType)),
            MenuEntry::separator(),
            item(L::kShowChannelsWithSameProvider(), "SameProvider", selected),
            item(L::kShowChannelsOnSameTransponder(), "SameTransponder", selected),
            MenuEntry::separator(),
            item(marker ? L::kRemoveMarker() : L::kRemoveChannel(), "RemoveChannel", selected),
            item(L::kRename(), "Rename", selected && (marker || Dreambox::isEnigma2())),
            MenuEntry::separator(),
            item(L::kShowEPG(), "ShowEPG", selected && !marker && !alternative),
            MenuEntry::separator(),
            option ? item(L::kCopyBouquetChannelsAsText(), "CopyTextToClipboard", several)
                   : item(L::kExportBouquetChannelsAsText(), "ExportAsTextFile", several),
            MenuEntry::separator(),
            streamItem(selected)};
}

void wBouquets::doContextMenuUserChannels(bool atTop) {
    if (Globals::state().PiconWindowIsOpen) {
        doContextMenuUserChannelsPicons(atTop);
        return;
    }
    lbUserChannels->setFocus(Qt::OtherFocusReason);
    const QString tag = popMenu(userChannelsMenuEntries(), atTop);
    if (tag.isEmpty())
        return;
    const int row = lbUserChannels->ListIndex();
    const QString ref = entryReference(row);
    const QString name = row >= 0 ? lbUserChannels->Cell(row, 0) : QString();
    // The service an entry names as a whole (an entry with its own name names none).
    const auto service = [&ref] { return ServiceReferenceClass(ref).Service(); };
    if (tagIs(tag, "Sort") || tagIs(tag, "ReverseSort")) {
        lbUserChannels->setColumnSortDirection(0, tagIs(tag, "Sort") ? Listbox::SortAscending : Listbox::SortDescending);
        lbUserChannels->setSortedColumn(0);
        lbUserChannels->Sort();
        SetHasChanged(true);
        UpdateUserBouquet();
    } else if (tagIs(tag, "InsertMarker")) {
        InsertMarker();
    } else if (tagIs(tag, "Cut") || tagIs(tag, "Copy")) {
        CopyOrCutSelectedChannels(lbUserChannels, tagIs(tag, "Cut"));
    } else if (tagIs(tag, "Paste")) {
        PasteClipboardChannels();
    } else if (tagIs(tag, "SameProvider")) {
        const auto s = service();
        if (!s)
            return;
        for (int i = 0; i < 3; ++i)
            m_channelType[i]->setValue(false);
        m_channelType[3]->setValue(true);
        Globals::state().DontAct = false;
        SetProviderButton(s->Provider);
        UpdateAllServicesListbox();
    } else if (tagIs(tag, "SameTransponder")) {
        const auto s = service();
        if (!s)
            return;
        // The view's rows are sorted by their names once the fill is complete.
        lbAllServices->setSortedColumn(0);
        doShowSameTransponder(*s);
    } else if (tagIs(tag, "RemoveChannel")) {
        Globals::RemoveSelectedRows(*lbUserChannels);
        UpdateUserBouquet();
        SetHasChanged(true);
    } else if (tagIs(tag, "Rename")) {
        lbUserChannels_RenameAction();
    } else if (tagIs(tag, "ShowEPG")) {
        ShowEpgOfSelectedService(ref, name);
    } else if (tagIs(tag, "ExportAsTextFile") || tagIs(tag, "CopyTextToClipboard")) {
        ExportBouquetChannelsAsTextFile(tagIs(tag, "CopyTextToClipboard"));
    } else if (tagIs(tag, "StreamToVLC")) {
        StreamToVLC(name, ref);
    }
}

// ============================== all-channels list ==============================

MenuEntries wBouquets::allChannelsMenuEntries() const {
    const bool selected = lbAllServices->ListIndex() >= 0;
    return {item(L::kCopy(), "Copy", selected),
            MenuEntry::separator(),
            item(L::kShowChannelsWithSameProvider(), "SameProvider", selected),
            item(L::kShowChannelsOnSameTransponder(), "SameTransponder", selected),
            MenuEntry::separator(),
            item(L::kRemoveChannel() + QStringLiteral("..."), "RemoveChannel", selected),
            item(L::kDeleteAllUnusedChannels(), "DeleteUnused", true),
            item(L::kHideAllUnusedChannels(), "HideUnused", true),
            item(L::kRemoveSatelliteChannels(), "RemoveSatChannels", true),
            MenuEntry::separator(),
            streamItem(selected),
            MenuEntry::separator(),
            item(L::kCompareWithSavedSettings(), "CompareWithSavedSettings",
                 !ServiceModul::state().myServices.isEmpty())};
}

void wBouquets::doContextMenuAllChannels(bool atTop) {
    if (Globals::state().PiconWindowIsOpen) {
        doContextMenuAllChannelsPicons(atTop);
        return;
    }
    lbAllServices->setFocus(Qt::OtherFocusReason);
    const QString tag = popMenu(allChannelsMenuEntries(), atTop);
    if (tag.isEmpty())
        return;
    const int row = lbAllServices->ListIndex();
    const auto s = serviceAt(row);
    if (tagIs(tag, "Copy")) {
        CopyOrCutSelectedChannels(lbAllServices, false);
    } else if (tagIs(tag, "SameProvider")) {
        if (s) {
            SetProviderButton(s->Provider);
            UpdateAllServicesListbox();
        }
    } else if (tagIs(tag, "SameTransponder")) {
        if (s)
            doShowSameTransponder(*s);
    } else if (tagIs(tag, "DeleteUnused")) {
        if (askYesNo(L::kReallyDeleteAllUnusedChannels(), QString(), Globals::DefaultAnswer::Safe))
            DeleteAllUnusedChannel();
    } else if (tagIs(tag, "HideUnused")) {
        if (askYesNo(L::kReallyHideAllUnusedChannels(), QString()))
            HIdeAllUnusedChannel();
    } else if (tagIs(tag, "RemoveSatChannels")) {
        if (links().openTool)
            links().openTool(QStringLiteral("wRemoveSatellites"), QVariant());
    } else if (tagIs(tag, "RemoveChannel")) {
        RemoveSelectedServices();
    } else if (tagIs(tag, "StreamToVLC")) {
        if (s)
            StreamToVLC(lbAllServices->Cell(row, 0), s->ServiceRef());
    } else if (tagIs(tag, "CompareWithSavedSettings")) {
        doCompareWithSavedSettings();
    }
}
