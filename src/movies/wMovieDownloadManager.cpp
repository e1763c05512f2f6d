/*
 * Shows the pane's downloads as rows of a window and lets the user stop, reveal or play them. The
 * window keeps no list of its own: each row index is looked up in the pane's sockets at the time
 * of use, so rows and sockets must keep the same order. Stopping goes through the pane's download
 * queue, followed by a refresh of the pane. All access to the pane is guarded, since the pointer
 * may be null.
 */
#include "movies/wMovieDownloadManager.h"

#include "core/GlobalsFiles.h"
#include "receiver/GlobalsPrograms.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "movies/DownloadSocket.h"
#include "movies/MovieDownloadQueue.h"
#include "movies/wMovie.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "receiver/Dreambox.h"
#include "ui/PictureButtons.h"
#include "ui/SmallCanvasControls.h"

#include <QFileInfo>

wMovieDownloadManager::wMovieDownloadManager(wMovie* pane, QWidget* parent)
    : ElementListWindow(LanguageConstants::kMovieDownloads(), QStringLiteral("MovieDownloadWindow"),
                        QStringLiteral("Download complete"), parent),
      ww(pane) {
    setObjectName("wMovieDownloadManager");
    bbClose->setToolTip(QStringLiteral("Close movie download manager.\n( Keyboard Shortcut [M] or [esc] )"));
}

// Returns null for a missing pane or an index outside the list, so callers test the result.
DownloadSocket* wMovieDownloadManager::socketAt(int index) const {
    if (!ww || index < 0 || index >= ww->myDownloadSockets().size())
        return nullptr;
    return ww->myDownloadSockets().at(index);
}

int wMovieDownloadManager::sourceCount() const {
    return ww ? int(ww->myDownloadSockets().size()) : 0;
}

// The finished file comes before the partial one; the result is empty if neither exists on disk.
QString wMovieDownloadManager::shownFile(const DownloadSocket& socket) {
    if (QFileInfo::exists(socket.myFile))
        return socket.myFile;
    return QFileInfo::exists(socket.partFile()) ? socket.partFile() : QString();
}

void wMovieDownloadManager::updateElement(int index, Element& e) {
    DownloadSocket* s = socketAt(index);
    if (!s)
        return;
    const QString file = shownFile(*s);
    // Waiting counts only together with a status text; without one the row is drawn as a running
    // download.
    e.waiting = s->Waiting && !s->StatusText.isEmpty();
    e.cvIcon->setBackdrop(e.waiting ? QPixmap() : fileIcon(file));
    e.stHeading->setText(QFileInfo(s->myFile).fileName());
    if (!s->StatusText.isEmpty()) {
        // Success is tested first, so it wins over Waiting; a status with neither flag is shown as
        // failed.
        const QColor color = s->Successfull ? completeColor() : s->Waiting ? waitingColor() : failedColor();
        e.stFootnote->setText(QString::number(s->receivedMegabytes) + " MB");
        showEnded(e, s->StatusText, color, !file.isEmpty(), s->Waiting);
        return;
    }
    e.stFootnote->setText(s->ProgressText + " - " + s->TimeRemainingText);
    e.pbProgress->setMaximum(s->totalMegaBytes);
    e.pbProgress->setValue(s->receivedMegabytes);
    e.pbProgress->show();
    e.stComplete->hide();
    e.cvStopDownload->show();
    e.cvRevealFile->show();
}

void wMovieDownloadManager::stopElement(int index, bool all) {
    if (!ww)
        return;
    MovieDownloadQueue* queue = ww->downloadQueue();
    if (all) {
        if (ask(LanguageConstants::kReallyStopAllDownloads(), Globals::DefaultAnswer::Safe))
            queue->stopAll();
    } else if (DownloadSocket* s = socketAt(index)) {
        if (ask(LanguageConstants::kReallyStopDownload() + "\r\"" +
                    elements().value(index).stHeading->text() + "\"",
                Globals::DefaultAnswer::Safe))
            queue->stopOne(s);
    }
    // The pane is refreshed even if the user declined.
    ww->RefreshListBox();
}

void wMovieDownloadManager::revealElement(int index) {
    if (DownloadSocket* s = socketAt(index)) {
        const QString file = shownFile(*s);
        if (!file.isEmpty())
            Globals::RevealFile(file);
    }
}

void wMovieDownloadManager::iconDoubleClicked(int index) {
    DownloadSocket* s = socketAt(index);
    // A waiting download is not played, but a running one may be, from its partial file.
    if (!s || (s->Waiting && !s->StatusText.isEmpty()))
        return;
    const QString file = shownFile(*s);
    if (file.isEmpty())
        return;
    QStringList options;
    if (Dreambox::state().StreamToVlcFullscreen)
        options << QStringLiteral("--fullscreen");
    if (Globals::state().StreamDeinterlacedToVLC)
        options << QStringLiteral("--deinterlace=1") << "--deinterlace-mode=" + Globals::DeinterlaceMode();
    playInVlc(file, options);
}

void wMovieDownloadManager::closed() {
    if (!ww)
        return;
    // Set before the refresh, so that the refresh already runs with the user's choice.
    ww->doCleanUp = cleanUpRequested();
    ww->RefreshListBox();
}
