/*
 * Turns the raw start and duration of a guide event into dates, progress and remaining-time texts,
 * and builds those two numbers from a clock text when no stamps are given. The methods that depend
 * on the current moment come in pairs: the short form supplies the clock and calls the one that
 * takes it as an argument. A Start or Duration of 0 means unknown, which the progress and
 * remaining-time texts check before calculating.
 */
#include "receiver/EpgClass.h"

#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/ShortDateTimeTexts.h"

#include <QLocale>
#include <cmath>

namespace {
QString nineBlanks() {
    return QStringLiteral("         ");
}
} // namespace

// Uses the same conversion that fills Start from a clock text, so the two can be subtracted.
qint32 EpgClass::nowUnix() {
    return Globals::DateToUnixTimeStamp(QDateTime::currentDateTime());
}

QString EpgClass::StartDate() const {
    return QLocale().toString(EventStartDate().date(), QLocale::ShortFormat);
}

QString EpgClass::StartTime() const {
    return ShortDateTimeTexts::shortTime(EventStartDate().time());
}

QString EpgClass::ShortStartDate() const {
    const QDate d = EventStartDate().date();
    return QStringLiteral("%1.%2")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'));
}

QString EpgClass::ProzentRunningTime() const {
    return ProzentRunningTime(nowUnix());
}

QString EpgClass::ProzentRunningTime(qint32 now) const {
    if (Duration == 0 || Start == 0)
        return nineBlanks();
    // With Start 1000 and Duration 3600, a now of 2620 gives 45 and "(45%) ", and a now of 820
    // gives -5 and "(-05%) ". Doubles keep the difference from overflowing 32 bits. Rounding comes
    // before the limit, so 99.5 already yields blanks.
    const double pct = std::round((double(now) - double(Start)) / double(Duration) * 100.0);
    if (std::fabs(pct) > 99)
        return nineBlanks();
    const int n = int(pct);
    const QString digits = QStringLiteral("%1").arg(std::abs(n), 2, 10, QLatin1Char('0'));
    return "(" + QString(n < 0 ? "-" : "") + digits + "%) ";
}

void EpgClass::CreateStartAndDurationFromString(const QString& text) {
    CreateStartAndDurationFromString(text, QDateTime::currentDateTime());
}

void EpgClass::CreateStartAndDurationFromString(const QString& text, const QDateTime& now) {
    // Minutes; a number too large for seconds is clamped, not wrapped.
    Duration = qint32(std::clamp<qint64>(qint64(Globals::ValInt32(Globals::NthField(text, " (", 2))) * 60,
                                         std::numeric_limits<qint32>::min(),
                                         std::numeric_limits<qint32>::max()));
    // For "20:15 (90)" the second field is "15 (90)", so this relies on ValInt32 reading just the
    // leading number.
    const qint32 hour = Globals::ValInt32(Globals::NthField(text, ":", 1));
    const qint32 minute = Globals::ValInt32(Globals::NthField(text, ":", 2));
    // Hours and minutes beyond their range carry over, as the date object does.
    QDateTime built(now.date(), QTime(0, 0, now.time().second()), now.timeSpec());
    built = built.addSecs(qint64(hour) * 3600 + qint64(minute) * 60);
    // A start still ahead must have been yesterday's: at 00:30 on 5 March, "23:50 (60)" becomes
    // 23:50 on 4 March.
    if (now < built)
        built = built.addDays(-1);
    Start = Globals::DateToUnixTimeStamp(built);
}

QString EpgClass::EndShortTime() const {
    return ShortDateTimeTexts::shortTime(EndDate().time());
}

bool EpgClass::isMarker() const {
    // The reference's second colon-separated field is "64".
    const qsizetype first = Service.indexOf(QLatin1Char(':'));
    if (first < 0)
        return false;
    const qsizetype second = Service.indexOf(QLatin1Char(':'), first + 1);
    // Compares the whole field, so "1:64:0" matches and "1:640:0" does not. Without a second colon
    // the field runs to the end.
    return QStringView(Service).sliced(first + 1, (second < 0 ? Service.size() : second) - first - 1) ==
           QLatin1String("64");
}

// Adds in double, so a late end is not clamped as it is in EndT.
QDateTime EpgClass::EndDate() const {
    return Globals::UnixTimeStampToDate(double(Start) + double(Duration));
}

QDateTime EpgClass::EventStartDate() const {
    return Globals::UnixTimeStampToDate(Start);
}

QString EpgClass::RemaingTime() const {
    return RemaingTime(nowUnix());
}

QString EpgClass::RemaingTime(qint32 now) const {
    if (Duration == 0 || Start == 0)
        return QStringLiteral("(0 min)");
    // Truncates to full minutes: 750 seconds left give "(+12min)", 59 give "(0 min)". Before the
    // start, the wait is counted in as well.
    const qint64 minutes = qint64(std::trunc((double(EndT()) - double(now)) / 60.0));
    if (minutes > 0)
        return "(+" + QString::number(minutes) + "min)";
    return QStringLiteral("(0 min)");
}

// "1:0:19::News" becomes "1:0:19:"; one colon is put back to close the reference.
QString EpgClass::RenamedServiseReverence() const {
    const qsizetype at = Service.indexOf(QLatin1String("::"));
    if (at < 0)
        return Service;
    return Service.left(at) + ":";
}

QDateTime EpgClass::NextStartDate() const {
    return Globals::UnixTimeStampToDate(NextStart);
}

QDateTime EpgClass::NextEndDate() const {
    return Globals::UnixTimeStampToDate(double(NextStart) + double(NextDuration));
}
