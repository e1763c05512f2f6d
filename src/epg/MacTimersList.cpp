// The computer-side timer list (lbTimersMac) and what its buttons, keys and menu do.
#include "epg/MacTimers.h"

#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "epg/EpgTexts.h"
#include "epg/TimerTexts.h"
#include "epg/UserBouquets.h"
#include "epg/wEditMacTimer.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Mouse.h"
#include "receiver/EpgClass.h"
#include "ui/DropOnRowListbox.h"
#include "core/ShortDateTimeTexts.h"

#include <QLocale>

namespace {

namespace L = LanguageConstants;

// Carries the column widths from one closing of the tab to the next opening: lbTimersMac_Close
// writes this preference and lbTimersMac_Open reads it.
const QString kColumnWidthsKey = QStringLiteral("TimerMacListBoxColumnWidths");

// Only 0 and 1 have a picture of their own; every other status falls through to the done picture.
QPixmap macTimerStatusPicture(qint32 status) {
    switch (status) {
    case 0:
        return WaitingPic();
    case 1:
        return RecordingPic();
    default:
        return DonePic();
    }
}

} // namespace

// ---- the list ----------------------------------------------------------------------------------

std::shared_ptr<MacTimerClass> MacTimers::timerOfRow(int row) const {
    // Covers a negative ListIndex() too, so a caller may pass the selected row without checking it
    // first, as EditMacTimer does.
    if (row < 0 || row >= m_pane->lbTimersMac->ListCount())
        return nullptr;
    const QVariant tag = m_pane->lbTimersMac->CellTag(row, 0);
    // A cell with no tag, or with a tag of another type, gives null, so callers have to test the
    // result.
    return tag.metaType() == QMetaType::fromType<std::shared_ptr<MacTimerClass>>()
               ? tag.value<std::shared_ptr<MacTimerClass>>()
               : nullptr;
}

// Rebuilds every row from myMacTimer. Changing myMacTimer does not touch the rows, so whoever
// adds, edits or removes a timer calls this afterwards.
void MacTimers::getMacTimerList() {
    DropOnRowListbox* list = m_pane->lbTimersMac;
    list->setSortedColumn(-1);
    list->DeleteAllRows();
    const QLocale locale;
    // One moment serves all rows, so their status pictures agree with each other.
    const double now = double(QDateTime::currentSecsSinceEpoch());
    QList<QStringList> rows;
    for (const auto& t : myMacTimer) {
        const QDateTime start = t->StartDate.toLocalTime();
        rows << QStringList{locale.toString(start.date(), QLocale::ShortFormat),
                            ShortDateTimeTexts::shortTime(start.time(), locale),
                            ShortDateTimeTexts::shortTime(t->EndDate.toLocalTime().time(), locale),
                            t->ChannelName, t->EventName};
    }
    list->AddRows(rows);
    // Tags and pictures need rows that exist, hence the second loop. Row i matches myMacTimer[i]
    // here because the rows were just added in that order; elsewhere a row's timer is found
    // through its tag, not its number.
    for (int i = 0; i < int(myMacTimer.size()); ++i) {
        list->setCellTag(i, 0, QVariant::fromValue(myMacTimer[i]));
        list->setRowPicture(i, macTimerStatusPicture(myMacTimer[i]->Status(now)));
    }
    // The old rows and their selection are gone, so the Edit and Delete buttons are set again.
    lbTimersMac_Change();
}

void MacTimers::lbTimersMac_Open() {
    DropOnRowListbox* list = m_pane->lbTimersMac;
    list->setColumnWidths(QuarnPrefs::GetPref(kColumnWidthsKey, QStringLiteral("90, 60, 60, 120, 1*")));
    list->setHeading(-1,
                     QStringList{L::kDate(), L::kStart(), L::kEnd(), L::kChannel(), L::kShow()}.join('\t'));
    list->setToolTip(QString());
}

void MacTimers::lbTimersMac_Close() {
    QuarnPrefs::SetPref(kColumnWidthsKey, m_pane->lbTimersMac->ColumnWidths());
}

void MacTimers::lbTimersMac_Change() {
    const bool row = m_pane->lbTimersMac->ListIndex() >= 0;
    m_pane->bbDeleteTimerEventMac->setEnabled(row);
    m_pane->bbEditTimerEventMac->setEnabled(row);
}

void MacTimers::lbTimersMac_DoubleClick() {
    if (m_pane->lbTimersMac->ListIndex() >= 0)
        EditMacTimer();
}

// Letters match in either case. Menu, clean-up, refresh and new work on an empty list too; delete
// and edit are ignored unless a row is selected.
void MacTimers::lbTimersMac_KeyDown(const QString& key) {
    const auto is = [&key](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    const bool row = m_pane->lbTimersMac->ListIndex() >= 0;
    if (is("x")) {
        doMacTimerContextMenu(true);
    } else if (is("c")) {
        // Cleaning up changes myMacTimer and the preferences but not the rows, so the list is
        // refilled after it.
        CleanupMacTimerlist();
        getMacTimerList();
    } else if (is("r")) {
        getMacTimerList();
    } else if (is("n")) {
        CreateNewMacTimerEvent();
    } else if (row &&
               (key == KeyText::chr(KeyText::Backspace) || key == KeyText::chr(KeyText::ForwardDelete))) {
        DeleteMacTimer();
    } else if (row && (is("e") || key == KeyText::chr(KeyText::Return))) {
        EditMacTimer();
    }
}

bool MacTimers::lbTimersMac_MouseDown(int x, int y) {
    if (!Mouse::IsContextualClick())
        return false;
    DropOnRowListbox* list = m_pane->lbTimersMac;
    list->setFocus();
    const int row = list->RowFromXY(x, y);
    // A contextual click on a row that is already selected keeps the whole selection, so with
    // three rows selected "Delete Timer" still applies to all three. A click elsewhere moves the
    // selection first, because the menu enables its entries by ListIndex().
    if (row < 0 || !list->Selected(row)) {
        list->setListIndex(row);
        list->Refresh();
    }
    doMacTimerContextMenu(false);
    return true;
}

// The second text of an entry is the tag doMacTimerContextMenu compares with, so both places must
// change together. The first is the translated label, the last says whether the entry is enabled.
QList<wEpgTimer::MenuEntry> MacTimers::macTimerContextMenu() const {
    const bool row = m_pane->lbTimersMac->ListIndex() >= 0;
    wEpgTimer::MenuEntry separator;
    separator.separator = true;
    return {{L::kEditTimer() + "...", "Edit Timer", row},
            separator,
            {L::kDeleteTimer() + "...", "Delete Timer", row},
            separator,
            {L::kRefreshTimerList(), "Refresh", true},
            {L::kCleanupTimerList(), "CleanUp", true},
            separator,
            {L::kCreateNewTimer() + "...", "Create Timer", true}};
}

void MacTimers::doMacTimerContextMenu(bool atKeyboardPlace) {
    if (!wEpgTimer::hooks().popupMenu)
        return;
    const QString tag = wEpgTimer::hooks().popupMenu(macTimerContextMenu(), atKeyboardPlace);
    const auto is = [&tag](const char* t) { return tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    if (is("Edit Timer")) {
        EditMacTimer();
    } else if (is("Delete Timer")) {
        DeleteMacTimer();
    } else if (is("Refresh")) {
        getMacTimerList();
    } else if (is("CleanUp")) {
        CleanupMacTimerlist();
        getMacTimerList();
    } else if (is("Create Timer")) {
        CreateNewMacTimerEvent();
    }
}

void MacTimers::bbRefrshTimerMac_Action() {
    getMacTimerList();
}
void MacTimers::bbEditTimerEventMac_Action() {
    EditMacTimer();
}
void MacTimers::bbCleanUpTimerlistMac_Action() {
    CleanupMacTimerlist();
    getMacTimerList();
}
void MacTimers::bbDeleteTimerEventMac_Action() {
    DeleteMacTimer();
}
void MacTimers::bbCreateNewTimerEventMac_Action() {
    CreateNewMacTimerEvent();
}

// ---- create, edit, delete, clean up -----------------------------------------------------------------

void MacTimers::openEditor(const std::shared_ptr<MacTimerClass>& timer, bool isNew,
                           std::function<void(bool ok)> done) {
    // One editor at a time: while one is open the request is dropped and done is never called, so
    // a caller must not depend on it.
    if (wEditMacTimer::current())
        return;
    wEditMacTimer* w = wEditMacTimer::instance(dialogParent());
    w->init(timer, isNew);
    // The editor asks no receiver; one that records one channel at a time keeps its timers apart.
    w->accepts = [this, timer](const MacTimerClass& edited) {
        // Names the timer as the candidate's own entry, so that an edited timer is not held
        // against itself in myMacTimer.
        return CheckMacTimerIsValid(edited, timer.get());
    };
    const QPointer<MacTimers> self(this);
    // Runs after openEditor has returned, since open() does not wait. The captured shared pointer
    // keeps a new timer alive meanwhile, as it is in no list yet; after a cancel it is simply let
    // go.
    connect(w, &QDialog::finished, this, [self, timer, isNew, done](int result) {
        const bool ok = result == QDialog::Accepted;
        if (self && ok) {
            if (isNew)
                self->myMacTimer << timer;
            // Comes after the append, so the records written include a new timer.
            self->saveNow();
            if (isNew && timer->myBoxIsInternet)
                self->message(L::kMacTimerInternetBoxNeverRecords());
        }
        // Called after a cancel as well, with false, and after OK only once the timer is stored.
        if (done)
            done(ok);
    });
    w->open();
}

// A timer of a receiver reached over the internet is kept, but never records: said when made.
QString MacTimers::neverRecordsNote(const MacTimerClass& timer) {
    // Starts with a blank line so that it can be appended to another message; empty for other
    // receivers.
    return timer.myBoxIsInternet ? QStringLiteral("\n\n") + L::kMacTimerInternetBoxNeverRecords() : QString();
}

void MacTimers::CreateNewMacTimerEvent() {
    auto timer = std::make_shared<MacTimerClass>();
    // Taken before the bouquets load, so a slow answer does not shift the times: asked at 20:15
    // and answered at 20:16, the editor still offers 20:15 to 21:15.
    const QDateTime now = QDateTime::currentDateTime();
    if (wEpgTimer::hooks().showProgress)
        wEpgTimer::hooks().showProgress(L::kPleaseWait());
    const QPointer<MacTimers> self(this);
    EpgLoads::userBouquetsThen(
        this,
        [self, timer, now] {
            if (!self)
                return;
            if (wEpgTimer::hooks().closeProgress)
                wEpgTimer::hooks().closeProgress();
            timer->StartDate = now;
            timer->EndDate = now.addSecs(3600);
            timer->ChannelName = L::kSelectChannel();
            timer->EventName = L::kEnterDescription();
            self->openEditor(timer, true, [self](bool ok) {
                if (self && ok)
                    self->getMacTimerList();
            });
        },
        true);
}

void MacTimers::EditMacTimer() {
    const std::shared_ptr<MacTimerClass> timer = timerOfRow(m_pane->lbTimersMac->ListIndex());
    if (!timer)
        return;
    const QPointer<MacTimers> self(this);
    openEditor(timer, false, [self](bool ok) {
        if (self && ok)
            self->getMacTimerList();
    });
}

void MacTimers::DeleteMacTimer() {
    DropOnRowListbox* list = m_pane->lbTimersMac;
    const int count = list->SelCount();
    const auto& h = wEpgTimer::hooks();
    // Without a way to ask, nothing is deleted.
    if (count < 1 || !h.askYesNo)
        return;
    if (count == 1) {
        const std::shared_ptr<MacTimerClass> t = timerOfRow(list->ListIndex());
        if (!t)
            return;
        const QLocale locale;
        const QDateTime start = t->StartDate.toLocalTime();
        const QString question =
            L::kReallyDeleteTimerEvent() + "\n\"" + locale.toString(start.date(), QLocale::ShortFormat) +
            " " + ShortDateTimeTexts::shortTime(start.time(), locale) + " " + t->EventName + "\" ?";
        if (!h.askYesNo(question))
            return;
        doDeleteMacTimer(t.get());
        saveNow();
        getMacTimerList();
        return;
    }
    if (!h.askYesNo(TimerTexts::deleteQuestion(count)))
        return;
    if (h.showProgress)
        h.showProgress(TimerTexts::manyProgress(L::kDeleting(), count));
    // The timers are collected before the first is deleted. Stopping a recording can refill the
    // list through the stopped hook, which would lose the selection this loop reads.
    MacTimerList doomed;
    for (int row = 0; row < list->ListCount(); ++row)
        if (list->Selected(row))
            if (const auto t = timerOfRow(row))
                doomed << t;
    for (const auto& t : doomed) {
        if (h.showProgress)
            h.showProgress(TimerTexts::oneProgress(L::kDeleting(), t->EventName));
        doDeleteMacTimer(t.get());
    }
    saveNow();
    getMacTimerList();
    if (h.closeProgress)
        h.closeProgress();
}

// Looks the timer up by address and does nothing if it is not in the list. Saving and refilling
// are left to the caller, so that deleting many writes the file once.
void MacTimers::doDeleteMacTimer(const MacTimerClass* timer) {
    for (int i = 0; i < myMacTimer.size(); ++i) {
        if (myMacTimer[i].get() != timer)
            continue;
        // An own reference keeps the timer alive after the list drops it. Removing by value rather
        // than by i also holds if the list changes while the recording stops.
        const std::shared_ptr<MacTimerClass> t = myMacTimer[i];
        // The part recorded so far stays on disk.
        if (t->isRecording())
            t->StopRecording();
        myMacTimer.removeAll(t);
        // Both sets hold bare addresses. A later timer given the same address would otherwise be
        // skipped by MacTimerAction as waiting for its password, or have its failure go
        // unreported.
        m_loginPending.remove(timer);
        m_toldNoStream.remove(timer);
        return;
    }
}

void MacTimers::CleanupMacTimerlist() {
    CleanupMacTimerlist(QDateTime::currentSecsSinceEpoch());
}

void MacTimers::CleanupMacTimerlist(qint64 now) {
    const qsizetype before = myMacTimer.size();
    // The end must lie strictly before now: with now at 1000, a timer ending at 999 goes and one
    // ending at 1000 stays.
    myMacTimer.removeIf(
        [now](const std::shared_ptr<MacTimerClass>& t) { return t->EndSeconds() < double(now); });
    if (myMacTimer.size() != before)
        saveNow();
}

// ---- adding from the EPG ----------------------------------------------------------------------------

void MacTimers::AddMacTimerEventFromEPG(bool optionHeld) {
    DropOnRowListbox* epg = m_pane->lbEpg;
    const int count = epg->SelCount();
    const auto& h = wEpgTimer::hooks();
    // Saved first, then a pass, so that an event already on the air need not wait for the next
    // 15-second tick; the list comes last to show the resulting status.
    const auto finish = [this] {
        saveNow();
        MacTimerAction();
        getMacTimerList();
    };
    if (count == 1) {
        const int row = epg->ListIndex();
        const std::shared_ptr<EpgClass> event = row >= 0 ? EpgTexts::eventOf(epg->RowTag(row)) : nullptr;
        if (!event) {
            finish();
            return;
        }
        if (EpgTexts::isMarker(event->Service))
            return;
        auto timer = std::make_shared<MacTimerClass>();
        timer->GetValuesFromEPG(*event);
        if (optionHeld) {
            const QPointer<MacTimers> self(this);
            // No finish here: openEditor appends and saves on OK. The pass and the refill run
            // after a cancel too.
            openEditor(timer, true, [self](bool) {
                if (!self)
                    return;
                self->MacTimerAction();
                self->getMacTimerList();
            });
            return;
        }
        if (CheckMacTimerIsValid(*timer)) {
            myMacTimer << timer;
            message(L::kMacTimerSuccessfullyCreated() + neverRecordsNote(*timer));
        } else {
            message(L::kMacTimerFailed() + "\n" + L::kTimerConflict());
        }
        finish();
        return;
    }
    if (count > 1) {
        if (h.showProgress)
            h.showProgress(TimerTexts::manyProgress(L::kAdding(), count));
        int created = 0;
        int failed = 0;
        bool internet = false;
        for (int row = 0; row < epg->ListCount(); ++row) {
            if (!epg->Selected(row))
                continue;
            const std::shared_ptr<EpgClass> event = EpgTexts::eventOf(epg->RowTag(row));
            if (!event || EpgTexts::isMarker(event->Service))
                continue;
            auto timer = std::make_shared<MacTimerClass>();
            timer->GetValuesFromEPG(*event);
            // Checked against the timers added earlier in this loop as well, so selected events
            // can conflict with each other; the upper row wins and the later one counts as failed.
            if (CheckMacTimerIsValid(*timer)) {
                myMacTimer << timer;
                ++created;
                internet = internet || timer->myBoxIsInternet;
            } else {
                ++failed;
            }
        }
        if (h.closeProgress)
            h.closeProgress();
        // Markers and rows without an event count as neither: five selected rows with one marker
        // and one conflict report 3 created and 1 failed.
        QString report = QString::number(created) + " " + L::kMacTimerSuccessfullyCreated();
        if (failed > 0)
            report += "\n(" + QString::number(failed) + " " + L::kFailed() + ")";
        if (internet)
            report += QStringLiteral("\n\n") + L::kMacTimerInternetBoxNeverRecords();
        message(report);
    }
    // Also reached with nothing selected, which saves, runs a pass and refills the list without a
    // message.
    finish();
}
