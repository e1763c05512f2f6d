#include "core/GlobalsTime.h"

#include "core/GlobalsDeps.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"

#include "platform/ui/Ticks.h"

#include <cmath>
#include <ctime>

namespace Globals {

namespace {
qint32 toInt32(double x) {
    if (!(x == x))
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483648.0)
        return -2147483647 - 1;
    return qint32(x); // drops the fraction
}
} // namespace

QDateTime UnixTimeStampToDate(double unixTime) {
    const qint64 secs = qint64(std::floor(unixTime));
    return QDateTime::fromSecsSinceEpoch(secs, Qt::OffsetFromUTC, state().BoxTimeOffset * 60);
}

QDateTime UnixTimeStampToDate(double unixTime, qint32 hourOffset) {
    const qint64 secs = qint64(std::floor(unixTime));
    return QDateTime::fromSecsSinceEpoch(secs, Qt::OffsetFromUTC, hourOffset * 3600);
}

qint32 DateToUnixTimeStamp(const QDateTime& d) {
    const QDateTime fields(d.date(), d.time(), Qt::UTC);
    return qint32(fields.toSecsSinceEpoch() - qint64(state().BoxTimeOffset) * 60);
}

qint32 DateToUnixTimeStamp(const QDateTime& d, qint32 hourOffset) {
    const QDateTime fields(d.date(), d.time(), Qt::UTC);
    return qint32(fields.toSecsSinceEpoch() - qint64(hourOffset) * 3600);
}

qint32 getUTCOffset() {
    return getUTCOffsetAt(qint64(std::time(nullptr)));
}

qint32 getUTCOffsetAt(qint64 unixTime) {
    const std::time_t at = std::time_t(unixTime);
    std::tm local{};
    if (!localtime_r(&at, &local))
        return 0;
    return qint32(local.tm_gmtoff / 60);
}

QString UTCOffsetText(qint32 minutes) {
    const QString sign = minutes < 0 ? QStringLiteral("-") : QString();
    const qint32 m = minutes < 0 ? -minutes : minutes;
    if (m % 60 == 0)
        return sign + QString::number(m / 60);
    return sign + QString::number(m / 60) + QLatin1Char(':') +
           QString::number(m % 60).rightJustified(2, QLatin1Char('0'));
}

qint32 UTCOffsetFromText(const QString& text) {
    const QString t = text.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    const QString body = negative ? t.mid(1) : t;
    const qsizetype colon = body.indexOf(QLatin1Char(':'));
    const qint32 hours = ValInt32(colon < 0 ? body : body.left(colon));
    const qint32 minutes = colon < 0 ? 0 : ValInt32(body.mid(colon + 1));
    const qint32 total = hours * 60 + minutes;
    return negative ? -total : total;
}

namespace {
qint32 margin(const char* field) {
    return toInt32(Val(detail::controlString(QLatin1String(field), "0")) * 60);
}
} // namespace

qint32 BoxTimerStartOffset() {
    return margin("efBoxTimerStartOffset");
}
qint32 BoxTimerEndOffset() {
    return margin("efBoxTimerEndOffset");
}
qint32 MacTimerStartOffset() {
    return margin("efMacTimerStartOffset");
}
qint32 MacTimerEndOffset() {
    return margin("efMacTimerEndOffset");
}

double TimeStringToSeconds(const QString& text) {
    const QString sep = QStringLiteral(":");
    return Val(NthField(text, sep, 1)) * 3600 + Val(NthField(text, sep, 2)) * 60 +
           Val(NthField(text, sep, 3));
}

QString SecondsToTimeString(double seconds, bool plainSeconds) {
    const double hours = seconds / 60 / 60;
    double H = std::floor(hours);
    const double m = (hours - H) * 60;
    double M = std::floor(m);
    double s = Round3((m - M) * 60);
    if (std::round(s) == 60) {
        s = 0;
        M += 1;
        if (M == 60) {
            M = 0;
            H += 1;
        }
    }
    auto two = [](double v) { return QString::number(qint64(v)).rightJustified(2, QLatin1Char('0')); };
    QString out = two(H) + QLatin1Char(':') + two(M) + QLatin1Char(':');
    if (plainSeconds)
        out += QString::number(s, 'g', QLocale::FloatingPointShortest);
    else
        out += QString::number(qint64(std::round(s))).rightJustified(2, QLatin1Char('0'));
    return out;
}

// The rounding runs in 64 bits so that large values do not wrap around.
double Round2(double x) {
    return double(std::llround(x * 100)) / 100;
}
double Round3(double x) {
    return double(std::llround(x * 1000)) / 1000;
}

QString FormatBytesQNL(double bytes) {
    const double tb = 1099511627776.0;
    const double gb = 1073741824.0;
    if (bytes > tb)
        return QString::number(Round3(bytes / tb), 'f', 3) + QStringLiteral(" TB");
    if (bytes > gb)
        return QString::number(Round3(bytes / gb), 'f', 3) + QStringLiteral(" GB");
    return QString::number(Round2(bytes / 1048576.0), 'f', 2) + QStringLiteral(" MB");
}

qint32 Ticks() {
    // The program's one tick counter: start values taken from either name compare.
    return qint32(::Ticks::now());
}

QString TimeRemainingStr(qint32 startTicks, double done, double total) {
    return TimeRemainingStr(startTicks, done, total, Ticks());
}

QString TimeRemainingStr(qint32 startTicks, double done, double total, qint32 nowTicks) {
    const qint32 elapsed = nowTicks - startTicks;
    if (elapsed <= 900 || !(done > 0))
        return QString();
    qint32 remaining = toInt32(((total - done) / done) * elapsed / 60);
    QString unit;
    if (remaining <= 60) {
        unit = remaining == 1 ? LanguageConstants::kSecond() : LanguageConstants::kSeconds();
    } else {
        remaining = remaining / 60 + 1;
        unit = LanguageConstants::kMinutes();
    }
    return QString::number(remaining) + QLatin1Char(' ') + unit + QLatin1Char(' ') +
           LanguageConstants::kRemaining();
}

QString FileSizeFromBitrate(qint32 videoKbit, qint32 audioKbit, qint32 durationSeconds) {
    // 64-bit product: a long film at a high bit rate must not wrap to a negative size.
    const qint64 product = qint64(durationSeconds) * (qint64(videoKbit) + qint64(audioKbit));
    return QString::number(product / 8 / 1024) + QStringLiteral(" MB");
}

} // namespace Globals
