#pragma once
#include <QFileInfo>
#include <QString>

class QTextEdit;
class QWidget;
class QPlainTextEdit;

// The program's fixed places and shared file operations. A folder or file is passed as
// its absolute path; the empty path means none.
namespace Globals {

// The one way an outside name (EPG title, bouquet or channel name, listing name, service
// reference) becomes a file name: no "/", no "..", no '"', no control characters, never empty,
// and short enough to take a suffix within the file system's name limit.
QString SafeFileName(const QString& outsideName);
// The longest start of text whose UTF-8 form takes at most bytes; the cut falls between whole
// characters (one beyond the first plane is two QChars).
QString CutToUtf8Bytes(const QString& text, qsizetype bytes);

// This run's temp folder (Paths::tempFolder); removed with its contents at quit.
QString TempFolder();
// "Alternatives" and "Settings Folder" inside the temp folder.
QString AlternativesFolder();
QString DownloadSettingsFolder();
// "Veltrano_Files" in the preferences folder.
QString Veltrano_Folder();
// "Veltrano Movies" in the user's videos folder (XDG), else in the home folder. Only the
// path: the folder is made when something is first saved in it (ReadySaveFolder).
QString VeltranoMovieFolder();
// True when folder can take a file now: it exists, or it is the program's own movie folder
// and was just made.
bool ReadySaveFolder(const QString& folder);
// A folder dialog at start, and a save dialog for proposed (a full path), in the user's folders.
// The program's movie folder, not made yet, is offered all the same: made for the dialog, it
// stays when the user chooses it and goes again when not.
QString ChooseFolder(QWidget* parent, const QString& caption, const QString& start);
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& proposed,
                       const QString& button = QString());
// The receiver's movie-tag file (a path on the receiver).
QString MovieTagsPath();

// The path escaped for a POSIX shell line, for command lines shown to the user or copied.
// Programs are always started with argument lists; never run this through a shell.
QString UnixPathQNL(const QString& path);

// Deletes the item and everything below it, without following symbolic links, names in any
// bytes included; true when nothing of it stays (also when there was nothing).
bool DeleteDirectory(const QString& path);
bool DeleteQNL(const QString& path);
// A copy of from that takes the place of the file at to in one step (written aside, then
// renamed over it): the old file stays until the copy is whole. Names in any bytes.
bool CopyReplacing(const QString& from, const QString& to);
// Same item: both none, or the same name (letter case ignored) in the same folder.
bool Equals(const QFileInfo& item, const QFileInfo& other);
// Free bytes on the item's file system; 0 when unknown.
quint64 FreeDiskSpace(const QString& path);
// The name has a picture suffix (.jpg .pct .tif .bmp .png .gif .psd); false without suffix.
bool isPictureFileQNL(const QString& path);
// The whole file as UTF-8 text; empty when it cannot be read.
QString getTextFromFile(const QString& path);
// The one-entry playlist every playback hands the player: "#EXTM3U", "#EXTINF:0,Veltrano - " and
// the title, and the address, separated by CR with none after the last; the receiver's entities
// decoded, line breaks inside the title or the address made blanks.
QString m3uText(const QString& url, const QString& title);
// That playlist in the temp folder (owner only), named by the current second; its path, or
// empty when it cannot be written.
QString m3uFile(const QString& url, const QString& title);

// Shows the item's folder in the desktop's file manager.
void RevealFile(const QString& path);
// Nothing to do on this desktop (file managers notice changes themselves).
void UpdateFinderIcon(const QString& path);
// Adds text at the end of the area, whatever is selected, and puts the cursor after it.
void AppendTextQNL(QTextEdit* area, const QString& text);
void AppendTextQNL(QPlainTextEdit* area, const QString& text);

} // namespace Globals
