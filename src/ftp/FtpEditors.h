#pragma once
#include <QString>
#include <QStringList>

// What the FTP browser reads of the FTP preference page: the editors to open receiver files
// with and whether dropped files are asked about. The page fills the preferences (or answers
// through Globals::hooks().prefsControl while it is open); until then these read the stored
// values with their defaults.
namespace FtpEditors {

// The program's own name, "TextEdit" (the desktop's default program) and the added editors.
QStringList editors();
// The editor chosen on the page (pmFtpTextEditor's text).
QString chosen();
// cbAskBeforeMovingFiles, on by default.
bool askBeforeMovingFiles();

} // namespace FtpEditors
