// The favourites editor and the built-in text editor, opened by the pane.
#include "ftp/wFTP.h"

#include "ftp/wEditFTPFavorites.h"
#include "ftp/wFtpEdit.h"

void wFTP::showSheet(QWidget* sheet) {
    if (dialogs.showSheet)
        dialogs.showSheet(sheet);
    else {
        sheet->setWindowModality(Qt::WindowModal);
        sheet->show();
    }
}

void wFTP::editFavorites(std::function<void(bool ok)> done, int row) {
    auto* editor = new wEditFTPFavorites(this, mainWindow());
    editor->showMessage = [this](const QString& m) { showInfo(m); };
    editor->done = std::move(done);
    m_favoritesEditor = editor;
    showSheet(editor);
    if (row >= 0)
        editor->EditFavorite(row);
}

void wFTP::addFavoriteInEditor(const QString& name, const QString& path) {
    editFavorites({});
    if (m_favoritesEditor)
        m_favoritesEditor->AddFavorite(name, path);
}

void wFTP::openBuiltInEditor(const QString& localFile, const QString& remotePath) {
    auto* editor = new wFtpEdit(this, mainWindow());
    editor->showMessage = [this](const QString& m) { showInfo(m); };
    if (!editor->init(localFile, remotePath)) {
        editor->close();
        return;
    }
    m_editor = editor;
    // The connection stays while the editor is open, also behind another tab: its Put in Box
    // needs it, and the window-modal editor keeps the user from showing the FTP tab first.
    m_openEditors << editor;
    connect(editor, &wFtpEdit::closing, this, [this, editor] {
        m_openEditors.removeAll(editor);
        closeIfWorkEnded();
    });
    showSheet(editor);
}
