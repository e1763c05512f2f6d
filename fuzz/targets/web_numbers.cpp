// The number fields of the phone pages, sent through the web interface's dispatcher by a
// logged-in phone: list rows, audio tracks, the timer forms, the file browser, the receiver
// choice, the stream set-up and a recording's start minute. Every request is answered with its head; a start
// minute is refused with the page's error exactly when it lies outside the recording (or
// below 0 when the recording's length is not known).
//
// Input: one byte choosing the page, one choosing the recording's length, then the field's
// value (put into the query as it is, but for the bytes that would end it).
#include "../FuzzTarget.h"

#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "receiver/MoviesClass.h"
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

#include <memory>
#include <optional>

// Named: the replay program builds every target into one unit.
namespace webNumbers {

const char* const kClient = "192.168.1.20";

const QByteArray kServices =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2servicelist>\n"
    "<e2service><e2servicereference>1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY "
    "bouquet</e2servicereference><e2servicename>A</e2servicename></e2service>\n"
    "<e2service><e2servicereference>1:0:19:283D:3FB:1:C00000:0:0:0:</e2servicereference>"
    "<e2servicename>Das Erste</e2servicename></e2service>\n</e2servicelist>\n";

struct Page {
    const char* path;
    const char* field;
    const char* then; // the page the answer sends the phone on to, where the number is read
    bool posted;
};

const Page kPages[] = {
    {"doSetMobileMoviePosition", "minutes", nullptr, false},
    {"selectBouquet", "selected", "ShowChannels", false},
    {"selectChannel", "selected", nullptr, false},
    {"selectSubChannel", "selected", nullptr, false},
    {"selectEpg", "selected", nullptr, false},
    {"selectChannelEpg", "selected", nullptr, false},
    {"setAudioTrack", "track", "doSetAudioTrack", false},
    {"GetMovieList", "selected", "ShowMovieList", false},
    {"ReadyToStreamMovie", "selected", nullptr, false},
    {"setTimer", "selected", nullptr, true},
    {"deleteTimer", "selected", nullptr, true},
    {"MobileFile", "path", nullptr, false},
    {"SelectBox.html", "box", nullptr, false},
    {"ZapBoxMenu", "sZap", nullptr, false},
    {"doMobileStreamSetup", "VideoBitrate", nullptr, true},
    {"doMobileStreamSetup", "AudioBitrate", nullptr, true},
    {"doMobileStreamSetup", "VideoWidth", nullptr, true},
    {"doMobileStreamSetup", "sSetup", nullptr, true},
};

// Recording lengths as receivers give them, and their seconds (none: not known).
const struct {
    const char* text;
    std::optional<qint64> seconds;
} kLengths[] = {{"45:12", 2712}, {"?:??", std::nullopt}, {"0:00", std::nullopt}, {"1:02:03", 3723}};

void setUp() {
    const QString top = Fuzz::scratchFolder(QStringLiteral("webnumbers"));
    QDir().mkpath(top + "/share/Films");
    Fuzz::writeFile(top + "/share/Films/a.mkv", "film");
    Fuzz::installWebInterface();
    Globals::state().VlcPath = top + "/no-vlc";
    MobileFiles::setSharedFolder(top + "/share");
}

// The value as it goes into a query: what would end the field, the query or the line is
// percent-encoded.
QByteArray inQuery(const QByteArray& value) {
    QByteArray out;
    for (char c : value) {
        if (c == ' ' || c == '&' || c == '#' || c == '%' || c == '\r' || c == '\n' || c == '\0' || c == '+')
            out +=
                '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

QByteArray ask(const QByteArray& cookie, const QByteArray& method, const QByteArray& target) {
    const QByteArray raw = method + " /mobile/" + target + " HTTP/1.1\r\nHost: x\r\nCookie: " + cookie +
                           "\r\nSec-Fetch-Site: same-origin\r\nUser-Agent: Mozilla/5.0 (iPhone)\r\n\r\n";
    auto answer = std::make_shared<std::optional<QByteArray>>();
    WebIfModule::answerRawRequest(raw, QString::fromLatin1(kClient), false,
                                  [answer](const QByteArray& a) { *answer = a; });
    const QDeadlineTimer deadline(60000);
    while (!answer->has_value() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    Fuzz::check(answer->has_value(), "every request is answered", QString::fromLatin1(raw.left(300)));
    const QByteArray& a = **answer;
    Fuzz::check(a.startsWith("HTTP/1.1 ") && a.contains("\r\n\r\n"), "an answer with its head",
                QString::fromLatin1(a.left(200)));
    return a;
}

// The minutes of a plain number of up to 15 digits; none for any other text.
std::optional<qint64> plainMinutes(const QByteArray& value) {
    if (value.isEmpty() || value.size() > 15)
        return std::nullopt;
    qint64 n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace webNumbers

FUZZ_TARGET(web_numbers) {
    static const bool ready = (webNumbers::setUp(), true);
    (void)ready;
    if (size < 2)
        return 0;
    const webNumbers::Page& page =
        webNumbers::kPages[data[0] % (sizeof webNumbers::kPages / sizeof webNumbers::kPages[0])];
    const auto& length =
        webNumbers::kLengths[data[1] % (sizeof webNumbers::kLengths / sizeof webNumbers::kLengths[0])];
    const QByteArray value(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    Fuzz::answerEverythingWith(webNumbers::kServices, "enigma2");

    WebIfModule::shared().WebIfUserName = QStringLiteral("admin");
    WebIfModule::shared().WebIfPassword = QStringLiteral("s3cret");
    WebIfModule::sessions() = WebSessions();
    const WebSessions::Login login =
        WebIfModule::sessions().login("admin", "s3cret", "admin", "s3cret", webNumbers::kClient, false);
    const QByteArray cookie = login.setCookie.mid(login.setCookie.indexOf(' ') + 1).split(';').first();
    WebIfModule::shared().PassedIP = webNumbers::kClient;

    // A recording chosen from a list of one, in the one location.
    WebIfMobileModule::State& s = WebIfMobileModule::state();
    auto movie = std::make_shared<MoviesClass>();
    movie->Title = QStringLiteral("News");
    movie->FileName = QStringLiteral("/media/hdd/movie/news.ts");
    movie->Length = QString::fromLatin1(length.text);
    s.isMovie = true;
    s.myMovies = {movie};
    s.myStreamMovie = movie;
    s.myMovieLocations = {QStringLiteral("/media/hdd/movie/")};

    const QByteArray answer =
        webNumbers::ask(cookie, page.posted ? "POST" : "GET",
                        QByteArray(page.path) + '?' + page.field + '=' + webNumbers::inQuery(value));
    if (page.then)
        webNumbers::ask(cookie, "GET", page.then);

    if (page.path == std::string("doSetMobileMoviePosition")) {
        const bool refused = answer.contains("Choose a start minute");
        if (value.isEmpty())
            Fuzz::check(!refused, "no minute is the beginning");
        if (const std::optional<qint64> minutes = webNumbers::plainMinutes(value)) {
            const bool within = !length.seconds || *minutes * 60 <= *length.seconds;
            Fuzz::check(refused != within, "refused exactly outside the recording",
                        QString::fromLatin1(value));
        }
    }

    Fuzz::endWebRequests(QDeadlineTimer(60000));
    return 0;
}
