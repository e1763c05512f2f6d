// The web interface's dispatcher with any request: the desktop and phone pages, the login form,
// the session cookie and the phone pages' queries. Every request is answered, the answer is
// framed as its head says, and no file outside the web folder, the picon folder and the phone's
// shared folder is ever served or streamed.
//
// Input: one byte of switches (bit 0: a session exists; bit 1: the request carries its cookie;
// bit 2: it says it comes from the server's own pages; bit 3: over TLS), then the request's
// bytes. The receiver answers every request with the same small service list.
#include "../FuzzTarget.h"

#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Paths.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "webif/MobileFiles.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebIfModule.h"
#include "webif/WebSessions.h"

#include "ReceiverFuzz.h"
#include "WebFuzz.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <memory>

namespace {

const QByteArray kSecret = "OUTSIDE-THE-SERVED-FOLDERS";
const char* const kClient = "192.168.1.20";

const QByteArray kServices =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2servicelist>\n"
    "<e2service><e2servicereference>1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY "
    "bouquet</e2servicereference><e2servicename>A &amp; &quot;B&quot;</e2servicename></e2service>\n"
    "<e2service><e2servicereference>1:0:19:283D:3FB:1:C00000:0:0:0:</e2servicereference>"
    "<e2servicename>Das &lt;Erste&gt;</e2servicename></e2service>\n</e2servicelist>\n";

struct Folders {
    QString share;
    QString picons;
};

// A bundle with the real web files and a secret beside its web folder, reached by links from
// every served folder.
Folders setUp() {
    const QString realWeb = Paths::bundleFile(QStringLiteral("web"));
    const QString top = Fuzz::scratchFolder(QStringLiteral("webif"));
    QDir().mkpath(top + "/bundle/web");
    for (const QString& name : QDir(realWeb).entryList(QDir::Files))
        QFile::copy(realWeb + '/' + name, top + "/bundle/web/" + name);
    Fuzz::writeFile(top + "/bundle/secret.gif", kSecret);
    Fuzz::writeFile(top + "/secret.png", kSecret);
    Fuzz::writeFile(top + "/secret.mkv", kSecret);
    QFile::link(top + "/bundle/secret.gif", top + "/bundle/web/link.gif");
    qputenv("VELTRANO_RESOURCES", (top + "/bundle").toUtf8());

    Folders f{top + "/share", top + "/picons"};
    QDir().mkpath(f.share + "/Films");
    QDir().mkpath(f.picons);
    Fuzz::writeFile(f.share + "/Films/a.mkv", "film");
    Fuzz::writeFile(f.share + "/b.jpg", "picture");
    QFile::link(top + "/secret.mkv", f.share + "/out.mkv");
    QFile::link(top, f.share + "/up");
    Fuzz::writeFile(f.picons + "/1_0_19_283D_3FB_1_C00000_0_0_0.png", "PNG-picon");
    QFile::link(top + "/secret.png", f.picons + "/1_0_1_1_1_1_C00000_0_0_0.png");

    Fuzz::installWebInterface();
    Globals::state().VlcPath = top + "/no-vlc";
    Globals::state().ExternalPiconFolder = f.picons;
    Globals::hooks().prefsControl = [](const QString& name) {
        return name == QLatin1String("rbPicons") ? QVariant(2) : QVariant();
    };
    MobileFiles::setSharedFolder(f.share);
    return f;
}

} // namespace

FUZZ_TARGET(web_dispatch) {
    static const Folders folders = setUp();
    if (size == 0)
        return 0;
    const uint8_t switches = data[0];
    QByteArray raw(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    Fuzz::answerEverythingWith(kServices, "enigma2");

    WebIfModule::shared().WebIfUserName = QStringLiteral("admin");
    WebIfModule::shared().WebIfPassword = QStringLiteral("s3cret");
    WebIfModule::sessions() = WebSessions();
    WebIfModule::shared().PassedIP.clear();
    QByteArray cookie;
    if (switches & 1) {
        const WebSessions::Login login =
            WebIfModule::sessions().login("admin", "s3cret", "admin", "s3cret", kClient, switches & 8);
        cookie = login.setCookie.mid(login.setCookie.indexOf(' ') + 1).split(';').first();
        WebIfModule::shared().PassedIP = kClient;
    }
    // The switched head lines go right after the request line.
    QByteArray extra;
    if (switches & 2)
        extra += "Cookie: " + (cookie.isEmpty() ? QByteArray("VeltranoSession=0") : cookie) + "\r\n";
    if (switches & 4)
        extra += "Sec-Fetch-Site: same-origin\r\n";
    const qsizetype lf = raw.indexOf('\n');
    if (lf >= 0)
        raw.insert(lf + 1, extra);

    auto answer = std::make_shared<std::optional<QByteArray>>();
    WebIfModule::answerRawRequest(raw, QString::fromLatin1(kClient), switches & 8,
                                  [answer](const QByteArray& a) { *answer = a; });
    const QDeadlineTimer deadline(60000);
    while (!answer->has_value() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // every request is answered
    FUZZ_CHECK(answer->has_value(), QString::fromLatin1(raw.left(300)));
    const QByteArray& a = **answer;
    // an answer with its head
    FUZZ_CHECK(a.startsWith("HTTP/1.1 ") && a.contains("\r\nX-Content-Type-Options: nosniff\r\n"),
               QString::fromLatin1(a.left(200)));
    const qsizetype headEnd = a.indexOf("\r\n\r\n");
    const qsizetype lengthAt = a.indexOf("\r\nContent-Length: ");
    FUZZ_CHECK(headEnd > 0 && lengthAt > 0 && lengthAt < headEnd, "the length is in the head");
    const qsizetype from = lengthAt + 18;
    FUZZ_CHECK(a.mid(from, a.indexOf("\r\n", from) - from).toLongLong() == a.size() - headEnd - 4,
               "the length is the body's");
    // no file outside the served folders
    FUZZ_CHECK(!a.contains(kSecret), QString::fromLatin1(raw.left(300)));
    const QString stream = WebIfMobileModule::state().myStreamFile;
    // streams only from the shared folder
    FUZZ_CHECK(stream.isEmpty() || MobileFiles::inside(stream, folders.share), stream);

    Fuzz::endWebRequests(deadline);
    return 0;
}
