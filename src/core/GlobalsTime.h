#pragma once
#include <QDateTime>
#include <QString>

// Receiver times, durations and sizes.
//
// Receivers report Unix seconds; the program shows them in a frame that is UTC shifted by
// the receiver offset (state().BoxTimeOffset, in minutes, so that zones such as UTC+5:30 fit;
// no daylight-saving rule on top). The dates made here carry that offset, so their date() and time() are the frame's
// calendar fields and comparisons with other QDateTimes compare the real instants.
namespace Globals {

QDateTime UnixTimeStampToDate(double unixTime);
QDateTime UnixTimeStampToDate(double unixTime, qint32 hourOffset);
// Takes the calendar fields of d as the frame's fields (whatever time zone d carries).
qint32 DateToUnixTimeStamp(const QDateTime& d);
qint32 DateToUnixTimeStamp(const QDateTime& d, qint32 hourOffset);

// The computer's offset from UTC in minutes (daylight-saving time included): now, or at the
// instant unixTime.
qint32 getUTCOffset();
qint32 getUTCOffsetAt(qint64 unixTime);
// An offset in minutes as the time zone field shows it: "1", "-5", "5:30", "-3:30".
QString UTCOffsetText(qint32 minutes);
// The field's text back in minutes: whole hours ("2", "-5") or hours and minutes ("5:30",
// "-3:30"); anything else counts as far as it is a number, an empty text as 0.
qint32 UTCOffsetFromText(const QString& text);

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

// Ticks::now() (sixtieths of a second since the start) as the start value for TimeRemainingStr.
qint32 Ticks();
QString TimeRemainingStr(qint32 startTicks, double done, double total);
QString TimeRemainingStr(qint32 startTicks, double done, double total, qint32 nowTicks);
QString FileSizeFromBitrate(qint32 videoKbit, qint32 audioKbit, qint32 durationSeconds);

} // namespace Globals
