/*
 * Builds the strings shown for an EPG event: list rows, description, info text and tool tip.
 * RowMaker shifts an event's Unix time by the receiver's offset, splits it into day and second of
 * the day, and looks up or formats the text for each, keeping short dates by day number. The free
 * row functions make a RowMaker for a single row, so a whole list should share one. Making a
 * channel row can also fill in the event's missing channel name.
 */
#include "epg/EpgTexts.h"

#include "core/GlobalsParse.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "ui/SmallCanvasControls.h"

#include <QLocale>
#include <QVariant>
#include <cmath>

namespace EpgTexts {

namespace {

// The word "none" in a title or description stands for no text; showText and bouquetRow both test
// for it.
bool isNone(const QString& text) {
    return text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
}

QString lineBreaks(QString text) {
    // The character U+008A is taken as a line break in the long description.
    return text.replace(QChar(0x8A), QChar('\n'));
}

} // namespace

QString minutesText(double minutes) {
    // The fixed two decimals guarantee a point at which the loop stops, so zeros of the whole part
    // survive: 100 becomes "100.00", then "100.", then "100", and 90.5 becomes "90.5".
    QString s = QString::number(minutes, 'f', 2);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s;
}

bool isMarker(const QString& reference) {
    return Globals::NthField(reference, QStringLiteral(":"), 2) == QLatin1String("64");
}

QString showText(const EpgClass& e, bool withShortDescription) {
    QString text = e.Title;
    if (withShortDescription) {
        const QString& description = e.Description;
        // A description of "none" is dropped, which also leaves a "none" title bare for bouquetRow
        // to recognise.
        if (!description.isEmpty() && !isNone(description))
            text += " (" + description + ")";
    }
    return text;
}

// The offset is in minutes and is widened before the multiplication. It and the day names are read
// once, so a RowMaker made before a change of either keeps the old values.
RowMaker::RowMaker(bool withShortDescription)
    : m_withShort(withShortDescription), m_offsetSeconds(qint64(Globals::state().BoxTimeOffset) * 60),
      m_weekDays(LanguageConstants::kWeekDayString().split(',')) {}

// The receiver's day and second of the day of a time, as Globals::UnixTimeStampToDate reads it.
RowMaker::Moment RowMaker::momentOf(qint64 unixTime) const {
    const qint64 local = unixTime + m_offsetSeconds;
    // Division truncates towards zero, so times before 1970 need the correction: -1 gives day 0
    // with remainder -1, corrected to day -1, second 86399.
    qint64 day = local / 86400;
    if (local % 86400 < 0)
        --day;
    return {day, int(local - day * 86400)};
}

const QString& RowMaker::weekDay(const Moment& m) {
    // 1 January 1970 was a Thursday; the names start with Sunday.
    static const QString none;
    // Day 0 gives 4, Thursday. The second modulo keeps earlier days in range: day -5 gives -1,
    // then 6, Saturday.
    const qint64 sundayFirst = ((m.day + 4) % 7 + 7) % 7;
    // Should the language's list hold fewer than seven names, the missing ones come out empty.
    return sundayFirst < m_weekDays.size() ? m_weekDays.at(sundayFirst) : none;
}

const QString& RowMaker::shortDate(const Moment& m) {
    // The returned reference points into the hash, and a later insert may move its entries, so use
    // it before asking for another date.
    auto it = m_shortDates.constFind(m.day);
    if (it == m_shortDates.constEnd()) {
        const QDate d = QDate(1970, 1, 1).addDays(m.day);
        it = m_shortDates.insert(m.day, QStringLiteral("%1.%2")
                                            .arg(d.day(), 2, 10, QLatin1Char('0'))
                                            .arg(d.month(), 2, 10, QLatin1Char('0')));
    }
    return *it;
}

const QString& RowMaker::time(const Moment& m) {
    return m_texts.time(QTime(0, 0).addSecs(m.second));
}

Row RowMaker::channelRow(EpgClass& e, const QString& channelCaption) {
    // Written into the event itself, so later texts such as infoText show the station as well.
    if (e.ServiceName.isEmpty())
        e.ServiceName = channelCaption;
    const Moment start = momentOf(e.Start);
    Row row;
    row.cells = {e.ServiceName, weekDay(start), shortDate(start) + " - " + time(start), showText(e, m_withShort)};
    return row;
}

Row RowMaker::bouquetRow(EpgClass& e) {
    Row row;
    row.cells = {e.ServiceName, QString(), QString(), QString()};
    // Must come before the time and title are read: a marker row keeps three empty cells.
    if (e.isMarker()) {
        row.marker = true;
        return row;
    }
    if (e.Duration != 0) {
        const Moment start = momentOf(e.Start);
        row.cells[DayColumn] = weekDay(start);
        // Widened before the addition so that a late start plus the duration cannot overflow an
        // int. Only the end's time is shown, even when it falls on the next day.
        row.cells[WhenColumn] = time(start) + " - " + time(momentOf(qint64(e.Start) + e.Duration));
    }
    row.cells[ShowColumn] = showText(e, m_withShort);
    // Tested on the finished cell, so it applies only when no short description was appended to
    // the title.
    if (isNone(row.cells[ShowColumn])) {
        row.cells[ShowColumn] = LanguageConstants::kNoEpgAvailable();
        row.noEpg = true;
    }
    return row;
}

Row channelRow(EpgClass& e, const QString& channelCaption, bool withShortDescription) {
    return RowMaker(withShortDescription).channelRow(e, channelCaption);
}

Row bouquetRow(EpgClass& e, bool withShortDescription) {
    return RowMaker(withShortDescription).bouquetRow(e);
}

QString descriptionText(const EpgClass& e) {
    QStringList lines{e.Title};
    if (!e.Description.isEmpty())
        lines << e.Description;
    const qint64 seconds = e.EventStartDate().secsTo(e.EndDate());
    // Rounds to the nearest minute, halves upwards: 5370 seconds are 89.5 minutes and show as 90.
    const qint64 minutes = qint64(std::llround(double(seconds) / 60.0));
    lines << e.StartTime() + " - " + e.EndShortTime() + " (" + QString::number(minutes) + " min.)";
    lines << QString() << lineBreaks(e.DescriptionExtended);
    return lines.join('\n');
}

QString infoText(const EpgClass& e) {
    // Missing values become empty lines instead of being left out, so each item keeps its place.
    const QStringList lines{
        e.Title,
        e.ServiceName.isEmpty() ? QString() : "Station: " + e.ServiceName,
        QString(),
        e.Duration == 0 ? QString() : "Duration: " + minutesText(e.Duration / 60.0) + " min.",
        "Start: " + e.StartTime(),
        "End: " + e.EndShortTime(),
    };
    return lines.join('\n');
}

QString countText(int rows) {
    return QString::number(rows) + " items in the EPG list.";
}

QString toolTipText(const EpgClass& e, bool bouquetLayout) {
    QStringList lines;
    if (bouquetLayout)
        lines << e.ServiceName;
    lines << e.Title + " " + (e.Description.isEmpty() ? QString() : Globals::BracketString(e.Description));
    const QLocale locale;
    lines << locale.toString(e.EventStartDate().date(), QLocale::LongFormat) + " / " + e.StartTime() + " - " +
                 e.EndShortTime();
    lines << QString(30, '-');
    lines << e.DescriptionExtended;
    return lines.join('\n');
}

std::shared_ptr<EpgClass> eventOf(const QVariant& tag) {
    // Requires exactly this type, so a tag of another kind gives null without any conversion being
    // tried.
    return tag.metaType() == QMetaType::fromType<std::shared_ptr<EpgClass>>() ? tag.value<std::shared_ptr<EpgClass>>()
                                                                                : nullptr;
}

} // namespace EpgTexts
