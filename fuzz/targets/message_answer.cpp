// The receiver's answer to a yes/no message on the TV screen: the state text taken from the
// answer, what it counts as, and what the answer line shows.
#include "../FuzzTarget.h"

#include "control/MessageAnswer.h"
#include "core/GlobalsParse.h"

FUZZ_TARGET(message_answer) {
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString state = MessageAnswer::stateText(answer);
    // Without character references the state is a piece of the answer as it came.
    FUZZ_CHECK(state == Globals::NotFound() || answer.contains(QLatin1Char('&')) || answer.contains(state), state);
    const MessageAnswer::Kind kind = MessageAnswer::classify(state);
    const QString shown = MessageAnswer::shownText(state);
    // Only an answer that is none of the three is shown as the receiver sent it.
    FUZZ_CHECK(kind != MessageAnswer::Kind::Other || shown == state, shown);
    return 0;
}
