// Searches in the EPG tab: in the shown list, in the receiver's whole guide, and events
// similar to the selected one.
#include "epg/wEpgTimer.h"

#include "core/GlobalsParse.h"
#include "core/LanguageConstants.h"
#include "epg/EpgTexts.h"
#include "platform/ui/BevelButton.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxEpg.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"

namespace L = LanguageConstants;

// Gives nullopt when there is no dialog to ask with, when it gives no answer and when the text is
// empty, so callers have one case to stop on. The selected event's title is offered as the text.
std::optional<QString> wEpgTimer::askSearchText(const QString& title) {
    const std::shared_ptr<EpgClass> e = selectedEvent();
    const QString proposal = e ? e->Title : QString();
    if (!hooks().askText)
        return std::nullopt;
    const std::optional<QString> text = hooks().askText(title, L::kFindShort() + ":", proposal, window());
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

void wEpgTimer::doSearchEPG() {
    const std::optional<QString> text = askSearchText(L::kSearchEPG());
    if (!text)
        return;
    // Copied into the filter, which may run long after this method has returned, once the
    // channel's guide has been loaded.
    const QString needle = *text;
    const auto filter = [this, needle] {
        // The row number moves on just for a row that stays. After RemoveRow the next row has
        // taken the same index, and stepping on would skip it; the count is read anew for the same
        // reason.
        for (int row = 0; row < lbEpg->ListCount();) {
            if (lbEpg->Cell(row, EpgTexts::ShowColumn).contains(needle, Qt::CaseInsensitive))
                ++row;
            else
                lbEpg->RemoveRow(row);
        }
        SearchBefore = true;
    };
    // A second search starts again from the channel's whole guide.
    if (SearchBefore && loadEPG(CurrentEpgService, bbChannelSelect->Caption(), filter))
        return;
    // Reached on a first search, or when loadEPG returns false and so will not call the filter.
    // The rows now in the list are then searched.
    filter();
}

void wEpgTimer::doGlobalSearch() {
    if (Dreambox::isEnigma1()) {
        showProgress("You can search in EPGs with enigma2 boxes only?\n(sorry!)");
        return;
    }
    const std::optional<QString> text = askSearchText(L::kSearchGlobal());
    if (!text)
        return;
    const QString needle = *text;
    // The & is doubled just for the display; the search below gets the text as it was typed.
    showProgress(L::kSearchingFor() + ": \"" + QString(needle).replace('&', QStringLiteral("&&")) + "\" in " +
                 "all EPGs...");
    // Read here and copied into the job, so that a later change of channel does not alter a search
    // already queued.
    const QString reference = CurrentEpgService;
    int load = 0;
    auto watch = beginListLoad(&load);
    ReceiverQueue::post(
        this,
        [needle, reference] {
            EpgList found;
            // The text goes as typed, percent-encoded as UTF-8: the receiver's guide is UTF-8,
            // and a Latin-1 byte of an umlaut would match nothing in it.
            Dreambox::getEpgFromSearch(found, needle, reference);
            return found;
        },
        [this, load, needle, watch](const EpgList& found) {
            watch->delivered();
            if (!isLastListLoad(load))
                return;
            m_listPending = false;
            closeProgress();
            // When nothing is found, the old rows stay in the list behind the message.
            if (found.isEmpty())
                message("\"" + needle + "\" " + L::kWasNotFound());
            else
                PutEpgInListBox(found);
            // Set after an empty result too, so the next search in the channel loads its guide
            // again before filtering.
            SearchBefore = true;
        });
}

void wEpgTimer::doEpgSimilar() {
    if (Dreambox::isEnigma1())
        return;
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (!e)
        return;
    showProgress(L::kSearchingForSimilarEvents());
    const QString reference = e->Service;
    // Service and event number are copied as text, so the job needs neither the list nor the
    // selection while it runs.
    const QString id = QString::number(e->ID);
    int load = 0;
    auto watch = beginListLoad(&load);
    ReceiverQueue::post(
        this,
        [reference, id] {
            EpgList found;
            Dreambox::getEpgSimilar(found, reference, id);
            return found;
        },
        [this, load, watch](const EpgList& found) {
            watch->delivered();
            if (!isLastListLoad(load))
                return;
            m_listPending = false;
            closeProgress();
            // Treated like the global search: an empty result leaves the rows alone, and either
            // way the next channel search starts from a fresh guide.
            if (found.isEmpty())
                message(L::kNoSimilarEventsFound());
            else
                PutEpgInListBox(found);
            SearchBefore = true;
        });
}

void wEpgTimer::bbSearchInChannel_Action() {
    doSearchEPG();
}

void wEpgTimer::bbSearchInBouquet_Action() {
    doGlobalSearch();
}

void wEpgTimer::bbSimilar_Action() {
    doEpgSimilar();
}
