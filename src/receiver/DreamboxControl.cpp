// Power, keys, volume, messages, recording, media player, audio tracks and signal values.
#include "receiver/DreamboxControl.h"

#include "core/GlobalsParse.h"
#include "core/GlobalsStrings.h"
#include "platform/sys/Keyboard.h"
#include "receiver/DreamboxDetail.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace Dreambox {

namespace {

qint32 truncated(double v) {
    if (!(v == v) || v >= 2147483647.0 || v <= -2147483648.0)
        return 0;
    return qint32(v);
}

qint32 number(const QString& text) {
    return Globals::ValInt32(text);
}

void send(const QString& command, qint32 timeout = 60) {
    getUrlTextFromBox(command, timeout);
}

// After a power command the receiver is asked once more, as the panes expect it to have
// settled by then.
void settle() {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    isStandby();
}

// Enigma1 takes the admin command; Enigma2 takes the power state, then settles.
void powerCommand(const char* e1Command, int e2State) {
    if (isEnigma1()) {
        send(QStringLiteral("/cgi-bin/admin?command=") + QLatin1String(e1Command));
    } else if (isEnigma2()) {
        send("/web/powerstate?newstate=" + QString::number(e2State));
        settle();
    }
}

// The text between the first startMarker and the next endMarker after it.
QString embedded(const QString& text, const QString& startMarker, const QString& endMarker) {
    const qsizetype s = text.indexOf(startMarker, 0, Qt::CaseInsensitive);
    if (s < 0)
        return {};
    const qsizetype from = s + startMarker.size();
    const qsizetype e = text.indexOf(endMarker, from, Qt::CaseInsensitive);
    return e < 0 ? text.mid(from) : text.mid(from, e - from);
}

} // namespace

// --- power and keys -----------------------------------------------------------------------

bool isStandby() {
    if (isEnigma2()) {
        const QString v = Globals::ParseKey("e2instandby", getUrlTextFromBox("/web/powerstate", 60));
        if (v.contains("false", Qt::CaseInsensitive))
            return false;
        return v.contains("true", Qt::CaseInsensitive);
    }
    if (isEnigma1()) {
        const QString page = getUrlTextFromBox("/data", 60);
        const qsizetype at = page.indexOf("var standby =");
        if (at < 0)
            return false;
        const qsizetype semi = page.indexOf(';', at + 13);
        return number(page.mid(at + 13, semi < 0 ? -1 : semi - at - 13)) == 1;
    }
    return false;
}

void ToggleStandby() {
    if (isEnigma1()) {
        if (isStandby())
            WakeUp();
        else
            Sleep();
    } else if (isEnigma2()) {
        send("/web/powerstate?newstate=0");
    }
}

void WakeUp() {
    if (isEnigma1())
        send("/cgi-bin/admin?command=wakeup");
    else if (isEnigma2() && isStandby())
        ToggleStandby();
}

void Sleep() {
    if (isEnigma1())
        send("/cgi-bin/admin?command=standby");
    else if (isEnigma2() && !isStandby())
        ToggleStandby();
}

void DeepSleep() {
    powerCommand("shutdown", 1);
}

void Reboot() {
    powerCommand("reboot", 2);
}

void RestartEnigma() {
    powerCommand("restart", 3);
}

void RemoteControlKey(const QString& code) {
    if (isEnigma2()) {
        send("/web/remotecontrol?command=" + code);
    } else if (isEnigma1()) {
        QString c = code;
        if (c == "139")
            c = "141";
        else if (c == "174")
            c = "1";
        else if (c == "377")
            c = "385";
        else if (c == "385")
            c = "377";
        else if (c == "388")
            c = "66";
        send("/cgi-bin/rc?" + c);
    }
}

qint32 DreamKeyboardCode(const QString& character, bool shift) {
    if (character.isEmpty())
        return 0;
    const QChar ch = character.at(0).toUpper();
    const ushort u = ch.unicode();
    struct Row {
        ushort ch;
        qint32 code, shifted;
    };
    static const Row rows[] = {
        {'-', 12, 0},   {'=', 13, 0},   {8, 14, 0},     {'Q', 16, 398}, {'W', 17, 399}, {'E', 18, 400},
        {'R', 19, 401}, {'T', 20, 0},   {'Y', 21, 0},   {'U', 22, 0},   {'I', 23, 358}, {'O', 24, 139},
        {'P', 25, 0},   {'A', 30, 385}, {'S', 31, 377}, {'D', 32, 66},  {'F', 33, 138}, {'G', 34, 0},
        {'H', 35, 0},   {'J', 36, 0},   {'K', 37, 392}, {'L', 38, 393}, {';', 39, 0},   {'\'', 40, 0},
        {'Z', 44, 0},   {'X', 45, 116}, {'C', 46, 0},   {'V', 47, 0},   {'B', 48, 0},   {'N', 49, 0},
        {'M', 50, 0},   {',', 51, 0},   {'.', 52, 0},   {'/', 53, 0},   {'<', 412, 0},  {'>', 407, 0},
        {' ', 57, 113}, {9, 58, 0},     {27, 174, 0},
    };
    for (const Row& r : rows)
        if (u == r.ch)
            return shift && r.shifted ? r.shifted : r.code;
    if (u >= '1' && u <= '9')
        return qint32(u) - 47;
    if (u == '0')
        return 11;
    switch (u) {
    case 29:
        return shift ? 115 : 106;
    case 28:
        return shift ? 114 : 105;
    case 30:
        return shift ? 402 : 103;
    case 31:
        return shift ? 403 : 108;
    case 13:
    case 3:
        return 352;
    default:
        return 0;
    }
}

void DreamKeyboard(const QString& character) {
    DreamKeyboard(character, Keyboard::shiftKey());
}

void DreamKeyboard(const QString& character, bool shiftHeld) {
    const qint32 code = DreamKeyboardCode(character, shiftHeld);
    if (code != 0)
        RemoteControlKey(QString::number(code));
}

void VolumeUp() {
    RemoteControlKey("115");
}
void VolumeDown() {
    RemoteControlKey("114");
}

// --- volume, messages, recording, media player ----------------------------------------------

qint32 VolumeGet() {
    State& s = state();
    if (isEnigma2()) {
        const QString answer = getUrlTextFromBox("/web/vol?set=state", 60);
        s.VolumeMute = isTrueText(Globals::ParseKey("e2ismuted", answer));
        return number(Globals::ParseKey("e2current", answer));
    }
    if (isEnigma1()) {
        QString answer = getUrlTextFromBox("/cgi-bin/audio?volume", 60);
        answer.remove("<br>", Qt::CaseInsensitive);
        const QString before = Globals::NthField(answer, "mute:", 1);
        const QString after = Globals::NthField(answer, "mute:", 2);
        const double attenuation = Globals::Val(Globals::RemoveAll(before, "volume: "));
        s.VolumeMute = number(after) == 1;
        return truncated(double(truncated(63 - attenuation)) * 100.0 / 63.0);
    }
    return 0;
}

void VolumeSet(qint32 percent) {
    if (isEnigma2())
        send("/web/vol?set=set" + QString::number(percent));
    else if (isEnigma1())
        send("/setVolume?volume=" + QString::number(truncated(double(percent) * 63.0 / 100.0)));
}

void VolumeToggleMute() {
    if (isEnigma2())
        send("/web/vol?set=mute");
    else if (isEnigma1())
        send("/setVolume?mute=?");
}

void sendMessage(const QString& text, qint32 timeout, qint32 type) {
    sendMessage(text, timeout, type, QStringLiteral("Veltrano"));
}

void sendMessage(const QString& text, qint32 timeout, qint32 type, const QString& caption) {
    // Encoded as a whole so that "&", "#" or "%" in the message cannot cut it.
    const QString body = QueryValue(text);
    if (isEnigma1()) {
        send("/cgi-bin/xmessage?caption=" + QueryValue(caption.isEmpty() ? QStringLiteral("Veltrano") : caption) +
                 "&body=" + body + "&timeout=" + QString::number(timeout),
             10);
    } else if (isEnigma2()) {
        const QString path = isOpenWebIF() ? "/api/message?text=" : "/web/message?text=";
        send(path + body + "&timeout=" + QString::number(timeout) + "&type=" + QString::number(type), 50);
    }
}

void Record(bool currentEventOnly, bool stop) {
    if (isEnigma2())
        send(QStringLiteral("/web/recordnow?recordnow=") + (currentEventOnly ? "current" : "infinite"));
    else if (isEnigma1())
        send(QStringLiteral("/cgi-bin/videocontrol?command=") + (stop ? "stop" : "record"));
}

bool isRecording() {
    if (!isEnigma1())
        return false;
    const QString page = getUrlTextFromBox("/cgi-bin/status", 60);
    const qsizetype at = page.indexOf(">Recording:<");
    if (at < 0)
        return false;
    return page.mid(at + 20, 2).compare("ON", Qt::CaseInsensitive) == 0;
}

void Play(const QString& path) {
    if (isEnigma2())
        send("/web/mediaplayerplay?file=" + QueryValue(path));
}

bool ReadPluginList() {
    return isTrueText(Globals::ParseKey("e2state", getUrlTextFromBox("/web/pluginlistread", 30)));
}

// --- audio tracks ----------------------------------------------------------------------------

AudioTracksClass getAudioTracks() {
    return forGeneration(getAudioTracksE1, getAudioTracksE2);
}

AudioTracksClass getAudioTracksE2() {
    AudioTracksClass tracks;
    Globals::TagParser p(getUrlTextFromBox("/web/getaudiotracks", 60));
    while (p.NextRecord(QStringLiteral("e2audiotrack"))) {
        const QString description = p.Text("e2audiotrackdescription");
        const QString id = p.ParseKey("e2audiotrackid");
        const QString pid = p.ParseKey("e2audiotrackpid");
        const QString active = p.ParseKey("e2audiotrackactive");
        if (description == notFound())
            continue;
        tracks.Name << description;
        tracks.ID << number(id);
        tracks.Pid << number(pid);
        tracks.isActive << isTrueText(active);
    }
    return tracks;
}

AudioTracksClass getAudioTracksE1() {
    AudioTracksClass tracks;
    const QString page = getUrlTextFromBox("/cgi-bin/audioChannels", 60);
    qsizetype at = page.indexOf("<option ", 0, Qt::CaseInsensitive);
    // An option ends at its "/option", or at the next option when that comes first: an option
    // left open must not take (and copy) the rest of the page each time. The next "/option" is
    // looked for again only once it lies behind.
    qsizetype close = -2;
    while (at >= 0) {
        const qsizetype next = page.indexOf("<option ", at + 1, Qt::CaseInsensitive);
        if (close != -1 && close <= at)
            close = page.indexOf("/option", at + 1, Qt::CaseInsensitive);
        const qsizetype end = close < 0 || (next >= 0 && next < close) ? next : close;
        const QString option = page.mid(at + 1, end < 0 ? -1 : end - at - 1);
        const qsizetype v = option.indexOf("value=", 0, Qt::CaseInsensitive);
        tracks.Value << (v < 0 ? QString() : option.mid(v + 7, 6));
        tracks.Name << Globals::ClearAmp(embedded(option, ">", "<"));
        tracks.ID << 0;
        tracks.Pid << 0;
        tracks.isActive << option.contains("option selected", Qt::CaseInsensitive);
        at = next;
    }
    return tracks;
}

void setAudioTrack(const AudioTracksClass& tracks, qint32 index) {
    if (isEnigma1())
        setAudioTrackE1(tracks, index);
    else if (isEnigma2())
        setAudioTrackE2(tracks, index);
}

void setAudioTrackE2(const AudioTracksClass& tracks, qint32 index) {
    if (index >= 0 && index < tracks.ID.size())
        send("/web/selectaudiotrack?id=" + QString::number(tracks.ID.at(index)));
}

void setAudioTrackE1(const AudioTracksClass& tracks, qint32 index) {
    if (index >= 0 && index < tracks.Value.size())
        send("/cgi-bin/setAudio?channel=1&language=" + QueryValue(tracks.Value.at(index)));
}

// --- signal values --------------------------------------------------------------------------

SatFinderClass getSatFinder() {
    return forGeneration(getSatFinderE1, getSatFinderE2);
}

SatFinderClass getSatFinderE2() {
    SatFinderClass values;
    Globals::TagParser p(getUrlTextFromBox("/web/signal", 60));
    const QString snrdb = p.ParseKey("e2snrdb").remove('\n');
    const QString snr = p.ParseKey("e2snr").remove('\n');
    const QString ber = p.ParseKey("e2ber").remove('\n');
    const QString acg = p.ParseKey("e2acg").remove('\n');
    values.SNR = number(snr);
    values.BER = number(ber);
    values.AGC = number(acg);
    values.SnrDB = snrdb;
    values.Valid = snr != QLatin1String("not!found");
    return values;
}

SatFinderClass getSatFinderE1() {
    SatFinderClass values;
    const QString page = getUrlTextFromBox("/satFinder", 60);
    qsizetype pos = 0;
    qint32* targets[3] = {&values.SNR, &values.AGC, &values.BER};
    const char* labels[3] = {"<td>SNR:", "<td>AGC:", "<td>BER:"};
    for (int i = 0; i < 3; ++i) {
        const qsizetype label = page.indexOf(QLatin1String(labels[i]), pos, Qt::CaseInsensitive);
        if (label < 0)
            break;
        const qsizetype align = page.indexOf("align=", label, Qt::CaseInsensitive);
        const qsizetype gt = align < 0 ? -1 : page.indexOf('>', align);
        if (gt < 0)
            break;
        const qsizetype lt = page.indexOf('<', gt + 1);
        *targets[i] = number(page.mid(gt + 1, lt < 0 ? -1 : lt - gt - 1));
        pos = gt + 1;
        values.Valid = true;
    }
    return values;
}

} // namespace Dreambox
