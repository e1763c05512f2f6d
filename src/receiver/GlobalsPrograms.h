#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Outside programs: where they are, ping, the receiver path test, VLC and its options.
//
// Each program's path is the preference "Path_<name>" ("Path_vlc", "Path_ffmpeg",
// "Path_ffplay", "Path_ping", "Path_pngquant", "Path_gifsicle", "Path_rtmpdump",
// "Path_nmap"); unset, the program name is looked up on PATH. Programs are started with an
// argument list, never through a shell, and only children this program started are killed.
namespace Globals {

// The executable for name: the stored path, else name found on PATH, else name itself.
QString ProgramPath(const QString& name);

// true when host answers one ping within seconds; true at once for a receiver reached over
// the internet. Judged by ping's exit status.
bool CheckPing(const QString& host, qint32 seconds);
// What the receiver's shell said of a path; Unchecked when it said nothing in time (no
// connection, a refused login, no answer within the limits), which tells nothing of the path.
enum class PathCheck { There, Absent, Unchecked };
// How long the path check waits, in seconds: for each step of the login, and for the shell's
// answer. Tests shorten them; the program keeps these.
struct PathCheckLimits {
    int loginSec = 10;
    int answerSec = 30;
};
PathCheckLimits& pathCheckLimits();
// Whether a directory (directory true) or regular file exists on the current receiver, asked
// over telnet in the receiver work queue: the login follows the receiver's prompts and the
// answer carries a token of this call's, waited for within pathCheckLimits(); done gets the
// answer on the GUI thread.
void PathExists(QObject* context, const QString& path, bool directory, std::function<void(PathCheck)> done);

// Finds VLC (the remembered "LastKnowingVlcPath", else "vlc" on PATH, else asks the user);
// sets state().VlcPath. false when it had to ask.
bool CheckVlcExists();
// The VLC CheckVlcExists settles on without asking: the remembered one, else the configured one
// or the one on PATH; empty when there is none.
QString VlcPathFound();
// Lets the user pick the VLC program; sets state().VlcPath and "LastKnowingVlcPath".
void getVLCPathFromUser();
// The version of the VLC at state().VlcPath as last asked of it (FetchVlcVersion), or
// LanguageConstants::kUnknown(). Never waits.
QString GetVlcVersion();
// Asks the VLC at state().VlcPath for its version ("vlc --version") without waiting for it;
// done gets the version (or kUnknown) on the GUI thread, at once when it is known already.
// Nothing is delivered once context is gone.
void FetchVlcVersion(QObject* context, std::function<void(const QString& version)> done);
// Whether a VLC this program started runs; sets state().VlcInstanceCount.
bool VlcIsRunning();
// Opens a local file in VLC (a window, or full screen).
void VlcPlay(const QString& filePath, bool fullScreen);
// Two seconds later, brings the VLC process to the front unless the program keeps the focus.
void BringVlcToFront(qint64 vlcPid);
// Kills the process with the id, if it is a child of this program; others are left alone.
void KillAppByPID(qint64 pid);
QString getFfmpegPath();
QString ffplayPath();
QString pngquantPath();
QString gifsiclePath();

// VLC playback options from the streaming preferences, as arguments
// (e.g. "--video-title-show", "--video-title-timeout=5000", ...).
QStringList VLCOptions();
// The same as one text, each option preceded by a blank (for display and logs).
QString VLCOptionsString();
QString DeinterlaceMode();
// The re-stream settings as the Streaming page holds them now: numbers as typed (trimmed), the
// codec ("mp2v" or "h264") and the audio channels piece (",mono,channels=1", ",channels=2" or
// empty) from their buttons.
struct NetworkStreamValues {
    QString codec, channels, videoRate, audioRate, port, width, user, password;
    bool allAudio = false, deinterlace = false;
};
NetworkStreamValues networkStreamValues();
// The re-stream options (transcode chain and HTTP output) from the streaming preferences.
// Every value is checked before it reaches the chain: bit rates and width whole numbers
// above 0, the port 1-65535; codec and audio channels come from fixed sets. The viewers'
// login is not among the arguments (every local user can read a command line): the
// starter hands user and password to VLCShell::setStreamLogin.
struct NetworkStreamArgs {
    QStringList args;
    QString user, password; // both set, or both empty
    QString error;          // why the settings cannot be used; empty when they can
    bool ok() const { return error.isEmpty(); }
};
NetworkStreamArgs GetNetworkStreamArgs(bool withAudio = true);
// The same as one text for display and logs, without the login; empty when a value is wrong.
QString GetNetworkStreamString(bool withAudio = true);
// One re-stream value as the preferences hold it, by control name (efNetWorkVideoBitRate,
// efNetworkVideoWidth, efNetworkAudioBitrate, efNetworkStreamPort, efNetworkStreamUsername,
// efNetworkStreamPassword): empty when it can be used, else the message why not. Other
// names are not checked here.
QString CheckNetworkStreamValue(const QString& name, const QString& value);
bool isStreamable(const QString& fileName);
bool stream_to_current_channel();
// The computer's address on its main network interface.
QString getLocalIP();
// The subnet length of the interface that has the address; 24 when none says.
int localPrefixLength(const QString& localAddress);
bool WebInterfaceIsRunning();

} // namespace Globals
