#include "epg/EpgTexts.h"

#include "core/GlobalsParse.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "ui/SmallCanvasControls.h"

#include <QLocale>
#include <QVariant>
#include <cmath>

namespace EpgTexts {

namespace {

bool isNone(const QString& text) {
    return text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
}

QString lineBreaks(QString text) {
    return text.replace(QChar(0x8A), QChar('\n'));
}

} // namespace

QString minutesText(double minutes) {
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
    QString text = Globals::ClearAmp(e.Title);
    if (withShortDescription) {
        const QString description = Globals::ClearAmp(e.Description);
        if (!description.isEmpty() && !isNone(description))
            text += " (" + description + ")";
    }
    return text;
}

Row channelRow(EpgClass& e, const QString& channelCaption, bool withShortDescription) {
    if (e.ServiceName.isEmpty())
        e.ServiceName = channelCaption;
    Row row;
    row.cells = {e.ServiceName, DateQNL(e.StartDateQNL()).WeekDay(), e.ShortStartDate() + " - " + e.StartTime(),
                 showText(e, withShortDescription)};
    return row;
}

Row bouquetRow(EpgClass& e, bool withShortDescription) {
    e.ServiceName = Globals::ClearAmp(e.ServiceName);
    Row row;
    row.cells = {e.ServiceName, QString(), QString(), QString()};
    if (e.isMarker()) {
        row.marker = true;
        return row;
    }
    if (e.Duration != 0) {
        row.cells[DayColumn] = DateQNL(e.StartDateQNL()).WeekDay();
        row.cells[WhenColumn] = e.StartTime() + " - " + e.EndShortTime();
    }
    row.cells[ShowColumn] = showText(e, withShortDescription);
    if (isNone(row.cells[ShowColumn])) {
        row.cells[ShowColumn] = LanguageConstants::kNoEpgAvailable();
        row.noEpg = true;
    }
    return row;
}

QString descriptionText(const EpgClass& e) {
    QStringList lines{e.Title};
    if (!e.Description.isEmpty())
        lines << e.Description;
    const qint64 seconds = e.EventStartDate().secsTo(e.EndDate());
    const qint64 minutes = qint64(std::llround(double(seconds) / 60.0));
    lines << e.StartTime() + " - " + e.EndShortTime() + " (" + QString::number(minutes) + " min.)";
    lines << QString() << lineBreaks(e.DescriptionExtended);
    return Globals::ClearAmp(lines.join('\n'));
}

QString infoText(const EpgClass& e) {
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
    return tag.metaType() == QMetaType::fromType<std::shared_ptr<EpgClass>>() ? tag.value<std::shared_ptr<EpgClass>>()
                                                                                : nullptr;
}

} // namespace EpgTexts
