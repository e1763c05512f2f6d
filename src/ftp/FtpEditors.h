#pragma once
#include <QString>

// What the FTP browser reads of the FTP preference page: the editor to open receiver files
// with and whether dropped files are asked about. The page fills the preferences (or answers
// through Globals::hooks().prefsControl while it is open); until then these read the stored
// values with their defaults.
namespace FtpEditors {

// The editor chosen on the page: its key (see TextEditors::Editor).
QString chosen();
// cbAskBeforeMovingFiles, on by default.
bool askBeforeMovingFiles();

} // namespace FtpEditors
