#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

// The windows and panes of higher layers that the shared helpers drive. Core cannot include
// them, so each installs its part here when it is created; until then the helpers use a
// plain fallback (a standard dialog, the stored preference, or nothing).
namespace Globals {

// What the floating info window is asked to show.
struct InfoRequest {
    QString text;
    bool withButton = false;
    QWidget* parent = nullptr; // the window to show within; nullptr: the main window
    int width = 0;             // 0 keeps the current width
    int height = 96;
    // Set for work that can be stopped: the window offers Cancel, and the user closing it
    // (not CloseInfoWindow) calls this.
    std::function<void()> cancelled;
};

struct Hooks {
    // wMain.
    std::function<QWidget*()> mainWindow;
    // Quit the normal way (the main window's quit checks, then the application's close);
    // without it QCoreApplication::quit.
    std::function<void()> requestQuit;

    // The preferences pane: the current value of one of its controls by the control's name.
    // Check boxes answer bool, text fields QString, radio groups and popups the chosen index
    // (int). An invalid QVariant means "no such control"; the helpers then read the stored
    // preference of that name. Names read: cbCustomSize, tfVLCWidth, tfVLCHeight,
    // cbVlcHalfSize, cbVlcVideoTitleShow, tfVlcTitleShowDuration, cbVLCStreamOnTop,
    // cbVlcWindowDecorations, pmDeinterlaceMode, rbNetWorkStreamVideoCodec,
    // efNetWorkVideoBitRate, efNetworkVideoWidth, efNetworkAudioBitrate, rbAudioMono,
    // rbAudioStereo, cbNetworkAllAudioTracks, cbNetworkDeinterlaced, efNetworkStreamPort,
    // efNetworkStreamUsername, efNetworkStreamPassword, rbPrefStreamChannelTo, cbStartWebIf,
    // rbPicons, cbSatellitesXML, cbTelnetColored, efBoxTimerStartOffset, efBoxTimerEndOffset,
    // efMacTimerStartOffset, efMacTimerEndOffset, rbAutoGetFromBox, rbAutoLoadLastSettings,
    // cbDeleteBouquetsBeforeUpload, cbShowshortdescriptioninEPGlist, rbEpgDoubleClick,
    // MovieDownloadFinishedAction, efMovieDownloadFinishedAction, cbGetMovieListAuto,
    // cbAskBeforeMovingFiles, pmFtpTextEditor (its shown text), rbAllowVlcScrubYes,
    // efWebIfPort, efWebInterfaceTimeOut, cbWebIfIsSecure, cbWebInterfaceDoLogging.
    std::function<QVariant(const QString& name)> prefsControl;
    // Sets one of those controls as a user would (the web interface's stream setup); false
    // when the pane has no such control or the control refuses the value.
    std::function<bool(const QString& name, const QVariant& value)> setPrefsControl;

    // wInfo.
    std::function<void(const InfoRequest&)> showInfoWindow;
    std::function<void()> closeInfoWindow;
    // wWait: init(text, seconds), shown as a sheet on window; returns when it closed itself.
    std::function<void(const QString& text, qint32 seconds, QWidget* window)> runWaitWindow;
    // wFatalError: init(report), shown application-modal; returns InputModule.InputText
    // as the window left it ("resume", "quit" or "kill").
    std::function<QString(const QString& report)> runFatalErrorWindow;
    // The application's feedback mail with text as its body. Without a support address the
    // report is kept for the user to send instead; told, when given, then gets the words that say
    // where it went and whom it is for (without it the application shows them).
    std::function<void(const QString& text, std::function<void(const QString& told)> told)> sendFeedbackMail;
    // The address the feedback mail goes to; empty when none is set.
    std::function<QString()> feedbackAddress;
    // wWebInterfaceInfo: open it within the main window, and WriteLog(address, action).
    std::function<void()> showWebIFLogWindow;
    // The same window opened by hand from the preferences ("Show Log File").
    std::function<void()> showWebIFLogFile;
    std::function<void(const QString& address, const QString& action)> webIFWriteLog;

    // Panes: stop the streaming pane's RefreshTimer and the control pane's tAnswer.
    std::function<void()> stopAllTimers;
    // The bouquet editor: redraw lbAllServices and lbUserChannels.
    std::function<void()> refreshBouquetTool;
    // The picon editor: wPiconEditor.Init(reference, name).
    std::function<void(const QString& reference, const QString& name)> piconEditorInit;
    // The receiver list: the selected row's cell (column counted from 0); false when no
    // row is selected.
    std::function<bool(int column, const QString& value)> setSelectedBoxCell;
    // The Boxes page: the field efBoxData(index).
    std::function<void(int index, const QString& value)> setBoxDataField;
};

Hooks& hooks();

// The main window once it exists, else nullptr.
QWidget* mainWindowIfAny();

// Events the helpers raise for the panes that show their effects.
class Events : public QObject {
    Q_OBJECT
public:
    static Events& instance();

signals:
    // A remote-control model was chosen: caption for wPreferences.bbRemoteControlType,
    // model for the remote-control containers (control pane, quick-control window).
    void remoteControlTypeChosen(qint32 model, const QString& caption);
    // The menus File, Edit, Tools, Special and Box become visible or hidden.
    void menusVisibilityChanged(bool visible);
    // rtmpdump piped into a VLC process was started for the stream address (sRef); the
    // streaming pane lists it with its other VLC runs.
    void rtmpStreamStarted(qint64 vlcPid, const QString& sRef);
};

} // namespace Globals
