// What ffmpeg prints about an input (a recording from the receiver can carry any stream and
// metadata text): the values read from it, what the export dialog shows of them, and the
// conversion command built on them. The duration is a number of seconds the dialog can use;
// the command still reads the input after "-i" and ends with the output.
#include "../FuzzTarget.h"

#include "movies/ConvertCommand.h"
#include "movies/FfmpegProbe.h"

#include <cmath>
#include <limits>

FUZZ_TARGET(ffmpeg_probe) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ffmpegClass probe(text, QStringLiteral("in.ts"));
    FUZZ_CHECK(std::isfinite(probe.DurationSeconds) && probe.DurationSeconds >= 0 &&
                   probe.DurationSeconds <= std::numeric_limits<qint32>::max(),
               QString::number(probe.DurationSeconds));
    probe.DurationStringRounded();
    probe.GetVideoMapString();
    probe.InputDAR();
    if (probe.myVideoTrack) {
        probe.myVideoTrack->AspectRatio();
        probe.myVideoTrack->DAR();
    }
    ConvertSettings settings;
    for (int i = 0; i < probe.myAudioTracks.size(); ++i) {
        probe.myAudioTracks.at(i).details();
        probe.GetAudioMapString(i);
        if (!probe.myAudioTracks.at(i).HasNoChannels)
            settings.audioRowTracks << i;
    }

    const QString input = QStringLiteral("/tmp/veltrano-fuzz-in.ts");
    const QString output = QStringLiteral("/tmp/veltrano-fuzz-out.mp4");
    probe.myPath = input;
    probe.CreateInitString(size % 2 == 0, QStringLiteral("0:0:10"));
    settings.allAudioTracks = size % 3 == 0;
    settings.audioRow = settings.audioRowTracks.isEmpty() ? 0 : int(size % settings.audioRowTracks.size());
    settings.startOn = size % 2 == 0;
    settings.start = QStringLiteral("0:0:10");
    settings.endOn = size % 5 < 2;
    settings.end = QStringLiteral("0:1:0");
    const ConvertCommand::Command command = ConvertCommand::forExport(settings, probe, output);
    if (command.ok()) {
        FUZZ_CHECK(!command.args.isEmpty() && command.args.last() == output, command.display());
        const qsizetype i = command.args.indexOf(QStringLiteral("-i"));
        FUZZ_CHECK(i >= 0 && command.args.value(i + 1) == input, command.display());
    }
    return 0;
}
