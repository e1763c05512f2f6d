#pragma once
#include <QList>
#include <QString>

// The editors offered for text files (the FTP page's list and the FTP browser's Edit menu).
namespace TextEditors {

struct Editor {
    QString name; // as the menus show it
    // What opens the file: the program's own name (its built-in editor), empty (the desktop's
    // default program for the file), or what Scripts::openWithApp starts.
    QString key;
    bool added = false; // added by the user on the page (stored, removable)
};

// The program's own editor, the desktop's default program, the desktop's text editors, then
// the editors the user added ("FtpTextEditors").
QList<Editor> editors();
// The stored choice: the key under "FtpTextEditor"; from earlier versions, the row of
// "FtpTextEditorsListIndex" (0 own, 1 the desktop's default, 2 on the added ones).
QString storedChoice();

} // namespace TextEditors
