#pragma once
#include <QString>

// Whether a folder holds a settings set, and whether the set in a folder is still the one the
// channel model was opened from or last saved there: a save asks before it writes over a set
// that is not its own.
namespace SettingsSetCheck {

// The folder holds a settings set: lamedb, services, bouquets.tv or bouquets.radio (in any
// letter case).
bool holdsSet(const QString& folder);
// The set files of folder are the ones the open of the model read there, or the ones the last
// save there wrote; true where the folder holds no set.
bool isOwnSet(const QString& folder);
// After a save into folder: what it holds now is the model's own set.
void noteSaved(const QString& folder);
// Forgets the last save noted (tests).
void reset();

} // namespace SettingsSetCheck
