#pragma once
#include <QString>
#include <QVariantList>

#include <functional>

// The helper jobs that other programs or superuser rights do for the program. Each takes
// its parameters as a list (integers and texts, in order) and returns when the job has been
// handed over; the functions return their result text, the empty text when nothing came.

// 1: prompt, 2: text shown when the package was extracted before.
void ipk_extract_script(const QVariantList& params);
// The folder of the VLC program, ending in "/"; empty when VLC is not found.
QString getVLCpath(const QVariantList& params);
// Makes the VLC processes this program started quit.
void QuitVLC(const QVariantList& params);
// 1: "host" or "host port"; 2: user name; 3: password (the user types the login).
void TelnetInTerminal(const QVariantList& params);
// 1: a local file (a playlist); 2: unused.
void PlayVlcFileFullScreen(const QVariantList& params);
void PlayVlcFile(const QVariantList& params);
// 1: a stream address; 2: the channel's name.
void PlayVLCStream(const QVariantList& params);
// 1: the editor program; 2: the local file.
void OpenWithAppScript(const QVariantList& params);
// 1: "ftp://user:password@host/" or "smb://user:password@host/share/".
void DreamboxMount(const QVariantList& params);
// 1: the copy to make of the system's NFS exports file. "true" on success.
QString CopyExportsToTemp(const QVariantList& params);
// 1: the file to put in place of the system's NFS exports file. done gets "true" on success,
// once the user has answered the desktop's authentication.
void CopyTempToExports(const QVariantList& params, std::function<void(const QString& result)> done);
// rtmpdump comes from the distribution: "true" when it is installed, "false" otherwise.
QString Install_rtmpdump_script(const QVariantList& params);

namespace BundleResources {
// Parameter n (from 1) as text: an integer as its digits, anything else as its text form;
// the empty text when the list is shorter.
QString scriptParameter(const QVariantList& params, int n);
} // namespace BundleResources
