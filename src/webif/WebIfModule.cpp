/*
 * Answers the web interface's requests strictly one after another. GetWebIfAnswer queues a
 * request, pump starts the next one when none is running, and dispatch routes it to a registered
 * handler or to the built-in desktop pages. Handlers answer through a Reply callback, at once or
 * later, and that answer is what frees the queue. Queue, session, claims and choices sit in one
 * Dispatcher without locks, so they need to be used from one thread; logLine and
 * showSettingsOnDesktop move themselves to the application's thread. A logged-in client is one
 * that matches both the shared PassedIP and the session token.
 */
#include "webif/WebIfModule.h"

#include "core/BundleResourcesTemplates.h"
#include "core/BundleResourcesTexts.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "receiver/Bouquet.h"
#include "webif/WebIfPages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <exception>

namespace WebIfModule {

namespace {

// Held by value, so a request can wait in the queue after its caller has returned.
struct Pending {
    WebRequest request;
    QString client;
    Reply reply;
};

// State::claimedClients stores positions in the list of claims, so claims are appended but not
// removed or reordered; reset clears both together.
struct Claim {
    QStringList entryPages;
    Handler handler;
};

// The names in showingPages are relative to the prefix, without the slash: with prefix "abc", the
// page "abc/list.html" is listed as "list.html".
struct PrefixClaim {
    QString prefix;
    Handler handler;
    QStringList showingPages;
};

// The desktop pages that only show (opened without a query): they change nothing but the web
// interface's own choices of what to show.
const QStringList& desktopShowingPages() {
    // The empty QString is the bare address. WebRadio.html is left out because opening it stops
    // all streams.
    static const QStringList pages{QString(),
                                   QStringLiteral("head.html"),
                                   QStringLiteral("welcome.html"),
                                   QStringLiteral("login.html"),
                                   QStringLiteral("WebTv.html"),
                                   QStringLiteral("epg.html"),
                                   QStringLiteral("WebMovies.html"),
                                   QStringLiteral("StreamSetup.html"),
                                   QStringLiteral("BoxControl.html")};
    return pages;
}

// Ignores case as the routing does; otherwise "EPG.html" would be routed like "epg.html" but not
// count as a showing page.
bool listed(const QStringList& pages, const QString& name) {
    for (const QString& p : pages)
        if (p.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Who sent a request, as far as the browser says: Sec-Fetch-Site, else Origin, else Referer.
enum class Sender { OwnPages, OtherPages, Unsaid };

// The first header that is present decides and the later ones are not looked at. The result is a
// statement about the sending page only; it says nothing about a login.
Sender sender(const WebRequest& request) {
    // Any value but the two accepted ones counts as another page, "same-site" included, which a
    // browser sends for another port of the same host.
    const QByteArray site = request.header("sec-fetch-site").toLower();
    if (!site.isEmpty())
        return site == "same-origin" || site == "none" ? Sender::OwnPages
                                                       : Sender::OtherPages; // "none": typed
    const QByteArray origin = request.header("origin").toLower();
    const QByteArray referer = request.header("referer");
    if (origin.isEmpty() && referer.isEmpty())
        return Sender::Unsaid;
    // Without a Host there is nothing to compare Origin or Referer with, so the request counts as
    // foreign rather than unsaid.
    const QByteArray host = request.header("host").toLower();
    if (host.isEmpty())
        return Sender::OtherPages;
    const QByteArray own = (request.secure ? "https://" : "http://") + host;
    if (!origin.isEmpty())
        return origin == own ? Sender::OwnPages : Sender::OtherPages;
    // One character more than the own address is taken, and it must be missing or a slash. With
    // host "box" over plain HTTP, own has 10 characters; a referer from host "boxer" is cut after
    // "boxe" and matches neither form.
    const QByteArray start = referer.left(own.size() + 1).toLower();
    return start == own || start == own + "/" ? Sender::OwnPages : Sender::OtherPages;
}

struct Dispatcher {
    State state;
    Hooks hooks;
    WebSessions sessions;
    QList<Pending> queue;
    // True from the moment a request leaves the queue until the event loop runs after its answer.
    bool busy = false;
    QList<Claim> claims;
    QList<PrefixClaim> prefixes;
    // QPointer turns null when the object is deleted, which is how context() and armTimeOut()
    // notice after a reset that they must make a new one.
    QPointer<QObject> context;
    QPointer<QTimer> timeOut;
    // The request being handled belongs to the session: its log lines may raise the log window.
    bool raiseLog = false;
};

// Built on first use, so pages can be claimed even while other static objects are still being
// constructed.
Dispatcher& d() {
    static Dispatcher dispatcher;
    return dispatcher;
}

void log(const QString& client, const QString& text) {
    logLine(client, text);
}

QString pleaseLogin() {
    return QStringLiteral("Please enter user name and password!");
}

// The minutes of the time-out field, read when the session timer is made.
qint64 timeOutMinutes() {
    // Without the hook or a stored value the time-out is 10. The value goes through text, so a
    // number and a string are read the same way.
    const auto& prefs = Globals::hooks().prefsControl;
    const QVariant v = prefs ? prefs(QStringLiteral("efWebInterfaceTimeOut")) : QVariant();
    return WebQuery::number(v.isValid() ? v.toString() : QStringLiteral("10"));
}

// Called for each request of the session: starting a running timer again replaces its remaining
// time.
void armTimeOut() {
    if (!d().timeOut) {
        d().timeOut = new QTimer(context());
        d().timeOut->setSingleShot(true);
        QObject::connect(d().timeOut, &QTimer::timeout, context(), [] { checkSessionTimeOut(); });
    }
    // A negative value means there is nothing to wait for. QTimer takes an int, so longer waits
    // are cut to INT_MAX milliseconds, about 24 days; checkSessionTimeOut then starts the timer
    // again for the rest.
    const qint64 ms = d().sessions.msUntilTimeOut();
    if (ms >= 0)
        d().timeOut->start(int(qMin<qint64>(ms, INT_MAX)));
}

WebAnswer page(const QString& text) {
    return WebAnswer::page(text);
}

WebAnswer loginPageAnswer() {
    return page(LoginPage(pleaseLogin()));
}

// Turns the result of attemptLogin into a page. The log gets the user name, but fixed stars in
// place of the password.
void checkLogin(const WebRequest& request, const QString& client, const Reply& reply) {
    const LoginAttempt a = attemptLogin(request, client);
    const QString stars = QStringLiteral(" passw.=*******");
    if (a.notPosted) {
        log(client, QStringLiteral("refused login: not sent by the login form"));
        reply(page(LoginPage(QStringLiteral("Please log in with the form."))));
        return;
    }
    switch (a.outcome) {
    case WebSessions::Outcome::Passed: {
        log(client, QStringLiteral("passed login: user=") + a.user + stars);
        // Besides clearing the choices this reads the time-out setting again, so a changed setting
        // applies to the new session.
        ResetWebInterfaceChoices();
        WebAnswer answer = page(welcomeHtml());
        answer.extraHeaders << a.setCookie;
        reply(answer);
        return;
    }
    case WebSessions::Outcome::Failed: {
        log(client, QStringLiteral("failed login: user=") + a.user + stars);
        WebAnswer answer = page(LoginPage(QStringLiteral("Wrong user name or password...")));
        // The delay is not waited for here: it travels with the answer, and pump holds the answer
        // back while other requests go on.
        answer.delayMs = a.delayMs;
        reply(answer);
        return;
    }
    case WebSessions::Outcome::Locked: {
        log(client, QStringLiteral("refused login: too many failed logins from this address"));
        WebAnswer answer = page(LoginPage(QStringLiteral("Too many failed logins. Please try again later.")));
        answer.delayMs = a.delayMs;
        reply(answer);
        return;
    }
    }
}

// The session rows of the path table: the check, the answer for clients without it. A request
// from outside the session changes nothing of it.
enum class NotLoggedIn { LoginPage, TimeoutPage };

// When this returns false the refusal has already been sent, so the caller must return without
// replying or changing anything.
bool sessionOrRefuse(const WebRequest& request, const QString& client, NotLoggedIn kind, const Reply& reply) {
    if (hasSession(request, client))
        return true;
    switch (kind) {
    case NotLoggedIn::LoginPage:
        reply(loginPageAnswer());
        break;
    case NotLoggedIn::TimeoutPage:
        reply(page(timeoutPageHtml()));
        break;
    }
    return false;
}

void logout(const WebRequest& request, const QString& client, const Reply& reply) {
    log(client, QStringLiteral("logged out "));
    KillAllStreams();
    ResetWebInterfaceChoices();
    endSession();
    // Comes after the log line above, which may itself have opened the window.
    if (d().hooks.closeLogWindow)
        d().hooks.closeLogWindow();
    WebAnswer answer = page(LoginPage(QStringLiteral("You ared logged out.")));
    answer.extraHeaders << WebSessions::clearCookie(request.secure);
    reply(answer);
}

// The selection rows: n is the first value of the query; a number that names nothing ends the
// request with an empty answer, before any log line or stop.
void selection(const QString& query, const QString& client, bool (*name)(qint32, QString*),
               const char* logText, bool stopStreams, void (*select)(const QString&, const Reply&),
               const Reply& reply) {
    QString what;
    // A receiver value that holds no number names none (read as a number, it would be the first
    // row). The channel's may be empty: the sub-channel choice sends the channel list's "-SELECT
    // CHANNEL-" row with the sub-channel beside it.
    bool found = false;
    const qint32 n = WebQuery::number(WebQuery::firstValue(query), &found);
    // The checks run left to right: a receiver query without a number is turned away before name
    // is called with a meaningless 0.
    if ((select == SelectBox && !found) || !name(n, &what)) {
        reply(WebAnswer::empty());
        return;
    }
    // A receiver choice that will be refused changes nothing, the streams and the log's word included.
    const bool refused = select == SelectBox && boxChoiceRefused(n);
    log(client, (refused ? QStringLiteral("refused box change to: ") : QString::fromLatin1(logText)) + what);
    if (stopStreams && !refused)
        KillAllStreams();
    // Called for a refused receiver too, as the answer to the refusal has to come from select.
    select(query, reply);
}

// The built-in path table, reached when no claim took the request. Each path through it must end
// in a reply, at once or later, or the queue stands still. dispatch does not check the login, so a
// row that needs a session has to call sessionOrRefuse before it logs or changes anything.
void desktop(const WebRequest& request, const QString& client, const Reply& reply) {
    const QString name = request.pageName;
    const QString query = request.query;
    auto is = [&name](const char* page) {
        return name.compare(QLatin1String(page), Qt::CaseInsensitive) == 0;
    };

    if (name.isEmpty()) {
        log(client, QStringLiteral("entered web interface"));
        reply(page(IndexPage(QStringLiteral("login.html"))));
    } else if (is("head.html")) {
        reply(page(headHtml()));
    } else if (is("welcome.html")) {
        log(client, QStringLiteral("entered welcome page..."));
        reply(page(welcomeHtml()));
    } else if (is("login.html")) {
        log(client, QStringLiteral("entered Login: "));
        reply(loginPageAnswer());
    } else if (is("login")) {
        checkLogin(request, client, reply);
    } else if (is("logout.html")) {
        if (sessionOrRefuse(request, client, NotLoggedIn::LoginPage, reply))
            logout(request, client, reply);
    } else if (is("BoxControl.html")) {
        if (!sessionOrRefuse(request, client, NotLoggedIn::LoginPage, reply))
            return;
        log(client, QStringLiteral("entered Box Control"));
        // The power buttons post their action; a link cannot switch the receiver.
        doBoxControl(request.isPost() ? QString::fromUtf8(request.body) : query, request.isPost(), client, reply);
    } else if (is("WebTv.html")) {
        if (!sessionOrRefuse(request, client, NotLoggedIn::TimeoutPage, reply))
            return;
        // With a query this page is a channel change, not an opening: it leaves before the reset
        // below, so the choices made so far are kept.
        if (!query.isEmpty()) {
            epgZap(query, client, reply);
            return;
        }
        log(client, QStringLiteral("opened Web-TV: "));
        ResetWebInterfaceChoices();
        // WebTvRadioPage serves television and radio and is handed nothing but the reply, so the
        // mode must be set before it is called.
        state().RadioMode = false;
        WebTvRadioPage(reply);
    } else if (is("epg.html")) {
        if (!sessionOrRefuse(request, client, NotLoggedIn::TimeoutPage, reply))
            return;
        log(client, QStringLiteral("opened EPG.."));
        EpgPage(reply);
    } else if (is("WebRadio.html")) {
        if (!sessionOrRefuse(request, client, NotLoggedIn::TimeoutPage, reply))
            return;
        log(client, QStringLiteral("opened Web-Radio: "));
        state().RadioMode = true;
        ResetWebInterfaceChoices();
        KillAllStreams();
        WebTvRadioPage(reply);
    } else if (is("WebMovies.html")) {
        if (!sessionOrRefuse(request, client, NotLoggedIn::TimeoutPage, reply))
            return;
        log(client, QStringLiteral("opened Web-Movies: "));
        reply(page(WebMoviesHtml()));
    } else if (is("Veltrano_VLC_Stream.m3u")) {
        if (!sessionOrRefuse(request, client, NotLoggedIn::TimeoutPage, reply))
            return;
        log(client, QStringLiteral("downloaded .m3u file. "));
        // Without the hook the answer is an empty page, not an error.
        reply(page(d().hooks.networkStreamURL ? d().hooks.networkStreamURL() : QString()));
    } else if (is("StreamSetup.html")) {
        if (!sessionOrRefuse(request, client, NotLoggedIn::LoginPage, reply))
            return;
        log(client, QStringLiteral("entered Stream Setup: "));
        reply(page(StreamSetupPage()));
    } else if (is("doStreamSetup")) {
        if (!sessionOrRefuse(request, client, NotLoggedIn::LoginPage, reply))
            return;
        if (!request.isPost()) {
            // The form carries the stream password: it is only taken from a form's body.
            log(client, QStringLiteral("refused Stream Setup: not sent by the form"));
            reply(page(StreamSetupPage(QStringLiteral("Please change the stream set-up with the form."))));
            return;
        }
        // The raw body holds the stream password, so the log gets the text made by
        // streamSetupLogText instead.
        log(client, QStringLiteral("changed Stream Setup to: ") +
                        streamSetupLogText(QString::fromUtf8(request.body)));
        reply(doStreamSetup(request));
    } else if (is("SelectBox")) {
        if (sessionOrRefuse(request, client, NotLoggedIn::TimeoutPage, reply))
            selection(query, client, boxName, "changed box to: ", true, SelectBox, reply);
    } else if (is("SelectBouquet")) {
        if (sessionOrRefuse(request, client, NotLoggedIn::TimeoutPage, reply))
            selection(query, client, bouquetName, "changed bouquet to: ", true, SelectBouquet, reply);
    } else if (is("SelectChannel")) {
        if (sessionOrRefuse(request, client, NotLoggedIn::TimeoutPage, reply))
            selection(query, client, channelName, "changed channel to: ", false, SelectChannel, reply);
    } else if (is("epg.js")) {
        reply(WebAnswer::file(epg_js().toUtf8(), name));
    } else if (is("webif.css")) {
        reply(WebAnswer::file(webif_css().toUtf8(), name));
    } else if (is("window.js")) {
        reply(WebAnswer::file(window_js().toUtf8(), name));
    } else if (is("timer.gif")) {
        reply(WebAnswer::file(e1_eye_gif()));
    } else if (is("trans.gif")) {
        reply(WebAnswer::file(e1_trans_gif()));
    } else {
        reply(aFile(name));
    }
}

// The claim whose entry pages hold pageName, -1 for none.
int claimOf(const QString& pageName) {
    // If two claims name the same page, the one registered first wins.
    for (int i = 0; i < d().claims.size(); ++i) {
        for (const QString& p : d().claims.at(i).entryPages) {
            if (p.compare(pageName, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return -1;
}

// Routing order: prefix claims, then entry pages, then the claim the client entered earlier, then
// the desktop table. A prefix match leaves the client's remembered claim as it is.
void dispatch(const Pending& p, const Reply& reply) {
    showSettingsOnDesktop();
    // Set anew for each request, so lines logged for a client without a session do not open the
    // log window. Only requests of the session extend its time.
    d().raiseLog = hasSession(p.request, p.client);
    if (d().raiseLog) {
        d().sessions.touch();
        armTimeOut();
    }
    for (const PrefixClaim& c : d().prefixes) {
        const QString& name = p.request.pageName;
        // The prefix must end at a path boundary: "abc" takes "abc" and "ABC/x", but not "abcd".
        if (name.startsWith(c.prefix, Qt::CaseInsensitive) &&
            (name.size() == c.prefix.size() || name.at(c.prefix.size()) == QLatin1Char('/'))) {
            c.handler(p.request, p.client, reply);
            return;
        }
    }
    State& s = state();
    // Opening the bare address releases the client from a claim, so its next pages come from the
    // desktop table again.
    if (p.request.pageName.isEmpty())
        s.claimedClients.remove(p.client);
    if (const int claim = claimOf(p.request.pageName); claim >= 0) {
        s.claimedClients.insert(p.client, claim);
        d().claims.at(claim).handler(p.request, p.client, reply);
        return;
    }
    // After an entry page, every further name from this client goes to that claim's handler, even
    // one the desktop table also knows, such as "epg.html". Another claim's entry page moves the
    // client there.
    if (const auto it = s.claimedClients.constFind(p.client); it != s.claimedClients.constEnd()) {
        d().claims.at(*it).handler(p.request, p.client, reply);
        return;
    }
    desktop(p.request, p.client, reply);
}

// Starts at most one request. A handler that never calls its reply leaves busy set, and the
// requests behind it wait for good.
void pump() {
    Dispatcher& dd = d();
    if (dd.busy || dd.queue.isEmpty())
        return;
    dd.busy = true;
    const Pending p = dd.queue.takeFirst();
    // Copies of the reply share this flag, so a second answer, from whichever copy, is dropped and
    // cannot start a second request early.
    auto once = std::make_shared<bool>(false);
    const Reply reply = [p, once](const WebAnswer& answer) {
        if (*once)
            return;
        *once = true;
        if (answer.delayMs > 0) {
            // Held back without holding up the requests behind it.
            const Reply later = p.reply;
            QTimer::singleShot(std::chrono::milliseconds(answer.delayMs), context(), [later, answer] {
                WebAnswer now = answer;
                // The delay has been served, so whoever receives the answer must not see it again.
                now.delayMs = 0;
                later(now);
            });
        } else {
            p.reply(answer);
        }
        // The next request starts after this one has been answered, from the event loop.
        QTimer::singleShot(0, context(), [] {
            // Done from the event loop rather than inside the reply: dispatch can finish first,
            // and a long queue of immediate answers does not nest one call in another.
            d().busy = false;
            pump();
        });
    };
    // If the handler throws before answering, the empty answer frees the queue; if it throws
    // afterwards, the flag above drops the extra answer.
    guarded(reply, [&] { dispatch(p, reply); });
}

} // namespace

State& state() {
    return d().state;
}

// Covers only what runs during work itself. A callback that work leaves for later runs outside
// this try and needs its own guarded call.
void guarded(const Reply& reply, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception&) {
        reply(WebAnswer::empty());
    }
}

Hooks& hooks() {
    return d().hooks;
}

void showSettingsOnDesktop() {
    // A copy, so the function stays alive while it runs even if the hook is replaced meanwhile.
    const std::function<void()> show = d().hooks.showSettings;
    if (!show)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(
            app, [] { showSettingsOnDesktop(); }, Qt::QueuedConnection);
    else
        show();
}

WebSessions& sessions() {
    return d().sessions;
}

// The receiver for the timers here. It lives in the application's thread, so their callbacks run
// in that event loop, and deleting it cancels those still waiting. Without an application object
// it stays in the thread that made it.
QObject* context() {
    if (!d().context) {
        d().context = new QObject;
        if (QCoreApplication::instance())
            d().context->moveToThread(QCoreApplication::instance()->thread());
    }
    return d().context;
}

void checkSessionTimeOut() {
    // An empty client means no session was due, for instance because the timer had been cut to
    // INT_MAX; the timer is then started for the remaining time.
    const QString client = d().sessions.expireIfDue();
    if (client.isEmpty()) {
        if (d().sessions.msUntilTimeOut() > 0 && d().timeOut)
            d().timeOut->start(int(qMin<qint64>(d().sessions.msUntilTimeOut(), INT_MAX)));
        return;
    }
    log(client, QStringLiteral("session timed out"));
    // hasSession reads this address first, so from here on the old client counts as logged out.
    WebIfModule::shared().PassedIP.clear();
    if (d().hooks.closeLogWindow)
        d().hooks.closeLogWindow();
}

void install() {
    WebIfModule::shared().resetWebInterface = [] { ResetWebInterfaceChoices(); };
}

// Requests still queued are dropped without an answer. Claims and hooks have to be registered
// again afterwards; the function set by install stays.
void reset() {
    Dispatcher& dd = d();
    delete dd.timeOut;
    delete dd.context;
    dd.state = State();
    dd.hooks = Hooks();
    dd.sessions = WebSessions();
    dd.queue.clear();
    dd.busy = false;
    dd.claims.clear();
    dd.prefixes.clear();
    WebIfModule::shared().PassedIP.clear();
}

// When nothing is running, the request is handled inside this call, so reply may be called before
// it returns.
void GetWebIfAnswer(const WebRequest& request, const QString& client, const Reply& reply) {
    d().queue.append({request, client, reply});
    pump();
}

void answerRawRequest(const QByteArray& raw, const QString& client, bool secure,
                      const std::function<void(const QByteArray&)>& reply) {
    const WebRequest request = WebRequest::parse(raw, secure);
    const QString line = request.requestLine;
    // Only the request line is kept for framing. The language is read when the answer is ready,
    // not when the request came in.
    GetWebIfAnswer(request, client, [reply, line](const WebAnswer& answer) {
        reply(WebAnswerFraming::frame(answer, line, LanguageConstants::kActiveLanguage()));
    });
}

int pendingRequests() {
    // Two waiting and one running give 3. An answer held back by its delay no longer counts once
    // the queue has moved on.
    return int(d().queue.size()) + (d().busy ? 1 : 0);
}

void claimPages(const QStringList& entryPages, const Handler& handler) {
    d().claims.append({entryPages, handler});
}

// Give the prefix without a trailing slash: dispatch looks for the slash right after it, so "abc/"
// would not match "abc/x".
void claimPrefix(const QString& prefix, const Handler& handler, const QStringList& showingPages) {
    d().prefixes.append({prefix, handler, showingPages});
}

// Decides whether a request may pass hasSession when the browser does not say who sent it, so a
// page belongs in the showing lists only if opening it changes nothing on the receiver.
bool onlyShows(const WebRequest& request) {
    const bool get = request.method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0 ||
                     request.method.compare(QLatin1String("HEAD"), Qt::CaseInsensitive) == 0;
    if (!get || !request.query.isEmpty() || request.path.contains(QLatin1Char('?')))
        return false;
    const QString& name = request.pageName;
    if (listed(desktopShowingPages(), name))
        return true;
    // For prefix "abc" and "abc/list.html", the character at 3 is the slash and mid(4) gives
    // "list.html". The bare prefix does not count as a showing page.
    for (const PrefixClaim& c : d().prefixes)
        if (name.size() > c.prefix.size() && name.startsWith(c.prefix, Qt::CaseInsensitive) &&
            name.at(c.prefix.size()) == QLatin1Char('/') &&
            listed(c.showingPages, name.mid(c.prefix.size() + 1)))
            return true;
    return false;
}

// Not a pure question: it ends a session whose address has been cleared elsewhere. Since one
// address is kept, one client at a time can be logged in.
bool hasSession(const WebRequest& request, const QString& client) {
    const QString& passedIP = WebIfModule::shared().PassedIP;
    if (passedIP.isEmpty()) {
        // The server was started again (or the box switched off): the token is void too.
        if (d().sessions.active())
            d().sessions.end();
        return false;
    }
    if (client != passedIP || !d().sessions.belongs(request, client))
        return false;
    // A page of another site (or another port of this host, which shares the cookie) cannot
    // act for the user: its requests count as not logged in. A page that only shows needs the
    // cookie alone (SameSite=Strict: no other site's page sends it) unless the browser says
    // another page asked: over plain HTTP to a LAN address a browser says nothing of a typed
    // address or a bookmark.
    const Sender from = sender(request);
    // A typed address for epg.html that arrives with none of the three headers passes with the
    // cookie; logout.html sent the same way does not, because it is not a showing page.
    return from == Sender::OwnPages || (from == Sender::Unsaid && onlyShows(request));
}

// Stricter than hasSession: a request that says nothing of its sender is not enough here.
bool fromOwnPages(const WebRequest& request) {
    return sender(request) == Sender::OwnPages;
}

// The hooks deal with desktop windows, so a call from another thread is queued to the
// application's thread and returns before the line is written.
void logLine(const QString& client, const QString& text) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [client, text] { logLine(client, text); }, Qt::QueuedConnection);
        return;
    }
    const auto& h = Globals::hooks();
    if (d().raiseLog && !Globals::state().WebIFLogIsOpen && h.showWebIFLogWindow)
        h.showWebIFLogWindow();
    if (h.webIFWriteLog)
        h.webIFWriteLog(client, text);
}

LoginAttempt attemptLogin(const WebRequest& request, const QString& client) {
    LoginAttempt a;
    // Only the login form of this server's pages: another site could otherwise spend the
    // address's attempts and lock the user out.
    if (!request.isPost() || !fromOwnPages(request)) {
        a.notPosted = true;
        return a;
    }
    const QList<WebQuery::Field> fields = WebQuery::formFields(request.body);
    // Fields are taken by position, not by name: "x=joe&y=abc" gives user "joe" and password
    // "abc". The login form must keep that order; a missing field becomes an empty string.
    a.user = fields.size() > 0 ? fields.at(0).value : QString();
    const QString password = fields.size() > 1 ? fields.at(1).value : QString();
    const auto& shared = WebIfModule::shared();
    const WebSessions::Login login = d().sessions.login(a.user, password, shared.WebIfUserName,
                                                        shared.WebIfPassword, client, request.secure);
    a.outcome = login.outcome;
    a.setCookie = login.setCookie;
    a.delayMs = login.delayMs;
    if (a.outcome == WebSessions::Outcome::Passed) {
        // Replaces the address of an earlier client, whose requests then fail hasSession.
        WebIfModule::shared().PassedIP = client;
        // dispatch set this before the login, when there was no session yet; without it the line
        // about the passed login could not open the log window.
        d().raiseLog = true;
    }
    return a;
}

// Token and address are cleared together, as hasSession needs both.
void endSession() {
    d().sessions.end();
    WebIfModule::shared().PassedIP.clear();
}

// These choices are shared by the whole web interface, not kept per client.
void ResetWebInterfaceChoices() {
    State& s = state();
    // The session's clock keeps running: a new session starts it with its first request.
    d().sessions.setTimeOutMinutes(timeOutMinutes());
    s.LastSelectedBouquet = 0;
    s.LastSelectedBoxNumber = 0;
    s.LastSelectedChannel = 0;
    // A new object instead of clearing the old one, so code still holding the old pointer keeps
    // its list unchanged.
    s.mySubChannels = std::make_shared<Bouquet>();
    s.doZap = true;
    s.myBoxes.clear();
}

QString LoginPage(const QString& message) {
    return BundleResources::MarkerTemplate(loginHtml())
        .fillHtml(QStringLiteral("#login_message#"), message)
        .text();
}

QString IndexPage(const QString& frame) {
    return BundleResources::MarkerTemplate(indexHtml())
        .fillHtml(QStringLiteral("#frame2_reference#"), frame)
        .text();
}

// Returns at once and runs next from the event loop; the request being handled keeps the queue
// until its reply is called. If the context is deleted first, next does not run.
void wait(int ms, const std::function<void()>& next) {
    // waitPercent scales the waits: 2000 ms at 50 becomes 1000. The product is formed in 64 bits
    // because ms times 100 can exceed an int.
    const int scaled = int(qint64(ms) * d().hooks.waitPercent / 100);
    QTimer::singleShot(std::chrono::milliseconds(scaled), context(), next);
}

} // namespace WebIfModule
