// The start's pass over the journal of two-rename folder swaps, with 1,000 and 4,000 entries left:
// of folders on a medium that never came back (each waits), of a stick away from the mount point
// that stays (each waits), of swaps that finished but for the entry's removal (each dropped), and of
// swaps killed between their renames (each folder put back). The entries and the folders are made
// anew before each round, outside the time. No bar is given for it: the figures are shown.
//   bench_swapjournal [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/Figures.h"

#include "channels/FolderSwap.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

namespace {

enum class Kind { MediumGone, StickAway, Finished, KilledBetweenRenames };

QString asideOf(const QString& place) {
    return QFileInfo(place).absolutePath() + QStringLiteral("/.") + QFileInfo(place).fileName() +
           QStringLiteral(".old-abcdef");
}

void makeFolder(const QString& path) {
    if (!PathBytes::makePath(path))
        Bench::fail("could not make", path);
    const QByteArray file = PathBytes::encode(path + QStringLiteral("/frame.png"));
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, "frame", 5) != 5)
        Bench::fail("could not write", PathBytes::decode(file));
    ::close(fd);
}

// The places of the entries of kind, each made as that kind leaves it, and its entry written.
void leave(const QString& root, Kind kind, int count) {
    for (int i = 0; i < count; ++i) {
        const QString place = root + QStringLiteral("/f%1/Spinner").arg(i);
        switch (kind) {
        case Kind::MediumGone:
            break;
        case Kind::StickAway:
            PathBytes::makePath(QFileInfo(place).absolutePath());
            break;
        case Kind::Finished:
            if (!PathBytes::isDir(place))
                makeFolder(place);
            break;
        case Kind::KilledBetweenRenames:
            FolderWalk::removeTree(place);
            makeFolder(asideOf(place));
            break;
        }
        if (!FolderSwap::noteSwap(place, asideOf(place)).written())
            Bench::fail("could not note", place);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-swapjournal-XXXXXX"));
    if (!dir.isValid())
        Bench::fail("no folder in", QDir::currentPath());
    qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    const struct {
        Kind kind;
        const char* what;
        bool stay; // the entries stay after the pass
    } kinds[] = {
        {Kind::MediumGone, "of a medium that never came back", true},
        {Kind::StickAway, "of a stick away from its mount point", true},
        {Kind::Finished, "of finished swaps", false},
        {Kind::KilledBetweenRenames, "of swaps killed between their renames", false},
    };
    for (const int count : {1000, 4000}) {
        for (const auto& k : kinds) {
            const QString root = dir.filePath(QStringLiteral("media-%1-%2").arg(count).arg(int(k.kind)));
            Bench::Figure figure = Bench::Figure::shown(
                QStringLiteral("start over %1 journal entries %2").arg(count).arg(QLatin1String(k.what)),
                QStringLiteral("ms"));
            for (int r = 0; r < Bench::rounds(wanted); ++r) {
                FolderWalk::removeTree(FolderSwap::swapJournalFolder());
                leave(root, k.kind, count);
                QElapsedTimer t;
                t.start();
                const QStringList told = FolderSwap::recoverNotedSwaps();
                figure.add(t.nsecsElapsed() / 1e6);
                if (!told.isEmpty())
                    Bench::fail("the start told", told.first());
                const qsizetype left = PathBytes::list(FolderSwap::swapJournalFolder()).size();
                if (left != (k.stay ? count : 0))
                    Bench::fail("entries left:", QString::number(left));
                if (k.kind == Kind::KilledBetweenRenames &&
                    !PathBytes::isDir(root + QStringLiteral("/f%1/Spinner").arg(count - 1)))
                    Bench::fail("a folder was not put back under", root);
            }
            figure.print();
        }
    }
    return 0;
}
