// The computer-side timer editor's behaviour: filling it from a timer, its links, and OK.
#include "epg/wEditMacTimer.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "epg/EpgChoosers.h"
#include "epg/UserBouquets.h"
#include "epg/wEpgTimer.h"
#include "platform/sys/Desktop.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/HelpTags.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Bouquet.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/InputModule.h"
#include "receiver/MacTimerClass.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/VLCShell.h"
#include "ui/InputWindow.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/ccOkCancel.h"
#include "platform/ui/FileDialogs.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

namespace L = LanguageConstants;

// Holds the one open editor. The QPointer turns null by itself when the dialog is deleted, so no
// close path has to clear it.
QPointer<wEditMacTimer>& openMacTimerEditor() {
    static QPointer<wEditMacTimer> w;
    return w;
}

wEditMacTimer::Hooks defaultMacTimerEditorHooks() {
    wEditMacTimer::Hooks h;
    h.showMessage = [](const QString& text, QWidget* parent) { Globals::ShowInfo(text, parent, QString()); };
    // The input window hands its answer back through the shared InputModule state, which is read
    // straight after the modal call, before another dialog can overwrite it. Any button but 1
    // counts as Cancel and gives no value, which is different from an empty text.
    h.askDescription = [](const QString& current, QWidget* parent) -> std::optional<QString> {
        InputWindow* w = InputWindow::instance(parent);
        w->init(L::kDescription(), L::kDescription() + ":", current, 400);
        w->showModalWithin(parent);
        if (InputModule::state().InputButton != 1)
            return std::nullopt;
        return InputModule::state().InputText;
    };
    h.chooseFolder = [](const QString& folder, QWidget* parent) {
        return Globals::ChooseFolder(parent, L::kChooseDestinationFoldar(), folder);
    };
    h.openFolder = [](const QString& folder) { Desktop::openFile(folder); };
    return h;
}

// A date and time as typed; none when the fields name no moment of the calendar.
QDateTime typedMoment(NumbersLettersOnlyEditField* year, NumbersLettersOnlyEditField* month,
                      NumbersLettersOnlyEditField* day, NumbersLettersOnlyEditField* hour,
                      NumbersLettersOnlyEditField* minute) {
    // toInt() gives 0 for empty or non-numeric text. Year, month or day 0 makes the date invalid,
    // but an empty hour or minute reads as 0, so a blank time means midnight.
    const QDate date(year->Text().toInt(), month->Text().toInt(), day->Text().toInt());
    const QTime time(hour->Text().toInt(), minute->Text().toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    // Local time, to match init(), which fills the fields from the timer's dates converted to
    // local time.
    const QDateTime moment(date, time, Qt::LocalTime);
    return moment.isValid() ? moment : QDateTime();
}

} // namespace

// The defaults are built on first use. The reference lets a caller replace single hooks, and an
// emptied hook is skipped where it is used.
wEditMacTimer::Hooks& wEditMacTimer::hooks() {
    static Hooks h = defaultMacTimerEditorHooks();
    return h;
}

// While an editor is open it is returned as it is and parent is ignored; its contents change only
// when init() is called.
wEditMacTimer* wEditMacTimer::instance(QWidget* parent) {
    if (wEditMacTimer* w = current())
        return w;
    auto* w = new wEditMacTimer(parent);
    openMacTimerEditor() = w;
    return w;
}

wEditMacTimer* wEditMacTimer::current() {
    return openMacTimerEditor().data();
}

wEditMacTimer::wEditMacTimer(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    // Closing deletes the dialog, so work that finishes later must hold it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    // Must run before the lines below, which dereference controls that are null until they are
    // created here.
    CreateControls();
    stDescription->onMouseDown = [this](int, int) { return stDescription_MouseDown(); };
    stChannelName->onMouseDown = [this](int, int) { return stChannelName_MouseDown(); };
    stRecordLocation->onMouseDown = [this](int, int) { return stRecordLocation_MouseDown(); };
    connect(stDescription, &Label::MouseEnter, this, &wEditMacTimer::stDescription_MouseEnter);
    connect(stDescription, &Label::MouseExit, this, &wEditMacTimer::stDescription_MouseExit);
    connect(stChannelName, &Label::MouseEnter, this, &wEditMacTimer::stChannelName_MouseEnter);
    connect(stChannelName, &Label::MouseExit, this, &wEditMacTimer::stChannelName_MouseExit);
    // The folder's whole path is its help tag: it shows even where the user turned help tags off.
    HelpTags::showOver(stRecordLocation);
    connect(stRecordLocation, &Label::MouseEnter, this, &wEditMacTimer::stRecordLocation_MouseEnter);
    connect(stRecordLocation, &Label::MouseExit, this, &wEditMacTimer::stRecordLocation_MouseExit);
    connect(pbChangeRecordLocation, &PushButton::clicked, this,
            &wEditMacTimer::pbChangeRecordLocation_Action);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wEditMacTimer::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wEditMacTimer::ccOkCancel1_CancelAction);
    MenuCommands::bind(this, "FileClose", [this] { return _FileClose_Action(); });
    MenuCommands::bindEnabler(this, [] {
        if (QAction* close = MenuCommands::item("FileClose"))
            close->setEnabled(true);
    });
}

wEditMacTimer::~wEditMacTimer() = default;

void wEditMacTimer::message(const QString& text) {
    if (hooks().showMessage)
        hooks().showMessage(text, this);
}

// The timer must not be null. Only the controls and the editor's own copies are filled here; the
// timer itself stays unchanged until OK.
void wEditMacTimer::init(const std::shared_ptr<MacTimerClass>& timer, bool createNew) {
    if (createNew)
        stHeadline->setText(L::kCreateMacTimerEvent());
    const auto fill = [](const QDateTime& d, NumbersLettersOnlyEditField* day,
                         NumbersLettersOnlyEditField* month, NumbersLettersOnlyEditField* year,
                         NumbersLettersOnlyEditField* hour, NumbersLettersOnlyEditField* minute) {
        // Seconds have no field and are dropped: a start of 20:15:30 shows as 20:15, and OK then
        // stores 20:15:00.
        const QDateTime local = d.toLocalTime();
        day->setText(QString::number(local.date().day()));
        month->setText(QString::number(local.date().month()));
        year->setText(QString::number(local.date().year()));
        hour->setText(QString::number(local.time().hour()));
        minute->setText(QString::number(local.time().minute()));
    };
    fill(timer->StartDate, efStartDay, efStartMonth, efStartYear, efStartHour, efStartMinute);
    fill(timer->EndDate, efEndDay, efEndMonth, efEndYear, efEndHour, efEndMinute);
    stChannelName->setText(timer->ChannelName);
    stDescription->setText(timer->EventName);
    // The service reference has no control of its own; it is kept beside the channel label and
    // must change together with it.
    newServiceRef = timer->sRef;
    // For an Enigma1 box the tick is only locked, not cleared, so OK writes the timer's old value
    // back.
    cbZapBeforeRecording->setValue(timer->SwitchBox);
    cbZapBeforeRecording->setEnabled(timer->myBoxOS.compare(QLatin1String("enigma1"), Qt::CaseInsensitive) !=
                                     0);
    stBoxName->setText(QStringLiteral("Box: ") + timer->myBoxName);
    // A default found here reaches the timer only through OK.
    TargetFolder = timer->TargetFolder;
    // The folder is looked up in three steps: the timer's own, the default last chosen by the
    // user, then the program's movie folder, which is created if it is not there yet.
    if (TargetFolder.isEmpty())
        TargetFolder = Globals::state().DefaultMacTimerTargetFolder;
    if (TargetFolder.isEmpty()) {
        TargetFolder = Globals::VeltranoMovieFolder();
        QDir().mkpath(TargetFolder);
    }
    showFolder();
    // Until this is set, the channel link and OK do nothing.
    myTimer = timer;
    CreateNewEvent = createNew;
}

// Call this after each change of TargetFolder, since the label does not follow the member.
// "/Movies/TV" shows as "TV", with the absolute path in the tool tip.
void wEditMacTimer::showFolder() {
    stRecordLocation->setText(QFileInfo(TargetFolder).fileName());
    stRecordLocation->setToolTip(QDir(TargetFolder).absolutePath());
}

// ---- links -------------------------------------------------------------------------------------

void wEditMacTimer::stDescription_MouseEnter() {
    stDescription->setUnderline(true);
}
void wEditMacTimer::stDescription_MouseExit() {
    stDescription->setUnderline(false);
}
void wEditMacTimer::stChannelName_MouseEnter() {
    stChannelName->setUnderline(true);
}
void wEditMacTimer::stChannelName_MouseExit() {
    stChannelName->setUnderline(false);
}

void wEditMacTimer::stRecordLocation_MouseEnter() {
    TooltipsStatus = HelpTags::userChoice();
    stRecordLocation->setUnderline(true);
}

void wEditMacTimer::stRecordLocation_MouseExit() {
    stRecordLocation->setUnderline(false);
}

// Only the label changes; it holds the edited description until OK copies it into the timer. An
// empty answer keeps the old text, just as Cancel does.
bool wEditMacTimer::stDescription_MouseDown() {
    if (!hooks().askDescription)
        return true;
    if (const std::optional<QString> text = hooks().askDescription(stDescription->Text(), this))
        if (!text->isEmpty())
            stDescription->setText(*text);
    return true;
}

// Picks a new channel in one of two ways, depending on whether the timer belongs to the selected
// receiver. Both may have to load bouquets first, so the choice can arrive long after this
// returns; both end in take().
bool wEditMacTimer::stChannelName_MouseDown() {
    if (!myTimer)
        return true;
    // The editor may be closed while bouquets load or the chooser is open, so the callbacks check
    // this pointer and not a bare this.
    const QPointer<wEditMacTimer> self(this);
    const auto take = [self](const std::optional<ChannelClass>& chosen) {
        if (!self || !chosen)
            return;
        // Name and reference are set as a pair, so the label never shows a channel other than the
        // one OK will store.
        self->stChannelName->setText(chosen->Name);
        self->newServiceRef = chosen->ServiceRef;
    };
    if (myTimer->ofCurrentReceiver()) {
        // Runs at once when the selected receiver's TV and radio bouquets are both in memory,
        // otherwise after they have been loaded.
        EpgLoads::userBouquetsThen(this, [self, take] {
            if (!self)
                return;
            // The progress is closed before the chooser opens, so the two are not on screen
            // together.
            if (wEpgTimer::hooks().closeProgress)
                wEpgTimer::hooks().closeProgress();
            // Clears what an earlier dialog may have left in the shared input object before the
            // chooser starts.
            InputModule::state().InputObject = QVariant();
            take(EpgChoosers::chooseChannel(QString(), self));
        });
        return true;
    }
    // A timer of another receiver records that receiver's channels: its bouquets are asked
    // of it, not of the receiver that happens to be selected.
    Dreambox::State box;
    // Fills a local state with the timer's own receiver, leaving the shared one alone.
    myTimer->fillBoxState(box);
    using Bouquets = QList<std::shared_ptr<Bouquet>>;
    ReceiverQueue::postKeepingResult(
        this,
        [box]() mutable {
            // While the scope lives, the bouquet calls work on this job's copy of box, which is
            // why the lists are read from box afterwards. The lambda is mutable because they write
            // into that copy.
            Dreambox::SnapshotScope scope(box);
            Dreambox::getUserTvBouquets();
            Dreambox::getUserRadioBouquets();
            // Only the two lists travel back. They go straight to the chooser and are not adopted
            // into the shared state, so the selected receiver keeps its own bouquets.
            return std::make_pair(box.UserTvBouquet, box.UserRadioBouquet);
        },
        [self, take](const std::pair<Bouquets, Bouquets>& bouquets) {
            if (!self)
                return;
            if (wEpgTimer::hooks().closeProgress)
                wEpgTimer::hooks().closeProgress();
            take(EpgChoosers::chooseChannelFrom(bouquets.first, bouquets.second, QString(), self));
        });
    return true;
}

bool wEditMacTimer::stRecordLocation_MouseDown() {
    if (hooks().openFolder)
        hooks().openFolder(TargetFolder);
    return true;
}

void wEditMacTimer::pbChangeRecordLocation_Action() {
    if (!hooks().chooseFolder)
        return;
    const QString chosen = hooks().chooseFolder(TargetFolder, this);
    if (chosen.isEmpty())
        return;
    // The chosen folder also becomes the default for later timers at once, and stays so even if
    // this editor is cancelled. The timer itself gets it only through OK.
    TargetFolder = chosen;
    Globals::state().DefaultMacTimerTargetFolder = chosen;
    showFolder();
}

// ---- OK and Cancel -----------------------------------------------------------------------------

QString wEditMacTimer::refusal(QDateTime* startOut, QDateTime* endOut) const {
    const QDateTime start = typedMoment(efStartYear, efStartMonth, efStartDay, efStartHour, efStartMinute);
    const QDateTime end = typedMoment(efEndYear, efEndMonth, efEndDay, efEndHour, efEndMinute);
    // Tested first, because the distance between two moments means something only when both are
    // valid.
    const bool impossible = !start.isValid() || !end.isValid();
    // The end must lie at least one second after the start: 20:15 to 20:15 gives 0 and is refused,
    // as is an end before the start.
    const bool tooShort = !impossible && start.secsTo(end) < 1;
    const bool noChannel = newServiceRef.isEmpty();
    // Both moments are handed out even when the input is refused, and may then be invalid; use
    // them only if the returned text is empty.
    if (startOut)
        *startOut = start;
    if (endOut)
        *endOut = end;
    if (!impossible && !tooShort && !noChannel)
        return QString();
    QString text = QStringLiteral("Illegal Timer!");
    if (noChannel)
        text += QStringLiteral("\nNo channel selected.");
    if (impossible)
        text += QLatin1Char('\n') + L::kWrongStartOrEndTime();
    return text;
}

// Works in three stages: check the fields, offer a changed copy to the owner, then write to the
// real timer. A refusal in the first two returns early with the editor open and nothing written by
// this method.
void wEditMacTimer::ccOkCancel1_OkAction() {
    if (!myTimer)
        return;
    QDateTime start, end;
    const QString refused = refusal(&start, &end);
    if (!refused.isEmpty()) {
        message(refused);
        return;
    }
    // The copy gives accepts() the new times and channel while the timer still holds the old ones.
    // Its name, folder and other members are still the old values, so the callback should judge by
    // times and channel reference.
    MacTimerClass edited = *myTimer;
    edited.StartDate = start;
    edited.EndDate = end;
    edited.sRef = newServiceRef;
    // Without a callback the timer is taken as it is.
    if (accepts && !accepts(edited)) {
        message(QStringLiteral("Illegal Timer!\n") + L::kTimerConflict());
        return;
    }
    // Written through the shared pointer, so everyone who holds this timer sees the new values
    // without being handed a new object.
    MacTimerClass& t = *myTimer;
    t.StartDate = start;
    t.EndDate = end;
    t.sRef = newServiceRef;
    t.ChannelName = stChannelName->Text();
    t.EventName = stDescription->Text();
    t.TargetFolder = TargetFolder;
    t.SwitchBox = cbZapBeforeRecording->Value();
    // A recording under way ends at the new end.
    if (t.myVLCShell)
        t.myVLCShell->EndDate = end;
    // Set before accept(), so that code reacting to the closing dialog already finds the answer.
    InputModule::state().InputButton = 1;
    accept();
}

void wEditMacTimer::ccOkCancel1_CancelAction() {
    // 0 marks Cancel for whoever reads the shared state afterwards; as with OK, it is set before
    // the dialog closes.
    InputModule::state().InputButton = 0;
    reject();
}

bool wEditMacTimer::_FileClose_Action() {
    reject();
    return true;
}
