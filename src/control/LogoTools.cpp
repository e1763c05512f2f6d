// The boot-logo and spinner editors' outside programs.
#include "control/LogoTools.h"

#include "channels/FolderSwap.h"
#include "control/BootlogoModel.h"
#include "control/SpinnerModel.h"
#include "core/GlobalsFiles.h"
#include "platform/sys/Charset.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Shell.h"
#include "receiver/GlobalsPrograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LogoTools {

namespace {
constexpr int kConvertMs = 120000;
constexpr int kProbeMs = 60000;

// ffmpeg's own options that every run here starts with.
QStringList ffmpegStart() {
    return {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-y")};
}

// The frames of a folder in playing order, by the names the disk gives them (a frame named in
// Latin-1 is one of them).
QStringList framesIn(const QString& folder) {
    return SpinnerModel::orderedFrames(FolderWalk::files(folder, false));
}

// A path for a program's argument list, which cannot carry a byte that is not UTF-8: a file whose
// path holds one is handed over as a copy under a plain name in scratch; empty when that copy
// cannot be made.
QString argumentPath(const QString& file, const QString& scratch, const QString& plainName) {
    if (!PathBytes::holdsKeptBytes(file))
        return file;
    const QString copy = QDir(scratch).filePath(plainName);
    PathBytes::remove(copy);
    return FolderWalk::copyFile(file, copy) ? copy : QString();
}
} // namespace

Programs Programs::current() {
    return {Globals::getFfmpegPath(), Globals::pngquantPath(),
            Globals::ProgramPath(QStringLiteral("convert")), Globals::gifsiclePath()};
}

QString Run::failure(const QString& program) const {
    const QString name = QFileInfo(program).fileName();
    if (!started)
        return name + QStringLiteral(" could not be started.");
    if (timedOut)
        return name + QStringLiteral(" took too long and was stopped.");
    const QStringList lines = output.trimmed().split(QLatin1Char('\n'));
    return name + QStringLiteral(" failed (exit status %1): ").arg(exitCode) + lines.last().trimmed();
}

Run run(const QString& program, const QStringList& args, int timeoutMs) {
    Shell sh;
    sh.mode = Shell::Mode::Synchronous;
    sh.timeoutMs = timeoutMs;
    Run r;
    r.started = sh.execute(program, args);
    r.timedOut = sh.timedOut();
    r.exitCode = sh.exitCode();
    r.output = sh.result();
    return r;
}

bool putFolderInPlace(const QString& folder, const QString& target, bool flushFirst) {
    // The settings save's swap: the two names trade places in one step where the file system can
    // (else what stands there goes aside first), and the old item goes only once the new one stands.
    QString error;
    QStringList files;
    if (flushFirst) {
        // A listing cut short would leave files unflushed behind a swap taken for whole.
        bool whole = false;
        for (const QString& name : FolderWalk::files(folder, true, &whole))
            files << folder + QLatin1Char('/') + name;
        if (!whole) {
            FolderWalk::removeTree(folder);
            return false;
        }
    }
    if (!files.isEmpty() && !FolderSwap::syncToDisk(files, &error)) {
        FolderWalk::removeTree(folder);
        return false;
    }
    return FolderSwap::swapIn(folder, target, &error);
}

bool replaceFile(const QString& file, const QString& target, QString* why) {
    const auto fail = [why](const QString& what, const QString& path, const QString& words) {
        if (why)
            *why = QStringLiteral("%1 \"%2\": %3").arg(what, path, words);
        return false;
    };
    struct stat st;
    if (!PathBytes::linkStat(file, &st))
        return fail(QStringLiteral("Could not look at"), file, PathBytes::errorText(errno));
    if (!S_ISREG(st.st_mode)) {
        if (std::rename(PathBytes::encode(file).constData(), PathBytes::encode(target).constData()) == 0)
            return true;
        return fail(QStringLiteral("Could not rename"), file, PathBytes::errorText(errno));
    }
    // Saved as every file the user names: what ffmpeg or gifsicle wrote has the umask's mode and
    // the user's group, and a rename would put it in the place of a link. Copied a piece at a
    // time, as a download may be large.
    QFile made;
    QString words;
    if (!PathBytes::openForReading(made, file, &words))
        return fail(QStringLiteral("Could not read"), file, words);
    PathBytes::SaveFile saved(target);
    if (!saved.open())
        return fail(QStringLiteral("Could not write"), target, saved.errorString());
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n =
            PathBytes::retried([&] { return ::read(made.handle(), piece.data(), size_t(piece.size())); });
        if (n < 0)
            return fail(QStringLiteral("Could not read"), file, PathBytes::errorText(errno));
        if (n == 0)
            break;
        if (!saved.write(piece.constData(), n))
            return fail(QStringLiteral("Could not write"), target, saved.errorString());
    }
    made.close();
    if (!saved.commit())
        return fail(QStringLiteral("Could not write"), target, saved.errorString());
    PathBytes::remove(file);
    return true;
}

QString pictureToMvi(const Programs& p, const QImage& picture, const QString& target,
                     const QString& workFolder) {
    QDir().mkpath(workFolder);
    const QString png = QDir(workFolder).filePath(QStringLiteral("bootlogo.png"));
    QFile::remove(png);
    if (picture.isNull() || !picture.save(png, "PNG"))
        return QStringLiteral("The picture could not be written to ") + png;
    // Made in the work folder: nothing beside the target is the program's to take.
    const QString part = QDir(workFolder).filePath(QStringLiteral("bootlogo.mvi"));
    QFile::remove(part);
    QStringList args = ffmpegStart();
    args << QStringLiteral("-i") << png << QStringLiteral("-f") << QStringLiteral("mpeg2video")
         << QStringLiteral("-vcodec") << QStringLiteral("mpeg2video") << QStringLiteral("-an") << part;
    const Run r = run(p.ffmpeg, args, kConvertMs);
    QFile::remove(png);
    if (!r.ok() || QFileInfo(part).size() <= 0) {
        QFile::remove(part);
        return r.ok() ? QStringLiteral("ffmpeg wrote no picture.") : r.failure(p.ffmpeg);
    }
    QString why;
    if (!replaceFile(part, target, &why)) {
        QFile::remove(part);
        return QStringLiteral("The file could not be written: ") + target + QStringLiteral("\n") + why;
    }
    return QString();
}

QString mviToJpg(const Programs& p, const QString& mviFile, const QString& workFolder,
                 const QString& jpgFolder) {
    const QFileInfo mvi(mviFile);
    // ffmpeg is given the picture's name: a byte of the MVI's name that is not UTF-8 (Latin-1)
    // becomes the letter it stands for.
    const QString jpg =
        QDir(jpgFolder).filePath(BootlogoModel::jpgNameFor(Charset::keptBytesAsLatin1(mvi.fileName())));
    QFile::remove(jpg);
    QDir().mkpath(workFolder);
    // ffmpeg knows the stream by the suffix ".mpg"; the user's file keeps its name.
    const QString copy = QDir(workFolder).filePath(QStringLiteral("decode.mpg"));
    QFile::remove(copy);
    if (!FolderWalk::copyFile(mviFile, copy))
        return jpg;
    QStringList args = ffmpegStart();
    args << QStringLiteral("-i") << copy << QStringLiteral("-frames:v") << QStringLiteral("1") << jpg;
    const Run r = run(p.ffmpeg, args, kConvertMs);
    QFile::remove(copy);
    if (!r.ok())
        QFile::remove(jpg);
    return jpg;
}

QString gifRate(const Programs& p, const QString& gif, QString* report) {
    // ffmpeg without an output only reports what it reads (and ends with an error status).
    const Run r =
        run(p.ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-i"), gif},
            kProbeMs);
    if (report)
        *report = r.output;
    return SpinnerModel::rateFromProbe(r.output);
}

QString gifToFrames(const Programs& p, const QString& gif, const QString& folder, const QString& rate) {
    QStringList args = ffmpegStart();
    args << QStringLiteral("-i") << gif << QStringLiteral("-f") << QStringLiteral("image2")
         << QStringLiteral("-vf") << QStringLiteral("fps=fps=") + rate
         << QDir(folder).filePath(QStringLiteral("wait%d.png"));
    const Run r = run(p.ffmpeg, args, kConvertMs);
    return r.ok() ? QString() : r.failure(p.ffmpeg);
}

int reduceFramesTo8Bit(const Programs& p, const QString& folder) {
    const QStringList frames = framesIn(folder);
    if (frames.isEmpty() || !Shell::programFound(p.pngquant))
        return 0;
    // Frames whose names pngquant cannot be given go as plain copies.
    QTemporaryDir scratch;
    QStringList given;
    for (int i = 0; i < frames.size(); ++i) {
        const QString frame = folder + QLatin1Char('/') + frames.at(i);
        given << (scratch.isValid() ? argumentPath(frame, scratch.path(), QStringLiteral("frame%1.png").arg(i))
                                    : (PathBytes::holdsKeptBytes(frame) ? QString() : frame));
    }
    QStringList arguments{QStringLiteral("--force"), QStringLiteral("--")};
    for (const QString& g : given)
        if (!g.isEmpty())
            arguments << g;
    Shell sh;
    sh.mode = Shell::Mode::Synchronous;
    sh.timeoutMs = kConvertMs;
    // pngquant writes "<name>-fs8.png" beside each frame it could reduce.
    sh.execute(p.pngquant, arguments);
    int reduced = 0;
    for (int i = 0; i < frames.size(); ++i) {
        const QString& g = given.at(i);
        if (g.isEmpty())
            continue;
        const QString frame = folder + QLatin1Char('/') + frames.at(i);
        const QString copy = g.left(g.size() - 4) + QStringLiteral("-fs8.png");
        if (!QFileInfo::exists(copy))
            continue;
        if (g == frame ? replaceFile(copy, frame) : Globals::CopyReplacing(copy, frame))
            ++reduced;
        else
            QFile::remove(copy);
    }
    return reduced;
}

QString framesToGif(const Programs& p, const QString& folder, const QString& workFolder,
                    const QString& target) {
    const QStringList frames = framesIn(folder);
    if (frames.isEmpty())
        return QStringLiteral("The spinner has no frames.");
    FolderWalk::removeTree(workFolder);
    QDir().mkpath(workFolder);
    const int highest = SpinnerModel::frameNumber(frames.last());
    QStringList gifs;
    for (const QString& f : frames) {
        const QString gif =
            QDir(workFolder).filePath(SpinnerModel::exportName(SpinnerModel::frameNumber(f), highest));
        if (gifs.contains(gif))
            continue; // two files of one frame number: the first is the frame
        const QString png = argumentPath(folder + QLatin1Char('/') + f, workFolder, QStringLiteral("frame.png"));
        if (png.isEmpty())
            return QStringLiteral("No GIF was made of ") + f;
        // The coder prefixes keep ImageMagick from reading anything else into the names.
        const Run r = run(p.convert, {QStringLiteral("png:") + png, QStringLiteral("gif:") + gif}, kConvertMs);
        if (!r.ok() || !QFileInfo::exists(gif))
            return r.ok() ? QStringLiteral("No GIF was made of ") + f : r.failure(p.convert);
        gifs << gif;
    }
    QFile::remove(QDir(workFolder).filePath(QStringLiteral("frame.png")));
    // gifsicle writes in the work folder: nothing beside the target is the program's to take.
    const QString part = QDir(workFolder).filePath(QStringLiteral("spinner.gif"));
    QFile::remove(part);
    const Run r =
        run(p.gifsicle,
            QStringList{QStringLiteral("--delay=10"), QStringLiteral("--loop"), QStringLiteral("-o"), part} +
                gifs,
            kConvertMs);
    if (!r.ok() || !QFileInfo::exists(part)) {
        QFile::remove(part);
        return r.ok() ? QStringLiteral("gifsicle wrote nothing.") : r.failure(p.gifsicle);
    }
    QString why;
    if (!replaceFile(part, target, &why)) {
        QFile::remove(part);
        return QStringLiteral("The file could not be written: ") + target + QStringLiteral("\n") + why;
    }
    QFile::remove(part);
    return QString();
}

} // namespace LogoTools
