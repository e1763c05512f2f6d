#pragma once
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/ShortDateTimeTexts.h"
#include "receiver/EpgClass.h"

// A row of the EPG list carries its event as its row tag.
Q_DECLARE_METATYPE(std::shared_ptr<EpgClass>)

// What the EPG list and the texts around it show of an event: the four cells of a row in
// the channel layout (one channel, or search results) and in the bouquet layout (every
// channel of a bouquet at one moment), the description under the list, the Info command's
// text and the tool tip.
namespace EpgTexts {

enum Column { ChannelColumn = 0, DayColumn = 1, WhenColumn = 2, ShowColumn = 3 };

struct Row {
    QStringList cells; // the four columns
    bool marker = false; // paper clip, bold channel name, nothing else
    bool noEpg = false;  // column 3 reads "no epg available" in italics
};

// The second colon-separated field of the reference is "64".
bool isMarker(const QString& reference);

// Title with entities decoded, followed by " (" short description ")" when that is wanted,
// not empty and not "none".
QString showText(const EpgClass& e, bool withShortDescription);

// The rows of one list. Thousands of events share a few hundred days and times of day, so
// each distinct one is formatted once.
class RowMaker {
public:
    explicit RowMaker(bool withShortDescription);
    // One channel: an event without a channel name takes channelCaption, and keeps it.
    Row channelRow(EpgClass& e, const QString& channelCaption);
    // One bouquet: the channel name is decoded (and kept decoded in the event); times are
    // start and end, empty with the day for an event without length; markers show their
    // name only.
    Row bouquetRow(EpgClass& e);

private:
    struct Moment {
        qint64 day;
        int second;
    };
    Moment momentOf(qint64 unixTime) const;
    const QString& weekDay(const Moment& m);
    const QString& shortDate(const Moment& m);
    const QString& time(const Moment& m);

    bool m_withShort;
    qint64 m_offsetSeconds;
    QStringList m_weekDays;
    QHash<qint64, QString> m_shortDates;
    ShortDateTimeTexts m_texts;
};

// One row alone, as RowMaker makes it.
Row channelRow(EpgClass& e, const QString& channelCaption, bool withShortDescription);
Row bouquetRow(EpgClass& e, bool withShortDescription);

// The description field: title, short description, "start - end (n min.)", an empty line and
// the long description, entities decoded.
QString descriptionText(const EpgClass& e);
// The Info command: six lines.
QString infoText(const EpgClass& e);
QString countText(int rows);
// Whole minutes ("90"), or up to two decimals ("90.5").
QString minutesText(double minutes);
// The tool tip of a row (the channel name first in the bouquet layout).
QString toolTipText(const EpgClass& e, bool bouquetLayout);

// The event of a row's tag (null for a row without one).
std::shared_ptr<EpgClass> eventOf(const QVariant& tag);

} // namespace EpgTexts
