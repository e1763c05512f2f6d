#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "receiver/AudioTracksClass.h"
#include "receiver/Bouquet.h"
#include "receiver/EpgClass.h"
#include "receiver/MoviesClass.h"
#include "receiver/TimerClass.h"
#include "webif/MobileNetwork.h"
#include "webif/MobileStreamArgs.h"

class QTimer;

// The web interface for phones: pages under "/mobile/" of the built-in web server. One
// request is answered at a time from the GUI thread; whatever asks the receiver runs on the
// receiver work queue and the answer follows when it is done, so neither the windows nor
// the timers of the program wait for a phone.
namespace WebIfMobileModule {

// One request as the web server read it. path is the page path below "/mobile/", not
// decoded; query the text after "?" (for a form sent by POST: its body).
struct Request {
    QString method;
    QString path;
    QString query;
    QString text; // the whole request as sent: head lines and body
    QString client;
    bool secure = false; // came over TLS
};

struct Answer {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<QByteArray> headLines; // "Set-Cookie: ...", "Location: ..."
    bool isFile = false;         // bytes sent as they are (pictures), else a page
    int delayMs = 0;             // a failed login is answered this much later
};
using Reply = std::function<void(const Answer&)>;

// What the module needs of the server and the desktop; the web server and the application
// install them. Tests install their own.
struct Hooks {
    // The request carries a valid session of the mobile login (and its time-out starts anew).
    std::function<bool(const Request&)> hasSession;
    // Checks the login the request carries (a form sent by POST: user, then password) and
    // starts the session for its browser when it passes. Without it the request's own fields
    // are compared with the web interface's user name and password.
    struct LoginResult {
        bool passed = false;
        // Why a login that did not pass was refused unchecked (too many failures, not sent by
        // the form); empty for a wrong user name or password.
        QString refusal;
        QString user;
        QByteArray headLine; // hands the browser its session token
        int delayMs = 0;
    };
    std::function<LoginResult(const Request&)> attemptLogin;
    // Ends the session; the head line that makes the browser forget it.
    std::function<QByteArray(const Request&)> endSession;
    // The server runs HTTPS.
    std::function<bool()> isHttps;
    // A question to the user at the desktop; answer(true) on Yes. Asked anew each time.
    std::function<void(const QString& question, std::function<void(bool yes)> answer)> askDesktop;
    // The program's version as the welcome page shows it.
    std::function<QString()> version;
};
Hooks& hooks();

// The state the pages keep between requests: one set for the program.
struct State {
    bool isDesktopBrowser = false;
    bool isAndroid = false;
    bool isWindowsMobile7 = false;
    bool LoggedInViaInternet = false;
    bool dontZap = false;
    bool isRadio = false;
    bool isMovie = false;
    bool isFileStream = false;
    bool loadTvBouquets = false;
    bool loadRadioBouquets = false;
    QString LastValue;
    EpgList myBouquetEPG;
    qint32 myChannel = 0;
    QString mysRef;
    std::shared_ptr<Bouquet> mySubChannels;
    qint32 LastAudioTrack = 0;
    qint32 CurrentSelectedAudioTrack = 0;
    std::optional<AudioTracksClass> myAudioTracks;
    QStringList myMovieLocations;
    QString selectedMovieLocationValue;
    MovieList myMovies;
    std::shared_ptr<MoviesClass> myStreamMovie;
    QString myStreamFile;
    QString LastUsedFileBrowsFolder;
    TimerList myTimers;
    EpgList myChannelEPG;
    QString LastSelectedEpgValue;
    QString TimerSuccessMessage;
    QString StreamChannelName, StreamEventName, StreamEventDescription;
    QDateTime StreamEventStartDate, StreamEventEndDate;
    // The viewers' login of the phone streams this session: the Streaming page's, else a
    // random one made at login.
    MobileNetwork::Login streamLogin;
};
State& state();
// Everything back to its start values (tests).
void reset();

// Answers one request; reply is called once, on the GUI thread, now or later.
void GetWebIfAnswer(const Request& request, Reply reply);
// Hands the pages under "/mobile/" of the web server to GetWebIfAnswer and fills the hooks.
void install();

// The preference keys of the module.
inline constexpr const char* kDontZapKey = "MobileWIFdontZap";
inline constexpr const char* kDesktopRtspKey = "DesktopBrowserUsingRTPSStream";
inline constexpr const char* kLastFolderKey = "LastUsedFileBrowsFolder";

// ---- pieces the tests reach --------------------------------------------------------------
// The device flags from the request text: the first of "Android", "Symbian", "IEMobile",
// "iPhone"/"iPad"/"iPod" found decides; the log line it gives.
QString detectDevice(const QString& requestText, State& s, bool desktopUsesRtsp);
// The kind of stream made for the logged-in device.
MobileStreamArgs::Device device();
// The address the device is sent to once its stream runs: the MMS address for a Windows
// phone, the RTSP address for Android in the local network, else the relative page
// "PlayStream.m3u".
QString MobileStreamURL(const QString& client);
// The page that hands an Android phone on the internet the stream's address for a player app.
QString StreamURLAndroid(const QString& client);
// The stream's HTTP address with the session's login, as "PlayStream.m3u" answers it.
QString networkStreamAddress(const QString& client);

// The computer's camera as a network stream started from the desktop (the streaming pane's
// "Net" button), with the Streaming page's settings and login; nothing for a receiver reached
// over the internet. Why it did not start; empty when it did (or when nothing was to start).
QString StreamCameraToNetwork();

} // namespace WebIfMobileModule
