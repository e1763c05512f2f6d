// The timer editor's behaviour: filling it from a timer, its links and switches, and OK.
#include "epg/wEditTimer.h"

#include "receiver/Bouquet.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "epg/EpgChoosers.h"
#include "epg/TimerEditing.h"
#include "epg/UserBouquets.h"
#include "epg/wEpgTimer.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/DreamboxTimers.h"
#include "receiver/InputModule.h"
#include "receiver/ReceiverQueue.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/ccOkCancel.h"

namespace L = LanguageConstants;

namespace {

// Runs the dialog that edits one receiver timer, from reading the recording folders to sending the
// result. start() fetches the folders on the receiver queue, builds the dialog and calls init(),
// which copies the timer into the controls and keeps the original in myTimer. The link and tag
// handlers then change labels and newServiceRef, and OK reads everything back, lets TimerEditing
// check it and posts the send. The static QPointer here refers to the dialog opened last and turns
// null by itself when that dialog is deleted.
QPointer<wEditTimer>& openOne() {
    static QPointer<wEditTimer> w;
    return w;
}

// Carries the answer of the queued job to the reply as one value. Both members stay empty when the
// receiver is not an Enigma2.
struct Locations {
    QStringList all;
    QString current;
};

} // namespace

// The timer is captured by value, so the caller's object may go away while the job waits. A call
// that opens nothing does not run done, so a caller must not count on hearing from it.
void wEditTimer::start(QObject* context, QWidget* parent, const TimerClass& timer, bool isNew,
                       std::function<void(bool ok)> done) {
    if (current())
        return;
    // The parent can be destroyed while the job is queued. The pointer is then null and the editor
    // opens without a parent, modal to the whole application.
    QPointer<QWidget> owner(parent);
    ReceiverQueue::post(
        context,
        [] {
            Locations l;
            if (Dreambox::isEnigma2()) {
                l.current = Dreambox::GetCurrentMovieLocation();
                Dreambox::GetMovieLocations(l.all);
            }
            return l;
        },
        [owner, timer, isNew, done](const Locations& l) {
            // Tested a second time because two calls can both pass the first test while their jobs
            // wait; the later reply then finds an editor on screen and gives up.
            if (current())
                return;
            auto* w = new wEditTimer(owner, l.all, l.current);
            openOne() = w;
            w->init(timer, isNew);
            connect(w, &QDialog::finished, w, [done](int result) {
                if (done)
                    done(result == QDialog::Accepted);
            });
            w->open();
        });
}

wEditTimer* wEditTimer::current() {
    // A closed editor may wait a moment for its deletion.
    return openOne() && openOne()->isVisible() ? openOne().data() : nullptr;
}

wEditTimer::wEditTimer(QWidget* parent, const QStringList& locations, const QString& currentLocation)
    : Dialog(parent, Qt::Sheet) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Has to come before the wiring, which dereferences the pointers made here. Nothing is
    // connected yet while the popups are filled, so pmLocation_Change() is called by hand at the
    // end of the constructor.
    CreateControls(locations, currentLocation);

    // Each lambda copies the pointer, so a label underlines itself and not the last one of the
    // loop.
    for (Label* link : {stDescription, stChannelName}) {
        connect(link, &Label::MouseEnter, link, [link] { link->setUnderline(true); });
        connect(link, &Label::MouseExit, link, [link] { link->setUnderline(false); });
        link->setCursor(Qt::PointingHandCursor);
    }
    stDescription->onMouseDown = [this](int, int) {
        stDescription_MouseDown();
        return true;
    };
    stChannelName->onMouseDown = [this](int, int) {
        stChannelName_MouseDown();
        return true;
    };
    connect(cbRepeat, &CheckBox::Action, this, &wEditTimer::cbRepeat_Action);
    connect(pmLocation, &PopupMenu::Change, this, &wEditTimer::pmLocation_Change);
    connect(pmType, &PopupMenu::Change, this, &wEditTimer::pmType_Change);
    connect(cbEnabled, &CheckBox::Action, this, &wEditTimer::cbEnabled_Action);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wEditTimer::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wEditTimer::ccOkCancel1_CancelAction);
    GroupBox1->installEventFilter(this);
    MenuCommands::bind(this, "FileClose", [this] { return _FileClose_Action(); });
    MenuCommands::bindEnabler(this, [] {
        if (QAction* close = MenuCommands::item("FileClose"))
            close->setEnabled(true);
    });
    pmLocation_Change();
}

wEditTimer::~wEditTimer() = default;

bool wEditTimer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GroupBox1 && event->type() == QEvent::MouseButtonPress) {
        GroupBox1_MouseDown();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Goes through the pane's replaceable hook with the editor as owner window; an empty hook drops
// the text.
void wEditTimer::message(const QString& text) {
    if (wEpgTimer::hooks().showMessage)
        wEpgTimer::hooks().showMessage(text, this);
}

void wEditTimer::init(const TimerClass& timer, bool isNew) {
    if (isNew)
        stHeadline->setText(L::kCreateBoxTimerEvent());
    // Only hidden: the box is still filled below and read by OK, so the timer's Disabled flag is
    // carried through.
    if (Dreambox::isEnigma1())
        cbEnabled->setVisible(false);
    const QDateTime start = Globals::UnixTimeStampToDate(timer.Start);
    // Adding in double keeps a late start plus its duration from overflowing an integer.
    const QDateTime end = Globals::UnixTimeStampToDate(double(timer.Start) + timer.Duration);
    const auto fill = [](const QDateTime& d, NumbersLettersOnlyEditField* day, NumbersLettersOnlyEditField* month,
                         NumbersLettersOnlyEditField* year, NumbersLettersOnlyEditField* hour,
                         NumbersLettersOnlyEditField* minute) {
        day->setText(QString::number(d.date().day()));
        month->setText(QString::number(d.date().month()));
        year->setText(QString::number(d.date().year()));
        hour->setText(QString::number(d.time().hour()));
        minute->setText(QString::number(d.time().minute()));
    };
    fill(start, efStartDay, efStartMonth, efStartYear, efStartHour, efStartMinute);
    fill(end, efEndDay, efEndMonth, efEndYear, efEndHour, efEndMinute);
    stChannelName->setText(timer.ServiceName);
    stDescription->setText(timer.NameOfTvShow);
    lTags->setText(QString(timer.MovieTags).replace('+', ' '));
    newServiceRef = timer.ServiceRef;
    // Only a positive value is a week-day mask. With 0 the repeat box and the day boxes stay as
    // they were built.
    if (timer.Repeat > 0)
        setRepeatTimer(timer);
    // Both actions are used directly as row numbers, so the rows made in CreateControls() must
    // keep the order of these values.
    pmType->setListIndex(timer.EventAction);
    pmAfter->setListIndex(timer.AfterEventAction);
    cbEnabled->setValue(!timer.Disabled);
    // A timer without a folder records into the receiver's default one, which is the current
    // location already selected: picking the last row would move the recording elsewhere.
    if (!isNew && !timer.RecordPath.isEmpty()) {
        int found = -1;
        for (int row = 0; row < pmLocation->ListCount() && found < 0; ++row)
            if (pmLocation->List(row).compare(timer.RecordPath, Qt::CaseInsensitive) == 0)
                found = row;
        // A timer recording elsewhere keeps its own folder.
        if (found < 0 && Dreambox::isEnigma2()) {
            // With three folders listed, the added one becomes row 3 and is selected below.
            pmLocation->AddRow(timer.RecordPath);
            found = pmLocation->ListCount() - 1;
        }
        pmLocation->setListIndex(found >= 0 ? found : pmLocation->ListCount() - 1);
    }
    myTimer = timer;
    CreateNewEvent = isNew;
    // Called directly so that the page and the enabled states match the filled values even if
    // setting them raised no signal.
    cbRepeat_Action();
    pmType_Change();
    cbEnabled_Action();
}

// Entry 0 belongs to Monday's box, and the list must have at least seven entries.
void wEditTimer::setRepeatTimer(const TimerClass& timer) {
    cbRepeat->setValue(true);
    const QList<bool> days = TimerEditing::daysOf(timer.Repeat);
    for (int i = 0; i < 7; ++i)
        m_weekDays[i]->setValue(days[i]);
}

qint32 wEditTimer::getRepeatTimer() const {
    QList<bool> days;
    for (CheckBox* box : m_weekDays)
        days << box->Value();
    return TimerEditing::repeatMask(cbRepeat->Value(), days);
}

// Page 0 holds the dates and page 1 the week days, in the order CreateControls() appends them.
void wEditTimer::cbRepeat_Action() {
    PagePanel1->setValue(cbRepeat->Value() ? 1 : 0);
}

void wEditTimer::pmLocation_Change() {
    pmLocation->setToolTip(pmLocation->Text());
}

// Row 0 only switches the channel, so a recording folder has no meaning there. The folder popup
// and its caption, label 23, are usable from row 1 on.
void wEditTimer::pmType_Change() {
    const bool records = pmType->ListIndex() > 0;
    pmLocation->setEnabled(records);
    StaticText1(23)->setEnabled(records);
}

// The box itself stays usable, otherwise a disabled timer could not be enabled again.
void wEditTimer::cbEnabled_Action() {
    const bool on = cbEnabled->Value();
    gbLeft->setEnabled(on);
    gbRight->setEnabled(on);
    cbRepeat->setEnabled(on);
}

void wEditTimer::stDescription_MouseDown() {
    const auto& ask = wEpgTimer::hooks().askText;
    if (!ask)
        return;
    // No value means the question was cancelled. An empty text is ignored as well, so the title
    // cannot be cleared here.
    if (const std::optional<QString> text = ask(L::kDescription(), L::kDescription() + ":", stDescription->Text(), this))
        if (!text->isEmpty())
            stDescription->setText(*text);
}

void wEditTimer::stChannelName_MouseDown() {
    if (Dreambox::isEnigma1() && !CreateNewEvent) {
        message("You can't change the channel in enigma1");
        return;
    }
    // The bouquets may arrive after the editor has closed, so the callback holds it weakly. Name
    // and reference change together: the label is what the user sees, the reference is what OK
    // sends.
    const auto pick = [self = QPointer<wEditTimer>(this)] {
        if (!self)
            return;
        if (wEpgTimer::hooks().closeProgress)
            wEpgTimer::hooks().closeProgress();
        InputModule::state().InputObject = QVariant();
        if (const auto chosen = EpgChoosers::chooseChannel(QString(), self)) {
            self->stChannelName->setText(chosen->Name);
            self->newServiceRef = chosen->ServiceRef;
        }
    };
    EpgLoads::userBouquetsThen(this, pick);
}

void wEditTimer::GroupBox1_MouseDown() {
    const QString path = Globals::MovieTagsPath();
    ReceiverQueue::post(
        this, [path] { return Dreambox::getFileAnswer(path); },
        [this](const Dreambox::FileAnswer& answer) {
            // A list that could not be read must not be offered (and written back) as the list.
            if (answer.status != 200 && answer.status != 404) {
                Globals::ShowInfo(QStringLiteral("The movie tags could not be read from the receiver."), this,
                                  QString());
                return;
            }
            // A 404 means there is no tag file yet, and the chooser starts with an empty list.
            const QString tagFile = answer.status == 200 ? QString::fromUtf8(answer.data) : QString();
            // Tags are separated by spaces, so a tag must not contain one: "Crime HD" is read as
            // two tags.
            const QStringList selected = lTags->Text().split(' ', Qt::SkipEmptyParts);
            if (const auto tags = EpgChoosers::chooseTags(tagFile, selected, this))
                lTags->setText(tags->join(' '));
        });
}

void wEditTimer::ccOkCancel1_OkAction() {
    // Keeps a second OK from sending the timer twice while the first answer is pending.
    if (m_sending)
        return;
    const auto moment = [](NumbersLettersOnlyEditField* y, NumbersLettersOnlyEditField* mo,
                           NumbersLettersOnlyEditField* d, NumbersLettersOnlyEditField* h,
                           NumbersLettersOnlyEditField* mi) {
        return TimerEditing::receiverSeconds({y->Text(), mo->Text(), d->Text(), h->Text(), mi->Text()});
    };
    const std::optional<qint32> start = moment(efStartYear, efStartMonth, efStartDay, efStartHour, efStartMinute);
    const std::optional<qint32> end = moment(efEndYear, efEndMonth, efEndDay, efEndHour, efEndMinute);
    const qint32 mask = getRepeatTimer();
    // An empty text means no objection. The dereferences of start and end below rely on refusal()
    // objecting whenever one of them is missing.
    const QString refused =
        TimerEditing::refusal(!newServiceRef.isEmpty(), mask, pmType->ListIndex() == 0, start, end);
    if (!refused.isEmpty()) {
        message(refused);
        return;
    }
    TimerClass t;
    t.Repeat = mask;
    t.EventAction = pmType->ListIndex();
    t.Disabled = !cbEnabled->Value();
    t.Type = mask > 0 ? 1 : 0;
    t.Start = *start;
    // The difference of two 32-bit values can overflow, so it is taken in 64 bits. From 20:15 to
    // 21:45 on one day gives 5400 seconds.
    t.Duration = qint32(qint64(*end) - qint64(*start));
    t.ServiceRef = newServiceRef;
    t.NameOfTvShow = stDescription->Text();
    t.AfterEventAction = pmAfter->ListIndex();
    // Without a selected row, as when the receiver listed no folders, the path stays empty and the
    // receiver's default folder applies.
    t.RecordPath = pmLocation->ListIndex() >= 0 ? pmLocation->Text() : QString();
    t.MovieTags = lTags->Text();
    // The editor shows no description; the timer keeps the one it came with.
    t.Description = myTimer.Description;
    const bool isChange = !CreateNewEvent;
    if (isChange) {
        // The old values come from myTimer and not from the controls, since the user may have
        // edited start, end or channel. A start of 1000 and a duration of 600 give an old end of
        // 1600.
        t.OldStartTime = QString::number(myTimer.Start);
        t.OldEnd = QString::number(qint64(myTimer.Start) + myTimer.Duration);
        t.OldChannel = myTimer.ServiceRef;
        t.OldType = myTimer.Type;
        t.OldEventAction = myTimer.EventAction;
        t.OldTypeData = myTimer.TypeData;
    }
    m_sending = true;
    ccOkCancel1->pbOk()->setEnabled(false);
    // The job has its own copy of the timer, so typing during the send does not alter what is
    // sent.
    ReceiverQueue::post(
        this, [t, isChange] { return Dreambox::SendTimerEvent(t, isChange); },
        [this, isChange](const Dreambox::TimerAnswer& answer) {
            m_sending = false;
            ccOkCancel1->pbOk()->setEnabled(true);
            // A new timer's answer is always shown; a change's only when it was refused.
            if (!isChange || !answer.accepted)
                message(answer.text);
            if (!answer.accepted)
                return;
            // Set before accept(), because accept() emits finished and so runs done, which may
            // read the button. 1 stands for OK and 0 for Cancel.
            InputModule::state().InputButton = 1;
            accept();
        });
}

void wEditTimer::ccOkCancel1_CancelAction() {
    InputModule::state().InputButton = 0;
    reject();
}

// Ends like Cancel, with done(false), but leaves InputButton as it was.
bool wEditTimer::_FileClose_Action() {
    reject();
    return true;
}
