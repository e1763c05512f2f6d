#pragma once
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <memory>

#include "receiver/TimerClass.h"

// A row of the timer list carries its timer as the tag of cell 0.
Q_DECLARE_METATYPE(std::shared_ptr<TimerClass>)

// What the receiver-timer list and its messages show of a timer.
namespace TimerTexts {

enum Column { DateColumn = 0, StartColumn, EndColumn, ChannelColumn, ShowColumn, SortKeyColumn };

// The six cells of a row: date (week days of a repeating timer), start, end, channel, name,
// and a hidden key that sorts by the start instant.
QStringList rowCells(const TimerClass& t);
QString sortKey(const TimerClass& t);
// The bundle picture of the row's state; empty for none. A recording Enigma1 timer shows as
// waiting.
QString pictureName(const TimerClass& t, bool enigma1);
// The tool tip over a row.
QString toolTipText(const TimerClass& t);

// The delete question for one timer, and for several.
QString deleteQuestion(const TimerClass& t);
QString deleteQuestion(int count);
// Progress texts of a run over several timers ("Adding 3 Timer...", "Deleting: "x"").
QString manyProgress(const QString& verb, int count);
QString oneProgress(const QString& verb, const QString& name);
// The report after adding several timers from the EPG.
QString addReport(int created, int failed);

// The timer of a row's cell-0 tag (null for a row without one).
std::shared_ptr<TimerClass> timerOf(const QVariant& tag);
// Two records of the same receiver timer (a list read again holds new records).
bool sameTimer(const TimerClass& a, const TimerClass& b);

} // namespace TimerTexts
