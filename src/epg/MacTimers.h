#pragma once
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

#include "epg/MacTimerStore.h"
#include "epg/MacTimerTab.h"
#include "epg/wEpgTimer.h"

#include "receiver/MacTimerClass.h"

// A row of the computer-side timer list carries its timer as the tag of cell 0.
Q_DECLARE_METATYPE(std::shared_ptr<MacTimerClass>)

class DontSleepTimer;
class VLCShell;
class wEditMacTimer;

// The "Mac Timer" tab of the EPG and timer pane: the computer's own timers (myMacTimer) of
// every receiver, stored under "MacTimers", started every 15 seconds by MacTimerAction,
// listed in lbTimersMac and changed through wEditMacTimer.
//
// Every change is written to the preference file at once (a crash loses nothing); passwords
// go to MacTimerCredentials, never into the record. While a timer waits or records, the
// computer is kept from sleeping. Timers whose time passed while nothing could record them
// (the program was not running, the computer slept) are named once.
class MacTimers : public QObject, public MacTimerTab {
    Q_OBJECT
public:
    explicit MacTimers(wEpgTimer* pane);
    ~MacTimers() override;

    // Installs the tab for every EPG pane made from now on.
    static void install();

    MacTimerList myMacTimer;

    // ---- store ----
    void MacTimerGetFromPrefs() override;
    void MacTimerSaveToPrefs() override;
    // MacTimerSaveToPrefs and the preference file written (after every change).
    void saveNow();

    // ---- scheduler ----
    void MacTimerAction() override;
    // One pass at the given moment (tests drive the clock).
    void MacTimerAction(qint64 now);
    bool CheckMacTimerIsValid(const MacTimerClass& candidate, const MacTimerClass* self = nullptr) const;

    // ---- list ----
    void getMacTimerList() override;
    void doMacTimerContextMenu(bool atKeyboardPlace);
    QList<wEpgTimer::MenuEntry> macTimerContextMenu() const;
    void lbTimersMac_Open() override;
    void lbTimersMac_Close() override;
    void lbTimersMac_Change() override;
    void lbTimersMac_DoubleClick() override;
    void lbTimersMac_KeyDown(const QString& key) override;
    bool lbTimersMac_MouseDown(int x, int y) override;
    void bbRefrshTimerMac_Action() override;
    void bbEditTimerEventMac_Action() override;
    void bbCleanUpTimerlistMac_Action() override;
    void bbDeleteTimerEventMac_Action() override;
    void bbCreateNewTimerEventMac_Action() override;
    // The timer of a row (its cell-0 tag), none for another row.
    std::shared_ptr<MacTimerClass> timerOfRow(int row) const;

    // ---- actions ----
    void CreateNewMacTimerEvent() override;
    void EditMacTimer();
    void DeleteMacTimer();
    void doDeleteMacTimer(const MacTimerClass* timer);
    void CleanupMacTimerlist();
    void CleanupMacTimerlist(qint64 now);
    void AddMacTimerEventFromEPG(bool optionHeld) override;
    // Opens the editor on a timer (new: appended on OK); done(true) after OK.
    void openEditor(const std::shared_ptr<MacTimerClass>& timer, bool isNew,
                    std::function<void(bool ok)> done);

    // ---- state for the main window and tests ----
    // The computer is kept awake (a timer waits or records).
    bool keepsAwake() const { return bool(m_awake); }
    // Timers whose password is still on its way from the credential store.
    bool loginPending(const MacTimerClass* timer) const { return m_loginPending.contains(timer); }
    // Seconds of the last pass (0 before the first).
    qint64 lastPass() const { return m_lastPass; }

private:
    void readCredential(const std::shared_ptr<MacTimerClass>& timer);
    void storeCredentials();
    void updateKeepAwake(qint64 now);
    void reportMissed(qint64 since, qint64 now);
    void recordingStopped(VLCShell* shell);
    void noStream(MacTimerClass& timer);
    // Once per timer: what went wrong, then its channel and event.
    void tellOnce(MacTimerClass& timer, const QString& what);
    std::shared_ptr<MacTimerClass> findTimer(const MacTimerClass* timer) const;
    void message(const QString& text);
    static QString neverRecordsNote(const MacTimerClass& timer);
    QWidget* dialogParent() const;

    wEpgTimer* m_pane;
    QSet<const MacTimerClass*> m_loginPending;
    // Timers the user was told cannot record now (told once per timer).
    QSet<const MacTimerClass*> m_toldNoStream;
    // Password of every credential key as the store holds it, so only changes are written.
    QHash<QString, QString> m_storedPasswords;
    std::unique_ptr<DontSleepTimer> m_awake;
    // The user was told that the computer cannot be kept awake.
    bool m_toldCannotKeepAwake = false;
    qint64 m_lastPass = 0;
    bool m_loaded = false;
};
