// Sheets of the FTP browser that come in a later step: links, the favourites editor and the
// built-in editor. Until then they tell the user.
#include "ftp/wFTP.h"

#include "ftp/FtpEditors.h"
#include "platform/sys/Scripts.h"


void wFTP::editFavorites(std::function<void(bool ok)> done, int) {
    if (done)
        done(false);
}

void wFTP::addFavoriteInEditor(const QString& name, const QString& path) {
    if (!FtpFavorites::isStorable(name) || !FtpFavorites::isStorable(path))
        return;
    currentFavorites().append({name, path});
    UpdateFavoritesListBox();
}

void wFTP::openBuiltInEditor(const QString& localFile, const QString&) {
    Scripts::openWithApp(QString(), localFile);
}
