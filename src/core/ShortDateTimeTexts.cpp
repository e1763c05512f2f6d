#include "core/ShortDateTimeTexts.h"

#include <QRegularExpression>

const QString& ShortDateTimeTexts::date(const QDate& day) {
    const qint64 key = day.toJulianDay();
    auto it = m_dates.constFind(key);
    if (it == m_dates.constEnd())
        it = m_dates.insert(key, m_locale.toString(day, QLocale::ShortFormat));
    return *it;
}

const QString& ShortDateTimeTexts::time(const QTime& time) {
    // An invalid time reads as no text, midnight as a time.
    const int key = time.isValid() ? time.msecsSinceStartOfDay() : -1;
    auto it = m_times.constFind(key);
    if (it == m_times.constEnd())
        it = m_times.insert(key, time.isValid() ? m_locale.toString(time, m_timeFormat) : QString());
    return *it;
}

QString ShortDateTimeTexts::timeFormat(const QLocale& locale) {
    // The seconds with the separator before them ("HH:mm:ss" → "HH:mm").
    static const QRegularExpression seconds(QStringLiteral("[^Hhmap']*s+"));
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(seconds);
    return format.trimmed();
}

QString ShortDateTimeTexts::shortTime(const QTime& time, const QLocale& locale) {
    return time.isValid() ? locale.toString(time, timeFormat(locale)) : QString();
}
