// The EPG tab with one channel: loading a channel's guide, the list, the description and the
// channel group's buttons.
#include "epg/wEpgTimer.h"

#include "core/QuarnPrefs.h"
#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "epg/EpgTexts.h"
#include "epg/UserBouquets.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxEpg.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"

#include <QTimer>

namespace L = LanguageConstants;

void wEpgTimer::getEPG(const QString& serviceReference, const QString& channelName) {
    loadEPG(serviceReference, channelName, {});
}

// Starts an asynchronous load of one channel's guide and returns before any event has arrived. On
// true, then runs after the list is filled, unless a newer load has replaced this one. On false,
// nothing was started and then is never called.
bool wEpgTimer::loadEPG(const QString& serviceReference, const QString& channelName, std::function<void()> then) {
    lbEpg->setSortedColumn(-1);
    // Only a shown pane stops here for an empty reference. The notice closes itself after two
    // seconds, and the previous channel, caption and rows stay as they were, because nothing below
    // has run yet.
    if (serviceReference.isEmpty() && paneShown()) {
        showProgress(L::kNoCurrentChannelFound());
        QTimer::singleShot(2000, this, [this] { closeProgress(); });
        return false;
    }
    PagePanel1->setValue(0);
    bbMultiEPG->setValue(false);
    // The caption has to be set before the result arrives: fillEpgList reads the channel name for
    // the rows back from this button, and doEpgRefresh passes it on again.
    bbChannelSelect->setCaption(channelName);
    CurrentEpgService = serviceReference;
    if (paneShown())
        showProgress(L::kGettingEpgFrom() + channelName);
    int load = 0;
    auto watch = beginListLoad(&load);
    // The first function runs on the work queue, so it captures only a copy of the reference and
    // touches neither the pane nor its widgets. The second one gets the events and may use both.
    ReceiverQueue::post(
        this,
        [serviceReference] {
            EpgList events;
            Dreambox::getEpgFromService(events, serviceReference);
            return events;
        },
        [this, load, then, watch](const EpgList& events) {
            watch->delivered();
            // If load 4 is still running when load 5 begins, the result of 4 ends here. It must
            // leave m_listPending alone, since the mark now belongs to load 5.
            if (!isLastListLoad(load))
                return;
            m_listPending = false;
            PutEpgInListBox(events);
            SearchBefore = false;
            if (then)
                then();
        });
    return true;
}

// Resets the heading and sort mark to the single-channel view, then fills the list and selects the
// first row. With no events there is no row to select, so lbEpg_Change is called directly to clear
// the description and disable the row buttons.
void wEpgTimer::PutEpgInListBox(EpgList events) {
    lbEpg->setHeading(EpgTexts::WhenColumn, L::kDateTime());
    lbEpg->setSortedColumn(-1);
    fillEpgList(events, false);
    closeProgress();
    if (lbEpg->ListCount() > 0)
        lbEpg->setListIndex(0);
    else
        lbEpg_Change();
}

// Works in two passes: all rows are built first and added in one call, then tags, pictures and
// styles are set by index. Row i must therefore stand for events[i], which holds because the list
// is emptied just before.
void wEpgTimer::fillEpgList(const EpgList& events, bool bouquetLayout) {
    EpgTexts::RowMaker maker(showShortDescription());
    const QString caption = bbChannelSelect->Caption();
    QList<QStringList> cells;
    cells.reserve(events.size());
    std::vector<EpgTexts::Row> looks;
    looks.reserve(events.size());
    for (const auto& e : events) {
        EpgTexts::Row row = bouquetLayout ? maker.bouquetRow(*e) : maker.channelRow(*e, caption);
        // Moves the texts out, so looks[i].cells must not be read afterwards; the second pass
        // needs only the marker and noEpg flags.
        cells << std::move(row.cells);
        looks.push_back(std::move(row));
    }
    lbEpg->DeleteAllRows();
    lbEpg->AddRows(cells);
    // The event is the row's tag: a cell's tag would cost every row an allocation of its own.
    for (int i = 0; i < int(events.size()); ++i) {
        lbEpg->setRowTag(i, QVariant::fromValue(events[i]));
        if (looks[i].marker) {
            lbEpg->setRowPicture(i, PaperClipPic());
            lbEpg->setCellBold(i, EpgTexts::ChannelColumn, true);
        } else if (looks[i].noEpg) {
            lbEpg->setCellItalic(i, EpgTexts::ShowColumn, true);
        }
    }
}

std::shared_ptr<EpgClass> wEpgTimer::eventOfRow(int row) const {
    return row < 0 ? nullptr : EpgTexts::eventOf(lbEpg->RowTag(row));
}

std::shared_ptr<EpgClass> wEpgTimer::selectedEvent() const {
    return eventOfRow(lbEpg->ListIndex());
}

void wEpgTimer::GetBouquets() {
    if (Dreambox::state().OFFLINE)
        return;
    // Requested even when the guide below is not loaded; the empty continuation means nothing here
    // waits for the bouquets.
    EpgLoads::userBouquetsThen(this, {});
    // A list that shows events (or is about to) keeps them.
    if (!DontGetEPG && lbEpg->ListCount() == 0 && !m_listPending)
        GetCurrentEpg();
}

// Runs in two stages: it asks the receiver for its running channel, then hands that to getEPG,
// which begins a load of its own. If the first stage has number 7, the guide gets 8, provided no
// other load comes between.
void wEpgTimer::GetCurrentEpg() {
    showProgress(L::kGettingCurrentChannel());
    int load = 0;
    auto watch = beginListLoad(&load);
    ReceiverQueue::post(
        this,
        [] {
            Dreambox::setCurrentValues();
            return Dreambox::state();
        },
        [this, load, watch](const Dreambox::State& s) {
            watch->delivered();
            // Done before the check for a newer load, so the running service is taken over even
            // when the list no longer wants this result.
            Dreambox::adopt(s, Dreambox::Adopt::RunningService);
            if (!isLastListLoad(load))
                return;
            // Has to be cleared before getEPG, which may return early for an empty reference
            // without beginning a load. The mark would then stay set and GetBouquets would refuse
            // to fill an empty list.
            m_listPending = false;
            getEPG(s.CurrenteServiceReference, s.CurrentServiceName);
        });
}

void wEpgTimer::doEpgRefresh() {
    getEPG(CurrentEpgService, bbChannelSelect->Caption());
}

void wEpgTimer::bbRefreshEPG_Action() {
    doEpgRefresh();
}

void wEpgTimer::bbZapBox_Action() {
    if (CurrentEpgService.isEmpty())
        return;
    // The job runs later on the work queue, so it gets its own copy; CurrentEpgService may have
    // changed by then.
    const QString reference = CurrentEpgService;
    ReceiverQueue::post(this, [reference] { Dreambox::zap(reference); });
}

void wEpgTimer::bbChannelSelect_Action() {
    ShowChannelSelector();
}

bool wEpgTimer::isMarker(const QString& serviceReference) {
    return EpgTexts::isMarker(serviceReference);
}

void wEpgTimer::lbEpg_Open() {
    lbEpg->setColumnWidths(QuarnPrefs::GetPref(QStringLiteral("EpgListBoxNewColumnWidth"),
                                               QStringLiteral("130, 31, 103, 1*")));
    lbEpg->setColumnAlignment(EpgTexts::DayColumn, Listbox::AlignCenter);
    lbEpg->setHeading(-1, QStringList{L::kChannel(), L::kDay(), L::kDateTime(), L::kShow()}.join('\t'));
    lbEpg->setToolTip(QString());
}

void wEpgTimer::lbEpg_Close() {
    QuarnPrefs::SetPref(QStringLiteral("EpgListBoxNewColumnWidth"), lbEpg->ColumnWidths());
}

void wEpgTimer::lbEpg_Change() {
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (!e) {
        efDescription->setText(QString());
    } else {
        // In the bouquet view, selecting an event that has a description moves the view's time to
        // that event's start. Events without a description leave the time alone.
        if (!e->Description.isEmpty() && multiEpgShown())
            setMultiEpgTime(e->Start);
        efDescription->setText(e->isMarker() ? QString() : EpgTexts::descriptionText(*e));
    }
    // The buttons follow the selected row, not the event, so they are enabled on a marker row too.
    // The handlers have to deal with markers themselves.
    const bool rowSelected = lbEpg->ListIndex() >= 0;
    bbAddTimerEvent->setEnabled(rowSelected);
    bbAddTimerEventMac->setEnabled(rowSelected && m_macTab);
    bbless->setEnabled(rowSelected);
    bbMore->setEnabled(rowSelected);
    bbSimilar->setEnabled(rowSelected && Dreambox::isEnigma2());
}

// Selects the first row of the channel, ignoring case in the reference. Without a match the
// selection stays as it is.
void wEpgTimer::selectServiceInEpgListBox(const QString& serviceReference) {
    for (int row = 0; row < lbEpg->ListCount(); ++row) {
        const auto e = eventOfRow(row);
        if (e && e->Service.compare(serviceReference, Qt::CaseInsensitive) == 0) {
            lbEpg->setListIndex(row);
            return;
        }
    }
}

std::shared_ptr<DeliveryWatch> wEpgTimer::beginListLoad(int* load) {
    *load = nextListLoad();
    m_listPending = true;
    // The caller has just shown the load's progress; a later job of any pane may put up its own.
    return DeliveryWatch::make(
        [pane = QPointer<wEpgTimer>(this), number = *load, progress = DeliveryWatch::takeProgress()] {
            // If load 3 is dropped while load 4 is pending, 4 still owns the mark and the
            // progress, so nothing is touched. If 4 has already finished, the mark is false and
            // the code goes on.
            if (pane && pane->m_listPending && !pane->isLastListLoad(number))
                return;
            if (pane)
                pane->m_listPending = false;
            // Reached even when the pane is gone, so its progress window does not stay open. The
            // ownership check keeps this load from closing a text that another job has put up
            // since.
            if (DeliveryWatch::ownsProgress(progress) && hooks().closeProgress)
                hooks().closeProgress();
        });
}
