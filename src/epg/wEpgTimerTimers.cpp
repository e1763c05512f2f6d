// The "Box Timer" tab: the receiver's timers, their commands, and timers added from the EPG.
#include "epg/wEpgTimer.h"

#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "epg/EpgTexts.h"
#include "epg/TimerTexts.h"
#include "epg/UserBouquets.h"
#include "epg/wEditTimer.h"
#include "epg/wTimerInfo.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/FreeToolTip.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Timer.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/DreamboxTimers.h"
#include "receiver/EpgClass.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"

namespace L = LanguageConstants;

namespace {

// Shows a progress text from a job of the work queue (while the pane still exists).
void progressFromJob(QPointer<wEpgTimer> pane, const QString& text) {
    // Widgets may be touched on the GUI thread alone, so the text is handed over to it. The pane
    // is tested inside the function, at the moment it runs, since it can be destroyed between the
    // posting and the call; the QPointer is null by then.
    Dreambox::onGuiThread([pane, text] {
        if (pane && wEpgTimer::hooks().showProgress)
            wEpgTimer::hooks().showProgress(text);
    });
}

} // namespace

// ---- the list ----------------------------------------------------------------------------------

void wEpgTimer::GetTimerList(bool withProgress) {
    // Empties the list at once and fills it when the receiver has answered. Until then no row is
    // selected, so no command can work on a timer of the old list.
    update();
    lbTimers->setSortedColumn(-1);
    lbTimers->DeleteAllRows();
    // Numbers the loads, so that an answer can tell whether a newer one has been started since.
    // The newest load alone fills the list.
    const int load = ++m_timerLoad;
    // A load that put up no progress (a tab shown, a switch) has none to end: it closes nothing,
    // so another job's progress stays that job's to end.
    const bool ends = withProgress && (Dreambox::isEnigma1() || Dreambox::isEnigma2());
    // Only a load with a progress takes the pane's: a silent one leaves an earlier load's to end.
    if (ends)
        m_timerProgress = load;
    // A load dropped by a receiver switch (or with the pane gone) still ends its progress, unless
    // a newer job (of this pane or another) has put up its own since.
    const int progress = ends ? DeliveryWatch::takeProgress() : 0;
    auto watch = DeliveryWatch::closesProgressOf(this, &wEpgTimer::m_timerProgress, load, [ends, progress] {
        if (ends && DeliveryWatch::ownsProgress(progress) && hooks().closeProgress)
            hooks().closeProgress();
    });
    ReceiverQueue::post(
        this, [] { return Dreambox::getTimerList(); },
        [this, load, ends, progress, watch](const TimerList& timers) {
            watch->delivered();
            if (load != m_timerLoad) {
                // Passed by (the pane set up again for the same receiver): not shown, and its
                // progress ends unless a newer job has put up its own.
                if (ends && DeliveryWatch::ownsProgress(progress))
                    closeProgress();
                return;
            }
            fillTimerList(timers);
            // A silent load leaves the progress alone, since it may belong to another job.
            if (ends)
                closeProgress();
        });
}

// Expects the list to be unsorted, as GetTimerList leaves it: row i has to be the timer at index i
// when tags and pictures are set below.
void wEpgTimer::fillTimerList(const TimerList& timers) {
    QList<QStringList> rows;
    rows.reserve(timers.size());
    for (const auto& t : timers)
        rows << TimerTexts::rowCells(*t);
    lbTimers->DeleteAllRows();
    lbTimers->AddRows(rows);
    const bool enigma1 = Dreambox::isEnigma1();
    for (int i = 0; i < int(timers.size()); ++i) {
        // The timer itself hangs on the row's first cell. timerOfRow reads it from there, so rows
        // still lead to the right timer after sorting, when the row number no longer matches the
        // position in timers.
        lbTimers->setCellTag(i, 0, QVariant::fromValue(timers[i]));
        const QString picture = TimerTexts::pictureName(*timers[i], enigma1);
        if (!picture.isEmpty())
            lbTimers->setRowPicture(i, BundleResources::picture(picture));
    }
    // Called by hand, so that the delete and edit buttons match the new selection even if the list
    // reports no change.
    lbTimers_Change();
}

std::shared_ptr<TimerClass> wEpgTimer::timerOfRow(int row) const {
    // The list gives -1 for no row, which becomes a null pointer here. Callers have to test for
    // null.
    return row < 0 ? nullptr : TimerTexts::timerOf(lbTimers->CellTag(row, 0));
}

std::shared_ptr<TimerClass> wEpgTimer::selectedTimer() const {
    return timerOfRow(lbTimers->ListIndex());
}

void wEpgTimer::lbTimers_Open() {
    // The same key is written in lbTimers_Close, and the two have to stay equal or the user's
    // widths are lost. The default has six entries for six columns; the last, 0%, hides the sort
    // key.
    lbTimers->setColumnWidths(QuarnPrefs::GetPref(QStringLiteral("TimerListBoxColumnWidths1"),
                                                  QStringLiteral("90, 60, 60, 120, , 0%")));
    lbTimers->setHeading(
        -1, QStringList{L::kDate(), L::kStart(), L::kEnd(), L::kChannel(), L::kShow()}.join('\t'));
    lbTimers->setToolTip(QString());
}

void wEpgTimer::lbTimers_Close() {
    QuarnPrefs::SetPref(QStringLiteral("TimerListBoxColumnWidths1"), lbTimers->ColumnWidths());
}

void wEpgTimer::lbTimers_Change() {
    const bool row = lbTimers->ListIndex() >= 0;
    bbDeleteTimerEvent->setEnabled(row);
    bbEditTimerEvent->setEnabled(row);
}

void wEpgTimer::lbTimers_DoubleClick() {
    if (lbTimers->ListIndex() >= 0)
        EditTimer();
}

// Clean up, refresh, new and the menu work without a selection; deleting and editing need a
// current row. The result is false for every key, also for those handled here.
bool wEpgTimer::lbTimers_KeyDown(const QString& key) {
    const auto is = [&key](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    const bool row = lbTimers->ListIndex() >= 0;
    if (is("x")) {
        doTimerContextMenu(true);
    } else if (is("c")) {
        bbCleanUpTimerlist_Action();
    } else if (is("r")) {
        bbGetTimer_Action();
    } else if (is("n")) {
        CreateNewTimerEvent();
    } else if (row &&
               (key == KeyText::chr(KeyText::Backspace) || key == KeyText::chr(KeyText::ForwardDelete))) {
        DeleteTimer();
    } else if (row && (is("e") || key == KeyText::chr(KeyText::Return))) {
        EditTimer();
    }
    return false;
}

void wEpgTimer::lbTimers_InfoAction() {
    if (const std::shared_ptr<TimerClass> t = selectedTimer())
        wTimerInfo::showFor(this, *t);
}

bool wEpgTimer::lbTimers_MouseDown(int x, int y) {
    if (!Mouse::IsContextualClick())
        return false;
    lbTimers->setFocus();
    const int row = lbTimers->RowFromXY(x, y);
    // A click on a row that is already selected keeps the whole selection, so the menu can delete
    // several timers. Any other row becomes the one selected. Below the last row the index is -1,
    // which clears the selection and disables the menu entries that need a timer.
    if (row < 0 || !lbTimers->Selected(row)) {
        lbTimers->setListIndex(row);
        lbTimers->Refresh();
    }
    doTimerContextMenu(false);
    return true;
}

// False leaves the other columns to the list's own sorting; true tells it that the sorting is
// done.
bool wEpgTimer::lbTimers_SortColumn(int column) {
    if (column != TimerTexts::DateColumn)
        return false;
    // The Date cells hold week days or dates; the hidden key orders by the start instant.
    const int direction =
        lbTimers->SortedColumn() == TimerTexts::SortKeyColumn &&
                lbTimers->ColumnSortDirection(TimerTexts::SortKeyColumn) == Listbox::SortAscending
            ? Listbox::SortDescending
            : Listbox::SortAscending;
    // The list is sorted by the hidden column, so the date column gets the same direction to keep
    // the two alike. Clicks on the heading give ascending, descending, ascending; after a reload,
    // which resets the sorted column, it starts with ascending again.
    lbTimers->setColumnSortDirection(TimerTexts::DateColumn, direction);
    lbTimers->setColumnSortDirection(TimerTexts::SortKeyColumn, direction);
    lbTimers->setSortedColumn(TimerTexts::SortKeyColumn);
    lbTimers->Sort();
    return true;
}

void wEpgTimer::ShowTimerToolTips(int x, int y) {
    const int row = lbTimers->RowFromXY(x, y);
    const std::shared_ptr<TimerClass> t = timerOfRow(row);
    // The tip needs a timer under the pointer and Shift or Caps Lock. It is hidden in every other
    // case, so it goes away when the pointer moves on to an empty part of the list.
    if (!t || !hooks().shiftOrCapsLock || !hooks().shiftOrCapsLock()) {
        FreeToolTip::hide();
        return;
    }
    FreeToolTip::show(Mouse::screenPosition() + QPoint(15, 15), TimerTexts::toolTipText(*t), lbTimers);
}

void wEpgTimer::lbTimers_MouseMove(int x, int y) {
    ShowTimerToolTips(x, y);
}

// ---- commands -----------------------------------------------------------------------------------

void wEpgTimer::bbGetTimer_Action() {
    // The progress has to be up before GetTimerList(true), which takes it over and closes it when
    // the list arrives.
    showProgress(L::kGettingTimerList());
    GetTimerList(true);
}

void wEpgTimer::bbCleanUpTimerlist_Action() {
    // The list is fetched after the clean-up job has finished, so it shows the result. This load
    // is silent, as no progress was put up for it.
    ReceiverQueue::post(
        this, [] { Dreambox::CleanupTimerlist(); }, [this] { GetTimerList(); });
}

void wEpgTimer::bbDeleteTimerEvent_Action() {
    DeleteTimer();
}

void wEpgTimer::bbEditTimerEvent_Action() {
    EditTimer();
}

void wEpgTimer::bbCreateNewTimerEvent_Action() {
    CreateNewTimerEvent();
}

void wEpgTimer::bbAddTimerEvent_Action() {
    AddTimerEventFromEPG();
}

// Asks first, by name for one timer and by number for several, then deletes in a job on the queue
// and loads the list again.
void wEpgTimer::DeleteTimer() {
    const std::shared_ptr<TimerClass> current = selectedTimer();
    const int count = lbTimers->SelCount();
    if (!current || count == 0)
        return;
    TimerList doomed;
    if (count == 1) {
        if (!hooks().askYesNo(TimerTexts::deleteQuestion(*current)))
            return;
        doomed << current;
    } else {
        if (!hooks().askYesNo(TimerTexts::deleteQuestion(count)))
            return;
        showProgress(TimerTexts::manyProgress(L::kDeleting(), count));
        // Collected before the job is posted, as the list may be refilled while it runs. The
        // shared pointers keep the timers alive until they are deleted on the receiver.
        for (int row = 0; row < lbTimers->ListCount(); ++row)
            if (lbTimers->Selected(row))
                if (const auto t = timerOfRow(row))
                    doomed << t;
    }
    // Counts the timers found, not the rows selected. The progress put up above is claimed in the
    // next statement, before any other job can show its own.
    const bool several = doomed.size() > 1;
    // Dropped (another receiver, the pane gone), the deletes still end their progress while it
    // is theirs; a single delete shows none.
    auto watch = DeliveryWatch::make([several, progress = several ? DeliveryWatch::takeProgress() : 0] {
        if (several && DeliveryWatch::ownsProgress(progress) && hooks().closeProgress)
            hooks().closeProgress();
    });
    ReceiverQueue::post(
        this,
        [doomed, several, pane = QPointer<wEpgTimer>(this)] {
            // Runs on the queue and touches no widget: it works on the collected timers and sends
            // its texts through progressFromJob.
            for (const auto& t : doomed) {
                if (several)
                    progressFromJob(pane, TimerTexts::oneProgress(L::kDeleting(), t->NameOfTvShow));
                Dreambox::DeleteTimerEvent(*t);
            }
        },
        [this, watch] {
            // Marked as delivered first, so that the watch leaves the progress alone. The one put
            // up next belongs to the list load.
            watch->delivered();
            showProgress(L::kGettingTimerList());
            GetTimerList(true);
        });
}

void wEpgTimer::EditTimer() {
    const std::shared_ptr<TimerClass> t = selectedTimer();
    if (!t)
        return;
    openEditor(*t, false, [this](bool ok) {
        // A cancelled editor has changed nothing, so the list is left as it is, with its
        // selection.
        if (!ok)
            return;
        showProgress(L::kGettingTimerList());
        GetTimerList(true);
    });
}

void wEpgTimer::editTimerFromTimerInfo(const TimerClass& shown) {
    // Keeps a copy, because the information window's timer may be gone when the single-run timer
    // fires.
    m_timerFromInfo = shown;
    tEditTimerFromTimerInfo->setMode(Timer::ModeSingle);
}

void wEpgTimer::tEditTimerFromTimerInfo_Action() {
    if (!m_timerFromInfo)
        return;
    // The timer the information window showed, found again in the list as it is now.
    for (int row = 0; row < lbTimers->ListCount(); ++row) {
        const auto t = timerOfRow(row);
        // Compares the timers' content and not their pointers, since a reload in the meantime has
        // made new objects. The first match is selected and edited; if the timer is no longer
        // listed, nothing opens.
        if (t && TimerTexts::sameTimer(*t, *m_timerFromInfo)) {
            lbTimers->setListIndex(row);
            EditTimer();
            break;
        }
    }
    // Emptied with or without a match, so that a further run finds nothing to do.
    m_timerFromInfo.reset();
}

void wEpgTimer::openEditor(const TimerClass& timer, bool isNew, std::function<void(bool ok)> done) {
    wEditTimer::start(this, window(), timer, isNew, std::move(done));
}

void wEpgTimer::CreateNewTimerEvent() {
    TimerClass t;
    // Proposes an hour's recording that starts in an hour: at 18:20 this gives 19:20 to 20:20.
    // Start is a Unix time and Duration counts seconds.
    t.Start = EpgClass::nowUnix() + 3600;
    t.Duration = 3600;
    t.ServiceName = L::kSelectChannel();
    t.NameOfTvShow = L::kEnterDescription();
    t.EventAction = 1;
    showProgress("please wait...");
    EpgLoads::userBouquetsThen(
        this,
        [this, t] {
            // The progress is closed before the editor opens, so it doesn't stand behind the
            // dialog while the user types.
            closeProgress();
            openEditor(t, true, [this](bool ok) {
                if (!ok)
                    return;
                showProgress(L::kGettingTimerList());
                GetTimerList(true);
            });
        },
        true);
}

// ---- timers from the EPG --------------------------------------------------------------------

void wEpgTimer::AddTimerEventFromEPG() {
    const int count = lbEpg->SelCount();
    if (count == 0)
        return;
    if (count == 1) {
        const std::shared_ptr<EpgClass> e = selectedEvent();
        if (!e || e->isMarker())
            return;
        TimerClass t;
        t.GetValuesFromEPG(*e);
        if (hooks().optionKey && hooks().optionKey()) {
            t.EventAction = 1;
            // No follow-up is given, so the timer list is not loaded again when this editor
            // closes.
            openEditor(t, true, {});
            return;
        }
        // The timer is copied into the job because the local one is gone by the time it runs. The
        // receiver's answer is shown whether or not it took the timer.
        ReceiverQueue::post(
            this, [t] { return Dreambox::SendTimerEvent(t, false); },
            [this](const Dreambox::TimerAnswer& answer) { message(answer.text); });
        return;
    }
    showProgress(TimerTexts::manyProgress(L::kAdding(), count));
    // Taken directly after showProgress, so the number stands for this progress and the watch
    // below closes no other job's.
    const int progress = DeliveryWatch::takeProgress();
    QList<TimerClass> timers;
    for (int row = 0; row < lbEpg->ListCount(); ++row) {
        if (!lbEpg->Selected(row))
            continue;
        const std::shared_ptr<EpgClass> e = eventOfRow(row);
        // Markers yield no timer, so fewer may be sent than were selected. With five rows and one
        // marker the progress speaks of 5, but the final report adds up to 4.
        if (!e || e->isMarker())
            continue;
        TimerClass t;
        t.GetValuesFromEPG(*e);
        timers << t;
    }
    ReceiverQueue::post(
        this,
        [timers, pane = QPointer<wEpgTimer>(this)] {
            // First counts the accepted timers, second the others. Four timers with one refusal
            // give 3 and 1, and a refusal does not stop the rest.
            QPair<int, int> result(0, 0);
            for (const TimerClass& t : timers) {
                progressFromJob(pane, TimerTexts::oneProgress(L::kAdding(), t.NameOfTvShow));
                if (Dreambox::SendTimerEvent(t, false).accepted)
                    ++result.first;
                else
                    ++result.second;
            }
            return result;
        },
        [this, watch = DeliveryWatch::closesOwnProgress(progress, [] {
                   if (hooks().closeProgress)
                       hooks().closeProgress();
               })](const QPair<int, int>& result) {
            watch->delivered();
            // Closed before the report, so that the message does not appear together with a
            // progress that has ended.
            closeProgress();
            message(TimerTexts::addReport(result.first, result.second));
        });
}

// ---- context menu ---------------------------------------------------------------------------

QList<wEpgTimer::MenuEntry> wEpgTimer::timerContextMenu() const {
    // Decides whether the three entries that need a timer can be chosen; the others stay enabled
    // on an empty list.
    const bool row = lbTimers->ListIndex() >= 0;
    const MenuEntry separator{QString(), QString(), true, true};
    return {
        {L::kTimerInfo(), "Timer Info", row},
        {L::kEditTimer() + "...", "Edit Timer", row},
        separator,
        {L::kDeleteTimer() + "...", "Delete Timer", row},
        separator,
        {L::kRefreshTimerList(), "Refresh", true},
        {L::kCleanupTimerList(), "CleanUp", true},
        separator,
        {L::kCreateNewTimer() + "...", "Create Timer", true},
    };
}

void wEpgTimer::doTimerContextMenu(bool atKeyboardPlace) {
    // The choice comes back as the entry's fixed tag, not its translated caption, so the tags in
    // timerContextMenu have to match the texts compared here. An empty tag, as when there is no
    // menu hook, matches none and does nothing.
    const QString tag =
        hooks().popupMenu ? hooks().popupMenu(timerContextMenu(), atKeyboardPlace) : QString();
    if (tag == QLatin1String("Timer Info"))
        lbTimers_InfoAction();
    else if (tag == QLatin1String("Edit Timer"))
        EditTimer();
    else if (tag == QLatin1String("Delete Timer"))
        DeleteTimer();
    else if (tag == QLatin1String("Refresh"))
        bbGetTimer_Action();
    else if (tag == QLatin1String("CleanUp"))
        bbCleanUpTimerlist_Action();
    else if (tag == QLatin1String("Create Timer"))
        CreateNewTimerEvent();
}
