#pragma once
#include <QString>

// Whether a folder holds a settings set, and whether the set in a folder is still the one the
// channel model was opened from or last saved there: a save asks before it writes over a set
// that is not its own. Every file of the set that a save writes over is judged by what it holds:
// a stick mounted again numbers its files anew, one read under another time offset shifts every
// time on it, and where the file system lets a program set the times back (a FUSE or network
// file system, FAT, exFAT) other bytes may come with the old ones. Where the disk keeps a change
// time that no program can set back, a file whose place and times stayed as they were needs no
// read.
namespace SettingsSetCheck {

// The folder holds a settings set: lamedb, services, bouquets.tv or bouquets.radio (in any
// letter case).
bool holdsSet(const QString& folder);
// Every file of folder that the open of the model read (bouquet files and every other one a save
// writes), and lamedb, services, bouquets.tv and bouquets.radio wherever they are there, holds
// what the open read, or what the model's last save there wrote (or a save of it that was cut
// short left); one of those four that the open did not read is own while it holds what it held
// when the folder was first looked at after the open. True where the folder holds no set. A file
// the open read that holds other bytes now is one a save after a Yes writes anew: its form in the
// module no longer keeps it by its identity.
bool isOwnSet(const QString& folder);
// The files the last isOwnSet() could not look at or read (the folder's own name where it could not
// be listed), each quoted with why ("\"lamedb\" (Input/output error)"), comma-separated; the first
// ten and how many more (", ... and 30 more") where there are more; empty for none.
QString unreadInLastLook();
// After a full open of folder: the set files it did not read are the model's own while they hold
// what they hold now.
void noteOpened(const QString& folder);
// After a save into folder: what it holds now is the model's own set.
void noteSaved(const QString& folder);
// As a save into folder begins writing, holding the folder's lock: what is there now is not the
// save's own, should it fail.
void noteSaveStarts(const QString& folder);
// After a save into folder that failed: the set files it put in place and the temporaries it left
// for the next save to finish (what came since noteSaveStarts()) are the model's own too.
void noteSaveCut(const QString& folder);
// Forgets every save noted (tests).
void reset();

} // namespace SettingsSetCheck
