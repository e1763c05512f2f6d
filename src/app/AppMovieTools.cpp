/*
 * Connects the movie, streaming and FTP panes to the dialogs and tools they open, by filling hook
 * tables and registering two tool windows with wMain. The tables are shared: AppMovies::install
 * sets other fields of the movie pane's hooks and the export dialog's links before it calls
 * install() here, so fields are assigned singly and no table is replaced whole. The callbacks find
 * the main window and the movie pane when they run, not at install time, so they hold no pointer
 * that could go stale.
 */
#include "app/AppMovieTools.h"

#include "mainwindow/wMain.h"
#include "movies/tools/Live3DModul.h"
#include "movies/tools/wExportMovieCropPreview.h"
#include "movies/tools/wFfmpegDebug.h"
#include "movies/tools/wFtpMovieProgress.h"
#include "movies/tools/wFtpPicturePreview.h"
#include "movies/tools/wLive3DPrefs.h"
#include "movies/tools/wMovieTags.h"
#include "movies/tools/wSetAudioTrackLanguage.h"
#include "movies/wExportMovie.h"
#include "movies/wEditMovieEIT.h"
#include "movies/wMovie.h"
#include "movies/wRenameMovie.h"
#include "movies/wSetStreamToDiskEndTime.h"
#include "receiver/MoviesClass.h"
#include "receiver/VLCShell.h"
#include "ftp/FTPListItem.h"
#include "ftp/wFTP.h"
#include "streaming/wStream.h"
#include "ui/PaneLinks.h"

#include <QWindow>

namespace AppMovieTools {

namespace {

QWidget* mainWindow() {
    return wMain::exists() ? wMain::instance() : nullptr;
}

// Null without a main window, and also when the pane there is not a wMovie, because the cast is
// checked at run time.
wMovie* moviePane() {
    return wMain::exists() ? dynamic_cast<wMovie*>(wMain::instance()->wMovie1()) : nullptr;
}

void play3D(const QString& address, const QString& title, bool flat) {
    Live3DModul::Live3D(Live3DModul::playableAddress(address), title, flat);
}

// The picture preview: "" previews the argument's path while the window is open, "toggle"
// closes it or opens it on the FTP list's selected file, "show" and "hide" follow the tab
// and the application's activation while it is open.
bool openPicturePreview(const QString& action, const QVariant& argument) {
    // Only toggle can open the window; the other actions work on one already open. True means the
    // action was taken, even when there was nothing to do.
    wFtpPicturePreview* w = wFtpPicturePreview::current();
    if (action == QLatin1String("toggle")) {
        if (w) {
            w->close();
            return true;
        }
        // Stays empty when there is no FTP pane, nothing is selected or the first entry is null;
        // the window is still created and init gets the empty path.
        QString path;
        if (auto* ftp = wMain::exists() ? dynamic_cast<wFTP*>(wMain::instance()->wFTP1()) : nullptr) {
            const auto items = ftp->selectedItems();
            if (!items.isEmpty() && items.first())
                path = items.first()->Path();
        }
        // Hidden until its first picture or placeholder.
        w = new wFtpPicturePreview(mainWindow());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->init(path);
        return true;
    }
    if (!w)
        return true;
    if (action.isEmpty())
        w->init(argument.toString());
    else if (action == QLatin1String("show"))
        w->showWhereItWas();
    else if (action == QLatin1String("hide"))
        w->hideKeepingPlace();
    return true;
}

} // namespace

void install() {
    wMovie::Hooks& m = wMovie::hooks();
    m.editMovieDescription = [](const std::shared_ptr<MoviesClass>& movie) {
        wEditMovieEIT::openFor(moviePane(), movie);
    };
    m.renameMovie = [](const QString& metaText, const QString& name) {
        return wRenameMovie::ask(mainWindow(), metaText, name);
    };
    m.play3D = play3D;
    m.live3DPreferences = [] { return wLive3DPrefs::ask(mainWindow()); };
    // Looked up again on each call, unlike the streaming pane's hooks below, which are decided
    // once, during install().
    m.ffplayFound = [] { return !Live3DModul::FFplay().isEmpty(); };

    // The streaming pane offers 3D only when ffplay is there.
    if (!Live3DModul::FFplay().isEmpty()) {
        // Without ffplay these two hooks are left as they were, and an ffplay added later does not
        // set them until install() runs again.
        wStream::Hooks& s = wStream::hooks();
        s.play3D = play3D;
        s.live3DPreferences = [] { return wLive3DPrefs::ask(mainWindow()); };
    }

    wExportMovie::Links& x = wExportMovie::links();
    x.framePreview = wExportMovieCropPreview::show;
    x.audioTrackLanguages = wSetAudioTrackLanguage::choose;
    x.ffmpegConsole = [](QWidget* parent) { wFfmpegDebug::showWithin(parent); };

    // The movie pane's FTP work shows in its progress window; a step that comes after the
    // window was closed does not open it again.
    m.ftpProgress = [](const QString& task, const QString& status) {
        wFtpMovieProgress* w = wFtpMovieProgress::instance();
        // Set on every call, since the window may be a new one. The pane is looked up when stop
        // runs, so a stop after the pane is gone does nothing.
        w->stop = [] {
            if (wMovie* pane = moviePane())
                pane->stopFtpTransfer();
        };
        w->init(task, status);
    };
    m.ftpTransferProgress = [](double done, double total, const QString& line, const QString& remaining) {
        if (wFtpMovieProgress::isOpen())
            wFtpMovieProgress::instance()->transferProgress(done, total, line, remaining);
    };
    m.closeFtpProgress = [] {
        if (wFtpMovieProgress::isOpen())
            wFtpMovieProgress::instance()->close();
    };

    VLCShell::hooks().editRecordingEnd = [](VLCShell& recording, QWidget* parent) {
        return wSetStreamToDiskEndTime::edit(recording, parent);
    };

    wRenameMovie::tagChooser() = [](QWidget* parent, const QStringList& current,
                                    std::function<void(std::optional<QStringList>)> done) {
        wMovieTags::openForChoosing(parent, current, std::move(done));
    };
    PaneLinks::hooks().chooseTags = [](const QString& tagFile, const QStringList& selected,
                                       QWidget* parent) -> std::optional<QStringList> {
        wMovieTags w(parent);
        w.init(tagFile, selected, false);
        // Stays without a value unless answered delivers one, so closing the window with no answer
        // differs from choosing an empty list. Capturing it by reference works because exec()
        // blocks until the window is done, and the connection ends with w.
        std::optional<QStringList> chosen;
        QObject::connect(&w, &wMovieTags::answered, &w, [&chosen](std::optional<QStringList> tags) { chosen = tags; });
        w.exec();
        return chosen;
    };
    wMain::setToolWindow(QStringLiteral("wFtpPicturePreview"), openPicturePreview);
    wMain::setToolWindow(QStringLiteral("wMovieTags"), [](const QString& action, const QVariant&) {
        // This tool has no sub-actions: any action text is refused with false, and only the bare
        // window name opens the editor.
        if (!action.isEmpty())
            return false;
        wMovieTags::openForEditing(mainWindow());
        return true;
    });
}

} // namespace AppMovieTools
