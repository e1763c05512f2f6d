#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The text editors this desktop offers, as the desktop itself knows them: the applications whose
// desktop entries open text/plain, the one the user chose as default for it (mimeapps.list, as
// "xdg-mime query default text/plain" reads it), and the editors $VISUAL and $EDITOR name,
// which run in a terminal.
namespace DesktopEditors {

struct Editor {
    QString name; // as the desktop shows it ("Text Editor", "nano")
    // What Scripts::openWithApp starts: a desktop entry's id without ".desktop", or
    // "terminal:" followed by a command line for an editor that needs a terminal.
    QString key;
    bool isDefault = false;
};

// The default editor first, then the others by name; each program once.
QList<Editor> textEditors();

// What an editor the user chose as a file (a program, or a desktop entry) is kept by: its name
// alone where PATH (or, for a desktop entry, the desktop) finds that same file by the name, else
// its path.
QString addedEditorKey(const QString& chosenFile);
// The name an added editor shows: a key that is a path shows its file name without its last
// extension ("/opt/MyEditor.app" shows MyEditor), a name shows as it is.
QString addedEditorName(const QString& key);

// Tests look in folders of their own for desktop entries and mimeapps.list files (most
// important first; none finds nothing); useDesktopFolders goes back to the XDG folders.
void setFoldersForTest(const QStringList& applicationFolders, const QStringList& configFolders);
void useDesktopFolders();

} // namespace DesktopEditors
