#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

#include "platform/net/HttpClient.h"

class Bouquet;

// The program's one current receiver and every request made of its web interface.
namespace Dreambox {

struct State {
    // Connection values, copied from the selected row of the receiver list.
    QString BoxName;
    QString BoxIP;
    QString BoxPort;
    QString BoxUserName;
    QString BoxPassword;
    QString BoxModel;
    QString BoxOS; // "enigma1" or "enigma2"
    bool BoxIsInternet = false;
    QString BoxServerHttpPort;
    QString BoxServerFtpPort;
    QString BoxServerTelnetPort;
    bool BoxUsingHTTPS = false;
    qint32 BoxRemoteControlType = 0;
    qint32 BoxTvFormat = 0;
    QString BoxPiconPath;
    QString BoxWebinterface;
    QString BoxFirmeware;
    QString BoxImage;
    QString BoxFrontProcessor;
    QString BoxTuners;
    // Mirror of the receiver list's cable check box (field 14 of the selected row); the
    // receiver list keeps it current. Only isE1cableBox reads it.
    bool CableBoxChecked = false;

    // While true nothing is sent to the receiver.
    bool OFFLINE = false;

    // Running service and its current and next event.
    QString CurrenteServiceReference;
    QString CurrentServiceName;
    QString CurrentEventName;
    QString CurrentEventDescription;
    QString CurrentEventDescriptionExtended;
    QString CurrentEventStart;
    QDateTime CurrentEventStartDate;
    QDateTime CurrentEventEndDate;
    qint32 CurrentEventDuration = 0;
    qint32 CurrentEventRemaining = 0;
    QString NextEventName;
    QString NextEventDescription;
    QString NextEventDescriptionExtended;
    QString NextEventStart;
    QDateTime NextEventStartDate;
    QDateTime NextEventEndDate;
    qint32 NextEventDuration = 0;

    // Bouquets and parental state.
    QList<std::shared_ptr<Bouquet>> UserTvBouquet;
    QList<std::shared_ptr<Bouquet>> UserRadioBouquet;
    QList<std::shared_ptr<Bouquet>> LockedBouquets;
    bool ParentalLockIsActiv = false;
    bool ParentalUseWhitelist = false;
    QString ParentalWhitelist;
    QString ParentalBlacklist;

    bool VolumeMute = false;
    bool StreamToVlcFullscreen = false;
    // Follows the streaming preference "cbStreamToolOptimize" (kept current by the
    // preferences), so that jobs off the GUI thread need not read the preferences.
    bool StreamToolOptimize = false;

    // The availability check is repeating after "Check again".
    bool SearchForBoxAgain = false;
};

// The calling thread's receiver: on the GUI thread the program's one receiver; inside a job
// of the receiver work queue the job's own snapshot of it.
State& state();
// Back to the start values (tests).
void reset();

// Makes state() on this thread answer the given snapshot until the scope ends (the work
// queue uses it for its jobs).
class SnapshotScope {
public:
    explicit SnapshotScope(State& snapshot);
    ~SnapshotScope();
    SnapshotScope(const SnapshotScope&) = delete;
    SnapshotScope& operator=(const SnapshotScope&) = delete;

private:
    State* previous_;
};

// Copies parts of a job's snapshot (ReceiverQueue) into the program's receiver.
enum class Adopt {
    RunningService = 1, // CurrenteServiceReference ... NextEventDuration
    UserBouquets = 2,   // UserTvBouquet, UserRadioBouquet
    Parental = 4,       // ParentalLockIsActiv, ParentalUseWhitelist, the two lists
    Volume = 8,         // VolumeMute
};
void adopt(const State& snapshot, Adopt part);
inline void adopt(const State& snapshot, std::initializer_list<Adopt> parts) {
    for (Adopt p : parts)
        adopt(snapshot, p);
}

// The connection values that tell one receiver from another; a result made for a receiver
// with other values belongs to a receiver the user has switched away from.
bool sameReceiver(const State& a, const State& b);

bool isEnigma1();
bool isEnigma2();
bool isOpenWebIF();
bool isE1cableBox();
// 1: Enigma1, 2: Enigma2, else the current receiver's generation.
QString TestedWebInterface(qint32 kind);
// "user:password@" of the current receiver, through BoxAddress::loginPart (encoded).
QString DreamLogin();
QString BoxIpHtml();
QString BoxIpFTP();
QString BoxIpTelnet();
qint32 BoxTelnetPort();
// The FTP port: 21, the forwarded one for a receiver over the internet.
qint32 BoxFtpPort();
QString RemoveEverythingAfterTheLastColon(const QString& text);

// Number at the start of a text, 0 when it does not begin with one.
qint32 leadingInt(const QString& text);

// --- Requests -------------------------------------------------------------------------
// Every request reads the calling thread's receiver (state()) once, at its start, and is
// safe from any thread. While OFFLINE nothing is sent and the answer is empty text.

// Sends command (path and query, beginning with "/") as an HTTP/1.0 GET to the receiver
// and returns the body as UTF-8 text, whatever the status; empty text when nothing arrived.
// timeout bounds each wait for data in seconds (0 or less: no limit). Values a caller puts
// into the query must already be encoded (QueryValue); only blanks, double quotes, CR, "+",
// "&amp;" and "#" are escaped here.
QString getUrlTextFromBox(const QString& command, qint32 timeout);
// The same answer as bytes, for pictures and pages in other encodings.
QByteArray getBytesFromBox(const QString& command, qint32 timeout);

// Puts the receiver's port (when the address names none), Basic authorization and its
// pinned HTTPS key on a request of the caller's own (downloads); after the request,
// CheckReceiverKey.
void SetDreamboxLogin(HttpClient::Request& request);
// After a request of the caller's own to the current receiver over HTTPS: pins the key the
// receiver showed when none was pinned (trust on first use, as for every request). False
// when it showed another key than the pinned one: the answer is not to be used (the user is
// told once).
bool CheckReceiverKey(const HttpClient::Request& request, const HttpClient::Response& response);

// A text file of the receiver's file system by its absolute path. Only a file the receiver
// sent counts: otherwise the text is empty (never the receiver's error page) and status says
// why, 404 for a file that is not there, 0 for no answer (or neither generation).
struct FileText {
    int status = 0;
    QString text;
    bool ok() const { return status == 200 || status == 206; }
    // What to tell the user when it is not ok: the path and why it could not be read.
    QString failure(const QString& path) const;
};
FileText getFile(const QString& path);
// The same read as bytes, with the answer's HTTP status: 200 the file, 404 none there, 0 no
// answer.
struct FileAnswer {
    int status = 0;
    QByteArray data;
};
FileAnswer getFileAnswer(const QString& path);
// Whether a file is there, without reading it: 1 yes, 0 no (404), -1 no answer.
int FileThere(const QString& path);
// False only when the receiver's password file shows root without a password.
bool HasPassword();

// Percent-encodes a value for a query ("&", "#", "%", "+", blanks and everything outside
// unreserved ASCII) as it stands: values read from answers are decoded where they are read.
// ":" and "/" stay, so service references stay readable. The value's own bytes are encoded: a
// byte of a name kept as it is (PathBytes) goes as that byte, so the receiver is asked for the
// file it holds under a Latin-1 name; other text goes as UTF-8.
QString QueryValue(const QString& value);
// A receiver path for the path part of an address ("/root" + path), encoded as QueryValue
// encodes but with only "/" left as it is.
QString PathInAddress(const QString& path);

// Tests whether the receiver answers (a ping, passed at once over the internet) and goes
// online; otherwise asks whether to check again, stay offline or quit. GUI thread; the ping
// runs beside it and done(result) follows on the GUI thread. The windows it drives are in
// DreamboxHooks.h.
void CheckBoxAvailable(std::function<void(bool)> done = {});
// Waits for the checks still pinging; their answers are dropped. Called at quit, after the
// program's child processes were ended, so that no check outlives the application object.
void EndAvailabilityChecks();

// --- Current service, zap and stream addresses ------------------------------------------

// Reads the running service and its current and next event into the state.
void setCurrentValues();
// The Enigma1 length and time left of the current event, from the two start times.
void CalculateEventRemaining();
void CalculateEventRemaining(const QDateTime& now);

// Switches the receiver to a service (the reference is encoded here).
void zap(const QString& reference);
// The live-stream address of a service (the running one for an empty reference), with the
// login in it for Enigma2 receivers. Show it only through BoxAddress::stripLogin.
QString getStreamURL(const QString& reference);
// The address in an Enigma2 stream.m3u answer: from "http://" on, without the answer's last
// character and the line ends before it; empty when there is none.
QString streamAddressFromM3u(const QString& answer);
// Stream address of a recording, with login: the caller appends the encoded path.
QString getMovieStreamURLBegin();
QString getMovieStreamURL(const QString& path);
// Download address of a recording, without login and, in the local network, without port:
// fetch it with SetDreamboxLogin.
QString getMovieDownloadUrlBegin();
// The one address of a receiver file for downloads, players (through the loopback relay) and
// the clipboard: the receiver's scheme, host and port (the forwarded one over the internet),
// "/file?file=" (Enigma2) or "/rootX" (Enigma1) and the path percent-encoded with "/" kept.
// No login: fetch it with SetDreamboxLogin. Empty for neither generation.
QString getMovieFileAddress(const QString& path);
// The FTP address of a receiver file, with the login: "ftp://user:password@address/path",
// the path percent-encoded with "/" kept, the plain address and the standard port. Players
// seek in it where the old Enigma1 web server cannot; it reaches them only through a private
// playlist.
QString getMovieFtpAddress(const QString& path);

// Where the two debug-log entries of every request go; by default the program's debug log
// (Globals::WriteToDebugWindow2). Tests replace it. Never receives a login.
using LogSink = std::function<void(const QString&)>;
void setLogSink(LogSink sink);

// Answers every request from source instead of the receiver, for replaying recorded or made-up
// answers to the readers (fuzz targets); an empty function sends requests again.
using AnswerSource = std::function<QByteArray(const QString& command)>;
void setAnswerSource(AnswerSource source);

} // namespace Dreambox
