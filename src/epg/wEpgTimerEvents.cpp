// What the EPG list answers beyond its selection: the context menu, the channel selector,
// letter keys, double-click, contextual click, the Info command and the event tool tip.
#include "epg/wEpgTimer.h"

#include "core/GlobalsDeps.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "epg/EpgChoosers.h"
#include "epg/EpgTexts.h"
#include "epg/UserBouquets.h"
#include "platform/ui/FreeToolTip.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Mouse.h"
#include "receiver/Dreambox.h"
#include "receiver/InputModule.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"

namespace L = LanguageConstants;

// Builds the menu from the current selection and receiver type. The second value of an entry is
// the tag that doContextMenuEPG compares, so a new entry needs a branch there too; the third says
// whether it is enabled.
QList<wEpgTimer::MenuEntry> wEpgTimer::contextMenuEPG() const {
    const bool row = lbEpg->ListIndex() >= 0;
    const bool enigma2 = Dreambox::isEnigma2();
    const MenuEntry separator{QString(), QString(), true, true};
    return {
        {L::kAddBoxTimer(), "Timer", row},
        {L::kAddMacTimer(), "MacTimer", row && m_macTab},
        {L::kZapBox(), "Zap", row},
        separator,
        {L::kFindInIMDB(), "imdb", row},
        {L::kFindInKinoDe(), "KinoDe", row},
        {L::kFindShowIn() + " " + Globals::QuotedString("The TVDB", false), "TVDB", row},
        separator,
        {L::kSearchEPG() + "...", "SearchEPG", true},
        {L::kSearchGlobal() + "...", "SearchGlobal", enigma2},
        {L::kSearchSimilar(), "SearchSimilar", enigma2 && row},
        separator,
        {L::kShowCurrentEPG(), "current", true},
        {L::kRefreshEPG(), "Refresh", !multiEpgShown()},
    };
}

void wEpgTimer::doContextMenuEPG(bool atKeyboardPlace) {
    // Taken before the menu opens, so zapping and the web searches use the event that was selected
    // then. The shared pointer keeps it alive even if the list is refilled while the menu is up.
    const std::shared_ptr<EpgClass> e = selectedEvent();
    // Without a popup hook the tag is empty, which counts as a dismissed menu.
    const QString tag = hooks().popupMenu ? hooks().popupMenu(contextMenuEPG(), atKeyboardPlace) : QString();
    const auto is = [&tag](const char* t) { return tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    if (tag.isEmpty())
        return;
    if (is("Timer")) {
        AddTimerEventFromEPG();
    } else if (is("MacTimer")) {
        bbAddTimerEventMac_Action();
    } else if (is("Zap")) {
        // A marker row is a heading in the list and not a channel, so there is nothing to zap to.
        if (e && !isMarker(e->Service)) {
            const QString reference = e->Service;
            ReceiverQueue::post(this, [reference] { Dreambox::zap(reference); });
        }
    } else if (is("imdb") || is("KinoDe") || is("TVDB")) {
        if (e && hooks().webSearch)
            hooks().webSearch(tag, e->Title);
    } else if (is("SearchEPG")) {
        doSearchEPG();
    } else if (is("SearchGlobal")) {
        doGlobalSearch();
    } else if (is("SearchSimilar")) {
        doEpgSimilar();
    } else if (is("current")) {
        GetCurrentEpg();
    } else if (is("Refresh")) {
        doEpgRefresh();
    }
}

// The chooser opens only once the user bouquets are there, inside the continuation. The button's
// value is set to true for that whole time and goes back to false whether or not a channel was
// chosen; without a choice the shown guide stays.
void wEpgTimer::ShowChannelSelector() {
    if (Dreambox::state().OFFLINE)
        return;
    Globals::ValueAndRefresh(bbChannelSelect, true);
    InputModule::state().InputObject = QVariant();
    EpgLoads::userBouquetsThen(this, [this] {
        closeProgress();
        if (const auto chosen = EpgChoosers::chooseChannel(CurrentEpgService, window()))
            getEPG(chosen->ServiceRef, chosen->Name);
        Globals::ValueAndRefresh(bbChannelSelect, false);
    });
}

void wEpgTimer::lbEpg_DoubleClick() {
    if (lbEpg->ListIndex() < 0)
        return;
    // The setting picks the action: 1 adds a receiver timer, 2 a computer timer. Any other value,
    // including the default 0, makes a double-click do nothing.
    switch (Globals::detail::controlInt(QStringLiteral("rbEpgDoubleClick"), 0)) {
    case 1:
        AddTimerEventFromEPG();
        break;
    case 2:
        bbAddTimerEventMac_Action();
        break;
    }
}

// Handles keys in two groups, ignoring case: first those that work without an event, then those
// that need a selected event that is not a marker. It returns false on every path, also after
// acting on a key.
bool wEpgTimer::lbEpg_KeyDown(const QString& key) {
    const auto is = [&key](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    if (is("x"))
        doContextMenuEPG(true);
    else if (is("g") && Dreambox::isEnigma2())
        bbSearchInBouquet->Push();
    else if (is("c"))
        GetCurrentEpg();
    else if (is("r"))
        bbRefreshEPG->Push();
    else if (is("s"))
        emit showTabRequested(1);
    else if (is("n") && !multiEpgShown())
        bbChannelSelect->Push();

    // Read only after the first group, because those keys can open a menu or start a load and so
    // change the selection.
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (!e || isMarker(e->Service))
        return false;
    if (key == QLatin1String(" "))
        bbZapBox->Push();
    else if (is("b"))
        bbAddTimerEvent->Push();
    else if (is("m"))
        bbAddTimerEventMac_Action();
    else if (is("a"))
        bbSimilar->Push();
    return false;
}

bool wEpgTimer::lbEpg_MouseDown(int x, int y) {
    if (!Mouse::IsContextualClick())
        return false;
    lbEpg->setFocus();
    const int row = lbEpg->RowFromXY(x, y);
    // A click inside a multiple selection keeps it for the menu.
    if (row < 0 || !lbEpg->Selected(row))
        lbEpg->setListIndex(row);
    lbEpg->Refresh();
    doContextMenuEPG(false);
    // The list must not change the selection the menu acted on.
    return true;
}

void wEpgTimer::lbEpg_InfoAction() {
    const std::shared_ptr<EpgClass> e = selectedEvent();
    // Without a selected event, the message gives the number of rows instead.
    message(e ? EpgTexts::infoText(*e) : EpgTexts::countText(lbEpg->ListCount()));
}

QString wEpgTimer::getEpgInfo(const std::shared_ptr<EpgClass>& event) const {
    return event ? EpgTexts::toolTipText(*event, multiEpgShown()) : QString();
}

void wEpgTimer::ShowEpgToolTip(int x, int y) {
    const int row = lbEpg->RowFromXY(x, y);
    // The tip shows only over a row and while Shift or Caps Lock is on. Both are tested again on
    // each mouse move, so leaving the rows or releasing the key hides the tip at the next move.
    if (row < 0 || !hooks().shiftOrCapsLock || !hooks().shiftOrCapsLock()) {
        FreeToolTip::hide();
        return;
    }
    FreeToolTip::show(Mouse::screenPosition() + QPoint(15, 15), getEpgInfo(eventOfRow(row)), lbEpg);
}

void wEpgTimer::lbEpg_MouseMove(int x, int y) {
    ShowEpgToolTip(x, y);
}

bool wEpgTimer::lbEpg_MouseWheel(int x, int y) {
    // Scrolling can bring another row under a pointer that has not moved, so the tip is worked out
    // again here as well.
    ShowEpgToolTip(x, y);
    return false;
}

void wEpgTimer::lbEpg_MouseExit() {
    FreeToolTip::hide();
}
