/*
 * Starts VLC for a receiver's recording, either to watch it or to stream it to the network, and
 * later finds and stops those runs. play() marks the shell with a flag for its kind and with the
 * recording's path, then enters it in VLCRuns. The other functions keep no state of their own:
 * they search that shared list by flag, path and IsRunning().
 */
#include "movies/MoviePlayers.h"

#include "core/GlobalsState.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/MoviesClass.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"

namespace MoviePlayers {

namespace {

// StreamToNetwork is not among these flags, so stopping all playback leaves a pure network stream
// running.
bool isPlayback(const VLCShell& s) {
    return s.StreamToVLC || s.PlayingFile || s.PlayingNetworkStream || s.PlayingBoxMovie;
}

} // namespace

// Returns an empty string on success, otherwise the reason. Unless keep is set, running playback
// is stopped before the new start is tried, so it stays stopped even when that start fails.
QString play(const MoviesClass& movie, const QString& address, bool network, bool keep) {
    if (address.isEmpty())
        return QStringLiteral("The recording has no address.");
    if (!keep)
        stopAllPlayback();
    auto shell = VLCShell::create();
    QStringList args;
    if (network) {
        const Globals::NetworkStreamArgs stream = Globals::GetNetworkStreamArgs();
        if (!stream.ok())
            return stream.error;
        if (!shell->setStreamLogin(stream.user, stream.password))
            return QStringLiteral("The stream's login cannot be used.");
        args << shell->playlist(address, movie.Title) << stream.args
             << QStringLiteral("--no-video-title-show");
        shell->StreamToNetwork = true;
    } else {
        args << shell->playlist(address, movie.Title) << Globals::VLCOptions();
        shell->PlayingBoxMovie = true;
    }
    // This is the path on the receiver, not the title; isRunning() and stopPlayback() compare
    // against it.
    shell->MovieName = movie.FileName;
    if (!shell->Execute(VLCShell::program(), args))
        return shell->ErrorLog;
    // Entered only after a successful start, so a failed one never appears in the list.
    VLCRuns::instance().append(shell);
    if (!network)
        Globals::BringVlcToFront(shell->PID());
    return {};
}

bool isRunning(const QString& receiverPath, bool network) {
    for (const auto& s : VLCRuns::instance().shells()) {
        if (s->IsRunning() && (network ? s->StreamToNetwork : s->PlayingBoxMovie) &&
            s->MovieName.compare(receiverPath, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Stops the first match only and leaves a network stream of the same recording alone.
bool stopPlayback(const QString& receiverPath) {
    for (const auto& s : VLCRuns::instance().shells()) {
        if (s->IsRunning() && s->PlayingBoxMovie && s->MovieName.compare(receiverPath, Qt::CaseInsensitive) == 0) {
            s->KillStream();
            return true;
        }
    }
    return false;
}

bool playbackRunning() {
    for (const auto& s : VLCRuns::instance().shells()) {
        if (s->IsRunning() && isPlayback(*s))
            return true;
    }
    return false;
}

void stopAllPlayback() {
    // The loop goes over a copy of the list, so changes to the shared one during a kill do not
    // disturb it. Ended shells are removed after the loop.
    const auto shells = VLCRuns::instance().shells();
    for (const auto& s : shells) {
        if (s->IsRunning() && isPlayback(*s))
            s->KillStream();
    }
    VLCRuns::instance().RemoveKilledVlcShell();
}

void stopNetworkStreams() {
    const auto shells = VLCRuns::instance().shells();
    for (const auto& s : shells) {
        if (s->IsRunning() && s->StreamToNetwork)
            s->KillStream();
    }
    VLCRuns::instance().RemoveKilledVlcShell();
}

} // namespace MoviePlayers
