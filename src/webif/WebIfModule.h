#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "ui/WebServerSocket.h"
#include "webif/WebAnswer.h"
#include "webif/WebRequest.h"
#include "webif/WebSessions.h"

class Bouquet;

// The desktop web interface: the dispatcher of every request the web server reads, the one
// session, and the desktop pages. It has no widget; what it needs of the streaming pane and the
// log window comes through hooks() (the application installs them).
//
// Requests are handled one at a time, in the order they arrive. A page that asks the receiver
// runs its requests on the receiver work queue and its waits as timers; its answer is sent when
// that work ends, and only then does the next request start. The user interface never waits.
//
// A second set of pages (the mobile web interface) plugs in with claimPrefix: every request whose
// page name is the prefix or begins with the prefix and "/" (e.g. "mobile", "mobile/MobileTV")
// goes to its handler, whatever the client. claimPages instead claims entry pages: a client that
// asks for one of them is served by the handler from then on, until it asks for the empty page
// name, which brings it back to the desktop pages.
namespace WebIfModule {

// How a page hands back its answer: exactly once, now or later.
using Reply = std::function<void(const WebAnswer& answer)>;
using Handler = std::function<void(const WebRequest& request, const QString& client, const Reply& reply)>;

struct State {
    bool RadioMode = false;
    bool doZap = true;
    qint32 LastSelectedBoxNumber = 0;
    qint32 LastSelectedBouquet = 0;
    qint32 LastSelectedChannel = 0;
    qint32 LastSelectedSubChannel = -1;
    QString LastSelectedChannelName;
    QString CurrentStreamURL;
    // Why the last request's stream could not be made; the next TV or radio page shows it once.
    QString StreamProblem;
    QStringList myBoxes;
    std::shared_ptr<Bouquet> mySubChannels;
    // Clients served by a claimed set of pages: address → the claim's index.
    QHash<QString, int> claimedClients;
};
State& state();

// What the desktop web interface asks of the panes and windows above it.
struct Hooks {
    // wStream.KillAllStreams: every network stream and every VLC run of the current receiver.
    std::function<void()> killAllStreams;
    // wStream.StreamToNetWork(reference, no folder); what cannot be done goes to tell (the page
    // and the log), never to a message box on the desktop.
    std::function<void(const QString& reference, const std::function<void(const QString& problem)>& tell)>
        streamToNetWork;
    // wStream.getNetworkStreamURL.
    std::function<QString()> networkStreamURL;
    // Closes the log window (logout, session time-out).
    std::function<void()> closeLogWindow;
    // Whether a receiver answers a ping within seconds; runs beside the GUI thread.
    // Default: Globals::CheckPing.
    std::function<bool(const QString& address, qint32 seconds)> ping;
    // Shows the web interface's settings on the desktop before a request is handled (the main
    // window installs it).
    std::function<void()> showSettings;
    // Scales the waits the pages make for the receiver (tests set 0).
    int waitPercent = 100;
};
Hooks& hooks();
// The first step of every request, desktop or phone: the settings on the desktop (hook
// showSettings), from the GUI thread.
void showSettingsOnDesktop();

// The session of the whole server (token cookie, time-out, failed-login limit).
WebSessions& sessions();

// Installs the reset into the preferences page's shared values; called once at start.
void install();
// Forgets state, session, queue and claims (tests).
void reset();

// The dispatcher: the answer to one request of client, by reply. Requests queue up and are
// handled in order.
void GetWebIfAnswer(const WebRequest& request, const QString& client, const Reply& reply);
// The web server's answerer: reads the request, dispatches it, frames the answer.
void answerRawRequest(const QByteArray& raw, const QString& client, bool secure,
                      const std::function<void(const QByteArray&)>& reply);
// Requests waiting or being handled.
int pendingRequests();

// A second set of pages: entryPages (compared without regard to case) switch a client over to
// handler; the empty page name switches it back to the desktop pages.
void claimPages(const QStringList& entryPages, const Handler& handler);
// A prefix of page names for handler (compared without regard to case), e.g. "mobile", and the
// pages below it that only show (see onlyShows), e.g. "ShowBouquets".
void claimPrefix(const QString& prefix, const Handler& handler, const QStringList& showingPages = {});

// The request of client belongs to the logged-in session: client is the login's address
// (PassedIP), its cookie carries the current token, and it comes from this server's own pages,
// or it only shows and the browser names no other page that asked for it (a typed address or a
// bookmark over plain HTTP, where browsers say nothing).
bool hasSession(const WebRequest& request, const QString& client);
// The request was sent by this server's own pages or asked for by the user directly (typed, a
// bookmark): the browser's Sec-Fetch-Site, else the Origin, else the Referer names this server.
bool fromOwnPages(const WebRequest& request);
// A GET (or HEAD) without a query of a page that only shows: it changes nothing of the receiver,
// the streams, the settings or the session, only the web interface's choices of what to show.
bool onlyShows(const WebRequest& request);
// One line of the web-interface log, from any thread. Only the session's own requests raise
// the log window; lines of other clients are kept without a window coming up.
void logLine(const QString& client, const QString& text);

// A login by POST from this server's own login form: the first form field is the user name, the
// second the password (keys are not looked at); a login sent any other way is refused. Passed: the session is now this
// client's (PassedIP) and setCookie carries its token. The caller writes its log line (never
// the password) and resets its choices.
struct LoginAttempt {
    WebSessions::Outcome outcome = WebSessions::Outcome::Failed;
    bool notPosted = false;
    QString user;
    QByteArray setCookie;
    int delayMs = 0;
};
LoginAttempt attemptLogin(const WebRequest& request, const QString& client);
// Ends the session (PassedIP emptied); the answer should carry WebSessions::clearCookie.
void endSession();
// The session timer's action: when the session's time is up, logs it, ends the session and
// closes the log window.
void checkSessionTimeOut();

// The desktop pages' reset of choices and session timer.
void ResetWebInterfaceChoices();
// Login page with a message, index page with its second frame.
QString LoginPage(const QString& message);
QString IndexPage(const QString& frame);

// The bundle's web folder, and a file of it by the request's page name (picons included):
// the file's bytes, the not-found page, or an empty answer when no picon folder is chosen.
QString webFolder();
WebAnswer aFile(const QString& name);
QString notFoundPage();
// The not-found page with status 404.
WebAnswer notFound();
// A name that may be looked up in a folder: one plain file name, also once percent-decoded.
bool isServableName(const QString& name);

// Runs a page's work: a failure inside answers empty (the state changed so far stays).
void guarded(const Reply& reply, const std::function<void()>& work);

// Waits ms (scaled by hooks().waitPercent) as a timer, then runs next.
void wait(int ms, const std::function<void()>& next);
// The context object of the dispatcher's timers and receiver jobs.
QObject* context();

} // namespace WebIfModule
