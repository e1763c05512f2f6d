#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class EpgClass;
class VLCShell;
namespace Dreambox {
struct State;
}
class MacTimerClass;

// What the streaming pane and the timer list do around a computer-side recording. The
// receiver layer cannot include them, so they install these; without them the recording
// still runs (and ends only through StopRecording).
struct MacTimerHooks {
    // A recording was started for the timer; its VLC run is already in VLCRuns, where the
    // streaming pane's monitor ends it at EndDate (wEpgTimer.getMacTimerList follows).
    std::function<void(MacTimerClass& timer, const std::shared_ptr<VLCShell>& process, const QString& file)>
        started;
    // The recording was stopped through StopRecording (VLCRuns::timerRecordingStopped tells
    // of every other end).
    std::function<void(MacTimerClass& timer)> stopped;
    // The timer's receiver gave no stream address (unreachable, or no such service): no VLC
    // was started and no file made; the next pass tries again while the window is open.
    std::function<void(MacTimerClass& timer)> noStream;
    // "All audio tracks" chosen in the streaming preferences (rbStreamAudioTracks index 1).
    std::function<bool()> allAudioTracks;
};
MacTimerHooks& macTimerHooks();

// A recording the computer makes by itself: at its time it zaps the timer's own receiver
// (the one it was made for, whatever receiver is current by then) and lets VLC save the
// receiver's live stream into a ".ts" file.
class MacTimerClass {
public:
    QDateTime StartDate;
    QDateTime EndDate;
    QString sRef;
    QString TargetFolder; // may be empty or gone: falls back to the default folders
    QString ChannelName;
    QString EventName;
    bool Repeated = false;
    bool SwitchBox = true;
    // The timer's copy of its receiver.
    QString myBoxName;
    QString myBoxIP;
    QString myBoxPort;
    QString myBoxUserName;
    QString myBoxPassword;
    QString myBoxOS;
    // Also copied, so the timer reaches its receiver the way the program does: over HTTPS
    // and through the forwarded port when the receiver is set so.
    bool myBoxUsingHTTPS = false;
    bool myBoxIsInternet = false;
    QString myBoxServerHttpPort;
    std::shared_ptr<VLCShell> myVLCShell;

    // Copies the current receiver; SwitchBox on.
    MacTimerClass();
    virtual ~MacTimerClass() = default;

    // 0 waiting, 1 in its recording window, 2 done, by the clock alone.
    qint32 Status() const;
    qint32 Status(double nowSeconds) const;
    double StartSeconds() const { return double(StartDate.toSecsSinceEpoch()); }
    double EndSeconds() const { return double(EndDate.toSecsSinceEpoch()); }
    void GetValuesFromEPG(const EpgClass& event);
    // start - 15 <= now <= end, both ends included.
    bool inRecordingWindow(double nowSeconds) const;
    // Starts the recording when its time has come (called every 15 seconds), unless the
    // timer's own receiver is reached over the internet.
    void CheckForAction(double nowSeconds);
    // Zaps when needed and starts VLC; the requests run on the receiver work queue, VLC
    // starts when they are done.
    void StartRecording();
    void StopRecording();
    bool isRecording() const;
    // True from StartRecording until VLC runs (or could not be started).
    bool isStarting() const { return starting_; }

    // The steps of StartRecording, for tests: the receiver requests (blocking, any thread;
    // the stream address with the timer's login, for VLC's private playlist) and the VLC
    // arguments for VLC's input and the file.
    QString prepareStream();
    QString recordingFile();
    QStringList vlcArguments(const QString& input, const QString& file) const;
    static QString CheckFileExists(const QString& path);

    // Copies the current receiver into the timer.
    void setBoxValues();
    // The timer's receiver as a receiver state, for requests to it (Dreambox::SnapshotScope).
    void fillBoxState(Dreambox::State& box) const;
    // The timer belongs to the current receiver (name, address and port).
    bool ofCurrentReceiver() const;
    void zap(const QString& reference);
    QString getStreamURL(const QString& reference);
    QString getMacTimerUrlTextFromBox(const QString& command, qint32 timeout);

private:
    void startVlc(const QString& streamUrl);
    // Lets a finished request job tell whether its timer still exists; a copy of a timer is
    // another timer and gets a token of its own.
    struct AliveToken {
        std::shared_ptr<bool> flag = std::make_shared<bool>(true);
        AliveToken() = default;
        AliveToken(const AliveToken&) : flag(std::make_shared<bool>(true)) {}
        AliveToken& operator=(const AliveToken&) { return *this; }
    };
    bool starting_ = false;
    AliveToken alive_;
};
