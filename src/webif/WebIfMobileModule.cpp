#include "webif/WebIfMobileModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "core/GlobalsDeps.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxTimers.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/StreamRuns.h"
#include "ui/WebServerSocket.h"
#include "webif/MobileFiles.h"
#include "webif/MobilePages.h"
#include "webif/WebIfMobileInternal.h"
#include "webif/WebIfModule.h"

namespace WebIfMobileModule {

namespace L = LanguageConstants;

Hooks& hooks() {
    static Hooks h;
    return h;
}

State& state() {
    static State s;
    return s;
}

void reset() {
    state() = State();
}

namespace detail {

Call::Call(Request request, Reply reply) : m_request(std::move(request)), m_reply(std::move(reply)) {}

Call::~Call() {
    if (m_answered || !m_reply)
        return;
    // Work dropped on the way: the browser still gets an answer, from the GUI thread.
    Reply reply = std::move(m_reply);
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(
            app, [reply] { reply(Answer()); }, Qt::QueuedConnection);
    else
        reply(Answer());
}

void Call::answer(const QString& page) {
    Answer a;
    a.body = page.toUtf8();
    answer(a);
}

void Call::answer(const Answer& a) {
    if (m_answered)
        return;
    m_answered = true;
    if (m_reply)
        m_reply(a);
}

void log(const CallPtr& call, const QString& line) {
    WebIfModule::logLine(call->client(), line);
}

std::shared_ptr<DeliveryWatch> switchedAway(const CallPtr& call) {
    return DeliveryWatch::make([call, from = Dreambox::state()] {
        if (call->answered() || Dreambox::sameReceiver(from, Dreambox::state()))
            return;
        log(call, QStringLiteral("page not made: the receiver in use changed to ") + boxName());
        call->answer(MobilePages::notice(
            boxName(),
            QStringLiteral(
                "The receiver in use changed from \"%1\" to \"%2\" while this page was being made.")
                .arg(from.BoxName, boxName()),
            QStringLiteral("mobilePortal.html")));
    });
}

QObject* queueContext() {
    static QPointer<QObject> context;
    if (!context) {
        context = new QObject();
        if (QCoreApplication::instance())
            context->moveToThread(QCoreApplication::instance()->thread());
    }
    return context;
}

qint64 scaled(qint64 ms) {
    return ms * WebIfModule::hooks().waitPercent / 100;
}

void later(int ms, std::function<void()> next) {
    QTimer::singleShot(std::chrono::milliseconds(scaled(ms)), queueContext(), std::move(next));
}

void killStreams() {
    StreamRuns::KillAllStreams(Dreambox::state().BoxName);
}

QString appName() {
    const QString name = Globals::state().App_Name;
    return name.isEmpty() ? QStringLiteral("Veltrano") : name;
}

QString boxName() {
    return Dreambox::state().BoxName;
}

namespace {

// ---- login and logout ------------------------------------------------------------------

QString homeFolder() {
    // Phones browse only the folder shared on the desktop; they start at its top.
    const QString root = MobileFiles::sharedFolder();
    const QString last = QuarnPrefs::GetPref(QString::fromLatin1(kLastFolderKey), QString());
    if (!root.isEmpty() && !last.isEmpty() && MobileFiles::inside(last, root))
        return last;
    return root;
}

void loginPage(const CallPtr& call, const QString& message = QString()) {
    call->answer(MobilePages::loginMobileHtml(appName(), message));
}

Hooks::LoginResult ownLoginCheck(const Request& r) {
    // The login comes by POST only: a GET would put the password into logs and histories.
    Hooks::LoginResult out;
    const QList<QString> fields = r.query.split(QLatin1Char('&'));
    out.user = MobilePages::formDecoded(MobilePages::firstValue(fields.value(0)));
    const QString password = MobilePages::formDecoded(MobilePages::firstValue(fields.value(1)));
    const WebIfModule::Shared& login = WebIfModule::shared();
    const bool post = r.method.compare(QStringLiteral("POST"), Qt::CaseInsensitive) == 0;
    out.passed = post && !login.WebIfPassword.isEmpty() && out.user == login.WebIfUserName &&
                 password == login.WebIfPassword;
    if (!post)
        out.refusal = QStringLiteral("Please log in with the form.");
    if (out.passed)
        WebIfModule::shared().PassedIP = r.client;
    return out;
}

void checkLogin(const CallPtr& call) {
    State& s = state();
    log(call, MobilePages::Extract_User_Agent(call->request().text));
    const Hooks::LoginResult result =
        hooks().attemptLogin ? hooks().attemptLogin(call->request()) : ownLoginCheck(call->request());
    if (!result.passed) {
        log(call, result.refusal.isEmpty()
                      ? QStringLiteral("failed login: user=") + result.user + QStringLiteral(" passw.=*******")
                      : QStringLiteral("refused login: ") + result.refusal);
        Answer a;
        a.body = MobilePages::loginMobileHtml(appName(), result.refusal.isEmpty()
                                                             ? QStringLiteral("Wrong user name or password.")
                                                             : result.refusal)
                     .toUtf8();
        a.delayMs = result.delayMs;
        call->answer(a);
        return;
    }
    const QString user = result.user;
    log(call, detectDevice(call->request().text, s,
                           QuarnPrefs::GetPref(QString::fromLatin1(kDesktopRtspKey), false)));
    s.isRadio = s.isFileStream = s.isMovie = false;
    s.dontZap = QuarnPrefs::GetPref(QString::fromLatin1(kDontZapKey), false);
    s.LastUsedFileBrowsFolder = homeFolder();
    log(call, QStringLiteral("passed login: user=") + user + QStringLiteral(" passw.=*******"));
    WebIfModule::ResetWebInterface();
    Answer a;
    if (!result.headLine.isEmpty())
        a.headLines << result.headLine;
    const QString local = Globals::getLocalIP();
    s.LoggedInViaInternet = !MobileNetwork::isLocal(call->client(), local, Globals::localPrefixLength(local));
    log(call, s.LoggedInViaInternet ? QStringLiteral("logged in via internet")
                                    : QStringLiteral("logged in from local network"));
    // Every phone stream has a login: the Streaming page's, else one for this session.
    const QString pageUser =
        Globals::detail::controlString(QStringLiteral("efNetworkStreamUsername"), QString());
    const QString pagePassword =
        Globals::detail::controlString(QStringLiteral("efNetworkStreamPassword"), QString());
    s.streamLogin = pageUser.isEmpty() || pagePassword.isEmpty()
                        ? MobileNetwork::randomLogin()
                        : MobileNetwork::Login{pageUser, pagePassword};
    if (Globals::hooks().setPrefsControl) {
        Globals::hooks().setPrefsControl(QStringLiteral("cbNetworkAllAudioTracks"), false);
        Globals::hooks().setPrefsControl(QStringLiteral("rbNetWorkStreamVideoCodec"), 1);
    }
    if (hooks().isHttps && hooks().isHttps()) {
        log(call, QStringLiteral("entered https warningl"));
        a.body = MobilePages::MobileHttpsWarning().toUtf8();
    } else {
        a.body = MobilePages::MobileWelcomePage(
                     appName(), hooks().version ? hooks().version() : QCoreApplication::applicationVersion())
                     .toUtf8();
    }
    call->answer(a);
}

void logout(const CallPtr& call) {
    State& s = state();
    if (s.isDesktopBrowser)
        QuarnPrefs::SetPref(QString::fromLatin1(kDesktopRtspKey), s.isAndroid);
    QuarnPrefs::SetPref(QString::fromLatin1(kDontZapKey), s.dontZap);
    if (!s.LastUsedFileBrowsFolder.isEmpty())
        QuarnPrefs::SetPref(QString::fromLatin1(kLastFolderKey), s.LastUsedFileBrowsFolder);
    killStreams();
    s.loadTvBouquets = s.loadRadioBouquets = false;
    s.myBouquetEPG.clear();
    s.streamLogin = MobileNetwork::Login();
    Answer a;
    if (hooks().endSession)
        a.headLines << hooks().endSession(call->request());
    else
        WebIfModule::shared().PassedIP.clear();
    log(call, QStringLiteral("logged out..."));
    // Last: a line written after the close would open the log window again, with nobody
    // logged in. Closing also puts the saved stream login back.
    if (WebIfModule::hooks().closeLogWindow)
        WebIfModule::hooks().closeLogWindow();
    a.body = MobilePages::loginMobileHtml(appName()).toUtf8();
    call->answer(a);
}

void waitFor(const CallPtr& call, const QString& message, const QString& next) {
    call->answer(MobilePages::waiting_for_something(message, next));
}

// ---- the path table --------------------------------------------------------------------

struct Route {
    bool session = true;
    QString logLine; // empty: none
    std::function<void(const CallPtr&)> run;
    // Changes the receiver's timers or settings, or sends to it: only by a form that posts.
    bool posted = false;
};

const QHash<QString, Route>& routes() {
    static const QHash<QString, Route> table = [] {
        QHash<QString, Route> t;
        const auto add = [&t](const char* path, bool session, const char* line,
                              std::function<void(const CallPtr&)> run) {
            t.insert(QString::fromLatin1(path).toLower(),
                     Route{session, QString::fromLatin1(line), std::move(run)});
        };
        const auto addPosted = [&add, &t](const char* path, const char* line, std::function<void(const CallPtr&)> run) {
            add(path, true, line, std::move(run));
            t[QString::fromLatin1(path).toLower()].posted = true;
        };
        add("", false, "entered mobile web interface", [](const CallPtr& c) { loginPage(c); });
        add("mobile", false, "entered mobile web interface", [](const CallPtr& c) { loginPage(c); });
        add("loginMobile", false, "", checkLogin);
        add("logoutMobile", true, "", logout);
        add("RestartHTTP", true, "", [](const CallPtr& c) { c->answer(MobilePages::MobileHttpsWarning()); });
        add("SelectBox.html", true, "", [](const CallPtr& c) { selectBox(c, true); });
        add("ZapBoxMenu", true, "", [](const CallPtr& c) {
            state().dontZap = c->query().compare(QStringLiteral("sZap=2"), Qt::CaseInsensitive) == 0;
            log(c, QStringLiteral("select don't zap to: ") +
                       (state().dontZap ? QStringLiteral("True") : QStringLiteral("False")));
            selectBox(c, false);
        });
        add("mobilePortal.html", true, "entered mobile main menu", [](const CallPtr& c) {
            if (c->query().contains(QStringLiteral("StopStream"), Qt::CaseInsensitive)) {
                killStreams();
                log(c, QStringLiteral("stopped stream.."));
            }
            portal(c);
        });
        add("MobilePortal2", true, "entered mobile more streams",
            [](const CallPtr& c) { c->answer(MobilePages::Mobile_Portal2(boxName())); });
        add("MobileiSight", true, "", [](const CallPtr& c) { computerStream(c, false); });
        add("MobileScreen", true, "", [](const CallPtr& c) { computerStream(c, true); });
        add("PlayStream", true, "", [](const CallPtr& c) {
            waitFor(c, QStringLiteral("playing stream..."), MobileStreamURL(c->client()));
        });
        add("PlayStream.m3u", true, "playing stream...", playStreamM3u);
        add("ShowBouquets", true, "", [](const CallPtr& c) {
            state().isMovie = state().isFileStream = false;
            mobileTv(c, state().isRadio);
        });
        add("MobileTV", true, "entered mobile tv", [](const CallPtr& c) { mobileTv(c, false); });
        add("MobileRadio", true, "entered mobile Radio", [](const CallPtr& c) {
            state().CurrentSelectedAudioTrack = 0;
            mobileTv(c, true);
        });
        add("MobileMovie", true, "entered mobile movie", [](const CallPtr& c) {
            state().isMovie = true;
            state().isRadio = state().isFileStream = false;
            waitFor(c, L::kGettingMovieLocations(), QStringLiteral("ShowMovieLocations"));
        });
        add("ShowMovieLocations", true, "", movieLocations);
        add("GetMovieList", true, "getting mobile movie list", [](const CallPtr& c) {
            state().selectedMovieLocationValue = c->query();
            waitFor(c, L::kGettingMovieList(), QStringLiteral("ShowMovieList"));
        });
        add("ShowMovieList", true, "entered mobile movie list",
            [](const CallPtr& c) { movieList(c, state().selectedMovieLocationValue); });
        add("ReadyToStreamMovie", true, "", readyToStreamMovie);
        addPosted("doMobileStreamSetup", "", doStreamSetup);
        add("mobileStreamSetup", true, "entered mobile stream setup", streamSetupPage);
        add("selectBouquet", true, "", [](const CallPtr& c) {
            state().LastValue = c->query();
            waitFor(c, L::kGettingEpgInformations(), QStringLiteral("ShowChannels"));
        });
        add("ShowChannels", true, "", selectBouquet);
        add("ShowLastChannels", true, "", [](const CallPtr& c) {
            state().isMovie = state().isFileStream = false;
            selectBouquet(c);
        });
        add("selectChannel", true, "", selectChannel);
        add("selectEpg", true, "entered epg list...", [](const CallPtr& c) { epgList(c, c->query()); });
        add("selectChannelEpg", true, "entered epg description...", epgDescription);
        addPosted("setTimer", "set timer...", setTimer);
        addPosted("CleanUpTimers", "cleanup timers...", [](const CallPtr& c) { timerList(c, true, false); });
        add("ShowTimers", true, "entered timer list...",
            [](const CallPtr& c) { timerList(c, false, false); });
        addPosted("deleteTimer", "deleted timer...", [](const CallPtr& c) { timerList(c, false, true); });
        add("selectSubChannel", true, "", selectSubChannel);
        add("ReadyToStreamSubChannel", true, "", [](const CallPtr& c) { readyToStream(c, true); });
        add("ShowReadyToStream", true, "", readyPage);
        add("ReadyToStream", true, "", [](const CallPtr& c) { readyToStream(c, false); });
        add("StartStream", true, "start streaming", startStream);
        add("MobileBoxControl", true, "entered box controol", [](const CallPtr& c) {
            waitFor(c, L::kGettingBoxInformations(), QStringLiteral("doShowMobileBoxControl"));
        });
        add("doShowMobileBoxControl", true, "", boxControl);
        add("SelectAudioTrack.html", true, "entered select audio",
            [](const CallPtr& c) { waitFor(c, L::kGettingAudioTracks(), QStringLiteral("getAudioTracks")); });
        add("getAudioTracks", true, "", audioTracks);
        add("setAudioTrack", true, "", [](const CallPtr& c) {
            killStreams();
            state().LastAudioTrack = MobilePages::firstNumber(c->query());
            log(c, QStringLiteral("set audio track to: ") + QString::number(state().LastAudioTrack));
            waitFor(c, L::kSwitchingAudioTrack(), QStringLiteral("doSetAudioTrack"));
        });
        add("doSetAudioTrack", true, "", doSetAudioTrack);
        add("setMovieStart", true, "entered 'Set Movie Position'...", [](const CallPtr& c) {
            const State& s = state();
            c->answer(MobilePages::setMovieStart(s.isMovie        ? MobilePages::Source::Movie
                                                 : s.isFileStream ? MobilePages::Source::File
                                                                  : MobilePages::Source::Live));
        });
        add("doSetMobileMoviePosition", true, "", doSetMobileMoviePosition);
        add("RemoteMobile.html", true, "entered remote...", remote);
        add("MobileMessage.html", true, "entered message...", messagePage);
        addPosted("SendMessage", "send message...", sendMessage);
        add("MessageAnswer", true, "message answer...", messageAnswer);
        add("MobileFile", true, "entered mobile file...", fileBrowser);
        const auto startAt = [](const CallPtr& c) {
            // Every starting point leads into the shared folder.
            state().LastUsedFileBrowsFolder = MobileFiles::sharedFolder();
            fileBrowser(c);
        };
        add("MobileFileHome", true, "entered mobile file from home button...", [](const CallPtr& c) {
            state().LastUsedFileBrowsFolder = homeFolder();
            fileBrowser(c);
        });
        add("MobileFileRoot", true, "entered mobile file from root button...", startAt);
        add("MobileFileVolumes", true, "entered mobile file from volumes button...", startAt);
        return t;
    }();
    return table;
}

} // namespace
} // namespace detail

void GetWebIfAnswer(const Request& request, Reply reply) {
    using namespace detail;
    WebIfModule::showSettingsOnDesktop();
    auto call = std::make_shared<Call>(request, std::move(reply));
    const QString path = request.path;
    const auto it = routes().constFind(path.toLower());
    const bool session = hooks().hasSession && hooks().hasSession(request);
    if (it == routes().constEnd()) {
        resourceFile(call, session);
        return;
    }
    if (it->session && !session) {
        call->answer(MobilePages::loginMobileHtml(appName()));
        return;
    }
    if (it->posted && request.method.compare(QStringLiteral("POST"), Qt::CaseInsensitive) != 0) {
        log(call, QStringLiteral("refused ") + path + QStringLiteral(": not sent by its form"));
        call->answer(MobilePages::waiting_for_something(QStringLiteral("Please use the buttons of the pages."),
                                                        QStringLiteral("mobilePortal.html")));
        return;
    }
    if (!it->logLine.isEmpty())
        log(call, it->logLine);
    try {
        it->run(call);
    } catch (const std::exception& e) {
        // A failed page answers empty; what was changed so far stays.
        Globals::WriteToDebugWindow(QStringLiteral("mobile web interface: ") + QString::fromUtf8(e.what()));
        call->answer(QString());
    }
}

QString detectDevice(const QString& requestText, State& s, bool desktopUsesRtsp) {
    s.isAndroid = s.isWindowsMobile7 = s.isDesktopBrowser = false;
    const auto has = [&requestText](const char* word) {
        return requestText.contains(QLatin1String(word), Qt::CaseInsensitive);
    };
    if (has("Android")) {
        s.isAndroid = true;
        return QStringLiteral("Android device logged in...");
    }
    if (has("Symbian")) {
        s.isAndroid = true;
        return QStringLiteral("Symbian device logged in...");
    }
    if (has("IEMobile")) {
        s.isWindowsMobile7 = true;
        return QStringLiteral("Windows Mobile 7 device logged in...");
    }
    if (has("iPhone") || has("iPad") || has("iPod"))
        return QStringLiteral("iOS device logged in...");
    s.isDesktopBrowser = true;
    s.isAndroid = desktopUsesRtsp;
    return QStringLiteral("Desktop or unknown Browser logged in...");
}

MobileStreamArgs::Device device() {
    const State& s = state();
    return MobileStreamArgs::deviceKind(s.isAndroid, s.isWindowsMobile7, s.LoggedInViaInternet);
}

namespace {
QString deviceHost(const QString& client) {
    const QString local = Globals::getLocalIP();
    return MobileNetwork::hostFor(client, local, Globals::localPrefixLength(local),
                                  Globals::state().dynDNSadress);
}

QString streamPort() {
    return Globals::detail::controlString(QStringLiteral("efNetworkStreamPort"), QStringLiteral("8181"))
        .trimmed();
}
} // namespace

QString networkStreamAddress(const QString& client) {
    return MobileStreamArgs::httpAddress(state().streamLogin.addressPart(), deviceHost(client), streamPort());
}

QString MobileStreamURL(const QString& client) {
    switch (device()) {
    case MobileStreamArgs::Device::WindowsPhone:
        return MobileStreamArgs::mmsAddress(state().streamLogin.addressPart(), deviceHost(client),
                                            streamPort());
    case MobileStreamArgs::Device::AndroidLocal:
        return MobileStreamArgs::rtspAddress(state().streamLogin.addressPart(), deviceHost(client),
                                             streamPort());
    case MobileStreamArgs::Device::AndroidInternet:
    case MobileStreamArgs::Device::Other:
        break;
    }
    return QStringLiteral("PlayStream.m3u");
}

QString StreamURLAndroid(const QString& client) {
    WebIfModule::logLine(client,
                           QStringLiteral("showing Daroon Info: ") +
                               MobileStreamArgs::httpAddress(QString(), deviceHost(client), streamPort()));
    return MobilePages::ShowOpenWithDaroonPlayer(networkStreamAddress(client));
}

} // namespace WebIfMobileModule
