// A spinner saved as a folder over an earlier save of the same size: the new folder is built
// beside the old one (each frame copied in), flushed, swapped in, and the old one removed, as the
// control window's Save does. At 1,000 and 4,000 frames, with the one-step swap and with its
// fall-back (rename aside, then into place). No bar is given for it: the figures are shown.
//   bench_spinnersave [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "support/Figures.h"

#include "channels/FolderBuild.h"
#include "channels/FolderSwap.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QElapsedTimer>

namespace {

void writeFrames(const QString& folder, int frames, char fill) {
    QDir().mkpath(folder);
    const QByteArray bytes(2048, fill);
    for (int i = 0; i < frames; ++i) {
        QFile f(QStringLiteral("%1/wait-%2.png").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            Bench::fail("could not write", f.fileName());
    }
}

double saveOnce(const QString& source, const QString& target) {
    QElapsedTimer t;
    t.start();
    FolderBuild build;
    QString why;
    if (!build.begin(target, &why))
        Bench::fail("not begun:", why);
    for (const QString& name : PathBytes::list(source)) {
        if (!FolderWalk::copyFile(source + QLatin1Char('/') + name, build.built() + QLatin1Char('/') + name, &why))
            Bench::fail("not copied:", why);
    }
    if (!build.finish(&why))
        Bench::fail("not finished:", why);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-spinnersave-XXXXXX"));
    if (!dir.isValid())
        Bench::fail("no folder in", QDir::currentPath());
    for (const int frames : {1000, 4000}) {
        const QString source = dir.filePath(QStringLiteral("frames%1").arg(frames));
        writeFrames(source, frames, 'n');
        for (const bool oneStep : {true, false}) {
            FolderSwap::setStepHook([oneStep](FolderSwap::Step s) { return oneStep || s != FolderSwap::Step::Exchange; });
            const QString target = dir.filePath(QStringLiteral("saved%1%2").arg(frames).arg(oneStep));
            writeFrames(target, frames, 'o');
            Bench::Figure figure = Bench::Figure::shown(
                QStringLiteral("spinner save, %1 frames%2").arg(frames).arg(oneStep ? "" : ", fall-back"),
                QStringLiteral("ms"));
            for (int r = 0; r < Bench::rounds(wanted); ++r)
                figure.add(saveOnce(source, target));
            figure.print();
            FolderSwap::setStepHook(nullptr);
        }
    }
    return 0;
}
