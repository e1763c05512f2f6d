#include "app/AppMovies.h"

#include "app/AppMovieTools.h"
#include "app/AppStreaming.h"
#include "core/GlobalsDialogs.h"
#include "mainwindow/wMain.h"
#include "movies/ConvertQueueSource.h"
#include "movies/ConvertShellClass.h"
#include "movies/MoviePlayers.h"
#include "movies/wConvertQueue.h"
#include "movies/wMovie.h"
#include "movies/wExportMovie.h"
#include "receiver/MoviesClass.h"
#include "receiver/InputModule.h"
#include "receiver/VLCRuns.h"
#include "streaming/wStream.h"
#include "ui/wTelnetProgress.h"

#include <QPointer>

namespace AppMovies {

namespace {

QPointer<wConvertQueue> g_convertQueue;
QPointer<wTelnetProgress> g_telnetProgress;

// The conversion queue window opens within the main window; after a confirmed clean-up the
// main window removes the ended jobs and the window opens again on the rest.
bool openConvertQueue(const QString& action) {
    if (!action.isEmpty())
        return false;
    if (g_convertQueue) {
        g_convertQueue->raise();
        return true;
    }
    auto* w = new wConvertQueue(ConvertQueueSource::current(), wMain::instance());
    g_convertQueue = w;
    QObject::connect(w, &QDialog::finished, wMain::instance(), [w] {
        if (!w->cleanUpRequested())
            return;
        wMain* main = wMain::instance();
        main->CleanUpMyConvertQueues();
        QMetaObject::invokeMethod(
            main, [main] { main->doShowConvertQueue(); }, Qt::QueuedConnection);
    });
    w->open();
    return true;
}

// The export dialog, modal within the main window: with a recording (movie pane's export)
// or without (the convert command: local files). Its answer is left in InputModule.
bool openExportMovie(const QString& action, const QVariant& argument) {
    if (!action.isEmpty())
        return false;
    auto* w = new wExportMovie(wMain::instance());
    w->setAttribute(Qt::WA_DeleteOnClose);
    const auto movie = argument.value<std::shared_ptr<MoviesClass>>();
    if (!movie)
        w->prepareForLocalFiles();
    w->init(movie);
    w->exec();
    return true;
}

wMovie* moviePane() {
    return wMain::exists() ? dynamic_cast<wMovie*>(wMain::instance()->wMovie1()) : nullptr;
}

} // namespace

// The conversion runner: the queue window reads it, the main window counts, stops and cleans
// up its jobs and plays its sound after each run.
static void installConvertRunner() {
    ConvertShellClass* runner = ConvertShellClass::instance();
    ConvertQueueSource::setCurrent(runner);
    QObject::connect(runner, &ConvertShellClass::Completed, runner, [] {
        if (wMain::exists())
            wMain::instance()->shConvert_Completed();
    });
    wMain::Hooks& m = wMain::hooks();
    m.convertQueueCount = [] { return ConvertShellClass::instance()->count(); };
    m.convertRunning = [] { return ConvertShellClass::instance()->isRunning(); };
    m.stopConverting = [] { ConvertShellClass::instance()->StopConverting(); };
    m.cleanUpConvertQueue = [] { ConvertShellClass::instance()->CleanUp(); };

    wMain::setToolWindow(QStringLiteral("wExportMovie"), openExportMovie);
    wExportMovie::Links& l = wExportMovie::links();
    // The preset categories live in the movie pane.
    l.categories = []() -> ConvertContainerList* {
        wMovie* pane = moviePane();
        return pane ? &pane->myConverContainers : nullptr;
    };
    l.lastUsedPreset = []() -> ConversionPresetPtr* {
        wMovie* pane = moviePane();
        return pane ? &pane->LastUsedConvertPreset : nullptr;
    };
}

void install() {
    installConvertRunner();
    wMain::setPaneFactory(wMain::Movies, [](QWidget* page) { return new wMovie(page); });
    wMain::setToolWindow(QStringLiteral("wConvertQueue"),
                         [](const QString& action, const QVariant&) { return openConvertQueue(action); });
    wMovie::Hooks& h = wMovie::hooks();
    h.showTelnetProgress = [](TelnetSocketQNL* socket, const TelnetQueuePtr& queue, qint32 index) {
        wTelnetProgress* w = wTelnetProgress::instance();
        g_telnetProgress = w;
        w->init(socket, queue, index);
        w->show();
    };
    // Recordings play in VLC runs of the program's run list (the streaming pane shows them too).
    h.playMovie = [](const MoviesClass& movie, const QString& address, bool network, bool keep) {
        const QString problem = MoviePlayers::play(movie, address, network, keep);
        if (!problem.isEmpty())
            Globals::ShowInfo(problem, wMain::instance(), QString());
    };
    h.isStreamingToVLC = [](const QString& path) { return MoviePlayers::isRunning(path, false); };
    h.isStreamingToNetwork = [](const QString& path) { return MoviePlayers::isRunning(path, true); };
    h.killMovieStream = [](const QString& path) { return MoviePlayers::stopPlayback(path); };
    h.streamToVlcInProgress = [] { return MoviePlayers::playbackRunning(); };
    h.killVlcStream = [] { MoviePlayers::stopAllPlayback(); };
    h.streamToNetworkInProgress = [](bool any) { return VLCRuns::instance().StreamToNetworkInProgress(any); };
    h.killStreamToNetwork = [] { MoviePlayers::stopNetworkStreams(); };
    // The running network stream plays in the streaming pane's viewer.
    h.playStreamToNetwork = [] {
        if (wStream* stream = AppStreaming::streamPane())
            stream->PlayStreamToNetwork();
    };
    h.showAudioTracks = [] {
        if (wMain::exists())
            wMain::instance()->openTool(QStringLiteral("wAudioTracks"));
    };
    h.exportMovie = [](const std::shared_ptr<MoviesClass>& movie) {
        InputModule::state().InputText.clear();
        if (!wMain::instance()->openTool(QStringLiteral("wExportMovie"), QVariant::fromValue(movie)))
            return wMovie::Hooks::ExportAnswer::Unavailable;
        return InputModule::state().InputText == QLatin1String("Cancel") ? wMovie::Hooks::ExportAnswer::Cancel
                                                                          : wMovie::Hooks::ExportAnswer::Continue;
    };
    h.showConvertQueue = [] { wMain::instance()->doShowConvertQueue(); };
    h.closeTelnetProgress = [] {
        if (g_telnetProgress)
            g_telnetProgress->close();
    };
    AppMovieTools::install();
}

} // namespace AppMovies
