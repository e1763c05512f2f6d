/*
 * Turns the text ffmpeg prints about an input into fields that can be read one by one. The
 * ffmpegClass constructor hands the text to ParseValues, which walks it line by line, keeps the
 * duration and gathers the stream lines, then builds a track object from each audio or video line.
 * The track objects take their own line apart while they are constructed. A part that is not found
 * leaves its field empty or 0. myPath is not filled here and has to be set before CreateInitString
 * puts it into InitArgs.
 */
#include "movies/FfmpegProbe.h"

#include "core/GlobalsTime.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

constexpr Qt::CaseSensitivity kNoCase = Qt::CaseInsensitive;

// Field n (from 1) of text at sep; empty beyond the last.
QString probeField(const QString& text, const QString& sep, int n) {
    // Empty fields count too. Split at blanks, "Stream #0:1(deu): Audio: mp2" has "#0:1(deu):" as
    // field 2 and "mp2" as field 4.
    const QStringList parts = text.split(sep);
    return n >= 1 && n <= parts.size() ? parts.at(n - 1) : QString();
}

// The leading number of a text ("16", "4.5x"); 0 without one.
double leadingNumber(const QString& text) {
    // The match may include leading blanks, which are trimmed before the conversion. "4.5x" gives
    // 4.5, while a text that starts with a letter gives 0.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?\\d*\\.?\\d+"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
}

// The line that begins at from, without its line end.
QString lineFrom(const QString& text, qsizetype from, qsizetype* end) {
    // end receives the index of the LF, or the text's size on the last line. Going on from end + 1
    // therefore either starts the next line or ends the caller's loop.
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

// One depth counter serves both kinds of bracket, and a closing one without an opener is ignored,
// so it cannot push the depth below 0 and hide later commas. An empty text gives one empty piece,
// so the result is never an empty list.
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

// Example: "Stream #0:1[0x102](deu): Audio: mp2, 48000 Hz, stereo, s16p, 192 kb/s" gives
// StreamPosition "0:1", language "(deu)", Codec "mp2", Samplerate "48000 Hz", Type "stereo",
// SampleWidth "s16p" and bitrate "192 kb/s". The values after "Audio: " are taken by position.
void AudioTrackFfmpegClass::setValues() {
    const QString& L = myString;
    // The blank before the 0 keeps "10 channels" from matching.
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
    // The position ends at whichever bracket comes first, since an id in square brackets, a
    // language in parentheses, both or neither may follow it. With neither, only the closing colon
    // has to go.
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
    // paren is still a valid index because s is not changed after the '#' is removed. The language
    // keeps its parentheses.
    if (paren >= 0) {
        const qsizetype close = s.indexOf(QLatin1Char(')'), paren);
        language = close >= 0 ? s.mid(paren, close - paren + 1) : s.mid(paren);
    }
    const qsizetype a = L.indexOf(QLatin1String("Audio: "), 0, kNoCase);
    const QStringList pieces = FfmpegText::splitTopLevel(a >= 0 ? L.mid(a + 7) : QString());
    // Only the first word counts, so "aac (LC)" gives "aac". value() returns an empty string for a
    // piece that does not exist.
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

// Example: "Stream #0:0[0x101]: Video: h264, yuv420p(tv, progressive), 720x576 [SAR 64:45 DAR
// 16:9], 25 fps" gives StreamPosition "0:0", PixelSize "720x576", RatioString "16:9" and
// FramesPerSecond " 25 fps". The label is what stands before ": Video", hence the 2 taken off.
void VideoTrackFfmpegClass::setValues() {
    const QString& L = myString;
    const qsizetype v = L.indexOf(QLatin1String("Video"), 0, kNoCase);
    const QString label = v >= 2 ? L.left(v - 2) : QString();
    // Without a '#', indexOf gives -1 and o becomes 0, so the label is then read from its start.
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
    // The size is found by its form, not its position. The first piece is left out because it
    // describes the codec, where a hexadecimal tag could look like a size.
    for (const QString& p : pieces.mid(1)) {
        const QRegularExpressionMatch m = sizeRe.match(p);
        if (m.hasMatch()) {
            PixelSize = m.captured(1);
            sizePiece = p;
            break;
        }
    }
    // The DAR stands in the same piece as the size because commas inside brackets do not split.
    // Without one the pixel size serves as the ratio: "720x576" becomes "720:576".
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

// Divides the two sides as they are written, fractions included; "16:9" gives about 1.78. DAR()
// cuts each side to a whole number first.
double VideoTrackFfmpegClass::AspectRatio() const {
    return leadingNumber(probeField(RatioString, QStringLiteral(":"), 1)) /
           leadingNumber(probeField(RatioString, QStringLiteral(":"), 2));
}

double VideoTrackFfmpegClass::DAR() const {
    // Whole numbers, as the ratio is written; a number beyond them reads as none.
    const auto whole = [](double v) {
        // The range is tested before the cast because converting a double that does not fit the
        // integer type is undefined. The cast cuts toward zero, so 2.35 becomes 2.
        return std::abs(v) < double(std::numeric_limits<qint32>::max()) ? double(qint32(v)) : 0.0;
    };
    const double a = whole(leadingNumber(probeField(RatioString, QStringLiteral(":"), 1)));
    const double b = whole(leadingNumber(probeField(RatioString, QStringLiteral(":"), 2)));
    return a / b;
}

// ---- the probe ----

ffmpegClass::ffmpegClass(const QString& probeText, const QString& inputName)
    : myInitString(probeText), myInputName(inputName) {
    ParseValues(probeText);
}

void ffmpegClass::ParseValues(const QString& T) {
    // Only a line that begins with its key counts: the input's name and its metadata (a title,
    // a broadcaster's service name) stand in the same text and may hold "Duration: " or
    // "Stream #" too.
    bool durationRead = false;
    qsizetype from = 0;
    while (from < T.size()) {
        qsizetype end = 0;
        const QString line = lineFrom(T, from, &end);
        from = end + 1;
        qsizetype blanks = 0;
        while (blanks < line.size() && line.at(blanks).isSpace())
            ++blanks;
        // The view points into line, so whatever is kept from it is copied with toString() before
        // the next round replaces line.
        const QStringView trimmed = QStringView(line).mid(blanks);
        if (!durationRead && trimmed.startsWith(QLatin1String("Duration: "), kNoCase)) {
            durationRead = true;
            const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
            // 10 is the length of "Duration: ". In "Duration: 00:45:10.52, start: 0" the comma is
            // at 21, so 11 characters are taken: "00:45:10.52". A length of -1 takes the rest of
            // the line.
            DurationString = trimmed.mid(10, comma < 0 ? -1 : comma - 10).trimmed().toString();
            // The range test that follows is written as a negation so that a NaN, which fails
            // every comparison, also ends up as 0.
            DurationSeconds = Globals::TimeStringToSeconds(DurationString);
            // A duration beyond what the dialog counts in is no duration.
            if (!(DurationSeconds >= 0 && DurationSeconds <= std::numeric_limits<qint32>::max()))
                DurationSeconds = 0;
            const qsizetype b = trimmed.indexOf(QLatin1String("bitrate: "), 0, kNoCase);
            if (b >= 0)
                InputBitrate = trimmed.mid(b + 9).trimmed().toString();
        } else if (trimmed.startsWith(QLatin1String("Stream #"), kNoCase)) {
            Streams << trimmed.toString();
        }
    }
    // Audio tracks keep the order of their lines, and GetAudioMapString counts in that order from
    // 0. Of several video lines the last one stays.
    for (const QString& line : std::as_const(Streams)) {
        if (line.contains(QLatin1String("Audio: "), kNoCase))
            myAudioTracks.append(AudioTrackFfmpegClass(line));
        else if (line.contains(QLatin1String("Video: "), kNoCase))
            myVideoTrack = std::make_shared<VideoTrackFfmpegClass>(line);
    }
}

// "00:45:10.52" becomes "00:45:11": the first six characters stay and the third field is rounded
// and padded to two digits.
QString ffmpegClass::DurationStringRounded() const {
    // "+ 0.0": a rounded "-0.4" is written "0".
    const double seconds = std::round(leadingNumber(probeField(DurationString, QStringLiteral(":"), 3))) + 0.0;
    return DurationString.left(6) + QString::number(seconds, 'f', 0).rightJustified(2, QLatin1Char('0'));
}

QString ffmpegClass::GetAudioMapString(int index) const {
    return index >= 0 && index < myAudioTracks.size() ? myAudioTracks.at(index).StreamPosition : QString();
}

// Writes the older "0.0" as "0:0", on a copy, so the track's own field keeps its form.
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

// The order matters to ffmpeg: "-ss" before "-i" seeks in the input, whereas after it the option
// would apply to the output.
void ffmpegClass::CreateInitString(bool startOn, const QString& start) {
    InitArgs.clear();
    if (startOn)
        InitArgs << QStringLiteral("-ss") << start;
    InitArgs << QStringLiteral("-i") << myPath;
}
