#pragma once
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QTime>

// The user's short date and short time texts, each distinct day and time made once: a list
// of thousands of rows shows a few hundred days and times, and formatting by the locale is the
// dearest part of making a row. Keep one for the rows of one fill.
class ShortDateTimeTexts {
public:
    const QString& date(const QDate& day);
    const QString& time(const QTime& time);

    // The locale's short time form without seconds: hours and minutes as the user writes them
    // ("18:55", "6:55 PM"). Some locales' short form (the C locale's) has seconds.
    static QString timeFormat(const QLocale& locale = QLocale());
    static QString shortTime(const QTime& time, const QLocale& locale = QLocale());

private:
    QLocale m_locale;
    QString m_timeFormat = timeFormat(m_locale);
    QHash<qint64, QString> m_dates;
    QHash<int, QString> m_times;
};
