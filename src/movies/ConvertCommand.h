#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class ConversionPresetClass;
class ffmpegClass;

// The user's own ffmpeg code as arguments. It is split the way a POSIX shell splits words
// (blanks and line ends separate; single quotes, double quotes, $'...' and backslashes keep
// text together) but never run by a shell: there are no wildcards, variables, pipes or
// redirections, so "|" or ">" are plain arguments.
namespace FfmpegArgs {
// The arguments; on an unbalanced quote, none and error says why.
QStringList split(const QString& code, QString* error = nullptr);
// arg as one word of such code, which split reads back as it stands: plain where it can be,
// else in single quotes, with control bytes, DEL, bytes that are no UTF-8, the no-break space,
// U+2028, U+2029, U+FDD0 and U+FDD1 as $'\ooo' (a text field would hide them or lose them).
QString word(const QString& arg);
// The arguments as code, each a word as above.
QString codeLine(const QStringList& args);
// Every "#IN_FILE#" becomes input and the first "#OUT_FILE#" output (letter case ignored),
// inside each argument, so a path with blanks stays one argument. An empty output leaves
// the output placeholders alone.
QStringList fillPlaceholders(QStringList args, const QString& input, const QString& output);
// The command as one line for logs: each word quoted for a shell where it needs it (an
// empty program: the arguments alone).
QString displayLine(const QString& program, const QStringList& args);
} // namespace FfmpegArgs

// Everything of the export dialog that goes into a conversion command.
struct ConvertSettings {
    bool videoOn = true;
    bool audioOn = true;
    // The probe's audio track of each row of the audio-track menu, and the chosen row.
    QList<int> audioRowTracks;
    int audioRow = 0;
    bool allAudioTracks = false;

    QString vCodec = QStringLiteral("mpeg4");
    QString vBitrate = QStringLiteral("1024");
    int h264PresetRow = 0; // 0 "none", 1 "ultrafast" ... 9 "veryslow"
    bool deinterlace = false;
    QString width = QStringLiteral("720");
    QString height = QStringLiteral("576");
    QString ratioWidth;
    QString ratioHeight;

    QString aCodec = QStringLiteral("aac");
    int aChannels = 2; // 0 keep, 1 mono, 2 stereo
    QString aBitrate = QStringLiteral("192");
    QString aSampleRate = QStringLiteral("44100");

    enum class Code { Add, Use, None };
    Code codeMode = Code::Add;
    QString ownCode;

    bool startOn = false;
    QString start = QStringLiteral("0:0:0");
    bool endOn = false;
    // True: the end field holds a duration; false: an end time.
    bool endIsDuration = false;
    QString end = QStringLiteral("0:0:0");
    bool cropOn = false;
    QString crop = QStringLiteral("0:0:0:0");
    bool twoPass = false;

    // Whether the x264 speed preset counts (the menu shows only for these encoders).
    bool h264PresetShown() const { return h264Codec(vCodec); }
    static bool h264Codec(const QString& codec);
    static QStringList h264Presets(); // "none", "ultrafast", ..., "veryslow"

    // The settings a preset puts into the dialog, with what the dialog's handlers do on the way
    // (a speed preset empties the bitrate; a misshapen end or crop text becomes zeros).
    static ConvertSettings fromPreset(const ConversionPresetClass& preset, const ConvertSettings& base);
    static ConvertSettings fromPreset(const ConversionPresetClass& preset);
};

// The output options of a conversion, for ffmpeg 5.1: what the dialog's settings ask, with
// the options ffmpeg no longer takes replaced (see closing note of the conversion work).
struct ConvertOptions {
    QStringList args;
    // Why no command can be built (own code with an open quote, an end before the start).
    QString error;
    // The video bitrate as the dialog shows it afterwards ("1500k" becomes "1500").
    QString vBitrateShown;
    // Seconds the conversion covers.
    double realDuration = 0;
    bool ok() const { return error.isEmpty(); }
};

namespace ConvertCommand {

ConvertOptions outputOptions(const ConvertSettings& s, const ffmpegClass& probe);
// Seconds of the input that the range selects.
double realDuration(const ConvertSettings& s, double durationSeconds);

struct Command {
    QString program;
    QStringList args;
    QString error;
    double duration = 0;
    // Encode in two passes (the runner runs them; args is the command of one pass).
    bool twoPass = false;
    bool ok() const { return error.isEmpty(); }
    QString display() const { return FfmpegArgs::displayLine(program, args); }
};
// Whether two passes are of use: a video encoder that keeps pass statistics aims at a bitrate.
// Otherwise the setting is left aside and one pass runs (x264 refuses two passes without a
// bitrate; a copied stream or the user's own command has no passes of ours).
bool twoPassApplies(const ConvertSettings& s);
// The whole command of an export: input, "-y" (the output was chosen in a save dialog, which
// asked about an existing file) or "-n", the options and the output; in "Use code:" mode the
// own code alone with its placeholders filled. An output that is the input is refused.
Command forExport(const ConvertSettings& s, const ffmpegClass& probe, const QString& output, bool overwrite = true);

// Whether two paths name the same file (links and "..", resolved).
bool sameFile(const QString& a, const QString& b);

// The first name in folder for fileName that neither exists nor is in taken: the name, else
// the name with "_01", "_02", ... before its suffix.
QString freeOutputName(const QString& folder, const QString& fileName, const QStringList& taken);

} // namespace ConvertCommand
