#include "movies/ConvertCommand.h"

#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "movies/ConversionPresets.h"
#include "movies/FfmpegProbe.h"
#include "platform/sys/FileNames.h"
#include "receiver/GlobalsPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool sameText(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

qsizetype fieldCount(const QString& text) {
    return text.split(QLatin1Char(':')).size();
}

} // namespace

// ---- own code ----

QStringList FfmpegArgs::split(const QString& code, QString* error) {
    QStringList args;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('\'')) {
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
    if (error)
        error->clear();
    return args;
}

QStringList FfmpegArgs::fillPlaceholders(QStringList args, const QString& input, const QString& output) {
    static const QString kIn = QStringLiteral("#IN_FILE#");
    static const QString kOut = QStringLiteral("#OUT_FILE#");
    bool outputDone = output.isEmpty();
    for (QString& a : args) {
        a.replace(kIn, input, Qt::CaseInsensitive);
        if (!outputDone) {
            const qsizetype at = a.indexOf(kOut, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                a.replace(at, kOut.size(), output);
                outputDone = true;
            }
        }
    }
    return args;
}

QString FfmpegArgs::displayLine(const QString& program, const QStringList& args) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./#-]+$"));
    QStringList words;
    for (const QString& a : program.isEmpty() ? args : QStringList{program} + args)
        words << (plain.match(a).hasMatch() ? a : Globals::ShellQuoted(a));
    return words.join(QLatin1Char(' '));
}

// ---- settings ----

QStringList ConvertSettings::h264Presets() {
    return QStringList{QStringLiteral("none")} +
           QStringLiteral("ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow")
               .split(QStringLiteral(", "));
}

bool ConvertSettings::h264Codec(const QString& codec) {
    return sameText(codec, "libx264") || sameText(codec, "h264");
}

ConvertSettings ConvertSettings::fromPreset(const ConversionPresetClass& p, const ConvertSettings& base) {
    ConvertSettings s = base;
    s.aBitrate = p.aBitrate;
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
    const bool mapStreams = s.audioRow > 0 || s.allAudioTracks;

    OwnCodeParts own;
    if (s.codeMode != ConvertSettings::Code::None && !s.ownCode.trimmed().isEmpty()) {
        QString error;
        const QStringList code = FfmpegArgs::split(s.ownCode, &error);
        if (!error.isEmpty()) {
            out.error = error;
            return out;
        }
        if (s.codeMode == ConvertSettings::Code::Use) {
            out.args = code;
            out.realDuration = probe.DurationSeconds;
            return out;
        }
        own = takeFilters(code);
    } else if (s.codeMode == ConvertSettings::Code::Use) {
        out.realDuration = probe.DurationSeconds;
        return out;
    }

    QStringList videoFilters;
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

    a << own.args;

    if (s.endOn) {
        const bool endAsTyped = s.endIsDuration || !s.startOn;
        const double length = realDuration(s, probe.DurationSeconds);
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
    videoFilters << own.videoFilters << scale;
    if (s.videoOn && !videoFilters.isEmpty())
        a << QStringLiteral("-vf") << videoFilters.join(QLatin1Char(','));
    if (s.audioOn && !own.audioFilters.isEmpty())
        a << QStringLiteral("-af") << own.audioFilters.join(QLatin1Char(','));
    return out;
}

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
    if (!o.ok()) {
        c.error = o.error;
        return c;
    }
    if (!probe.myInputMovieFile.isEmpty() && sameFile(probe.myInputMovieFile, output)) {
        c.error = QStringLiteral("The output file would overwrite the input file.");
        return c;
    }
    const QString guard = overwrite ? QStringLiteral("-y") : QStringLiteral("-n");
    if (s.codeMode == ConvertSettings::Code::Use) {
        c.args << guard << FfmpegArgs::fillPlaceholders(o.args, probe.myPath, output);
        return c;
    }
    c.args << probe.InitArgs << guard << o.args << output;
    c.twoPass = twoPassApplies(s);
    return c;
}

bool sameFile(const QString& a, const QString& b) {
    auto canonical = [](const QString& path) {
        const QFileInfo info(path);
        if (info.exists())
            return info.canonicalFilePath();
        // A file still to be written: its folder resolved, its name as it stands.
        const QString folder = info.absoluteDir().canonicalPath();
        return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
    };
    return !a.isEmpty() && !b.isEmpty() && canonical(a) == canonical(b);
}

QString freeOutputName(const QString& folder, const QString& fileName, const QStringList& taken) {
    return FileNames::freeName(folder, fileName, taken);
}

} // namespace ConvertCommand
