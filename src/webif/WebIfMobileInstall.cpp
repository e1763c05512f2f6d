// The phone pages inside the web server: the requests under "/mobile/", the server's session
// and login, and the desktop's question before the camera or screen is shown.
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

#include "core/GlobalsDeps.h"
#include "core/GlobalsHooks.h"
#include "webif/WebAnswer.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebIfModule.h"
#include "webif/WebRequest.h"
#include "webif/WebSessions.h"

namespace WebIfMobileModule {

namespace {
WebRequest parsed(const Request& r) {
    return WebRequest::parse(r.text.toUtf8(), r.secure);
}

void askAtTheDesktop(const QString& question, std::function<void(bool)> answer) {
    auto* box = new QMessageBox(QMessageBox::Question, QCoreApplication::applicationName(), question,
                                QMessageBox::Yes | QMessageBox::No, Globals::mainWindowIfAny());
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box,
                     [answer = std::move(answer)](int result) { answer(result == QMessageBox::Yes); });
    box->open();
}

void serve(const WebRequest& request, const QString& client, const WebIfModule::Reply& reply) {
    QString page = request.pageName;
    // "/mobile" itself: the pages link relatively, so the browser must stand in "/mobile/".
    if (page.compare(QStringLiteral("mobile"), Qt::CaseInsensitive) == 0) {
        WebAnswer a;
        a.status = 302;
        a.extraHeaders << "Location: /mobile/";
        reply(a);
        return;
    }
    Request r;
    r.method = request.method;
    r.path = page.mid(7); // after "mobile/"
    // A posted form carries its fields in the body; a form posted to an address with a query
    // and no fields of its own (the timer buttons) keeps that query.
    r.query = request.isPost() && !request.body.isEmpty() ? QString::fromUtf8(request.body) : request.query;
    r.text = QString::fromUtf8(request.raw);
    r.client = client;
    r.secure = request.secure;
    GetWebIfAnswer(r, [reply](const Answer& a) {
        WebAnswer w = a.isFile ? WebAnswer::file(a.body) : WebAnswer::page(QString::fromUtf8(a.body));
        w.status = a.status;
        w.contentType =
            a.isFile || a.contentType != "text/html; charset=utf-8" ? a.contentType : QByteArray();
        w.extraHeaders = a.headLines;
        w.delayMs = a.delayMs;
        reply(w);
    });
}
} // namespace

void install() {
    Hooks& h = hooks();
    h.hasSession = [](const Request& r) { return WebIfModule::hasSession(parsed(r), r.client); };
    h.attemptLogin = [](const Request& r) {
        const WebIfModule::LoginAttempt a = WebIfModule::attemptLogin(parsed(r), r.client);
        Hooks::LoginResult out;
        out.passed = a.outcome == WebSessions::Outcome::Passed;
        if (a.notPosted)
            out.refusal = QStringLiteral("Please log in with the form.");
        else if (a.outcome == WebSessions::Outcome::Locked)
            out.refusal = QStringLiteral("Too many failed logins. Please try again later.");
        out.user = a.user;
        out.headLine = a.setCookie;
        out.delayMs = a.delayMs;
        return out;
    };
    h.endSession = [](const Request& r) {
        WebIfModule::endSession();
        return WebSessions::clearCookie(r.secure);
    };
    h.isHttps = [] { return Globals::detail::controlBool(QStringLiteral("cbWebIfIsSecure"), false); };
    if (!h.askDesktop)
        h.askDesktop = askAtTheDesktop;
    // The pages a phone may open from a bookmark: they only show.
    WebIfModule::claimPrefix(QStringLiteral("mobile"), serve,
                             {QStringLiteral("mobilePortal.html"), QStringLiteral("MobilePortal2"),
                              QStringLiteral("ShowBouquets"), QStringLiteral("MobileTV"),
                              QStringLiteral("MobileRadio"), QStringLiteral("ShowChannels"),
                              QStringLiteral("ShowLastChannels"), QStringLiteral("ShowTimers"),
                              QStringLiteral("ShowMovieList"), QStringLiteral("mobileStreamSetup"),
                              QStringLiteral("RemoteMobile.html"), QStringLiteral("MobileMessage.html")});
}

} // namespace WebIfMobileModule
