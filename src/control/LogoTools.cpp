// The boot-logo and spinner editors' outside programs.
#include "control/LogoTools.h"

#include "control/BootlogoModel.h"
#include "control/SpinnerModel.h"
#include "platform/sys/Shell.h"
#include "receiver/GlobalsPrograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace LogoTools {

namespace {
constexpr int kConvertMs = 120000;
constexpr int kProbeMs = 60000;

// ffmpeg's own options that every run here starts with.
QStringList ffmpegStart() {
    return {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-y")};
}

QString partName(const QString& target) {
    return target + QStringLiteral(".part");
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

bool replaceFile(const QString& file, const QString& target) {
    return std::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) == 0;
}

QString pictureToMvi(const Programs& p, const QImage& picture, const QString& target,
                     const QString& workFolder) {
    QDir().mkpath(workFolder);
    const QString png = QDir(workFolder).filePath(QStringLiteral("bootlogo.png"));
    QFile::remove(png);
    if (picture.isNull() || !picture.save(png, "PNG"))
        return QStringLiteral("The picture could not be written to ") + png;
    const QString part = partName(target);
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
    if (!replaceFile(part, target)) {
        QFile::remove(part);
        return QStringLiteral("The file could not be written: ") + target;
    }
    return QString();
}

QString mviToJpg(const Programs& p, const QString& mviFile, const QString& workFolder,
                 const QString& jpgFolder) {
    const QFileInfo mvi(mviFile);
    const QString jpg = QDir(jpgFolder).filePath(BootlogoModel::jpgNameFor(mvi.fileName()));
    QFile::remove(jpg);
    QDir().mkpath(workFolder);
    // ffmpeg knows the stream by the suffix ".mpg"; the user's file keeps its name.
    const QString copy = QDir(workFolder).filePath(QStringLiteral("decode.mpg"));
    QFile::remove(copy);
    if (!QFile::copy(mviFile, copy))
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
    const QStringList frames = SpinnerModel::orderedFrames(QDir(folder).entryList(QDir::Files));
    if (frames.isEmpty() || !Shell::programFound(p.pngquant))
        return 0;
    Shell sh;
    sh.mode = Shell::Mode::Synchronous;
    sh.timeoutMs = kConvertMs;
    sh.workingDirectory = folder;
    // pngquant writes "<name>-fs8.png" beside each frame it could reduce.
    sh.execute(p.pngquant, QStringList{QStringLiteral("--force"), QStringLiteral("--")} + frames);
    int reduced = 0;
    for (const QString& f : frames) {
        const QString frame = QDir(folder).filePath(f);
        const QString copy = frame.left(frame.size() - 4) + QStringLiteral("-fs8.png");
        if (QFileInfo::exists(copy)) {
            if (replaceFile(copy, frame))
                ++reduced;
            else
                QFile::remove(copy);
        }
    }
    return reduced;
}

QString framesToGif(const Programs& p, const QString& folder, const QString& workFolder,
                    const QString& target) {
    const QStringList frames = SpinnerModel::orderedFrames(QDir(folder).entryList(QDir::Files));
    if (frames.isEmpty())
        return QStringLiteral("The spinner has no frames.");
    QDir(workFolder).removeRecursively();
    QDir().mkpath(workFolder);
    const int highest = SpinnerModel::frameNumber(frames.last());
    QStringList gifs;
    for (const QString& f : frames) {
        const QString gif =
            QDir(workFolder).filePath(SpinnerModel::exportName(SpinnerModel::frameNumber(f), highest));
        if (gifs.contains(gif))
            continue; // two files of one frame number: the first is the frame
        // The coder prefixes keep ImageMagick from reading anything else into the names.
        const Run r =
            run(p.convert, {QStringLiteral("png:") + QDir(folder).filePath(f), QStringLiteral("gif:") + gif},
                kConvertMs);
        if (!r.ok() || !QFileInfo::exists(gif))
            return r.ok() ? QStringLiteral("No GIF was made of ") + f : r.failure(p.convert);
        gifs << gif;
    }
    const QString part = partName(target);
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
    if (!replaceFile(part, target)) {
        QFile::remove(part);
        return QStringLiteral("The file could not be written: ") + target;
    }
    return QString();
}

} // namespace LogoTools
