#pragma once

class TextArea;

// Spell checking as the text areas whose layouts ask for it have it: in the program's language
// where a dictionary for it is installed (English while it speaks English), else the system's.
namespace SpellChecking {
void turnOn(TextArea* area);
} // namespace SpellChecking
