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

QString numberSetting(const QString& field, const QString& def) {
    return AsString(Val(controlString(field, def)));
}

QString joinWithBlanks(const QStringList& args) {
    QString out;
    for (const QString& a : args)
        out += QLatin1Char(' ') + a;
    return out;
}
} // namespace

QString DeinterlaceMode() {
    static const char* const modes[] = {"discard", "blend", "mean",    "bob",      "linear",
                                        "x",       "yadif", "yadif2x", "phosphor", "ivtc"};
    if (Dreambox::state().StreamToVlcFullscreen)
        return QStringLiteral("blend");
    const qint32 i = controlInt(QStringLiteral("pmDeinterlaceMode"), 1);
    return i >= 0 && i < 10 ? QString::fromLatin1(modes[i]) : QStringLiteral("blend");
}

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
    if (state().StreamDeinterlacedToVLC)
        o << QStringLiteral("--deinterlace=1") << QStringLiteral("--deinterlace-mode=") + DeinterlaceMode();
    else
        o << QStringLiteral("--deinterlace=0");
    return o;
}

QString VLCOptionsString() {
    return joinWithBlanks(VLCOptions());
}

namespace {
struct StreamValues {
    QString codec, channels, videoRate, audioRate, port, width, user, password;
};

StreamValues streamValues() {
    StreamValues v;
    v.codec = controlInt(QStringLiteral("rbNetWorkStreamVideoCodec"), 1) == 0 ? QStringLiteral("mp2v")
                                                                              : QStringLiteral("h264");
    if (controlBool(QStringLiteral("rbAudioMono"), false))
        v.channels = QStringLiteral(",mono,channels=1");
    else if (controlBool(QStringLiteral("rbAudioStereo"), false))
        v.channels = QStringLiteral(",channels=2");
    v.videoRate = controlString(QStringLiteral("efNetWorkVideoBitRate"), QString());
    v.audioRate = controlString(QStringLiteral("efNetworkAudioBitrate"), QString());
    v.port = controlString(QStringLiteral("efNetworkStreamPort"), QStringLiteral("8181"));
    v.width = controlString(QStringLiteral("efNetworkVideoWidth"), QString());
    v.user = controlString(QStringLiteral("efNetworkStreamUsername"), QString());
    v.password = controlString(QStringLiteral("efNetworkStreamPassword"), QString());
    return v;
}

QStringList login(const StreamValues& v) {
    if (v.user.isEmpty() || v.password.isEmpty())
        return {};
    return {QStringLiteral("--sout-http-user=") + v.user, QStringLiteral("--sout-http-pwd=") + v.password};
}

// The pieces after the sout chain.
QStringList tail(const StreamValues& v, bool withAudio) {
    QStringList o{QStringLiteral("--sout-transcode-width=") + v.width};
    o << login(v);
    if (withAudio) {
        if (controlBool(QStringLiteral("cbNetworkAllAudioTracks"), false))
            o << QStringLiteral("--sout-all");
        if (controlBool(QStringLiteral("cbNetworkDeinterlaced"), false))
            o << QStringLiteral("--sout-transcode-deinterlace");
    } else {
        o << QStringLiteral("--no-audio");
    }
    return o;
}

QString chain(const StreamValues& v, bool withAudio) {
    QString c = QStringLiteral("#transcode{vcodec=") + v.codec + QStringLiteral(",vb=") + v.videoRate;
    if (withAudio)
        c += QStringLiteral(",acodec=mp4a,ab=") + v.audioRate + v.channels;
    return c + QStringLiteral("}:standard{mux=ts,dst=:") + v.port + QStringLiteral(",access=http}");
}
} // namespace

QStringList GetNetworkStreamArgs() {
    const StreamValues v = streamValues();
    return QStringList{QStringLiteral("--sout"), chain(v, true)} + tail(v, true);
}

QString GetNetworkStreamString() {
    const StreamValues v = streamValues();
    return QStringLiteral("  --sout '") + chain(v, true) + QLatin1Char('\'') + joinWithBlanks(tail(v, true));
}

QStringList GetNetworkStreamArgsWithoutAudio() {
    const StreamValues v = streamValues();
    return QStringList{QStringLiteral("--sout"), chain(v, false)} + tail(v, false);
}

QString GetNetworkStreamStringWithoutAudio() {
    const StreamValues v = streamValues();
    return QStringLiteral("  --sout '") + chain(v, false) + QLatin1Char('\'') +
           joinWithBlanks(tail(v, false));
}

bool isStreamable(const QString& fileName) {
    const QString suffix = getSuffix(fileName);
    if (suffix.isEmpty())
        return false;
    static const QString list =
        QStringLiteral(".mov .mpeg .mpg .ts .mkv .avi .diffx .m4v .aiff .m2v .aff .mp3 "
                       ".mp4 .VOB .flac .MOD .flv .dv .ogg .wmv .3gp .flc ");
    return list.contains(suffix, Qt::CaseInsensitive);
}

bool stream_to_current_channel() {
    // The pane answers the chosen index; the stored value is true when index 0 is chosen.
    const QVariant v = detail::control(QStringLiteral("rbPrefStreamChannelTo"), false);
    if (v.typeId() == QMetaType::Bool)
        return !v.toBool();
    return v.toInt() == 1;
}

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

bool WebInterfaceIsRunning() {
    return controlBool(QStringLiteral("cbStartWebIf"), false);
}

} // namespace Globals
