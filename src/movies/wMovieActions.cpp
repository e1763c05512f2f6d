// Actions on the recordings of the list: delete, information, saving the list and its
// playlists, export to the conversion queue, conversion presets, and the context menu.
#include "movies/wMovie.h"

#include "core/AppTexts.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/GlobalsWeb.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "movies/MovieListFiles.h"
#include "movies/MovieShellJobs.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Beep.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/DropOnRowListbox.h"
#include "platform/ui/FileDialogs.h"
#include "platform/sys/Paths.h"

#include <QMenu>
#include <QStandardPaths>

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// ---- delete ----------------------------------------------------------------------------------

void wMovie::DeleteMovie() {
    // The rows confirmed are the rows deleted, whatever the selection does meanwhile.
    const MovieList chosen = selectedMovies();
    // With nothing selected the method ends without a question and without moviesDeleted being
    // emitted.
    if (chosen.isEmpty())
        return;
    namespace L = LanguageConstants;
    // A single recording is named by its title. For several only the number is shown, so three
    // chosen rows put "3" into the question.
    const QString question = chosen.size() == 1 ? L::kReallyDeleteMovie() + "\n" + quoted(chosen.first()->Title)
                                                : L::kReallyDelete() + " " + QString::number(chosen.size()) +
                                                      " " + L::kMovies() + " ?";
    if (!askYesNo(question, Globals::DefaultAnswer::Safe))
        return;
    deleteNext(chosen, 0, {});
}

// Handles one recording per call and calls itself from the reply, so the next request is posted
// only after the previous answer. With three movies, index 0, 1 and 2 each post a job and index 3
// ends the run. The titles the receiver refused travel along in refused, so one refusal does not
// stop the others.
void wMovie::deleteNext(const MovieList& movies, int index, const QStringList& refused) {
    // Past the last recording the list is loaded again, once for the whole run, then the refusals
    // are reported together and the signal is sent.
    if (index >= movies.size()) {
        GetMovieList();
        if (!refused.isEmpty())
            showInfo(QStringLiteral("The receiver did not delete:\n") + refused.join(QLatin1Char('\n')));
        emit moviesDeleted();
        return;
    }
    const auto movie = movies[index];
    Globals::ShowInfo(LanguageConstants::kDeletingMovie() + quoted(movie->Title), false);
    // The posted job captures this string alone, so it needs neither the pane nor the recording
    // while it talks to the receiver.
    const QString reference = movie->ServiceRef;
    struct Answer {
        bool done = false;
        QString reason;
    };
    // Dropped (the receiver in use changed, the pane went), the run ends here: the rest belong to
    // the receiver left, and the progress would otherwise stay up for good (unless a later job
    // has put up its own since).
    auto watch = DeliveryWatch::make(
        [self = QPointer<wMovie>(this), movies, index, refused, from = Dreambox::state(),
         progress = DeliveryWatch::takeProgress()] {
            if (DeliveryWatch::ownsProgress(progress))
                Globals::CloseInfoWindow();
            // The QPointer is null once the pane is destroyed, and then there is nobody to tell.
            // If the same receiver is still in use, the run ends without a message and without the
            // signal.
            if (!self || Dreambox::sameReceiver(from, Dreambox::state()))
                return;
            const QString nl(QLatin1Char('\n'));
            // The recording at index had its request posted but no answer, so its fate is unknown
            // and it is named apart from the rest.
            QString text = "Deleting stopped: the receiver in use changed from " + quoted(from.BoxName) +
                           " to " + quoted(Dreambox::state().BoxName) + "." + nl +
                           "Its answer did not come, it may be deleted: " + quoted(movies[index]->Title);
            // These were never requested. Of five recordings stopped at index 2, the third is
            // uncertain, and the fourth and fifth are listed here.
            QStringList rest;
            for (int i = index + 1; i < movies.size(); ++i)
                rest << quoted(movies[i]->Title);
            if (!rest.isEmpty())
                text += nl + "Not deleted:" + nl + rest.join(nl);
            if (!refused.isEmpty())
                text += nl + "The receiver did not delete:" + nl + refused.join(nl);
            self->showInfo(text);
            // An aborted run sends the same signal as a completed one, so listeners learn of the
            // end on both paths.
            emit self->moviesDeleted();
        });
    // The first function does the request and returns the Answer; the second receives it and
    // carries the run on.
    ReceiverQueue::post(
        this,
        [reference] {
            Answer a;
            a.done = Dreambox::DeleteMovie(reference, &a.reason);
            return a;
        },
        [this, movies, index, refused, watch](const Answer& a) {
            // Comes first, so that releasing this watch after the reply does not count as a
            // dropped job. The next recording gets a watch of its own.
            watch->delivered();
            // The captured list is const inside this lambda, so the new refusal is added to a
            // copy.
            QStringList names = refused;
            if (!a.done)
                names << quoted(movies[index]->Title) +
                             (a.reason.isEmpty() ? QString() : " (" + a.reason + ")");
            // The run moves on whether this deletion succeeded or not.
            deleteNext(movies, index + 1, names);
        });
}

// ---- information -----------------------------------------------------------------------------

QString wMovie::getMovieInfo(const MoviesClass& m) const {
    // For an Enigma1 receiver there is no information text; callers get an empty string.
    if (m_enigma1)
        return {};
    namespace L = LanguageConstants;
    const QChar nl(QLatin1Char('\n'));
    QString text = L::kTitle() + ": " + m.Title + " ";
    if (!m.Description.isEmpty())
        text += "(" + m.Description + ")";
    text += nl;
    if (!m.ServiceName.isEmpty())
        text += L::kChannel() + ": " + m.ServiceName + nl;
    if (!m.Length.isEmpty())
        text += L::kLength() + ": " + m.Length + nl;
    // A size of zero or less gets no line, whereas path and tags below are written even when they
    // are empty.
    if (m.FileSize > 0)
        text += L::kSize() + ": " + Globals::FormatBytesQNL(m.FileSize) + nl;
    text += L::kPath() + ": " + m.FileName + nl;
    text += "Tags: " + m.Tags + nl;
    if (!m.DescriptionExtended.isEmpty())
        text += QString(37, QLatin1Char('-')) + nl + m.DescriptionExtended;
    // Without an extended description the text ends with the line break after the tags. One
    // trailing break is removed so that the text does not close with an empty line.
    if (text.endsWith(nl))
        text.chop(1);
    return text;
}

// ---- the list as files -----------------------------------------------------------------------

QString wMovie::chooseSaveFile(const QString& prompt, const QString& suggestedName, const QString& button) {
    // A function set in dialogs takes the place of the system dialog. It gets the bare suggested
    // name, without folder or button label.
    if (dialogs.chooseSaveFile)
        return dialogs.chooseSaveFile(prompt, suggestedName);
    const QString proposed = Paths::existingUserFolder(QStandardPaths::DocumentsLocation) + "/" + suggestedName;
    // An empty button text selects the dialog with its standard label.
    if (button.isEmpty())
        return FileDialogs::getSaveFileName(mainWindow(), prompt, proposed);
    return FileDialogs::getSaveFileNameLabelled(mainWindow(), prompt, proposed, button);
}

// Like chooseSaveFile, prefers the function set in dialogs and otherwise uses the global one.
void wMovie::revealWritten(const QString& path) {
    if (dialogs.revealFile)
        dialogs.revealFile(path);
    else
        Globals::RevealFile(path);
}

// Pairs the text in column 0 with the stream address of the same row, in the order the list shows.
// It covers all rows, not just the selected ones.
QList<MovieListFiles::Entry> wMovie::listEntries() const {
    QList<MovieListFiles::Entry> entries;
    for (int i = 0; i < lbMovies->ListCount(); ++i)
        entries.append({lbMovies->Cell(i, 0), MovieStreamURL(i)});
    return entries;
}

void wMovie::SaveMovieListAsText() {
    // The box name is cleaned before it goes into the file name, since it may hold characters a
    // file name can't.
    const QString name = "Movie List " + Globals::SafeFileName(Globals::FileNameSave(Dreambox::state().BoxName)) +
                         ".txt";
    const QString path = chooseSaveFile(QStringLiteral("Save Movie List As Text:"), name);
    // An empty path means no file was chosen, so nothing is written.
    if (path.isEmpty())
        return;
    QStringList titles;
    for (int i = 0; i < lbMovies->ListCount(); ++i)
        titles << lbMovies->Cell(i, 0);
    QString error;
    // Only a failure is reported here; unlike the playlist export, a written file is not revealed.
    if (!MovieListFiles::write(path, MovieListFiles::textList(titles), &error))
        showInfo(QStringLiteral("Error: Saving Movie List"), error);
}

// Shared by both playlist exports. player3D picks the content format only, while the extension
// comes from suggestedName, so callers must pass a matching pair.
void wMovie::exportPlaylist(const QString& suggestedName, bool player3D) {
    // The menu text serves as prompt and as button label, so its dots are removed: "Export..."
    // would become "Export".
    QString action = LanguageConstants::kExport();
    action.remove(QStringLiteral("..."));
    const QString path = chooseSaveFile(action, Globals::SafeFileName(suggestedName), action);
    if (path.isEmpty())
        return;
    // The rows are read after the dialog has closed, so the file holds the list as it stands then.
    const auto entries = listEntries();
    const QByteArray data =
        player3D ? MovieListFiles::player3DPlaylist(entries) : MovieListFiles::vlcPlaylist(entries);
    QString error;
    if (!MovieListFiles::write(path, data, &error)) {
        Beep::beep();
        showInfo(QStringLiteral("Error: Saving Movie List"), error);
        return;
    }
    // Reached only after a successful write, so the file shown does exist.
    revealWritten(path);
}

// The box name goes in as it is; exportPlaylist makes the complete name fit for a file.
void wMovie::ExportAsVlcPlaylist() {
    exportPlaylist(Dreambox::state().BoxName + " " + LanguageConstants::kMovies() + ".m3u", false);
}

void wMovie::ExportAs3DPlayerPlaylist() {
    exportPlaylist(Dreambox::state().BoxName + " 3D-" + LanguageConstants::kMovies() + ".l3dp", true);
}

// ---- export to the conversion queue ----------------------------------------------------------

void wMovie::doExportMovie() {
    const MovieList chosen = selectedMovies();
    if (chosen.isEmpty())
        return;
    const Hooks& h = hooks();
    // Recordings are offered to the hook one by one. If the second of three is cancelled, the
    // first has already been handed over, the third is never offered and the queue window is not
    // opened.
    for (const auto& movie : chosen) {
        // A hook that is not set counts as Unavailable, which ends the loop with a message at the
        // first recording.
        const auto answer = h.exportMovie ? h.exportMovie(movie) : Hooks::ExportAnswer::Unavailable;
        if (answer == Hooks::ExportAnswer::Unavailable) {
            showInfo(QStringLiteral("Converting recordings is not available."));
            return;
        }
        if (answer == Hooks::ExportAnswer::Cancel)
            return;
    }
    if (h.showConvertQueue)
        h.showConvertQueue();
}

// ---- conversion presets ----------------------------------------------------------------------

bool wMovie::takeConversionPresets(const QString& text, bool replace) {
    // The text is read into a local list, so the user's presets stay untouched until each check
    // below has passed.
    ConvertContainerList read;
    ConversionPresets::setConvertContainersFromPresetString(read, text, false);
    // Text without a single category is refused before anything is cleared, so replace can't leave
    // the list empty.
    if (read.isEmpty())
        return false;
    // Own ffmpeg code from a file someone else wrote reaches ffmpeg: the user sees it first.
    QStringList code;
    for (const auto& category : read) {
        for (const auto& preset : category->myPresets) {
            // Options made of white space alone don't count and raise no question.
            if (!preset->ExtraCode.trimmed().isEmpty())
                code << category->Name + " / " + preset->Name + ":\n    " + preset->ExtraCode;
        }
    }
    // The question appears only if at least one preset has such options; a No leaves the present
    // list as it was.
    if (!code.isEmpty() &&
        !askYesNo(QStringLiteral("These presets bring their own ffmpeg options, which are passed to ffmpeg "
                                 "as they are:\n\n") +
                      code.join(QLatin1Char('\n')) + QStringLiteral("\n\nTake these presets?"),
                  // Taken in place of the user's own presets, they drop them all.
                  replace ? Globals::DefaultAnswer::Safe : Globals::DefaultAnswer::Action))
        return false;
    if (replace)
        myConverContainers.clear();
    // Without replace the new categories are appended behind the existing ones, with no merging of
    // equal names.
    myConverContainers << read;
    return true;
}

// ---- context menu ----------------------------------------------------------------------------

bool wMovie::ffplayFound() {
    // A hook, if set, decides alone and the search path is not looked at.
    if (hooks().ffplayFound)
        return hooks().ffplayFound();
    return !QStandardPaths::findExecutable(QStringLiteral("ffplay")).isEmpty();
}

// Only fills the menu. The identifier stored with each entry is what runContextMenuItem compares,
// so a changed or new one must be changed in both places.
void wMovie::buildContextMenu(QMenu& menu) const {
    namespace L = LanguageConstants;
    // The row at ListIndex decides what is enabled, and movie is null if there is none.
    const auto movie = movieAt(lbMovies->ListIndex());
    const bool selected = bool(movie);
    const auto add = [&menu](const QString& text, const QString& id, bool enabled) {
        QAction* a = menu.addAction(text);
        a->setData(id);
        a->setEnabled(enabled);
    };
    add(L::kReloadMovieList(), QStringLiteral("ReloadList"), true);
    add(L::kOpenMovieDownloadManager() + "...", QStringLiteral("OpenDownloadManager"), true);
    menu.addSeparator();
    add(L::kDownload() + "...", QStringLiteral("Download"), selected);
    // Uploading needs no recording but exactly one selected location, so none or several disable
    // it.
    add(L::kUploadMovieToCurrentLocation() + "...", QStringLiteral("Upload"),
        Globals::SelectCount(*lbMovieLocations) == 1);
    menu.addSeparator();
    add(L::kStreamMovieToVLC() + "...", QStringLiteral("StreamToVLC"), selected);
    add(L::kZapBox(), QStringLiteral("ZapBox"), selected);
    menu.addSeparator();
    add(L::kFindInIMDB(), QStringLiteral("imdb"), selected);
    add(L::kFindInKinoDe(), QStringLiteral("KinoDe"), selected);
    add(L::kFindShowIn() + " " + Globals::QuotedString(QStringLiteral("The TVDB"), false), QStringLiteral("TVDB"),
        selected);
    menu.addSeparator();
    add(L::kExportMovie(), QStringLiteral("export"), selected);
    menu.addSeparator();
    add(AppTexts::kEditClear() + "...", QStringLiteral("Delete"), selected);
    menu.addSeparator();
    add(L::kRename() + "...", QStringLiteral("Rename"), selected);
    // selected must be tested first, because movie is null without it and the file name could not
    // be read. The suffix ignores case, so ".TS" qualifies too.
    add(L::kEditMovieDescription() + "...", QStringLiteral("EditDescription"),
        selected && m_enigma2 && Globals::getSuffix(movie->FileName).compare(QLatin1String(".ts"), Qt::CaseInsensitive) == 0);
    if (m_telnetJobs->busy()) {
        menu.addSeparator();
        add(QStringLiteral("Show Movie Transfer Window..."), QStringLiteral("MovieTransferWindow"), true);
    }
    menu.addSeparator();
    // The playlists take in the whole list, so these entries need rows but no selected one.
    const bool rows = lbMovies->ListCount() > 0;
    add(L::kExportMovieListAsVlcPlaylist(), QStringLiteral("ExportVlcPlaylist"), rows);
    add(L::kExportMovieListAs3DPlayerPlaylist(), QStringLiteral("Export3Dplaylist"), rows);
    if (ffplayFound()) {
        menu.addSeparator();
        add(QStringLiteral("3D-Stream"), QStringLiteral("Live3D"), selected);
        add("3D-Stream " + L::kPreferences() + "...", QStringLiteral("Live3DPref"), true);
    }
}

void wMovie::doContextMenu(bool atFixedPlace) {
    QMenu menu;
    buildContextMenu(menu);
    // A null result means that no entry was chosen.
    if (QAction* chosen = Globals::getContextHitMenuItem(&menu, atFixedPlace))
        runContextMenuItem(chosen->data().toString());
}

void wMovie::runContextMenuItem(const QString& identifier) {
    const auto is = [&identifier](const char* id) {
        return identifier.compare(QLatin1String(id), Qt::CaseInsensitive) == 0;
    };
    // Looked up again rather than taken from the menu, and it may be null. Branches ahead of the
    // test for a missing movie must not rely on it.
    const auto movie = movieAt(lbMovies->ListIndex());
    const Hooks& h = hooks();
    if (is("ReloadList")) {
        GetMovieList();
    } else if (is("OpenDownloadManager")) {
        doOpenDownloadManager();
    } else if (is("Download")) {
        doDownload();
    } else if (is("Upload")) {
        doDialogUploadToCurrentLocation();
    } else if (is("MovieTransferWindow")) {
        // Asked again here, as the jobs may have finished while the menu was open. The last
        // argument is one less than QueueCount but never negative: 3 gives 2, 0 gives 0.
        if (h.showTelnetProgress && m_telnetJobs->busy())
            h.showTelnetProgress(myTelnetSocket, m_telnetJobs->current(), qMax(0, myTelnetSocket->QueueCount - 1));
    } else if (is("ExportVlcPlaylist")) {
        ExportAsVlcPlaylist();
    } else if (is("Export3Dplaylist")) {
        ExportAs3DPlayerPlaylist();
    } else if (is("Live3DPref")) {
        // The conditions run from left to right: the preferences open first, and playing starts
        // only if they return true and a recording is there.
        if (h.live3DPreferences && h.live3DPreferences() && movie && h.play3D)
            h.play3D(movie->UnixPath(), movie->Title, false);
    } else if (!movie) {
        // Everything below uses the recording. New entries that work without one belong above this
        // line.
        return;
    } else if (is("StreamToVLC")) {
        doStreamToVLC(false);
    } else if (is("ZapBox")) {
        const QString reference = movie->ServiceRef;
        ReceiverQueue::post(this, [reference] { Dreambox::zap(reference); });
    } else if (is("imdb")) {
        Globals::FindInIMDB(movie->Title);
    } else if (is("KinoDe")) {
        Globals::FindInKinoDe(movie->Title);
    } else if (is("TVDB")) {
        Globals::FindInTheTVDB(movie->Title);
    } else if (is("export")) {
        doExportMovie();
    } else if (is("Delete")) {
        DeleteMovie();
    } else if (is("Rename")) {
        doRename();
    } else if (is("EditDescription")) {
        doEditMovieDescription(movie);
    } else if (is("Live3D")) {
        // The Shift key is read at this moment and passed on as the last argument, for which the
        // preferences entry passes false.
        if (h.play3D)
            h.play3D(movie->UnixPath(), movie->Title, Keyboard::shiftKey());
    }
}
