#include "WebIfTestSupport.h"

#include "platform/sys/Paths.h"
#include "webif/WebIfMobileModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using DispatchTest = WebIfFixture;

const QByteArray kPleaseLogin = "Please enter user name and password!";

// Login by the form only; the password never reaches the log; the cookie opens the session pages.
TEST_F(DispatchTest, LoginByPostOnlyAndTheCookieCarriesTheSession) {
    EXPECT_TRUE(body(get("epg.html")).contains("<h1>Session expired</h1>"));
    EXPECT_TRUE(body(get("BoxControl.html")).contains(kPleaseLogin));

    // The old way, credentials in the address: refused, nothing of them logged.
    const QByteArray byGet = get("login?user=admin&password=pa%26ss%3D%25");
    EXPECT_FALSE(byGet.contains("Set-Cookie"));
    EXPECT_TRUE(body(byGet).contains("Please log in with the form."));
    EXPECT_TRUE(WebIfModule::shared().PassedIP.isEmpty());

    const QByteArray wrong = post("login", "user=admin&password=pa%26ss");
    EXPECT_FALSE(wrong.contains("Set-Cookie"));
    EXPECT_TRUE(body(wrong).contains("Wrong user name or password..."));

    const QByteArray ok = login();
    EXPECT_TRUE(ok.contains("Set-Cookie: VeltranoSession="));
    EXPECT_TRUE(ok.contains("; HttpOnly; SameSite=Strict\r\n"));
    EXPECT_EQ(WebIfModule::shared().PassedIP, "10.0.0.2");
    EXPECT_TRUE(body(ok).contains("<h1>Welcome</h1>"));
    EXPECT_TRUE(body(get("WebMovies.html")).contains("<h1>Movies</h1>"));

    EXPECT_EQ(logLines, (QStringList{"10.0.0.2 | refused login: not sent by the login form",
                                     "10.0.0.2 | failed login: user=admin passw.=*******",
                                     "10.0.0.2 | passed login: user=admin passw.=*******",
                                     "10.0.0.2 | opened Web-Movies: "}));
    for (const QString& line : logLines)
        EXPECT_FALSE(line.contains("pa&ss") || line.contains("pa%26ss")) << qPrintable(line);
}

// The session is the token and the address: another browser on the same address is not in.
TEST_F(DispatchTest, SameAddressWithoutTheCookieIsNotLoggedIn) {
    login();
    const QByteArray mine = cookie;
    cookie.clear();
    EXPECT_TRUE(body(get("StreamSetup.html")).contains(kPleaseLogin));
    cookie = "VeltranoSession=" + QByteArray(64, '0');
    EXPECT_TRUE(body(get("StreamSetup.html")).contains(kPleaseLogin));
    cookie = mine;
    EXPECT_FALSE(body(get("StreamSetup.html")).contains(kPleaseLogin));
}

// Nor is the cookie from another address: it acts for nobody, on the desktop pages or the
// phone's, and changes nothing of the session, which goes on from the login's address.
TEST_F(DispatchTest, TheCookieFromAnotherAddressIsNotLoggedIn) {
    WebIfMobileModule::install();
    login("10.0.0.2");
    logLines.clear();
    for (const char* other : {"10.0.0.9", "10.0.0.20", "127.0.0.1"}) {
        EXPECT_TRUE(body(post("doStreamSetup", "VideoWidth=640", other)).contains(kPleaseLogin)) << other;
        EXPECT_TRUE(body(get("StreamSetup.html", other)).contains(kPleaseLogin)) << other;
        EXPECT_TRUE(body(get("WebTv.html", other)).contains("<h1>Session expired</h1>")) << other;
        EXPECT_TRUE(body(get("logout.html", other)).contains(kPleaseLogin)) << other;
        EXPECT_TRUE(body(get("mobile/MobilePortal2", other)).contains("action=\"loginMobile\"")) << other;
    }
    EXPECT_FALSE(logLines.join("\n").contains("changed Stream Setup")) << logLines.join("\n").toStdString();
    EXPECT_EQ(WebIfModule::shared().PassedIP, "10.0.0.2");
    EXPECT_EQ(streamsKilled, 0);
    EXPECT_EQ(logWindowClosed, 0);
    post("doStreamSetup", "VideoWidth=640");
    EXPECT_TRUE(logLines.join("\n").contains("changed Stream Setup to: VideoWidth=640"));
}

TEST_F(DispatchTest, SecondLoginTakesTheSessionAndLogoutEndsIt) {
    login("10.0.0.2");
    const QByteArray first = cookie;
    login("10.0.0.3");
    const QByteArray second = cookie;
    EXPECT_EQ(WebIfModule::shared().PassedIP, "10.0.0.3");
    cookie = first;
    EXPECT_TRUE(body(get("logout.html", "10.0.0.2")).contains(kPleaseLogin));
    EXPECT_EQ(WebIfModule::shared().PassedIP, "10.0.0.3"); // the stale browser ended nothing
    EXPECT_EQ(streamsKilled, 0);
    EXPECT_EQ(logWindowClosed, 0);

    cookie = second;
    const QByteArray out = get("logout.html", "10.0.0.3");
    EXPECT_TRUE(body(out).contains("You ared logged out."));
    EXPECT_TRUE(out.contains("Set-Cookie: VeltranoSession=; Path=/; Max-Age=0"));
    EXPECT_TRUE(WebIfModule::shared().PassedIP.isEmpty());
    EXPECT_EQ(streamsKilled, 1);
    EXPECT_EQ(logWindowClosed, 1);
    EXPECT_TRUE(body(get("WebMovies.html", "10.0.0.3")).contains("<h1>Session expired</h1>"));
}

// The preferences page clears PassedIP at every server start: the token dies with it.
TEST_F(DispatchTest, AServerStartEndsTheSession) {
    login();
    WebIfModule::ResetWebInterface();
    WebIfModule::shared().PassedIP.clear();
    EXPECT_TRUE(body(get("StreamSetup.html")).contains(kPleaseLogin));
    EXPECT_FALSE(WebIfModule::sessions().active());
}

TEST_F(DispatchTest, SessionTimesOutAfterTheFieldsMinutesWithoutARequest) {
    qint64 now = 5'000'000;
    WebIfModule::sessions() = WebSessions([&now] { return now; });
    login();
    get("WebMovies.html");
    now += 10 * 60 * 1000 - 1;
    WebIfModule::checkSessionTimeOut();
    EXPECT_EQ(WebIfModule::shared().PassedIP, "10.0.0.2");
    get("WebMovies.html"); // a request starts the count again
    now += 10 * 60 * 1000;
    WebIfModule::checkSessionTimeOut();
    EXPECT_TRUE(WebIfModule::shared().PassedIP.isEmpty());
    EXPECT_EQ(logLines.last(), "10.0.0.2 | session timed out");
    EXPECT_EQ(logWindowClosed, 1);
    EXPECT_TRUE(body(get("StreamSetup.html")).contains(kPleaseLogin));
}

TEST_F(DispatchTest, FailedLoginsAreHeldBackAndThenLockTheAddress) {
    for (int i = 0; i < WebSessions::kFreeFailures; ++i)
        post("login", "user=admin&password=guess");
    const QByteArray locked = login();
    EXPECT_FALSE(locked.contains("Set-Cookie"));
    EXPECT_TRUE(body(locked).contains("Too many failed logins"));
    EXPECT_TRUE(login("10.0.0.7").contains("Set-Cookie"));
}

// A value with CR LF inside stays inside its value: no extra head line in the answer.
TEST_F(DispatchTest, LineBreaksInFormValuesForgeNoHeadLine) {
    const QByteArray a = post("login", "user=x%0d%0aSet-Cookie:%20forged=1&password=y");
    const QByteArray head = a.left(a.indexOf("\r\n\r\n"));
    EXPECT_FALSE(head.contains("forged"));
    EXPECT_TRUE(logLines.last().contains("\r\nSet-Cookie: forged=1")); // the log window blanks it
}

TEST_F(DispatchTest, FixedPagesAndTheirLogLines) {
    EXPECT_TRUE(body(get("")).contains("<frame src=\"login.html\""));
    EXPECT_TRUE(body(get("login.html")).contains(kPleaseLogin));
    EXPECT_TRUE(body(get("login.html")).contains("method=\"post\""));
    EXPECT_TRUE(get("timer.gif").contains("Content-Type: image/gif\r\n"));
    EXPECT_TRUE(body(get("timer.gif")).startsWith("GIF89a"));
    // Style sheets and scripts with their own types: browsers take no other under nosniff.
    EXPECT_TRUE(get("webif.css").contains("Content-Type: text/css; charset=utf-8\r\n"));
    EXPECT_TRUE(get("window.js").contains("Content-Type: text/javascript; charset=utf-8\r\n"));
    EXPECT_EQ(logLines, (QStringList{"10.0.0.2 | entered web interface",
                                     "10.0.0.2 | entered Login: ", "10.0.0.2 | entered Login: "}));
}

// Names from the browser never leave the web folder and never reach key material.
TEST_F(DispatchTest, FilesOnlyFromTheWebFolder) {
    QTemporaryDir bundle;
    ASSERT_TRUE(QDir().mkpath(bundle.path() + "/web"));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(bundle.path() + "/web/bOK.gif", "GIF89a-ok");
    write(bundle.path() + "/web/ssl_cert.txt", "-----BEGIN PRIVATE KEY-----");
    write(bundle.path() + "/web/webif_key.pem", "-----BEGIN PRIVATE KEY-----");
    write(bundle.path() + "/secret.txt", "outside");
    write(bundle.path() + "/web/default_picon.gif", "GIF89a-default");
    QFile::link(bundle.path() + "/secret.txt", bundle.path() + "/web/link.txt");
    qputenv("VELTRANO_RESOURCES", bundle.path().toUtf8());

    EXPECT_EQ(body(get("bOK.gif")), "GIF89a-ok");
    EXPECT_EQ(body(get("BOK.GIF")), "GIF89a-ok");
    for (const char* name : {"../secret.txt", "%2e%2e/secret.txt", "%2E%2E%2Fsecret.txt", "..%2fsecret.txt",
                             "..", "%2e%2e", "/etc/passwd", "web/bOK.gif", "web%2fbOK.gif", "..\\secret.txt",
                             "ssl_cert.txt", "SSL_CERT.TXT", "webif_key.pem", "link.txt", "nothing.html"}) {
        const QByteArray a = get(name);
        EXPECT_TRUE(body(a).contains("404: File Not Found")) << name;
        EXPECT_FALSE(body(a).contains("outside") || body(a).contains("PRIVATE")) << name;
    }
    EXPECT_TRUE(get("nothing.html").startsWith("HTTP/1.1 404 Not Found\r\n"));
    EXPECT_TRUE(get("nothing.html").contains("Content-Type: text/html; charset=utf-8\r\n"));
    // Page templates and other files of the folder are not served as they stand.
    write(bundle.path() + "/web/page.html", "<p>#marker#</p>");
    write(bundle.path() + "/web/rows.txt", "#marker#");
    for (const char* name : {"page.html", "rows.txt", "PAGE.HTML"})
        EXPECT_TRUE(get(name).startsWith("HTTP/1.1 404 ")) << name;

    // Picons: from the chosen folder, case ignored; the default picon for a missing one.
    QTemporaryDir picons;
    write(picons.path() + "/1_0_19_283D_3FB_1_C00000_0_0_0.png", "PNG-ard");
    prefs["rbPicons"] = 2;
    Globals::state().ExternalPiconFolder = picons.path();
    EXPECT_EQ(body(get("picon/1_0_19_283d_3fb_1_c00000_0_0_0.png")), "PNG-ard");
    EXPECT_EQ(body(get("PICON/1_0_19_283D_3FB_1_C00000_0_0_0.png")), "PNG-ard");
    EXPECT_EQ(body(get("picon/missing.png")), "GIF89a-default");
    // Only pictures, each with its own type, from the picon folder; no login asked.
    write(picons.path() + "/evil.html", "<script>alert(1)</script>");
    write(picons.path() + "/evil.svg", "<svg onload=alert(1)/>");
    write(picons.path() + "/logo.GIF", "GIF89a-logo");
    for (const char* name : {"picon/evil.html", "picon/evil.svg", "picon/EVIL.HTML"}) {
        const QByteArray a = get(name);
        EXPECT_TRUE(a.startsWith("HTTP/1.1 404 ")) << name;
        EXPECT_FALSE(a.contains("alert")) << name;
    }
    EXPECT_TRUE(get("picon/1_0_19_283d_3fb_1_c00000_0_0_0.png").contains("\r\nContent-Type: image/png\r\n"));
    EXPECT_TRUE(get("picon/logo.gif").contains("\r\nContent-Type: image/gif\r\n"));
    EXPECT_TRUE(get("picon/missing.png").contains("\r\nContent-Type: image/gif\r\n"));
    EXPECT_TRUE(body(get("picon/../1_0_19_283D_3FB_1_C00000_0_0_0.png")).contains("404"));
    EXPECT_TRUE(body(get("picon/%2e%2e%2fsecret.txt")).contains("404"));
    prefs["rbPicons"] = 0;
    EXPECT_TRUE(body(get("picon/1_0_19_283D_3FB_1_C00000_0_0_0.png")).isEmpty());
    EXPECT_TRUE(get("picon/evil.html").startsWith("HTTP/1.1 404 "));
    qunsetenv("VELTRANO_RESOURCES");
}

// A second set of pages claims its entry pages; its client stays with it until it asks for the
// empty page name. Other clients keep the desktop pages.
TEST_F(DispatchTest, ClaimedPagesServeTheirClientUntilTheRootIsAsked) {
    QStringList seen;
    WebIfModule::claimPages({"mobile", "loginMobile"}, [&seen](const WebRequest& r, const QString& client,
                                                               const WebIfModule::Reply& reply) {
        seen << client + " " + r.pageName;
        reply(WebAnswer::page("mobile page"));
    });
    EXPECT_EQ(body(get("Mobile", "10.0.0.5")), "mobile page");
    EXPECT_EQ(body(get("epg.html", "10.0.0.5")), "mobile page");
    EXPECT_NE(body(get("epg.html", "10.0.0.6")), "mobile page");
    EXPECT_TRUE(body(get("", "10.0.0.5")).contains("<frameset"));
    EXPECT_NE(body(get("epg.html", "10.0.0.5")), "mobile page");
    EXPECT_EQ(seen, (QStringList{"10.0.0.5 Mobile", "10.0.0.5 epg.html"}));
}

// One request at a time, in arrival order: a page that answers later holds up the next one.
TEST_F(DispatchTest, RequestsAreHandledOneAtATimeInOrder) {
    QStringList order;
    WebIfModule::claimPages({"slow"},
                            [&order](const WebRequest&, const QString&, const WebIfModule::Reply& reply) {
                                order << "slow started";
                                QTimer::singleShot(50, [reply, &order] {
                                    order << "slow answered";
                                    reply(WebAnswer::page("slow"));
                                });
                            });
    QStringList answers;
    WebIfModule::answerRawRequest("GET /slow HTTP/1.1\r\n\r\n", "10.0.0.8", false,
                                  [&answers](const QByteArray& a) { answers << body(a); });
    WebIfModule::answerRawRequest("GET /login.html HTTP/1.1\r\n\r\n", "10.0.0.9", false,
                                  [&answers, &order](const QByteArray&) {
                                      order << "login answered";
                                      answers << "login";
                                  });
    ASSERT_TRUE(waitUntil([&answers] { return answers.size() == 2; }));
    EXPECT_EQ(order, (QStringList{"slow started", "slow answered", "login answered"}));
    EXPECT_EQ(WebIfModule::pendingRequests(), 0);
}

// A page that fails answers empty; the requests behind it are served.
TEST_F(DispatchTest, AFailingPageAnswersEmptyAndTheNextGoesOn) {
    WebIfModule::claimPages({"broken"}, [](const WebRequest&, const QString&, const WebIfModule::Reply&) {
        throw std::out_of_range("index");
    });
    const QByteArray a = get("broken", "10.0.0.8");
    EXPECT_TRUE(a.contains("Content-Length: 0\r\n"));
    EXPECT_TRUE(body(get("login.html", "10.0.0.9")).contains(kPleaseLogin));
}

// Every answer tells the browser not to guess another type and not to show it inside another
// site's page.
TEST_F(DispatchTest, EveryAnswerCarriesTheBrowsersGuards) {
    for (const char* path : {"", "login.html", "webif.css", "timer.gif", "nothing.html", "WebTv.html"}) {
        const QByteArray a = get(path);
        const QByteArray head = a.left(a.indexOf("\r\n\r\n") + 2);
        EXPECT_TRUE(head.contains("\r\nX-Content-Type-Options: nosniff\r\n")) << path;
        EXPECT_TRUE(head.contains("\r\nX-Frame-Options: SAMEORIGIN\r\n")) << path;
        EXPECT_TRUE(head.contains("\r\nContent-Security-Policy: frame-ancestors 'self'\r\n")) << path;
    }
}

// A page of another site, or of another port of this host (which gets the cookie too), cannot
// act for the user: its requests count as not logged in. The server's own pages, and
// addresses the user types, can. A page that only shows is open to a request that names no
// other page (a typed address over plain HTTP, where browsers name none).
TEST_F(DispatchTest, OnlyTheServersOwnPagesActForTheSession) {
    login();
    struct Case {
        const char* headers;
        bool own;
    };
    const Case cases[] = {
        {"Sec-Fetch-Site: same-origin\r\n", true},
        {"Sec-Fetch-Site: none\r\n", true},
        {"Sec-Fetch-Site: same-site\r\nReferer: http://x/\r\n", false},
        {"Sec-Fetch-Site: cross-site\r\n", false},
        {"Origin: http://x\r\n", true},
        {"Origin: http://x:9999\r\n", false},
        {"Origin: https://x\r\n", false},
        {"Origin: null\r\nReferer: http://x/\r\n", false},
        {"Referer: http://x/StreamSetup.html\r\n", true},
        {"Referer: HTTP://X/\r\n", true},
        {"Referer: http://x.example/\r\n", false},
        {"Referer: http://x:8080/page\r\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        fromPage = c.headers;
        logLines.clear();
        const bool shows = c.own || fromPage.isEmpty();
        EXPECT_EQ(body(get("WebMovies.html")).contains("<h1>Movies</h1>"), shows) << c.headers;
        post("doStreamSetup", "VideoWidth=640");
        EXPECT_EQ(logLines.join("\n").contains("changed Stream Setup to: VideoWidth=640"), c.own) << c.headers;
    }
    EXPECT_EQ(WebIfModule::shared().PassedIP, "10.0.0.2") << "forged requests ended nothing";
    // Nor can another site's page post the login form: it would spend the address's attempts.
    fromPage = "Origin: http://x:9999\r\n";
    cookie.clear();
    const QByteArray forged = post("login", "user=admin&password=pa%26ss%3D%25", "10.0.0.5");
    EXPECT_FALSE(forged.contains("Set-Cookie"));
    EXPECT_TRUE(body(forged).contains("Please log in with the form."));
    EXPECT_EQ(WebIfModule::shared().PassedIP, "10.0.0.2");
}

// Over plain HTTP to a LAN address a browser names no page for a typed address or a bookmark
// (no Sec-Fetch-Site, Origin or Referer): the session's pages that only show opened that way
// gave the login or "Session expired" page. They need the cookie alone now; whatever acts
// still needs this server's own pages.
TEST_F(DispatchTest, TypedAddressesOfPagesThatOnlyShowNeedTheCookieAlone) {
    WebIfMobileModule::install();
    login();
    fromPage.clear();
    for (const char* page : {"epg.html", "WebTv.html", "StreamSetup.html", "BoxControl.html"})
        EXPECT_FALSE(body(get(page)).contains("<h1>Session expired</h1>") ||
                     body(get(page)).contains(kPleaseLogin))
            << page;
    for (const char* page : {"mobile/MobilePortal2", "mobile/ShowBouquets"})
        EXPECT_FALSE(body(get(page)).contains("action=\"loginMobile\"")) << page;

    // Requests that act: each as if logged out, and nothing happened.
    logLines.clear();
    for (const char* page : {"WebRadio.html", "SelectChannel?n=0",
                             "WebTv.html?ref=1:0:1:6DCA:44D:1:C00000:0:0:0:", "logout.html"}) {
        const QByteArray answer = body(get(page));
        EXPECT_TRUE(answer.contains("<h1>Session expired</h1>") || answer.contains(kPleaseLogin)) << page;
    }
    EXPECT_TRUE(body(get("mobile/mobilePortal.html?StopStream")).contains("action=\"loginMobile\""));
    EXPECT_EQ(streamsKilled, 0);
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join('\n').toStdString();
    EXPECT_EQ(WebIfModule::shared().PassedIP, "10.0.0.2");
    post("doStreamSetup", "VideoWidth=640");
    EXPECT_FALSE(logLines.join("\n").contains("changed Stream Setup"));

    // A page that names another page as the asker is refused even where it only shows.
    fromPage = "Referer: http://elsewhere.example/\r\n";
    EXPECT_TRUE(body(get("epg.html")).contains("<h1>Session expired</h1>"));
}

// Requests from outside the session (another browser, a forged request) change nothing of it:
// not its choices, not its clock.
TEST_F(DispatchTest, RequestsFromOutsideTheSessionChangeNothingOfIt) {
    qint64 now = 5'000'000;
    WebIfModule::sessions() = WebSessions([&now] { return now; });
    login();
    get("WebMovies.html"); // the session's clock runs from here
    WebIfModule::State& s = WebIfModule::state();
    s.LastSelectedBouquet = 3;
    s.LastSelectedChannel = 7;
    s.myBoxes = QStringList{"Living room"};
    const QByteArray mine = cookie;
    cookie.clear();
    for (const char* client : {"10.0.0.2", "10.0.0.9"})
        EXPECT_TRUE(body(get("WebTv.html", client)).contains("Session expired")) << client;
    cookie = mine;
    fromPage = "Sec-Fetch-Site: cross-site\r\n";
    EXPECT_TRUE(body(get("WebTv.html")).contains("Session expired"));
    EXPECT_EQ(s.LastSelectedBouquet, 3);
    EXPECT_EQ(s.LastSelectedChannel, 7);
    EXPECT_EQ(s.myBoxes, QStringList{"Living room"});
    EXPECT_EQ(streamsKilled, 0);
    now += 10 * 60 * 1000;
    WebIfModule::checkSessionTimeOut();
    EXPECT_TRUE(WebIfModule::shared().PassedIP.isEmpty()) << "the time-out was switched off";
}

// Anyone's request is logged; only the session's own raise the log window.
TEST_F(DispatchTest, OnlyTheSessionsRequestsRaiseTheLogWindow) {
    int raised = 0;
    Globals::hooks().showWebIFLogWindow = [&raised] { ++raised; };
    get("login.html", "10.0.0.9");
    post("login", "user=admin&password=guess", "10.0.0.9");
    get("nothing.html", "10.0.0.9");
    EXPECT_EQ(logLines.size(), 2);
    EXPECT_EQ(raised, 0);
    login();
    EXPECT_GT(raised, 0);
    const int afterLogin = raised;
    get("WebMovies.html");
    EXPECT_GT(raised, afterLogin);
    const int byTheSession = raised;
    cookie.clear();
    get("login.html", "10.0.0.9");
    EXPECT_EQ(raised, byTheSession);
}

} // namespace

namespace {

// A prefix claim takes its pages from every client; the rest stays with the desktop.
TEST_F(DispatchTest, APrefixClaimTakesItsPagesWhateverTheClient) {
    QStringList seen;
    WebIfModule::claimPrefix("mobile",
                             [&seen](const WebRequest& r, const QString&, const WebIfModule::Reply& reply) {
                                 seen << r.pageName;
                                 WebAnswer a = WebAnswer::page("phone");
                                 a.status = 302;
                                 a.contentType = "text/plain";
                                 a.extraHeaders << "Location: /mobile/";
                                 reply(a);
                             });
    const QByteArray a = get("mobile");
    EXPECT_TRUE(a.startsWith("HTTP/1.1 302 Found\r\n"));
    EXPECT_TRUE(a.contains("\r\nContent-Type: text/plain\r\n"));
    EXPECT_TRUE(a.contains("\r\nLocation: /mobile/\r\n"));
    get("MOBILE/MobileTV?x=1", "10.0.0.9");
    EXPECT_NE(body(get("mobileish")), "phone");
    EXPECT_NE(body(get("epg.html")), "phone");
    EXPECT_EQ(seen, (QStringList{"mobile", "MOBILE/MobileTV"}));
}

} // namespace
