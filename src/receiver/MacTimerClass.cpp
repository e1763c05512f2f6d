/*
 * Records one programme from a receiver to disk at its time, using VLC. Each timer carries its own
 * copy of the receiver's address and login, so its requests go to that receiver whichever one is
 * selected. CheckForAction starts a recording inside the time window; StartRecording then fetches
 * the stream address on the receiver work queue, and startVlc launches VLC with it. The flag
 * starting_ covers the gap until a shell exists, after which isRecording asks that shell.
 */
#include "receiver/MacTimerClass.h"

#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/QuarnPrefs.h"
#include "receiver/BoxAddress.h"
#include "receiver/Dreambox.h"
#include "receiver/EpgClass.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <thread>

// Only allAudioTracks gets its behaviour here, and it is looked up at each call. Hooks are tested
// before they are called, so one may be left unset.
MacTimerHooks& macTimerHooks() {
    static MacTimerHooks h = [] {
        MacTimerHooks d;
        // The streaming page's choice; before that page is built (a timer due at start), the
        // stored one, which the page will show.
        d.allAudioTracks = [] {
            if (const auto& control = Globals::hooks().prefsControl) {
                const QVariant chosen = control(QStringLiteral("rbStreamAudioTracks"));
                if (chosen.isValid())
                    return chosen.toInt() == 1;
            }
            return QuarnPrefs::GetPref(QStringLiteral("StreamAudioTracksToDisk"), 1) == 1;
        };
        return d;
    }();
    return h;
}

// A new timer belongs to the receiver current at this moment, and zaps it before recording unless
// SwitchBox is cleared.
MacTimerClass::MacTimerClass() {
    setBoxValues();
    SwitchBox = true;
}

void MacTimerClass::setBoxValues() {
    const Dreambox::State& s = Dreambox::state();
    myBoxIP = s.BoxIP;
    myBoxName = s.BoxName;
    myBoxOS = s.BoxOS;
    myBoxPassword = s.BoxPassword;
    myBoxPort = s.BoxPort;
    myBoxUserName = s.BoxUserName;
    myBoxUsingHTTPS = s.BoxUsingHTTPS;
    myBoxIsInternet = s.BoxIsInternet;
    myBoxServerHttpPort = s.BoxServerHttpPort;
}

// The counterpart of setBoxValues: a receiver value added to one is needed in the other, or the
// timer's requests go out without it.
void MacTimerClass::fillBoxState(Dreambox::State& box) const {
    box.BoxName = myBoxName;
    box.BoxIP = myBoxIP;
    box.BoxPort = myBoxPort;
    box.BoxUserName = myBoxUserName;
    box.BoxPassword = myBoxPassword;
    box.BoxOS = myBoxOS;
    box.BoxUsingHTTPS = myBoxUsingHTTPS;
    box.BoxIsInternet = myBoxIsInternet;
    box.BoxServerHttpPort = myBoxServerHttpPort;
    box.OFFLINE = false;
}

// The name is compared without regard to case, and address and port must match too.
bool MacTimerClass::ofCurrentReceiver() const {
    const Dreambox::State& s = Dreambox::state();
    return s.BoxName.compare(myBoxName, Qt::CaseInsensitive) == 0 && s.BoxIP == myBoxIP && s.BoxPort == myBoxPort;
}

qint32 MacTimerClass::Status() const {
    return Status(double(QDateTime::currentSecsSinceEpoch()));
}

// 0 is waiting, 1 is running, 2 is over. With a start of 1000 and an end of 1600, 985 still gives
// 0, 986 gives 1 and 1600 gives 2.
qint32 MacTimerClass::Status(double now) const {
    if (now <= StartSeconds() - 15)
        return 0;
    if (now >= EndSeconds())
        return 2;
    return 1;
}

// The offsets are seconds added to either end, so a negative start offset begins earlier. Start
// 1000, duration 600 and end offset 120 make the end 1720.
void MacTimerClass::GetValuesFromEPG(const EpgClass& e) {
    ChannelName = e.ServiceName;
    sRef = e.Service;
    StartDate = Globals::UnixTimeStampToDate(e.Start).addSecs(Globals::MacTimerStartOffset());
    EndDate =
        Globals::UnixTimeStampToDate(double(e.Start) + e.Duration).addSecs(Globals::MacTimerEndOffset());
    EventName = e.Title;
}

// Both ends belong to the window: for 1000 to 1600 it runs from 985 to 1600, starting 15 seconds
// early.
bool MacTimerClass::inRecordingWindow(double now) const {
    return StartSeconds() - 15 <= now && now <= EndSeconds();
}

void MacTimerClass::CheckForAction(double now) {
    // The timer's own receiver decides, not whichever receiver happens to be selected.
    if (myBoxIsInternet)
        return;
    // Without starting_, a check made while the address is still being fetched would start a
    // second recording.
    if (isRecording() || starting_)
        return;
    if (inRecordingWindow(now))
        StartRecording();
}

// The shell pointer stays set after VLC has ended, so the shell is asked as well. If VLC quits
// inside the window, the next CheckForAction starts a new recording.
bool MacTimerClass::isRecording() const {
    return myVLCShell && myVLCShell->IsRunning();
}

void MacTimerClass::StopRecording() {
    if (myVLCShell)
        myVLCShell->KillStream();
    if (macTimerHooks().stopped)
        macTimerHooks().stopped(*this);
}

// --- the timer's own receiver -------------------------------------------------------------

namespace {
bool sameOs(const QString& os, const char* name) {
    return os.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}
} // namespace

QString MacTimerClass::getMacTimerUrlTextFromBox(const QString& command, qint32 timeout) {
    // The one request function, pointed at the timer's receiver and sent whatever the
    // program's offline flag says.
    Dreambox::State box;
    fillBoxState(box);
    Dreambox::SnapshotScope scope(box);
    return Dreambox::getUrlTextFromBox(command, timeout);
}

// For any other system name nothing is sent.
void MacTimerClass::zap(const QString& reference) {
    if (sameOs(myBoxOS, "enigma1"))
        getMacTimerUrlTextFromBox("/cgi-bin/zapTo?path=" + Dreambox::QueryValue(reference), 60);
    else if (sameOs(myBoxOS, "enigma2"))
        getMacTimerUrlTextFromBox("/web/zap?sRef=" + Dreambox::QueryValue(reference), 60);
}

QString MacTimerClass::getStreamURL(const QString& reference) {
    if (sameOs(myBoxOS, "enigma2")) {
        const QString address = Dreambox::streamAddressFromM3u(
            getMacTimerUrlTextFromBox("/web/stream.m3u?ref=" + Dreambox::QueryValue(reference), 60));
        if (address.isEmpty())
            return {};
        // With the login the stream port may ask for; VLC gets it in a private playlist.
        return BoxAddress::insertLogin(Dreambox::RemoveEverythingAfterTheLastColon(address), "http://",
                                       myBoxUserName, myBoxPassword);
    }
    // This request carries no reference, so the receiver must already have been zapped to the
    // channel; prepareStream sees to that.
    if (sameOs(myBoxOS, "enigma1"))
        return getMacTimerUrlTextFromBox("/video.m3u", 60).trimmed();
    return {};
}

// Blocks for the requests and, on Enigma1, for two more seconds after the zap, so it belongs on
// the work queue. Enigma2 is zapped only if SwitchBox is set, as its stream request names the
// channel.
QString MacTimerClass::prepareStream() {
    if (sameOs(myBoxOS, "enigma1") || SwitchBox) {
        zap(sRef);
        if (sameOs(myBoxOS, "enigma1"))
            std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    return getStreamURL(sRef);
}

// --- the recording --------------------------------------------------------------------------

QString MacTimerClass::CheckFileExists(const QString& path) {
    // A free path comes back unchanged. If film.ts exists, film_01.ts is tried, then film_02.ts;
    // two digits is a minimum, so 100 follows 99. Nothing is created here.
    const QFileInfo file(path);
    if (!file.exists())
        return path;
    const QString suffix = Globals::getSuffix(file.fileName());
    const QString base = Globals::RemoveSuffix(file.fileName(), ".");
    const QDir folder = file.dir();
    for (int n = 1;; ++n) {
        const QString candidate =
            folder.filePath(base + "_" + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) + suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Tries the timer's folder, then the default, then the program's own folder. The replacement is
// stored in the timer, and the last one also becomes the new default.
QString MacTimerClass::recordingFile() {
    auto usable = [](const QString& folder) { return Globals::ReadySaveFolder(folder); };
    if (!usable(TargetFolder)) {
        TargetFolder = Globals::state().DefaultMacTimerTargetFolder;
        if (!usable(TargetFolder)) {
            TargetFolder = Globals::Veltrano_Folder();
            Globals::state().DefaultMacTimerTargetFolder = TargetFolder;
        }
    }
    // The title names the file: through the one sanitiser, so "/" or ".." cannot leave the folder.
    const QString name = Globals::SafeFileName(Globals::FileNameSave(EventName)) + ".ts";
    return CheckFileExists(QDir(TargetFolder).filePath(name));
}

QStringList MacTimerClass::vlcArguments(const QString& input, const QString& file) const {
    QStringList args{"-vvv", input, "--intf=dummy", VLCShell::fileOutput(file)};
    if (macTimerHooks().allAudioTracks && macTimerHooks().allAudioTracks())
        args << "--sout-all";
    return args;
}

// Has to run after starting_ is cleared. Any early return leaves myVLCShell as it was, so a later
// check inside the window can try again.
void MacTimerClass::startVlc(const QString& streamUrl) {
    // Without an address VLC would only fail, leaving an empty file behind on every pass.
    if (streamUrl.trimmed().isEmpty()) {
        if (macTimerHooks().noStream)
            macTimerHooks().noStream(*this);
        return;
    }
    const QString file = recordingFile();
    auto shell = VLCShell::create();
    shell->sRef = sRef;
    shell->StreamToDisk = true;
    shell->BoxName = myBoxName;
    shell->Type = QStringLiteral("Timer");
    shell->EndDate = EndDate;
    shell->StreamFolderItem = file;
    shell->isMacTimerShell = true;
    const QString input = shell->input(streamUrl.trimmed(), QFileInfo(file).completeBaseName());
    if (input.isEmpty() || !shell->Execute(VLCShell::program(), vlcArguments(input, file)))
        return;
    // Stored only once Execute has succeeded; the timer and the list of runs then share the same
    // shell.
    myVLCShell = shell;
    VLCRuns::instance().append(shell);
    if (macTimerHooks().started)
        macTimerHooks().started(*this, shell, file);
}

void MacTimerClass::StartRecording() {
    starting_ = true;
    // The zap and the stream address ask the receiver and may take long; VLC starts on the
    // GUI thread once they are done, also when the user switched receivers meanwhile.
    MacTimerClass copy = *this;
    // The job works on a copy because this timer may be gone before it ends. The expired flag
    // tells the result handler so before it touches any member.
    std::weak_ptr<bool> alive = alive_.flag;
    ReceiverQueue::postKeepingResult(
        nullptr, [copy]() mutable { return copy.prepareStream(); },
        [this, alive](const QString& streamUrl) {
            if (alive.expired())
                return;
            // Cleared for an empty address too, otherwise the timer could never start again.
            starting_ = false;
            startVlc(streamUrl);
        });
}
