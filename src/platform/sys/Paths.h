#pragma once
#include <QStandardPaths>
#include <QString>

// The one place that knows where the program keeps things on this machine.
namespace Paths {

// The user's preferences folder (~/.config/Veltrano), created on demand.
// VELTRANO_CONFIG_DIR overrides it (tests, portable setups).
QString prefsFolder();

// The program's private temp folder (mode 0700), created on demand: "Veltrano_Temps-<pid>-<random>",
// one per run, so that two instances of one user never share or remove each other's files.
// VELTRANO_TEMP_ROOT overrides the folder it lives in.
QString tempFolder();

// Removes this run's temp folder and everything in it (at quit).
void removeTempFolder();

// Removes the temp folders that runs of this user left behind when they crashed: only those whose
// process is gone and which no running instance holds.
void removeLeftoverTempFolders();

// A lock on a folder of a run (not through a link), held for as long as the descriptor it returns
// is open; the system drops it when the process ends, however it ends. -1 when another process
// holds it or the folder cannot be opened.
int lockFolder(const QString& path);

// One of the user's folders (documents, desktop, videos) when it is there, else the home
// folder: a fresh account may not have them.
QString existingUserFolder(QStandardPaths::StandardLocation location);

// The bundle's resources: found relative to the executable (installed tree:
// <prefix>/share/veltrano, build tree: the source's resources/). VELTRANO_RESOURCES overrides.
QString bundleFolder();

// The program runs from a build beside its source code (scripts/run), not installed: the source's
// scripts are there for the user.
bool runsFromSourceTree();

// A path inside the bundle.
QString bundleFile(const QString& relative);

} // namespace Paths
