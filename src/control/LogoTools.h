#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

// The outside programs of the boot-logo and spinner editors: ffmpeg (picture to MVI, MVI to
// JPEG, a GIF's rate and frames), pngquant (8-bit frames), ImageMagick's convert (a frame to a
// GIF) and gifsicle (GIF frames to one looping GIF). Each runs with an argument list, a time
// limit and its exit status read. Everything here waits for the programs: call it off the GUI
// thread (ToolJobs).
namespace LogoTools {

// The programs' paths, taken on the GUI thread (they are preferences).
struct Programs {
    QString ffmpeg, pngquant, convert, gifsicle;
    static Programs current();
};

// One run of a program.
struct Run {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QString output; // standard output and error together
    bool ok() const { return started && !timedOut && exitCode == 0; }
    // Why it failed, for the user: "<program> could not be started", "... took too long", the
    // exit status and the output's last line.
    QString failure(const QString& program) const;
};
Run run(const QString& program, const QStringList& args, int timeoutMs);

// Writes the picture as an MVI file (an MPEG-2 stream of the one picture) to target. ffmpeg
// writes into workFolder; the result replaces the target (replaceFile) only when ffmpeg
// succeeded, and a failure leaves the old target. Nothing else beside the target is touched.
// Returns the error text, empty on success.
QString pictureToMvi(const Programs& p, const QImage& picture, const QString& target,
                     const QString& workFolder);
// Decodes an MVI file into "<name less suffix>.jpg" in jpgFolder and returns that path, whether
// or not ffmpeg made it. The MVI file itself is left as it is: ffmpeg reads a copy.
QString mviToJpg(const Programs& p, const QString& mviFile, const QString& workFolder,
                 const QString& jpgFolder);

// The frame rate of a GIF as ffmpeg reports it ("5" when it reports none).
QString gifRate(const Programs& p, const QString& gif, QString* report = nullptr);
// The GIF's frames as wait1.png, wait2.png, ... in folder, at the rate. Error text or empty.
QString gifToFrames(const Programs& p, const QString& gif, const QString& folder, const QString& rate);
// Reduces every frame of the folder to an 8-bit palette with pngquant: a frame is replaced only
// by its reduced copy, so a frame pngquant could not reduce stays as it was. Returns the
// number of frames reduced.
int reduceFramesTo8Bit(const Programs& p, const QString& folder);
// Joins the frames of the folder, in playing order, into one looping animated GIF of 10
// hundredths of a second per frame: each frame to a GIF in workFolder, then gifsicle writes the
// GIF there, which replaces target (replaceFile) on success. Error text or empty.
QString framesToGif(const Programs& p, const QString& folder, const QString& workFolder,
                    const QString& target);

// Puts what the file holds at target in one step, as every save does (PathBytes::writeFile): a
// link is written through to its file, a file replaced keeps its mode, owner and group where they
// can be kept, a new one gets what the umask leaves. The file goes once target holds it; false
// (target as it was, the file still there) when it could not, with why in *why (may be null):
// what failed, naming the file, in the system's words. A folder is renamed to target.
bool replaceFile(const QString& file, const QString& target, QString* why = nullptr);

// Puts folder, which lies beside target, in target's place: with flushFirst its files are flushed
// to disk first (a save of the user's); the two swap names in one step (FolderSwap::swapIn), or
// where the file system cannot, what stands at target (a folder, a file) is renamed aside and
// removed only once folder stands in its place. Nothing but target is replaced or removed. False:
// target as it was, and folder gone.
bool putFolderInPlace(const QString& folder, const QString& target, bool flushFirst = false);

} // namespace LogoTools
