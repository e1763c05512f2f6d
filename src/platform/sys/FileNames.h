#pragma once
#include <QString>
#include <QStringList>

namespace FileNames {

// Whether a name from outside (a listing, a settings file, a receiver) is one plain part of a
// path, safe to join to a folder: not empty, not "." or "..", no "/" or "\", no control
// character. Outside names that are to become file names go through Globals::SafeFileName.
bool isPlain(const QString& name);

// The first path in folder for fileName that neither exists nor is in taken: the name, else the
// name with "_01", "_02", ... before its suffix (the part from its last ".").
QString freeName(const QString& folder, const QString& fileName, const QStringList& taken = {});

} // namespace FileNames
