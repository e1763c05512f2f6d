// The streaming pane's lists: bouquets, channels with their events, sub-channels, zapping.
#include "streaming/wStream.h"

#include "channels/GlobalsChannels.h"
#include "core/GlobalsParse.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Timer.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxEpg.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/StreamRuns.h"
#include "streaming/StreamTexts.h"
#include "ui/DropOnRowListbox.h"
#include "ui/HeadingPresses.h"
#include "ui/SlideRectControl.h"

#include <QFontMetrics>
#include <QPointer>
#include <QStyle>
#include <QTimer>

// Fills the bouquet, channel and sub-channel lists and turns clicks and keys in them into zaps and
// streams. Choosing a bouquet row leads through lbBouquets_Change and getBouqueEpg to
// loadChannels, which fetches the events through ReceiverQueue, fills the rows and then hands over
// to a callback that selects, sorts or sifts. Rows carry their records as tags in column 0, so
// methods ask the tag and not the shown text. m_channelLoad numbers the loads so that a late
// result is dropped, and m_selectAfterLoad carries a wanted row across a load. Whatever moves or
// removes channel rows here rebuilds the service index afterwards.
bool wStream::isMarker(const QString& reference) {
    return StreamRuns::isMarker(reference);
}

// Button 1 is radio. The pressed button is the only record of the kind shown, so the buttons have
// to be switched before the bouquets are filled.
bool wStream::radioShown() const {
    return rbStreamBouquetType[1]->Value();
}

// Returns the list by value, so a caller can walk through it even if the receiver's state is
// replaced meanwhile.
BouquetList wStream::shownBouquets() const {
    const Dreambox::State& d = Dreambox::state();
    return radioShown() ? d.UserRadioBouquet : d.UserTvBouquet;
}

// Null when no row is selected. The shared pointer keeps the bouquet alive for the caller even
// after the list has been refilled.
std::shared_ptr<Bouquet> wStream::selectedBouquetRecord() const {
    const int row = lbBouquets->ListIndex();
    if (row < 0)
        return nullptr;
    return lbBouquets->CellTag(row, 0).value<StreamBouquetTag>().bouquet;
}

// Null for a row outside the list, which includes the -1 of an empty selection, so callers can
// pass ListIndex() unchecked but must test the result.
std::shared_ptr<EpgClass> wStream::rowEvent(int row) const {
    if (row < 0 || row >= lbStreamEpgDescription->ListCount())
        return nullptr;
    return lbStreamEpgDescription->CellTag(row, 0).value<StreamRowTag>().event;
}

std::shared_ptr<EpgClass> wStream::selectedEvent() const {
    return rowEvent(lbStreamEpgDescription->ListIndex());
}

// ---- bouquets -------------------------------------------------------------------------------

void wStream::fillBouquetRows() {
    // Rows are added in the order of the bouquet list, so the row number equals the index in
    // shownBouquets(). setBouquetMenu depends on this when it selects a row by its index.
    lbBouquets->DeleteAllRows();
    for (const std::shared_ptr<Bouquet>& b : shownBouquets()) {
        lbBouquets->AddRow(b->Name);
        lbBouquets->setCellTag(lbBouquets->LastIndex(), 0, QVariant::fromValue(StreamBouquetTag{b}));
    }
    fitBouquetList();
}

// Until the user places the divider, the bouquet list widens to show its names whole (a
// third of the pane at most); a list folded away or placed by the user stays as it is.
void wStream::fitBouquetList() {
    SlideRectControl* divider = SlideRectControlStream2;
    // Also leaves when the list or the pane is narrower than 3 pixels, which is how a folded list
    // or a pane without a layout shows itself.
    if (!divider || QuarnPrefs::GetPref(kBouquetDividerPlaced, false) || lbBouquets->width() < 3 || width() < 3)
        return;
    QFont bold = lbBouquets->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (int row = 0; row < lbBouquets->ListCount(); ++row)
        widest = qMax(widest, metrics.horizontalAdvance(lbBouquets->Cell(row, 0)));
    // Space beside the text: both frame edges, a scroll bar and 12 pixels. With a frame of 1 and a
    // scroll bar of 16 this is 2 + 16 + 12 = 30.
    const int room = 2 * lbBouquets->frameWidth() + lbBouquets->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
    // With names up to 150 wide and a room of 30, wanted is 180, below the third of a 651 wide
    // pane, which is 217. Names up to 250 wide would need 280 and are cut to 217.
    int wanted = qMin(widest + room, width() / 3);
    if (divider->MaxSize > 0)
        wanted = qMin(wanted, divider->MaxSize);
    // Only ever widens. A list at x = 21 that wants 180 puts the divider at 201.
    if (wanted > lbBouquets->width())
        divider->setToPosition(lbBouquets->x() + wanted);
}

// The callback runs once the user bouquets are loaded. The rows must be filled before
// setBouquetMenu, which selects one of them by number.
void wStream::getBouquets() {
    Globals::withLoadedUserBouquets(this, [this] {
        fillBouquetRows();
        closeProgress();
        setBouquetMenu();
    });
}

// Selects the bouquet that contains the receiver's current service, and the channel in it. TV
// bouquets are searched before radio ones, so a service listed in both is shown under TV.
void wStream::setBouquetMenu() {
    const QString wanted = StreamRuns::withoutRenamedName(Dreambox::state().CurrenteServiceReference);
    // Writes the two indices only on a match, so a failed TV search leaves them at -1 for the
    // radio search.
    const auto find = [&wanted](const BouquetList& list, int& bouquet, int& entry) {
        for (int b = 0; b < list.size(); ++b)
            for (int e = 0; e < list[b]->Channels.size(); ++e)
                if (StreamRuns::sameService(list[b]->Channels[e]->RenamedServiseReverence(), wanted)) {
                    bouquet = b;
                    entry = e;
                    return true;
                }
        return false;
    };
    int bouquet = -1, entry = -1;
    bool radio = false;
    if (!find(Dreambox::state().UserTvBouquet, bouquet, entry)) {
        if (!find(Dreambox::state().UserRadioBouquet, bouquet, entry)) {
            // Nothing to select: show the first bouquet, if none is shown yet.
            if (lbBouquets->ListIndex() < 0 && lbBouquets->ListCount() > 0)
                lbBouquets->setListIndex(0);
            return;
        }
        radio = true;
    }
    // The other kind is on show, so the buttons are switched first: fillBouquetRows asks them
    // which list to use.
    if (radio != radioShown()) {
        setBouquetType(radio ? 1 : 0);
        lbStreamEpgDescription->DeleteAllRows();
        fillBouquetRows();
    }
    // Has to be set before the row changes, since the load started by that change ends in
    // selectChannelAfterLoad. For bouquet 2 and entry 5, row 2 is selected, its channels are
    // loaded and then row 5 is selected.
    m_selectAfterLoad = entry;
    if (lbBouquets->ListIndex() == bouquet)
        selectChannelAfterLoad(); // already shown
    else
        lbBouquets->setListIndex(bouquet);
}

// Only switches the two buttons. The caller has to refill the lists.
void wStream::setBouquetType(int index) {
    rbStreamBouquetType[index]->setValue(true);
    rbStreamBouquetType[1 - index]->setValue(false);
}

// Empties the channels of the old kind before filling in the new bouquets, then selects the first
// bouquet, if there is one, so that its channels get loaded.
void wStream::rbStreamBouquetType_Action(int index) {
    rbStreamBouquetType[1 - index]->setValue(false);
    rbStreamBouquetType[index]->setValue(true);
    lbStreamEpgDescription->DeleteAllRows();
    fillBouquetRows();
    if (lbBouquets->ListCount() > 0)
        lbBouquets->setListIndex(0);
}

// Without a selected bouquet nothing is loaded and the channel rows stay as they are.
void wStream::lbBouquets_Change() {
    const std::shared_ptr<Bouquet> b = selectedBouquetRecord();
    if (!b) {
        lbBouquets->setFocus();
        return;
    }
    getBouqueEpg(b->Service);
    lbStreamEpgDescription->setFocus();
}

bool wStream::lbBouquets_MouseDown(int, int y) {
    // A press in the heading only focuses the list: the bouquets keep the receiver's order.
    if (HeadingPresses::inHeading(lbBouquets, y) || (hooks().commandKey && hooks().commandKey())) {
        lbBouquets->setFocus();
        return true;
    }
    return false;
}

// Takes all keys: character 9, the Tab key, also folds or unfolds the bouquet list, and any key
// moves the focus on to the channels.
bool wStream::lbBouquets_KeyDown(const QString& key) {
    if (key == QString(QChar(9)))
        SlideRectControlStream2->TogglePosition();
    lbStreamEpgDescription->setFocus();
    return true;
}

// ---- channels -------------------------------------------------------------------------------

void wStream::loadChannels(const QString& bouquetReference, bool withPlayable,
                           std::function<void(const EpgList& playable)> after) {
    // Read now and passed by value, so that switching between TV and radio during the load cannot
    // change what this job asks for.
    const bool radio = radioShown();
    // Makes this the newest load. If load 4 is still under way when load 5 starts, the result of 4
    // finds m_channelLoad at 5 and does not touch the rows.
    const quint64 load = ++m_channelLoad;
    progress(LanguageConstants::kGettingEpgInformations());
    m_channelProgress = load;
    const int taken = DeliveryWatch::takeProgress();
    // A load dropped by a receiver switch (or with the pane gone) still ends its progress; a
    // newer load (of this pane or another) closes its own.
    auto watch = DeliveryWatch::closesProgressOf(this, &wStream::m_channelProgress, load, [taken] {
        if (DeliveryWatch::ownsProgress(taken) && hooks().closeProgress)
            hooks().closeProgress();
    });
    ReceiverQueue::post(
        this,
        [bouquetReference, radio, withPlayable] {
            // The first part holds the events, the second the playability entries, which stay
            // empty unless they were asked for. The job captures only copies and no pane.
            std::pair<EpgList, EpgList> r;
            Dreambox::getEpgFromBouquet(r.first, bouquetReference, radio);
            if (withPlayable)
                r.second = Dreambox::GetPlayableServices(bouquetReference);
            return r;
        },
        [this, load, taken, watch, after = std::move(after)](const std::pair<EpgList, EpgList>& r) {
            // Reported before anything else, also for an outdated result, because the delivery has
            // arrived and the watch need not end the progress itself.
            watch->delivered();
            if (load != m_channelLoad) {
                // Another bouquet was chosen meanwhile, or the lists were emptied: with no newer
                // job's progress up, this one's ends here.
                if (DeliveryWatch::ownsProgress(taken))
                    closeProgress();
                return;
            }
            fillChannelRows(r.first);
            // The new rows are in the bouquet's order, so the old sort mark no longer applies. The
            // callback may sort again, and channelsLoaded is emitted last, when order and
            // selection are settled.
            lbStreamEpgDescription->setSortedColumn(-1);
            after(r.second);
            emit channelsLoaded();
        });
}

// The wanted row, if any, is taken from m_selectAfterLoad once the rows are in place.
void wStream::getBouqueEpg(const QString& bouquetReference) {
    loadChannels(bouquetReference, false, [this](const EpgList&) {
        closeProgress();
        selectChannelAfterLoad();
    });
}

// The rows go in as one batch and are tagged afterwards. Since the list was emptied first, event i
// is in row i. A marker gets a bold name and no show.
void wStream::fillChannelRows(const EpgList& events) {
    lbStreamEpgDescription->DeleteAllRows();
    QList<QStringList> rows;
    rows.reserve(events.size());
    for (const std::shared_ptr<EpgClass>& e : events) {
        const bool marker = isMarker(e->Service);
        rows << QStringList{shownText(e->ServiceName),
                            marker ? QString() : e->ProzentRunningTime() + shownText(e->Title)};
    }
    lbStreamEpgDescription->AddRows(rows);
    for (int i = 0; i < events.size(); ++i) {
        lbStreamEpgDescription->setCellTag(i, 0, QVariant::fromValue(StreamRowTag{events[i]}));
        if (isMarker(events[i]->Service))
            lbStreamEpgDescription->setCellBold(i, 0, true);
    }
    rebuildServiceIndex();
}

// Counts down so that the insert for an earlier row replaces that of a later one. With the same
// service in rows 2 and 7, the index ends up with 2. Keys are in lower case, as in rowOfService.
void wStream::rebuildServiceIndex() {
    m_rowOfService.clear();
    for (int row = lbStreamEpgDescription->ListCount() - 1; row >= 0; --row)
        if (const std::shared_ptr<EpgClass> e = rowEvent(row))
            m_rowOfService.insert(e->Service.toLower(), row); // the first row wins
    m_rowIndexValid = true;
}

// Gives the row, -1 for a service that is not in the index, or -2 when the indexed row now holds
// something else and the index has to be rebuilt.
int wStream::rowOfService(const QString& reference) const {
    const auto it = m_rowOfService.constFind(reference.toLower());
    if (it == m_rowOfService.constEnd())
        return -1;
    // Rows move when the user sorts or filters: trust the index only while it still holds.
    const std::shared_ptr<EpgClass> e = rowEvent(it.value());
    if (e && StreamRuns::sameService(e->Service, reference))
        return it.value();
    return -2;
}

// Updates shows without touching selection, order or scroll position. An outdated index is rebuilt
// once and asked again. Events without a row are skipped, so no rows are added.
void wStream::refreshEventsInPlace(const EpgList& events) {
    for (const std::shared_ptr<EpgClass>& e : events) {
        int row = rowOfService(e->Service);
        if (row == -2) {
            rebuildServiceIndex();
            row = rowOfService(e->Service);
        }
        if (row < 0)
            continue;
        lbStreamEpgDescription->setCellTag(row, 0, QVariant::fromValue(StreamRowTag{e}));
        lbStreamEpgDescription->setCell(row, 0, shownText(e->ServiceName));
        lbStreamEpgDescription->setCell(row, 1, e->ProzentRunningTime() + shownText(e->Title));
    }
}

// Ignores the result, unlike ZapBox and zapContinue, which ask for another pass when runInitThread
// returns false.
void wStream::AutoRefreshChannelList() {
    runInitThread();
}

void wStream::RefreshChannelList(bool keepInfo) {
    const std::shared_ptr<Bouquet> b = selectedBouquetRecord();
    if (!b) {
        SelectCurrentChannel();
        return;
    }
    // Both the Option key and the sorted column are read before the load: the key may be up again
    // when the result arrives, and loadChannels resets the sorted column to -1 before the callback
    // runs.
    const bool option = hooks().optionKey && hooks().optionKey();
    const int sorted = lbStreamEpgDescription->SortedColumn();
    loadChannels(b->Service, false, [this, keepInfo, option, sorted](const EpgList&) {
        if (!keepInfo)
            closeProgress();
        // Sorted as before, unless Option asked for the bouquet's order.
        if (!option && sorted >= 0) {
            lbStreamEpgDescription->setSortedColumn(sorted);
            lbStreamEpgDescription->Sort();
            // Sorting moves rows, so the row numbers in the index no longer match.
            rebuildServiceIndex();
        }
        SelectCurrentChannel();
    });
}

void wStream::doPlayable() {
    const std::shared_ptr<Bouquet> b = selectedBouquetRecord();
    // Without a selected bouquet, or on an Enigma1 receiver, there is no sifting, only a plain
    // refresh.
    if (!b || Dreambox::isEnigma1()) {
        RefreshChannelList(false);
        return;
    }
    loadChannels(b->Service, true, [this](const EpgList& playable) {
        progress(LanguageConstants::kSiftingPlayables());
        // Markers go, then one row per entry the receiver calls not playable.
        RemoveAllMarkers();
        for (const std::shared_ptr<EpgClass>& p : playable) {
            if (p->isPlayble)
                continue;
            for (int row = 0; row < lbStreamEpgDescription->ListCount(); ++row) {
                const std::shared_ptr<EpgClass> e = rowEvent(row);
                if (e && StreamRuns::sameService(e->Service, p->Service)) {
                    lbStreamEpgDescription->RemoveRow(row);
                    // Stops after one row, so a service listed twice needs two entries to
                    // disappear. With rows A, B, A and both A entries not playable, the first
                    // removes row 0 and the second removes what is then row 1, leaving B.
                    break;
                }
            }
        }
        rebuildServiceIndex();
        SelectCurrentChannel();
        closeProgress();
    });
}

void wStream::SiftPlayableServices() {
    doPlayable();
}

void wStream::RemoveAllMarkers() {
    // Moves on only when nothing was removed, because the next row slides into the place of the
    // removed one and would otherwise be skipped.
    for (int row = 0; row < lbStreamEpgDescription->ListCount();) {
        const std::shared_ptr<EpgClass> e = rowEvent(row);
        if (e && isMarker(e->Service))
            lbStreamEpgDescription->RemoveRow(row);
        else
            ++row;
    }
}

void wStream::selectChannelAfterLoad() {
    const int row = m_selectAfterLoad;
    // Cleared before use, so the wanted row counts for one load only. A row beyond the loaded list
    // falls back to the current channel.
    m_selectAfterLoad = -1;
    if (row >= 0 && row < lbStreamEpgDescription->ListCount())
        lbStreamEpgDescription->setListIndex(row);
    else
        SelectCurrentChannel();
}

// Compares without the renamed part of the reference and selects the first match. An empty current
// reference matches nothing, and then the selection is cleared.
void wStream::SelectCurrentChannel() {
    const QString wanted = StreamRuns::withoutRenamedName(CurrentServiceRef);
    for (int row = 0; row < lbStreamEpgDescription->ListCount(); ++row) {
        const std::shared_ptr<EpgClass> e = rowEvent(row);
        if (e && !wanted.isEmpty() && StreamRuns::sameService(e->RenamedServiseReverence(), wanted)) {
            lbStreamEpgDescription->setListIndex(row);
            return;
        }
    }
    lbStreamEpgDescription->setListIndex(-1);
}

// ---- zapping --------------------------------------------------------------------------------

void wStream::ZapBox(const QString& reference) {
    namespace L = LanguageConstants;
    // A running recording or network stream blocks the zap except on an Enigma2 receiver. The user
    // gets a message and the channel stays.
    if (StreamRuns::StreamToDiskInProgress(false) && !Dreambox::isEnigma2()) {
        message(L::kStreamToDiskInProgress() + QStringLiteral("\n\n") + L::kYouCantSwitchYourBoxNow());
        return;
    }
    if (StreamRuns::StreamToNetworkInProgress(false) && !Dreambox::isEnigma2()) {
        message(L::kStreamToNetworkInProgress() + QStringLiteral("\n\n") + L::kYouCantSwitchYourBoxNow());
        return;
    }
    if (bbVlcOnZap->Value() || Dreambox::isEnigma1())
        KillVlcStream(QString());
    // The zap goes through the queue, and the second function runs after it. If runInitThread
    // cannot start now, m_passAgain asks for another pass.
    ReceiverQueue::post(this, [reference] { Dreambox::zap(reference); }, [this, reference] {
        if (!runInitThread())
            m_passAgain = true;
        // The receiver needs a moment before its stream is the new channel.
        m_zapWait->disconnect();
        connect(m_zapWait, &QTimer::timeout, this, [this, reference] { zapContinue(reference); });
        m_zapWait->start();
    });
}

// Runs when the wait is over: restarts VLC if it is to follow zaps, then reads the receiver's
// state again.
void wStream::zapContinue(const QString&) {
    if (bbVlcOnZap->Value())
        StreamToVLC(QString(), false, QString());
    if (!runInitThread())
        m_passAgain = true;
}

// Moves to the next or previous real channel and streams it to VLC without zapping. With row 3
// selected, a marker in row 4 and a channel in row 5, "+" selects row 5. There is no wrap: past
// either end nothing happens.
void wStream::StreamNextPreviewsChannel(const QString& direction) {
    const int count = lbStreamEpgDescription->ListCount();
    const int selected = lbStreamEpgDescription->ListIndex();
    int step = 0, row = 0;
    if (direction == QLatin1String("+")) {
        step = 1;
        // With no selection this is -1 + 1 = 0, so "+" starts at the first row, whereas "-" has
        // nowhere to go and leaves above.
        row = selected + 1;
    } else if (direction == QLatin1String("-")) {
        if (selected < 0)
            return;
        step = -1;
        row = selected - 1;
    } else {
        return;
    }
    for (; row >= 0 && row < count; row += step) {
        const std::shared_ptr<EpgClass> e = rowEvent(row);
        if (e && !isMarker(e->Service)) {
            lbStreamEpgDescription->setListIndex(row);
            StreamToVLC(e->Service, false, QString());
            return;
        }
    }
}

void wStream::ShowNoChannelIsRunningMessage() {
    namespace L = LanguageConstants;
    const QString text = L::kNoChannelIsRunningOn() + QStringLiteral(" \"") + Dreambox::state().BoxName +
                         QLatin1Char('"');
    if (Dreambox::isEnigma2())
        message(text, L::kUseVKeyToStreamToVLC());
    else if (Dreambox::isEnigma1())
        message(text);
}

// ---- sub-channels ---------------------------------------------------------------------------

void wStream::getSubChannels(const BouquetList& subChannels, const QString& currentReference) {
    const int n = int(subChannels.size());
    SlideRectControlStream3->setEnabled(n > 0);
    const int selected = lbSubChannels->ListIndex();
    // The current sub-channel is already selected, so rows and divider stay as they are and a
    // periodic call does not undo the user's scrolling.
    if (selected >= 0 && StreamRuns::sameService(lbSubChannels->CellTag(selected, 0).toString(), currentReference))
        return;
    lbSubChannels->DeleteAllRows();
    for (const std::shared_ptr<Bouquet>& c : subChannels) {
        lbSubChannels->AddRow(c->Name);
        lbSubChannels->setCellTag(lbSubChannels->LastIndex(), 0, c->Service);
    }
    for (int row = 0; row < lbSubChannels->ListCount(); ++row) {
        if (StreamRuns::sameService(lbSubChannels->CellTag(row, 0).toString(), currentReference)) {
            // Marks the selection as made by the program, so that it is not taken for a user's
            // wish to zap.
            DontZap = true;
            lbSubChannels->setListIndex(row);
            DontZap = false;
        }
    }
    if (n == 0) {
        SlideRectControlStream3->setToMax();
        return;
    }
    // a is the lower edge of the upper divider, 204 + 10 = 214, and b leaves room for n rows above
    // the list's lower edge. For 3 rows of 20 and an edge at 445, b is 445 - 60 - 10 - 17 = 358
    // and is used. For 12 rows b would be 178, so the divider stops at 214.
    const int a = SlideRectControlStream->y() + SlideRectControlStream->height();
    const int b = lbSubChannels->y() + lbSubChannels->height() - n * lbSubChannels->DefaultRowHeight() -
                  SlideRectControlStream->height() - 17;
    SlideRectControlStream3->setToPosition(std::max(a, b));
    lbSubChannels->setScrollPosition(0);
}

// Zaps to the sub-channel, or with Option held streams it to VLC and leaves the receiver's channel
// alone.
void wStream::lbSubChannels_DoubleClick() {
    const int row = lbSubChannels->ListIndex();
    if (row < 0 || DontZap)
        return;
    const QString reference = lbSubChannels->CellTag(row, 0).toString();
    if (hooks().optionKey && hooks().optionKey())
        StreamToVLC(reference, hooks().shiftKey && hooks().shiftKey(), QString());
    else
        ZapBox(reference);
}

// Space zaps, v streams to VLC, q ends a VLC stream, d records and n streams to the network, or
// ends that with Shift. On Enigma1 the stream commands get an empty reference instead of the
// selected sub-channel's.
bool wStream::lbSubChannels_KeyDown(const QString& key) {
    const int row = lbSubChannels->ListIndex();
    if (row < 0)
        return false;
    const QString reference = lbSubChannels->CellTag(row, 0).toString();
    const bool e1 = Dreambox::isEnigma1();
    const bool shift = hooks().shiftKey && hooks().shiftKey();
    const QString k = key.toLower();
    if (k == QLatin1String(" ")) {
        ZapBox(reference);
    } else if (k == QLatin1String("v")) {
        if (e1)
            StreamToVLC(QString(), false, QString());
        else
            StreamToVLC(reference, shift, QString());
    } else if (k == QLatin1String("q")) {
        KillVlcStream(e1 || shift ? QString() : reference);
    } else if (k == QLatin1String("d")) {
        StreamToDiskAction(e1 ? QString() : reference);
    } else if (k == QLatin1String("n")) {
        if (shift) {
            KillStreamToNetwork();
        } else {
            // A refusal keeps the running network stream, and the key counts as handled.
            if (!askReplaceNetworkStream())
                return true;
            StreamToNetWork(e1 ? QString() : reference, QString());
        }
    }
    return false;
}

// Paints the running sub-channel bold and green: light green on a selected row while the list has
// the focus, dark green otherwise. It only sets the text style and returns false, so the list
// still draws the text.
bool wStream::lbSubChannels_CellTextPainting(Graphics& g, int row, int, int, int) {
    if (StreamRuns::sameService(lbSubChannels->CellTag(row, 0).toString(), CurrentServiceRef) &&
        !CurrentServiceRef.isEmpty()) {
        g.Bold = true;
        g.ForeColor = lbSubChannels->Selected(row) && lbSubChannels->HaveFocus ? QColor(0xAA, 0xFF, 0xAA)
                                                                               : QColor(0x00, 0x88, 0x00);
    }
    return false;
}

// True means that the caller may start a new network stream. That is so at once when none is
// running, and otherwise only after the user has agreed and the old stream has been stopped here.
bool wStream::askReplaceNetworkStream() {
    namespace L = LanguageConstants;
    if (!StreamRuns::StreamToNetworkInProgress(true))
        return true;
    if (!ask(L::kStreamToNetworkInProgress() + QLatin1Char('\n') + L::kReallyStopAndStartNew(),
             Globals::DefaultAnswer::Safe))
        return false;
    KillStreamToNetwork();
    return true;
}
