#pragma once
#include <QString>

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

// Opens the user's terminal with a telnet session to target ("host" or "host port").
// The login is typed by the user: a password on a command line is readable by every user.
bool telnetInTerminal(const QString& target, const QString& terminal = QStringLiteral("x-terminal-emulator"));

// Opens a local file in the named editor program, or with the desktop's default program
// when the editor is empty or not found.
bool openWithApp(const QString& editor, const QString& path);

// Mounts an ftp:// or smb:// share through gio. A password in the address is handed to gio
// on its input, never on its command line.
bool mountShare(const QString& addressWithLogin, const QString& gio = QStringLiteral("gio"));

// Copies the system's NFS exports file to target. True on success.
bool copyExportsTo(const QString& target, const QString& exportsFile = QStringLiteral("/etc/exports"));

// Puts source in place of the system's NFS exports file with superuser rights (pkexec,
// which asks the user), then has the NFS server reread it. True when the file was put in place.
bool installExports(const QString& source, const QString& exportsFile = QStringLiteral("/etc/exports"),
                    const QString& pkexec = QStringLiteral("pkexec"));

enum class IpkResult { Extracted, AlreadyExtracted, Failed };
// Unpacks an .ipk package (an ar archive, or an older tar.gz one) into a folder named after
// it beside it, and unpacks its control and data archives into "control" and "data" there.
IpkResult extractIpk(const QString& ipkFile, QString* folder = nullptr);

// rtmpdump comes from the distribution's package; true when it is on PATH.
bool rtmpdumpAvailable();

} // namespace Scripts
