#pragma once
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>

class BevelButton;
class Canvas;
class CheckBox;
class CheckBoxAutoPrefs;
class DontSleepTimer;
class DisclosureTriangle;
class GroupBox;
class Label;
class LanguageSelectorClass;
class Listbox;
class NumbersLettersOnlyEditField;
class PopupMenu;
class RadioButton;
class TabPanel;
class TextField;
class Timer;
class WebServerSocket;

// The preferences pane: eight tabbed pages of settings. The Boxes page edits the receiver
// list (BoxesTable): the list of receivers, the fields of the selected one, the network type
// with the forwarded ports, HTTPS, the remote-control model, the picon path, the detected
// details, the receiver check and the network search. Every edit is written at once into the
// selected row and the current receiver. The General, Bouquets, EPG/Timer, Movies, FTP and
// Web Interface pages hold the program-wide settings; the Streaming page is built by the
// streaming folder into cStreamingPref.
//
// The pages' controls are the live settings: other parts read them by name through
// Globals::hooks().prefsControl, which the pane answers. Every control restores its value when
// the pane is built and stores it when the pane closes (storePages). The Web Interface page
// owns the web server's listening socket, its two-second start timer and the sleep veto.
class wPreferences : public QWidget {
    Q_OBJECT
public:
    explicit wPreferences(QWidget* parent = nullptr);
    ~wPreferences() override;

    // ---- controls of the Boxes page ----
    TabPanel* tpPrefs = nullptr;
    GroupBox* gbNetwork = nullptr;
    Listbox* lbBoxes = nullptr;
    // Elements 0-6, 8-10 and 16-19; nullptr for any other index.
    NumbersLettersOnlyEditField* efBoxData(int index) const { return m_efBoxData.value(index); }
    Label* Labels(int index) const { return m_labels.value(index); }
    BevelButton* bbAddBox = nullptr;
    BevelButton* bbRemoveBox = nullptr;
    GroupBox* GroupBox1 = nullptr;
    BevelButton* bbCheckBox = nullptr;
    Label* StaticText2 = nullptr;
    GroupBox* gbNetworkType = nullptr;
    RadioButton* rbNetworkType(int index) const { return m_rbNetworkType.value(index); }
    Canvas* cvInternetPorts = nullptr;
    Label* StaticText6(int index) const { return m_staticText6.value(index); }
    Label* stHttpPortHeadline = nullptr;
    Label* stHttpPort = nullptr;
    Label* stBoxNetworkTypeInfo1 = nullptr;
    Label* stBoxNetworkTypeInfo2 = nullptr;
    BevelButton* bbHttps = nullptr;
    BevelButton* bbFindBox = nullptr;
    CheckBox* cbCableBox = nullptr;
    GroupBox* GroupBox7 = nullptr;
    BevelButton* bbRemoteControlType = nullptr;
    Canvas* cBoxInfo = nullptr;
    DisclosureTriangle* dtBoxInfo = nullptr;
    GroupBox* GroupBox11 = nullptr;
    CheckBox* CheckBox2 = nullptr;
    // Says how to add a receiver while the list holds only the example of a first start.
    Label* stNoReceiverYet = nullptr;
    // Holders of the other pages, in tab order 2 to 8.
    Canvas* cGeneralPref = nullptr;
    // The General page: the program's group with the language chooser.
    GroupBox* gbGeneralVeltrano = nullptr;
    LanguageSelectorClass* bbLanguage = nullptr;
    // The labels of the other pages (element 31: "Language:"); nullptr for any other index.
    Label* StaticText4(int index) const { return m_staticText4.value(index); }
    CheckBoxAutoPrefs* cbCheckVersion = nullptr;
    CheckBoxAutoPrefs* cbShowBoxSelection = nullptr;
    CheckBoxAutoPrefs* cbWarnBeforeQuit = nullptr;
    CheckBox* cbShowTooltips = nullptr;
    CheckBoxAutoPrefs* cbCheckBoxIsAvailable = nullptr;
    GroupBox* gbTimeshift = nullptr;
    TextField* EditField1 = nullptr;
    Label* stTimeshiftPath = nullptr;
    GroupBox* GroupBox8 = nullptr;
    CheckBoxAutoPrefs* cbAutoTelnet = nullptr;
    CheckBox* cbTelnetColored = nullptr;
    GroupBox* gbPicons = nullptr;
    RadioButton* rbPicons(int index) const { return m_rbPicons.value(index); }
    BevelButton* bbChoosePiconFolder = nullptr;
    Label* stExternalPiconPath = nullptr;
    Label* stPiconIfo = nullptr;
    GroupBox* gbPlugins = nullptr;
    CheckBoxAutoPrefs* cbMarkInstalledFeedPlugins = nullptr;
    // Hidden, outside every page.
    CheckBoxAutoPrefs* cbOrganizePluginTypes = nullptr;

    // The Bouquets page.
    Canvas* cBouquetPref = nullptr;
    // Group boxes of the pages by index: 1 "At program start:", 2 the time zone, 13 the links.
    GroupBox* gbGroupBox(int index) const { return m_gbGroupBox.value(index); }
    RadioButton* rbAutoGetFromBox = nullptr;
    RadioButton* rbProgramStartBouquetDoNothing = nullptr;
    RadioButton* rbAutoLoadLastSettings = nullptr;
    GroupBox* GroupBox9 = nullptr;
    CheckBoxAutoPrefs* cbDeleteBouquetsBeforeUpload = nullptr;
    CheckBoxAutoPrefs* cbSatellitesXML = nullptr;

    Canvas* cStreamingPref = nullptr;

    // The EPG/Timer page.
    Canvas* cEPGTimerPref = nullptr;
    GroupBox* gbTimerOffset = nullptr;
    NumbersLettersOnlyEditField* efBoxTimerStartOffset = nullptr;
    NumbersLettersOnlyEditField* efBoxTimerEndOffset = nullptr;
    NumbersLettersOnlyEditField* efMacTimerStartOffset = nullptr;
    NumbersLettersOnlyEditField* efMacTimerEndOffset = nullptr;
    GroupBox* gbEPGList = nullptr;
    CheckBox* cbShowshortdescriptioninEPGlist = nullptr;
    // Hours, or hours and minutes ("5:30").
    NumbersLettersOnlyEditField* efTimeOffset = nullptr;
    Label* stGMTHours = nullptr;
    CheckBox* cbAutoGMTOffset = nullptr;
    GroupBox* gbEPGDoubleClick = nullptr;
    RadioButton* rbEpgDoubleClick(int index) const { return m_rbEpgDoubleClick.value(index); }

    // The Movies page.
    Canvas* cMoviesPref = nullptr;
    GroupBox* gbAllowScrub = nullptr;
    RadioButton* rbAllowVlcScrubYes = nullptr;
    RadioButton* rbAllowVlcScrubNo = nullptr;
    GroupBox* gbAfterMovieDownload = nullptr;
    RadioButton* rbMovieDownloadFinishedAction(int index) const { return m_rbMovieDownloadFinishedAction.value(index); }
    NumbersLettersOnlyEditField* efMovieDownloadFinishedAction = nullptr;
    GroupBox* gbAllowScrub1 = nullptr;
    CheckBoxAutoPrefs* cbGetMovieListAuto = nullptr;

    // The FTP page.
    Canvas* cFTPPref = nullptr;
    GroupBox* gbDragToTabs = nullptr;
    CheckBoxAutoPrefs* cbAskBeforeMovingFiles = nullptr;
    GroupBox* gbEditTextFiles = nullptr;
    Label* stEditWith = nullptr;
    PopupMenu* pmFtpTextEditor = nullptr;
    Label* stFtpEditInfo = nullptr;

    // The Web Interface page.
    Canvas* cWebinterfacePref = nullptr;
    GroupBox* gbGroupBoxWebIF = nullptr;
    CheckBoxAutoPrefs* cbStartWebIf = nullptr;
    CheckBoxAutoPrefs* cbWebInterfaceDoLogging = nullptr;
    Canvas* cvActive = nullptr;
    Label* stWebIFUserName = nullptr;
    Label* stWebIFPassword = nullptr;
    NumbersLettersOnlyEditField* efWebIfPassword = nullptr;
    NumbersLettersOnlyEditField* efWebIfUserName = nullptr;
    NumbersLettersOnlyEditField* efWebIfPort = nullptr;
    NumbersLettersOnlyEditField* efWebInterfaceTimeOut = nullptr;
    BevelButton* cbWebIfIsSecure = nullptr;
    Label* stWebIfExplonation = nullptr;
    // Why the server does not run, when a start failed; empty otherwise.
    Label* stWebIfProblem = nullptr;
    Label* stOpenWebInterface = nullptr;
    Label* stOpeniPhone = nullptr;
    CheckBoxAutoPrefs* cbPreventStandby = nullptr;
    BevelButton* bbOpenLogWindow = nullptr;
    // The listening socket (nullptr when the program has none), its start timer and the
    // sleep veto held while it listens with Prevent Standby set.
    WebServerSocket* WebServer = nullptr;
    Timer* tmStartWebIf = nullptr;
    DontSleepTimer* mySleepNotification = nullptr;

    // ---- the pages' settings ----
    // The current value of a page control by name, as Globals::hooks().prefsControl answers:
    // check boxes and radio buttons bool, text fields QString, the radio groups rbPicons,
    // rbEpgDoubleClick and MovieDownloadFinishedAction the chosen index (-1: none),
    // pmFtpTextEditor its shown text. Invalid for a name the pages do not have.
    QVariant control(const QString& name) const;
    // Every page control stores its value (once; at quit, before the file is written).
    void storePages();
    // The web server listens now.
    bool webServerListening() const;

    // ---- methods ----
    void GenerateOpenWebInterfaceString();
    void CreateBoxesPrefString();
    void ReCreateBoxesFromPrefString();
    void setBoxValues();
    void PlaceGroupbox();
    void RemoveBox();
    void doNewBox();
    void doExportBoxProfile();
    void doImportBoxProfile();
    // Replaces the receiver list with a profile file's and selects its first receiver (the
    // import without its dialog; also for a profile file opened as a document).
    void importBoxProfileFile(const QString& path);
    // Shows stNoReceiverYet until the receiver list is edited.
    void showNoReceiverYet();

    // ---- handlers ----
    void tpPrefs_Open();
    void tpPrefs_Close();
    bool lbBoxes_CellBackgroundPaint(class Graphics& g, int row, int column);
    void lbBoxes_Change();
    // While the program itself fills or re-selects the receiver list (no choice of the user's).
    bool fillingBoxList() const { return m_filling; }
    bool lbBoxes_KeyDown(const QString& key);
    // A contextual click on a receiver's row: forgetting its trusted HTTPS certificate.
    bool lbBoxes_MouseDown(int x, int y);
    void lbBoxes_Open();
    void efBoxData_TextChange(int index);
    bool efBoxData_MouseDown(int index, int x, int y);
    void efBoxData_LostFocus(int index);
    void bbAddBox_Action();
    void bbRemoveBox_Action();
    void bbCheckBox_Action();
    void rbNetworkType_Action(int index);
    void rbNetworkType_Open();
    void bbHttps_Action();
    void bbFindBox_Action();
    void cbCableBox_Action();
    bool bbRemoteControlType_MouseDown(int x, int y);
    void dtBoxInfo_Action();
    void dtBoxInfo_Open();
    void dtBoxInfo_Close();
    void CheckBox2_Action();
    void CheckBox2_Close();
    void gbGeneralVeltrano_Open();
    // General page.
    void cbShowBoxSelection_Action();
    void cbShowTooltips_Open();
    void cbShowTooltips_Action();
    void EditField1_Open();
    void EditField1_Close();
    void EditField1_TextChange();
    void cbTelnetColored_Open();
    void cbTelnetColored_Action();
    void cbTelnetColored_Close();
    void rbPicons_Open(int index);
    void rbPicons_Action(int index);
    void rbPicons_Close(int index);
    void bbChoosePiconFolder_Action();
    void stExternalPiconPath_Open();
    void stExternalPiconPath_Close();
    bool stExternalPiconPath_MouseDown(int x, int y);
    // Bouquets page.
    void rbBouquetStart_Open();
    void rbBouquetStart_Close();
    // EPG/Timer page.
    void efTimerOffsets_Open();
    void efTimerOffsets_Close();
    void cbShowshortdescriptioninEPGlist_Open();
    void cbShowshortdescriptioninEPGlist_Close();
    void efTimeOffset_Open();
    void efTimeOffset_TextChange();
    void efTimeOffset_Close();
    void cbAutoGMTOffset_Action();
    void rbEpgDoubleClick_Open();
    void rbEpgDoubleClick_Action(int index);
    void rbEpgDoubleClick_Close();
    // Movies page.
    void rbAllowVlcScrub_Open();
    void rbAllowVlcScrub_Close();
    void rbMovieDownloadFinishedAction_Open();
    void rbMovieDownloadFinishedAction_Action(int index);
    void rbMovieDownloadFinishedAction_Close();
    void efMovieDownloadFinishedAction_Open();
    void efMovieDownloadFinishedAction_Close();
    void efMovieDownloadFinishedAction_TextChange();
    // FTP page.
    void pmFtpTextEditor_Open();
    void pmFtpTextEditor_Change();
    bool pmFtpTextEditor_MouseDown(int x, int y);
    void pmFtpTextEditor_Close();
    // "Add...": the chooser, and the chosen editor as a new row.
    void addEditorApplication();
    // Rows of the editor list the user added (removable), between the fixed ones and "Add...".
    bool isAddedEditorRow(int row) const;
    int m_fixedEditorRows = 2;
    // Web Interface page.
    void cbStartWebIf_Action();
    void tmStartWebIf_Action();
    void WebServer_Failed(const QString& reason);
    void cbWebIfIsSecure_Open();
    void cbWebIfIsSecure_Action();
    void cbWebIfIsSecure_Close();
    void efWebIfFields_Open();
    void efWebIfFields_Close();
    void efWebIfUserName_TextChange();
    void efWebIfPassword_TextChange();
    void efWebIfPort_TextChange();
    void cbWebInterfaceDoLogging_Action();
    void bbOpenLogWindow_Action();
    void cbPreventStandby_Action();
    // Whether the sleep veto holds now: Prevent Standby set while the server listens.
    bool mySleepNotification_Sleep() const;
    // The tray's switch: Active toggled as a click does.
    void ToggleWebInterface();
    // The mobile interface's way back to plain HTTP: https off, listening stopped, and the
    // start armed again (its usual path).
    void RestartWebInterfaceAsHttp();
    // A new language was stored: offers to quit, so that it shows from the next start.
    void bbLanguage_UserChangedLanguage(const QString& code, bool isSystem);

    // ---- pane events and menu handlers ----
    void AddMenuHandlers();
    void Event_Close();
    bool Event_MouseDown(int x, int y);
    bool _FileImport_Action();
    bool _FileExport_Action();

    // What the pane needs of the windows around it.
    struct Hooks {
        // The main window's tab bar shows its last tab (Preferences). Default: true.
        std::function<bool()> preferencesTabShown;
        // The save and open dialogs of the profile files; empty text when cancelled.
        std::function<QString(const QString& suggestedName)> chooseExportFile;
        std::function<QString()> chooseImportFile;
        // The search sheet, shown modally within the main window.
        std::function<void()> showSearch;
        // The receiver information sheet after a successful check.
        std::function<void(const QString& model, const QString& webInterface, const QString& firmware,
                           const QString& image, const QString& frontProcessor, const QString& tuners)>
            showBoxInfo;
        // The question after a change of language: true for Quit.
        std::function<bool(const QString& question)> askLanguageQuit;
        // The folder chooser for picons and the chooser of an editor (an executable or a
        // .desktop file); empty text when cancelled.
        std::function<QString()> choosePiconFolder;
        std::function<QString()> chooseEditorApplication;
        // The Yes/No question on the main window; true for Yes.
        std::function<bool(const QString& question)> askYesNo;
        // Whether the Alt (Option) key is held; default: the keyboard's state.
        std::function<bool()> optionKey;
    };
    Hooks hooks;

    // What the pages tell the rest of the program; the application installs them.
    struct Links {
        // Tooltips shown or hidden program-wide.
        std::function<void(bool show)> showTooltips;
        // Coloured telnet output switched; byUser: by a click, not while the page opens.
        std::function<void(bool on, bool byUser)> telnetColored;
        // The streaming pane shows its picons or not.
        std::function<void(bool show)> showPicons;
        // A message with an Ok button on the main window (also while the pane is being
        // built); default: Globals::ShowInfo once the current event is done.
        std::function<void(const QString& text, const QString& explanation)> message;
    };
    static Links& links();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void CreateControls();
    void createGeneralControls();
    void createBouquetsControls();
    void createEpgTimerControls();
    void createMoviesControls();
    void createFtpControls();
    void createWebControls();
    // The one folder phones may browse (none: the file browser is off).
    void createPhoneFolderControls();
    void openPages();
    void installPrefsControl();
    void message(const QString& text, const QString& explanation);
    // Why Active cannot be set now (port, stream port, password); empty when it can.
    QString startRefusal(QString* explanation) const;
    void updateWebIfState();
    void updateSleepVeto();
    void showPiconFolderShort();
    QWidget* pageWidget(const QString& name) const;
    // Controls of the pages, placed in pane coordinates.
    GroupBox* makeGroup(QWidget* parent, const char* name, const QString& caption, int l, int t, int w, int h);
    CheckBoxAutoPrefs* makeAutoBox(QWidget* parent, const char* name, const QString& caption, bool defaultValue,
                                   int l, int t, int w, int h);
    CheckBox* makeBox(QWidget* parent, const char* name, const QString& caption, int l, int t, int w, int h);
    RadioButton* makeRadio(QWidget* parent, const QString& name, const QString& caption, int l, int t, int w,
                           int h);
    Label* makeLabel(QWidget* parent, const QString& text, int l, int t, int w, int h, double size = 0,
                     bool bold = false);
    NumbersLettersOnlyEditField* makeField(QWidget* parent, const char* name, int l, int t, int w, int h);
    // Places a page holder over its whole tab.
    void placeHolder(Canvas* holder);
    void connectTable();
    // The fields show the selected row; toReceiver also copies them into the current receiver
    // (a selection). A pane built after the start shows the row and changes nothing the start
    // did with the receiver (its generation, the title).
    void fillFromSelectedRow(bool toReceiver = true);
    // What the page shows of the current receiver: the port captions, the cable box, the
    // model field's width.
    void showBoxValues();
    void showCell(int row, int column);
    void rebuildList();
    void updateNetworkType();
    void updateNoReceiverYet();
    QWidget* mainWindow() const;
    // Places a control given in pane coordinates inside its parent.
    void put(QWidget* w, int left, int top, int width, int height);

    QMap<int, NumbersLettersOnlyEditField*> m_efBoxData;
    QMap<int, Label*> m_labels;
    QMap<int, RadioButton*> m_rbNetworkType;
    QMap<int, Label*> m_staticText6;
    QMap<int, Label*> m_staticText4;
    QMap<int, RadioButton*> m_rbPicons;
    QMap<int, GroupBox*> m_gbGroupBox;
    QMap<int, RadioButton*> m_rbEpgDoubleClick;
    QMap<int, RadioButton*> m_rbMovieDownloadFinishedAction;
    bool m_pagesStored = false;
    bool m_telnetColoredOpening = false;
    QMap<QWidget*, QPoint> m_origins;
    bool m_filling = false;
    bool m_opened = false;
    bool m_closed = false;
    bool m_noReceiverYet = false;
};
