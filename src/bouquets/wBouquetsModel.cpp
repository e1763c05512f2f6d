// The lists as views of the channel model: listing bouquets and entries, writing the rows
// back (the same records, in row order), markers, new bouquets, drops, the channel clipboard
// and the in-use marks.
#include "bouquets/wBouquets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "bouquets/ChannelRows.h"
#include "bouquets/RowTags.h"
#include "bouquets/ServiceUse.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "channels/ServiceReferenceClass.h"
#include "core/BundleResourcesPictures.h"
#include "channels/GlobalsChannels.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Label.h"
#include "receiver/Dreambox.h"
#include "ui/DropOnRowListbox.h"

namespace L = LanguageConstants;

namespace {

QString clipboardMime() {
    return DragItem::mimeFor(QLatin1String(ChannelRows::kClipboardType));
}

} // namespace

// ---- bouquets ----

// The rows of lbUserBouquet: the bouquets of a list, each row holding its bouquet.
void wBouquets::listBouquets(const BouquetList& bouquets) {
    lbUserBouquet->DeleteAllRows();
    for (const auto& b : bouquets) {
        lbUserBouquet->AddRow(b->Name);
        lbUserBouquet->setCellTag(lbUserBouquet->LastIndex(), 0, RowTags::of(b));
        lbUserBouquet->setRowPicture(lbUserBouquet->LastIndex(), b->LockedPicture());
    }
}

// The list takes the rows' bouquets, in row order.
void wBouquets::storeBouquetRows(BouquetList& bouquets) const {
    bouquets.clear();
    for (int i = 0; i < lbUserBouquet->ListCount(); ++i)
        if (const auto b = bouquetAt(i))
            bouquets.append(b);
}

void wBouquets::PutUserTvBouquetsInListbox() {
    listBouquets(Dreambox::state().UserTvBouquet);
}

void wBouquets::PutUserRadioBouquetsInListbox() {
    listBouquets(Dreambox::state().UserRadioBouquet);
}

void wBouquets::PutListboxInUserTvBouquets() {
    storeBouquetRows(Dreambox::state().UserTvBouquet);
}

void wBouquets::PutListboxInUserRadioBouquets() {
    storeBouquetRows(Dreambox::state().UserRadioBouquet);
}

void wBouquets::listShownMode() {
    if (tvMode())
        PutUserTvBouquetsInListbox();
    else
        PutUserRadioBouquetsInListbox();
}

void wBouquets::storeShownMode() {
    if (tvMode())
        PutListboxInUserTvBouquets();
    else
        PutListboxInUserRadioBouquets();
}

// The bouquet takes the rows' entries in row order: the same records, nothing copied.
void wBouquets::UpdateUserBouquet() {
    if (links().clearStreamLists)
        links().clearStreamLists(false);
    const auto bouquet = shownBouquet();
    if (!bouquet) {
        SetServiceInUse();
        lbAllServices->Refresh();
        return;
    }
    BouquetList entries;
    entries.reserve(lbUserChannels->ListCount());
    for (int i = 0; i < lbUserChannels->ListCount(); ++i) {
        auto e = entryAt(i);
        if (!e) {
            e = std::make_shared<Bouquet>();
            lbUserChannels->setCellTag(i, 0, RowTags::of(e));
        }
        e->Name = lbUserChannels->Cell(i, 0);
        entries.append(e);
    }
    bouquet->Channels = entries;
    storeShownMode();
    SetServiceInUse();
    lbAllServices->Refresh();
    CountBouquetChannels();
}

void wBouquets::CountBouquetChannels() {
    const int rows = lbUserChannels->ListCount();
    if (rows == 0) {
        stBouquetChannels->setText(L::kBouquetChannels() + QLatin1Char(':'));
        return;
    }
    int markers = 0;
    for (int i = 0; i < rows; ++i)
        if (isMarker(entryReference(i)))
            ++markers;
    stBouquetChannels->setText(L::kBouquetChannels() + QStringLiteral(": ") + QString::number(rows - markers));
}

bool wBouquets::isMarker(const QString& reference) {
    return BouquetsModule::isMarker(reference);
}

bool wBouquets::isRenamed(const QString& reference) {
    return reference.contains(QLatin1String("::")) && !isMarker(reference);
}

// One row of lbUserChannels for an entry (appended with at -1).
void wBouquets::appendChannelRow(const std::shared_ptr<Bouquet>& entry, int at) {
    const QString& ref = entry->Service;
    if (at < 0 || at >= lbUserChannels->ListCount()) {
        lbUserChannels->AddRow(entry->Name);
        at = lbUserChannels->LastIndex();
    } else {
        lbUserChannels->InsertRow(at, entry->Name);
    }
    lbUserChannels->setCellTag(at, 0, RowTags::of(entry));
    if (isMarker(ref)) {
        lbUserChannels->setRowPicture(at, ::PaperClipPic());
        lbUserChannels->setCellBold(at, 0, true);
        return;
    }
    if (!Globals::isAlternative(ref))
        lbUserChannels->setCell(at, 1, ServiceReferenceClass(ref).SatPositionString());
    if (Dreambox::state().ParentalLockIsActiv) {
        const auto bouquet = shownBouquet();
        lbUserChannels->setRowPicture(at, bouquet && bouquet->isLocked ? bouquet->LockedPicture()
                                                                       : getChannelLockedPicture(ref));
    }
}

QString wBouquets::GetFreeMarkerID() const {
    for (int n = 1;; ++n) {
        const QString id = QString::number(n, 16).toUpper();
        bool used = false;
        for (int i = 0; i < lbUserChannels->ListCount() && !used; ++i)
            used = entryReference(i).section(QLatin1Char(':'), 2, 2).compare(id, Qt::CaseInsensitive) == 0;
        if (!used)
            return id;
    }
}

void wBouquets::InsertMarker() {
    const int row = lbUserChannels->ListIndex();
    const auto name = askText(L::kInsertMarker(), L::kName() + QLatin1Char(':'), QStringLiteral("Marker"), 274);
    if (!name)
        return;
    auto entry = std::make_shared<Bouquet>();
    entry->Name = *name;
    entry->Service = QStringLiteral("1:64:") + GetFreeMarkerID() + QStringLiteral(":0:0:0:0:0:0:0::") + *name;
    const int at = row < 0 ? lbUserChannels->ListCount() : row;
    appendChannelRow(entry, at);
    lbUserChannels->setListIndex(at);
    UpdateUserBouquet();
    SetHasChanged(true);
}

void wBouquets::CreateNewUserBouquet(const QMimeData* item) {
    const auto name = askText(QString(), QString(), QString(), 0);
    if (!name)
        return;
    SetHasChanged(true);
    auto bouquet = std::make_shared<Bouquet>();
    bouquet->Name = *name;
    bouquet->Service = BouquetsModule::GetNewBouquetServiceName(QString());
    lbUserBouquet->AddRow(bouquet->Name);
    const int row = lbUserBouquet->LastIndex();
    lbUserBouquet->setCellTag(row, 0, RowTags::of(bouquet));
    lbUserBouquet->setListIndex(row);
    if (item)
        DropAction(item, -1, lbUserBouquet);
    enableSettingsButtons();
}

void wBouquets::RemoveUserBouquet() {
    const int n = lbUserBouquet->SelCount();
    const QString question =
        n == 1 ? L::kReallyRemoveUserBouquet() + QStringLiteral(": \"") + lbUserBouquet->Text() +
                     QStringLiteral("\"?")
               : L::kReallyRemove() + QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ') +
                     L::kUserBouquets() + QLatin1Char('?');
    if (askYesNo(question, QString(), Globals::DefaultAnswer::Safe)) {
        Globals::RemoveSelectedRows(*lbUserBouquet);
        SetHasChanged(true);
        storeShownMode();
    }
    UpdateUserBouquet();
}

// Channel rows dropped into the shown bouquet: before the row, or at the end for -1. Rows
// dragged within lbUserChannels leave their old places (a move); from anywhere else they are
// copies.
void wBouquets::DropAction(const QMimeData* item, int row, DropOnRowListbox* source) {
    const int scroll = lbUserChannels->ScrollPosition();
    const QByteArray data = DragItem::RawData(item, QLatin1String(ChannelRows::kDragType));
    if (!data.isEmpty()) {
        const QList<ChannelRows::Record> records = ChannelRows::decode(data);
        int at = row < 0 ? -1 : row;
        for (const ChannelRows::Record& r : records) {
            auto entry = std::make_shared<Bouquet>();
            entry->Name = r.name;
            entry->Service = r.reference;
            appendChannelRow(entry, at);
            if (at >= 0)
                ++at;
        }
    }
    if (source == lbUserChannels)
        Globals::RemoveSelectedRows(*lbUserChannels);
    UpdateUserBouquet();
    SetHasChanged(true);
    selectBouquetAgain();
    lbUserChannels->setScrollPosition(scroll);
}

void wBouquets::assignListIndex(DropOnRowListbox* list, int row) {
    bool changed = false;
    const QMetaObject::Connection seen = connect(list, &Listbox::Change, this, [&changed] { changed = true; });
    list->setListIndex(row);
    disconnect(seen);
    if (!changed)
        emit list->Change();
}

// Selecting the bouquet row again lists its entries afresh.
void wBouquets::selectBouquetAgain() {
    assignListIndex(lbUserBouquet, lbUserBouquet->ListIndex());
}

// The in-use marks: one pass over the bouquets and alternatives, one over the services.
void wBouquets::SetServiceInUse() {
    const auto& box = Dreambox::state();
    ServiceUse::markServices(ServiceModul::state().myServices, box.UserTvBouquet, box.UserRadioBouquet,
                             BouquetsModule::state().myAlternatives);
}

// Every entry with that reference in every TV and radio bouquet gets the name; the lists
// show it at once.
void wBouquets::RenameBouquetService(const QString& reference, const QString& name) {
    const int bouquetRow = lbUserBouquet->ListIndex();
    const int channelRow = lbUserChannels->ListIndex();
    lbUserBouquet->setListIndex(-1);
    storeShownMode();
    const auto& box = Dreambox::state();
    for (const BouquetList* list : {&box.UserTvBouquet, &box.UserRadioBouquet})
        for (const auto& b : *list)
            for (const auto& e : b->Channels)
                if (e->Service.compare(reference, Qt::CaseInsensitive) == 0)
                    e->Name = name;
    listShownMode();
    lbUserBouquet->setListIndex(bouquetRow);
    lbUserChannels->setListIndex(channelRow);
}

// ---- the channel clipboard ("Vltc") ----

void wBouquets::CopyOrCutSelectedChannels(DropOnRowListbox* list, bool cut) {
    QList<ChannelRows::Record> records;
    for (int i = 0; i < list->ListCount(); ++i) {
        if (!list->Selected(i))
            continue;
        QString ref;
        if (list == lbAllServices) {
            if (const auto s = serviceAt(i))
                ref = s->ServiceRef();
        } else if (list == lbUserChannels) {
            ref = entryReference(i);
        } else {
            ref = list->CellTag(i, 0).toString();
        }
        records.append({list->Cell(i, 0), ref});
    }
    auto* mime = new QMimeData;
    mime->setData(clipboardMime(), ChannelRows::encode(records, '\n'));
    QGuiApplication::clipboard()->setMimeData(mime);
    if (!cut || list != lbUserChannels)
        return;
    Globals::RemoveSelectedRows(*lbUserChannels);
    UpdateUserBouquet();
    SetHasChanged(true);
}
