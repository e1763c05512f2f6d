// Opening and saving a settings folder as a whole process, as a user's File > Open and Save
// cost it: a child process starts, opens the folder, renames every bouquet and marks one
// service (so that lamedb and every bouquet file are written again), saves the folder in
// place and exits. Prints each child's time from start to exit and its peak memory, for a
// folder of 2,000 services and one of 50,000 services and 300 bouquets, made here from the
// real settings sets inside the repository. The times are judged by their ratio to a floor
// measured in the same run: a plain Qt program's start until its window is shown and its exit
// (start/floor.cpp), plus reading every file of the folder and writing it back plainly, each
// file flushed to disk (Floor.h). The program's own start is not floor: it is what it costs.
// The peak memory is the child's own (VmHWM), not that of the program it was started from.
// Every child is a fresh process, a user's first open: each figure is judged on the median of
// the first five.
//   bench_settingsfolder [fixtures folder] [rounds]
//   bench_settingsfolder --child FOLDER SERVICES BOUQUETS   (one open + save)
//   bench_settingsfolder --make FOLDER SERVICES BOUQUETS    (only makes a folder, to look closer)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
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

struct Size {
    const char* label;
    int services;
    int bouquets;
    // Open + save within this many times the floor, in this much peak memory.
    double barRatio;
    double barMiB;
};

const Size kSizes[] = {{"small", 2000, 20, 2, 25}, {"large", 50000, 300, 4, 60}};

// The peak resident memory of this process image (not of the process it was started from).
double peakMiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The child: what the program does between start and exit for File > Open, an edit and Save.
int child(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const int services = std::atoi(argv[3]);
    const int bouquets = std::atoi(argv[4]);
    // No folder: start-up and exit alone.
    if (services == 0) {
        std::printf("%.2f\n", peakMiB());
        return 0;
    }
    Dreambox::state().BoxOS = "enigma2";
    ChannelContext::overrides().useSatXml = true;
    QElapsedTimer timer;
    timer.start();
    BouquetsModule::OpenSettingsFolder(folder, false);
    const qint64 read = timer.nsecsElapsed();
    const auto& model = ServiceModul::state().myServices;
    auto& tv = Dreambox::state().UserTvBouquet;
    if (model.size() != services || tv.size() != bouquets) {
        std::fprintf(stderr, "loaded %lld services, %lld bouquets\n", qlonglong(model.size()),
                     qlonglong(tv.size()));
        return 1;
    }
    timer.restart();
    // Every bouquet renamed (back and forth between rounds) and one service marked new.
    for (const auto& b : tv)
        b->Name = b->Name.endsWith(" *") ? b->Name.chopped(2) : b->Name + " *";
    model.first()->setNewFlag(model.first()->isNewService());
    ServiceModul::ComposeMyServicesFileText();
    if (!BouquetsModule::SaveUserSettings(folder))
        return 1;
    const qint64 write = timer.nsecsElapsed();
    std::printf("    inside: open %.1f ms, save %.1f ms\n%.2f\n", read / 1e6, write / 1e6, peakMiB());
    return 0;
}

struct Run {
    double ms;
    double cpuMs;
    double maxRssMiB;
};

// One child from start to exit; its peak memory is the last line it prints.
Run runChild(const QString& folder, const Size& size) {
    const QByteArray path = QFile::encodeName(folder);
    const std::string services = std::to_string(size.services);
    const std::string bouquets = std::to_string(size.bouquets);
    char* args[] = {const_cast<char*>("bench_settingsfolder"), const_cast<char*>("--child"),
                    const_cast<char*>(path.constData()), const_cast<char*>(services.c_str()),
                    const_cast<char*>(bouquets.c_str()), nullptr};
    int out[2];
    if (pipe(out) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    QByteArray printed;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the child failed\n");
        std::exit(1);
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    QList<QByteArray> lines = printed.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        std::printf("%s\n", lines.at(i).constData());
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {(end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6,
            ms(usage.ru_utime) + ms(usage.ru_stime), lines.value(lines.size() - 1).toDouble()};
}

// The floor program from start to exit: it shows its window and quits.
double floorProgramMs() {
    char* args[] = {const_cast<char*>(BENCH_FLOOR_PROGRAM), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, BENCH_FLOOR_PROGRAM, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the floor program failed\n");
        std::exit(1);
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    return (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--make") == 0) {
        BigSettings::makeFolder(QString::fromLocal8Bit(argv[2]), QStringLiteral(FIXTURES_DIR "/settings"), std::atoi(argv[3]),
                   std::atoi(argv[4]));
        return 0;
    }
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    const QString fixtures = BigSettings::fixturesOf(argc, argv);
    const int rounds = BigSettings::roundsOf(argc, argv, 5);
    {
        double ownStart = 0, peak = 0;
        for (int round = 0; round < rounds; ++round) {
            const Run run = runChild(QString(), {"none", 0, 0, 0, 0});
            ownStart = round == 0 ? run.ms : std::min(ownStart, run.ms);
            peak = std::max(peak, run.maxRssMiB);
        }
        std::printf("the program's start-up and exit alone: best %.1f ms, max RSS %.1f MiB\n", ownStart, peak);
    }
    const double startFloor = Floor::best(rounds, floorProgramMs);
    std::printf("a plain Qt program's start until its window is shown, and exit: best %.1f ms\n", startFloor);
    for (const Size& size : kSizes) {
        const QString folder = home.path() + "/" + size.label;
        BigSettings::makeFolder(folder, fixtures, size.services, size.bouquets);
        std::printf("settings folder of %d services and %d bouquets, open + save in place, whole process:\n",
                    size.services, size.bouquets);
        const double ioFloor = Floor::best(3, [&folder] { return Floor::folderIoInChild(folder); });
        const double floor = startFloor + ioFloor;
        std::printf("  floor %.1f ms: a plain Qt program's start %.1f ms + every file read and written back %.1f ms\n",
                    floor, startFloor, ioFloor);
        std::fflush(stdout);
        double first = 0, best = 0, peak = 0;
        Bench::RatioFigure time(
            QStringLiteral("settings folder, %1 services, open + save").arg(size.services), floor,
            size.barRatio);
        time.eachRoundFresh();
        Bench::Figure memory(QStringLiteral("settings folder, %1 services, peak memory").arg(size.services),
                             size.barMiB, QStringLiteral("MiB"));
        memory.eachRoundFresh();
        for (int round = 0; round < rounds; ++round) {
            const Run run = runChild(folder, size);
            time.add(run.ms);
            memory.add(run.maxRssMiB);
            std::printf("  round %d: %.1f ms (%.1f ms on the processor), max RSS %.1f MiB\n", round + 1, run.ms,
                        run.cpuMs, run.maxRssMiB);
            std::fflush(stdout);
            if (round == 0)
                first = run.ms;
            best = round == 0 ? run.ms : std::min(best, run.ms);
            peak = std::max(peak, run.maxRssMiB);
        }
        std::printf("  first %.1f ms (%.2fx the floor), best %.1f ms (first %.2fx the best), peak %.1f MiB"
                    "  [bars: %.1fx the floor, %.0f MiB, within 1.3x the best]\n",
                    first, first / floor, best, best > 0 ? first / best : 0.0, peak, size.barRatio,
                    size.barMiB);
        time.print();
        memory.print();
        // Each first open within 1.3 times the best: judged as a figure of its own.
        Bench::Figure ratio(QStringLiteral("settings folder, %1 services, first / best").arg(size.services), 1.3,
                            QStringLiteral("x"));
        ratio.eachRoundFresh();
        for (const double ms : time.ms.rounds)
            ratio.add(best > 0 ? ms / best : 0.0);
        ratio.print();
    }
    return 0;
}
