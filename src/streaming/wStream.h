#pragma once
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/GlobalsDialogs.h"
#include "receiver/Bouquet.h"
#include "receiver/Dreambox.h"
#include "receiver/EpgClass.h"
#include "ui/MainPane.h"
#include "ui/TrayStreamSource.h"

class BevelButton;
class Canvas;
class DropOnRowListbox;
class EditFieldQNL;
class Graphics;
class GroupBox;
class Label;
class ProgressbarQNL;
class PushBevelButton;
class QTimer;
class SlideRectControl;
class Timer;
class VLCShell;

// Row tags of the pane's lists (types of their own, so no other list's tag type collides).
struct StreamRowTag {
    std::shared_ptr<EpgClass> event;
};
struct StreamBouquetTag {
    std::shared_ptr<Bouquet> bouquet;
};
Q_DECLARE_METATYPE(StreamRowTag)
Q_DECLARE_METATYPE(StreamBouquetTag)

// The streaming pane (the main window's "Streaming" tab): the receiver's TV or radio user
// bouquets, the channels of one with how far their event has run, the running channel with
// its current and next event, sub-channels and picon; zapping; playing, recording and
// re-streaming the receiver's stream with VLC. The VLC runs are VLCRuns (StreamRuns asks and
// stops them); the pane starts its own and shows the state of all.
//
// Receiver requests run on the receiver work queue and their results are applied when they
// arrive; the refresh pass (current service, sub-channels, bouquet events, picon) is one job,
// and a new pass starts only when none is pending.
class wStream : public MainPane, public TrayStreamSource {
    Q_OBJECT
public:
    // Set once the user has moved the bouquet list's divider: from then on it stays where put.
    static constexpr const char* kBouquetDividerPlaced = "SlideRectControlStream2Placed";
    explicit wStream(QWidget* parent = nullptr);
    ~wStream() override;

    // One entry of the channel context menu; separators carry nothing else.
    struct MenuEntry {
        QString text;
        QString tag;
        bool enabled = true;
        bool separator = false;
        bool checked = false;
        QString icon; // a bundle picture name, or empty
    };

    // Dialogs, keys and the windows of other subsystems; the defaults show the program's own.
    // Tests replace them.
    struct Hooks {
        // An Ok message on the main window.
        std::function<void(const QString& message, const QString& explanation)> showMessage;
        // answer: the button Return presses.
        std::function<bool(const QString& question, Globals::DefaultAnswer answer)> askYesNo;
        // The floating info window (progress texts) and closing it.
        std::function<void(const QString& text)> showProgress;
        std::function<void()> closeProgress;
        std::function<void()> beep;
        // The recording file to write (suggested name, start folder); empty: cancelled.
        std::function<QString(const QString& suggestedName, const QString& folder)> chooseRecordingFile;
        // The recording-length sheet: minutes, or none (endless, or the sheet was closed).
        std::function<std::optional<qint64>(VLCShell& recording)> askRecordingLength;
        // The movie file to re-stream; empty: cancelled.
        std::function<QString()> chooseMovieFile;
        // Pops the menu up (at the keyboard place near the main window's top, or at the
        // pointer); the chosen entry's tag, empty when dismissed.
        std::function<QString(const QList<MenuEntry>& entries, bool atKeyboardPlace)> popupMenu;
        std::function<QColor(const QColor& current)> chooseColor; // invalid: cancelled
        std::function<bool()> shiftKey;
        std::function<bool()> optionKey;
        std::function<bool()> commandKey;
        std::function<bool()> shiftOrCapsLock;
        std::function<void(const QString& path)> reveal;
        std::function<void(const QString& text)> setClipboard;
        // The event tip at a screen point over the list; an empty text hides it.
        std::function<void(const QString& text, const QPoint& at, QWidget* over)> showToolTip;
        // Other panes and windows (installed by the application).
        std::function<void(const QString& reference, const QString& name)> showEpgOfService;
        std::function<void()> showAudioTracks;
        std::function<void()> showStreamURL;
        std::function<void()> showRecordings;
        std::function<void(const QString& site, const QString& title)> webSearch;
        // 3D playback; unset: there is no 3D player and its items are left out.
        std::function<void(const QString& address, const QString& title, bool twoD)> play3D;
        // Streams this computer's camera to the network; why it did not start, empty when it did.
        std::function<QString()> streamCameraToNetwork;
        std::function<bool()> live3DPreferences;
        // The web client logged in to the built-in web server (empty when none).
        std::function<QString()> webClientAddress;
        // The state shown outside the pane: the tray icon's status strip (null: none), the
        // movie pane and the web-interface log window's lamp.
        std::function<void(const QImage& strip, bool vlcActive, bool networkStream)> showRunState;
    };
    static Hooks& hooks();

    // ---- properties ----
    bool DontZap = false;
    bool DescriptionListBoxHasFocus = false;
    QString CurrentServiceRef;
    QString LastServiceRef;
    QColor StreamPiconBackgroundColor;

    // ---- controls ----
    Canvas* cChannelInfo = nullptr;
    Canvas* cCurrentShow = nullptr;
    Label* stEventName = nullptr;
    Label* stEventStart = nullptr;
    Label* stEventDuration = nullptr;
    Canvas* cNextShow = nullptr;
    Label* stNextEventStart = nullptr;
    Label* stNextEventName = nullptr;
    Label* stNextEventDuration = nullptr;
    Label* stChannel = nullptr;
    Canvas* cProgress = nullptr;
    ProgressbarQNL* EventProgress = nullptr;
    Label* stEventRemaining = nullptr;
    EditFieldQNL* efEventDescriptionExtended = nullptr;
    GroupBox* GroupBox1 = nullptr;
    PushBevelButton* bbRefreshEPG = nullptr;
    PushBevelButton* bbShowEpgOfSelectedChannel = nullptr;
    BevelButton* bbPlayable = nullptr;
    Canvas* ovRefresh = nullptr;
    BevelButton* rbStreamBouquetType[2] = {nullptr, nullptr};
    DropOnRowListbox* lbStreamEpgDescription = nullptr;
    Timer* RefreshTimer = nullptr;
    SlideRectControl* SlideRectControlStream = nullptr;
    Timer* stopRecordingTimer = nullptr;
    Timer* TimerExportPlaylist = nullptr;
    GroupBox* gbStreaming = nullptr;
    BevelButton* bbStreamToVlc = nullptr;
    BevelButton* bbStreamToDisk = nullptr;
    BevelButton* bbPlayDiskStream = nullptr;
    BevelButton* bbStreamToNetwork = nullptr;
    BevelButton* bbVlcOnZap = nullptr;
    BevelButton* bbPlayNetworkStream = nullptr;
    BevelButton* bbEditStreamsToDisk = nullptr;
    SlideRectControl* SlideRectControlStream2 = nullptr;
    DropOnRowListbox* lbBouquets = nullptr;
    Canvas* cPicon = nullptr;
    SlideRectControl* SlideRectControlStream3 = nullptr;
    DropOnRowListbox* lbSubChannels = nullptr;

    // ---- start-up and state ----
    void init();
    void UpdateUserInterface();
    // One refresh pass (InitThread): starts one unless one is pending; true when started.
    bool runInitThread();
    bool initThreadRunning() const { return m_passPending; }
    void RefreshTimer_Action();

    // ---- bouquets and channels ----
    void getBouquets();
    void setBouquetMenu();
    void getBouqueEpg(const QString& bouquetReference);
    void RefreshChannelList(bool keepInfo);
    void AutoRefreshChannelList();
    void doPlayable();
    void SiftPlayableServices();
    static bool isMarker(const QString& reference);
    // A name or title as the pane shows it: Enigma1's pages hand them over with their character
    // references, Enigma2's answers are decoded where they are read.
    static QString shownText(const QString& text);
    void RefreshListBox();
    void SelectCurrentChannel();
    std::shared_ptr<EpgClass> rowEvent(int row) const;
    std::shared_ptr<EpgClass> selectedEvent() const;
    // Rows by service reference (lower case), for the in-place refresh.
    int rowOfService(const QString& reference) const;
    // A bouquet's events as the channel rows; a refresh pass's events into the rows of their
    // services, nothing added, removed or moved.
    void fillChannelRows(const EpgList& events);
    void refreshEventsInPlace(const EpgList& events);

    // ---- zapping and sub-channels ----
    void ZapBox(const QString& reference);
    void StreamNextPreviewsChannel(const QString& direction);
    void ShowNoChannelIsRunningMessage();
    void getSubChannels(const BouquetList& subChannels, const QString& currentReference);

    // ---- VLC, disk, network ----
    void StreamToVLC(const QString& reference, bool keepPlaying, const QString& title);
    void doVlcButton();
    void KillVlcStream(const QString& reference);
    void StreamToDiskAction(const QString& reference);
    void StreamSelectedChannelToDisk(const QString& reference) { StreamToDiskAction(reference); }
    void StreamToDiskWithVLC(const QString& reference);
    void PlayStreamToDiskFile(const std::shared_ptr<VLCShell>& recording);
    void KillStreamToDisk(const QString& reference);
    // What cannot be done goes to tell when given (a request of the web interface, which reports
    // to its page and log), else to a message on the main window.
    using Tell = std::function<void(const QString& problem)>;
    void StreamToNetWork(const QString& reference, const QString& file, const Tell& tell = {});
    void PlayStreamToNetwork();
    void KillStreamToNetwork();
    void KillAllStreams();
    QString getNetworkStreamURL() const;
    void stopRecordingTimer_Action();

    // ---- list interaction, menu, files ----
    void showEpgOfSelectedChannel();
    QImage getListBoxRowPicture(const QString& reference) const;
    void ShowEpgToolTip(int x, int y);
    void doContextualMenu(bool atKeyboardPlace);
    QList<MenuEntry> contextMenuEntries() const;
    void runContextMenuItem(const QString& tag);
    void doOpenFile();
    void ExportVlcPlaylist();
    void TimerExportPlaylist_Action();
    QImage getDockItemStatusPic() const;
    void setPicon(bool show);

    // ---- control handlers ----
    bool lbStreamEpgDescription_KeyDown(const QString& key);
    void lbStreamEpgDescription_Change();
    void lbStreamEpgDescription_DoubleClick();
    void lbStreamEpgDescription_InfoAction();
    bool lbStreamEpgDescription_CopyAction();
    bool lbStreamEpgDescription_HeaderPressed(int column);
    bool lbStreamEpgDescription_MouseDown(int x, int y);
    bool lbStreamEpgDescription_CellTextPainting(Graphics& g, int row, int column, int x, int y);
    void lbBouquets_Change();
    bool lbBouquets_KeyDown(const QString& key);
    bool lbBouquets_MouseDown(int x, int y);
    void rbStreamBouquetType_Action(int index);
    bool lbSubChannels_KeyDown(const QString& key);
    void lbSubChannels_DoubleClick();
    bool lbSubChannels_CellTextPainting(Graphics& g, int row, int column, int x, int y);
    bool bbStreamToVlc_MouseDown(int x, int y);
    void bbStreamToDisk_Action();
    bool bbStreamToDisk_MouseDown(int x, int y);
    bool bbPlayDiskStream_MouseDown(int x, int y);
    void bbStreamToNetwork_Action();
    bool bbStreamToNetwork_MouseDown(int x, int y);
    void bbStreamToNetwork_DropObject(const QString& file);
    void cPicon_MouseDown();

    // ---- MainPane ----
    void stopForSwitch() override;
    void showPane() override;
    void initForReceiver(const ReceiverInfo& info) override;
    void reloadForReceiver() override;
    bool command(const QString& name) override;
    void fillMenuInputs(MenuInputs& in) const override;
    void collectRunningJobs(RunningJobs& jobs) const override;
    void quitCleanUp() override;
    void stopForQuit(bool everything) override;
    void windowShown() override;
    void windowResizing() override;

    // ---- TrayStreamSource ----
    bool streamToNetworkInProgress() const override;
    bool streamToVlcInProgress() const override;
    QList<Channel> channels() const override;
    QStringList bouquets() const override;
    int selectedBouquet() const override;
    void selectBouquet(int row) override;
    bool playChannel(int row) override;
    void killStreamToNetwork() override { KillStreamToNetwork(); }
    void killVlcStream() override { KillVlcStream(QString()); }

    // The current pass's picture of the running channel (for tests and the picon canvas).
    const QImage& piconPicture() const { return m_picon; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A refresh pass or a channel load was applied (tests wait for it).
    void passApplied();
    void channelsLoaded();

private:
    void CreateControls();
    void CreateControlsLower();
    void bindEvents();
    void applyRunningService(bool fromThread);
    void selectChannelAfterLoad();
    void rebuildServiceIndex();
    bool radioShown() const;
    BouquetList shownBouquets() const;
    std::shared_ptr<Bouquet> selectedBouquetRecord() const;
    void setBouquetType(int index);
    void fillBouquetRows();
    void fitBouquetList();
    // Loads the bouquet's events (and the receiver's playable list) and lists them; after()
    // follows unless another load replaced this one.
    void loadChannels(const QString& bouquetReference, bool withPlayable,
                      std::function<void(const EpgList& playable)> after);
    void RemoveAllMarkers();
    void startPlayback(const QString& reference, const QString& address, const QString& title);
    void startRecording(const QString& reference, const QString& address, const QString& file);
    void startNetworkStream(const QString& reference, const QString& source, const QString& file,
                            const Tell& tell = {});
    void stopPlayersForVlcButton();
    bool selectedUsable(QString* reference) const;
    bool askReplaceNetworkStream();
    void message(const QString& text, const QString& explanation = QString());
    bool ask(const QString& question, Globals::DefaultAnswer answer);
    void progress(const QString& text);
    void closeProgress();
    void paintPicon(Graphics& g);
    void placeEventBoxes(bool withPicon);
    // cChannelInfo's width in the layout.
    static constexpr int kChannelInfoWidth = 610;
    void zapContinue(const QString& reference);

    bool m_passPending = false;
    bool m_passAgain = false;
    quint64 m_channelLoad = 0; // the newest channel load; older answers are dropped
    quint64 m_channelProgress = 0; // the channel load whose progress shows
    int m_selectAfterLoad = -1;
    QHash<QString, int> m_rowOfService;
    bool m_rowIndexValid = false;
    QImage m_picon;
    bool m_showPicon = false;
    QTimer* m_zapWait = nullptr;
    QString m_loadedFor; // the receiver whose lists are shown
};
