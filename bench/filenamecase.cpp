// Opening a settings folder whose index names its bouquet files in another letter case than
// the folder holds them (settings packs mix the case of file names), as a user's File > Open
// meets it: each open in a process of its own. Judged by the ratio to the floor measured in the
// same run: the open of the same folder with the index naming every file as it is spelled. The
// bar is a fixed ratio at every size, so the open grows as the folder does, linearly; one
// listing of the folder per name made it grow with the square (2,000 files: over a minute).
//   bench_filenamecase [fixtures folder] [rounds]
//   bench_filenamecase --child FOLDER BOUQUETS   (one open; prints its milliseconds)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/BigSettings.h"
#include "support/Figures.h"
#include "support/Floor.h"

#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "channels/ServiceModul.h"
#include "receiver/Dreambox.h"

namespace {

// Bouquet files of each folder, and the bar: the open within this many times the floor.
const int kSizes[] = {500, 2000};
constexpr double kBarRatio = 1.5;

int child(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const int bouquets = std::atoi(argv[3]);
    Dreambox::state().BoxOS = "enigma2";
    ChannelContext::overrides().useSatXml = true;
    QElapsedTimer timer;
    timer.start();
    BouquetsModule::OpenSettingsFolder(folder, false);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (Dreambox::state().UserTvBouquet.size() != bouquets ||
        !BouquetsModule::state().MissingBouquetFiles.isEmpty()) {
        std::fprintf(stderr, "loaded %lld of %d bouquets\n", qlonglong(Dreambox::state().UserTvBouquet.size()),
                     bouquets);
        return 1;
    }
    std::printf("%.3f\n", ms);
    return 0;
}

// One open in a new process: its milliseconds.
double openInChild(const QString& folder, int bouquets) {
    const QByteArray path = QFile::encodeName(folder);
    const std::string count = std::to_string(bouquets);
    char* args[] = {const_cast<char*>("bench_filenamecase"), const_cast<char*>("--child"),
                    const_cast<char*>(path.constData()), const_cast<char*>(count.c_str()), nullptr};
    int out[2];
    if (::pipe(out) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    QByteArray printed;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the child failed\n");
        std::exit(1);
    }
    return printed.trimmed().toDouble();
}

// The folder's index with every bouquet file's name in capitals.
void capitaliseIndex(const QString& folder) {
    QFile index(folder + "/bouquets.tv");
    if (!index.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(index.fileName()));
        std::exit(1);
    }
    QByteArray text = index.readAll();
    index.close();
    text.replace("\"userbouquet.", "\"USERBOUQUET.").replace(".tv\"", ".TV\"");
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate) || index.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(index.fileName()));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    const QString fixtures =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(FIXTURES_DIR "/settings");
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    for (const int bouquets : kSizes) {
        const QString exact = home.path() + QStringLiteral("/exact-%1").arg(bouquets);
        const QString cased = home.path() + QStringLiteral("/cased-%1").arg(bouquets);
        // Two services in each bouquet: the bouquet files, not the services, make the open.
        BigSettings::makeFolder(exact, fixtures, bouquets * 2, bouquets);
        BigSettings::makeFolder(cased, fixtures, bouquets * 2, bouquets);
        capitaliseIndex(cased);
        std::printf("settings folder of %d bouquet files, opened in a new process:\n", bouquets);
        const double floor = Floor::best(3, [&] { return openInChild(exact, bouquets); });
        std::printf("  floor %.1f ms: the index names each file as the folder spells it\n", floor);
        Bench::RatioFigure open(QStringLiteral("open, %1 bouquet files named in another case").arg(bouquets), floor,
                                kBarRatio);
        for (int round = 0; round < rounds; ++round) {
            const double ms = openInChild(cased, bouquets);
            open.add(ms);
            std::printf("  round %d: %.1f ms\n", round + 1, ms);
            std::fflush(stdout);
        }
        open.print();
    }
    return 0;
}
