#pragma once
#include <QString>

// Files of a settings set whose names differ only in letter case ("userbouquet.Twin.tv" and
// "userbouquet.twin.tv"), which a receiver's disk holds apart and a FAT or exFAT stick takes
// for one file.
namespace BouquetsModule::detail {

// Why the opened set cannot be saved into folder (a resolved path, there or not yet): two of
// the files the save would put there differ only in letter case, and folder's disk takes such
// names for one file, so one would replace the other. In words, with what the user can do;
// empty when the set can be saved there. The disk is asked only where the set has such files.
QString caseTwinsRefusal(const QString& folder);

} // namespace BouquetsModule::detail
