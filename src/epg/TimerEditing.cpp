/*
 * Turns the editor's ticked days and typed fields into a bit mask and receiver seconds, then
 * judges them before sending. The results meet in refusal(), where a mask of -1 or an empty
 * optional marks unusable input. Nothing is kept between calls; the time offset comes from the
 * shared state.
 */
#include "epg/TimerEditing.h"

#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"

#include <QDateTime>

namespace TimerEditing {

qint32 repeatMask(bool repeat, const QList<bool>& days) {
    if (!repeat)
        return 0;
    qint32 mask = 0;
    for (int i = 0; i < 7 && i < days.size(); ++i)
        if (days[i])
            mask |= 1 << i;
    // Seven days fill bits 0 to 6, so real masks run from 1 to 127 and never meet -1; Monday and
    // Wednesday give 1 + 4 = 5.
    return mask == 0 ? -1 : mask;
}

QList<bool> daysOf(qint32 mask) {
    QList<bool> days;
    for (int i = 0; i < 7; ++i)
        days << ((mask & (1 << i)) != 0);
    return days;
}

std::optional<qint32> receiverSeconds(const TypedMoment& m) {
    const QDate date(Globals::ValInt32(m.year), Globals::ValInt32(m.month), Globals::ValInt32(m.day));
    const int hour = Globals::ValInt32(m.hour);
    const int minute = Globals::ValInt32(m.minute);
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    // Read as UTC, so no daylight-saving rule of this computer shifts the typed hour.
    const QDateTime fields(date, QTime(hour, minute, 0), Qt::UTC);
    // Receivers count in signed 32-bit seconds.
    const qint64 secs = fields.toSecsSinceEpoch() - qint64(Globals::state().BoxTimeOffset) * 60;
    if (date.year() < 1970 || secs < 0 || secs > 2147483647LL)
        return std::nullopt;
    return Globals::DateToUnixTimeStamp(fields);
}

QString refusal(bool hasChannel, qint32 mask, bool isSwitch, std::optional<qint32> start,
                std::optional<qint32> end) {
    namespace L = LanguageConstants;
    // Widened to 64 bits, because the difference of two 32-bit values can overflow.
    const bool timesWrong = !start || !end || (!isSwitch && qint64(*end) - qint64(*start) < 1);
    if (hasChannel && mask != -1 && !timesWrong)
        return {};
    QString text = L::kIllegalTimer();
    if (!hasChannel)
        text += "\n" + L::kNoChannelSelected();
    if (mask == -1)
        text += "\n" + L::kNoDaySelected();
    else if (timesWrong)
        text += "\n" + L::kWrongStartOrEndTime();
    return text;
}

} // namespace TimerEditing
