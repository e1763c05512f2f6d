#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Jobs that need other programs or superuser rights, done with the desktop's own tools:
// VLC from PATH, the user's terminal, gio for network shares, pkexec for the NFS exports
// file, ar and tar for .ipk packages. Every child gets program + argument list.
namespace Scripts {

// The folder that holds the VLC program found on PATH (or the given path), ending in "/";
// empty when there is none.
QString vlcFolder(const QString& program = QStringLiteral("vlc"));

// Ends the VLC processes that this program started. Returns how many were asked to quit.
int quitOwnVlc();

// Starts VLC (asynchronously) on a local file or a stream address. The title, when given,
// names the stream in VLC's window.
bool playInVlc(const QString& vlcProgram, const QString& target, bool fullScreen, const QString& title = {});

// The terminal's arguments for a telnet session to target ("host" or "host port"): "-e",
// "telnet", host and port. Empty when target is no such address: a part that telnet would
// take for an option, or more than two parts.
QStringList telnetTerminalArguments(const QString& target);
// Opens the user's terminal with a telnet session to target ("host" or "host port").
// The login is typed by the user: a password on a command line is readable by every user.
bool telnetInTerminal(const QString& target, const QString& terminal = QStringLiteral("x-terminal-emulator"));

// Opens a local file in the named editor: a program (by its path, or its name on the PATH), else
// a desktop entry (by its name, or the path of its file; through gio), else the desktop's default
// program. "terminal:" and a command line runs
// that command in the user's terminal (x-terminal-emulator).
bool openWithApp(const QString& editor, const QString& path);

// Mounts an ftp:// or smb:// share through gio. A password in the address is handed to gio
// on its input, never on its command line.
bool mountShare(const QString& addressWithLogin, const QString& gio = QStringLiteral("gio"));

// Copies the system's NFS exports file to target. True on success.
bool copyExportsTo(const QString& target, const QString& exportsFile = QStringLiteral("/etc/exports"));

// Puts source in place of the system's NFS exports file with superuser rights (pkexec,
// which asks the user), then has the NFS server reread it. Nothing waits for the user to
// authenticate: done(true) comes once the file was put in place, done(false) when it was not
// (nothing once context is gone).
void installExports(const QString& source, const QString& exportsFile, const QString& pkexec,
                    QObject* context, std::function<void(bool installed)> done);

enum class IpkResult { Extracted, AlreadyExtracted, Failed };
// The folder an .ipk package is unpacked into: beside it, named after it without ".ipk".
QString ipkFolder(const QString& ipkFile);
// Unpacks an .ipk package (an ar archive, or an older tar one) into ipkFolder(), and its
// control and data archives into "control" and "data" there, off the GUI thread; done gets
// the result and the folder on the GUI thread (nothing once context is gone). A folder that
// is there already is left alone: AlreadyExtracted, told at once. A failed unpacking leaves
// no folder.
using IpkDone = std::function<void(IpkResult result, const QString& folder)>;
void extractIpk(const QString& ipkFile, QObject* context, IpkDone done);

// rtmpdump comes from the distribution's package; true when it is on PATH.
bool rtmpdumpAvailable();

} // namespace Scripts
