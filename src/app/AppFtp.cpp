/*
 * Gives the main window its FTP pane and fills the pane's hooks, so that the pane reaches the
 * picture preview, the movie pane and the streaming pane through wMain.
 */
#include "app/AppFtp.h"

#include "core/GlobalsState.h"
#include "ftp/wFTP.h"
#include "mainwindow/wMain.h"

#include <QVariant>

namespace AppFtp {

namespace {

// Does nothing without a main window, and drops openTool's result, so a caller cannot tell whether
// a tool opened.
void openTool(const QString& action, const QVariant& value = {}) {
    if (wMain::exists())
        wMain::instance()->openTool(action, value);
}

} // namespace

void install() {
    wMain::setPaneFactory(wMain::FTP, [](QWidget* page) { return new wFTP(page); });
    wFTP::Hooks& h = wFTP::hooks();
    h.picturePreviewIsOpen = [] { return Globals::state().wFtpPicturePreviewIsOpen; };
    h.picturePreview = [](const QString& path) { openTool(QStringLiteral("wFtpPicturePreview"), path); };
    h.togglePicturePreview = [] { openTool(QStringLiteral("wFtpPicturePreview:toggle")); };
    h.clearMovies = [] {
        if (wMain::exists())
            wMain::instance()->wMovie1()->command(QStringLiteral("ClearMovies"));
    };
    h.quitVlc = [] {
        if (wMain::exists())
            wMain::instance()->wStream1()->command(QStringLiteral("doQuitVLC"));
    };
}

} // namespace AppFtp
