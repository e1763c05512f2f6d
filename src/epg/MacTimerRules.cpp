/*
 * Checks a timer for overlaps with others on the same receiver, finds timers whose window passed
 * unused, and words the message about them. The functions keep no state; missedMessage expects a
 * list without null entries, as missed() returns it.
 */
#include "epg/MacTimerRules.h"

#include "core/LanguageConstants.h"
#include "receiver/MacTimerClass.h"
#include "core/ShortDateTimeTexts.h"

#include <QLocale>

namespace MacTimerRules {

bool CheckMacTimerIsValid(const MacTimerClass& c, const MacTimerList& timers, const MacTimerClass* self) {
    if (c.myBoxOS.compare(QLatin1String("enigma2"), Qt::CaseInsensitive) == 0)
        return true;
    const double cs = c.StartSeconds();
    const double ce = c.EndSeconds();
    for (const auto& p : timers) {
        // The candidate may already be in the list, or be an edited copy of self; neither counts
        // as a conflict.
        if (!p || p.get() == self || p.get() == &c)
            continue;
        if (p->myBoxName.compare(c.myBoxName, Qt::CaseInsensitive) != 0)
            continue;
        const double ps = p->StartSeconds();
        const double pe = p->EndSeconds();
        // Needed for two equal timers of zero length, which the overlap test below would let pass.
        // There, 20:00-21:00 and 21:00-22:00 do not conflict, as both comparisons are strict.
        if (ps == cs && pe == ce)
            return false;
        // One receiver without a second tuner records one thing at a time: any shared second
        // is a conflict, a candidate that covers the other included.
        if (cs < pe && ps < ce)
            return false;
    }
    return true;
}

MacTimerList missed(const MacTimerList& timers, qint64 lastPass, qint64 now) {
    MacTimerList out;
    // Both bounds are strict: with lastPass 1000 and now 2000, a start of 1015 is not missed,
    // while 1016 with an end of 1999 is.
    for (const auto& t : timers)
        if (t && t->StartSeconds() - 15 > double(lastPass) && t->EndSeconds() < double(now))
            out << t;
    return out;
}

QString missedMessage(const MacTimerList& timers) {
    const QLocale locale;
    QString text = LanguageConstants::kMacTimersMissed();
    for (const auto& t : timers)
        text += QLatin1Char('\n') + locale.toString(t->StartDate.date(), QLocale::ShortFormat) +
                QLatin1Char(' ') + ShortDateTimeTexts::shortTime(t->StartDate.time(), locale) +
                QLatin1Char('-') + ShortDateTimeTexts::shortTime(t->EndDate.time(), locale) +
                QLatin1Char(' ') + t->ChannelName + QStringLiteral(": ") + t->EventName;
    return text;
}

} // namespace MacTimerRules
