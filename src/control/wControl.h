#pragma once
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/GlobalsDialogs.h"

#include <functional>
#include <memory>

#include "ui/MainPane.h"
#include "platform/ui/Placement.h"
#include "remote/RemoteControlHost.h"
#include "control/LogoFtpJob.h"

class BevelButton;
class Canvas;
class CanvasButtonQNL;
class ControlLifecycle;
class CheckBox;
class DoubleClickCanvasQNL;
class DropOnRowListbox;
class EditFieldQNL;
class FTPListing;
class FTPQueue;
class FTPSocket;
class GroupBox;
class Graphics;
class Label;
class MiniPicButtonQNL;
class NumbersLettersOnlyEditField;
class PluginClass;
struct InstalledPackages;
struct PluginContainerClass;
class PopupMenu;
class PushBevelButton;
class QMenu;
class QMimeData;
class RadioButton;
class ScrubText;
class SlideRectControl;
class TabPanel;
class TelnetConsole;
class TelnetQueue;
class TelnetSocketQNL;
class TextArea;
class TextField;
class Timer;
class ccLiveSearch;
class ccRemoteControls;
struct FTPResponse;

// The control pane: the tools that act on the current receiver directly, under one tab
// panel with six pages: Control (power, record, screenshots and the on-screen remote),
// Message (messages on the TV screen and the viewer's answer), Telnet, Plugins, Bootlogo and
// Spinner. Every control of the six pages is made here with its handlers bound; the handlers
// of the Telnet, Plugins, Bootlogo and Spinner pages are filled by their own sources
// (wControlTelnet.cpp, wControlPlugins.cpp, wControlBootlogo.cpp, wControlSpinner.cpp).
//
// Every receiver request runs on the receiver work queue: a key, a power command, a message,
// the answer poll, a screenshot; the pane shows the results when they arrive.
class wControl : public MainPane, public RemoteControlHost {
    Q_OBJECT
public:
    // The pages of tpControl.
    enum Page {
        PageControl = 0,
        PageMessage = 1,
        PageTelnet = 2,
        PagePlugins = 3,
        PageBootlogo = 4,
        PageSpinner = 5
    };

    explicit wControl(QWidget* parent = nullptr);
    ~wControl() override;

    // What the pane asks of the user and the system; tests replace them.
    struct Hooks {
        // A Yes/No question as a sheet on the window; true for Yes.
        std::function<bool(const QString& message, QWidget* window)> askYesNo;
        // The file to save to: prompt, suggested name, name filter; empty when cancelled.
        std::function<QString(const QString& prompt, const QString& suggestedName, const QString& filter)>
            chooseSaveFile;
        // A message with an Ok button on the main window.
        std::function<void(const QString& message)> showInfo;
        // The main window (questions are sheets on it); nullptr: the pane's own window.
        std::function<QWidget*()> mainWindow;
        // Whether the main window shows the control pane (its tool tab is this pane's).
        std::function<bool()> paneShown;
        // The package files to install (Plugins page); empty when cancelled.
        std::function<QStringList()> chooseIpkFiles;
        // Shows the FTP browser pane; revealInFtp then lists folder (ending in "/") there and
        // selects name once the listing arrives.
        std::function<void()> showFtpPane;
        std::function<void(const QString& folder, const QString& name)> revealInFtp;
        // A telnet session to the receiver in the user's terminal (the main window's, which
        // tells the user when no terminal can be opened).
        std::function<void()> telnetInTerminal;
    };
    static Hooks& hooks();

    // ---- MainPane ----
    void stopForSwitch() override;
    void showPane() override;
    void initForReceiver(const ReceiverInfo& info) override;
    void reloadForReceiver() override;
    int subTab() const override;
    void setSubTab(int tab) override;
    bool command(const QString& name) override;
    void fillMenuInputs(MenuInputs& in) const override;
    void windowResizing() override;
    void quitCleanUp() override;
    void stopForQuit(bool everything) override;

    // ---- RemoteControlHost ----
    ccRemoteControls* remoteContainer() const override { return ccRemoteControls1; }
    void doGrabImage() override;

    // ---- properties the pages share ----
    // The Telnet page's session, history and quick commands (wControlTelnet.cpp).
    TelnetConsole* telnetConsole = nullptr;
    qint32 clickX = 0;
    qint32 clickY = 0;
    qint32 BootlogoEditPicLeft = 0;
    qint32 BootlogoEditPicTop = 0;
    qint32 BootlogoEditPicRight = 0;
    qint32 BootlogoEditPicBottom = 0;
    qint32 ClickTop = 0;
    qint32 ClickLeft = 0;
    // The crop frame is being moved: the ghost frame stands in for it on screen, while the
    // frame itself stays shown (undrawn) and keeps the mouse until the release.
    bool CropFrameMoving = false;
    QStringList LogoPath;
    QString FtpDestinationFolder; // folders and files are kept as paths; empty: none
    QString ActionAfterFtpAction;
    QString LastFtpFile;
    QString PluginsFTPAktion;
    QString PluginReadDirectory;
    // Telnet could not say which package folder the receiver keeps: the FTP listing tells.
    bool PluginReadFolderUnchecked = false;
    std::shared_ptr<TelnetQueue> myTelnetQueue;
    qint32 LastlbPluginTypeListIndex = 0;
    QString SpinnerFolder;
    std::shared_ptr<FTPQueue> myFTPQueue;
    QList<QPixmap> myPNGs;
    qint32 spinnerCount = 0;
    QString FTPAction;
    QStringList myDroppedIPKs;
    bool InstalledFromFeed = false;
    // The program is quitting: windows that close now ask nothing.
    bool m_quitting = false;
    QList<std::shared_ptr<PluginClass>> myPlugins;
    bool showPluginUpgrades = false;
    bool BlackSpinnerBackground = false;
    QColor SpinnerBackgroundColor = Qt::black;
    QString GifLibraryFolder;

    // ---- controls ----
    TabPanel* tpControl = nullptr;
    // Control page
    GroupBox* gbScreenshot = nullptr;
    RadioButton* rbScreenShotType(int index) const { return m_rbScreenShotType.value(index); }
    Canvas* cScreenshotWidth = nullptr;
    NumbersLettersOnlyEditField* tfScreenshotWidth = nullptr;
    Label* Label1 = nullptr;
    Canvas* cScreenshot = nullptr;
    GroupBox* GroupBox1 = nullptr;
    BevelButton* bbStandby = nullptr;
    BevelButton* bbRestartEnigma = nullptr;
    BevelButton* bbRebootBox = nullptr;
    BevelButton* bbDeepSleep = nullptr;
    BevelButton* bbRecord = nullptr;
    ccRemoteControls* ccRemoteControls1 = nullptr;
    // Message page
    Timer* tAnswer = nullptr;
    GroupBox* gbMessage = nullptr;
    GroupBox* gbMessageCaption = nullptr;
    TextField* efMessageCaption = nullptr;
    GroupBox* GroupBox4 = nullptr;
    Label* StaticText2 = nullptr;
    TextField* efDuration = nullptr;
    ScrubText* StaticText3 = nullptr;
    GroupBox* gbMessageType = nullptr;
    PopupMenu* popMessageType = nullptr;
    GroupBox* gbMessageAnswer = nullptr;
    Label* stAnswer = nullptr;
    GroupBox* cbMessage = nullptr;
    EditFieldQNL* efMessage = nullptr;
    BevelButton* BevelButton1 = nullptr;
    Label* StaticText6 = nullptr;
    // Telnet page
    GroupBox* GroupBox5 = nullptr;
    EditFieldQNL* efShellOut = nullptr;
    Canvas* cvTelnetColorInfo = nullptr;
    Label* stColorInfo(int index) const { return m_stColorInfo.value(index); }
    Label* stTelnetQM = nullptr;
    SlideRectControl* TelnetSlideControl = nullptr;
    DropOnRowListbox* lbQuickCommands = nullptr;
    BevelButton* bbClearLog = nullptr;
    Canvas* cForCursor2 = nullptr;
    Canvas* cForCursor = nullptr;
    GroupBox* gbTelnetInputField = nullptr;
    TextField* efShellIn = nullptr;
    BevelButton* bbTelnetFastMenu = nullptr;
    BevelButton* bbAddTelnetFastmenu = nullptr;
    BevelButton* pbExecute = nullptr;
    BevelButton* bbNewTelnetWindow = nullptr;
    MiniPicButtonQNL* bbToggleFavorites = nullptr;
    CheckBox* cbInvert = nullptr;
    GroupBox* GroupBox8 = nullptr;
    BevelButton* bbStartTelnet = nullptr;
    BevelButton* bbExit = nullptr;
    // Plugins page
    BevelButton* bbPluginInfo = nullptr;
    BevelButton* bbReadPlugins = nullptr;
    TextArea* taInfo = nullptr;
    DropOnRowListbox* lbPluginFiles = nullptr;
    BevelButton* bbOpenPlugin = nullptr;
    DropOnRowListbox* lbPluginName = nullptr;
    DropOnRowListbox* lbPluginType = nullptr;
    SlideRectControl* SlideRectControlPlugins = nullptr;
    BevelButton* bbRemovePlugins = nullptr;
    DropOnRowListbox* lbPluginListFiles = nullptr;
    Canvas* cHidePluginsOnEnigmal2 = nullptr;
    Timer* dropIpkTimer = nullptr;
    Label* Label2(int index) const { return m_Label2.value(index); }
    BevelButton* bbFeed = nullptr;
    SlideRectControl* SlideRectControlPluginsHor = nullptr;
    ccLiveSearch* ccPluginLiveSearch = nullptr;
    GroupBox* GroupBox2 = nullptr;
    Label* lObjectCount = nullptr;
    SlideRectControl* SlideRectControlPluginsHor1 = nullptr;
    BevelButton* bbUpgrades = nullptr;
    BevelButton* bbInstallUpgrade = nullptr;
    FTPSocket* myFTPSocketPlugins = nullptr;
    TelnetSocketQNL* PluginTelnetSocket = nullptr;
    Timer* tRevealInFtpTool = nullptr;
    Timer* tRevealInFtpTool1 = nullptr;
    // Bootlogo page
    GroupBox* gbBootlogoPreview = nullptr;
    Canvas* cBootlogo = nullptr;
    Label* stBootlogoSourceImage = nullptr;
    Label* stBootlogoSource = nullptr;
    CanvasButtonQNL* bbCropBootlogo = nullptr;
    BevelButton* bbBootlogoPutInBox = nullptr;
    GroupBox* GroupBox7 = nullptr;
    RadioButton* rbBootlogoTvFormat(int index) const { return m_rbBootlogoTvFormat.value(index); }
    DoubleClickCanvasQNL* cCropBootlogo = nullptr;
    Canvas* dummy = nullptr;
    BevelButton* bbBootlogoBackup = nullptr;
    FTPSocket* myFTPSocketBootlogo = nullptr;
    BevelButton* bbBootlogoGetFromBox = nullptr;
    BevelButton* bbBootlogoSaveAs = nullptr;
    // Spinner page
    GroupBox* gbSpinner = nullptr;
    Canvas* cSpinnerPreview = nullptr;
    Canvas* cSpinnerPlayback = nullptr;
    Timer* spinnerPlaybackTimer = nullptr;
    Timer* FTPSpinnerPollTimer = nullptr;
    FTPSocket* myFTPSocketSpinner = nullptr;
    PushBevelButton* bbUploadSpinner = nullptr;
    GroupBox* gbSpinnerInfo = nullptr;
    Canvas* cSpinnerInfo = nullptr;
    Label* lGifCount = nullptr;
    Label* lGifSize = nullptr;
    PushBevelButton* bbDownloadSpinner = nullptr;
    BevelButton* bbOpen = nullptr;
    BevelButton* bbSaveSpinner = nullptr;
    PushBevelButton* cbSpinner8Bit = nullptr;

    // ---- Control page (power, record, keys, screenshots) ----
    void initControl();
    void PlaceRemote();
    void ShowScreenshotContextMenu(bool atKeyboardPosition);
    void doSaveSaveAs();
    // Whether a screenshot is being fetched.
    bool grabRunning() const { return m_grabRunning; }
    // The screenshot type chosen (0-2), -1 when none is selected.
    int screenshotType() const;
    // The caption of type button index: Enigma1 receivers grab the OSD and the LCD where
    // Enigma2 receivers grab the video alone and the OSD.
    static QString screenshotTypeCaption(int index, bool enigma1);
    // The screenshot as the picture export and the clipboard get it.
    QImage screenshotForExport() const;
    // Writes the screenshot to a file of the user's choice (PNG or a format the name asks
    // for); true when written.
    bool exportScreenshot();
    void copyScreenshot();

    // ---- Message page ----
    void doSendMessage();
    void doRequestMessageAnswer();
    // Whether the answer of a yes/no message is being polled now.
    bool answerPolling() const;
    // A pane switch, or a receiver that does not answer, holds the polling; the question still
    // waits for its answer, and the polling goes on when the pane is shown again.
    void stopAnswerPolling() { pauseAnswerPolling(); }
    void resumeAnswerWait() { resumeAnswerPolling(); }
    // A yes/no question sent waits for its answer (polled now or held).
    bool answerAwaited() const { return m_answerAwaited; }

    // ---- window events ----
    // The pane's opening and closing: every control of the six pages, then the pane. It opens
    // when it is made and closes with its window; tests close it directly.
    void openPane();
    void closePane();
    void Event_Open();
    void Event_Close();
    void Event_Resizing();
    void Event_Resized();
    bool Event_KeyDown(const QString& key);
    bool _EditFindNext_Action();

    // ---- members of the other pages that the Control and Message pages call ----
    void doAutoTelnet();
    void doStartTelnet();
    // Edit > Find on the Telnet page: a find bar over the console output.
    bool MenuFindEditActionTelnet();
    void UpdateTelnetQuickCommands();
    void doShowEditTelnetCommands(qint32 index);
    void DoReadPlugins();
    void ConnectToFTPPlugins();
    void e2PluginInstall(const QStringList& files);
    void doInstalle2PluginDialog();
    void DoRemovePlugin();
    void doOpenFeedWindow();
    void DoGlobalPluginSearch();
    void doPluginContextualClick(bool atTopOfWindow);
    void KeyDownPluginTool(const QString& key, bool fromNameList);
    void getUpgradablePlugins();
    void doSetUpgradablePlugins(const QString& output);
    void doUpgradeAllPlugins();
    void CreateBootlogoPic(const QImage& picture);
    void doCropBootlogo();
    void doBootlogoCropButton();
    void showBootlogoContextMenu(bool atKeyboardPosition);
    void showSpinnerContextMenu(bool atKeyboardPosition);
    void SaveSpinnerFolder();
    void SaveSpinnerGif();

    // ---- Bootlogo page (wControlBootlogo.cpp, wControlBootlogoBox.cpp) ----
    void OpenBootLogoImage(const QString& file);
    // true for an MVI file (by its name), which is then decoded and opened, and offered for
    // upload when it is a logo of the receiver's firmware.
    bool isMviFile(const QString& file);
    void OpenDialogBootlogo();
    void doFileOpen();
    void doPasteBootlogo();
    void doDragedBootlogo(const QImage& picture, const QString& name);
    // The kinds menu of the receiver's firmware; each item's data is the kind's file name,
    // after command and a NUL when a command is given.
    QMenu* GetBootlogoMenuItem(bool allEnabled, const QString& command, QWidget* parent) const;
    void SaveBootlogoAsMvi(const QString& name);
    void DownloadBootlogoFromBox(const QString& name);
    void UploadMviFileToBox(const QString& file);
    void PutBootlogoToBox(const QString& name);
    void BackupBoxLogos();
    void RestoreBootlogos();
    bool CursorOverBootlogoEditPic(int x, int y) const;
    // Where the source picture lies in the preview in crop mode (canvas coordinates).
    QRect bootlogoEditRect() const;
    bool exportBootlogo();
    void copyBootlogo();
    int bootlogoTvFormat() const;
    bool logoTransferRunning() const;
    // Where the receiver's files are kept before the program changes them:
    // "<Veltrano_Files>/Receiver Backups/<receiver>/<what>".
    static QString receiverBackupFolder(const QString& what);
    // A backup folder of kind ("Boot Logos", "Spinner") named by the time of day to the second.
    static QString stampedBackupFolder(const QString& kind);
    // Makes the backup folder and answers its path (empty when it cannot be made). A backup taken
    // in the same second as an earlier one gets a folder of its own: written into the earlier
    // one, it would replace the very files a restore is about to put back.
    static QString makeBackupFolder(const QString& stamped);

    // ---- Spinner page (wControlSpinner.cpp) ----
    void OpenAnimGif(const QString& file);
    void OpenAnimGifDialog();
    void DoGifLibrary();
    void DropSpinnerFolder(const QString& folder);
    void OpenSpinnerFolderDialog();
    void getSpinnerFromBox();
    void PutSpinnerToBox();
    bool spinnerTransferRunning() const;
    static QString spinnerWorkFolder();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // ---- creation, one page each (wControlLayout*.cpp) ----
    void CreateControls();
    void createControlPage(QWidget* page);
    void createMessagePage(QWidget* page);
    void createTelnetPage(QWidget* page);
    void createPluginsPage(QWidget* page);
    void createBootlogoPage(QWidget* page);
    void createSpinnerPage(QWidget* page);
    void bindTelnetPage();
    void bindPluginsPage();
    void bindBootlogoPage();
    void bindSpinnerPage();

    // ---- tab panel ----
    void tpControl_Change();
    void tpControl_Open();
    void tpControl_Close();
    bool tpControl_MouseDown(int x, int y);

    // ---- Control page handlers ----
    void GrabThreat_Run(int type, const QString& width);
    void gbScreenshot_Open();
    void rbScreenShotType_Open(RadioButton* sender);
    void rbScreenShotType_Close(RadioButton* sender);
    void rbScreenShotType_Action(RadioButton* sender);
    void tfScreenshotWidth_LostFocus();
    void tfScreenshotWidth_Open();
    void tfScreenshotWidth_Close();
    bool tfScreenshotWidth_ReturnKeyAction();
    void cScreenshot_Paint(Graphics& g);
    bool cScreenshot_MouseDown(int x, int y);
    void bbStandby_Action();
    void bbRestartEnigma_Action();
    void bbRestartEnigma_Open();
    void bbRebootBox_Action();
    void bbRebootBox_Close() {}
    void bbRebootBox_Open();
    void bbDeepSleep_Action();
    void bbDeepSleep_Open();
    bool bbRecord_MouseDown(int x, int y);
    void bbRecord_Action() {}
    void bbRecord_Open();
    void showRecordMenu(bool recording);
    void powerCommand(const QString& question, std::function<void()> command);
    void applyScreenshot(const QImage& picture);
    // Writes a picture in the format its name asks for (PNG without one); a failure is told.
    bool writePicture(const QImage& picture, const QString& path);
    void saveTelnetSession();

    // ---- Message page handlers ----
    void tAnswer_Action();
    void gbMessageCaption_Open();
    void efMessageCaption_Open();
    void efMessageCaption_Close();
    void GroupBox4_Open();
    bool StaticText2_MouseDown(int x, int y);
    void StaticText2_MouseEnter();
    void StaticText2_MouseExit();
    void efDuration_Open();
    void efDuration_Close();
    void StaticText3_Action(int value);
    void StaticText3_Open();
    void gbMessageType_Open();
    void popMessageType_Change();
    void popMessageType_Open();
    void gbMessageAnswer_Open();
    void cbMessage_Open();
    void efMessage_Open();
    void efMessage_Close();
    void BevelButton1_Action();
    // On: a question starts waiting for its answer. Off: it waits no more.
    void setAnswerPolling(bool on);
    void pauseAnswerPolling();
    void resumeAnswerPolling();

    // ---- Telnet page handlers (wControlTelnet.cpp) ----
    void GroupBox5_Open();
    bool efShellOut_ContextClick();
    void efShellOut_Open();
    void cvTelnetColorInfo_Open();
    void cvTelnetColorInfo_Close();
    void stColorInfo_Open(Label* sender);
    bool stTelnetQM_MouseDown(int x, int y);
    void stTelnetQM_MouseEnter();
    void stTelnetQM_MouseExit();
    void stTelnetQM_Open();
    void TelnetSlideControl_Open();
    void TelnetSlideControl_Double_Click(int x, int y);
    void TelnetSlideControl_EdgeAction(bool open);
    void lbQuickCommands_Change();
    bool lbQuickCommands_MouseDown(int x, int y);
    void lbQuickCommands_Open();
    bool lbQuickCommands_KeyDown(const QString& key);
    void lbQuickCommands_LostFocus();
    void bbClearLog_Action();
    void bbClearLog_Open();
    void cForCursor2_Open();
    void cForCursor_MouseEnter();
    void cForCursor_Open();
    void gbTelnetInputField_Open();
    bool gbTelnetInputField_MouseDown(int x, int y);
    bool efShellIn_KeyDown(const QString& key);
    void efShellIn_TextChange();
    bool bbTelnetFastMenu_MouseDown(int x, int y);
    void bbAddTelnetFastmenu_Action();
    void pbExecute_Open();
    void pbExecute_Action();
    void bbNewTelnetWindow_Action();
    void bbToggleFavorites_Action();
    void cbInvert_Action();
    void cbInvert_Open();
    void cbInvert_Close();
    bool bbStartTelnet_MouseDown(int x, int y);
    void bbStartTelnet_Action();
    void bbExit_Action();
    void bbExit_Open();
    void makeTelnetConsole();

    // ---- Plugins page handlers (wControlPlugins.cpp) ----
    void bbPluginInfo_Action();
    void bbReadPlugins_Action();
    bool taInfo_KeyDown(const QString& key);
    bool taInfo_MouseDown(int x, int y);
    void lbPluginFiles_Change();
    bool lbPluginFiles_CellTextPainting(Graphics& g, int row, int column);
    bool lbPluginFiles_KeyDown(const QString& key);
    bool lbPluginFiles_MouseDown(int x, int y);
    void bbOpenPlugin_Open();
    void bbOpenPlugin_Action();
    void lbPluginName_Change();
    void lbPluginName_Open();
    void lbPluginName_DoubleClick(int x, int y);
    bool lbPluginName_MouseDown(int x, int y);
    bool lbPluginName_KeyDown(const QString& key);
    void lbPluginType_Open();
    void lbPluginType_Change();
    bool lbPluginType_KeyDown(const QString& key);
    bool lbPluginType_MouseDown(int x, int y);
    bool lbPluginType_CellTextPainting(Graphics& g, int row, int column);
    void SlideRectControlPlugins_Open();
    void SlideRectControlPlugins_SizeAction();
    void SlideRectControlPlugins_EdgeAction(bool open);
    void SlideRectControlPlugins_MouseDownAction();
    void SlideRectControlPlugins_MouseUpAction();
    void bbRemovePlugins_Action();
    void lbPluginListFiles_Open();
    void lbPluginListFiles_DoubleClick(int x, int y);
    bool lbPluginListFiles_KeyDown(const QString& key);
    void cHidePluginsOnEnigmal2_Paint(Graphics& g);
    void cHidePluginsOnEnigmal2_Open();
    bool cHidePluginsOnEnigmal2_MouseDown(int x, int y);
    void cHidePluginsOnEnigmal2_DropObject(const QMimeData* item, int action);
    void passPackageDropsToDropArea(QWidget* page);
    void dropIpkTimer_Action();
    void bbFeed_Action();
    void SlideRectControlPluginsHor_Open();
    void SlideRectControlPluginsHor_SizeAction();
    void ccPluginLiveSearch_Open();
    void ccPluginLiveSearch_TextChange();
    void ccPluginLiveSearch_ReturnAction();
    void ccPluginLiveSearch_escKeyPressed();
    void lObjectCount_Open();
    void SlideRectControlPluginsHor1_Open();
    void SlideRectControlPluginsHor1_SizeAction();
    bool pluginFileShownAsLines() const;
    void hideUnusedPluginFileView();
    void SlideRectControlPluginsHor1_MouseDownAction();
    void bbUpgrades_Action();
    bool bbUpgrades_MouseDown(int x, int y);
    void bbInstallUpgrade_Action();
    void myFTPSocketPlugins_LoggedIn();
    void myFTPSocketPlugins_ListReceived(const FTPListing& listing, bool allFiles);
    void PluginTelnetSocket_LoginSuccess();
    void PluginTelnetSocket_QueueChanged(const std::shared_ptr<TelnetQueue>& queue, qint32 index);
    void PluginTelnetSocket_QueueCompleted(const std::shared_ptr<TelnetQueue>& queue);
    void PluginTelnetSocket_Error(qint32 code, const QString& text);
    void PluginTelnetSocket_LoginFailed();
    void tRevealInFtpTool_Action();
    void tRevealInFtpTool1_Action();
    void showInstalledPackages(const InstalledPackages& packages);
    std::shared_ptr<PluginContainerClass> selectedPluginContainer() const;
    std::shared_ptr<PluginClass> selectedPlugin() const;
    void fillPluginNames(bool filtered);
    QStringList selectedPackages(bool* allUpgradeable) const;
    void upgradeSelectedPlugins();
    void pluginJobClosed();
    void askRestartEnigma();
    void upgradeCheckFailed(const QString& why);
    // The installed packages could not be read: the info window closes and the user learns why.
    void pluginReadFailed(const QString& why);
    void pluginFtpUnreachable();
    // The listing of an unchecked package folder was refused or empty: the other folder, or the end.
    bool pluginFolderNotThere();

public:
    // A right click, or a click with Control held: the press asks for a context menu.
    static bool isContextClick();
    // The Bootlogo and Spinner pages' handlers; the tests drive them as the controls do.
    // ---- Bootlogo page handlers (wControlBootlogo.cpp) ----
    void gbBootlogoPreview_Open();
    void gbBootlogoPreview_DropObject(const QMimeData* item, int action);
    void cBootlogo_Paint(Graphics& g);
    bool cBootlogo_MouseDown(int x, int y);
    void cBootlogo_MouseDrag(int x, int y);
    void cBootlogo_MouseUp(int x, int y);
    void cBootlogo_MouseMove(int x, int y);
    void stBootlogoSourceImage_Open();
    bool stBootlogoSourceImage_MouseDown(int x, int y);
    bool stBootlogoSource_MouseDown(int x, int y);
    void stBootlogoSource_Open();
    void bbCropBootlogo_Action();
    void bbCropBootlogo_Open();
    bool bbBootlogoPutInBox_MouseDown(int x, int y);
    void bbBootlogoPutInBox_Open();
    void rbBootlogoTvFormat_Action(RadioButton* sender);
    void cCropBootlogo_Paint(Graphics& g);
    void cCropBootlogo_Open();
    bool cCropBootlogo_MouseDown(int x, int y);
    void cCropBootlogo_MouseDrag(int x, int y);
    void cCropBootlogo_MouseUp(int x, int y);
    void cCropBootlogo_DoubleClick(int x, int y);
    void dummy_Paint(Graphics& g);
    bool bbBootlogoBackup_MouseDown(int x, int y);
    void bbBootlogoBackup_Open();
    bool bbBootlogoGetFromBox_MouseDown(int x, int y);
    void bbBootlogoGetFromBox_Open();
    bool bbBootlogoSaveAs_MouseDown(int x, int y);
    void bbBootlogoSaveAs_Open();

    // ---- Spinner page handlers (wControlSpinner.cpp) ----
    void gbSpinner_Open();
    void gbSpinner_DropObject(const QMimeData* item, int action);
    void cSpinnerPreview_Paint(Graphics& g);
    bool cSpinnerPreview_MouseDown(int x, int y);
    void cSpinnerPreview_MouseUp(int x, int y);
    void cSpinnerPreview_MouseDrag(int x, int y);
    void cSpinnerPlayback_Paint(Graphics& g);
    void spinnerPlaybackTimer_Action();
    void FTPSpinnerPollTimer_Action();
    void bbUploadSpinner_Action();
    void lGifCount_Open();
    void lGifSize_Open();
    void bbDownloadSpinner_Action();
    void bbOpen_Open();
    void bbOpen_Action();
    void bbOpen_Close();
    void bbSaveSpinner_Action();
    void cbSpinner8Bit_Open();
    void cbSpinner8Bit_Close();

private:
    Label* makeLabel2(QWidget* parent, int index, const QString& text, QRect paneRect,
                      Placement::Locks locks);
    QList<ControlLifecycle*> controlLifecycles() const;
    void sendTypedKey(const QString& key);
    void bootlogoKey(const QString& key);
    QWidget* mainWindow() const;
    bool askYesNo(const QString& message,
                  Globals::DefaultAnswer answer = Globals::DefaultAnswer::Action) const;
    bool askYesNo(const QString& message, const QString& explanation,
                  Globals::DefaultAnswer answer = Globals::DefaultAnswer::Action) const;
    // A message with an Ok button (and the debug log).
    void tellUser(const QString& message) const;
    bool logoCommand(const QString& name);
    void initLogoPages(const ReceiverInfo& info);

    // ---- Bootlogo page helpers ----
    void takeBootlogoSource(const QImage& picture, const QString& label);
    // Decodes an MVI file off the GUI thread; done gets the JPEG's path (it may not exist).
    void decodeMvi(const QString& file, std::function<void(const QString& jpg)> done);
    bool clearBootlogo(bool emptyLabel);
    void setBootlogoTvFormat(const ReceiverInfo& info);
    QPoint bootlogoCanvasOrigin() const;
    void convertBootlogo(const QString& target, std::function<void(const QString& error)> done);
    QString chooseBootlogoKind(BevelButton* button, bool allEnabled);
    void chooseBootlogoBackground();
    LogoFtpJob::Step logoDownloadStep(const QStringList& paths, const QString& folder, bool beforeChange);
    QList<LogoFtpJob::Step> logoUploadSteps(const QList<QPair<QString, QString>>& files);
    void startLogoTransfer(const QList<LogoFtpJob::Step>& steps, std::function<void(const QString&)> done);
    // Tells the end of a logo upload: its error, and each logo whose mode the server did not keep.
    void tellUploadEnd(const QString& error);

    // ---- Spinner page helpers ----
    void resetSpinnerTab();
    void takeSpinnerFolder(const QString& frames, const QString& caption);
    void openSpinnerFolderCopy(const QString& folder);
    void fetchDroppedGif(const QString& address);
    void addSpinnerOpenItems(QMenu* menu, const QString& gifTag);
    bool runSpinnerCommand(const QString& tag);
    bool spinnerLoaded();
    QList<LogoFtpJob::Step> spinnerUploadSteps(const QString& folder);

    QList<RadioButton*> m_rbScreenShotType;
    QList<Label*> m_stColorInfo;
    QList<Label*> m_Label2;
    QList<RadioButton*> m_rbBootlogoTvFormat;
    QList<QWidget*> m_pages;
    bool m_grabRunning = false;
    bool m_grabOverlay = false;
    bool m_answerPolling = false;
    bool m_answerAwaited = false;
    // Counts the times polling stopped, so that a poll under way then is dropped.
    int m_answerGeneration = 0;
    bool m_opened = false;
    // Counts the files asked for on the Plugins page, so that only the last one is shown.
    int m_pluginFileGeneration = 0;
    int m_pluginFileRowAtDrag = 0;
    bool m_closed = false;
    // Shift with the key being handled.
    bool m_keyShift = false;
    // The transfers of the Bootlogo and Spinner pages, each over its page's socket.
    LogoFtpJob* m_logoFtp = nullptr;
    LogoFtpJob* m_spinnerFtp = nullptr;
    // Files a backup asked for that the receiver does not have.
    QStringList m_logoAbsent;
    // The logos an upload put in place with another mode than they had (FTPQueue::ModesNotKept).
    QStringList m_logoModesNotKept;
    bool m_settingTvFormat = false;
};
