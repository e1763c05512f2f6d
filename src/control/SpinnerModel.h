#pragma once
#include <QString>
#include <QStringList>

// What the spinner editor knows without a window: which files of a folder are frames and in
// which order they play, the frame rate ffmpeg reports for a GIF, and the export names.
namespace SpinnerModel {

// The frame number of a file name: the number at the front of the name once the first "wait"
// and the first ".png" are taken out (wait12.png gives 12; logo.png, waitA.png give 0).
int frameNumber(const QString& name);
// Whether a name is a frame: suffix ".png" (letter case ignored) and a frame number of 1 or more.
bool isFrameName(const QString& name);
// The frames among the names, in playing order: by frame number, names of equal number by name.
QStringList orderedFrames(QStringList names);
// A frame as the receiver names it and nothing else may come from it: "wait<N>.png".
bool isReceiverFrameName(const QString& name);
// The frame rate from ffmpeg's report of a GIF: the " fps" field of the first "Stream #0"
// line, or the line's last field; "5" when there is none or it is no number.
QString rateFromProbe(const QString& ffmpegOutput);
// The GIF frame name for a frame number, written with at least three digits and as many as
// the highest number needs, so that the names sort in frame order.
QString exportName(int number, int highest);

} // namespace SpinnerModel
