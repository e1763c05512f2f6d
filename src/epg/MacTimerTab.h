#pragma once
#include <QString>
#include <functional>

class wEpgTimer;

// The "Mac Timer" tab of the EPG and timer pane: timers the computer runs itself. The pane
// lays the tab out and hands every event of its controls (lbTimersMac, the five buttons,
// bbAddTimerEventMac, the 15-second tMacTimer) and the EPG's "Add Mac Timer" actions to the
// tab installed with wEpgTimer::setMacTimerTab; without one they do nothing.
class MacTimerTab {
public:
    virtual ~MacTimerTab() = default;

    // Pane Open and Close: the timers from and to the preferences ("MacTimers").
    virtual void MacTimerGetFromPrefs() {}
    virtual void MacTimerSaveToPrefs() {}
    // Fills lbTimersMac (tab shown, Refresh).
    virtual void getMacTimerList() {}
    // Timers for the selected rows of lbEpg (markers skipped); with one row and optionHeld,
    // the editor instead.
    virtual void AddMacTimerEventFromEPG(bool optionHeld) { (void)optionHeld; }
    virtual void CreateNewMacTimerEvent() {}
    // Every 15 seconds.
    virtual void MacTimerAction() {}

    // The tab's controls.
    virtual void lbTimersMac_Change() {}
    virtual void lbTimersMac_DoubleClick() {}
    virtual void lbTimersMac_KeyDown(const QString& key) { (void)key; }
    virtual void lbTimersMac_Open() {}
    virtual void lbTimersMac_Close() {}
    virtual bool lbTimersMac_MouseDown(int x, int y) {
        (void)x;
        (void)y;
        return false;
    }
    virtual void bbRefrshTimerMac_Action() {}
    virtual void bbEditTimerEventMac_Action() {}
    virtual void bbCleanUpTimerlistMac_Action() {}
    virtual void bbDeleteTimerEventMac_Action() {}
    virtual void bbCreateNewTimerEventMac_Action() {}
};

// Makes the tab for a pane (called once, when the pane is created).
using MacTimerTabFactory = std::function<MacTimerTab*(wEpgTimer* pane)>;
