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

private:
    QLocale m_locale;
    QHash<qint64, QString> m_dates;
    QHash<int, QString> m_times;
};
