#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

#include "core/GlobalsDialogs.h"
#include "mainwindow/MenuEnabling.h"
#include "ui/MainPane.h"
#include "ui/QuitChecks.h"

class ChannelLogger;
class PagePanel;
class QSystemTrayIcon;
class TabPanel;
class Timer;

// The program's one main window: a page panel with the about pane (page 0) and the tab
// panel of the seven panes (page 1), the menu bar and its commands, the receiver menu,
// channel-event logging, the tray menu and the quit checks.
//
// Panes plug in by factory (setPaneFactory) before the window is first created; a tab
// without a factory shows an empty page with its caption. The window asks its panes for
// named operations through MainPane::command:
//   every pane (the shown one): "FileNew", "FileOpen", "FileSaveAs", "FileExport",
//     "EditCopy", "EditFind";
//   bouquet editor: "FileImport", "GetFromBox", "UpdateAllServicesListbox",
//     "SetHasChanged(false)", "ShowPiconEditor", "UploadUserSettings:<folder>";
//   streaming: "StartRefreshTimer", "RunInitThread", and for the bouquet editor
//     "ClearChannelLists" (lbBouquets, lbStreamEpgDescription), "ClearChannelLists(all)" (and
//     lbSubChannels), "KillVlcStream", "StreamToVLC:<reference>\t<name>";
//   control: "EditPaste";
//   movies: "doOpenDownloadManager", "ReloadMovies", "ClearMovies",
//     "AddConversionPresets:<text>", "ReplaceConversionPresets:<text>";
//   FTP: "StopPollTimer", "VeltranoinFocusAgain";
//   preferences: "ToggleWebInterface", "cbShowTooltips=True" / "=False",
//     "ImportBoxProfiles:<file>", "ShowNoReceiverYet".
// Tool windows of other subsystems register with setToolWindow; the names used are
// wTeletext, wQuickControll (also "toggle"), wTimeshift, wSatfinder, wAudioTracks,
// wChannelInfo, wSubChannels, wMovieTags (it reads the tag list itself), wEditFile (argument:
// file name and receiver folder), wExportMovie, wConvertQueue, wChangeBoxPassword,
// wEnigma2Logging, wSelectStartBox, wIPTV ("refresh"), wFtpPicturePreview ("show", "hide"),
// and "close" for wPiconEditor, wServiceEdit, wCompareServices, wServiceTypeDeclaration,
// wWebInterfaceInfo. The bouquet editor also opens wServiceEdit (argument: a reference; "init"
// loads it into the open window), wPiconEditor, wIPtvImportExport, wIptvEdit (argument: the
// entry's reference), wServiceTypeDeclaration, wCompareServices (the loaded services against
// ServiceModul's compare list), wRemoveSatellites and "wPiconPreview:close".
class wMain : public QMainWindow {
    Q_OBJECT
public:
    enum Tab { Bouquets = 0, Streaming = 1, Control = 2, EpgTimer = 3, Movies = 4, FTP = 5, Preferences = 6 };
    static constexpr int kAboutPane = -1;

    // The main window, created on first use.
    static wMain* instance();
    static bool exists();
    // Closes and deletes the window; the next use creates a new one (tests).
    static void destroy();

    // Panes of later subsystems: the factory of a tab (kAboutPane for the about page).
    static void setPaneFactory(int tab, PaneFactory factory);
    static void clearPaneFactories();

    // Seams to the system and to windows of other subsystems; defaults do the real thing.
    struct Hooks {
        // answer: which button Return presses in the program's own question.
        std::function<bool(const QString& message, const QString& explanation, Globals::DefaultAnswer answer)>
            askYesNo;
        std::function<void(const QString& message)> showInfo;
        std::function<void(std::function<void(bool)> done)> checkBoxAvailable;
        std::function<bool()> optionKey;
        std::function<bool()> clipboardHasPicture;
        std::function<void(const QString& path)> openFile;
        // The save dialog of channel logging; empty when cancelled.
        std::function<QString()> chooseLogFile;
        // Starts an outside program (the terminal); false when it could not start.
        std::function<bool(const QString& program, const QStringList& args)> startProgram;
        // Ends the application (after the checks passed).
        std::function<void()> quitApplication;
        // The version check: verbose from the menu, quiet at opening.
        std::function<void(bool verbose)> versionCheck;
        // The application hides the menus a pane switch leaves without use.
        std::function<void()> hideExtraMenus;
        // Tool windows of other subsystems by name ("wTeletext", "wQuickControll", ...), with
        // an action after ":" where it is not "show" ("wPiconEditor:close") and what the
        // window is given (wMovieTags: the tag text); false when none is available.
        std::function<bool(const QString& window, const QVariant& argument)> openToolWindow;
        // The conversion queue (ConvertShellClass, owned by the conversion subsystem): queued
        // jobs, running, stop, and removing the finished jobs (CleanUpMyConvertQueues).
        std::function<int()> convertQueueCount;
        std::function<bool()> convertRunning;
        std::function<void()> stopConverting;
        std::function<void()> cleanUpConvertQueue;
    };
    static Hooks& hooks();
    // The option key as the hook or the keyboard reports it.
    static bool optionHeld();

    // Opens a tool window by name ("wServiceEdit", "wPiconEditor:close", ...), through the
    // hook openToolWindow when set, else the registered opener; false when none is available.
    bool openTool(const QString& window, const QVariant& argument = QVariant());

    // Tool windows of later subsystems register how they open: the window's name (as in
    // Hooks::openToolWindow), and the opener gets the action ("" to show, "close", "hide",
    // "toggle", "refresh") and the argument. The hook openToolWindow, when set, comes first.
    using ToolWindowOpener = std::function<bool(const QString& action, const QVariant& argument)>;
    static void setToolWindow(const QString& window, ToolWindowOpener opener);
    static bool hasToolWindow(const QString& window);

    // ---- controls ----
    PagePanel* MainPanel = nullptr;
    TabPanel* ToolsPanel = nullptr;
    MainPane* wAbout1 = nullptr;
    // A tab's pane, built the first time it is asked for or its page is shown; the ones not
    // asked for by then are built one by one once the window has been painted.
    MainPane* pane(int tab) const;
    // The pane when it is built already, else nullptr: for what an unbuilt pane has nothing of.
    MainPane* builtPane(int tab) const;
    // Builds the panes not built yet, as a start that goes on at once needs them all.
    void buildAllPanes();
    MainPane* wBouquets1() const { return pane(Bouquets); }
    MainPane* wStream1() const { return pane(Streaming); }
    MainPane* wControl1() const { return pane(Control); }
    MainPane* wEpgTimer1() const { return pane(EpgTimer); }
    MainPane* wMovie1() const { return pane(Movies); }
    MainPane* wFTP1() const { return pane(FTP); }
    MainPane* wPreferences1() const { return pane(Preferences); }
    MainPane* currentPane() const;
    ChannelLogger* logger() const { return m_logger; }
    Timer* ChannelLoggingTimer() const;

    // ---- window events ----
    // The window's Open: bounds, first page, then shown, then the quiet version check.
    // Runs once; the application calls it when start-up has decided on the about pane.
    void Open();
    void Event_Open();
    // True cancels the close (and the quit).
    bool Event_CancelClose(bool appQuitting);
    void Event_Close();
    void Event_EnableMenuItems();
    // The title: text (empty: the program's name alone), marked as the desktop marks a modified
    // document while changes are unsaved (setWindowModified).
    void setTitle(const QString& text);

    // ---- panes ----
    void MainPanel_Change();
    void ToolsPanel_Open();
    void ToolsPanel_ActionBeforeValueChanged(int value);
    void ToolsPanel_Change();
    void SetPreferenceTab(int tab);
    // Every web request first shows the web interface's settings: the last tab (Preferences)
    // and its last page (Web Interface), as a click on them would. Where a click could not
    // reach them (a modal window or a menu is open) nothing changes; where the switch would end
    // work (an edit not confirmed, a transfer running) the tab stays and only the page is chosen.
    void showWebInterfaceSettings();
    // A pane switch would end work now: the service editor's edit not yet confirmed, the picon
    // editor's transfer, import or file work (the switch closes both), or a list cell being
    // edited in place on the shown pane (hidden, it takes the half-typed text).
    bool switchWouldEndWork() const;
    // Shows a tab from code, as a click on it would. While the picon editor's work runs (a
    // transfer, an import, file work), which a switch ends by closing the editor, the tab stays:
    // false.
    bool showTab(int tab);
    void doBouquetStartAction();
    void initGUI();
    // The start holds the receiver check until it has asked what comes first (the documents it
    // was started with). The release runs the check asked for meanwhile once, for the receiver
    // current then, or drops it (run false: nobody's receiver, none chosen).
    void holdReceiverCheck();
    void releaseReceiverCheck(bool run);
    void SetMainWindowToDefaultSize();
    // The layout's size for the panes, with the menu bar above them.
    QSize defaultSize() const;
    // The tools on the Preferences tab's Boxes page (also from the About page).
    void showBoxesPage();
    // No receiver set up yet: the Boxes page says how to add one, and the window opens on it
    // rather than on the about page's stand-in.
    void showNoReceiverYet();

    // ---- receivers ----
    void CreateDreamboxMenu();
    void doTelnetInTerminal();
    // The panes start afresh for a receiver (initGUI), which drops the bouquet editor's unsaved
    // changes: asks first, on this window, whether they may go (Cancel the default). question:
    // what the user is about to do; action: the caption of the button that goes on.
    bool askToDropBouquetEdits(const QString& question, const QString& action);
    // The receiver's TV format (0-3) and remote-control model (the model table) as usable values:
    // a profile may carry anything; a value out of range gives the default 0.
    static int checkedTvFormat(int value);
    static int checkedRemoteModel(int value);

    // ---- quit ----
    // The quit path of the program: the checks, then the application ends. False when the
    // user kept it running.
    bool requestQuit();
    // The checks of requestQuit alone (the session manager's save asks them where it may):
    // false when the user keeps the program running.
    bool confirmQuit();
    // The session ends (a signal, the session manager): nobody may be there to answer, so what
    // runs is stopped without a question, also while the quit question waits, and the
    // application ends.
    void endForSession();
    RunningJobs runningJobs() const;
    // At quit: closes the program's other windows (those a window opened before it), then this
    // one, so that what each stores when it closes (bounds, columns, splitters, pane settings)
    // reaches the preference file.
    void closeWindowsForQuit();

    // ---- menus ----
    MenuInputs menuInputs() const;
    // Brings the menu items up to date now (state changed).
    void refreshMenus();
    // Routes a menu command: focused control and its parents, then this window, then the
    // application-level handlers. True when handled.
    bool routeCommand(const QString& itemName, int index = 0);

    // ---- menu handlers (true: handled) ----
    bool _EditPreferences_Action();
    bool _DreamboxBox_Action(int index);
    // Checks the receiver just chosen, as the Box menu does; wasOffline: the program was offline
    // when it was chosen.
    void checkChosenReceiver(bool wasOffline);
    bool _ToolsBouquet_Action();
    bool _ToolsZapStream_Action();
    bool _ToolsEPG_Action();
    bool _ToolsFTP_Action();
    bool _ToolsMessage_Action();
    bool _ToolsMovie_Action();
    bool _ToolsTelnet_Action();
    bool _ToolsTimer_Action();
    bool _AboutVeltrano_Action();
    bool _FileSaveAs_Action();
    bool _FileSpecial_Action();
    bool _FileOpen_Action();
    bool _FileNew_Action();
    bool _EditCopy_Action();
    bool _HelpVersionCheck_Action();
    bool _ToolsControl_Action(int index);
    bool _BoxFilesSatellitexml_Action();
    bool _BoxFilesTerrestrialxml_Action();
    bool _FileImport_Action();
    bool _FileExport_Action();
    bool _ToolsTeletext_Action();
    bool _FileSave_Action();
    bool _ToolsAudioTracks_Action();
    bool _ToolsSubChannels_Action();
    bool _ToolsTelnetTerminal_Action();
    bool _ToolsSatFinder_Action();
    bool _ToolsChannelInfo_Action();
    bool _ToolsTimeshiftSave_Action();
    bool _ToolsPlugins_Action();
    bool _ToolsMacTimer_Action();
    bool _ToolsDownloadManager_Action();
    bool _ToolsQuickControl_Action();
    bool _MountFTP_Action();
    bool _MountSambaConfiguration_Action();
    bool _MountSambaHarddisk_Action();
    bool _SpecialChangeBoxPassword_Action();
    bool _EditPaste_Action();
    bool _ToolsBootlogo_Action();
    bool _SpecialLogging_Action();
    bool _SpecialConvertMovie_Action();
    bool _SpecialConvertQueue_Action();
    bool _SpecialMountFolderinBox_Action();
    bool _ToolsPicon_Action();
    bool _EditFind_Action();
    bool _ToolsMovieTags_Action();
    bool _ToolsSpinner_Action();
    bool _Specialenigma2logging_Action();

    // The mount address of a receiver volume (the login as it stands).
    // The address of a receiver volume for the file manager: the user name, never the
    // password (the file manager asks for it).
    static QString mountUrl(const QString& scheme, const QString& user, const QString& address,
                            const QString& path);

    // ---- conversion queue ----
    // Set by the conversion queue window when the user confirmed its clean-up.
    bool doCleanUp = false;
    // Shows the queue window; after a confirmed clean-up, cleans up and shows it again.
    void doShowConvertQueue();
    // Brings the program to the front when the setting asks for it (after the Sat Finder).
    void bringToFrontAfterTool();
    void CleanUpMyConvertQueues();
    // A conversion job ended (finished, failed or stopped).
    void shConvert_Completed();
    // Removes the jobs whose status is above 1 (complete, aborted, canceled, failed);
    // waiting (0) and converting (1) jobs keep their order.
    template <class Queue, class StatusOf> static void removeFinishedJobs(Queue& queue, StatusOf statusOf) {
        for (qsizetype i = 0; i < queue.size();) {
            if (statusOf(queue[i]) > 1)
                queue.removeAt(i);
            else
                ++i;
        }
    }

    // ---- tray menu ----
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    // A command of the tray menu (TrayMenu::build).
    void trayCommand(const QString& command);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    wMain();
    ~wMain() override;
    void createControls();
    MainPane* makePane(int tab, const QString& caption, QWidget* page);
    MainPane* buildPane(int tab);
    void AddMenuHandlers();
    void setupTray();
    // A command's switch to a tab and its page; refused with a beep where showTab keeps the tab.
    bool showPaneTab(int tab, int subTab = -1);
    // Whether showTab would show the tab now.
    bool mayShowTab(int tab) const;
    void showBoxFile(const QString& file);
    // The checks passed: the windows may close and the application ends.
    void quitApplication();
    void mount(const QString& scheme, const QString& path);
    void afterNfsMount(const QString& answer);
    void setTitleForBox();
    bool editingACellOnShownPane() const;
    // The bouquet editor's receiver check, then its start action when the receiver answers.
    void checkReceiverForStartAction();
    // A message with an Ok button (through the hook in tests).
    void tellUser(const QString& message);
    // The about page shows File and Edit with Quit and Preferences only.
    void trimMenusForAboutPage();
    void enableItemsForState();

    MainPane* m_panes[7] = {};
    QWidget* m_pages[7] = {};
    bool m_building[7] = {};
    bool m_restScheduled = false;
    // What the built panes were told since, for a pane built later.
    std::optional<ReceiverInfo> m_receiverInfo;
    bool m_panesShown = false;
    bool m_noReceiverYet = false;
    bool m_switched = false;
    bool m_checkHeld = false;
    bool m_checkAsked = false;
    QList<QPointer<QAction>> m_trimmedForAbout;
    bool m_toolMenusShown = true;
    ChannelLogger* m_logger = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    int m_lastTab = 0;
    int m_routeIndex = 0;
    bool m_switching = false;
    bool m_quitting = false;
    bool m_quitAllowed = false;
    bool m_sessionEnding = false;
    bool m_opened = false;
    bool m_openOnBoxesPage = false;
};
