// Reading and writing a settings folder of 50,000 services and 300 bouquets, made from the
// real settings sets inside the repository. Bars: read + write within kReadWriteBar times the floor
// measured in the same run (every file of the folder read and written back plainly, each
// flushed to disk; Floor.h), the first read under twice the later ones, peak memory under 100 MiB.
// The rounds run in several fresh processes: each one's first read is set against the median of
// its later reads, and the median of those ratios is judged, so that one process's noise (a
// round slowed by the machine) does not decide the figure; so is the median of their first reads
// and writes.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/BigSettings.h"
#include "support/Figures.h"
#include "support/Floor.h"

#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "core/ChannelFiles.h"
#include "channels/ServiceModul.h"
#include "receiver/Dreambox.h"

namespace {

constexpr int kServices = BigSettings::kServices;
constexpr int kBouquets = BigSettings::kBouquets;
// Read + write within this many times the floor: what the program reaches, with the headroom
// of four tenths that the bar in milliseconds had over a warm round.
constexpr double kReadWriteBar = 7.0;
// Fresh processes, and the rounds each one reads and writes the folder.
constexpr int kProcesses = Bench::kFreshProcesses;
constexpr int kRounds = 5;
// The line a process hands its figures back on.
constexpr const char* kRoundTag = "@round";

// Pages this process touched for the first time so far: what makes a first open slower than
// the next ones.
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// One fresh process: kRounds reads and writes of folder, each round's figures on a tagged line.
int rounds(const QString& folder, const QString& home) {
    Dreambox::state().BoxOS = "enigma2";
    ChannelContext::overrides().useSatXml = true;
    for (int round = 0; round < kRounds; ++round) {
        ServiceModul::reset();
        BouquetsModule::reset();
        Dreambox::state().UserTvBouquet.clear();
        Dreambox::state().UserRadioBouquet.clear();
        QElapsedTimer timer;
        const long faultsBefore = minorFaults();
        timer.start();
        BouquetsModule::OpenSettingsFolder(folder, false);
        const double read = timer.nsecsElapsed() / 1e6;
        const long faults = minorFaults() - faultsBefore;
        int entries = 0;
        for (const auto& b : Dreambox::state().UserTvBouquet)
            entries += b->Channels.size();
        if (ServiceModul::state().myServices.size() != kServices ||
            Dreambox::state().UserTvBouquet.size() != kBouquets) {
            std::fprintf(stderr, "loaded %lld services, %lld bouquets\n",
                         qlonglong(ServiceModul::state().myServices.size()),
                         qlonglong(Dreambox::state().UserTvBouquet.size()));
            return 1;
        }
        timer.restart();
        ServiceModul::ComposeMyServicesFileText();
        if (!BouquetsModule::SaveUserSettings(home + "/saved"))
            return 1;
        const double write = timer.nsecsElapsed() / 1e6;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("  round %d: read %.1f ms (%ld page faults), write %.1f ms (%d services, %d bouquets, %d "
                    "entries)\n",
                    round + 1, read, faults, write, kServices, kBouquets, entries);
        std::printf("%s\t%.3f\t%.3f\t%.3f\n", kRoundTag, read, write, usage.ru_maxrss / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}

struct Process {
    QList<double> reads, writes;
    double peakMiB = 0;
};

// Runs the rounds in a fresh process of this program and reads its figures back.
Process inFreshProcess(const QString& folder, const QString& home, char* self) {
    int out[2];
    if (::pipe(out) != 0)
        Bench::fail("no pipe");
    std::fflush(nullptr);
    const QByteArray f = QFile::encodeName(folder), h = QFile::encodeName(home);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        char* args[] = {self, const_cast<char*>("--rounds"), const_cast<char*>(f.constData()),
                        const_cast<char*>(h.constData()), nullptr};
        ::execv("/proc/self/exe", args);
        _exit(127);
    }
    ::close(out[1]);
    FILE* from = ::fdopen(out[0], "r");
    if (!from)
        Bench::fail("cannot read the rounds");
    Process p;
    char* buffer = nullptr;
    size_t size = 0;
    while (::getline(&buffer, &size, from) >= 0) {
        const QByteArray line(buffer);
        if (!line.startsWith(kRoundTag)) {
            std::fwrite(line.constData(), 1, line.size(), stdout);
            continue;
        }
        const QList<QByteArray> fields = line.trimmed().split('\t');
        if (fields.size() != 4)
            Bench::fail("a round line not understood:", QString::fromUtf8(line));
        p.reads << fields[1].toDouble();
        p.writes << fields[2].toDouble();
        p.peakMiB = std::max(p.peakMiB, fields[3].toDouble());
    }
    std::free(buffer);
    std::fclose(from);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        p.reads.size() != kRounds)
        Bench::fail("a process of rounds failed:", QStringLiteral("status %1, %2 rounds").arg(status).arg(p.reads.size()));
    std::fflush(stdout);
    return p;
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    if (argc == 4 && std::strcmp(argv[1], "--rounds") == 0) {
        QCoreApplication app(argc, argv);
        return rounds(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]));
    }
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    QCoreApplication app(argc, argv);
    const QString folder = BigSettings::makeFolderIn(home, argc, argv);

    // In child processes: the rounds' first still finds its process as a user's first open does.
    const double floor = Floor::best(3, [&folder] { return Floor::folderIoInChild(folder); });
    Bench::RatioFigure readWrite(QStringLiteral("read + write of the folder"), floor, kReadWriteBar);
    QList<double> firstOverLater;
    double peakMiB = 0;
    for (int n = 0; n < kProcesses; ++n) {
        std::printf("process %d:\n", n + 1);
        const Process p = inFreshProcess(folder, home.path(), argv[0]);
        // The first process's rounds, for the best and the median; every process's first is a user's
        // first open.
        if (n == 0)
            for (int r = 0; r < p.reads.size(); ++r)
                readWrite.add(p.reads.at(r) + p.writes.at(r));
        readWrite.addFirstOfProcess(p.reads.first() + p.writes.first());
        const double later = median(p.reads.mid(1));
        const double ratio = later > 0 ? p.reads.first() / later : 0;
        std::printf("  first read %.1f ms, median of the later reads %.1f ms: %.2fx\n", p.reads.first(), later,
                    ratio);
        firstOverLater << ratio;
        peakMiB = std::max(peakMiB, p.peakMiB);
    }
    readWrite.print();
    // Each process's ratio is a round of its own.
    Bench::Figure ratio(QStringLiteral("first read / later reads (median of %1 processes)").arg(kProcesses), 2,
                        QStringLiteral("x"));
    ratio.eachRoundFresh();
    for (const double r : firstOverLater)
        ratio.add(r);
    ratio.print();
    Bench::Figure peak(QStringLiteral("peak memory"), 100, QStringLiteral("MiB"));
    peak.wholeRun();
    peak.add(peakMiB);
    peak.print();
    return 0;
}
