#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class Shell;
class VLCShell;

// The questions and stops the program asks of its VLC runs (VLCRuns, the streaming pane's
// run list): which channel plays, records or is re-streamed, and stopping them by kind. GUI-free,
// so the main window, the web interfaces and the movie pane use it without the pane.
//
// "Running" is the run's own state: a stopped run stays listed until the list is purged, and
// every question passes over it. References compare without regard to case.
namespace StreamRuns {

// The run plays something here (live channel, growing recording, network stream, recording).
bool isPlayer(const VLCShell& s);
// Two service references name the same service (case ignored).
bool sameService(const QString& a, const QString& b);
// A reference of an entry renamed within its bouquet, cut before its "::" (":" kept).
QString withoutRenamedName(const QString& reference);
// The second ":"-separated field is "64".
bool isMarker(const QString& reference);

// What runs, of every receiver: the first kind of each running run counts, in this order.
struct Status {
    bool streamToVlc = false;
    bool streamToDisk = false;
    bool streamToNetwork = false;
    bool playingFile = false;
    bool playingNetworkStream = false;
    bool playingBoxMovie = false;
    // Something plays here (any of the four player kinds).
    bool vlcActive() const { return streamToVlc || playingFile || playingNetworkStream || playingBoxMovie; }
};
Status CheckVlcShellsStatus();

bool StreamToVlcInProgress();
// anyReceiver false: only runs of the current receiver count. Recordings of computer-side
// timers count as disk recordings.
bool StreamToDiskInProgress(bool anyReceiver);
bool StreamToNetworkInProgress(bool anyReceiver);
bool PlayingNetworkStreamInProgress();
bool PlayingStreamToDiskInProgress();

bool isStreamingToVLC(const QString& reference);
bool isStreamingToDisk(const QString& reference);
bool isStreamingToNetwork(const QString& reference);

// The first listed run of the service, running or not; with skipRecordings, none when that
// first run records or re-streams.
std::shared_ptr<VLCShell> getVLCStreamChell(const QString& reference, bool skipRecordings);
// The running disk recording of the service made for that receiver.
std::shared_ptr<VLCShell> ChannelIsRecordingToDisk(const QString& reference, const QString& boxName);
// The reference of the first running network stream; empty when none runs.
QString GetServiceReferenceFromNetworkStream();

// Stops players: an empty reference (or a single player running) stops every player;
// otherwise the first running player of the service. Recordings and network streams go on.
void KillVlcStream(const QString& reference);
// Stops the running disk recording of the service made for that receiver; false when none.
bool KillStreamToDisk(const QString& reference, const QString& boxName);
void KillStreamToNetwork();
void KillPlayingStreamToDiskFile();
void KillPlayingBoxMovie();
// Every network stream, and every other run of the receiver named boxName.
void KillAllStreams(const QString& boxName);
// Every run of every receiver, computer-side timer recordings included (quit).
void KillEverything();

// Ends the disk recordings (timer recordings included) whose end lies before now.
void stopEndedRecordings(const QDateTime& now);

// Computer-side timer recordings run as plain processes of their timers; the program keeps
// them here until their end.
struct TimerRecording {
    std::shared_ptr<Shell> process;
    QDateTime end;
    QString sRef;
    QString boxName;
    QString file;
    bool running() const;
};
void addTimerRecording(const TimerRecording& recording);
// VLC players started outside the run list (rtmpdump piped into VLC): counted as playing
// the address until their process ends, stopped with the other players.
void addExternalPlayer(qint64 pid, const QString& address);
int externalPlayersRunning();
QList<TimerRecording> timerRecordings();
// Forgets every timer recording and external player (tests).
void resetTimerRecordings();

} // namespace StreamRuns
