// The location list: reading recordings of locations, copies and moves between them over
// telnet, uploads into them over FTP, and the drive information of the shown location.
#include "movies/wMovie.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "movies/MovieShellJobs.h"
#include "movies/wEditMovieLocation.h"
#include "platform/ftp/FTPModule.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Popup.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/DropOnRowListbox.h"
#include "ui/HeadingPresses.h"
#include "ui/SlideRectControl.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>

// ---- the location list -----------------------------------------------------------------------

void wMovie::lbMovieLocations_Open() {
    lbMovieLocations->setHeading(0, LanguageConstants::kMovieLocation());
    lbMovieLocations->setColumnSortDirection(0, Listbox::SortNone);
}

// With one location selected, or none, g.Bold is left as it came in.
bool wMovie::lbMovieLocations_CellTextPainting(Graphics& g, int row, int) {
    // With several locations shown, the location of the selected recording stands out.
    if (Globals::SelectCount(*lbMovieLocations) > 1)
        g.Bold = locationAt(row) == MovieLocationOfSelectedMovie;
    return false;
}

// The callback is the same whether the editor or the dialogs hook reports the closing. With
// onlyWhenChanged set, just the exact answer "hasChanged" reloads; without it, every closing does,
// whatever the answer.
void wMovie::editLocations(bool onlyWhenChanged) {
    const auto closed = [this, onlyWhenChanged](const QString& answer) {
        if (onlyWhenChanged && answer != QLatin1String("hasChanged"))
            return;
        // GetMovieList is handed to readLocations as a continuation, not called on the next line,
        // because the recordings are read from the locations this reload brings in.
        readLocations([this] { GetMovieList(); });
    };
    if (dialogs.editLocations) {
        dialogs.editLocations(closed);
        return;
    }
    auto* editor = wEditMovieLocation::instance(mainWindow());
    // Connected before open(), so that no closing is missed. The single shot drops the connection
    // after the first closing; otherwise an editor object that is used again would gather one more
    // per opening, and a later closing would reload several times.
    connect(editor, &wEditMovieLocation::closedWith, this, closed, Qt::SingleShotConnection);
    editor->open();
}

// Returns true for the presses dealt with here (context menu, heading, blank area) and false for a
// plain press on a row.
bool wMovie::lbMovieLocations_MouseDown(int x, int y) {
    if (Mouse::IsContextualClick()) {
        QMenu menu;
        QAction* selectAll = menu.addAction(
            LanguageConstants::lookup(QStringLiteral("App.kSelectAll"), QStringLiteral("Select All")));
        menu.addSeparator();
        QAction* edit = menu.addAction(LanguageConstants::kEditShort() + "...");
        QAction* chosen = Popup::execAtMouse(&menu);
        if (chosen == selectAll) {
            // The flag is up just around SelectAll and down again before GetMovieList, so the
            // change of many rows ends in one explicit reload.
            DontUpdateMovielist = true;
            Globals::SelectAll(*lbMovieLocations);
            DontUpdateMovielist = false;
            GetMovieList();
        } else if (chosen == edit) {
            editLocations(false);
        }
        // A menu closed without a choice matches neither action, but the press still counts as
        // handled.
        return true;
    }
    if (HeadingPresses::inHeading(lbMovieLocations, y)) {
        // A press on the heading reloads nothing if the editor closes unchanged, while the menu's
        // Edit above reloads in any case.
        editLocations(true);
        return true;
    }
    if (lbMovieLocations->RowFromXY(x, y) < 0) {
        lbMovieLocations->setFocus();
        return true;
    }
    return false;
}

bool wMovie::lbMovieLocations_DragOver(int x, int y, const QMimeData* item) {
    // The list tracks no drop row of its own (Disabled): the row under the pointer is the target.
    lbMovieLocations->DisabledDragRow = lbMovieLocations->RowFromXY(x, y);
    // Within 17 pixels of the upper or lower edge each drag event scrolls by one row, and never
    // above row 0. In a list 200 high, y = 16 scrolls up, 17 to 183 leaves it still and 184
    // scrolls down.
    if (y < 17)
        lbMovieLocations->setScrollPosition(qMax(0, lbMovieLocations->ScrollPosition() - 1));
    else if (y > lbMovieLocations->height() - 17)
        lbMovieLocations->setScrollPosition(lbMovieLocations->ScrollPosition() + 1);
    // The drop handler decides by the same test whether it has recordings of this window or files
    // from outside, so the two must stay alike.
    lbMovieLocations->InternalDrag = !DragItem::FolderItemAvailable(item);
    lbMovieLocations->viewport()->update();
    return false;
}

void wMovie::lbMovieLocations_DragExit() {
    // The frame goes; the row stays for a drop that follows the exit.
    const int kept = lbMovieLocations->DisabledDragRow;
    lbMovieLocations->DisabledDragRow = -1;
    lbMovies->setFocus();
    // This has to be repaint(), which paints before it returns and so sees the row at -1. An
    // update() would paint later, after the row is put back below, and the frame would stay.
    lbMovieLocations->viewport()->repaint();
    lbMovieLocations->DisabledDragRow = kept;
}

void wMovie::lbMovieLocations_LostFocus() {
    lbMovieLocations->HaveFocus = false;
}

void wMovie::lbMovieLocations_DropObject(const QMimeData* item) {
    const int row = lbMovieLocations->DisabledDragRow;
    // The remembered row is -1 when the pointer was over no row, and it may lie past the end if
    // the list has become shorter since the drag.
    if (row < 0 || row >= lbMovieLocations->ListCount())
        return;
    // The path is taken before the row is reset and before a question opens, so what happens to
    // the list meanwhile does not change the target.
    const QString target = locationAt(row);
    lbMovieLocations->DisabledDragRow = -1;
    lbMovieLocations->viewport()->update();
    Globals::BringMyAppInFront(true);
    if (!DragItem::FolderItemAvailable(item)) {
        // Recordings of the movie list: nothing to do on a location they are shown from.
        if (lbMovieLocations->Selected(row))
            return;
        namespace L = LanguageConstants;
        const QString question = L::kMoveOrCopyMovie() + ":\r" + target;
        // The answer counts the buttons in the order they are passed: 0 is copy, 1 is cancel, 2 is
        // move. The hook must use the same numbers, and any other value does nothing.
        const int answer = dialogs.askCopyOrMove
                               ? dialogs.askCopyOrMove(question)
                               : Globals::AskWithTreeOptions(question, L::kCopy(), L::kCancel(), L::kMove(),
                                                             QString(), mainWindow());
        if (answer == 0)
            MoveMovieToOtherLocaten(target, true);
        else if (answer == 2)
            MoveMovieToOtherLocaten(target, false);
        return;
    }
    const QStringList files = droppedFiles(item);
    if (!files.isEmpty())
        doUploadMoviesToCureentLocation(files, target);
}

bool wMovie::lbMovieLocations_KeyDown(const QString& key) {
    // An empty key becomes the null character, which matches no case below.
    const QChar c = key.isEmpty() ? QChar() : key.at(0);
    if (c == QChar(9)) {
        ToggleSlider();
    } else if (c == QChar(13) || c == QChar(3)) {
        lbMovies->setFocus();
        refreshMovieList();
    }
    // The result is false even for the keys acted on above.
    return false;
}

void wMovie::lbMovieLocations_DoubleClick() {
    lbMovies->setFocus();
    refreshMovieList();
}

void wMovie::ToggleSlider() {
    if (!m_enigma2)
        return;
    // With the option key held, the editor opens instead of the list sliding in or out, and its
    // closing reloads even when nothing was changed.
    if (Keyboard::optionKey())
        editLocations(false);
    else
        SlideRectControlMovieHorizontal->TogglePosition();
}

// ---- copies and moves ------------------------------------------------------------------------

void wMovie::MoveMovieToOtherLocaten(const QString& location, bool copy) {
    // A line break cannot go into a shell line (the telnet session would run its parts as
    // commands of their own): such recordings are named and left where they are.
    const auto broken = [](const QString& text) {
        return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    };
    MovieList movies;
    QStringList refused;
    // The target is tested along with each name, so a line break in the location refuses every
    // recording. In the refused names a space replaces each break, which keeps the message at one
    // name per line.
    for (const auto& m : selectedMovies()) {
        if (broken(m->FileName) || broken(location))
            refused << m->RealFileName()
                           .replace(QLatin1Char('\n'), QLatin1Char(' '))
                           .replace(QLatin1Char('\r'), QLatin1Char(' '));
        else
            movies << m;
    }
    if (!refused.isEmpty())
        showInfo(QString(copy ? "Not copied" : "Not moved") + ", a line break cannot be part of a name on the receiver's "
                 "command line:\n" + refused.join(QLatin1Char('\n')));
    // The message above does not end the job: of three recordings with one refused, the other two
    // still go.
    if (movies.isEmpty())
        return;
    // The outcome is reported by myTelnetSocket_QueueCompleted, which tells moves, copies and
    // drive queries apart by the text of the queue's first action.
    myTelnetQueue = MovieShellJobs::moveQueue(movies, location, copy);
    m_telnetJobs->start(myTelnetQueue);
}

// Only starts the query; the label is filled when the queue completes.
void wMovie::GetDriveInfo(const QString& location) {
    myTelnetQueue = std::make_shared<TelnetQueue>();
    myTelnetQueue->getDriveInfo(location);
    m_telnetJobs->start(myTelnetQueue, true);
}

void wMovie::myTelnetSocket_QueueChanged(const TelnetQueuePtr& queue, qint32 index) {
    // A drive query runs without a progress display. An index outside the actions gives an empty
    // text and so counts as any other job.
    if (queue->myActions.value(index).compare(QLatin1String("Drive info"), Qt::CaseInsensitive) == 0)
        return;
    if (hooks().showTelnetProgress)
        hooks().showTelnetProgress(myTelnetSocket, queue, index);
}

void wMovie::myTelnetSocket_QueueCompleted(const TelnetQueuePtr& queue, const QString& result) {
    if (hooks().closeTelnetProgress)
        hooks().closeTelnetProgress();
    const QString first = queue->myActions.value(0);
    if (first.compare(QLatin1String("Drive Info"), Qt::CaseInsensitive) == 0) {
        // An answer that yields no drive text leaves the label as it is and sends no
        // driveInfoShown, but shellJobEnded still follows.
        if (const auto text = MovieShellJobs::driveInfoText(result)) {
            stHardDrive->setText(*text);
            emit driveInfoShown();
        }
        emit shellJobEnded();
        return;
    }
    const bool move = first.compare(QLatin1String("Move: "), Qt::CaseInsensitive) == 0;
    const bool copy = first.compare(QLatin1String("Copy: "), Qt::CaseInsensitive) == 0;
    // A move takes recordings out of the locations shown, so the list is read again, even if only
    // some were moved. A copy leaves its sources where they were, and a drop on a selected
    // location is refused, so no reload is made for it.
    if (move)
        GetMovieList();
    if (move || copy) {
        // What was left alone, what the receiver refused, and where a cut ended it, is named. The
        // end may be the receiver's or the Stop of the progress sheet: the words fit either.
        QStringList parts;
        // The count is read from the session's output and held against the queue: with 3 finished
        // of 5 the message says "cut off after 3 of 5", and with 5 of 5 this part is left out.
        const qint32 finished = TelnetQueue::FinishedRecordings(result);
        if (finished < queue->QueueCount())
            parts << QString(move ? "Move" : "Copy") + " cut off after " + QString::number(finished) +
                         " of " + QString::number(queue->QueueCount()) +
                         " recordings: the session ended before the rest was done. A recording not done is "
                         "still whole where it was.";
        const QStringList kept = TelnetQueue::ExistingTargets(result);
        if (!kept.isEmpty())
            parts << "Not " + QString(move ? "moved" : "copied") +
                         ", a file of that name is there already:\n" + kept.join(QLatin1Char('\n'));
        const QStringList leftovers = TelnetQueue::LeftoverCopies(result);
        if (!leftovers.isEmpty())
            parts << QStringLiteral(
                         "A copy that an earlier move or copy left unfinished when it was cut off was "
                         "there; it was removed and the copy made anew:\n") +
                         leftovers.join(QLatin1Char('\n'));
        const QStringList errors = MovieShellJobs::errorLines(result);
        if (!errors.isEmpty())
            parts << errors.join(QLatin1Char('\n'));
        // Each kind of trouble is a paragraph of its own, all in one message; a run without
        // trouble shows none.
        if (!parts.isEmpty())
            showInfo(parts.join(QStringLiteral("\n\n")));
    }
    emit shellJobEnded();
}

void wMovie::myTelnetSocket_Error(const TelnetQueuePtr&, qint32 code, const QString& message) {
    showInfo("Error: " + QString::number(code) + " " + Globals::BracketString(message));
    // Listeners waiting for the end of a shell job are told here too, as they are after a
    // completion.
    emit shellJobEnded();
}

// ---- the drive label -------------------------------------------------------------------------

void wMovie::GroupBox1_Open() {
    GroupBox1->setCaption(LanguageConstants::kHarddisk() + ":");
}

void wMovie::stHardDrive_Open() {
    stHardDrive->setText(QString());
}

bool wMovie::stHardDrive_MouseDown() {
    // The old value goes at the press; the release asks for a new one, and the label stays blank
    // until the answer is in.
    stHardDrive->setText(QString());
    return true;
}

void wMovie::stHardDrive_MouseUp() {
    if (m_enigma1) {
        // The first function asks the receiver and its result is passed to the second, which sets
        // the label.
        ReceiverQueue::post(
            this, [] { return Dreambox::HardDriveInfo(); },
            [this](const QString& text) { stHardDrive->setText(text); });
        return;
    }
    // Only the first selected location is asked about: with rows 2 and 4 selected it is row 2.
    // With none selected nothing is sent and the label stays blank.
    for (int i = 0; i < lbMovieLocations->ListCount(); ++i) {
        if (lbMovieLocations->Selected(i)) {
            GetDriveInfo(locationAt(i));
            return;
        }
    }
}

// ---- uploads ---------------------------------------------------------------------------------

void wMovie::doUploadMoviesToCureentLocation(const QStringList& files, const QString& location) {
    // An empty location stands for the current row of the list, which is how the upload dialog
    // calls this; a drop names its target.
    QString target = location;
    if (target.isEmpty()) {
        const int row = lbMovieLocations->ListIndex();
        target = row >= 0 ? locationAt(row) : QString();
    }
    // The question is asked only when there is something to send and somewhere to send it, because
    // the tests before it end the expression early.
    const bool go = !files.isEmpty() && !target.isEmpty() && askYesNo(LanguageConstants::kReallyUploadTo() + "\r" + target);
    // The drop mark is removed before the answer is looked at, so it goes after a No as well.
    lbMovieLocations->DisabledDragRow = -1;
    lbMovieLocations->viewport()->update();
    if (!go)
        return;
    const QString folder = target.endsWith('/') ? target : target + '/';
    // remotes keeps the order of files, and the answers keep the order of remotes, so one index
    // fits all three lists. For the target "/hdd/movie" and the local file "/tmp/a.ts" the entry
    // is "/hdd/movie/a.ts".
    QStringList remotes;
    for (const QString& file : files)
        remotes << folder + QFileInfo(file).fileName();
    // A file of the same name on the receiver is replaced only when the user says so.
    ReceiverQueue::post(
        this,
        [remotes] {
            QList<int> there;
            for (const QString& r : remotes)
                there << Dreambox::FileThere(r);
            return there;
        },
        [this, files, remotes](const QList<int>& there) {
            QStringList existing;
            for (int i = 0; i < remotes.size(); ++i) {
                // Anything but 0 counts as present, including the answer for a receiver that could
                // not tell, so a doubtful file is not overwritten without asking.
                if (there.value(i) != 0)
                    existing << QFileInfo(remotes[i]).fileName();
            }
            const bool replace =
                existing.isEmpty() ||
                askYesNo(QStringLiteral("These files are on the receiver already (or it could not tell):\n") +
                             existing.join(QLatin1Char('\n')) + QStringLiteral("\n\nReplace them?"),
                         Globals::DefaultAnswer::Safe);
            myFTPQueue = std::make_shared<FTPQueue>();
            myFTPQueue->Name = QStringLiteral("Upload");
            // Each file goes up under a hidden name of its own, one no file beside it has, and takes
            // its place only when complete; a stop or a cut removes that part file, nothing else.
            myFTPQueue->UploadsViaPartFile = true;
            // A No to replacing skips only the files that are present: of three files with one on
            // the receiver, the other two are still sent.
            for (int i = 0; i < files.size(); ++i) {
                if (!replace && there.value(i) != 0)
                    continue;
                myFTPQueue->UploadFile(files[i], remotes[i], true, false);
            }
            // When every file was skipped no job starts that could report its end, so the end is
            // signalled here.
            if (myFTPQueue->Count() == 0) {
                emit ftpJobEnded();
                return;
            }
            m_ftpJobs->start(myFTPQueue);
        });
}

void wMovie::stopFtpTransfer() {
    // The question appears only while a transfer runs, and its preset answer is the one that lets
    // the transfer go on.
    if (m_ftpJobs->busy() && askYesNo(LanguageConstants::kReallyStopProgress(), Globals::DefaultAnswer::Safe))
        m_ftpJobs->stop();
}

void wMovie::ftpJobStopped(const FTPQueuePtr&) {
    // The engine removes the part file of the upload it was cut off in.
    Globals::CloseInfoWindow();
    if (hooks().closeFtpProgress)
        hooks().closeFtpProgress();
    // Both names belong to the job that was cut off. If they stayed, the completion of a later
    // queue, an upload for instance, would select the recording of this old rename.
    LastRenameFileName.clear();
    ReselectFileName.clear();
    // Files sent before the stop are already in place, so the list is read again.
    GetMovieList();
    emit ftpJobEnded();
}

void wMovie::doDialogUploadToCurrentLocation() {
    // Exactly one location must be selected; none selected gives the same warning as several.
    if (Globals::SelectCount(*lbMovieLocations) != 1) {
        showInfo(LanguageConstants::kMultibleMovieLocantionsWarning());
        return;
    }
    const QStringList files = dialogs.chooseUploadFiles
                                  ? dialogs.chooseUploadFiles()
                                  : FileDialogs::getOpenFileNamesLabelled(
                                        mainWindow(), LanguageConstants::kUploadMovieToCurrentLocation(), QString(),
                                        LanguageConstants::kUpload(), QString(), QFileDialog::DontUseNativeDialog);
    // A cancelled chooser gives an empty list, which the upload turns away without a question.
    doUploadMoviesToCureentLocation(files, QString());
}

void wMovie::myFTPSocket_ProgressChange(const QString& task, const QString& status) {
    // The clock restarts with each new task or status, and the remaining time in
    // myFTPSocket_TransferProgress is reckoned from this moment, not from the start of the queue.
    StartTicks = Globals::Ticks();
    if (hooks().ftpProgress)
        hooks().ftpProgress(task, status);
    else
        Globals::ShowInfo(task + "\n" + status, false);
}

void wMovie::myFTPSocket_TransferProgress(double done, double total) {
    const QString line = Globals::FormatBytesQNL(done) + "  " + LanguageConstants::kOfShort() + "   " +
                         Globals::FormatBytesQNL(total);
    // This can be empty, in which case the info window shows the byte counts alone.
    const QString remaining = Globals::TimeRemainingStr(StartTicks, done, total);
    if (hooks().ftpTransferProgress)
        hooks().ftpTransferProgress(done, total, line, remaining);
    else
        Globals::ShowInfo(line + (remaining.isEmpty() ? QString() : "\n" + remaining), false);
}

void wMovie::myFTPSocket_LoginFailed(const QString& message) {
    Globals::CloseInfoWindow();
    if (hooks().closeFtpProgress)
        hooks().closeFtpProgress();
    // The names are dropped as after a stop, but the list is not read again here.
    LastRenameFileName.clear();
    ReselectFileName.clear();
    showInfo(message.isEmpty() ? QStringLiteral("FTP login failed") : message);
    emit ftpJobEnded();
}

void wMovie::myFTPSocket_QueueCompleted(const FTPQueuePtr& queue) {
    Globals::CloseInfoWindow();
    if (hooks().closeFtpProgress)
        hooks().closeFtpProgress();
    // ReselectFileName is set by the renames alone, so after an upload this only reloads. It is
    // passed on as a copy, which is why it can be cleared right after the call although the
    // selecting happens later.
    const QList<FTPAction> errors = queue->Errors();
    // After a rename the renamed recording is selected again (by its new path).
    reloadAndSelect(errors.isEmpty() ? ReselectFileName : QString());
    LastRenameFileName.clear();
    ReselectFileName.clear();
    QString message;
    if (!errors.isEmpty()) {
        QStringList lines;
        for (const FTPAction& a : errors) {
            // An upload is named by the file sent, not by its hidden name on the receiver.
            const QString name =
                a.kind == FTPAction::Kind::UploadFile ? "Upload " + QFileInfo(a.LocalPath).fileName() : a.Name;
            lines << name + ": " + a.Response.Text;
        }
        QStringList left;
        // Set once a failed action has been passed. With uploads A, B, C and D and a failure at B,
        // the message names B as failed and C and D as not sent; the flag is raised after the
        // test, so B is not listed twice.
        bool past = false;
        for (const FTPAction& a : queue->Actions()) {
            if (past && a.kind == FTPAction::Kind::UploadFile)
                left << QFileInfo(a.LocalPath).fileName();
            past = past || a.Failed;
        }
        message = QStringLiteral("These FTP transfers failed:\n") + lines.join(QLatin1Char('\n')) +
                  (left.isEmpty() ? QString() : "\n\nNot sent: " + left.join(QStringLiteral(", ")));
    }
    // A recording or meta file in place with another mode than it had is told too.
    message = FTPModule::WithModesNotKept(message, queue->ModesNotKept());
    if (!message.isEmpty())
        showInfo(message);
    emit ftpJobEnded();
}

void wMovie::reloadAndSelect(const QString& fileName) {
    // The connection below is made after this call, so it relies on movieListLoaded being sent
    // after GetMovieList has returned.
    GetMovieList();
    if (fileName.isEmpty())
        return;
    connect(
        this, &wMovie::movieListLoaded, this,
        [this, fileName] {
            // The first row with this path is selected, ignoring case; rows without a recording
            // are passed over, and without a match the selection is left alone. The single shot
            // keeps later reloads from jumping back to this recording.
            for (int i = 0; i < lbMovies->ListCount(); ++i) {
                const auto m = movieAt(i);
                if (m && m->FileName.compare(fileName, Qt::CaseInsensitive) == 0) {
                    lbMovies->setListIndex(i);
                    break;
                }
            }
        },
        Qt::SingleShotConnection);
}
