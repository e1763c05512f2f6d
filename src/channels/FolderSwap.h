#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Replacing a whole folder so that a failure or a crash at any moment leaves either the old
// or the new folder complete. The new folder is built beside the target (".NAME.saving-XXXXXX"),
// its files and itself are flushed to disk, the target is renamed aside (".NAME.old-XXXXXX"),
// the new folder takes its name, the parent is flushed, and only then is the old one removed.
// A swap that a crash cut short is finished or rolled back by recover() on the next open or
// save of that folder.
namespace FolderSwap {

// A new folder beside target to write the new contents into; empty (and *error set) when it
// cannot be made.
QString makeBuildFolder(const QString& target, QString* error);

// Flushes the files (and then the folders holding them) to disk.
bool syncToDisk(const QStringList& files, QString* error);

// Puts the built folder in target's place. False with *error set when anything fails; target
// is then as it was and the built folder is removed.
bool swapIn(const QString& built, const QString& target, QString* error);

// Finishes or rolls back an interrupted swap of target: an aside folder whose target is
// missing is renamed back, every other leftover beside target is removed.
void recover(const QString& target);

// Whether this user may replace target: an existing folder must be ours and writable.
bool mayReplace(const QString& target, QString* error);

// The steps of swapIn, for tests that fail a step or stop the program there.
enum class Step { Built, OldAside, NewInPlace, OldRemoved };
// Called before each step; answering false fails that step as a failed system call would.
void setStepHook(std::function<bool(Step)> hook);

} // namespace FolderSwap
