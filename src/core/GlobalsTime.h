#pragma once
#include <QDateTime>
#include <QString>

// Receiver times, durations and sizes.
//
// Receivers report Unix seconds; the program shows them in a frame that is UTC shifted by
// the receiver hour offset (state().BoxTimeOffset, whole hours, no daylight-saving rule on
// top). The dates made here carry that offset, so their date() and time() are the frame's
// calendar fields and comparisons with other QDateTimes compare the real instants.
namespace Globals {

QDateTime UnixTimeStampToDate(double unixTime);
QDateTime UnixTimeStampToDate(double unixTime, qint32 hourOffset);
// Takes the calendar fields of d as the frame's fields (whatever time zone d carries).
qint32 DateToUnixTimeStamp(const QDateTime& d);
qint32 DateToUnixTimeStamp(const QDateTime& d, qint32 hourOffset);

// The computer's current offset from UTC in whole hours (daylight-saving time included).
qint32 getUTCOffset();

// Timer margins in seconds: the minutes typed into the EPG and timer preference fields.
qint32 BoxTimerStartOffset();
qint32 BoxTimerEndOffset();
qint32 MacTimerStartOffset();
qint32 MacTimerEndOffset();

double TimeStringToSeconds(const QString& text);
QString SecondsToTimeString(double seconds, bool plainSeconds);
double Round2(double x);
double Round3(double x);
QString FormatBytesQNL(double bytes);

// Sixtieths of a second on a monotonic clock: the start value for TimeRemainingStr.
qint32 Ticks();
QString TimeRemainingStr(qint32 startTicks, double done, double total);
QString TimeRemainingStr(qint32 startTicks, double done, double total, qint32 nowTicks);
QString FileSizeFromBitrate(qint32 videoKbit, qint32 audioKbit, qint32 durationSeconds);

} // namespace Globals
