// The editor's clipboard for whole bouquets ("Vltb") and the paste that serves both it and
// the channel clipboard ("Vltc"); channels win when both are there.
#include "bouquets/wBouquets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "bouquets/BouquetCopies.h"
#include "bouquets/ChannelRows.h"
#include "bouquets/RowTags.h"
#include "channels/BouquetsModule.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"

namespace {

QString channelsMime() {
    return DragItem::mimeFor(QLatin1String(ChannelRows::kClipboardType));
}

// Copy and paste both take the format name from here; if they differed, copied bouquets would not
// be found again.
QString bouquetsMime() {
    return DragItem::mimeFor(QLatin1String(BouquetCopies::kClipboardType));
}

} // namespace

// Copies names and references, not the Bouquet objects, so later edits to a bouquet leave the
// clipboard as it was.
void wBouquets::doUserBouquetCopyAction() {
    QList<BouquetCopies::Copied> copied;
    bool lastIsListEnd = false;
    for (int i = 0; i < lbUserBouquet->ListCount(); ++i) {
        if (!lbUserBouquet->Selected(i))
            continue;
        BouquetCopies::Copied b;
        b.name = lbUserBouquet->Cell(i, 0);
        if (const auto bouquet = bouquetAt(i))
            for (const auto& e : bouquet->Channels)
                b.channels.append({e->Name, e->Service});
        copied.append(b);
        // Overwritten for each selected row, so the last one decides: of five rows, selecting 1
        // and 4 gives true, selecting 1 and 3 gives false.
        lastIsListEnd = i == lbUserBouquet->LastIndex();
    }
    // The clipboard takes ownership of this object in setMimeData, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setData(bouquetsMime(), BouquetCopies::encode(copied, lastIsListEnd));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void wBouquets::doUserBouquetPasteAction() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const bool bouquets = mime && mime->hasFormat(bouquetsMime());
    // In picon mode only whole bouquets can be pasted; anything else ends with the message.
    if (piconMode() && !bouquets) {
        showSheet(LanguageConstants::kCantCopyChannels());
        return;
    }
    if (bouquets || (mime && mime->hasFormat(channelsMime()))) {
        PasteClipboardChannels();
        bbPutInBox->setEnabled(true);
        bbSaveAs->setEnabled(true);
        bbPicons->setEnabled(true);
    }
}

void wBouquets::PasteClipboardChannels() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (mime && mime->hasFormat(channelsMime())) {
        // The old selection goes first, so that the rows selected in the loop are just the pasted
        // ones.
        lbUserChannels->clearSelection();
        // Channels need a shown bouquet to go into. Without one the method returns before anything
        // is changed or marked as changed.
        if (!shownBouquet()) {
            Beep::beep();
            return;
        }
        const QList<ChannelRows::Record> records = ChannelRows::decode(mime->data(channelsMime()), '\n');
        for (const ChannelRows::Record& r : records) {
            // Each record gets an entry of its own, so pasting the same clipboard twice gives
            // entries that can be edited separately.
            auto entry = std::make_shared<Bouquet>();
            entry->Name = r.name;
            entry->Service = r.reference;
            appendChannelRow(entry);
            // A pasted marker becomes a marker of this bouquet; its copied number counts as taken.
            // Its text stays in its reference too, as in a marker inserted here, so that every
            // marker of a bouquet has the one form.
            if (isMarker(r.reference))
                entry->Service =
                    QStringLiteral("1:64:") + GetFreeMarkerID() + QStringLiteral(":0:0:0:0:0:0:0::") + r.name;
            lbUserChannels->setSelected(lbUserChannels->LastIndex(), true);
        }
    } else if (mime && mime->hasFormat(bouquetsMime())) {
        for (const BouquetCopies::Copied& c : BouquetCopies::decode(mime->data(bouquetsMime()))) {
            auto bouquet = std::make_shared<Bouquet>();
            bouquet->Name = c.name;
            // A pasted bouquet asks for a new service name instead of taking over that of its
            // source, which the clipboard data does not carry. Its channels keep their references
            // unchanged, markers included.
            bouquet->Service = BouquetsModule::GetNewBouquetServiceName(QString());
            for (const ChannelRows::Record& r : c.channels) {
                auto entry = std::make_shared<Bouquet>();
                entry->Name = r.name;
                entry->Service = r.reference;
                bouquet->Channels << entry;
            }
            // The new bouquet enters the list as a row with its tag; storeShownMode runs further
            // down, once all rows are there.
            lbUserBouquet->AddRow(bouquet->Name);
            lbUserBouquet->setCellTag(lbUserBouquet->LastIndex(), 0, RowTags::of(bouquet));
        }
    }
    // Pasted channels are appended at the end, so the list scrolls there to show them.
    lbUserChannels->setScrollPosition(lbUserChannels->ListCount());
    lbUserChannels->setFocus();
    // The update comes before the reselection, which lists the bouquet again, so that the pasted
    // rows belong to the bouquet by then.
    UpdateUserBouquet();
    selectBouquetAgain();
    SetHasChanged(true);
    storeShownMode();
    UpdateUserBouquet();
}
