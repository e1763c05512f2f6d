#include "receiver/StreamRuns.h"

#include "platform/sys/Shell.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"

namespace StreamRuns {

namespace {

using ShellList = QList<std::shared_ptr<VLCShell>>;

// A copy: stopping a run may change the list while it is walked.
ShellList shells() {
    return VLCRuns::instance().shells();
}

bool sameBox(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QList<TimerRecording>& g_timerRecordings() {
    static QList<TimerRecording> list;
    return list;
}

struct ExternalPlayer {
    qint64 pid = 0;
    QString address;
};

QList<ExternalPlayer>& g_externalPlayers() {
    static QList<ExternalPlayer> list;
    return list;
}

// The players still running, the ended ones forgotten.
QList<ExternalPlayer>& liveExternalPlayers() {
    const QList<qint64> running = ChildProcesses::running();
    g_externalPlayers().removeIf([&running](const ExternalPlayer& p) { return !running.contains(p.pid); });
    return g_externalPlayers();
}

void stopExternalPlayers() {
    for (const ExternalPlayer& p : liveExternalPlayers())
        Globals::KillAppByPID(p.pid);
    g_externalPlayers().clear();
}

void dropEndedTimerRecordings() {
    g_timerRecordings().removeIf([](const TimerRecording& r) { return !r.running(); });
}

template <class Pred> bool anyRunning(Pred pred) {
    for (const auto& s : VLCRuns::instance().shells())
        if (s->IsRunning() && pred(*s))
            return true;
    return false;
}

template <class Pred> void stopRunning(Pred pred) {
    for (const auto& s : shells())
        if (s->IsRunning() && pred(*s))
            s->KillStream();
    VLCRuns::instance().RemoveKilledVlcShell();
}

} // namespace

bool isPlayer(const VLCShell& s) {
    return s.StreamToVLC || s.PlayingFile || s.PlayingNetworkStream || s.PlayingBoxMovie;
}

bool sameService(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString withoutRenamedName(const QString& reference) {
    const qsizetype at = reference.indexOf(QLatin1String("::"));
    return at < 0 ? reference : reference.left(at) + QLatin1Char(':');
}

bool isMarker(const QString& reference) {
    return reference.section(QLatin1Char(':'), 1, 1) == QLatin1String("64");
}

Status CheckVlcShellsStatus() {
    Status st;
    st.streamToVlc = !liveExternalPlayers().isEmpty();
    for (const auto& s : VLCRuns::instance().shells()) {
        if (!s->IsRunning())
            continue;
        if (s->StreamToVLC)
            st.streamToVlc = true;
        else if (s->StreamToDisk)
            st.streamToDisk = true;
        else if (s->StreamToNetwork)
            st.streamToNetwork = true;
        else if (s->PlayingFile)
            st.playingFile = true;
        else if (s->PlayingNetworkStream)
            st.playingNetworkStream = true;
        else if (s->PlayingBoxMovie)
            st.playingBoxMovie = true;
    }
    return st;
}

bool StreamToVlcInProgress() {
    return anyRunning([](const VLCShell& s) { return isPlayer(s); }) || !liveExternalPlayers().isEmpty();
}

bool StreamToDiskInProgress(bool anyReceiver) {
    const QString current = Dreambox::state().BoxName;
    if (anyRunning([&](const VLCShell& s) { return s.StreamToDisk && (anyReceiver || sameBox(s.BoxName, current)); }))
        return true;
    for (const TimerRecording& r : g_timerRecordings())
        if (r.running() && (anyReceiver || sameBox(r.boxName, current)))
            return true;
    return false;
}

bool StreamToNetworkInProgress(bool anyReceiver) {
    const QString current = Dreambox::state().BoxName;
    return anyRunning(
        [&](const VLCShell& s) { return s.StreamToNetwork && (anyReceiver || sameBox(s.BoxName, current)); });
}

bool PlayingNetworkStreamInProgress() {
    return anyRunning([](const VLCShell& s) { return s.PlayingNetworkStream; });
}

bool PlayingStreamToDiskInProgress() {
    return anyRunning([](const VLCShell& s) { return s.PlayingFile; });
}

bool isStreamingToVLC(const QString& reference) {
    for (const ExternalPlayer& p : liveExternalPlayers())
        if (sameService(p.address, reference))
            return true;
    return anyRunning([&](const VLCShell& s) { return s.StreamToVLC && sameService(s.sRef, reference); });
}

bool isStreamingToDisk(const QString& reference) {
    return anyRunning([&](const VLCShell& s) { return s.StreamToDisk && sameService(s.sRef, reference); });
}

bool isStreamingToNetwork(const QString& reference) {
    return anyRunning([&](const VLCShell& s) { return s.StreamToNetwork && sameService(s.sRef, reference); });
}

std::shared_ptr<VLCShell> getVLCStreamChell(const QString& reference, bool skipRecordings) {
    for (const auto& s : VLCRuns::instance().shells()) {
        if (!sameService(s->sRef, reference))
            continue;
        if (skipRecordings && (s->StreamToDisk || s->StreamToNetwork))
            return nullptr;
        return s;
    }
    return nullptr;
}

std::shared_ptr<VLCShell> ChannelIsRecordingToDisk(const QString& reference, const QString& boxName) {
    for (const auto& s : VLCRuns::instance().shells())
        if (s->IsRunning() && s->StreamToDisk && sameService(s->sRef, reference) && sameBox(s->BoxName, boxName))
            return s;
    return nullptr;
}

QString GetServiceReferenceFromNetworkStream() {
    for (const auto& s : VLCRuns::instance().shells())
        if (s->IsRunning() && s->StreamToNetwork)
            return s->sRef;
    return QString();
}

void KillVlcStream(const QString& reference) {
    // One player running: it is the one meant, whatever channel it shows. Counted now, not
    // taken from an earlier count of VLC processes.
    qsizetype players = 0;
    for (const auto& s : VLCRuns::instance().shells())
        players += s->IsRunning() && isPlayer(*s) ? 1 : 0;
    players += liveExternalPlayers().size();
    if (reference.isEmpty() || players == 1) {
        stopExternalPlayers();
        stopRunning([](const VLCShell& s) { return isPlayer(s); });
        return;
    }
    for (const auto& s : shells()) {
        if (s->IsRunning() && sameService(s->sRef, reference) &&
            (s->StreamToVLC || s->PlayingFile || s->PlayingNetworkStream)) {
            s->KillStream();
            break;
        }
    }
    VLCRuns::instance().RemoveKilledVlcShell();
}

bool KillStreamToDisk(const QString& reference, const QString& boxName) {
    const std::shared_ptr<VLCShell> s = ChannelIsRecordingToDisk(reference, boxName);
    if (s)
        s->KillStream();
    VLCRuns::instance().RemoveKilledVlcShell();
    return bool(s);
}

void KillStreamToNetwork() {
    stopRunning([](const VLCShell& s) { return s.StreamToNetwork; });
}

void KillPlayingStreamToDiskFile() {
    stopRunning([](const VLCShell& s) { return s.PlayingFile; });
}

void KillPlayingBoxMovie() {
    stopRunning([](const VLCShell& s) { return s.PlayingBoxMovie; });
}

void KillAllStreams(const QString& boxName) {
    stopRunning([&](const VLCShell& s) { return s.StreamToNetwork || sameBox(s.BoxName, boxName); });
}

void KillEverything() {
    stopExternalPlayers();
    stopRunning([](const VLCShell&) { return true; });
    // Asked to end, they are no longer listed (they may take a moment to finish their file).
    for (const TimerRecording& r : g_timerRecordings())
        if (r.running())
            r.process->close();
    g_timerRecordings().clear();
}

void stopEndedRecordings(const QDateTime& now) {
    for (const auto& s : shells())
        if (s->IsRunning() && s->StreamToDisk && s->EndDate.isValid() && s->EndDate < now)
            s->KillStream();
    g_timerRecordings().removeIf([&now](const TimerRecording& r) {
        if (!r.running())
            return true;
        if (!r.end.isValid() || !(r.end < now))
            return false;
        r.process->close();
        return true;
    });
}

bool TimerRecording::running() const {
    return process && process->isRunning();
}

void addTimerRecording(const TimerRecording& recording) {
    dropEndedTimerRecordings();
    g_timerRecordings() << recording;
}

QList<TimerRecording> timerRecordings() {
    dropEndedTimerRecordings();
    return g_timerRecordings();
}

void resetTimerRecordings() {
    g_timerRecordings().clear();
    g_externalPlayers().clear();
}

void addExternalPlayer(qint64 pid, const QString& address) {
    if (pid > 0)
        g_externalPlayers() << ExternalPlayer{pid, address};
}

int externalPlayersRunning() {
    return int(liveExternalPlayers().size());
}

} // namespace StreamRuns
