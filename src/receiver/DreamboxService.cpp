// The running service with its events, zapping and the stream addresses.
#include "receiver/BoxAddress.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxDetail.h"
#include "receiver/ScriptLiterals.h"

#include "core/GlobalsParse.h"
#include "core/GlobalsTime.h"
#include "core/ShortDateTimeTexts.h"

#include <QLocale>

namespace Dreambox {

namespace {

QString shortTime(const QDateTime& d) {
    return ShortDateTimeTexts::shortTime(d.time());
}

// DVB texts mark line breaks with U+008A.
QString dvbLineBreaks(const QString& text) {
    // Works on a copy because replace() changes the string in place.
    QString t = text;
    t.replace(QChar(0x8A), QChar('\r'));
    return t;
}

// The string literal that starts at the first double quote after key, read as the page's script
// reads it (an escaped quote is text); empty when missing.
QString quotedValue(const QString& page, const QString& key, qsizetype* valueStart = nullptr) {
    // The key is matched as plain text at its first occurrence, so a shortened variable name such
    // as "var nowT" is enough, but it must not occur earlier in the page.
    const qsizetype k = page.indexOf(key);
    if (k < 0)
        return {};
    const qsizetype open = page.indexOf('"', k);
    if (open < 0)
        return {};
    // Stays -1 when no complete literal was read; such a value is rejected, not returned in part.
    qsizetype end = -1;
    const QString value = scriptString(page, open, &end);
    if (end < 0)
        return {};
    // Set only on success, as a position in the page just behind the opening quote. Callers can
    // continue their search from there, and their own initial value marks a failure.
    if (valueStart)
        *valueStart = open + 1;
    return value;
}

// Hours and minutes of an "HH:MM" text.
QTime clockOf(const QString& hhmm, int seconds) {
    // Adding seconds to midnight wraps at 24 hours, where a QTime built from out-of-range parts
    // would be invalid. "20:15" with 30 seconds is 72000 + 900 + 30 and gives 20:15:30.
    const qint32 h = leadingInt(hhmm.section(':', 0, 0));
    const qint32 m = leadingInt(hhmm.section(':', 1, 1));
    return QTime(0, 0).addSecs(qint64(h) * 3600 + qint64(m) * 60 + seconds);
}

// Puts the clock time on now's own date. Whether the event belongs to the day before or after is
// left to the callers.
QDateTime withClock(const QDateTime& now, const QString& hhmm, int seconds) {
    return QDateTime(now.date(), clockOf(hhmm, seconds), now.timeSpec());
}

void setCurrentValuesE2() {
    State& s = state();
    const QString a = getUrlTextFromBox("/web/getcurrent", 60);
    s.CurrenteServiceReference = Globals::ParseText("e2servicereference", a);
    s.CurrentServiceName = Globals::ParseText("e2servicename", a);
    s.CurrentEventName = Globals::ParseText("e2eventname", a);
    s.CurrentEventDescription = Globals::ParseText("e2eventdescription", a);
    s.CurrentEventDescriptionExtended = dvbLineBreaks(Globals::ParseText("e2eventdescriptionextended", a));
    const qint32 start = leadingInt(Globals::ParseKey("e2eventstart", a));
    s.CurrentEventStartDate = Globals::UnixTimeStampToDate(start);
    s.CurrentEventStart = shortTime(s.CurrentEventStartDate);
    s.CurrentEventDuration = leadingInt(Globals::ParseKey("e2eventduration", a));
    s.CurrentEventRemaining = leadingInt(Globals::ParseKey("e2eventremaining", a));
    // Added as double, because the sum of two 32-bit values could overflow as an integer.
    s.CurrentEventEndDate = Globals::UnixTimeStampToDate(double(start) + s.CurrentEventDuration);

    // The next event: everything from the first event's end on.
    const qsizetype end = a.indexOf("</e2event>", 0, Qt::CaseInsensitive);
    // The next event uses the same tag names as the current one, so the lookups below need a text
    // in which the first event's tags no longer occur. With no end tag the text is empty.
    const QString b = end < 0 ? QString() : a.mid(end, a.size() - end - 1);
    s.NextEventName = Globals::ParseText("e2eventname", b);
    s.NextEventDescription = Globals::ParseText("e2eventdescription", b);
    const qint32 next = leadingInt(Globals::ParseKey("e2eventstart", b));
    s.NextEventStartDate = Globals::UnixTimeStampToDate(next);
    s.NextEventStart = shortTime(s.NextEventStartDate);
    s.NextEventDuration = leadingInt(Globals::ParseKey("e2eventduration", b));
    s.NextEventEndDate = Globals::UnixTimeStampToDate(double(next) + s.NextEventDuration);
    s.NextEventDescriptionExtended = Globals::ParseText("e2eventdescriptionextended", b);

    // A missing element comes back as a marker text, not as an empty string. If even the service
    // name is missing, the texts are cleared so that the marker is not shown as a name or a time.
    if (s.CurrentServiceName.compare(notFound(), Qt::CaseInsensitive) == 0) {
        for (QString* t : {&s.CurrentServiceName, &s.CurrentEventName, &s.CurrentEventDescription,
                           &s.CurrentEventDescriptionExtended, &s.CurrentEventStart, &s.NextEventName,
                           &s.NextEventDescription, &s.NextEventStart})
            t->clear();
    }
}

// Needs two pages: "/data" gives names, start times and the service reference,
// "/cgi-bin/channelinfo" the long descriptions. The page gives clock times without a date, so the
// dates are worked out at the end.
void setCurrentValuesE1() {
    State& s = state();
    const QString p = getUrlTextFromBox("/data", 60);
    s.CurrentServiceName = quotedValue(p, "serviceName =");
    s.CurrentEventStart = quotedValue(p, "var nowT");
    s.CurrentEventName = quotedValue(p, "var nowSt");
    s.NextEventStart = quotedValue(p, "var nextT");
    // The value is minutes wrapped in one character on each side, which mid() strips: "(45)" gives
    // 45 and thus 2700 seconds.
    const QString nextD = quotedValue(p, "var nextD");
    // Minutes from the page; a number too large for seconds is clamped, not wrapped.
    s.NextEventDuration = qint32(std::clamp<qint64>(60LL * leadingInt(nextD.mid(1, nextD.size() - 2)),
                                                    std::numeric_limits<qint32>::min(),
                                                    std::numeric_limits<qint32>::max()));
    qsizetype nextStAt = -1;
    s.NextEventName = Globals::ClearAmp(quotedValue(p, "var nextSt", &nextStAt));
    // Has to come after both start times are stored, as it computes from them, and before the end
    // date below, which uses the duration it sets.
    CalculateEventRemaining();

    s.CurrenteServiceReference.clear();
    const QString refKey = "var serviceReference = ";
    // The reference is looked for only behind the next event's title. If that title was not found,
    // nextStAt is still -1 and the reference stays empty.
    const qsizetype r = nextStAt < 0 ? -1 : p.indexOf(refKey, nextStAt);
    if (r >= 0) {
        // The additional 1 steps over the opening quote, so the text up to the next quote is the
        // bare reference.
        const qsizetype from = r + refKey.size() + 1;
        const qsizetype close = p.indexOf('"', from);
        s.CurrenteServiceReference = close < 0 ? QString() : p.mid(from, close - from);
    }

    const QString c = getUrlTextFromBox("/cgi-bin/channelinfo", 60);
    const QString marker = "<span class=\"description\">";
    // Returns the text of the first description span at or after from, and reports where that text
    // starts so that the next search can begin behind this marker.
    auto span = [&](qsizetype from, qsizetype* textStart) -> QString {
        const qsizetype m = c.indexOf(marker, from);
        if (m < 0)
            return {};
        *textStart = m + marker.size();
        const qsizetype close = c.indexOf("</span>", *textStart);
        return close < 0 ? QString() : c.mid(*textStart, close - *textStart);
    };
    qsizetype firstText = -1;
    s.CurrentEventDescriptionExtended = Globals::ClearAmp(dvbLineBreaks(span(0, &firstText)));
    s.CurrentEventDescription.clear();
    qsizetype secondText = -1;
    // Starting behind the first marker makes this find the second span. Without a first one there
    // is no second, and the search is skipped.
    s.NextEventDescriptionExtended =
        firstText < 0 ? QString() : Globals::ClearAmp(dvbLineBreaks(span(firstText, &secondText)));
    s.NextEventDescription.clear();

    const QDateTime now = QDateTime::currentDateTime();
    QDateTime start = withClock(now, s.CurrentEventStart, 0);
    // A start later than now means that the event began yesterday: at 00:10, a start of "23:50" is
    // first dated tonight and then moved back one day.
    if (start > now)
        start = start.addDays(-1);
    s.CurrentEventStartDate = start;
    s.CurrentEventEndDate = start.addSecs(qint64(s.CurrentEventDuration) + 60);
    // The next event is taken to begin where the current one ends, so it needs no midnight test of
    // its own.
    s.NextEventStartDate = s.CurrentEventEndDate;
    s.NextEventEndDate = s.NextEventStartDate.addSecs(s.NextEventDuration);
}

} // namespace

// For a receiver of neither kind nothing is requested and the stored values stay as they were.
void setCurrentValues() {
    if (isEnigma2())
        setCurrentValuesE2();
    else if (isEnigma1())
        setCurrentValuesE1();
}

void CalculateEventRemaining() {
    CalculateEventRemaining(QDateTime::currentDateTime());
}

// Derives duration and remaining time from the two stored clock texts, so CurrentEventStart and
// NextEventStart must be set beforehand. At 20:30:00, with starts of 20:15 and 21:00, the duration
// is 2700 seconds and 1800 remain.
void CalculateEventRemaining(const QDateTime& nowIn) {
    State& s = state();
    const QDateTime c = withClock(nowIn, s.CurrentEventStart, nowIn.time().second());
    QDateTime x = withClock(nowIn, s.NextEventStart, 0);
    QDateTime now = nowIn;
    // The next start lies past midnight when its clock time is the smaller one. With 23:50 and
    // 00:20, x moves to tomorrow and the duration is 30 minutes, not negative.
    if (c > x)
        x = x.addDays(1);
    // Now is past midnight as well, so it has to move along with x: at 00:10 in the same example
    // 10 minutes remain, not a day and 10 minutes.
    if (now < c)
        now = now.addDays(1);
    s.CurrentEventDuration = qint32(c.secsTo(x));
    s.CurrentEventRemaining = qint32(now.secsTo(x));
}

void zap(const QString& reference) {
    if (isEnigma1())
        getUrlTextFromBox("/cgi-bin/zapTo?path=" + QueryValue(reference), 60);
    else if (isEnigma2())
        getUrlTextFromBox("/web/zap?sRef=" + QueryValue(reference), 60);
}

QString streamAddressFromM3u(const QString& answer) {
    const qsizetype p = answer.indexOf("http://", 0, Qt::CaseInsensitive);
    if (p < 0)
        return {};
    QString address = answer.mid(p, answer.size() - p - 1);
    // Line ends behind the address, such as the CR of a CR LF pair, would otherwise become part of
    // it.
    while (address.endsWith('\r') || address.endsWith('\n'))
        address.chop(1);
    return address;
}

QString getStreamURL(const QString& reference) {
    const State& s = state();
    // An empty reference stands for the running service, as last stored by setCurrentValues().
    const QString ref = reference.isEmpty() ? s.CurrenteServiceReference : reference;
    if (isEnigma2()) {
        const QString address =
            streamAddressFromM3u(getUrlTextFromBox("/web/stream.m3u?ref=" + QueryValue(ref) + "&name=", 60));
        if (address.isEmpty())
            return {};
        // The returned address contains the user name and password, unlike that of
        // getMovieFileAddress().
        return BoxAddress::insertLogin(address, "http://", s.BoxUserName, s.BoxPassword);
    }
    if (isEnigma1()) {
        const QString answer = getUrlTextFromBox("/video.m3u", 60);
        if (!s.BoxIsInternet)
            return answer;
        const qsizetype colon = answer.indexOf(':', 7);
        return "http://" + s.BoxIP + (colon < 0 ? answer : answer.mid(colon));
    }
    return {};
}

namespace {
QString movieSuffix() {
    return isEnigma1() ? QStringLiteral("/rootX") : QStringLiteral("/file?file=");
}
QString movieScheme() {
    return state().BoxUsingHTTPS ? QStringLiteral("https://") : QStringLiteral("http://");
}
} // namespace

QString getMovieStreamURLBegin() {
    if (!isEnigma1() && !isEnigma2())
        return {};
    const State& s = state();
    const QString host = s.BoxIsInternet ? BoxIpHtml() : s.BoxIP + ":" + s.BoxPort;
    return BoxAddress::withLogin(movieScheme(), s.BoxUserName, s.BoxPassword, host + movieSuffix());
}

QString getMovieStreamURL(const QString& path) {
    const QString begin = getMovieStreamURLBegin();
    // An empty beginning means that the receiver is of neither kind; the path alone would be no
    // usable address.
    return begin.isEmpty() ? QString() : begin + path;
}

QString getMovieFileAddress(const QString& path) {
    if (!isEnigma1() && !isEnigma2())
        return {};
    const State& s = state();
    const qint32 port = leadingInt(s.BoxIsInternet ? s.BoxServerHttpPort : s.BoxPort);
    // A port that the scheme implies is left out: 80 is dropped for http and 443 for https, while
    // 8080 is written. A value of zero or less counts as not set.
    const bool defaultPort = port <= 0 || port == (s.BoxUsingHTTPS ? 443 : 80);
    const QString host = defaultPort ? s.BoxIP : s.BoxIP + ":" + QString::number(port);
    // The path is one value: "&", "#", "%", "+" and blanks are encoded, "/" stays readable.
    return movieScheme() + host + movieSuffix() + PathInAddress(path);
}

QString getMovieFtpAddress(const QString& path) {
    const State& s = state();
    // Encoded first, then given a leading slash if it has none, so that host and path stay apart:
    // "movie/a b.ts" becomes "/movie/a%20b.ts".
    const QString encoded = PathInAddress(path);
    return BoxAddress::withLogin(QStringLiteral("ftp://"), s.BoxUserName, s.BoxPassword,
                                 s.BoxIP + (encoded.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                                     encoded);
}

QString getMovieDownloadUrlBegin() {
    if (!isEnigma1() && !isEnigma2())
        return {};
    // Holds no login, in contrast to getMovieStreamURLBegin(), so whoever sends the request has to
    // supply it separately.
    return movieScheme() + BoxIpHtml() + movieSuffix();
}

} // namespace Dreambox
