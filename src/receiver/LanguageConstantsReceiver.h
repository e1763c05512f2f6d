#pragma once
#include <QString>

// Texts of the table that depend on the current receiver.
namespace LanguageConstants {

// kSaveServicesOnly while an Enigma1 receiver is current, kSaveLamedbOnly while an Enigma2 one
// is, "" otherwise.
QString kSaveLamedbOrServicesOnly();

} // namespace LanguageConstants
