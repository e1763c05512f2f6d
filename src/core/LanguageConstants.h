#pragma once
#include <QString>
#include <QStringList>

// Every user-visible text of the program, by name, in the language the program runs in.
//
// Each text is a row of LanguageConstantsTable.inc (name + English default); the getters below
// are generated from that table. A getter takes a language code; the empty code (what every
// caller passes) means the running language. The translation is looked up under the full key
// "LanguageConstants." + name in that language's catalogue (resources/lang/<code>.lang); when
// there is none, the English default is returned.
namespace LanguageConstants {

// The running language's code ("" = English defaults only). Fixed for the run: decided at the
// first lookup (or by startUp) from the stored language preference.
QString runningLanguage();

// Decides the running language from the stored preference. Call once at start-up, after the
// preference store is open and before the first window is built.
void startUp();

// The preference as the language chooser stored it: a code ("de", ...), or "" for the system's
// languages.
QString storedPreference();

// Decides the running language from a preference: a code of the chooser ("de", ...), or "" /
// "mac" for the first of the system's languages that has a catalogue. The program calls it only
// through startUp; tests call it directly.
void setRunningLanguage(const QString& preference);

// The translation of the full key in the catalogue of `language` ("" = running language), or
// `englishDefault` when that catalogue or its entry is missing.
QString lookup(const QString& key, const QString& englishDefault, const QString& language = QString());

// One row of the table.
struct Entry {
    const char* name;           // "kNew"
    const char* key;            // "LanguageConstants.kNew"
    const char* englishDefault; // UTF-8
};
// Every row, in table order (for catalogue tools and tests).
const Entry* entries(int* count);

// The preference under which the language chooser stores its choice (a code, or "mac").
inline constexpr const char* kLanguagePreference = "Language";

// Where the catalogues are read from; empty = the bundle's "lang" folder. For tests.
void setCatalogueFolder(const QString& folder);

// Forgets the running language and every loaded catalogue (tests: "a new start").
void reset();

#define LC(name, text) QString name(const QString& language = QString());
#define LC_KEYED(name, key, text) QString name(const QString& language = QString());
#include "core/LanguageConstantsTable.inc"
#undef LC
#undef LC_KEYED

// The quit question of the running edition: kReallyQuitVeltrano or kReallyQuitMaroska after
// Globals App_Name, "" for any other name.
QString kReallyQuitApplication();

} // namespace LanguageConstants
