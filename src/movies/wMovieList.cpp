// The movie list: sorting, selection, row states, mouse, drags and drops, rename, copy, keys,
// and the "Stream to:" buttons under it.
#include "movies/wMovie.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsDeps.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/FreeToolTip.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Mouse.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxControl.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/ReceiverKindTip.h"
#include "ui/ccLiveSearch.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>

namespace {
// These are the names under which the settings are stored. Renaming one makes the pane forget what
// the user had, as the old entry is no longer found.
const QString kSortedColumn = QStringLiteral("MovieListSortedColumn");
const QString kSortDirection = QStringLiteral("MovieListColumnSortDirection");
const QString kHeadingIndex = QStringLiteral("MovieListHeadingIndex");
} // namespace

// ---- opening, closing, sorting ---------------------------------------------------------------

void wMovie::lbMovies_Open() {
    lbMovies->DontUseFindInListBox = true;
    lbMovies->setHeading(0, LanguageConstants::kTitle());
    lbMovies->setHeading(1, LanguageConstants::kDate());
    // Without a stored value the result is -1, the list's mark for no sorting, and the direction
    // is then left alone because there is no column to give it to.
    const int sorted = QuarnPrefs::GetPref(kSortedColumn, -1);
    lbMovies->setSortedColumn(sorted);
    if (sorted >= 0) {
        const int direction = QuarnPrefs::GetPref(kSortDirection, 1);
        lbMovies->setColumnSortDirection(sorted, direction);
        // The Date heading shows the sort of its hidden key column.
        if (sorted == 2)
            lbMovies->setColumnSortDirection(1, direction);
    }
}

// The index is stored as it is, so a list sorted by date stores 2, the hidden column, and
// lbMovies_Open relies on that. With no sorted column the direction is not written, and the one
// stored earlier remains.
void wMovie::lbMovies_Close() {
    const int sorted = lbMovies->SortedColumn();
    QuarnPrefs::SetPref(kHeadingIndex, sorted);
    QuarnPrefs::SetPref(kSortedColumn, sorted);
    if (sorted >= 0)
        QuarnPrefs::SetPref(kSortDirection, lbMovies->ColumnSortDirection(sorted));
}

// Returning true tells the list that the sort has been dealt with; false leaves it to the list's
// own sorting by the shown text, which suits the title.
bool wMovie::lbMovies_SortColumn(int column) {
    // Option with a click on any heading ends the sorting. No row is moved here.
    if (Keyboard::optionKey()) {
        lbMovies->setSortedColumn(-1);
        return true;
    }
    if (column == 1) {
        // Dates sort by the start time in the hidden column, not by the shown text.
        int direction = lbMovies->ColumnSortDirection(1);
        // The direction turns only if the list is already sorted by date. From an unsorted list
        // the first click gives ascending, the second descending, the third ascending again; after
        // a sort by title the next click on the date starts with ascending.
        direction = lbMovies->SortedColumn() == 2 && direction == Listbox::SortAscending
                        ? Listbox::SortDescending
                        : Listbox::SortAscending;
        // The direction goes to both columns: column 1 shows it in its heading, column 2 is the
        // one sorted by. Both have to be set before Sort, which works with the state it finds.
        lbMovies->setColumnSortDirection(1, direction);
        lbMovies->setColumnSortDirection(2, direction);
        lbMovies->setSortedColumn(2);
        lbMovies->Sort();
        return true;
    }
    return false;
}

// ---- selection -------------------------------------------------------------------------------

QString wMovie::descriptionText(const MoviesClass& m) const {
    // Builds a title line with the service in brackets, a description line, a line such as "45
    // min.   (size)", an empty line and then the long description. An empty service or description
    // leaves out its part, so no empty brackets or blank line appear.
    const QString nl = QStringLiteral("\n");
    QString text = m.Title;
    if (!m.ServiceName.isEmpty())
        text += " (" + m.ServiceName + ")";
    text += nl;
    if (!m.Description.isEmpty())
        text += m.Description + nl;
    text += m.Length + " min.   (" + Globals::FormatBytesQNL(m.FileSize) + ")" + nl + nl;
    QString extended = m.DescriptionExtended;
    // A single carriage return becomes a line feed, so the text breaks there. A pair of carriage
    // return and line feed gives two breaks.
    extended.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text + extended;
}

// Runs whenever the selection changes. The buttons follow the question whether any row is
// selected, but the description shows just the movie at ListIndex, even if several are selected.
void wMovie::lbMovies_Change() {
    const bool selected = Globals::RowSelected(*lbMovies);
    bbDownload->setEnabled(selected);
    bbStreamBoxMovieToNetwork->setEnabled(selected);
    bbStreamBoxMovieToVlc->setEnabled(selected);
    gbMovieStreaming->setEnabled(selected && !m_internet);
    ReceiverKindTip::set({bbStreamBoxMovieToVlc, bbStreamBoxMovieToNetwork, bbPlayNetworkStream}, m_internet);
    // Cleared first, so that no location of an earlier movie remains when there is no movie or the
    // receiver is not an Enigma2.
    MovieLocationOfSelectedMovie.clear();
    const auto movie = movieAt(lbMovies->ListIndex());
    if (movie && m_enigma2) {
        efDescription->setPlainText(descriptionText(*movie));
        MovieLocationOfSelectedMovie = movie->MovieLocation();
    } else {
        efDescription->setPlainText(QString());
    }
    // The location of the selected movie may have changed, so the locations are painted again.
    lbMovieLocations->viewport()->update();
}

// ---- painting --------------------------------------------------------------------------------

bool wMovie::lbMovies_CellTextPainting(Graphics& g, int row, int column) {
    // False leaves the cell to the list's own drawing. That applies to the other columns, to rows
    // without a movie and to movies without a picture; true means that picture and text are both
    // drawn here.
    if (column != 0)
        return false;
    const auto movie = movieAt(row);
    if (!movie)
        return false;
    const QPixmap picture = getListBoxRowPicture(movie->FileName);
    if (picture.isNull())
        return false;
    // Centres the picture in the row: with a height of 20 and a picture of 16 it starts at 10 - 8
    // = 2. The title follows 4 pixels to the right of the picture, with its vertical position
    // taken from the default row height, 16 - 4 = 12.
    g.DrawPicture(picture, 0, int(g.Height() / 2.0 - picture.height() / 2.0));
    g.DrawString(lbMovies->Cell(row, 0), picture.width() + 4, lbMovies->DefaultRowHeight() - 4);
    return true;
}

// ---- mouse -----------------------------------------------------------------------------------

bool wMovie::lbMovies_MouseDown(int x, int y) {
    // An ordinary press returns false and stays with the list, which needs it for selecting and
    // dragging.
    if (!Mouse::IsContextualClick())
        return false;
    lbMovies->setFocus();
    // The selection is settled before the menu opens, because the menu works on it. A click beside
    // the rows clears it, a click on an unselected row selects that one, and a click on a selected
    // row leaves a multiple selection whole.
    const int row = lbMovies->RowFromXY(x, y);
    if (row < 0)
        lbMovies->setListIndex(-1);
    else if (!lbMovies->Selected(row))
        lbMovies->setListIndex(row);
    lbMovies->viewport()->update();
    doContextMenu(false);
    return true;
}

void wMovie::lbMovies_DoubleClick() {
    doRename();
}

void wMovie::lbMovies_MouseMove(int x, int y) {
    if (!m_enigma1)
        ShowMovieToolTip(x, y);
}

bool wMovie::lbMovies_MouseWheel(int x, int y) {
    if (!m_enigma1)
        ShowMovieToolTip(x, y);
    return false;
}

void wMovie::lbMovies_MouseExit() {
    FreeToolTip::hide();
}

void wMovie::ShowMovieToolTip(int x, int y) {
    const int row = lbMovies->RowFromXY(x, y);
    if (row < 0)
        return;
    // The tip appears only with Shift or Caps Lock. When neither is on, the next mouse move or
    // wheel turn over a row takes it away.
    if (!Globals::ShiftKeyOrCapsLock()) {
        FreeToolTip::hide();
        return;
    }
    if (const auto movie = movieAt(row))
        FreeToolTip::show(lbMovies->mapToGlobal(QPoint(x + 15, y + 15)), getMovieInfo(*movie), lbMovies);
}

// ---- drags and drops -------------------------------------------------------------------------

bool wMovie::lbMovies_DragRow(QMimeData& item, int) {
    if (!m_enigma2)
        return false;
    // The data is empty: the type alone says that movies are being dragged. A target has to learn
    // from this list's selection which ones they are.
    DragItem::setRawData(item, QStringLiteral("dMOV"), QByteArray());
    return true;
}

QStringList wMovie::droppedFiles(const QMimeData* item) {
    QStringList files;
    for (const QString& path : DragItem::FolderItems(item)) {
        // Folders and paths that do not exist are skipped; the files keep their order.
        if (QFileInfo(path).isFile())
            files << path;
    }
    return files;
}

void wMovie::lbMovies_DropObject(const QMimeData* item) {
    // The upload needs one definite target, so none or several selected locations end the drop
    // with a message before any file is looked at.
    if (Globals::SelectCount(*lbMovieLocations) != 1) {
        showInfo(LanguageConstants::kMultibleMovieLocantionsWarning());
        return;
    }
    Globals::BringMyAppInFront(true);
    const QStringList files = droppedFiles(item);
    if (!files.isEmpty())
        doUploadMoviesToCureentLocation(files, QString());
}

// ---- rename, information, copy -----------------------------------------------------------------

bool wMovie::lbMovies_RenameAction() {
    doRename();
    return false;
}

void wMovie::lbMovies_CellAction(int row, int) {
    lbMovies->viewport()->update();
    setFocus();
    const QString text = lbMovies->Cell(row, 0);
    const auto movie = movieAt(row);
    // Only an Enigma1 movie is renamed from here. The comparison ignores case, so changing "News"
    // to "news" sends nothing to the receiver.
    if (!movie || !m_enigma1 || text.compare(LastMovieName, Qt::CaseInsensitive) == 0)
        return;
    Globals::ShowInfo(LanguageConstants::kRenamingMovie() + "...", false);
    // Taken right after ShowInfo, so that it stands for the progress just put up and not for one
    // that a later job shows.
    const int progress = DeliveryWatch::takeProgress();
    // The job runs later, when the list may have been filled anew. It therefore carries copies of
    // the reference and the new name instead of the row or the movie.
    const QString reference = movie->ServiceRef;
    ReceiverQueue::post(
        this,
        [reference, text] {
            // The recordings are reloaded after the rename and before the list is read again, so
            // that the list shows the new name.
            Dreambox::RenameMovie(reference, text);
            Dreambox::ReloadRecordings();
        },
        // Dropped (another receiver, the pane gone), the rename still ends its progress, unless
        // a later job has put up its own. Delivered, the list read shows and ends its own.
        [this, watch = DeliveryWatch::closesOwnProgress(progress, [] { Globals::CloseInfoWindow(); })] {
            watch->delivered();
            GetMovieList();
        });
}

void wMovie::lbMovies_InfoAction() {
    const auto movie = movieAt(lbMovies->ListIndex());
    if (movie)
        Globals::ShowInfo(movie->Title + "\r" + movie->FileName, true);
}

QString wMovie::MovieStreamURL(int row) const {
    const auto movie = movieAt(row);
    return movie ? Dreambox::getMovieFileAddress(movie->FileName) : QString();
}

bool wMovie::lbMovies_CopyAction() {
    // Without a movie the address is empty and the clipboard keeps its content. The command counts
    // as handled either way, so the title is not copied in its place.
    const QString url = MovieStreamURL(lbMovies->ListIndex());
    if (!url.isEmpty())
        QApplication::clipboard()->setText(url);
    return true;
}

void wMovie::lbMovies_EnableMenuItems() {
    // The menu item is looked up by its object name, not its text, since the text is translated
    // and changed here. The addition tells the user that Copy takes the stream address.
    for (QAction* a : window()->findChildren<QAction*>()) {
        if (a->objectName() == QLatin1String("EditCopy"))
            a->setText(LanguageConstants::kCopy() + " (Stream URL)");
    }
}

// ---- keys ------------------------------------------------------------------------------------

bool wMovie::lbMovies_KeyDown(const QString& key) {
    // An empty key becomes the null character, which matches none of the cases below. The handler
    // has two chains: the first needs a selected movie, the second does not. A key passes through
    // both unless the first one returns.
    const QChar c = key.isEmpty() ? QChar() : key.at(0);
    const bool shift = Keyboard::shiftKey();
    const Hooks& h = hooks();
    if (c == QChar(9)) {
        ToggleSlider();
        return true;
    }
    const auto movie = movieAt(lbMovies->ListIndex());
    if (movie) {
        const QChar lower = c.toLower();
        if (c == QChar(8) || c == QChar(127)) {
            DeleteMovie();
        } else if (lower == QLatin1Char('v')) {
            // Pushing the button leads to the same handler as a click. That handler reads Shift
            // itself, so Shift+V starts a stream with keep set.
            bbStreamBoxMovieToVlc->Push();
        } else if (c == QLatin1Char('E') || c == QLatin1Char('e')) {
            doEditMovieDescription(movie);
        } else if (lower == QLatin1Char('n') && shift) {
            if (h.killStreamToNetwork)
                h.killStreamToNetwork();
        } else if (lower == QLatin1Char('n')) {
            // A missing hook counts as no stream in progress. If one is running, the user must
            // agree before it is stopped and replaced; on a no the key ends here and the old
            // stream goes on.
            if (h.streamToNetworkInProgress && h.streamToNetworkInProgress(true)) {
                if (!askYesNo(LanguageConstants::kStreamToNetworkInProgress() + "\r" +
                                  LanguageConstants::kReallyStopStreamAndStartNew(),
                              Globals::DefaultAnswer::Safe))
                    return true;
                if (h.killStreamToNetwork)
                    h.killStreamToNetwork();
            }
            doStreamToNetwork(Keyboard::shiftKey());
        } else if (lower == QLatin1Char('d')) {
            bbDownload->Push();
        } else if (c == QLatin1Char(' ') && !shift) {
            const QString reference = movie->ServiceRef;
            // Requests to the receiver go through the queue with a copy of the reference, so the
            // job does not depend on the list's state when it runs.
            ReceiverQueue::post(this, [reference] { Dreambox::zap(reference); });
        } else if (lower == QLatin1Char('q') && !shift) {
            killSelectedVlcStream(movie->FileName);
            // Without this return the Q in the second chain would also run and stop the general
            // VLC stream. That one is reached with Shift+Q, or with Q when no movie is selected.
            return true;
        } else if (c == QLatin1Char('3')) {
            if (h.play3D)
                h.play3D(movie->UnixPath(), movie->Title, false);
        }
    }
    if (c == QChar(28) && shift) {
        ReceiverQueue::post(this, [] { Dreambox::VolumeDown(); });
    } else if (c == QChar(29) && shift) {
        ReceiverQueue::post(this, [] { Dreambox::VolumeUp(); });
    } else if (c == QLatin1Char('x') || c == QLatin1Char('X')) {
        doContextMenu(true);
    } else if (c == QLatin1Char('M') || c == QLatin1Char('m')) {
        bbMovieDownloadManager->Push();
    } else if (c == QLatin1Char('q') || c == QLatin1Char('Q')) {
        if (h.killVlcStream)
            h.killVlcStream();
    } else if (c == QLatin1Char('r') || c == QLatin1Char('R')) {
        bbRefreshMovielist->Push();
    } else if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
        if (h.showAudioTracks)
            h.showAudioTracks();
    } else if (c == QChar(27)) {
        // Escape works without a selected movie, like the other keys of this chain.
        ReceiverQueue::post(this, [] { Dreambox::RemoteControlKey(QStringLiteral("174")); });
    } else if (c == QLatin1Char(' ') && shift) {
        ReceiverQueue::post(this, [] { Dreambox::ToggleStandby(); });
    }
    // False comes back even for keys that were acted on above, so the list still gets them.
    return false;
}

void wMovie::doEditMovieDescription(const std::shared_ptr<MoviesClass>& movie) {
    // The movie is tested before its file name is read, and the hook before it is called.
    // "FILM.TS" passes because case is ignored; another ending, no movie or no hook gives a beep.
    if (movie && movie->FileName.endsWith(QLatin1String(".ts"), Qt::CaseInsensitive) &&
        hooks().editMovieDescription)
        hooks().editMovieDescription(movie);
    else
        Beep::beep();
}

// ---- "Stream to:" ----------------------------------------------------------------------------

void wMovie::gbMovieStreaming_Open() {
    gbMovieStreaming->setCaption(LanguageConstants::kStreamTo());
}

void wMovie::bbStreamBoxMovieToVlc_Action() {
    const Hooks& h = hooks();
    // The button works as a switch: while a stream runs, a click stops it and starts nothing.
    // Shift skips the stop and starts the selected movie with keep set.
    if (h.streamToVlcInProgress && h.streamToVlcInProgress() && !Keyboard::shiftKey()) {
        if (h.killVlcStream)
            h.killVlcStream();
        return;
    }
    doStreamToVLC(Keyboard::shiftKey());
}

void wMovie::bbStreamBoxMovieToNetwork_Action() {
    const Hooks& h = hooks();
    // A running stream is only stopped here, after a question, and a second click is needed for a
    // new one. The N key in lbMovies_KeyDown stops and starts in one go.
    if (h.streamToNetworkInProgress && h.streamToNetworkInProgress(true)) {
        if (askYesNo(LanguageConstants::kReallyStopNetworkStream(), Globals::DefaultAnswer::Safe) &&
            h.killStreamToNetwork)
            h.killStreamToNetwork();
        return;
    }
    doStreamToNetwork(false);
}

void wMovie::bbPlayNetworkStream_Action() {
    if (hooks().playStreamToNetwork)
        hooks().playStreamToNetwork();
}

QString wMovie::playerAddress(const MoviesClass& movie) const {
    // The old Enigma1 web server cannot seek; its FTP server can, when the user allows it.
    if (m_enigma1 && Globals::detail::controlBool(QStringLiteral("rbAllowVlcScrubYes"), false))
        return Dreambox::getMovieFtpAddress(movie.FileName);
    // In the other cases the player gets the file's path on the receiver instead of an address, so
    // the playMovie hook has to accept both forms.
    return movie.UnixPath();
}

void wMovie::doStreamToVLC(bool keep) {
    const auto movie = movieAt(lbMovies->ListIndex());
    // The third argument tells the two targets apart: false here for VLC, true in
    // doStreamToNetwork. Both share the hook and the choice of address, and do nothing without a
    // selected movie.
    if (movie && hooks().playMovie)
        hooks().playMovie(*movie, playerAddress(*movie), false, keep);
}

void wMovie::doStreamToNetwork(bool keep) {
    const auto movie = movieAt(lbMovies->ListIndex());
    if (movie && hooks().playMovie)
        hooks().playMovie(*movie, playerAddress(*movie), true, keep);
}

void wMovie::killSelectedVlcStream(const QString& receiverPath) {
    // The hook reports whether it ended a stream of this file. A false result or a missing hook
    // gives the beep, so the user hears that nothing was stopped.
    if (!hooks().killMovieStream || !hooks().killMovieStream(receiverPath))
        Beep::beep();
}
