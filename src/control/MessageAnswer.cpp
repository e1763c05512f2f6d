/*
 * Turns the receiver's reply to a yes/no question into display text: stateText pulls the
 * e2statetext element out of the reply, classify sorts that text by the phrases it contains, and
 * shownText swaps a recognised phrase for the matching language constant.
 */
#include "control/MessageAnswer.h"

#include "core/GlobalsParse.h"
#include "core/LanguageConstants.h"

namespace MessageAnswer {

Kind classify(const QString& s) {
    if (s.contains(QLatin1String("no answer in time"), Qt::CaseInsensitive))
        return Kind::Waiting;
    if (s.contains(QLatin1String("is YES"), Qt::CaseInsensitive))
        return Kind::Yes;
    if (s.contains(QLatin1String("is NO"), Qt::CaseInsensitive))
        return Kind::No;
    return Kind::Other;
}

QString shownText(const QString& s) {
    switch (classify(s)) {
    case Kind::Waiting:
        return LanguageConstants::kAnswerWaiting();
    case Kind::Yes:
        return LanguageConstants::kAnswerIsYes();
    case Kind::No:
        return LanguageConstants::kAnswerIsNo();
    case Kind::Other:
        break;
    }
    // Unrecognised text, an empty one included, comes back unchanged.
    return s;
}

QString stateText(const QString& answer) {
    return Globals::ParseText(QStringLiteral("e2statetext"), answer);
}

} // namespace MessageAnswer
