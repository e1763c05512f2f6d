#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// One audio stream line of ffmpeg's description of an input.
class AudioTrackFfmpegClass {
public:
    explicit AudioTrackFfmpegClass(const QString& streamLine);

    QString StreamPosition; // "0:1" (older ffmpeg: "0.1")
    QString language;       // "(deu)", or empty
    QString Codec;          // "mp2"
    QString Samplerate;     // "48000 Hz"
    QString Type;           // "stereo"
    // A stream that reports " 0 channels" has nothing to convert; its fields stay empty.
    bool HasNoChannels = false;
    QString bitrate;    // "192 kb/s", with what ffmpeg writes after it
    QString SampleWidth; // "s16p"

    // Codec, language, sample width, sample rate, type and bitrate, joined by single blanks.
    QString details() const;

private:
    void setValues();
    QString myString;
};

// The video stream line of ffmpeg's description of an input.
class VideoTrackFfmpegClass {
public:
    explicit VideoTrackFfmpegClass(const QString& streamLine);

    QString StreamPosition; // "0:0" (older ffmpeg: "0.0")
    QString Codec;          // "mpeg2video (Main)"
    QString PixelSize;      // "720x576"
    QString VideoType;      // " yuv420p(tv, progressive)"
    QString RatioString;    // "16:9"
    QString FramesPerSecond; // " 25 fps"

    double AspectRatio() const;
    double DAR() const;

private:
    void setValues();
    QString myString;
};

// What ffmpeg printed about one input (run with the input and no output), read once, and the
// head of the conversion command for it. Holds no process and checks nothing: a text without
// the expected parts gives empty values.
class ffmpegClass {
public:
    ffmpegClass(const QString& probeText, const QString& inputName);

    QString myInitString; // the whole probe text
    QString DurationString;
    double DurationSeconds = 0;
    QString InputBitrate;
    QList<AudioTrackFfmpegClass> myAudioTracks;
    std::shared_ptr<VideoTrackFfmpegClass> myVideoTrack;
    // The input as ffmpeg reads it: a local path or a (login-free) address.
    QString myPath;
    // The local file; empty for a receiver recording.
    QString myInputMovieFile;
    double RealDuration = 0;
    // The input arguments: ["-ss", start] when a start is used, then ["-i", myPath].
    QStringList InitArgs;

    QString inputName() const { return myInputName; }
    const QStringList& streams() const { return Streams; }

    QString DurationStringRounded() const;
    QString GetAudioMapString(int index) const;
    QString GetVideoMapString() const;
    double InputDAR() const;
    // Rebuilds InitArgs from the start setting of the dialog.
    void CreateInitString(bool startOn, const QString& start);

private:
    void ParseValues(const QString& text);
    QString myInputName;
    QStringList Streams;
};
using ffmpegClassPtr = std::shared_ptr<ffmpegClass>;

namespace FfmpegText {
// The text split at commas that stand outside parentheses and brackets, pieces untrimmed:
// "yuv420p(tv, progressive)" stays one piece.
QStringList splitTopLevel(const QString& text);
} // namespace FfmpegText
