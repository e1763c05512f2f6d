// The alternatives panel under the bouquet channels list: an entry of a bouquet that stands
// for several services (Enigma2), shown, made, extended, trimmed and removed here.
#include "bouquets/wBouquets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include "bouquets/ChannelRows.h"
#include "ui/PiconEditorLink.h"
#include "bouquets/RowTags.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "channels/ServiceReferenceClass.h"
#include "channels/GlobalsChannels.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Popup.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SlideRectControl.h"

namespace L = LanguageConstants;

namespace {

// Returns the text between the first two double quotes, so a reference holding "abc.tv" in quotes
// gives abc.tv. With fewer than two quotes the result is empty.
QString quotedFileName(const QString& reference) {
    const qsizetype a = reference.indexOf(QLatin1Char('"'));
    const qsizetype b = a < 0 ? -1 : reference.indexOf(QLatin1Char('"'), a + 1);
    // The length leaves out both quotes: with quotes at positions 3 and 8, four characters from
    // position 4 are taken.
    return b < 0 ? QString() : reference.mid(a + 1, b - a - 1);
}

} // namespace

void wBouquets::SlideRectControl1BouquetsAlternatives_Open() {
    SlideRectControl* bar = SlideRectControl1BouquetsAlternatives;
    bar->RectControl1.append(lbUserChannels);
    bar->RectControl2.append(lbAlternatives);
    bar->AcceptRawDataDrop(QLatin1String(ChannelRows::kDragType));
}

// The pane starts with the panel collapsed.
void wBouquets::SlideRectControl1BouquetsAlternatives_Open2() {
    SlideRectControl1BouquetsAlternatives->setToMax();
}

// Rebuilds the panel from the selected channel row. CurrentAlternatives is dropped first, so it
// stays null on every path but a match, and the other methods here test it to learn whether an
// entry is shown.
void wBouquets::CheckAlternatives() {
    SlideRectControl* bar = SlideRectControl1BouquetsAlternatives;
    lbAlternatives->DeleteAllRows();
    CurrentAlternatives.reset();
    const int row = lbUserChannels->ListIndex();
    if (row < 0) {
        bar->setEnabled(false);
        bar->setToMax();
        return;
    }
    // The bar can be moved only for an Enigma2 receiver and, because of the return above, only
    // while a channel row is selected.
    bar->setEnabled(Dreambox::isEnigma2());
    const QString ref = entryReference(row);
    if (!Globals::isAlternative(ref)) {
        bar->setToMax();
        return;
    }
    // The file name quoted in the bouquet entry is the link to its AlternativesClass. It is
    // compared without regard to case, and the first match wins.
    const QString file = quotedFileName(ref);
    for (const auto& a : BouquetsModule::state().myAlternatives) {
        if (a->FileName.compare(file, Qt::CaseInsensitive) == 0) {
            CurrentAlternatives = a;
            break;
        }
    }
    // When no list has that file name the panel still opens, but empty and with
    // CurrentAlternatives null.
    if (CurrentAlternatives) {
        for (const QString& sref : CurrentAlternatives->sRefs) {
            lbAlternatives->AddRow(QStringList{ServiceModul::getChannelNameFromService(sref),
                                               ServiceReferenceClass(sref).SatPositionString()});
            // The cells show only name and position, so the full reference travels in the tag of
            // the first cell.
            lbAlternatives->setCellTag(lbAlternatives->LastIndex(), 0, sref);
        }
    }
    // Opens the panel by 100 only from its collapsed position: a bar at y 400 goes to 300. A panel
    // that is already open keeps the height it has.
    if (bar->isMaxPosition())
        bar->setToPosition(bar->y() - 100);
}

// Services are told apart by their plain reference (a bouquet's own name after "::" aside).
bool wBouquets::AlternativeExistsInListBox(const QString& reference) const {
    const QString plain = BouquetsModule::CleanedServiceReference(reference);
    for (int i = 0; i < lbAlternatives->ListCount(); ++i)
        if (BouquetsModule::CleanedServiceReference(alternativeReference(i)).compare(plain, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// CurrentAlternatives must be set when this is called: the drop creates an entry first if needed,
// and the paste returns early without one. Rows and sRefs grow together, in the same order.
void wBouquets::addAlternativeRows(const QList<ChannelRows::Record>& records) {
    for (const ChannelRows::Record& r : records) {
        if (r.reference.isEmpty())
            continue;
        // The check reads the rows, which grow within this loop, so a service that occurs twice in
        // one batch is caught as well. A duplicate beeps and the remaining records still go in.
        if (AlternativeExistsInListBox(r.reference)) {
            Beep::beep();
            continue;
        }
        // Only the name is filled in here; the satellite position appears when the panel is
        // refilled from the entry.
        lbAlternatives->AddRow(r.name);
        lbAlternatives->setCellTag(lbAlternatives->LastIndex(), 0, r.reference);
        CurrentAlternatives->sRefs.append(r.reference);
    }
}

// After a change of the entry the bouquet is listed again and the entry selected again, which
// refills the panel from the entry.
void wBouquets::reselectAfterAlternatives(int channelRow) {
    // Listing the bouquet again does not keep the channel row, which is why callers read the row
    // number before their change and pass it in.
    selectBouquetAgain();
    lbUserChannels->setListIndex(channelRow);
    SetServiceInUse();
    lbAllServices->Refresh();
    SetHasChanged(true);
}

bool wBouquets::lbAlternatives_DragEnter(const QMimeData* item, int) {
    if (DragItem::RawDataAvailable(item, QLatin1String(ChannelRows::kDragType)))
        lbAlternatives->setFocus(Qt::OtherFocusReason);
    return false;
}

void wBouquets::lbAlternatives_DropObject(const QMimeData* item) {
    const QByteArray data = DragItem::RawData(item, QLatin1String(ChannelRows::kDragType));
    if (data.isEmpty())
        return;
    const QList<ChannelRows::Record> records = ChannelRows::decode(data);
    const int channelRow = lbUserChannels->ListIndex();
    if (!CurrentAlternatives) {
        // A plain channel of the bouquet becomes an alternatives entry whose first service
        // is that channel.
        const auto entry = entryAt(channelRow);
        // There is nothing to convert without a selected entry, and a marker is no service that
        // could have alternatives.
        if (!entry || isMarker(entry->Service))
            return;
        const QString name = lbUserChannels->Cell(channelRow, 0);
        const QString ref = entry->Service;
        auto a = std::make_shared<AlternativesClass>();
        // The former reference is kept here because entry->Service is overwritten below;
        // RemoveCurrentAlternatives puts it back.
        a->OriginalsRef = ref;
        a->Name = name;
        a->CreateFileNameFromServiceName(name, ref);
        // The channel itself gets its row before the dropped records are added, so dropping the
        // same channel onto itself counts as a duplicate.
        lbAlternatives->AddRow(name);
        lbAlternatives->setCellTag(lbAlternatives->LastIndex(), 0, ref);
        a->sRefs.append(ref);
        entry->Service = a->CreateServiceReverence();
        UpdateUserBouquet();
        // The list has to hold the new entry before the reselection below, since CheckAlternatives
        // looks it up there and would otherwise show an empty panel.
        BouquetsModule::state().myAlternatives.append(a);
        CurrentAlternatives = a;
    }
    addAlternativeRows(records);
    reselectAfterAlternatives(channelRow);
}

bool wBouquets::lbAlternatives_PasteAction() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const QString type = DragItem::mimeFor(QLatin1String(ChannelRows::kClipboardType));
    // Pasted services join the shown entry; without one there is nothing to join.
    if (!mime || !mime->hasFormat(type) || !CurrentAlternatives)
        return true;
    // Clipboard records are separated by line feeds, while the drop above decodes with the default
    // separator.
    addAlternativeRows(ChannelRows::decode(mime->data(type), '\n'));
    reselectAfterAlternatives(lbUserChannels->ListIndex());
    return true;
}

bool wBouquets::lbAlternatives_KeyDown(const QString& key) {
    if (key == KeyText::chr(KeyText::Tab))
        return false;
    const int row = lbAlternatives->ListIndex();
    if (row < 0)
        return true;
    const QString ref = alternativeReference(row);
    const QString name = lbAlternatives->Cell(row, 0);
    const auto is = [&key](const char* letter) { return key.compare(QLatin1String(letter), Qt::CaseInsensitive) == 0; };
    if (key == KeyText::chr(KeyText::Backspace) || key == KeyText::chr(KeyText::ForwardDelete)) {
        const int channelRow = lbUserChannels->ListIndex();
        // Runs from the last row up because each removal shifts the rows below it. With rows 1 and
        // 2 selected, going down would remove row 1, move row 2 into its place and skip it.
        for (int i = lbAlternatives->ListCount() - 1; i >= 0; --i) {
            if (!lbAlternatives->Selected(i))
                continue;
            // The reference has to leave sRefs before RemoveRow, as the row's tag is the only
            // place it is read from.
            if (CurrentAlternatives)
                CurrentAlternatives->sRefs.removeOne(alternativeReference(i));
            lbAlternatives->RemoveRow(i);
        }
        SetHasChanged(true);
        // An entry without services is not kept: when the last row goes, the bouquet row turns
        // back into its former channel.
        if (lbAlternatives->ListCount() == 0)
            RemoveCurrentAlternatives();
        reselectAfterAlternatives(channelRow);
        return false;
    }
    if (is("e")) {
        ShowEpgOfSelectedService(ref, name);
    } else if (key == QLatin1String(" ")) {
        // The reference is captured by value, so the queued zap does not depend on the row or on
        // this call's variables.
        ReceiverQueue::post(this, [ref] { Dreambox::zap(ref); });
    } else if (is("v")) {
        StreamToVLC(name, ref);
    } else if (is("G")) {
        bbGetFromBox->Push();
    } else if (is("P")) {
        if (bbPutInBox->isEnabled())
            bbPutInBox->Push();
    }
    return false;
}

void wBouquets::lbAlternatives_DoubleClick() {
    const int row = lbAlternatives->ListIndex();
    if (row < 0)
        return;
    if (piconMode()) {
        piconSearch(lbAlternatives->Cell(row, 0));
        return;
    }
    // Outside picon mode the service is looked up in the list of all channels; markers and
    // alternatives entries are left out of that search.
    const QString ref = alternativeReference(row);
    if (isMarker(ref) || Globals::isAlternative(ref))
        return;
    selectServiceInAllChannels(BouquetsModule::CleanedServiceReference(ref));
}

void wBouquets::lbAlternatives_Change() {
    if (Globals::state().ServiceEditWindowIsOpen && links().openTool)
        links().openTool(QStringLiteral("wServiceEdit:init"), alternativeReference(lbAlternatives->ListIndex()));
}

// The rows' order (the user may have dragged them) becomes the entry's order.
void wBouquets::lbAlternatives_LostFocus() {
    if (!CurrentAlternatives)
        return;
    QStringList refs;
    for (int i = 0; i < lbAlternatives->ListCount(); ++i)
        refs << alternativeReference(i);
    // The comparison is sensitive to order, so A, B against B, A counts as a change, while merely
    // leaving the list marks nothing.
    if (refs != CurrentAlternatives->sRefs) {
        CurrentAlternatives->sRefs = refs;
        SetHasChanged(true);
    }
}

// Toggles the panel: a collapsed bar at y 400 opens to 300, and from any other position it
// collapses again.
void wBouquets::bbAlternatives_Action() {
    SlideRectControl* bar = SlideRectControl1BouquetsAlternatives;
    if (bar->isMaxPosition())
        bar->setToPosition(bar->y() - 100);
    else
        bar->setToMax();
}

// With an entry shown the button only offers to remove it.
bool wBouquets::bbAlternatives_MouseDown(int, int) {
    if (!CurrentAlternatives)
        return false;
    // The button looks pressed while the menu is open and is released below whether or not
    // something was chosen.
    bbAlternatives->setValue(true);
    bbAlternatives->Refresh();
    QMenu menu;
    const int channelRow = lbUserChannels->ListIndex();
    menu.addAction(L::kRemoveAlternatives() + QStringLiteral(" \"") + lbUserChannels->Cell(channelRow, 0) +
                   QLatin1Char('"'))
        ->setData(QStringLiteral("RemoveAlternatives"));
    if (QAction* chosen = Popup::execAtMouse(&menu); chosen && chosen->data() == QStringLiteral("RemoveAlternatives")) {
        RemoveCurrentAlternatives();
        reselectAfterAlternatives(channelRow);
    }
    bbAlternatives->setValue(false);
    bbAlternatives->Refresh();
    return true;
}

// The bouquet row becomes its former channel again and the entry leaves the settings.
void wBouquets::RemoveCurrentAlternatives() {
    if (!CurrentAlternatives)
        return;
    // This second owner keeps the object alive for the whole method, past its removal from the
    // list and the reset of the member.
    const std::shared_ptr<AlternativesClass> current = CurrentAlternatives;
    lbAlternatives->DeleteAllRows();
    const int row = lbUserChannels->ListIndex();
    if (const auto entry = entryAt(row)) {
        entry->Service = current->OriginalsRef;
        entry->Name = ServiceModul::getChannelNameFromService(current->OriginalsRef);
        lbUserChannels->setCell(row, 0, entry->Name);
    }
    UpdateUserBouquet();
    auto& list = BouquetsModule::state().myAlternatives;
    // Uses the same key as CheckAlternatives, the file name without regard to case, and stops at
    // the first match, so the index is not used after the removal.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i)->FileName.compare(current->FileName, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            break;
        }
    }
    SlideRectControl1BouquetsAlternatives->setToMax();
    // With the member null, a second call returns at once and the button's menu is no longer
    // offered.
    CurrentAlternatives.reset();
}
