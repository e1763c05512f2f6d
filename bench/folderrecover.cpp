// The recovery that a build or a settings open runs first, over a folder that holds 1,000 and
// 4,000 leftovers of saves cut short beside one name: new folders of cut builds (each removed),
// old files aside of finished swaps (each removed), and files under a build's name that no note
// names (each looked at and kept) beside the one old file that an exchange cut short left (removed
// by its note). The leftovers are made anew before each round, outside the time. No bar is given
// for it: the figures are shown.
//   bench_folderrecover [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Figures.h"

#include "channels/FolderBuild.h"
#include "channels/FolderSwap.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

namespace {

enum class Kind { CutBuilds, OldFilesAside, UnnotedFiles };

// The six characters that end the i-th leftover's name.
QByteArray suffix(int i) {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray out(6, 'a');
    for (int at = 5; at >= 0; --at, i /= 62)
        out[at] = chars[i % 62];
    return out;
}

void writeFile(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != ssize_t(bytes.size()))
        Bench::fail("could not write", PathBytes::decode(path));
    ::close(fd);
}

// The leftovers of kind beside parent/spinner, made anew (the files that stay are made once).
void makeLeftovers(const QByteArray& parent, Kind kind, int count) {
    for (int i = 0; i < count; ++i) {
        const QByteArray s = suffix(i);
        switch (kind) {
        case Kind::CutBuilds: {
            const QByteArray folder = parent + "/.spinner.saving-" + s;
            if (::mkdir(folder.constData(), 0755) != 0)
                Bench::fail("could not make", PathBytes::decode(folder));
            writeFile(folder + "/wait-00000.png", QByteArray(2048, 'n'));
            break;
        }
        case Kind::OldFilesAside:
            writeFile(parent + "/.spinner.old-" + s, QByteArray(2048, 'o'));
            break;
        case Kind::UnnotedFiles: {
            const QByteArray file = parent + "/.spinner.saving-" + s;
            struct stat st;
            if (::lstat(file.constData(), &st) != 0)
                writeFile(file, "the user's");
            break;
        }
        }
    }
}

// A folder saved over the file place in a child killed once the new folder took the name: the old
// file stays under the build's name, noted in the lock file.
void cutExchangeOverFile(const QString& place) {
    FolderWalk::removeTree(place);
    writeFile(PathBytes::encode(place), "old file");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        FolderSwap::setStepHook([](FolderSwap::Step s) {
            if (s == FolderSwap::Step::NewInPlace)
                std::raise(SIGKILL);
            return true;
        });
        FolderBuild build;
        QString why;
        if (build.begin(place, &why))
            build.finish(&why);
        ::_exit(2);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status))
        Bench::fail("the cut save did not end at its cut for", place);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-folderrecover-XXXXXX"));
    if (!dir.isValid())
        Bench::fail("no folder in", QDir::currentPath());
    const struct {
        Kind kind;
        const char* what;
    } kinds[] = {
        {Kind::CutBuilds, "cut builds"},
        {Kind::OldFilesAside, "old files aside"},
        {Kind::UnnotedFiles, "files no note names, and one noted"},
    };
    for (const int count : {1000, 4000}) {
        for (const auto& k : kinds) {
            const QString parent = dir.filePath(QStringLiteral("p%1-%2").arg(count).arg(int(k.kind)));
            QDir().mkpath(parent);
            const QByteArray p = PathBytes::encode(parent);
            const QString place = parent + QStringLiteral("/spinner");
            Bench::Figure figure = Bench::Figure::shown(
                QStringLiteral("recovery beside a name, %1 %2").arg(count).arg(QLatin1String(k.what)),
                QStringLiteral("ms"));
            for (int r = 0; r < Bench::rounds(wanted); ++r) {
                if (k.kind == Kind::UnnotedFiles)
                    cutExchangeOverFile(place);
                else if (!PathBytes::isDir(place) && ::mkdir(PathBytes::encode(place).constData(), 0755) != 0)
                    Bench::fail("could not make", place);
                makeLeftovers(p, k.kind, count);
                QElapsedTimer t;
                t.start();
                FolderSwap::Failure unfinished;
                FolderSwap::recover(FolderSwap::resolve(place), &unfinished);
                figure.add(t.nsecsElapsed() / 1e6);
                if (unfinished.failed())
                    Bench::fail("the recovery stopped:", unfinished.text());
                // Only the files no note names stay.
                const qsizetype left = PathBytes::list(parent).size() - 1;
                if (left != (k.kind == Kind::UnnotedFiles ? count : 0))
                    Bench::fail("the recovery left", QString::number(left));
            }
            figure.print();
        }
    }
    return 0;
}
