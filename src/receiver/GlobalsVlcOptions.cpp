/*
 * Turns the stored player and streaming settings into VLC command-line options, and answers a few
 * questions about streaming and the local network. Two paths are separate: VLCOptions builds the
 * window and playback options, while GetNetworkStreamArgs builds the options for sending a stream
 * out over HTTP. The second path reads the fields into one NetworkStreamValues, checks them, and
 * only then builds the chain and its tail, because those two rely on numbers that have passed the
 * check. The string forms are made from the same lists, so the two forms cannot drift apart.
 */
#include "core/GlobalsDeps.h"
#include "receiver/GlobalsPrograms.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "receiver/Dreambox.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace Globals {

namespace {
using detail::controlBool;
using detail::controlInt;
using detail::controlString;

// The field's text goes through a number and back, so the option receives the number's text and
// not whatever was typed.
QString numberSetting(const QString& field, const QString& def) {
    return AsString(Val(controlString(field, def)));
}

// Every argument gets a blank in front, the first one too, so the result can be appended directly
// to a program name. Nothing is quoted here.
QString joinWithBlanks(const QStringList& args) {
    QString out;
    for (const QString& a : args)
        out += QLatin1Char(' ') + a;
    return out;
}
} // namespace

// Fullscreen overrides the chosen mode with "blend". Otherwise the stored index picks from the
// table, so 6 gives "yadif"; an index outside 0 to 9 falls back to "blend", which is also the
// default index 1.
QString DeinterlaceMode() {
    static const char* const modes[] = {"discard", "blend", "mean",    "bob",      "linear",
                                        "x",       "yadif", "yadif2x", "phosphor", "ivtc"};
    if (Dreambox::state().StreamToVlcFullscreen)
        return QStringLiteral("blend");
    const qint32 i = controlInt(QStringLiteral("pmDeinterlaceMode"), 1);
    return i >= 0 && i < 10 ? QString::fromLatin1(modes[i]) : QStringLiteral("blend");
}

// A custom size wins over half size, so --width and --height are not sent together with --scale.
// The on/off settings are passed in both directions, because an option left out would let VLC's
// own saved preferences decide.
QStringList VLCOptions() {
    QStringList o;
    if (controlBool(QStringLiteral("cbCustomSize"), false)) {
        o << QStringLiteral("--width=") + numberSetting(QStringLiteral("tfVLCWidth"), QStringLiteral("320"))
          << QStringLiteral("--height=") +
                 numberSetting(QStringLiteral("tfVLCHeight"), QStringLiteral("180"));
    } else if (controlBool(QStringLiteral("cbVlcHalfSize"), false)) {
        o << QStringLiteral("--scale=0.5");
    }
    if (controlBool(QStringLiteral("cbVlcVideoTitleShow"), true)) {
        // The field holds seconds and VLC expects milliseconds: "5" becomes 5000.
        const double secs = Val(controlString(QStringLiteral("tfVlcTitleShowDuration"), QStringLiteral("5")));
        o << QStringLiteral("--video-title-show")
          << QStringLiteral("--video-title-timeout=") + QString::number(qint64(secs * 1000));
    } else {
        o << QStringLiteral("--no-video-title-show");
    }
    o << (controlBool(QStringLiteral("cbVLCStreamOnTop"), false) ? QStringLiteral("--video-on-top")
                                                                 : QStringLiteral("--no-video-on-top"));
    o << (controlBool(QStringLiteral("cbVlcWindowDecorations"), true) ? QStringLiteral("--video-deco")
                                                                      : QStringLiteral("--no-video-deco"));
    o << (Dreambox::state().StreamToVlcFullscreen ? QStringLiteral("--fullscreen")
                                                  : QStringLiteral("--no-fullscreen"));
    // This flag lives in Globals::state(), whereas the fullscreen flag above comes from
    // Dreambox::state().
    if (state().StreamDeinterlacedToVLC)
        o << QStringLiteral("--deinterlace=1") << QStringLiteral("--deinterlace-mode=") + DeinterlaceMode();
    else
        o << QStringLiteral("--deinterlace=0");
    return o;
}

QString VLCOptionsString() {
    return joinWithBlanks(VLCOptions());
}

NetworkStreamValues networkStreamValues() {
    NetworkStreamValues v;
    v.codec = controlInt(QStringLiteral("rbNetWorkStreamVideoCodec"), 1) == 0 ? QStringLiteral("mp2v")
                                                                              : QStringLiteral("h264");
    // Mono is asked first and wins if both are set. Each text brings its own leading comma because
    // chain appends it straight after the audio rate; with neither set it stays empty and the
    // chain names no channel count.
    if (controlBool(QStringLiteral("rbAudioMono"), false))
        v.channels = QStringLiteral(",mono,channels=1");
    else if (controlBool(QStringLiteral("rbAudioStereo"), false))
        v.channels = QStringLiteral(",channels=2");
    v.videoRate = controlString(QStringLiteral("efNetWorkVideoBitRate"), QString()).trimmed();
    v.audioRate = controlString(QStringLiteral("efNetworkAudioBitrate"), QString()).trimmed();
    v.port = controlString(QStringLiteral("efNetworkStreamPort"), QStringLiteral("8181")).trimmed();
    v.width = controlString(QStringLiteral("efNetworkVideoWidth"), QString()).trimmed();
    // The login is kept exactly as typed, blanks included, unlike the trimmed fields above.
    v.user = controlString(QStringLiteral("efNetworkStreamUsername"), QString());
    v.password = controlString(QStringLiteral("efNetworkStreamPassword"), QString());
    v.allAudio = controlBool(QStringLiteral("cbNetworkAllAudioTracks"), false);
    v.deinterlace = controlBool(QStringLiteral("cbNetworkDeinterlaced"), false);
    return v;
}

namespace {

// A whole number of decimal digits only (no sign, no blank), in [low, high].
bool wholeNumber(const QString& text, qint64 low, qint64 high, qint64* value = nullptr) {
    // Nine digits at most, so the conversion below cannot overflow.
    if (text.isEmpty() || text.size() > 9)
        return false;
    // Compared with '0' to '9' directly, since QChar::isDigit would also accept the digits of
    // other scripts.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const qint64 n = text.toLongLong();
    if (value)
        *value = n;
    return n >= low && n <= high;
}

bool hasControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The values as they go into the chain: numbers in their plain form ("0400" gives "400").
QString normalised(const QString& number) {
    // Needs text that wholeNumber has accepted; toLongLong turns anything else into 0 without a
    // word.
    return QString::number(number.toLongLong());
}

// With h264, video rate "0800", port "8181" and no audio this gives
// #transcode{vcodec=h264,vb=800}:standard{mux=ts,dst=:8181,access=http}. The destination names
// only a port, no host.
QString chain(const NetworkStreamValues& v, bool withAudio) {
    QString c = QStringLiteral("#transcode{vcodec=") + v.codec + QStringLiteral(",vb=") + normalised(v.videoRate);
    if (withAudio)
        c += QStringLiteral(",acodec=mp4a,ab=") + normalised(v.audioRate) + v.channels;
    return c + QStringLiteral("}:standard{mux=ts,dst=:") + normalised(v.port) + QStringLiteral(",access=http}");
}

// The options after the chain.
QStringList tail(const NetworkStreamValues& v, bool withAudio) {
    QStringList o{QStringLiteral("--sout-transcode-width=") + normalised(v.width)};
    if (withAudio) {
        // The two audio-branch switches are sent only with audio; without it the tail is just the
        // width and --no-audio.
        if (v.allAudio)
            o << QStringLiteral("--sout-all");
        if (v.deinterlace)
            o << QStringLiteral("--sout-transcode-deinterlace");
    } else {
        o << QStringLiteral("--no-audio");
    }
    return o;
}
} // namespace

// Returns an empty text when the value is acceptable, else the message to show. Numbers are judged
// trimmed, but the message quotes the value as it was given. A field name not handled here counts
// as acceptable.
QString CheckNetworkStreamValue(const QString& name, const QString& value) {
    const QString v = value.trimmed();
    const auto positive = [&](const QString& label) {
        // The upper limit is the largest number wholeNumber can take, so in effect only the digits
        // and the lower limit matter.
        return wholeNumber(v, 1, 999999999) ? QString() : LanguageConstants::kValueMustBePositive().arg(label, value);
    };
    if (name == QLatin1String("efNetWorkVideoBitRate"))
        return positive(LanguageConstants::kVideoBitRate());
    if (name == QLatin1String("efNetworkAudioBitrate"))
        return positive(LanguageConstants::kAudioBitRate());
    if (name == QLatin1String("efNetworkVideoWidth"))
        return positive(LanguageConstants::kVideoWidth());
    if (name == QLatin1String("efNetworkStreamPort"))
        return wholeNumber(v, 1, 65535) ? QString()
                                        : LanguageConstants::kStreamPort() + QStringLiteral(" \"") + value +
                                              QStringLiteral("\" - ") + LanguageConstants::kPortOutOfRange();
    if (name == QLatin1String("efNetworkStreamUsername") || name == QLatin1String("efNetworkStreamPassword"))
        return hasControlCharacter(value) ? LanguageConstants::kStreamLoginInvalid() : QString();
    return QString();
}

// Checks the fields in list order and stops at the first bad one, returning its message with args
// still empty. The login is returned beside the arguments and not put among them.
NetworkStreamArgs GetNetworkStreamArgs(bool withAudio) {
    const NetworkStreamValues v = networkStreamValues();
    NetworkStreamArgs out;
    // Without audio a fixed "1" stands in for the audio rate, so an empty or bad audio field
    // cannot block a stream that does not use it.
    const QList<QPair<QString, QString>> checks{
        {QStringLiteral("efNetWorkVideoBitRate"), v.videoRate},
        {QStringLiteral("efNetworkAudioBitrate"), withAudio ? v.audioRate : QStringLiteral("1")},
        {QStringLiteral("efNetworkVideoWidth"), v.width},
        {QStringLiteral("efNetworkStreamPort"), v.port},
        {QStringLiteral("efNetworkStreamUsername"), v.user},
        {QStringLiteral("efNetworkStreamPassword"), v.password}};
    for (const auto& [name, value] : checks) {
        out.error = CheckNetworkStreamValue(name, value);
        if (!out.ok())
            return out;
    }
    // GetNetworkStreamString depends on this order: "--sout" at index 0, the chain at 1, the other
    // options from 2 on.
    out.args = QStringList{QStringLiteral("--sout"), chain(v, withAudio)} + tail(v, withAudio);
    // A login needs both parts; either alone gives none.
    if (!v.user.isEmpty() && !v.password.isEmpty()) {
        out.user = v.user;
        out.password = v.password;
    }
    return out;
}

// Gives an empty string when a value fails its check; the message itself is only in
// GetNetworkStreamArgs, as is the login.
QString GetNetworkStreamString(bool withAudio) {
    const NetworkStreamArgs a = GetNetworkStreamArgs(withAudio);
    if (!a.ok())
        return QString();
    // The single quotes keep a shell from interpreting the "#" and the braces of the chain.
    return QStringLiteral("  --sout '") + a.args.at(1) + QLatin1Char('\'') + joinWithBlanks(a.args.mid(2));
}

bool isStreamable(const QString& fileName) {
    const QString suffix = getSuffix(fileName);
    if (suffix.isEmpty())
        return false;
    // The blank after the last entry matters: together with the one put in front below, it gives
    // every suffix a blank on both sides, without which ".flc" would not be found.
    static const QString list =
        QStringLiteral(".mov .mpeg .mpg .ts .mkv .avi .diffx .m4v .aiff .m2v .aff .mp3 "
                       ".mp4 .VOB .flac .MOD .flv .dv .ogg .wmv .3gp .flc ");
    // Whole suffixes: ".mp" is not ".mp3".
    return (QLatin1Char(' ') + list).contains(QLatin1Char(' ') + suffix + QLatin1Char(' '), Qt::CaseInsensitive);
}

bool stream_to_current_channel() {
    // The pane answers the chosen index; the stored value is true when index 0 is chosen.
    const QVariant v = detail::control(QStringLiteral("rbPrefStreamChannelTo"), false);
    // The type has to be tested first. A stored true means index 0, but toInt would turn it into 1
    // and so into the opposite answer.
    if (v.typeId() == QMetaType::Bool)
        return !v.toBool();
    return v.toInt() == 1;
}

// The first IPv4 address of the first interface that is up, running and not loopback. With several
// network adapters the system's listing order decides; with none the loopback address is returned.
QString getLocalIP() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : nic.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return e.ip().toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

// The network prefix length of the interface that carries this address, for example 24 for the
// mask 255.255.255.0. An address that no interface has, or an unknown prefix, also gives 24.
int localPrefixLength(const QString& localAddress) {
    const QHostAddress local(localAddress);
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip() == local && e.prefixLength() > 0)
                return e.prefixLength();
    return 24;
}

// Answers from the start setting; no server is asked.
bool WebInterfaceIsRunning() {
    return controlBool(QStringLiteral("cbStartWebIf"), false);
}

} // namespace Globals
