// The pane's spine: creation, its tabs, what the main window asks of it, and the dialogs.
#include "epg/wEpgTimer.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsDeps.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/GlobalsWeb.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "epg/wEditTimer.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Timer.h"
#include "receiver/Dreambox.h"
#include "receiver/InputModule.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/InputWindow.h"
#include "ui/PaneLinks.h"
#include "ui/SlideRectControl.h"

#include <QAction>
#include <QMenu>

namespace {

// Holds the frame of the EPG and timer pane: construction, event wiring, tab switching and the
// hooks through which it reaches dialogs. The constructor makes the controls, asks the registered
// factory for an optional Mac timer tab and then connects the signals. Showing the pane or
// changing its tab ends in loadShownTab(), which picks the load by tab number: 0 for the guide, 1
// for receiver timers, 2 for Mac timers. Without a factory m_macTab is null, so it is tested
// before use. Hooks and factory are static and shared, and the factory must be set before a pane
// is constructed.
MacTimerTabFactory& macTimerTabFactory() {
    static MacTimerTabFactory f;
    return f;
}

// Supplies the actions used until a hook is replaced. The callers here and in the timer editor
// test a hook before calling it, so an entry may also be left empty.
wEpgTimer::Hooks defaultHooks() {
    wEpgTimer::Hooks h;
    // The window decides the overload: the timer editor passes itself, while the pane's own
    // message() passes null.
    h.showMessage = [](const QString& text, QWidget* window) {
        if (window)
            Globals::ShowInfo(text, window, QString());
        else
            Globals::ShowInfo(text, true);
    };
    h.askYesNo = [](const QString& question) {
        return Globals::AskYesNo(question, Globals::mainWindowIfAny(), QString(),
                                 Globals::DefaultAnswer::Safe);
    };
    h.showProgress = [](const QString& text) { Globals::ShowInfo(text, false); };
    h.closeProgress = [] { Globals::CloseInfoWindow(); };
    // The answer is read from the shared InputModule state, so showModalWithin() must not return
    // before the user has answered. Button 1 counts as OK. Anything else gives no value, which a
    // caller can tell apart from an OK with an empty text.
    h.askText = [](const QString& title, const QString& prompt, const QString& text,
                   QWidget* window) -> std::optional<QString> {
        InputWindow* w = InputWindow::instance(window);
        w->init(title, prompt, text, 400);
        w->showModalWithin(window);
        if (InputModule::state().InputButton != 1)
            return std::nullopt;
        return InputModule::state().InputText;
    };
    // Answers with the tag of the chosen entry and not its text, so callers do not depend on the
    // language. An empty string means nothing was chosen; an entry that is to be recognised
    // therefore needs a tag.
    h.popupMenu = [](const QList<wEpgTimer::MenuEntry>& entries, bool atKeyboardPlace) {
        QMenu menu;
        for (const auto& e : entries) {
            if (e.separator) {
                Globals::AppendSeparator(&menu);
                continue;
            }
            QAction* a = menu.addAction(e.text);
            a->setData(e.tag);
            a->setEnabled(e.enabled);
        }
        QAction* chosen = Globals::getContextHitMenuItem(&menu, atKeyboardPlace);
        return chosen ? chosen->data().toString() : QString();
    };
    h.optionKey = [] { return Keyboard::optionKey(); };
    h.shiftOrCapsLock = [] { return Globals::ShiftKeyOrCapsLock(); };
    // Site names are compared exactly, including case: "imdb" is found, "IMDB" does nothing.
    h.webSearch = [](const QString& site, const QString& title) {
        if (site == QLatin1String("imdb"))
            Globals::FindInIMDB(title);
        else if (site == QLatin1String("KinoDe"))
            Globals::FindInKinoDe(title);
        else if (site == QLatin1String("TVDB"))
            Globals::FindInTheTVDB(title);
    };
    return h;
}

// The receiver hour offset belongs to the EPG and timer preferences; until that page exists
// it comes from what is stored there (by default the computer's offset from UTC).
void restoreBoxTimeOffset() {
    // A valid value from the control means the preferences page exists and looks after the offset
    // itself, so the shared state is left alone.
    const auto& control = Globals::hooks().prefsControl;
    if (control && control(QStringLiteral("efTimeOffset")).isValid())
        return;
    // With nothing stored the automatic offset is on. If it is switched off and no offset was
    // stored, the text "1" is converted instead.
    if (Globals::detail::prefBool(QStringLiteral("cbAutoGMTOffset"), true))
        Globals::state().BoxTimeOffset = Globals::getUTCOffset();
    else
        Globals::state().BoxTimeOffset =
            Globals::UTCOffsetFromText(
                Globals::detail::prefString(QStringLiteral("BoxTimeOffset"), QStringLiteral("1")));
}

} // namespace

// Made at the first call and shared from then on, also with the timer editor. It is returned by
// reference, so replacing an entry takes effect for the next caller.
wEpgTimer::Hooks& wEpgTimer::hooks() {
    static Hooks h = defaultHooks();
    return h;
}

// Reaches only panes constructed afterwards, because the constructor asks the factory once.
void wEpgTimer::setMacTimerTabFactory(MacTimerTabFactory factory) {
    macTimerTabFactory() = std::move(factory);
}

// The steps build on one another: the factory receives a pane whose controls exist, and
// bindEvents() needs m_macTab already set, or the Mac tab's events would stay unconnected.
wEpgTimer::wEpgTimer(QWidget* parent) : MainPane(LanguageConstants::kEpgTimer(), parent) {
    CreateControls();
    if (const MacTimerTabFactory& f = macTimerTabFactory()) {
        // m_ownedMacTab owns the object and m_macTab is a plain pointer to it for everyday use. A
        // factory may return null, which counts as having no Mac tab.
        m_ownedMacTab.reset(f(this));
        m_macTab = m_ownedMacTab.get();
    }
    bindEvents();
    restoreBoxTimeOffset();
    if (m_macTab)
        m_macTab->MacTimerGetFromPrefs();
    // The program has one such hook, and the destructor clears it without asking who set it, so
    // this expects one pane at a time.
    PaneLinks::hooks().showEpgOfService = [self = QPointer<wEpgTimer>(this)](const QString& reference,
                                                                             const QString& name) {
        if (self)
            self->showEpgOfService(reference, name);
    };
}

wEpgTimer::~wEpgTimer() {
    PaneLinks::hooks().showEpgOfService = nullptr;
}

// Gives null for an index other than 0 or 1 and when the stored object is not a Label, so callers
// have to test the result.
Label* wEpgTimer::stGUIInfo(int index) const {
    return index >= 0 && index < 2 ? qobject_cast<Label*>(m_stGUIInfo[index].data()) : nullptr;
}

// Must run once per pane: a second call would connect the signals again, and each handler would
// then run twice for one click.
void wEpgTimer::bindEvents() {
    connect(EpgPanel, &TabPanel::Open, this, &wEpgTimer::EpgPanel_Open);
    connect(EpgPanel, &TabPanel::Change, this, &wEpgTimer::EpgPanel_Change);
    connect(EpgPanel, &TabPanel::Close, this, &wEpgTimer::EpgPanel_Close);

    connect(lbEpg, &Listbox::Open, this, &wEpgTimer::lbEpg_Open);
    connect(lbEpg, &Listbox::Close, this, &wEpgTimer::lbEpg_Close);
    connect(lbEpg, &Listbox::Change, this, &wEpgTimer::lbEpg_Change);
    connect(lbEpg, &DropOnRowListbox::DoubleClick, this, &wEpgTimer::lbEpg_DoubleClick);
    connect(lbEpg, &DropOnRowListbox::InfoAction, this, &wEpgTimer::lbEpg_InfoAction);
    connect(lbEpg, &Listbox::MouseMove, this, &wEpgTimer::lbEpg_MouseMove);
    connect(lbEpg, &Listbox::MouseExit, this, &wEpgTimer::lbEpg_MouseExit);
    // Keys, mouse presses and the wheel go through function members and not signals, because the
    // handler's return value has to get back to the list.
    lbEpg->onKeyDown = [this](const QString& key) { return lbEpg_KeyDown(key); };
    lbEpg->onMouseDown = [this](int x, int y) { return lbEpg_MouseDown(x, y); };
    lbEpg->onMouseWheel = [this](int x, int y, int, int) { return lbEpg_MouseWheel(x, y); };
    SlideRectControlEPG->RectControl1 << lbEpg;
    SlideRectControlEPG->RectControl2 << efDescription;

    connect(bbRefreshEPG, &BevelButton::Action, this, &wEpgTimer::bbRefreshEPG_Action);
    connect(bbChannelSelect, &BevelButton::Action, this, &wEpgTimer::bbChannelSelect_Action);
    connect(bbZapBox, &BevelButton::Action, this, &wEpgTimer::bbZapBox_Action);
    connect(bbSearchInChannel, &BevelButton::Action, this, &wEpgTimer::bbSearchInChannel_Action);
    connect(bbSearchInBouquet, &BevelButton::Action, this, &wEpgTimer::bbSearchInBouquet_Action);
    connect(bbSimilar, &BevelButton::Action, this, &wEpgTimer::bbSimilar_Action);
    bbMultiEPG->onMouseDown = [this](int, int) { return bbMultiEPG_MouseDown(); };
    connect(bbMultiEPG, &BevelButton::Action, this, &wEpgTimer::bbMultiEPG_Action);
    connect(pmBouquets, &PopupMenu::Change, this, &wEpgTimer::pmBouquets_Change);
    connect(bbNow, &BevelButton::Action, this, &wEpgTimer::bbNow_Action);
    connect(bbNext, &BevelButton::Action, this, &wEpgTimer::bbNext_Action);
    connect(bbMore, &BevelButton::Action, this, &wEpgTimer::bbMore_Action);
    connect(bbless, &BevelButton::Action, this, &wEpgTimer::bbless_Action);
    connect(bbSetDate, &BevelButton::Action, this, &wEpgTimer::bbSetDate_Action);
    connect(bbAddTimerEvent, &BevelButton::Action, this, &wEpgTimer::bbAddTimerEvent_Action);

    connect(lbTimers, &Listbox::Open, this, &wEpgTimer::lbTimers_Open);
    connect(lbTimers, &Listbox::Close, this, &wEpgTimer::lbTimers_Close);
    connect(lbTimers, &Listbox::Change, this, &wEpgTimer::lbTimers_Change);
    connect(lbTimers, &DropOnRowListbox::DoubleClick, this, &wEpgTimer::lbTimers_DoubleClick);
    connect(lbTimers, &DropOnRowListbox::InfoAction, this, &wEpgTimer::lbTimers_InfoAction);
    connect(lbTimers, &Listbox::MouseMove, this, &wEpgTimer::lbTimers_MouseMove);
    lbTimers->onKeyDown = [this](const QString& key) { return lbTimers_KeyDown(key); };
    lbTimers->onMouseDown = [this](int x, int y) { return lbTimers_MouseDown(x, y); };
    lbTimers->onSortColumn = [this](int column) { return lbTimers_SortColumn(column); };
    connect(bbGetTimer, &BevelButton::Action, this, &wEpgTimer::bbGetTimer_Action);
    connect(bbCleanUpTimerlist, &BevelButton::Action, this, &wEpgTimer::bbCleanUpTimerlist_Action);
    connect(bbDeleteTimerEvent, &BevelButton::Action, this, &wEpgTimer::bbDeleteTimerEvent_Action);
    connect(bbEditTimerEvent, &BevelButton::Action, this, &wEpgTimer::bbEditTimerEvent_Action);
    connect(bbCreateNewTimerEvent, &BevelButton::Action, this, &wEpgTimer::bbCreateNewTimerEvent_Action);
    connect(tEditTimerFromTimerInfo, &Timer::Action, this, &wEpgTimer::tEditTimerFromTimerInfo_Action);

    connect(bbAddTimerEventMac, &BevelButton::Action, this, &wEpgTimer::bbAddTimerEventMac_Action);
    connect(tMacTimer, &Timer::Action, this, &wEpgTimer::tMacTimer_Action);
    bindMacTimerTab();
}

// Forwards the events of the Mac timer controls to the tab object. The lambdas hold a plain
// pointer, so that object must live as long as the connections, which end with the pane.
void wEpgTimer::bindMacTimerTab() {
    if (!m_macTab)
        return;
    MacTimerTab* tab = m_macTab;
    connect(lbTimersMac, &Listbox::Open, this, [tab] { tab->lbTimersMac_Open(); });
    connect(lbTimersMac, &Listbox::Close, this, [tab] { tab->lbTimersMac_Close(); });
    connect(lbTimersMac, &Listbox::Change, this, [tab] { tab->lbTimersMac_Change(); });
    connect(lbTimersMac, &DropOnRowListbox::DoubleClick, this, [tab] { tab->lbTimersMac_DoubleClick(); });
    // The result of the tab's key handler is not used; the list gets false for any key.
    lbTimersMac->onKeyDown = [tab](const QString& key) {
        tab->lbTimersMac_KeyDown(key);
        return false;
    };
    lbTimersMac->onMouseDown = [tab](int x, int y) { return tab->lbTimersMac_MouseDown(x, y); };
    connect(bbRefrshTimerMac, &BevelButton::Action, this, [tab] { tab->bbRefrshTimerMac_Action(); });
    connect(bbEditTimerEventMac, &BevelButton::Action, this, [tab] { tab->bbEditTimerEventMac_Action(); });
    connect(bbCleanUpTimerlistMac, &BevelButton::Action, this, [tab] { tab->bbCleanUpTimerlistMac_Action(); });
    connect(bbDeleteTimerEventMac, &BevelButton::Action, this, [tab] { tab->bbDeleteTimerEventMac_Action(); });
    connect(bbCreateNewTimerEventMac, &BevelButton::Action, this,
            [tab] { tab->bbCreateNewTimerEventMac_Action(); });
}

// ---- what the main window asks ---------------------------------------------------------

void wEpgTimer::showPane() {
    loadShownTab(true);
}

// What showing a tab loads; the main window also selects the guide's first row.
void wEpgTimer::loadShownTab(bool selectFirstRow) {
    // The guide takes the focus after a tab switch even when it is empty. When the main window
    // shows the pane, an empty guide gets neither a selection nor the focus. Tab 2 is focused even
    // without a Mac tab to load it.
    switch (EpgPanel->Value()) {
    case 0:
        GetBouquets();
        if (!selectFirstRow) {
            lbEpg->setFocus();
        } else if (lbEpg->ListCount() > 0) {
            lbEpg->setListIndex(0);
            lbEpg->setFocus();
        }
        break;
    case 1:
        GetTimerList();
        lbTimers->setFocus();
        break;
    case 2:
        if (m_macTab)
            m_macTab->getMacTimerList();
        lbTimersMac->setFocus();
        break;
    }
}

// Only empties and resets the pane for the new receiver; the loading is left to
// reloadForReceiver().
void wEpgTimer::initForReceiver(const ReceiverInfo& info) {
    // Whatever is still on its way belongs to the last receiver.
    nextListLoad();
    // The timer list has a load number of its own, and raising it makes the answers to earlier
    // requests outdated.
    ++m_timerLoad;
    m_listPending = false;
    lbTimers->DeleteAllRows();
    lbEpg->DeleteAllRows();
    bbSearchInBouquet->setEnabled(info.enigma2);
    bbChannelSelect->setCaption(LanguageConstants::kSelectChannel());
    // The remembered service belonged to the former receiver, so it goes together with the button
    // caption that is reset above.
    CurrentEpgService.clear();
    bbMultiEPG->setValue(false);
    stBoxTimerHeading->setText("Timer: " + info.name);
    if (info.enigma1)
        PagePanel1->setValue(0);
}

// Loads like loadShownTab() but does not take the focus, since the user may be working elsewhere
// in the window. Tab 2 is left as it is.
void wEpgTimer::reloadForReceiver() {
    switch (EpgPanel->Value()) {
    case 0:
        GetBouquets();
        if (lbEpg->ListCount() > 0)
            lbEpg->setListIndex(0);
        break;
    case 1:
        GetTimerList();
        break;
    }
}

int wEpgTimer::subTab() const {
    return EpgPanel->Value();
}

// Setting the value makes the panel report a change, so the chosen tab is also loaded if the pane
// is shown.
void wEpgTimer::setSubTab(int tab) {
    EpgPanel->setValue(tab);
}

// True means the command belongs to this pane, even if the shown tab has nothing to create, as
// with FileNew on the guide. False leaves it to the caller.
bool wEpgTimer::command(const QString& name) {
    if (name == QLatin1String("FileNew")) {
        if (EpgPanel->Value() == 1)
            CreateNewTimerEvent();
        else if (EpgPanel->Value() == 2 && m_macTab)
            m_macTab->CreateNewMacTimerEvent();
        return true;
    }
    return false;
}

void wEpgTimer::windowShown() {
    SlideRectControlEPG->setToSavedPosition();
}

// Switching the pane and the tab can each start an ordinary guide load, which would compete with
// the one for this service. DontGetEPG is therefore raised before both and lowered after getEPG().
// It covers only what runs inside these calls, so a receiver of showTabRequested has to act at
// once and not later.
void wEpgTimer::showEpgOfService(const QString& serviceReference, const QString& channelName) {
    DontGetEPG = true;
    emit showTabRequested(3);
    EpgPanel->setValue(0);
    getEPG(serviceReference, channelName);
    DontGetEPG = false;
}

// ---- the tab panel ------------------------------------------------------------------------

void wEpgTimer::EpgPanel_Open() {
    EpgPanel->setCaption(0, QStringLiteral("EPG"));
    EpgPanel->setCaption(1, LanguageConstants::kBoxTimer());
    EpgPanel->setCaption(2, LanguageConstants::kMacTimer());
    // Choosing the stored tab loads nothing here: the main window loads the pane when it
    // shows it.
    const QSignalBlocker quiet(EpgPanel);
    // A stored number outside the tabs is moved to the nearer end: 7 gives 2 and -1 gives 0. With
    // nothing stored the guide is chosen.
    EpgPanel->setValue(qBound(0, QuarnPrefs::GetPref(QStringLiteral("EpgTimerTab"), 0), 2));
}

// A tab chosen while the pane is hidden loads nothing here; showPane() loads it later. The
// argument false keeps the guide's selection from being moved to the first row.
void wEpgTimer::EpgPanel_Change() {
    update();
    if (m_shown)
        loadShownTab(false);
}

// Uses the same key that EpgPanel_Open() reads, so the tab comes back the next time the panel
// opens.
void wEpgTimer::EpgPanel_Close() {
    QuarnPrefs::SetPref(QStringLiteral("EpgTimerTab"), EpgPanel->Value());
    if (m_macTab)
        m_macTab->MacTimerSaveToPrefs();
}

// The flag is set before the base class runs, so that a tab change raised from there already
// counts as shown. hideEvent() keeps the same order.
void wEpgTimer::showEvent(QShowEvent* e) {
    m_shown = true;
    MainPane::showEvent(e);
}

void wEpgTimer::hideEvent(QHideEvent* e) {
    m_shown = false;
    MainPane::hideEvent(e);
}

// ---- helpers --------------------------------------------------------------------------------

bool wEpgTimer::paneShown() const {
    return isVisible();
}

// This helper and the next two do nothing when their hook is empty, so the pane also works without
// any progress or message window.
void wEpgTimer::showProgress(const QString& text) {
    if (hooks().showProgress)
        hooks().showProgress(text);
}

void wEpgTimer::closeProgress() {
    if (hooks().closeProgress)
        hooks().closeProgress();
}

void wEpgTimer::message(const QString& text) {
    if (hooks().showMessage)
        hooks().showMessage(text, nullptr);
}

// The short description is shown unless the preference says otherwise, as true is the fallback.
bool wEpgTimer::showShortDescription() const {
    return Globals::detail::controlBool(QStringLiteral("cbShowshortdescriptioninEPGlist"), true);
}

void wEpgTimer::tMacTimer_Action() {
    if (m_macTab)
        m_macTab->MacTimerAction();
}

// The Option key is read at the moment of the click and passed on to the tab. An empty hook counts
// as not pressed.
void wEpgTimer::bbAddTimerEventMac_Action() {
    if (m_macTab)
        m_macTab->AddMacTimerEventFromEPG(hooks().optionKey && hooks().optionKey());
}
