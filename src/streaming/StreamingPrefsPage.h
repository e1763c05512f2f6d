#pragma once
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class BevelButton;
class Canvas;
class CheckBox;
class CheckBoxAutoPrefs;
class GroupBox;
class Label;
class NumbersLettersOnlyEditField;
class PopupMenu;
class QWidget;
class RadioButton;
class TabPanel;
class VLCShell;

// The Streaming page of the preferences pane, built into the pane's page holder
// (cStreamingPref): how VLC shows a stream here, how a stream is recorded to disk, and how it
// is transcoded and offered on the network (presets, viewers' login, public address, port).
//
// While the program runs the controls are the streaming settings: the shared helpers and the
// other panes read (and the web interface sets) them by name through
// Globals::hooks().prefsControl and setPrefsControl, which this page answers for its controls.
// Every control restores its value right after the page is built and stores it when the main
// window closes.
class StreamingPrefsPage : public QObject {
    Q_OBJECT
public:
    // holder: the pane's empty page container (on the pane's Streaming tab); pane: the
    // preferences pane.
    StreamingPrefsPage(QWidget* holder, QWidget* pane);
    ~StreamingPrefsPage() override;

    // What the page needs of the windows around it; the defaults do without them.
    struct Hooks {
        // The streaming pane's three stream buttons underlined (they act on the selected
        // channel) or not.
        std::function<void(bool underline)> underlineStreamButtons;
        // The web interface's port (efWebIfPort); default: the stored preference.
        std::function<QString()> webInterfacePort;
        // The main window for sheets, messages and focus; default: the program's main window.
        std::function<QWidget*()> mainWindow;
    };
    static Hooks& hooks();

    // The receiver the main window prepares the panes for: the grey-channel option and the
    // stream-button choice work for Enigma2 receivers only.
    void initForReceiver(bool enigma2);
    // Stores every control's value (at quit, before the preference file is written).
    void storeSettings();

    // The value of a control by name, as Hooks::prefsControl answers; invalid when the page
    // has no such control.
    QVariant control(const QString& name) const;
    // Sets a control by name as the web interface does (checked: a value the control cannot
    // hold is refused, false, and changes nothing).
    bool setControl(const QString& name, const QVariant& value);

    QStringList NetworkStreamPresets;

    // ---- controls (the page's names) ----
    QWidget* cStreamingPref = nullptr;
    CheckBoxAutoPrefs* cbGrayOutNotStreamableChannels = nullptr;
    CheckBoxAutoPrefs* cbStreamToolOptimize = nullptr;
    GroupBox* gbStreamButtons = nullptr;
    RadioButton* rbPrefStreamChannelTo(int index) const { return m_rbPrefStreamChannelTo.value(index); }
    GroupBox* GroupBox3 = nullptr;
    BevelButton* bbVLCPath = nullptr;
    BevelButton* bbResetVLC = nullptr;
    TabPanel* tpStreaming = nullptr;
    // VLC tab
    CheckBoxAutoPrefs* cbVLCFullScreen = nullptr;
    CheckBoxAutoPrefs* cbVlcHalfSize = nullptr;
    CheckBoxAutoPrefs* cbCustomSize = nullptr;
    Canvas* cCustomSize = nullptr;
    NumbersLettersOnlyEditField* tfVLCWidth = nullptr;
    NumbersLettersOnlyEditField* tfVLCHeight = nullptr;
    BevelButton* bbVlcCustomSize = nullptr;
    CheckBoxAutoPrefs* cbVLCStreamOnTop = nullptr;
    CheckBoxAutoPrefs* cbVlcWindowDecorations = nullptr;
    CheckBoxAutoPrefs* cbStreamDeinterlacedToVLC = nullptr;
    PopupMenu* pmDeinterlaceMode = nullptr;
    CheckBoxAutoPrefs* cbVlcVideoTitleShow = nullptr;
    Canvas* cVlcTitleShow = nullptr;
    NumbersLettersOnlyEditField* tfVlcTitleShowDuration = nullptr;
    CheckBoxAutoPrefs* cbKeepVeltranoinFocus = nullptr;
    // Disk tab
    GroupBox* GroupBox10 = nullptr;
    RadioButton* rbStreamAudioTracks(int index) const { return m_rbStreamAudioTracks.value(index); }
    CheckBox* cbRevealStreamToDiskFile = nullptr;
    // Network tab
    GroupBox* gbVideoOptions = nullptr;
    NumbersLettersOnlyEditField* efNetWorkVideoBitRate = nullptr;
    NumbersLettersOnlyEditField* efNetworkVideoWidth = nullptr;
    RadioButton* rbNetWorkStreamVideoCodec(int index) const { return m_rbCodec.value(index); }
    CheckBox* cbNetworkDeinterlaced = nullptr;
    GroupBox* gbAudioOptions = nullptr;
    NumbersLettersOnlyEditField* efNetworkAudioBitrate = nullptr;
    CheckBox* cbNetworkAllAudioTracks = nullptr;
    RadioButton* rbAudioMono = nullptr;
    RadioButton* rbAudioStereo = nullptr;
    PopupMenu* pmNetworkStreamPreset = nullptr;
    Label* stStreamUserName = nullptr;
    NumbersLettersOnlyEditField* efNetworkStreamUsername = nullptr;
    Label* stStreamUserPassword = nullptr;
    NumbersLettersOnlyEditField* efNetworkStreamPassword = nullptr;
    Label* StaticText7 = nullptr;
    Label* stUpstreamInfo = nullptr;
    Label* stDynDNSAddress = nullptr;
    NumbersLettersOnlyEditField* efNetworkStreamDynDNS = nullptr;
    BevelButton* bbNetworkStreamGetCurrentIP = nullptr;
    Label* stDynDNSAddress1 = nullptr;
    NumbersLettersOnlyEditField* efNetworkStreamPort = nullptr;
    // Labels and group boxes of the control arrays, by index.
    Label* StaticText4(int index) const { return m_staticText4.value(index); }
    Label* Label1(int index) const { return m_label1.value(index); }
    GroupBox* gbGroupBox(int index) const { return m_gbGroupBox.value(index); }

    // ---- methods of the Network tab ----
    void GenerateNetworkStreamPresets();
    void GeneratePresetPopup();
    void setNetworkStreamValues();
    void UpdateUpstreamInfo();

    // ---- handlers ----
    void tpStreaming_Open();
    void tpStreaming_Close();
    void cbKeepVeltranoinFocus_Action();
    void cbStreamDeinterlacedToVLC_Action();
    void cbVLCFullScreen_Action();
    void cbCustomSize_Action();
    void cbVlcHalfSize_Action();
    void cbVlcVideoTitleShow_Action();
    void cbStreamToolOptimize_Action();
    void pmDeinterlaceMode_Open();
    void pmDeinterlaceMode_Close();
    void rbStreamAudioTracks_Open(int index);
    void rbStreamAudioTracks_Close(int index);
    void cbRevealStreamToDiskFile_Open();
    void cbRevealStreamToDiskFile_Close();
    void rbPrefStreamChannelTo_Open(int index);
    void rbPrefStreamChannelTo_Close(int index);
    void rbPrefStreamChannelTo_Action(int index);
    // A contextual click on a size field: the aspect-ratio menu; the chosen item ("16:9",
    // "4:3") or empty. chooseMenu is replaced in tests.
    bool tfVLCWidth_MouseDown(int x, int y);
    bool tfVLCHeight_MouseDown(int x, int y);
    bool bbVlcCustomSize_MouseDown(int x, int y);
    bool tfVlcTitleShowDuration_ReturnKeyAction();
    void bbVLCPath_Action();
    void bbVLCPath_MouseEnter();
    void bbVLCPath_MouseExit();
    void bbResetVLC_Action();
    void pmNetworkStreamPreset_Open();
    void pmNetworkStreamPreset_Change();
    void pmNetworkStreamPreset_Close();
    void cbNetworkDeinterlaced_Open();
    void cbNetworkDeinterlaced_Close();
    bool efNetworkStreamUsername_MouseDown(int x, int y);
    bool efNetworkStreamPassword_MouseDown(int x, int y);
    void efNetworkStreamDynDNS_TextChange();
    void bbNetworkStreamGetCurrentIP_Action();
    void efNetworkStreamPort_LostFocus();

    // Seams for tests: the pop-up menus at the pointer (the chosen item's text, empty when
    // dismissed), whether the click is contextual and whether Option (Alt) is held, and the
    // preset editor (edits the list in place; true on OK).
    std::function<QString(const QStringList& items)> chooseMenu;
    std::function<bool()> contextualClick;
    std::function<bool()> optionKey;
    std::function<bool(QStringList& presets)> editPresets;
    // Messages and the Yes/No question on the main window.
    std::function<void(const QString& message, const QString& explanation)> message;
    std::function<bool(const QString& question)> ask;
    // The reset run of VLC while it waits for its two seconds.
    VLCShell* resetRun() const { return m_resetRun.get(); }

signals:
    // The public-address lookup of "Get current IP" has finished.
    void currentIPLookedUp();

private:
    void CreateControls();
    void setTabOrders();
    QList<QWidget*> openOrder() const;
    void forEachControl(bool open);
    void connectControls();
    void installPrefsControl();
    QWidget* mainWindow() const;
    void put(QWidget* w, int left, int top, int width, int height);
    // A number field takes digits only, typed or pasted (code that sets one checks first).
    void guardNumberField(NumbersLettersOnlyEditField* f);
    static bool isNumberText(const QString& text);
    bool sizeFieldMenu(NumbersLettersOnlyEditField* target, NumbersLettersOnlyEditField* other,
                       bool forWidth);
    bool generateMenu(NumbersLettersOnlyEditField* field);
    void setAudioChannels(bool mono, bool stereo);
    bool presetRowSelected() const;

    QMap<int, RadioButton*> m_rbPrefStreamChannelTo;
    QMap<int, RadioButton*> m_rbStreamAudioTracks;
    QMap<int, RadioButton*> m_rbCodec;
    QMap<int, Label*> m_staticText4;
    QMap<int, Label*> m_label1;
    QMap<int, GroupBox*> m_gbGroupBox;
    QMap<QWidget*, QPoint> m_origins;
    QPointer<QWidget> m_pane;
    std::shared_ptr<VLCShell> m_resetRun;
    bool m_enigma2 = false;
    bool m_rebuildingPopup = false;
    bool m_closed = false;
};
