/*
 * Builds the strings and picture names that show a receiver timer in a list row, tool tip,
 * question or report. The functions work from their arguments and the language texts and change
 * nothing. Row cells end with a sortable start key; timerOf() leads back from a row's tag to its
 * timer, which sameTimer() can match against a list read again.
 */
#include "epg/TimerTexts.h"

#include "epg/EpgTexts.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"

#include <QVariant>

namespace TimerTexts {

namespace L = LanguageConstants;

QStringList rowCells(const TimerClass& t) {
    return {t.StartDate(), t.StartTime(), t.EndTime(), t.ServiceName, t.NameOfTvShow, sortKey(t)};
}

// Start 0 gives "00002147483648" and the lowest Int32 gives fourteen zeros, so comparing keys as
// text orders them as numbers, negative starts included.
QString sortKey(const TimerClass& t) {
    // Shifted so that every Int32 start gives the same number of digits.
    return QStringLiteral("%1").arg(qint64(t.Start) + 2147483648LL, 14, 10, QLatin1Char('0'));
}

// Disabled is tested first and hides whatever the status says.
QString pictureName(const TimerClass& t, bool enigma1) {
    if (t.Disabled)
        return QStringLiteral("DisabledPic.gif");
    switch (t.Status) {
    case 3:
        return QStringLiteral("DonePic.png");
    case -1:
        return QStringLiteral("FailedPic.gif");
    case 0:
        return QStringLiteral("WaitingPic.png");
    case 2:
        return enigma1 ? QStringLiteral("WaitingPic.png") : QStringLiteral("RecordingPic.gif");
    default:
        return {};
    }
}

QString toolTipText(const TimerClass& t) {
    QStringList lines{t.NameOfTvShow, t.ServiceName};
    if (!t.MovieTags.trimmed().isEmpty())
        lines << "Tags: " + QString(t.MovieTags).replace('+', ',');
    // Duration is in seconds; dividing by 60.0 keeps part minutes, so 5400 gives 90 and 90 gives
    // 1.5.
    lines << t.StartDate() + QString::fromUtf8(" \u00B7 ") + t.StartTime() + " " +
                 Globals::BracketString(EpgTexts::minutesText(t.Duration / 60.0) + " " + L::kMinutesShort());
    const QString action = t.EventActionString();
    // The action is recognised by its translated text; one that is neither Switch nor Record adds
    // no line.
    if (action == L::kSwitch())
        lines << action;
    else if (action == L::kRecord())
        lines << action + ": " + t.RecordPath;
    lines << L::kAfterEvent() + ": " + t.AfterEventActionString();
    return lines.join('\n');
}

QString deleteQuestion(const TimerClass& t) {
    return L::kReallyDeleteTimerEvent() + "\n\"" + t.StartDate() + " " + t.StartTime() + " " + t.NameOfTvShow +
           "\" ?";
}

QString deleteQuestion(int count) {
    return L::kReallyDeleteTimerEvent() + " " + QString::number(count) + " ?";
}

QString manyProgress(const QString& verb, int count) {
    return verb + " " + QString::number(count) + " " + L::kTimer() + "...";
}

QString oneProgress(const QString& verb, const QString& name) {
    return verb + ": \"" + name + "\"";
}

QString addReport(int created, int failed) {
    QString text = QString::number(created) + " " + L::kBoxTimerSuccessfullyCreated();
    if (failed > 0)
        text += "\n(" + QString::number(failed) + " " + L::kFailed() + ")";
    return text;
}

std::shared_ptr<TimerClass> timerOf(const QVariant& tag) {
    // Only a tag of exactly this pointer type is unpacked, so an empty QVariant gives null.
    return tag.metaType() == QMetaType::fromType<std::shared_ptr<TimerClass>>()
               ? tag.value<std::shared_ptr<TimerClass>>()
               : nullptr;
}

// Name and status are left out, so a timer that was renamed or has started since still matches.
bool sameTimer(const TimerClass& a, const TimerClass& b) {
    return a.ServiceRef.compare(b.ServiceRef, Qt::CaseInsensitive) == 0 && a.Start == b.Start &&
           a.Duration == b.Duration;
}

} // namespace TimerTexts
