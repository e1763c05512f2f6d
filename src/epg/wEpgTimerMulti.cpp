// The EPG tab with a bouquet: every channel's event at one moment (Enigma2), or the
// receiver's own multi-EPG page in the browser (Enigma1).
#include "epg/wEpgTimer.h"

#include "receiver/Bouquet.h"
#include "channels/GlobalsChannels.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "epg/EpgTexts.h"
#include "epg/UserBouquets.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TabPanel.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxEpg.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"

namespace L = LanguageConstants;

namespace {

// Pads with a zero, so 7 gives "07", but does not shorten longer numbers. The date caption needs
// exactly two digits in each place because it is read back by position.
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString popupName(const Bouquet& b) {
    // A single & in a Qt menu text marks the shortcut letter and is not shown; doubled, it appears
    // as one. "News & Sport" becomes "News && Sport" on the popup, while the bouquet keeps its
    // name.
    return QString(b.Name).replace('&', QStringLiteral("&&"));
}

} // namespace

bool wEpgTimer::multiEpgShown() const {
    return bbMultiEPG->Value();
}

// True means that the press has been dealt with, so the toggle does not change. On other receivers
// false lets the press go on, and bbMultiEPG_Action does the switching.
bool wEpgTimer::bbMultiEPG_MouseDown() {
    if (!Dreambox::isEnigma1())
        return false;
    // Enigma1 shows its multi EPG on a page of its own; the button never stays down.
    Globals::GetBouquetFromContextMenu([](const std::optional<ChannelClass>& chosen) {
        if (chosen)
            Dreambox::ShowE1MultiEPG(chosen->ServiceRef);
    });
    return true;
}

// Runs after the toggle has changed, so the button already tells the mode to switch to.
void wEpgTimer::bbMultiEPG_Action() {
    if (multiEpgShown()) {
        showProgress(L::kSwitchingToMultiEPG());
        lbEpg->DeleteAllRows();
        PagePanel1->setValue(1);
        lbEpg->setHeading(EpgTexts::WhenColumn, L::kStartEnd());
        setMultiEPG();
        return;
    }
    PagePanel1->setValue(0);
    lbEpg->setHeading(EpgTexts::WhenColumn, L::kDateTime());
    // Read before the list is cleared, because the selected row decides which channel the single
    // EPG opens with.
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (!e) {
        // Takes a new load number so that a bouquet load still under way finds itself outdated and
        // does not fill the list after the switch back.
        nextListLoad();
        m_listPending = false;
        lbEpg->DeleteAllRows();
        showProgress(L::kSwitchingToSingleEPG());
        GetBouquets();
        return;
    }
    // The channel's name comes from the row, since in the multi EPG each row may belong to another
    // channel. The event is held by a shared pointer and outlives a refill of the list.
    getEPG(e->Service, lbEpg->Cell(lbEpg->ListIndex(), EpgTexts::ChannelColumn));
}

void wEpgTimer::setMultiEPG() {
    // The list is empty until the bouquet's events arrive; nothing else may fill it meanwhile.
    const int load = nextListLoad();
    m_listPending = true;
    EpgLoads::userBouquetsThen(this, [this, load] {
        // The bouquets may arrive after the user has switched back or started another load. The
        // number taken at the start no longer matches then, and the popup is left as it is.
        if (!isLastListLoad(load))
            return;
        m_listPending = false;
        const Dreambox::State& s = Dreambox::state();
        {
            // Keeps pmBouquets_Change from running while the rows and m_popupBouquets are out of
            // step.
            const QSignalBlocker quiet(pmBouquets);
            pmBouquets->DeleteAllRows();
            m_popupBouquets.clear();
            for (const auto& b : s.UserTvBouquet) {
                pmBouquets->AddRow(popupName(*b));
                m_popupBouquets << b;
            }
            pmBouquets->AddRow(QStringLiteral("-"));
            // The separator row needs an entry of its own to keep the indexes equal. With three TV
            // bouquets they are 0 to 2, the separator is 3 and the first radio bouquet is 4.
            m_popupBouquets << nullptr;
            for (const auto& b : s.UserRadioBouquet) {
                pmBouquets->AddRow(popupName(*b));
                m_popupBouquets << b;
            }
            pmBouquets->setListIndex(-1);
        }
        SelectMultiBouquetPopupMenu();
        // No bouquet holds the current channel, so the first one is taken. The signal blocker is
        // gone and DontSwitch is false again, so this change can reach pmBouquets_Change and load
        // the bouquet.
        if (pmBouquets->ListIndex() < 0)
            pmBouquets->setListIndex(0);
        setMultiEpgTime(EpgClass::nowUnix());
        closeProgress();
    });
}

std::shared_ptr<Bouquet> wEpgTimer::selectedBouquet() const {
    // value gives a null pointer for an index outside the list, so no selection (-1) and the
    // separator row both come out as "no bouquet".
    return m_popupBouquets.value(pmBouquets->ListIndex());
}

// Selects the first bouquet that holds the current channel and loads it with that channel
// selected. DontSwitch silences pmBouquets_Change meanwhile, or the bouquet would be loaded a
// second time without the reselection. Each way out has to clear the flag again.
void wEpgTimer::SelectMultiBouquetPopupMenu() {
    const QString reference = CurrentEpgService;
    DontSwitch = true;
    for (int row = 0; row < pmBouquets->ListCount(); ++row) {
        const std::shared_ptr<Bouquet> b = m_popupBouquets.value(row);
        if (!b)
            continue;
        for (const auto& channel : b->Channels) {
            if (channel && channel->Service.compare(reference, Qt::CaseInsensitive) == 0) {
                pmBouquets->setListIndex(row);
                DontSwitch = false;
                reloadMultiEpgAt(0, reference, {});
                return;
            }
        }
    }
    pmBouquets->setListIndex(-1);
    DontSwitch = false;
}

void wEpgTimer::pmBouquets_Change() {
    if (DontSwitch || !selectedBouquet())
        return;
    loadMultiEpg(0, {});
}

// The mode is 0 for now, 1 for next, or a Unix time for that moment. The function in after runs
// once the list is filled; it is dropped when no bouquet is selected or a newer load has taken
// over.
void wEpgTimer::loadMultiEpg(qint32 mode, std::function<void()> after) {
    const std::shared_ptr<Bouquet> b = selectedBouquet();
    if (!b)
        return;
    const QString reference = b->Service;
    int load = 0;
    auto watch = beginListLoad(&load);
    ReceiverQueue::post(
        this, [reference, mode] { return Dreambox::getMultiEpgE2(reference, mode); },
        [this, load, after, watch](const EpgList& events) {
            // Reported before the check, because an outdated answer has been delivered too.
            watch->delivered();
            if (!isLastListLoad(load))
                return;
            m_listPending = false;
            PutMultiEpgInListBox(events);
            if (after)
                after();
        });
}

void wEpgTimer::reloadMultiEpgAt(qint32 mode, const QString& reselect, std::function<void()> afterReload) {
    loadMultiEpg(mode, [this, reselect, afterReload] {
        // The channel is selected before afterReload runs, since bbNext_Action reads the selected
        // event there.
        if (!reselect.isEmpty())
            selectServiceInEpgListBox(reselect);
        if (afterReload)
            afterReload();
    });
}

void wEpgTimer::PutMultiEpgInListBox(EpgList events) {
    // Drops the user's sorting first, so that the new rows stay in the order of the events.
    lbEpg->setSortedColumn(-1);
    fillEpgList(events, true);
    // Without a selected row the handler is called by hand, to bring what depends on the selection
    // up to date.
    if (lbEpg->ListIndex() < 0)
        lbEpg_Change();
    closeProgress();
}

QString wEpgTimer::selectedService() const {
    const std::shared_ptr<EpgClass> e = selectedEvent();
    return e ? e->Service : QString();
}

void wEpgTimer::bbNow_Action() {
    if (!selectedBouquet()) {
        setMultiEpgTime(EpgClass::nowUnix());
        return;
    }
    // Remembered before the load, which replaces the rows and with them the selection.
    const QString channel = selectedService();
    loadMultiEpg(0, [this, channel] {
        setMultiEpgTime(EpgClass::nowUnix());
        if (!channel.isEmpty())
            selectServiceInEpgListBox(channel);
    });
}

void wEpgTimer::bbNext_Action() {
    if (!selectedBouquet())
        return;
    reloadMultiEpgAt(1, selectedService(), [this] {
        // The time shown becomes the start of the channel's next event. If the channel is not in
        // the new list and nothing is selected, the time stays as it was.
        if (const std::shared_ptr<EpgClass> e = selectedEvent())
            setMultiEpgTime(e->Start);
    });
}

void wEpgTimer::bbMore_Action() {
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (!e || !selectedBouquet())
        return;
    const bool hasLength = e->Duration >= 1;
    // An event from 20:00 with 2700 seconds leads to 20:45, when its successor starts. Without a
    // length the shown time moves on by an hour, and no channel is selected again.
    const qint32 moment = hasLength ? e->Start + e->Duration : MultiEpgTime + 3600;
    setMultiEpgTime(moment);
    reloadMultiEpgAt(moment, hasLength ? e->Service : QString(), {});
}

void wEpgTimer::bbless_Action() {
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (!e || !selectedBouquet())
        return;
    const bool hasLength = e->Duration >= 1;
    // Ten seconds before the start falls into the event before: 20:00:00 becomes 19:59:50. Without
    // a length it goes back one hour from the shown time.
    const qint32 moment = hasLength ? e->Start - 10 : MultiEpgTime - 3600;
    setMultiEpgTime(moment);
    reloadMultiEpgAt(moment, hasLength ? e->Service : QString(), {});
}

void wEpgTimer::bbSetDate_Action() {
    setMultiEpgTimeFromDateAndTimeButton();
}

// Field and captions are set together, because bbMore_Action and bbless_Action count from the
// field while bbSetDate_Action reads the captions.
void wEpgTimer::setMultiEpgTime(qint32 time) {
    MultiEpgTime = time;
    setDateAndTimeButtons();
}

void wEpgTimer::setDateAndTimeButtons() {
    const QDateTime d = Globals::UnixTimeStampToDate(MultiEpgTime);
    bbEpgDate->setCaption(twoDigits(d.date().day()) + "." + twoDigits(d.date().month()) + "." +
                          twoDigits(d.date().year() % 100));
    bbEpgHour->setCaption(twoDigits(d.time().hour()));
    bbEpgMinute->setCaption(twoDigits(d.time().minute()));
}

void wEpgTimer::setMultiEpgTimeFromDateAndTimeButton() {
    const QString date = bbEpgDate->Caption();
    // "10.04.10" gives year 2000 + 10, month 4 and day 10. Two digits for the year limit this to
    // 2000 to 2099.
    const QDate day(2000 + date.mid(6, 2).toInt(), date.mid(3, 2).toInt(), date.mid(0, 2).toInt());
    const QTime time(bbEpgHour->Caption().toInt(), bbEpgMinute->Caption().toInt(), 0);
    // Has to be the reverse of the conversion in setDateAndTimeButtons, or confirming an unchanged
    // time would move it. The time is kept even when no bouquet is there to load.
    MultiEpgTime = Globals::DateToUnixTimeStamp(QDateTime(day, time, Qt::UTC));
    if (selectedBouquet())
        reloadMultiEpgAt(MultiEpgTime, selectedService(), {});
}
