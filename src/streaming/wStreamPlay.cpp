// The streaming pane's VLC runs: playing, recording to disk and re-streaming to the network.
#include "streaming/wStream.h"

#include "channels/ServiceModul.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Timer.h"
#include "receiver/GlobalsIptv.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/StreamRuns.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"
#include "streaming/StreamTexts.h"
#include "streaming/wEnterStreamRecordingTime.h"
#include "ui/DropOnRowListbox.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

// A setting of the streaming page as the page holds it now, else as stored.
QVariant wsSetting(const QString& name, const QVariant& stored) {
    // A page answer wins as soon as it is a valid QVariant, even if it holds an empty string. The
    // stored value counts when there is no hook or the hook returns an invalid QVariant.
    if (Globals::hooks().prefsControl) {
        const QVariant v = Globals::hooks().prefsControl(name);
        if (v.isValid())
            return v;
    }
    return stored;
}

// The port as text, with surrounding blanks removed because it is pasted straight into an address.
// An unset preference gives 8181.
QString wsStreamPort() {
    const QString name = QStringLiteral("efNetworkStreamPort");
    return wsSetting(name, QuarnPrefs::GetPref(name, QStringLiteral("8181"))).toString().trimmed();
}

// Page control and stored preference go by different names, but in both the value 1 selects this
// mode. The stored default is 1 too, so an untouched setting yields true.
bool wsAllAudioTracks() {
    if (Globals::hooks().prefsControl) {
        const QVariant v = Globals::hooks().prefsControl(QStringLiteral("rbStreamAudioTracks"));
        if (v.isValid())
            return v.toInt() == 1;
    }
    return QuarnPrefs::GetPref(QStringLiteral("StreamAudioTracksToDisk"), 1) == 1;
}

} // namespace

// ---- playing --------------------------------------------------------------------------------

void wStream::StreamToVLC(const QString& reference, bool keepPlaying, const QString& title) {
    namespace L = LanguageConstants;
    const Dreambox::State& d = Dreambox::state();
    if (d.BoxIsInternet)
        return;
    // An Enigma1 receiver is refused playback while a recording or network stream runs, and this
    // test stands before KillVlcStream so that a refusal leaves running players alone.
    const bool e1 = Dreambox::isEnigma1();
    if (e1 && (StreamRuns::StreamToDiskInProgress(false) || StreamRuns::StreamToNetworkInProgress(false))) {
        if (hooks().beep)
            hooks().beep();
        message(QStringLiteral("You can't stream to VLC now!"));
        return;
    }
    // With keepPlaying the new player joins those already open; otherwise they are stopped before
    // the new address is even requested, so a failure further on does not bring them back.
    if (!keepPlaying)
        KillVlcStream(QString());
    // A named service is honoured except on Enigma1, where any reference falls through to the
    // running channel below. An empty reference takes that path as well.
    if (!reference.isEmpty() && !e1) {
        QString entryTitle = title;
        if (entryTitle.isEmpty()) {
            // The selected event describes the service unless the reference is the current one,
            // whose names come from the receiver state. Both give the form "Channel: Programme".
            // Without a selection the title stays empty, and playback starts all the same.
            if (!StreamRuns::sameService(reference, CurrentServiceRef)) {
                if (const std::shared_ptr<EpgClass> e = selectedEvent())
                    entryTitle = e->ServiceName + QStringLiteral(": ") + e->Title;
            } else {
                entryTitle = d.CurrentServiceName + QStringLiteral(": ") + d.CurrentEventName;
            }
        }
        // An IPTV reference already contains its address, so the receiver is not asked for one.
        // The cleaned address then also serves as the run's sRef.
        if (ServiceModul::isIPTV(reference)) {
            const QString address = Globals::CleanUpIPTVService(reference);
            startPlayback(address, address, entryTitle);
            return;
        }
        ReceiverQueue::post(
            this, [reference] { return Dreambox::getStreamURL(reference); },
            [this, reference, entryTitle](const QString& address) { startPlayback(reference, address, entryTitle); });
        return;
    }
    // The running channel (an Enigma1 receiver streams nothing else).
    ReceiverQueue::post(
        this,
        [e1] {
            // On Enigma1 the current values are fetched before the address, and the state is
            // returned by value beside it. The reply thus takes names, reference and address from
            // one and the same request instead of reading the state again later.
            if (e1)
                Dreambox::setCurrentValues();
            const QString address = Dreambox::getStreamURL(QString());
            return std::make_pair(address, Dreambox::state());
        },
        [this, e1](const std::pair<QString, Dreambox::State>& r) {
            if (e1)
                Dreambox::adopt(r.second, Dreambox::Adopt::RunningService);
            // The literal "not!found" in the reference is treated like an empty one: both end in
            // the message that no channel is running, and the address is dropped.
            const Dreambox::State& s = r.second;
            const QString running =
                s.CurrenteServiceReference == QLatin1String("not!found") ? QString() : s.CurrenteServiceReference;
            if (running.isEmpty()) {
                ShowNoChannelIsRunningMessage();
                return;
            }
            // The running channel's address is taken with its blanks and quotes escaped.
            startPlayback(running, Globals::HtmlString(r.first.trimmed()),
                          s.CurrentServiceName + QStringLiteral(": ") + s.CurrentEventName);
        });
}

// Common end of the playing paths. An empty address is reported as not playable. The run is
// appended to VLCRuns after Execute has succeeded, so a failed start leaves no entry behind and
// just shows the shell's ErrorLog.
void wStream::startPlayback(const QString& reference, const QString& address, const QString& title) {
    if (address.isEmpty()) {
        message(LanguageConstants::kChannelNotPlayable());
        return;
    }
    auto shell = VLCShell::create();
    shell->StreamToVLC = true;
    shell->sRef = reference;
    const QString input = shell->playlist(address, title);
    if (input.isEmpty() || !shell->Execute(VLCShell::program(), QStringList{input} + Globals::VLCOptions())) {
        message(shell->ErrorLog);
        return;
    }
    VLCRuns::instance().append(shell);
    Globals::BringVlcToFront(shell->PID());
}

void wStream::KillVlcStream(const QString& reference) {
    StreamRuns::KillVlcStream(reference);
    UpdateUserInterface();
}

// Stops four kinds of player: live channel, network stream, recorded file and box movie. The calls
// that end a recording or the network stream itself are not among them.
void wStream::stopPlayersForVlcButton() {
    StreamRuns::KillVlcStream(QString());
    VLCRuns::instance().KillPlayingNetworkStream();
    StreamRuns::KillPlayingStreamToDiskFile();
    StreamRuns::KillPlayingBoxMovie();
    UpdateUserInterface();
}

// Works as a toggle: if a channel is playing, the players are stopped, otherwise the current
// channel starts. keepPlaying is true, so this start does not stop other players first.
void wStream::doVlcButton() {
    if (StreamRuns::StreamToVlcInProgress())
        stopPlayersForVlcButton();
    else
        StreamToVLC(CurrentServiceRef, true, QString());
    lbStreamEpgDescription->setFocus();
}

// A contextual click reverses the stream_to_current_channel setting. With the setting on, a plain
// click plays the current channel and a contextual one the selected event; with it off, the roles
// swap. Enigma1 takes the current channel branch for both clicks.
bool wStream::bbStreamToVlc_MouseDown(int, int) {
    const bool contextual = Mouse::IsContextualClick();
    const bool currentChannel = Globals::stream_to_current_channel();
    if (Dreambox::isEnigma1() || (currentChannel && !contextual) || (!currentChannel && contextual)) {
        bbStreamToVlc->setDown(true);
        doVlcButton();
        bbStreamToVlc->setDown(false);
        return false;
    }
    // Shift opens a further player beside the running one: it skips the stop here and is passed on
    // below as keepPlaying. Without Shift a click during playback just stops the players, and a
    // second click is needed to start another.
    const bool shift = hooks().shiftKey && hooks().shiftKey();
    if (StreamRuns::StreamToVlcInProgress() && !shift) {
        stopPlayersForVlcButton();
        return true;
    }
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (!e)
        return false;
    Globals::ValueAndRefresh(bbStreamToVlc, true);
    // For a marker row the button is shown pressed and released, but nothing is started, since a
    // marker stands for no playable service.
    if (!isMarker(e->Service))
        StreamToVLC(e->Service, shift, QString());
    Globals::ValueAndRefresh(bbStreamToVlc, false);
    return true;
}

// ---- recording to disk ------------------------------------------------------------------------

void wStream::StreamToDiskAction(const QString& reference) {
    namespace L = LanguageConstants;
    const Dreambox::State& d = Dreambox::state();
    if (d.BoxIsInternet)
        return;
    // An Enigma1 receiver does not record the running channel while that channel goes out to the
    // network; StreamToNetWork has the mirrored test for a channel being recorded.
    if (Dreambox::isEnigma1() && StreamRuns::isStreamingToNetwork(d.CurrenteServiceReference)) {
        if (hooks().beep)
            hooks().beep();
        message(QStringLiteral("The channel is currently streaming to Network"));
        return;
    }
    // The lookups for existing recordings need a concrete service, so an empty reference is
    // replaced by CurrentServiceRef here. The original, possibly empty, reference is what goes on
    // to StreamToDiskWithVLC.
    const QString look = reference.isEmpty() ? CurrentServiceRef : reference;
    if (look.isEmpty()) {
        ShowNoChannelIsRunningMessage();
        return;
    }
    // This loop compares the service alone, without the receiver's name, and runs before the
    // search for a manual recording. A match blocks the action, because such a recording ends
    // through its timer and not through this button.
    for (const StreamRuns::TimerRecording& r : StreamRuns::timerRecordings()) {
        if (StreamRuns::sameService(r.sRef, look)) {
            message(QStringLiteral("Please delete the timer to stop a 'Computer Timer' recording!"));
            return;
        }
    }
    // The recording of this channel made for this receiver; another receiver's goes on.
    if (const std::shared_ptr<VLCShell> rec = StreamRuns::ChannelIsRecordingToDisk(look, d.BoxName)) {
        if (rec->Type == QLatin1String("Timer")) {
            message(QStringLiteral("Please delete the timer to stop a 'Computer Timer' recording!"));
            return;
        }
        // The path is copied before the run is killed and removed, since the reveal step still
        // needs it afterwards. Declining the question leaves the recording untouched.
        const QString file = rec->StreamFolderItem;
        if (!ask(L::kReallyStopStreamToDisk() + QStringLiteral("\n\"") + QFileInfo(file).fileName() +
                     QLatin1Char('"'),
                 Globals::DefaultAnswer::Safe))
            return;
        rec->KillStream();
        VLCRuns::instance().RemoveKilledVlcShell();
        UpdateUserInterface();
        if (wsSetting(QStringLiteral("cbRevealStreamToDiskFile"),
                      QuarnPrefs::GetPref(QStringLiteral("RevealToDiskFile"), true))
                .toBool() &&
            hooks().reveal)
            hooks().reveal(file);
        return;
    }
    StreamToDiskWithVLC(reference);
    lbStreamEpgDescription->setFocus();
}

void wStream::StreamToDiskWithVLC(const QString& reference) {
    namespace L = LanguageConstants;
    const Dreambox::State& d = Dreambox::state();
    if (d.BoxIsInternet)
        return;
    // The refresh timer rests from here until the recording has been started or given up. Both the
    // cancel branch and the receiver's reply set ModeMultiple again, so a new early exit after
    // this line must do the same.
    RefreshTimer->setMode(Timer::ModeOff);
    // The suggested file name falls back in steps: event title, then the text of stChannel, then
    // the untitled text. An empty reference or an Enigma1 receiver uses the running event rather
    // than the selected one.
    QString title;
    if (reference.isEmpty() || Dreambox::isEnigma1())
        title = d.CurrentEventName;
    else if (const std::shared_ptr<EpgClass> e = selectedEvent())
        title = e->Title;
    if (title.isEmpty())
        title = stChannel->Text();
    if (title.isEmpty())
        title = L::kUntitled();
    QString folder = Globals::state().LastKnowingMovieFolder;
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString file = hooks().chooseRecordingFile
                             ? hooks().chooseRecordingFile(StreamTexts::suggestedRecordingName(title) +
                                                               QStringLiteral(".ts"),
                                                           folder)
                             : QString();
    // An empty name means the chooser was cancelled or there is no hook. Nothing has been stopped
    // up to this point, so playback goes on as before.
    if (file.isEmpty()) {
        RefreshTimer->setMode(Timer::ModeMultiple);
        return;
    }
    if (Dreambox::isEnigma1())
        KillVlcStream(QString());
    Globals::state().LastKnowingMovieFolder = QFileInfo(file).absolutePath();
    // The receiver is asked with the reference as given, where empty stands for the running
    // channel. The run remembers the concrete service instead, so that StreamToDiskAction can
    // later recognise it by sRef and stop it. It is fixed now because the current channel may
    // change before the reply.
    const QString kept = reference.isEmpty() ? CurrentServiceRef : reference;
    ReceiverQueue::post(
        this, [reference] { return Dreambox::getStreamURL(reference); },
        [this, kept, file](const QString& address) {
            startRecording(kept, address.trimmed(), file);
            RefreshTimer->setMode(Timer::ModeMultiple);
        });
}

void wStream::startRecording(const QString& reference, const QString& address, const QString& file) {
    if (address.isEmpty()) {
        message(LanguageConstants::kChannelNotPlayable());
        return;
    }
    auto shell = VLCShell::create();
    shell->StreamToDisk = true;
    shell->sRef = reference;
    shell->StreamFolderItem = file;
    // The run's title is the file name without its last suffix: "News.late.ts" gives "News.late".
    const QString input = shell->input(address, QFileInfo(file).completeBaseName());
    if (input.isEmpty() ||
        !shell->Execute(VLCShell::program(), StreamTexts::recordingArgs(input, file, wsAllAudioTracks()))) {
        message(shell->ErrorLog);
        return;
    }
    VLCRuns::instance().append(shell);
    // The length is asked for after VLC has started and the run is listed, so the beginning of the
    // programme is captured while the user is still deciding.
    bbStreamToDisk->setIcon(MiniStreamRecPic());
    std::optional<qint64> minutes;
    if (hooks().askRecordingLength) {
        minutes = hooks().askRecordingLength(*shell);
    } else {
        const std::shared_ptr<EpgClass> e = selectedEvent();
        minutes = wEnterStreamRecordingTime::ask(*shell, e ? e->EndDate() : QDateTime(), window());
    }
    // The length counts from the start of the run, not from the answer: a recording begun at 20:00
    // and given 90 minutes at 20:02 gets the end 21:30. EndDate is left alone if no length was
    // given or the run ended while the question was open.
    if (minutes && shell->IsRunning())
        shell->EndDate = shell->CreationDate.addSecs(*minutes * 60);
}

void wStream::KillStreamToDisk(const QString& reference) {
    StreamRuns::KillStreamToDisk(reference, Dreambox::state().BoxName);
    UpdateUserInterface();
}

void wStream::PlayStreamToDiskFile(const std::shared_ptr<VLCShell>& recording) {
    if (!recording)
        return;
    auto shell = VLCShell::create();
    // Without Shift the new player replaces the running file and channel players; with Shift they
    // stay open. The recording that is being played is not touched.
    if (!(hooks().shiftKey && hooks().shiftKey())) {
        StreamRuns::KillPlayingStreamToDiskFile();
        StreamRuns::KillVlcStream(QString());
    }
    shell->PlayingFile = true;
    shell->sRef = recording->sRef;
    const bool deinterlace = Globals::state().StreamDeinterlacedToVLC;
    const QStringList args = StreamTexts::playFileArgs(recording->StreamFolderItem,
                                                       Dreambox::state().StreamToVlcFullscreen, deinterlace,
                                                       Globals::DeinterlaceMode());
    if (!shell->Execute(VLCShell::program(), args)) {
        message(shell->ErrorLog);
        return;
    }
    VLCRuns::instance().append(shell);
    Globals::BringVlcToFront(shell->PID());
}

void wStream::bbStreamToDisk_Action() {
    // selectedUsable leaves the reference empty when nothing or a marker is selected, so the
    // button then falls back to the current channel.
    QString reference;
    if (Dreambox::isEnigma2() && !Globals::stream_to_current_channel())
        selectedUsable(&reference);
    StreamToDiskAction(reference);
}

bool wStream::bbStreamToDisk_MouseDown(int, int) {
    if (!Mouse::IsContextualClick())
        return false;
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (!e)
        return false;
    Globals::ValueAndRefresh(bbStreamToDisk, true);
    if (!isMarker(e->Service))
        StreamToDiskAction(Dreambox::isEnigma1() ? QString() : e->Service);
    Globals::ValueAndRefresh(bbStreamToDisk, false);
    return true;
}

bool wStream::bbPlayDiskStream_MouseDown(int, int) {
    // The menu lists the recordings running now by bare file name and opens just below the button.
    // With no recording there is no menu and the button is not shown pressed.
    QMenu menu;
    for (const std::shared_ptr<VLCShell>& rec : VLCRuns::instance().runningDiskRecordings()) {
        QAction* a = menu.addAction(QFileInfo(rec->StreamFolderItem).fileName());
        a->setData(QVariant::fromValue(static_cast<void*>(rec.get())));
    }
    if (menu.isEmpty())
        return false;
    Globals::ValueAndRefresh(bbPlayDiskStream, true);
    QAction* chosen = menu.exec(bbPlayDiskStream->mapToGlobal(QPoint(0, bbPlayDiskStream->height())));
    Globals::ValueAndRefresh(bbPlayDiskStream, false);
    // The pointer stored in the menu entry serves as a key and is not dereferenced. A recording
    // can end while the menu is open, so the run is looked up again, which also yields the
    // shared_ptr that playing needs.
    if (chosen)
        PlayStreamToDiskFile(VLCRuns::instance().find(static_cast<VLCShell*>(chosen->data().value<void*>())));
    return false;
}

// ---- re-streaming -----------------------------------------------------------------------------

void wStream::StreamToNetWork(const QString& reference, const QString& file, const Tell& tell) {
    // Messages go to the caller's tell if there is one, else to the pane. The lambda holds tell by
    // reference and must not outlive this call; the queued reply below therefore captures its own
    // copy.
    const auto problem = [this, &tell](const QString& text) {
        if (tell)
            tell(text);
        else
            message(text);
    };
    const Dreambox::State& d = Dreambox::state();
    if (d.BoxIsInternet)
        return;
    if (Dreambox::isEnigma1() && StreamRuns::isStreamingToDisk(d.CurrenteServiceReference)) {
        if (hooks().beep && !tell)
            hooks().beep();
        problem(QStringLiteral("The channel is currently streaming to Disk"));
        return;
    }
    // A file needs no receiver: it skips the queue and is its own source, with an empty service
    // reference.
    if (!file.isEmpty()) {
        startNetworkStream(QString(), file, file, tell);
        return;
    }
    const QString kept = reference.isEmpty() ? CurrentServiceRef : reference;
    if (kept.isEmpty()) {
        if (tell)
            tell(LanguageConstants::kNoChannelIsRunningOn() + QStringLiteral(" \"") + d.BoxName +
                 QLatin1Char('"'));
        else
            ShowNoChannelIsRunningMessage();
        return;
    }
    if (Dreambox::isEnigma1())
        KillVlcStream(QString());
    ReceiverQueue::post(
        this, [reference] { return Dreambox::getStreamURL(reference); },
        [this, kept, tell](const QString& address) {
            startNetworkStream(kept, address.trimmed(), QString(), tell);
        });
}

// Starts the run but does not look for one already streaming. The button, drop and file handlers
// deal with a running network stream before they get here, and a new caller has to do likewise.
void wStream::startNetworkStream(const QString& reference, const QString& source, const QString& file,
                                 const Tell& tell) {
    const auto problem = [this, &tell](const QString& text) {
        if (tell)
            tell(text);
        else
            message(text);
    };
    if (source.isEmpty()) {
        problem(LanguageConstants::kChannelNotPlayable());
        return;
    }
    // The settings are checked before they reach VLC: a wrong one gives a message, no run.
    const Globals::NetworkStreamArgs stream = Globals::GetNetworkStreamArgs();
    if (!stream.ok()) {
        problem(stream.error);
        return;
    }
    // The login is set on the shell before Execute, and a refused login ends the attempt before
    // VLC is launched.
    auto shell = VLCShell::create();
    if (!shell->setStreamLogin(stream.user, stream.password)) {
        problem(QStringLiteral("The stream's login cannot be used."));
        return;
    }
    shell->StreamToNetwork = true;
    shell->sRef = reference;
    if (!file.isEmpty()) {
        shell->StreamFileToNetwork = true;
        shell->MovieName = QFileInfo(file).fileName();
    }
    // A file's path goes to VLC as it stands, while a channel's address passes through
    // shell->input first. Either way an empty input prevents the launch.
    const QString input = file.isEmpty() ? shell->input(source) : file;
    if (input.isEmpty() || !shell->Execute(VLCShell::program(), QStringList{input} + stream.args)) {
        problem(shell->ErrorLog);
        return;
    }
    VLCRuns::instance().append(shell);
}

// Toggles a local player for our own network stream. The address is built from the login text, the
// local IP and the port, while sRef takes the service being streamed, so the run is tied to the
// channel and not to that address.
void wStream::PlayStreamToNetwork() {
    if (StreamRuns::PlayingNetworkStreamInProgress()) {
        VLCRuns::instance().KillPlayingNetworkStream();
        UpdateUserInterface();
        return;
    }
    const Globals::NetworkStreamArgs stream = Globals::GetNetworkStreamArgs();
    const QString port = wsStreamPort();
    auto shell = VLCShell::create();
    const QString address = QStringLiteral("http://") + StreamTexts::streamLogin(stream.user, stream.password) +
                            Globals::getLocalIP() + QLatin1Char(':') + port;
    QStringList args{shell->input(address)};
    if (Dreambox::state().StreamToVlcFullscreen)
        args << QStringLiteral("--fullscreen");
    shell->PlayingNetworkStream = true;
    shell->sRef = StreamRuns::GetServiceReferenceFromNetworkStream();
    if (args.first().isEmpty() || !shell->Execute(VLCShell::program(), args)) {
        message(shell->ErrorLog);
        return;
    }
    VLCRuns::instance().append(shell);
    Globals::BringVlcToFront(shell->PID());
}

void wStream::KillStreamToNetwork() {
    StreamRuns::KillStreamToNetwork();
    UpdateUserInterface();
}

void wStream::KillAllStreams() {
    StreamRuns::KillAllStreams(Dreambox::state().BoxName);
    UpdateUserInterface();
}

// Collects the candidates for the address and leaves the choice to StreamTexts::networkStreamURL.
// The client's address is empty when no web client hook is set.
QString wStream::getNetworkStreamURL() const {
    const Globals::NetworkStreamArgs stream = Globals::GetNetworkStreamArgs();
    const QString port = wsStreamPort();
    const QString local = Globals::getLocalIP();
    const QString client = hooks().webClientAddress ? hooks().webClientAddress() : QString();
    return StreamTexts::networkStreamURL(Globals::state().dynDNSadress, local, Globals::localPrefixLength(local),
                                         client, port, StreamTexts::streamLogin(stream.user, stream.password));
}

// Returns false and leaves the reference unwritten if nothing or a marker is selected. The pointer
// may be null when just the yes or no is wanted.
bool wStream::selectedUsable(QString* reference) const {
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (!e || isMarker(e->Service))
        return false;
    if (reference)
        *reference = e->Service;
    return true;
}

void wStream::bbStreamToNetwork_Action() {
    // While a network stream runs, this button offers to stop it and returns whatever the answer;
    // starting another takes a second click.
    if (StreamRuns::StreamToNetworkInProgress(true)) {
        if (ask(LanguageConstants::kReallyStopNetworkStream(), Globals::DefaultAnswer::Safe))
            KillStreamToNetwork();
        return;
    }
    QString reference;
    if (Dreambox::isEnigma2() && !Globals::stream_to_current_channel())
        selectedUsable(&reference);
    StreamToNetWork(reference, QString());
}

bool wStream::bbStreamToNetwork_MouseDown(int, int) {
    if (hooks().optionKey && hooks().optionKey() && hooks().commandKey && hooks().commandKey()) {
        // The camera stream takes the network stream's port: a running one is stopped first,
        // after the same question as for a channel.
        if (hooks().streamCameraToNetwork && askReplaceNetworkStream()) {
            const QString why = hooks().streamCameraToNetwork();
            if (!why.isEmpty())
                message(why);
        }
        return true;
    }
    if (!Mouse::IsContextualClick())
        return false;
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (!e)
        return false;
    // A marker counts as handled: the click is consumed without a question and without pressing
    // the button.
    if (isMarker(e->Service))
        return true;
    Globals::ValueAndRefresh(bbStreamToNetwork, true);
    // Replacing a running stream needs the user's consent here, whereas a dropped or opened file
    // replaces it without asking.
    if (askReplaceNetworkStream())
        StreamToNetWork(Dreambox::isEnigma1() ? QString() : e->Service, QString());
    Globals::ValueAndRefresh(bbStreamToNetwork, false);
    return true;
}

void wStream::bbStreamToNetwork_DropObject(const QString& file) {
    if (file.isEmpty())
        return;
    if (StreamRuns::StreamToNetworkInProgress(true))
        KillStreamToNetwork();
    StreamToNetWork(QString(), file);
}

// ---- files ----------------------------------------------------------------------------------

void wStream::doOpenFile() {
    // With the option key no file is chosen: the click toggles the local player of the network
    // stream, provided one is being sent.
    if (hooks().optionKey && hooks().optionKey()) {
        if (StreamRuns::StreamToNetworkInProgress(true))
            PlayStreamToNetwork();
        return;
    }
    const QString file = hooks().chooseMovieFile ? hooks().chooseMovieFile() : QString();
    if (file.isEmpty())
        return;
    // The running stream is stopped after the file has been chosen, so cancelling the dialog
    // leaves it on the air.
    if (StreamRuns::StreamToNetworkInProgress(true))
        KillStreamToNetwork();
    StreamToNetWork(QString(), file);
}

// The stream's address is shown while a stream runs; otherwise a message says there is none.
void wStream::ExportVlcPlaylist() {
    if (StreamRuns::StreamToNetworkInProgress(true)) {
        if (hooks().showStreamURL)
            hooks().showStreamURL();
        return;
    }
    message(LanguageConstants::kNoStreamToNetworkInProgress());
}

void wStream::TimerExportPlaylist_Action() {
    ExportVlcPlaylist();
}
