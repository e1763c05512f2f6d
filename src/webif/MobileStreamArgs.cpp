#include "webif/MobileStreamArgs.h"

#include "platform/sys/Desktop.h"
#include "platform/sys/PathBytes.h"
#include "receiver/GlobalsPrograms.h"

namespace MobileStreamArgs {

namespace {

// A file as VLC is to open it. Its argument list cannot carry a byte that is not UTF-8, so a path
// that holds one (a film named in Latin-1 by an older PC tool) goes as a file address, whose
// percent-encoded bytes VLC opens as they are.
QString localInput(const QString& path) {
    if (!PathBytes::holdsKeptBytes(path))
        return path;
    return QString::fromLatin1(Desktop::localUrl(path).toEncoded());
}

// Numbers go into the chain in their plain form ("0400" gives "400").
QString plain(const QString& number) {
    return QString::number(number.trimmed().toLongLong());
}

QString check(const Settings& s, bool withAudio) {
    const QList<QPair<QString, QString>> checks{
        {QStringLiteral("efNetWorkVideoBitRate"), s.videoRate},
        {QStringLiteral("efNetworkAudioBitrate"), withAudio ? s.audioRate : QStringLiteral("1")},
        {QStringLiteral("efNetworkVideoWidth"), s.width},
        {QStringLiteral("efNetworkStreamPort"), s.port}};
    for (const auto& [name, value] : checks) {
        const QString error = Globals::CheckNetworkStreamValue(name, value);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

QString x264Baseline(const QString& videoRate) {
    return QStringLiteral("venc=x264{profile=baseline,keyint=50,bframes=0,no-cabac,ref=1,vbv-maxrate=") +
           videoRate +
           QStringLiteral(",vbv-bufsize=128,aq-mode=0,no-mbtree,partitions=none,no-weightb,weightp=0,me=dia,"
                          "subme=0,no-mixed-refs,no-8x8dct,trellis=0,level=1.3}");
}

QString httpTs(const QString& port) {
    return QStringLiteral(":standard{mux=ts,dst=:") + port + QStringLiteral(",access=http}");
}

// H.264 baseline (with AAC when there is sound), as Android's own players take it.
QString baselineTranscode(const QString& vb, const QString& ab, bool withAudio,
                          const QString& extraTranscode) {
    return QStringLiteral("#transcode{vcodec=h264,vb=") + vb + QLatin1Char(',') + x264Baseline(vb) +
           extraTranscode +
           (withAudio ? QStringLiteral(",acodec=mp4a,ab=") + ab + QStringLiteral(",samplerate=44100")
                      : QString()) +
           QLatin1Char('}');
}

// extraTranscode goes inside the transcode braces (the picture's frame rate).
QString chain(Device device, const Settings& s, bool withAudio, const QString& extraTranscode = QString()) {
    const QString vb = plain(s.videoRate);
    const QString ab = plain(s.audioRate) + s.channels;
    const QString port = plain(s.port);
    switch (device) {
    case Device::AndroidInternet:
        if (withAudio)
            return QStringLiteral("#transcode{vcodec=h264,ab=") + ab + QStringLiteral(",vb=") + vb +
                   extraTranscode + QStringLiteral("}:standard{access=http,mux=ts{use-key-frames},dst=:") +
                   port + QLatin1Char('}');
        // Its address is the HTTP one: the baseline picture served over HTTP.
        return baselineTranscode(vb, ab, false, extraTranscode) + httpTs(port);
    case Device::AndroidLocal:
        // RTP announced by RTSP; the viewers' login (sout-rtsp-user/pwd) is in the run's
        // private config file, as for the HTTP streams.
        return baselineTranscode(vb, ab, withAudio, extraTranscode) +
               QStringLiteral(":rtp{sdp=rtsp://0.0.0.0:") + port +
               QStringLiteral("/stream.sdp,caching=2000}");
    case Device::WindowsPhone:
        // MMS also without sound: the phone is sent to the MMS address whatever it streams.
        return QStringLiteral("#transcode{vcodec=mp1v,vb=") + vb + extraTranscode +
               (withAudio ? QStringLiteral(",acodec=mp3,ab=") + ab : QString()) +
               QStringLiteral("}:std{access=mmsh,mux=asfh,dst=0.0.0.0:") + port +
               QStringLiteral("/stream.asf}");
    case Device::Other:
        break;
    }
    return QStringLiteral("#transcode{vcodec=") + s.codec + QStringLiteral(",vb=") + vb + extraTranscode +
           (withAudio ? QStringLiteral(",acodec=mp4a,ab=") + ab : QString()) + QLatin1Char('}') +
           httpTs(port);
}

QStringList tail(const Settings& s, bool withAudio) {
    QStringList o;
    if (withAudio && s.allAudio)
        o << QStringLiteral("--sout-all");
    o << QStringLiteral("--sout-transcode-width=") + plain(s.width);
    if (!withAudio)
        o << QStringLiteral("--no-audio");
    else if (s.deinterlace)
        o << QStringLiteral("--sout-transcode-deinterlace");
    return o;
}

Args withOutput(QStringList head, const Args& out, const QStringList& after = {}) {
    if (!out.ok())
        return out;
    return Args{head + out.args + after, QString()};
}

Args outputWith(Device device, const Settings& s, bool withAudio, const QString& extraTranscode) {
    Args a;
    a.error = check(s, withAudio);
    if (a.ok())
        a.args = QStringList{QStringLiteral("--sout"), chain(device, s, withAudio, extraTranscode)} +
                 tail(s, withAudio);
    return a;
}

QString seconds(qint64 start) {
    return QString::number(start < 0 ? 0 : start);
}
} // namespace

Device deviceKind(bool isAndroid, bool isWindowsMobile7, bool loggedInViaInternet) {
    if (isAndroid)
        return loggedInViaInternet ? Device::AndroidInternet : Device::AndroidLocal;
    return isWindowsMobile7 ? Device::WindowsPhone : Device::Other;
}

Args output(Device device, const Settings& s, bool withAudio) {
    return outputWith(device, s, withAudio, QString());
}

QString audioTrack(qint32 track) {
    return QStringLiteral("--audio-track=") + QString::number(track < 0 ? 0 : track);
}

Args live(const QString& input, Device device, const Settings& s, const QString& audioOption) {
    QStringList after;
    if (!audioOption.isEmpty())
        after << audioOption;
    after << QStringLiteral("--sout-transcode-soverlay");
    return withOutput({input}, output(device, s, true), after);
}

Args file(const QString& path, qint64 startSeconds, qint32 track, Device device, const Settings& s) {
    return withOutput({QStringLiteral("--start-time"), seconds(startSeconds), localInput(path)},
                      output(device, s, true),
                      {audioTrack(track), QStringLiteral("--sout-transcode-soverlay")});
}

Args recording(const QString& input, qint64 startSeconds, qint32 track, Device device, const Settings& s) {
    return withOutput(
        {QStringLiteral("--input-fast-seek"), QStringLiteral("--start-time"), seconds(startSeconds), input},
        output(device, s, true), {audioTrack(track)});
}

Args picture(const QString& path, Device device, const Settings& s) {
    return withOutput(
        {localInput(path), QStringLiteral("--image-duration=-1"), QStringLiteral("--image-fps=25")},
        outputWith(device, s, false, QStringLiteral(",fps=25")));
}

Args camera(Device device, const Settings& s) {
    return withOutput({QStringLiteral("v4l2://"), QStringLiteral("-vvv")}, output(device, s, false));
}

Args screen(Device device, const Settings& s) {
    return withOutput({QStringLiteral("screen://"), QStringLiteral("-vvv")}, output(device, s, false));
}

QString httpAddress(const QString& login, const QString& host, const QString& port) {
    return QStringLiteral("http://") + login + host + QLatin1Char(':') + port;
}

QString mmsAddress(const QString& login, const QString& host, const QString& port) {
    return QStringLiteral("mms://") + login + host + QLatin1Char(':') + port + QStringLiteral("/stream.asf");
}

QString rtspAddress(const QString& login, const QString& host, const QString& port) {
    return QStringLiteral("rtsp://") + login + host + QLatin1Char(':') + port + QStringLiteral("/stream.sdp");
}

} // namespace MobileStreamArgs
