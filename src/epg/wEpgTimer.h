#pragma once
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class DeliveryWatch;

#include "epg/MacTimerTab.h"
#include "ui/MainPane.h"
#include "receiver/EpgClass.h"
#include "receiver/TimerClass.h"

class Bouquet;
class BevelButton;
class CheckBox;
class DropOnRowListbox;
class EditFieldQNL;
class GroupBox;
class Label;
class PagePanel;
class PopUpBB;
class PopUpDateBB;
class PopupMenu;
class PushBevelButton;
class SlideRectControl;
class TabPanel;
class Timer;
class wEditTimer;

// The EPG and timer pane (the main window's "EPG/Timer" tab): the receiver's programme guide
// of one channel, of a bouquet at one moment and of searches (tab "EPG"), the receiver's
// timers (tab "Box Timer") and the computer's own timers (tab "Mac Timer", filled by the
// MacTimerTab installed with setMacTimerTab).
//
// Receiver requests run on the receiver work queue; their results fill the lists when they
// arrive. A result for a list that another load has replaced in the meantime is dropped.
class wEpgTimer : public MainPane {
    Q_OBJECT
public:
    explicit wEpgTimer(QWidget* parent = nullptr);
    ~wEpgTimer() override;

    // One entry of a context menu; separator entries carry nothing else.
    struct MenuEntry {
        QString text;
        QString tag;
        bool enabled = true;
        bool separator = false;
    };

    // Dialogs, keys and the web browser; the defaults show the program's windows. Tests
    // replace them.
    struct Hooks {
        // A message with an Ok button: a sheet on window (the main window for nullptr).
        std::function<void(const QString& text, QWidget* window)> showMessage;
        // A Yes/No question as a sheet on the main window.
        std::function<bool(const QString& question)> askYesNo;
        // The floating info window (progress texts), and closing it.
        std::function<void(const QString& text)> showProgress;
        std::function<void()> closeProgress;
        // One line of text (InputWindow); none after Cancel.
        std::function<std::optional<QString>(const QString& title, const QString& prompt, const QString& text,
                                             QWidget* window)>
            askText;
        // Pops a menu up (at the fixed place near the main window's top when atKeyboardPlace,
        // else at the pointer); the chosen entry's tag, empty when dismissed.
        std::function<QString(const QList<MenuEntry>& entries, bool atKeyboardPlace)> popupMenu;
        std::function<bool()> optionKey;
        std::function<bool()> shiftOrCapsLock;
        // The three web searches ("imdb", "KinoDe", "TVDB") with the title as received.
        std::function<void(const QString& site, const QString& title)> webSearch;
    };
    static Hooks& hooks();

    // The computer-side timer tab (installed once by its subsystem, before panes are made).
    static void setMacTimerTabFactory(MacTimerTabFactory factory);
    MacTimerTab* macTimerTab() const { return m_macTab; }

    // ---- properties ----
    bool SearchBefore = false;
    QString CurrentEpgService;
    bool DontGetEPG = false;
    bool DontSwitch = false;
    qint32 MultiEpgTime = 0;

    // ---- controls ----
    TabPanel* EpgPanel = nullptr;
    DropOnRowListbox* lbEpg = nullptr;
    DropOnRowListbox* lbTimers = nullptr;
    BevelButton* bbGetTimer = nullptr;
    BevelButton* bbCleanUpTimerlist = nullptr;
    BevelButton* bbDeleteTimerEvent = nullptr;
    BevelButton* bbEditTimerEvent = nullptr;
    BevelButton* bbCreateNewTimerEvent = nullptr;
    EditFieldQNL* efDescription = nullptr;
    PushBevelButton* bbAddTimerEvent = nullptr;
    SlideRectControl* SlideRectControlEPG = nullptr;
    GroupBox* gbEpgSearch = nullptr;
    PushBevelButton* bbSearchInBouquet = nullptr;
    BevelButton* bbSearchInChannel = nullptr;
    PushBevelButton* bbSimilar = nullptr;
    BevelButton* bbMultiEPG = nullptr;
    PagePanel* PagePanel1 = nullptr;
    GroupBox* gbEpgChannel = nullptr;
    PushBevelButton* bbRefreshEPG = nullptr;
    PushBevelButton* bbChannelSelect = nullptr;
    PushBevelButton* bbZapBox = nullptr;
    GroupBox* gbEpgBouquet = nullptr;
    BevelButton* bbNow = nullptr;
    BevelButton* bbNext = nullptr;
    PopupMenu* pmBouquets = nullptr;
    BevelButton* bbMore = nullptr;
    BevelButton* bbless = nullptr;
    GroupBox* GroupBox2 = nullptr;
    PopUpDateBB* bbEpgDate = nullptr;
    Label* StaticText12 = nullptr;
    PopUpBB* bbEpgHour = nullptr;
    BevelButton* bbSetDate = nullptr;
    PopUpBB* bbEpgMinute = nullptr;
    DropOnRowListbox* lbTimersMac = nullptr;
    BevelButton* bbRefrshTimerMac = nullptr;
    BevelButton* bbEditTimerEventMac = nullptr;
    BevelButton* bbCleanUpTimerlistMac = nullptr;
    BevelButton* bbDeleteTimerEventMac = nullptr;
    BevelButton* bbCreateNewTimerEventMac = nullptr;
    BevelButton* bbAddTimerEventMac = nullptr;
    Label* stBoxTimerHeading = nullptr;
    Label* stBoxTimerHeading1 = nullptr;
    Timer* tEditTimerFromTimerInfo = nullptr;
    CheckBox* cbSearchAllBouquets = nullptr;
    Timer* tMacTimer = nullptr;
    Label* stGUIInfo(int index) const;

    // ---- the main window's calls ----
    void stopForSwitch() override {}
    void showPane() override;
    void initForReceiver(const ReceiverInfo& info) override;
    void reloadForReceiver() override;
    int subTab() const override;
    void setSubTab(int tab) override;
    bool command(const QString& name) override;
    void windowShown() override;

    // ---- single EPG (one channel) ----
    void getEPG(const QString& serviceReference, const QString& channelName);
    void PutEpgInListBox(EpgList events);
    void GetBouquets();
    void GetCurrentEpg();
    void doEpgRefresh();
    void selectServiceInEpgListBox(const QString& serviceReference);
    static bool isMarker(const QString& serviceReference);
    // Shows one channel's guide for another pane: EPG tab, that channel only.
    void showEpgOfService(const QString& serviceReference, const QString& channelName);
    void PlaceEpgListBoxAndDescriptionEditField() {}
    // getEPG, then (when the events are shown) then(). False when nothing is loaded (no
    // channel while the pane is shown).
    bool loadEPG(const QString& serviceReference, const QString& channelName, std::function<void()> then);

    // ---- multi EPG (a bouquet at one moment) ----
    void setMultiEPG();
    void PutMultiEpgInListBox(EpgList events);
    void SelectMultiBouquetPopupMenu();
    void setMultiEpgTime(qint32 time);
    void setDateAndTimeButtons();
    void setMultiEpgTimeFromDateAndTimeButton();
    bool multiEpgShown() const;

    // ---- searches ----
    void doSearchEPG();
    void doGlobalSearch();
    void doEpgSimilar();

    // ---- context menu, channel selector, keys, tool tips ----
    QList<MenuEntry> contextMenuEPG() const;
    void doContextMenuEPG(bool atKeyboardPlace);
    void ShowChannelSelector();
    void ShowEpgToolTip(int x, int y);
    QString getEpgInfo(const std::shared_ptr<EpgClass>& event) const;

    // ---- receiver timers ----
    // withProgress: the caller has just put up the timer list's progress, which the load ends.
    void GetTimerList(bool withProgress = false);
    void EditTimer();
    void DeleteTimer();
    void AddTimerEventFromEPG();
    void CreateNewTimerEvent();
    QList<MenuEntry> timerContextMenu() const;
    void doTimerContextMenu(bool atKeyboardPlace);
    void ShowTimerToolTips(int x, int y);
    // The timer information window's Edit: arms tEditTimerFromTimerInfo for the timer it showed.
    void editTimerFromTimerInfo(const TimerClass& shown);

    // ---- handlers ----
    void EpgPanel_Open();
    void EpgPanel_Change();
    void EpgPanel_Close();
    void lbEpg_Open();
    void lbEpg_Close();
    void lbEpg_Change();
    void lbEpg_DoubleClick();
    bool lbEpg_KeyDown(const QString& key);
    bool lbEpg_MouseDown(int x, int y);
    void lbEpg_InfoAction();
    void lbEpg_MouseMove(int x, int y);
    bool lbEpg_MouseWheel(int x, int y);
    void lbEpg_MouseExit();
    void bbRefreshEPG_Action();
    void bbChannelSelect_Action();
    void bbZapBox_Action();
    void bbSearchInChannel_Action();
    void bbSearchInBouquet_Action();
    void bbSimilar_Action();
    bool bbMultiEPG_MouseDown();
    void bbMultiEPG_Action();
    void pmBouquets_Change();
    void bbNow_Action();
    void bbNext_Action();
    void bbMore_Action();
    void bbless_Action();
    void bbSetDate_Action();
    void lbTimers_Open();
    void lbTimers_Close();
    void lbTimers_Change();
    void lbTimers_DoubleClick();
    bool lbTimers_KeyDown(const QString& key);
    void lbTimers_InfoAction();
    bool lbTimers_MouseDown(int x, int y);
    bool lbTimers_SortColumn(int column);
    void lbTimers_MouseMove(int x, int y);
    void bbGetTimer_Action();
    void bbCleanUpTimerlist_Action();
    void bbDeleteTimerEvent_Action();
    void bbEditTimerEvent_Action();
    void bbCreateNewTimerEvent_Action();
    void bbAddTimerEvent_Action();
    void tEditTimerFromTimerInfo_Action();
    void bbAddTimerEventMac_Action();
    void tMacTimer_Action();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void CreateControls();
    void put(QWidget* w, int left, int top, int width, int height, int locks);
    void bindEvents();
    void bindMacTimerTab();
    void loadShownTab(bool selectFirstRow);
    bool paneShown() const;
    void showProgress(const QString& text);
    void closeProgress();
    void message(const QString& text);
    // Every list load takes a number; a result whose number is no longer the last is dropped.
    int nextListLoad() { return ++m_listLoad; }
    bool isLastListLoad(int load) const { return load == m_listLoad; }
    // A list load begun (its number in *load, the list marked pending): the watch its done function
    // holds, which ends the progress and the mark where the load is dropped (another receiver, the
    // pane gone), unless a newer load is still on its way and ends its own.
    std::shared_ptr<DeliveryWatch> beginListLoad(int* load);
    // Fills lbEpg with rows and their events in one go.
    void fillEpgList(const EpgList& events, bool bouquetLayout);
    std::shared_ptr<EpgClass> selectedEvent() const;
    std::shared_ptr<EpgClass> eventOfRow(int row) const;
    bool showShortDescription() const;
    std::shared_ptr<Bouquet> selectedBouquet() const;
    // The channel of the selected row, empty without one.
    QString selectedService() const;
    void loadMultiEpg(qint32 mode, std::function<void()> after);
    void reloadMultiEpgAt(qint32 mode, const QString& reselect, std::function<void()> afterReload);
    std::optional<QString> askSearchText(const QString& title);
    std::shared_ptr<TimerClass> timerOfRow(int row) const;
    std::shared_ptr<TimerClass> selectedTimer() const;
    void fillTimerList(const TimerList& timers);
    void openEditor(const TimerClass& timer, bool isNew, std::function<void(bool ok)> done);

    QPointer<QWidget> m_stGUIInfo[2];
    // The bouquet of each row of pmBouquets (none for the "-" row).
    QList<std::shared_ptr<Bouquet>> m_popupBouquets;
    MacTimerTab* m_macTab = nullptr;
    std::unique_ptr<MacTimerTab> m_ownedMacTab;
    int m_listLoad = 0;
    int m_timerLoad = 0;
    // The timer load whose progress shows (a newer one closes its own).
    int m_timerProgress = 0;
    // A load of lbEpg is under way (GetBouquets starts no second one).
    bool m_listPending = false;
    bool m_shown = false;
    // The timer the information window showed when its Edit was pressed.
    std::optional<TimerClass> m_timerFromInfo;
};
