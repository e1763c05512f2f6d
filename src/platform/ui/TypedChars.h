#pragma once
// What the user's Backspace takes: the same in every text layer.
#include <QStringView>

namespace TypedChars {

// Where Backspace at the end of text begins to remove: one code point (an accent, a vowel sign or
// a joiner after a letter goes alone), never half of one, and an emoji made of several code points
// whole.
qsizetype backspaceFrom(QStringView text);

} // namespace TypedChars
