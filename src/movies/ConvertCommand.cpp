/*
 * Turns conversion settings into the argument list for one ffmpeg run. A preset is first laid over
 * base settings, with out-of-range values replaced; outputOptions then combines these settings,
 * the probed tracks and the user's own code into options, and forExport adds the program, the
 * overwrite guard, the input arguments and the output name. Own code is split into words by shell
 * quoting rules but never run through a shell, and the word writer does the reverse. Failures come
 * back as an error text in the result, to be checked before the arguments are used.
 */
#include "movies/ConvertCommand.h"

#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "movies/ConversionPresets.h"
#include "movies/FfmpegProbe.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/PathBytes.h"
#include "receiver/GlobalsPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool sameText(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Counts colon-separated parts: "0:0:0" has 3, and an empty text still has 1.
qsizetype fieldCount(const QString& text) {
    return text.split(QLatin1Char(':')).size();
}

bool isOctal(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('7');
}

// The value of the hexadecimal digit at code[i], -1 where there is none.
int hexValue(const QString& code, qsizetype i) {
    if (i >= code.size())
        return -1;
    const char16_t c = code.at(i).unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    // Setting bit 0x20 folds capitals to small letters, so 'A' (0x41) becomes 'a' (0x61) and gives
    // 10.
    if ((c | 0x20) >= u'a' && (c | 0x20) <= u'f')
        return (c | 0x20) - u'a' + 10;
    return -1;
}

// The text of $'...' whose opening quote is at code[open]; *close ends at its closing quote, -1
// when there is none. Escapes as a POSIX shell reads them there; bytes that make no UTF-8 are kept
// as such.
QString dollarQuoted(const QString& code, qsizetype open, qsizetype* close) {
    // Collected as bytes, since one character may be spread over several escapes: \303\251 is "é"
    // only once both bytes are there.
    QByteArray bytes;
    qsizetype i = open + 1;
    for (; i < code.size() && code.at(i) != QLatin1Char('\''); ++i) {
        const QChar c = code.at(i);
        // A backslash at the very end has nothing to escape and is taken as a plain character; the
        // loop then ends without a closing quote.
        if (c != QLatin1Char('\\') || i + 1 >= code.size()) {
            // A character beyond the first plane is a pair: both halves go together.
            qsizetype n = c.isHighSurrogate() && i + 1 < code.size() ? 2 : 1;
            bytes += PathBytes::encode(code.mid(i, n));
            i += n - 1;
            continue;
        }
        const QChar e = code.at(++i);
        // Pairs of escape letter and resulting byte, walked two at a time. The literal is broken
        // after each \x1b because the E or f that follows would otherwise be read as another hex
        // digit.
        static const char kSimple[] = "a\ab\be\x1b"
                                      "E\x1b"
                                      "f\fn\nr\rt\tv\v\\\\'\'\"\"?\?";
        const char* simple = nullptr;
        for (const char* s = kSimple; *s; s += 2)
            if (e == QLatin1Char(s[0]))
                simple = s;
        if (simple) {
            bytes += simple[1];
        } else if (isOctal(e)) {
            // The first digit is already at i, and at most three are read: \101 gives 65, "A".
            // Three digits can exceed a byte, so \777 (511) is cut to 255.
            int value = 0;
            for (int n = 0; n < 3 && i < code.size() && isOctal(code.at(i)); ++n, ++i)
                value = value * 8 + (code.at(i).unicode() - '0');
            // The digit loop stops one past the last digit; stepping back lets the outer loop's
            // increment land on the next unread character.
            --i;
            bytes += char(value & 0xFF);
        } else if (e == QLatin1Char('x') && hexValue(code, i + 1) >= 0) {
            int value = 0;
            // Here i stays on the last character used and the digit is looked up at i + 1, so no
            // step back is needed. \x41g gives "A", and the g is read as ordinary text.
            for (int n = 0; n < 2 && hexValue(code, i + 1) >= 0; ++n, ++i)
                value = value * 16 + hexValue(code, i + 1);
            bytes += char(value);
        } else {
            // An escape the shell does not know stays as it was typed.
            bytes += '\\';
            bytes += PathBytes::encode(QString(e));
        }
    }
    *close = i < code.size() ? i : -1;
    return PathBytes::decode(bytes);
}

// A character a text field would hide or lose, or a byte kept of a name that is no UTF-8. A
// no-break space looks like a blank, and the text area shows U+2028, U+2029, U+FDD0 and U+FDD1 as
// line breaks (U+2029 and the last two it cannot hold at all).
bool needsEscape(const QString& text, qsizetype i) {
    const char16_t c = text.at(i).unicode();
    return c < 0x20 || c == 0x7F || c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 ||
           PathBytes::isKeptByteAt(text, i);
}

// The character at text[i] as the bytes of $'\ooo...'.
QString octalEscapes(const QString& text, qsizetype i) {
    // A kept byte is stored as 0xDC00 plus its value, so 0xDCE9 gives back 0xE9 and is written
    // \351. Other characters go through UTF-8: a no-break space becomes \302\240.
    const QByteArray bytes = PathBytes::isKeptByteAt(text, i)
                                 ? QByteArray(1, char(text.at(i).unicode() - 0xDC00))
                                 : QString(text.at(i)).toUtf8();
    QString out;
    // Padded to three digits, the most dollarQuoted takes for one byte, so no later digit can be
    // read into it. Without the uchar cast, bytes above 0x7F would be negative where char is
    // signed.
    for (const char b : bytes)
        out += QLatin1Char('\\') + QString::number(uchar(b), 8).rightJustified(3, QLatin1Char('0'));
    return out;
}

} // namespace

// ---- own code ----

QStringList FfmpegArgs::split(const QString& code, QString* error) {
    // Only quoting is interpreted: variables, wildcards and pipes stay plain text. Neighbouring
    // pieces join into one word, so a'b c'"d" becomes the single argument "ab cd".
    QStringList args;
    QString word;
    // Kept apart from the word's text, because '' is a word with no characters and still has to
    // give an empty argument.
    bool inWord = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('$') && i + 1 < code.size() && code.at(i + 1) == QLatin1Char('\'')) {
            qsizetype close = -1;
            const QString text = dollarQuoted(code, i + 1, &close);
            if (close < 0) {
                if (error)
                    *error = QStringLiteral("The ffmpeg code has a $' without its closing '.");
                return {};
            }
            word += text;
            inWord = true;
            // Left on the closing quote; the loop's own increment moves past it. The other quote
            // branches end the same way.
            i = close;
        } else if (c == QLatin1Char('\'')) {
            const qsizetype close = code.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0) {
                if (error)
                    *error = QStringLiteral("The ffmpeg code has a ' without its closing '.");
                return {};
            }
            word += code.mid(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            for (; j < code.size() && code.at(j) != QLatin1Char('"'); ++j) {
                // Inside double quotes a backslash keeps only these characters literal.
                if (code.at(j) == QLatin1Char('\\') && j + 1 < code.size() &&
                    QStringLiteral("\"\\$`\n").contains(code.at(j + 1))) {
                    // Skips the backslash: \" gives a bare quote, and a backslash before a line
                    // break disappears together with it. Before another character, as in "\d", the
                    // backslash stays in the word.
                    ++j;
                    if (code.at(j) == QLatin1Char('\n'))
                        continue;
                }
                word += code.at(j);
            }
            if (j >= code.size()) {
                if (error)
                    *error = QStringLiteral("The ffmpeg code has a \" without its closing \".");
                return {};
            }
            inWord = true;
            i = j;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < code.size()) {
                ++i;
                if (code.at(i) != QLatin1Char('\n')) {
                    word += code.at(i);
                    inWord = true;
                }
            }
        } else if (c.isSpace()) {
            if (inWord)
                args << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        args << word;
    // Blank code also returns an empty list, so only the error text tells success from failure;
    // clearing it keeps an earlier message from being mistaken for a new one.
    if (error)
        error->clear();
    return args;
}

// Works on words that are already split, so a path with blanks or quotes stays inside its one
// argument and needs no quoting.
QStringList FfmpegArgs::fillPlaceholders(QStringList args, const QString& input, const QString& output) {
    static const QString kIn = QStringLiteral("#IN_FILE#");
    static const QString kOut = QStringLiteral("#OUT_FILE#");
    // With no output name the placeholder is left standing in the arguments.
    bool outputDone = output.isEmpty();
    for (QString& a : args) {
        a.replace(kIn, input, Qt::CaseInsensitive);
        if (!outputDone) {
            const qsizetype at = a.indexOf(kOut, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                a.replace(at, kOut.size(), output);
                // Only the first output placeholder in the whole list is filled, while the input
                // placeholder is filled wherever it occurs.
                outputDone = true;
            }
        }
    }
    return args;
}

// Writes an argument so that split reads the same argument back. Text of harmless characters stays
// bare; the rest becomes a chain of '...' and $'...' pieces: an a, a tab and "b c" give
// 'a'$'\011''b c'.
QString FfmpegArgs::word(const QString& arg) {
    // Anchored at the very end: "$" would also match before a closing line feed.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_@%+=:,./#-]+")));
    if (plain.match(arg).hasMatch())
        return arg;
    QString out;
    // True while a '...' piece is open. It has to be closed before a $'...' piece begins, and once
    // more at the end.
    bool quoted = false;
    for (qsizetype i = 0; i < arg.size(); ++i) {
        if (needsEscape(arg, i)) {
            if (quoted)
                out += QLatin1Char('\'');
            quoted = false;
            out += QStringLiteral("$'");
            for (; i < arg.size() && needsEscape(arg, i); ++i)
                out += octalEscapes(arg, i);
            // The inner loop stopped on the first character that needs no escape; the outer
            // increment has to reach that one next.
            --i;
            out += QLatin1Char('\'');
            continue;
        }
        if (!quoted)
            out += QLatin1Char('\'');
        quoted = true;
        // No escape exists inside single quotes, so the piece is closed, an escaped quote added
        // and a new piece opened: it's becomes 'it'\''s'.
        if (arg.at(i) == QLatin1Char('\''))
            out += QStringLiteral("'\\''");
        else
            out += arg.at(i);
    }
    if (quoted)
        out += QLatin1Char('\'');
    // An empty argument has to be written as '' or it would vanish when the line is split again.
    return out.isEmpty() ? QStringLiteral("''") : out;
}

QString FfmpegArgs::codeLine(const QStringList& args) {
    QStringList words;
    for (const QString& a : args)
        words << word(a);
    return words.join(QLatin1Char(' '));
}

// Leaves the quoting to Globals::ShellQuoted and not to word(). With an empty program name only
// the arguments are shown.
QString FfmpegArgs::displayLine(const QString& program, const QStringList& args) {
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_@%+=:,./#-]+")));
    QStringList words;
    for (const QString& a : program.isEmpty() ? args : QStringList{program} + args)
        words << (plain.match(a).hasMatch() ? a : Globals::ShellQuoted(a));
    return words.join(QLatin1Char(' '));
}

// ---- settings ----

QStringList ConvertSettings::h264Presets() {
    // "none" takes row 0, so the nine ffmpeg names are rows 1 to 9 and "medium" is row 6.
    // fromPreset checks against this range, so a changed list needs a changed limit there.
    return QStringList{QStringLiteral("none")} +
           QStringLiteral("ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow")
               .split(QStringLiteral(", "));
}

bool ConvertSettings::h264Codec(const QString& codec) {
    return sameText(codec, "libx264") || sameText(codec, "h264");
}

// The base supplies what a preset does not hold: the audio rows and whether the end counts as a
// duration stay as they were.
ConvertSettings ConvertSettings::fromPreset(const ConversionPresetClass& p, const ConvertSettings& base) {
    ConvertSettings s = base;
    s.aBitrate = p.aBitrate;
    // A channel count outside 0 to 2 leaves the base's value in place.
    if (p.aChannels >= 0 && p.aChannels <= 2)
        s.aChannels = p.aChannels;
    s.aCodec = p.aCodec;
    s.codeMode = p.AddUseCode ? Code::Use : Code::Add;
    s.aSampleRate = p.aSamplerate;
    s.deinterlace = p.Deinterlace;
    s.ownCode = p.ExtraCode;
    s.vBitrate = p.vBitrate;
    s.vCodec = p.vCodec;
    s.height = p.vHeight;
    s.width = p.vWidth;
    s.videoOn = p.VideoON;
    s.audioOn = p.AudioON;
    s.h264PresetRow = p.h264Preset >= 0 && p.h264Preset <= 9 ? p.h264Preset : 0;
    // Choosing a speed preset empties the bitrate: the preset rules the quality.
    if (s.h264PresetRow > 0)
        s.vBitrate.clear();
    s.allAudioTracks = p.AllAudioTracks;
    s.ratioWidth = p.RatioWidth;
    s.ratioHeight = p.RatioHeight;
    s.start = p.StartPosition.trimmed().isEmpty() ? QStringLiteral("0:0:0") : p.StartPosition;
    s.startOn = p.StartPositionEnabled;
    // An end without exactly three parts, such as "1:30", is reset to zero, and a crop needs four,
    // as in "640:480:0:0". The start above is replaced only when blank.
    s.end = fieldCount(p.EndPosition) == 3 ? p.EndPosition : QStringLiteral("0:0:0");
    s.endOn = p.EndPositionEnabled;
    s.crop = fieldCount(p.CropString) == 4 ? p.CropString : QStringLiteral("0:0:0:0");
    s.cropOn = p.CropEnabled;
    s.twoPass = p.TwoPass;
    return s;
}

ConvertSettings ConvertSettings::fromPreset(const ConversionPresetClass& p) {
    return fromPreset(p, ConvertSettings());
}

// ---- options ----

namespace ConvertCommand {

// Expected length of the result in seconds. With a start of 0:1:0 and an end of 0:3:0 it is 120,
// or 180 when the end is itself a duration; without an end, a 600 second film gives 540. It can be
// zero or negative, which outputOptions tests.
double realDuration(const ConvertSettings& s, double durationSeconds) {
    const double start = s.startOn ? Globals::TimeStringToSeconds(s.start) : 0;
    if (!s.endOn)
        return durationSeconds - start;
    const double end = Globals::TimeStringToSeconds(s.end);
    return s.endIsDuration ? end : end - start;
}

namespace {

// Own code in "Add code:" mode: filters join the generated filter chains (ffmpeg keeps only
// the last -vf or -af), everything else stays in place.
struct OwnCodeParts {
    QStringList args, videoFilters, audioFilters;
};

OwnCodeParts takeFilters(const QStringList& code) {
    OwnCodeParts parts;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QString& a = code.at(i);
        const bool video = a == QLatin1String("-vf") || a == QLatin1String("-filter:v");
        const bool audio = a == QLatin1String("-af") || a == QLatin1String("-filter:a");
        // A filter option that is the last word has no value to take and stays among the ordinary
        // arguments. From "-vf hflip -g 50", hflip goes to the video filters and "-g 50" remains.
        if ((video || audio) && i + 1 < code.size()) {
            (video ? parts.videoFilters : parts.audioFilters) << code.at(i + 1);
            ++i;
        } else {
            parts.args << a;
        }
    }
    return parts;
}

// "auto" asked ffmpeg to keep the source's quality (-sameq, which ffmpeg no longer knows):
// the encoder's own quality scale does that now.
QStringList sameQuality(const QString& codec) {
    const QString c = codec.trimmed().toLower();
    if (c == QLatin1String("libx264") || c == QLatin1String("h264"))
        return {QStringLiteral("-crf"), QStringLiteral("18")};
    // The empty entry stands for no codec chosen, which gets the quality scale too. An encoder not
    // listed gets no quality option at all.
    static const QStringList scaled{QStringLiteral("mpeg4"), QStringLiteral("mpeg2video"), QStringLiteral("mpeg1video"),
                                    QStringLiteral("flv"), QString()};
    if (scaled.contains(c))
        return {QStringLiteral("-q:v"), QStringLiteral("2")};
    return {};
}

} // namespace

ConvertOptions outputOptions(const ConvertSettings& s, const ffmpegClass& probe) {
    ConvertOptions out;
    out.vBitrateShown = s.vBitrate;
    QStringList& a = out.args;
    const int rowCount = s.audioRowTracks.size();
    // Once one -map is given, ffmpeg takes only mapped streams. So as soon as an audio track is
    // picked by hand, the video has to be mapped as well; otherwise ffmpeg makes its own choice of
    // streams.
    const bool mapStreams = s.audioRow > 0 || s.allAudioTracks;

    OwnCodeParts own;
    if (s.codeMode != ConvertSettings::Code::None && !s.ownCode.trimmed().isEmpty()) {
        QString error;
        const QStringList code = FfmpegArgs::split(s.ownCode, &error);
        if (!error.isEmpty()) {
            out.error = error;
            return out;
        }
        // The own code replaces all generated options, so start and end are not applied and the
        // duration is that of the whole film.
        if (s.codeMode == ConvertSettings::Code::Use) {
            out.args = code;
            out.realDuration = probe.DurationSeconds;
            return out;
        }
        own = takeFilters(code);
    } else if (s.codeMode == ConvertSettings::Code::Use) {
        // Blank code in this mode means no options; the generated ones do not step in.
        out.realDuration = probe.DurationSeconds;
        return out;
    }

    QStringList videoFilters;
    // Kept apart from the other filters, since crop and own filters must come before it. A width
    // of 720 without a height gives scale=720:-2, where -2 makes ffmpeg choose an even height that
    // fits the ratio.
    QStringList scale;
    if (!s.videoOn) {
        a << QStringLiteral("-vn");
    } else {
        if (mapStreams && probe.myVideoTrack)
            a << QStringLiteral("-map") << probe.GetVideoMapString();
        if (s.vCodec.trimmed().compare(QLatin1String("Pass through"), Qt::CaseInsensitive) == 0) {
            a << QStringLiteral("-vcodec") << QStringLiteral("copy");
        } else {
            if (s.h264PresetShown() && s.h264PresetRow > 0)
                a << QStringLiteral("-preset") << ConvertSettings::h264Presets().value(s.h264PresetRow);
            if (s.deinterlace)
                videoFilters << QStringLiteral("yadif=1");
            if (!s.vCodec.isEmpty())
                a << QStringLiteral("-vcodec") << s.vCodec;
            if (s.vBitrate == QLatin1String("auto")) {
                a << sameQuality(s.vCodec);
            } else if (!s.vBitrate.isEmpty()) {
                QString rate = s.vBitrate;
                // A rate such as "2M" is passed on unchanged. "1500k" and "1500" both become 1500k
                // for ffmpeg and 1500 for display; removing the k first prevents a double one.
                if (rate.contains(QLatin1Char('M'), Qt::CaseInsensitive)) {
                    a << QStringLiteral("-b:v") << rate;
                } else {
                    rate.remove(QLatin1Char('k'), Qt::CaseInsensitive);
                    out.vBitrateShown = rate;
                    a << QStringLiteral("-b:v") << rate + QLatin1Char('k');
                }
            }
            // "-s 720x" (a width alone) is refused: the height follows the picture's ratio.
            if (!s.width.isEmpty())
                scale << QStringLiteral("scale=") + s.width + QLatin1Char(':') +
                             (s.height.isEmpty() ? QStringLiteral("-2") : s.height);
            if (!s.ratioWidth.trimmed().isEmpty() && !s.ratioHeight.trimmed().isEmpty())
                a << QStringLiteral("-aspect") << s.ratioWidth + QLatin1Char(':') + s.ratioHeight;
        }
    }

    if (!s.audioOn) {
        a << QStringLiteral("-an");
    } else {
        // Either every listed row or just the chosen one; with all tracks wanted and no rows
        // listed, no audio option is written.
        QList<int> rows;
        if (s.allAudioTracks) {
            for (int r = 0; r < rowCount; ++r)
                rows << r;
        } else {
            rows << s.audioRow;
        }
        for (int row : rows) {
            // A row names its own probe track: tracks without channels have no row.
            if (mapStreams)
                a << QStringLiteral("-map") << probe.GetAudioMapString(s.audioRowTracks.value(row, row));
            if (s.aCodec.trimmed().compare(QLatin1String("Pass through"), Qt::CaseInsensitive) == 0) {
                a << QStringLiteral("-acodec") << QStringLiteral("copy");
                // A copied stream is not encoded again, so channels, bitrate and sample rate are
                // left out for it.
                continue;
            }
            if (s.aChannels > 0)
                a << QStringLiteral("-ac") << QString::number(s.aChannels);
            if (sameText(s.aCodec, "aac"))
                a << QStringLiteral("-acodec") << QStringLiteral("aac") << QStringLiteral("-strict")
                  << QStringLiteral("experimental");
            else if (!s.aCodec.isEmpty())
                a << QStringLiteral("-acodec") << s.aCodec;
            if (!s.aBitrate.isEmpty())
                a << QStringLiteral("-b:a") << s.aBitrate + QLatin1Char('k');
            if (!s.aSampleRate.isEmpty())
                a << QStringLiteral("-ar") << s.aSampleRate;
        }
    }

    // Placed after the generated options, so an option the user gives again comes later than the
    // generated one.
    a << own.args;

    if (s.endOn) {
        // -t expects a length. What was typed is already one if it is meant as a duration or if
        // nothing is cut from the start; otherwise it is a point in time, and the start has to be
        // subtracted.
        const bool endAsTyped = s.endIsDuration || !s.startOn;
        const double length = realDuration(s, probe.DurationSeconds);
        // An end equal to the start is refused too, as the length would be 0.
        if (!(length > 0) && !endAsTyped) {
            out.error = QStringLiteral("The end lies before the start.");
            return out;
        }
        a << QStringLiteral("-t") << (endAsTyped ? s.end : Globals::SecondsToTimeString(length, true));
    }
    out.realDuration = realDuration(s, probe.DurationSeconds);

    // ffmpeg keeps only the last -vf: deinterlacing, crop (in the source's pixels), the own
    // filters and the scaling go into one chain, in this order.
    if (s.cropOn)
        videoFilters << QStringLiteral("crop=") + s.crop;
    // With deinterlacing, a crop of 640:480:0:0, an own hflip and a width of 320, the chain reads
    // yadif=1,crop=640:480:0:0,hflip,scale=320:-2.
    videoFilters << own.videoFilters << scale;
    if (s.videoOn && !videoFilters.isEmpty())
        a << QStringLiteral("-vf") << videoFilters.join(QLatin1Char(','));
    if (s.audioOn && !own.audioFilters.isEmpty())
        a << QStringLiteral("-af") << own.audioFilters.join(QLatin1Char(','));
    return out;
}

// A first pass serves to meet a given bitrate, so an empty one or "auto" rules it out. fromPreset
// clears the bitrate when a speed preset is chosen, so such settings run in one pass.
bool twoPassApplies(const ConvertSettings& s) {
    static const QStringList encoders{QStringLiteral("libx264"),    QStringLiteral("h264"),
                                      QStringLiteral("mpeg4"),      QStringLiteral("mpeg2video"),
                                      QStringLiteral("mpeg1video"), QStringLiteral("flv")};
    const QString rate = s.vBitrate.trimmed();
    return s.twoPass && s.codeMode != ConvertSettings::Code::Use && s.videoOn &&
           encoders.contains(s.vCodec.trimmed(), Qt::CaseInsensitive) && !rate.isEmpty() &&
           rate.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0;
}

Command forExport(const ConvertSettings& s, const ffmpegClass& probe, const QString& output, bool overwrite) {
    Command c;
    c.program = Globals::getFfmpegPath();
    const ConvertOptions o = outputOptions(s, probe);
    c.duration = o.realDuration;
    // On this and the next failure the argument list stays empty, though program and duration are
    // already set.
    if (!o.ok()) {
        c.error = o.error;
        return c;
    }
    // Checked whatever the overwrite choice: with -y, ffmpeg would empty the very file it is
    // reading.
    if (!probe.myInputMovieFile.isEmpty() && sameFile(probe.myInputMovieFile, output)) {
        c.error = QStringLiteral("The output file would overwrite the input file.");
        return c;
    }
    // One of the two is always given, because without them ffmpeg stops to ask when the output
    // exists.
    const QString guard = overwrite ? QStringLiteral("-y") : QStringLiteral("-n");
    if (s.codeMode == ConvertSettings::Code::Use) {
        // Input and output get in only through the placeholders in the user's code; neither is
        // appended here.
        c.args << guard << FfmpegArgs::fillPlaceholders(o.args, probe.myPath, output);
        return c;
    }
    // The order matters: ffmpeg applies options to the file named after them, so the output name
    // has to come last.
    c.args << probe.InitArgs << guard << o.args << output;
    // Only a flag for the caller; no pass options are added to the arguments here.
    c.twoPass = twoPassApplies(s);
    return c;
}

// Compares resolved paths, so one file reached through a link or through ".." is recognised. An
// empty path equals nothing, not even another empty one.
bool sameFile(const QString& a, const QString& b) {
    auto canonical = [](const QString& path) {
        const QFileInfo info(path);
        if (info.exists())
            return info.canonicalFilePath();
        // A file still to be written: its folder resolved, its name as it stands.
        const QString folder = info.absoluteDir().canonicalPath();
        // If the folder does not exist either, there is nothing to resolve and the cleaned
        // absolute path has to do.
        return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
    };
    return !a.isEmpty() && !b.isEmpty() && canonical(a) == canonical(b);
}

QString freeOutputName(const QString& folder, const QString& fileName, const QStringList& taken) {
    return FileNames::freeName(folder, fileName, taken);
}

} // namespace ConvertCommand
