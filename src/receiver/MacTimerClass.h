#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class EpgClass;
class Shell;
class MacTimerClass;

// What the streaming pane and the timer list do around a computer-side recording. The
// receiver layer cannot include them, so they install these; without them the recording
// still runs (and ends only through StopRecording).
struct MacTimerHooks {
    // A recording process was started for the timer (wStream.myVLCShells, UpdateUserInterface,
    // then wEpgTimer.getMacTimerList): the pane keeps the process and ends it at EndDate.
    std::function<void(MacTimerClass& timer, const std::shared_ptr<Shell>& process, const QString& file)>
        started;
    // The recording was stopped (KillStream): refresh the pane and the timer list.
    std::function<void(MacTimerClass& timer)> stopped;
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
    std::shared_ptr<Shell> myVLCShell;

    // Copies the current receiver; SwitchBox on.
    MacTimerClass();
    virtual ~MacTimerClass() = default;

    // 0 waiting, 1 in its recording window, 2 done, by the clock alone.
    qint32 Status() const;
    qint32 Status(double nowSeconds) const;
    double StartSeconds() const { return double(StartDate.toSecsSinceEpoch()); }
    double EndSeconds() const { return double(EndDate.toSecsSinceEpoch()); }
    void GetValuesFromEPG(const EpgClass& event);
    // Starts the recording when its time has come (called every 15 seconds).
    void CheckForAction(double nowSeconds);
    // Zaps when needed and starts VLC; the requests run on the receiver work queue, VLC
    // starts when they are done.
    void StartRecording();
    void StopRecording();
    bool isRecording() const;
    // True from StartRecording until VLC runs (or could not be started).
    bool isStarting() const { return starting_; }

    // The steps of StartRecording, for tests: the receiver requests (blocking, any thread)
    // and the VLC command (program and arguments) for a stream address.
    QString prepareStream();
    QString recordingFile();
    QStringList vlcArguments(const QString& streamUrl, const QString& file) const;
    static QString CheckFileExists(const QString& path);

    // The timer's receiver as a receiver state, for its own requests.
    void setBoxValues();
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
