#pragma once
#include <QString>

namespace FileNames {

// Whether a name from outside (a listing, a settings file, a receiver) is one plain part of a
// path, safe to join to a folder: not empty, not "." or "..", no "/" or "\", no control
// character. Outside names that are to become file names go through Globals::SafeFileName.
bool isPlain(const QString& name);

} // namespace FileNames
