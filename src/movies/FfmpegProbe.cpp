#include "movies/FfmpegProbe.h"

#include "core/GlobalsTime.h"

#include <QRegularExpression>

#include <cmath>

namespace {

constexpr Qt::CaseSensitivity kNoCase = Qt::CaseInsensitive;

// Field n (from 1) of text at sep; empty beyond the last.
QString probeField(const QString& text, const QString& sep, int n) {
    const QStringList parts = text.split(sep);
    return n >= 1 && n <= parts.size() ? parts.at(n - 1) : QString();
}

// The leading number of a text ("16", "4.5x"); 0 without one.
double leadingNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?\\d*\\.?\\d+"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
}

// The line that begins at from, without its line end.
QString lineFrom(const QString& text, qsizetype from, qsizetype* end) {
    qsizetype lf = text.indexOf(QLatin1Char('\n'), from);
    if (lf < 0)
        lf = text.size();
    *end = lf;
    QString line = text.mid(from, lf - from);
    while (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

} // namespace

QStringList FfmpegText::splitTopLevel(const QString& text) {
    QStringList pieces;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('(') || c == QLatin1Char('['))
            ++depth;
        else if ((c == QLatin1Char(')') || c == QLatin1Char(']')) && depth > 0)
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            pieces << text.mid(start, i - start);
            start = i + 1;
        }
    }
    pieces << text.mid(start);
    return pieces;
}

// ---- audio ----

AudioTrackFfmpegClass::AudioTrackFfmpegClass(const QString& streamLine) : myString(streamLine) {
    setValues();
}

void AudioTrackFfmpegClass::setValues() {
    const QString& L = myString;
    if (L.contains(QLatin1String(" 0 channels"), kNoCase)) {
        HasNoChannels = true;
        return;
    }
    QString s = probeField(L, QStringLiteral(" "), 2);
    const qsizetype hash = s.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        s.remove(hash, 1);
    const qsizetype bracket = s.indexOf(QLatin1Char('['));
    const qsizetype paren = s.indexOf(QLatin1Char('('));
    qsizetype cut = -1;
    if (bracket >= 0 && (paren < 0 || bracket < paren))
        cut = bracket;
    else if (paren >= 0)
        cut = paren;
    if (cut >= 0) {
        StreamPosition = s.left(cut).trimmed();
    } else {
        StreamPosition = s.trimmed();
        if (StreamPosition.endsWith(QLatin1Char(':')))
            StreamPosition.chop(1);
    }
    if (paren >= 0) {
        const qsizetype close = s.indexOf(QLatin1Char(')'), paren);
        language = close >= 0 ? s.mid(paren, close - paren + 1) : s.mid(paren);
    }
    const qsizetype a = L.indexOf(QLatin1String("Audio: "), 0, kNoCase);
    const QStringList pieces = FfmpegText::splitTopLevel(a >= 0 ? L.mid(a + 7) : QString());
    Codec = pieces.value(0).trimmed().section(QLatin1Char(' '), 0, 0);
    Samplerate = pieces.value(1).trimmed();
    Type = pieces.value(2).trimmed();
    SampleWidth = pieces.value(3).trimmed();
    bitrate = pieces.value(4).trimmed();
}

QString AudioTrackFfmpegClass::details() const {
    return QStringList{Codec, language, SampleWidth, Samplerate, Type, bitrate}.join(QLatin1Char(' '));
}

// ---- video ----

VideoTrackFfmpegClass::VideoTrackFfmpegClass(const QString& streamLine) : myString(streamLine) {
    setValues();
}

void VideoTrackFfmpegClass::setValues() {
    const QString& L = myString;
    const qsizetype v = L.indexOf(QLatin1String("Video"), 0, kNoCase);
    const QString label = v >= 2 ? L.left(v - 2) : QString();
    const qsizetype o = label.indexOf(QLatin1Char('#')) + 1;
    qsizetype end = label.indexOf(QLatin1Char('['), o);
    if (end < 0)
        end = label.indexOf(QLatin1Char('('), o);
    if (end < 0)
        end = label.size();
    StreamPosition = label.mid(o, end - o);
    Codec = probeField(L, QStringLiteral(" "), 4) + QLatin1Char(' ') + probeField(L, QStringLiteral(" "), 5);

    const qsizetype w = L.indexOf(QLatin1String("Video: "), 0, kNoCase);
    // Newer ffmpeg writes "yuv420p(tv, progressive)": only top-level commas separate values.
    const QStringList pieces = FfmpegText::splitTopLevel(w >= 0 ? L.mid(w + 7) : QString());
    VideoType = pieces.value(1);
    static const QRegularExpression sizeRe(QStringLiteral("^\\s*(\\d+x\\d+)"));
    QString sizePiece;
    for (const QString& p : pieces.mid(1)) {
        const QRegularExpressionMatch m = sizeRe.match(p);
        if (m.hasMatch()) {
            PixelSize = m.captured(1);
            sizePiece = p;
            break;
        }
    }
    const qsizetype dar = sizePiece.indexOf(QLatin1String("DAR "), 0, kNoCase);
    if (dar >= 0) {
        const qsizetype r = dar + 4;
        qsizetype q = sizePiece.indexOf(QLatin1Char(']'), r);
        if (q < 0)
            q = sizePiece.size();
        RatioString = sizePiece.mid(r, q - r).trimmed();
    } else {
        RatioString = PixelSize;
        const qsizetype x = RatioString.indexOf(QLatin1Char('x'));
        if (x >= 0)
            RatioString[x] = QLatin1Char(':');
    }
    for (const QString& p : pieces) {
        if (p.contains(QLatin1String(" fps"), kNoCase)) {
            FramesPerSecond = p;
            break;
        }
    }
}

double VideoTrackFfmpegClass::AspectRatio() const {
    return leadingNumber(probeField(RatioString, QStringLiteral(":"), 1)) /
           leadingNumber(probeField(RatioString, QStringLiteral(":"), 2));
}

double VideoTrackFfmpegClass::DAR() const {
    const qint32 a = qint32(leadingNumber(probeField(RatioString, QStringLiteral(":"), 1)));
    const qint32 b = qint32(leadingNumber(probeField(RatioString, QStringLiteral(":"), 2)));
    return double(a) / double(b);
}

// ---- the probe ----

ffmpegClass::ffmpegClass(const QString& probeText, const QString& inputName)
    : myInitString(probeText), myInputName(inputName) {
    ParseValues(probeText);
}

void ffmpegClass::ParseValues(const QString& T) {
    qsizetype f = 0;
    const qsizetype d = T.indexOf(QLatin1String("Duration: "), 0, kNoCase);
    if (d >= 0) {
        qsizetype e = T.indexOf(QLatin1Char(','), d + 10);
        const qsizetype lf = T.indexOf(QLatin1Char('\n'), d);
        if (e < 0 || (lf >= 0 && lf < e))
            e = lf >= 0 ? lf : T.size();
        DurationString = T.mid(d + 10, e - d - 10).trimmed();
        DurationSeconds = Globals::TimeStringToSeconds(DurationString);
        f = d;
    }
    const qsizetype b = T.indexOf(QLatin1String("bitrate: "), 0, kNoCase);
    if (b >= 0) {
        InputBitrate = lineFrom(T, b + 9, &f).trimmed();
    }
    for (;;) {
        const qsizetype k = T.indexOf(QLatin1String("Stream #"), f, kNoCase);
        if (k < 0)
            break;
        Streams << lineFrom(T, k, &f);
    }
    for (const QString& line : std::as_const(Streams)) {
        if (line.contains(QLatin1String("Audio: "), kNoCase))
            myAudioTracks.append(AudioTrackFfmpegClass(line));
        else if (line.contains(QLatin1String("Video: "), kNoCase))
            myVideoTrack = std::make_shared<VideoTrackFfmpegClass>(line);
    }
}

QString ffmpegClass::DurationStringRounded() const {
    const double seconds = std::round(leadingNumber(probeField(DurationString, QStringLiteral(":"), 3)));
    return DurationString.left(6) + QString::number(qint64(seconds)).rightJustified(2, QLatin1Char('0'));
}

QString ffmpegClass::GetAudioMapString(int index) const {
    return index >= 0 && index < myAudioTracks.size() ? myAudioTracks.at(index).StreamPosition : QString();
}

QString ffmpegClass::GetVideoMapString() const {
    if (!myVideoTrack)
        return QString();
    QString s = myVideoTrack->StreamPosition;
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        s[dot] = QLatin1Char(':');
    return s;
}

double ffmpegClass::InputDAR() const {
    return myVideoTrack ? myVideoTrack->DAR() : 0;
}

void ffmpegClass::CreateInitString(bool startOn, const QString& start) {
    InitArgs.clear();
    if (startOn)
        InitArgs << QStringLiteral("-ss") << start;
    InitArgs << QStringLiteral("-i") << myPath;
}
