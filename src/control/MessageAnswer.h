#pragma once
#include <QString>

// The viewer's answer to a yes/no message on the TV screen, from the receiver's state text.
namespace MessageAnswer {

enum class Kind { Waiting, Yes, No, Other };

// "no answer in time" waits, "is YES" and "is NO" are the answers (letter case ignored, in
// that order); anything else is shown as it stands.
Kind classify(const QString& stateText);
// What the answer line shows for a state text.
QString shownText(const QString& stateText);
// The receiver's state text in an answer to "/web/messageanswer" ("not!found" without one).
QString stateText(const QString& answer);

} // namespace MessageAnswer
