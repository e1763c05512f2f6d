/*
 * Converts computer timers to and from NUL-separated text records. Times are stored as local
 * wall-clock seconds since 1 January 1904, and fields are known by position alone, so record and
 * read must agree on the order. A record has fourteen fields, plus three more on how the receiver
 * is reached when one of those is set. Passwords are left out of new records, and credentialKey
 * names the entry that holds them.
 */
#include "epg/MacTimerStore.h"

#include "core/GlobalsStrings.h"
#include "core/QuarnPrefs.h"
#include "receiver/MacTimerClass.h"

#include <QDir>

#include <optional>

namespace MacTimerStore {

namespace {

const QDate& epoch1904() {
    static const QDate d(1904, 1, 1);
    return d;
}

QString storedFlag(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool storedFlagOf(const QString& text) {
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// When none of these is set the three extra fields are omitted, and read falls back to the same
// values.
bool needsExtension(const MacTimerClass& t) {
    return t.myBoxUsingHTTPS || t.myBoxIsInternet || !t.myBoxServerHttpPort.isEmpty();
}

// The seconds of the last moment of the year 9999, the last a date of the form can name.
qint64 lastStoredSecond() {
    // One second before 1 January 10000.
    static const qint64 last = epoch1904().daysTo(QDate(10000, 1, 1)) * 86400 - 1;
    return last;
}

// A stored time, or none when it lies outside 1904 to 9999 (a damaged record).
std::optional<qint64> storedTime(const QString& field) {
    const double v = QuarnPrefs::Val(field);
    // Phrased as a negated range so that NaN fails as well, and checked before the cast because
    // converting a double too large for qint64 is undefined.
    if (!(v >= 0 && v <= double(lastStoredSecond())))
        return std::nullopt;
    return qint64(v);
}

// A NUL ends a field: one inside a name (from a receiver's text) would cut the record apart.
QString withoutNul(QString text) {
    return text.remove(QChar(0));
}

} // namespace

qint64 totalSeconds(const QDateTime& date) {
    const QDateTime local = date.toLocalTime();
    // Every day counts as 86400 seconds, so the date and time of day survive even across a clock
    // change. One minute past midnight on 2 January 1904 gives 86460.
    return epoch1904().daysTo(local.date()) * 86400 + local.time().msecsSinceStartOfDay() / 1000;
}

QDateTime dateFromTotalSeconds(qint64 seconds) {
    qint64 days = seconds / 86400;
    qint64 rest = seconds % 86400;
    // Keeps the time of day positive: -1 becomes day -1 with 86399 seconds, 23:59:59 on 31
    // December 1903.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    return QDateTime(epoch1904().addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest * 1000)),
                     Qt::LocalTime);
}

QString record(const MacTimerClass& t) {
    const QChar nul(0);
    // The order is the stored format: new fields may only go at the very end, and the empty
    // password slot must stay or everything after it would shift.
    const QStringList fields{QString::number(totalSeconds(t.StartDate)),
                             QString::number(totalSeconds(t.EndDate)),
                             t.sRef,
                             t.ChannelName,
                             t.EventName,
                             t.myBoxIP,
                             t.myBoxName,
                             t.myBoxOS,
                             QString(), // the password lives in the credential store
                             t.myBoxPort,
                             t.myBoxUserName,
                             storedFlag(t.Repeated),
                             storedFlag(t.SwitchBox)};
    QString out;
    // Each of these thirteen fields is closed by a NUL; the folder follows as the fourteenth
    // without one, so a plain record does not end in an empty extra field.
    for (const QString& f : fields)
        out += withoutNul(f) + nul;
    // An empty folder must stay empty, since QDir takes an empty path as the current directory and
    // would store that instead.
    const QString folder = t.TargetFolder.isEmpty() ? QString() : QDir(t.TargetFolder).absolutePath();
    out += withoutNul(folder);
    if (needsExtension(t))
        out += nul + storedFlag(t.myBoxUsingHTTPS) + nul + storedFlag(t.myBoxIsInternet) + nul +
               withoutNul(t.myBoxServerHttpPort);
    return out;
}

// The result has three forms: a timer; no timer but an error text for times out of range; or
// neither, when there are fewer than two fields.
ReadRecord read(const QString& text) {
    ReadRecord r;
    const QStringList f = text.split(QChar(0));
    // Both times are needed by the scheduler and the list.
    if (f.size() < 2)
        return r;
    const std::optional<qint64> start = storedTime(f[0]);
    const std::optional<qint64> end = storedTime(f[1]);
    if (!start || !end) {
        // Title and channel sit behind the times and may be absent from a short record, hence the
        // size checks.
        const QString name = f.size() >= 5 && !f[4].isEmpty() ? f[4] : QStringLiteral("(no title)");
        const QString channel = f.size() >= 4 ? f[3] : QString();
        // All values go into one arg() call, so a "%2" inside a title is not taken for a
        // placeholder. The faulty time is cut to 40 characters.
        r.error =
            QStringLiteral("The computer timer \"%1\"%2 was left out: its %3 time \"%4\" lies outside "
                           "the years 1904 to 9999.")
                .arg(name, channel.isEmpty() ? QString() : QStringLiteral(" on ") + channel,
                     start ? QStringLiteral("end") : QStringLiteral("start"), (start ? f[1] : f[0]).left(40));
        return r;
    }
    auto t = std::make_shared<MacTimerClass>();
    t->StartDate = dateFromTotalSeconds(*start);
    t->EndDate = dateFromTotalSeconds(*end);
    // Both helpers count fields from 1, so field(3) is f[2]. Each use checks has() first, and a
    // short record leaves the remaining members at their defaults.
    const auto has = [&f](int number) { return f.size() >= number; };
    const auto field = [&f](int number) { return f[number - 1]; };
    if (has(3))
        t->sRef = field(3);
    if (has(4))
        t->ChannelName = field(4);
    if (has(5))
        t->EventName = field(5);
    if (has(6))
        t->myBoxIP = field(6);
    if (has(7))
        t->myBoxName = field(7);
    if (has(8))
        t->myBoxOS = field(8);
    if (has(9)) {
        // An older record carries the password itself; the current form never does.
        r.passwordInRecord = field(9);
        t->myBoxPassword = field(9);
    }
    if (has(10))
        t->myBoxPort = field(10);
    if (has(11))
        t->myBoxUserName = field(11);
    if (has(12))
        t->Repeated = storedFlagOf(field(12));
    if (has(13))
        t->SwitchBox = storedFlagOf(field(13));
    if (has(14))
        t->TargetFolder = field(14);
    // Beyond the folder: the receiver's way in; a record without them reaches it plainly.
    t->myBoxUsingHTTPS = has(15) && storedFlagOf(field(15));
    t->myBoxIsInternet = has(16) && storedFlagOf(field(16));
    t->myBoxServerHttpPort = has(17) ? field(17) : QString();
    r.timer = t;
    return r;
}

QString credentialKey(const MacTimerClass& t) {
    return t.myBoxUserName + QLatin1Char('@') + t.myBoxIP + QLatin1Char(':') + t.myBoxPort;
}

} // namespace MacTimerStore
