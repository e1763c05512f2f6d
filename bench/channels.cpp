// Reading and writing a settings folder of 50,000 services and 300 bouquets, made from the
// real settings sets inside the repository. Bars: read + write within kReadWriteBar times the floor
// measured in the same run (every file of the folder read and written back plainly, each
// flushed to disk; Floor.h), the first read under twice the best, peak memory under 100 MiB.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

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

// Pages this process touched for the first time so far: what makes a first open slower than
// the next ones.
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    QCoreApplication app(argc, argv);
    const QString folder = BigSettings::makeFolderIn(home, argc, argv);

    Dreambox::state().BoxOS = "enigma2";
    ChannelContext::overrides().useSatXml = true;
    const int rounds = 5;
    // In child processes: this one's first round still finds the process as a user's first
    // open does.
    const double floor = Floor::best(3, [&folder] { return Floor::folderIoInChild(folder); });
    Bench::RatioFigure readWrite(QStringLiteral("read + write of the folder"), floor, kReadWriteBar);
    QList<double> reads;
    for (int round = 0; round < rounds; ++round) {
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
        if (!BouquetsModule::SaveUserSettings(home.path() + "/saved"))
            return 1;
        const double write = timer.nsecsElapsed() / 1e6;
        std::printf("round %d: read %.1f ms (%ld page faults), write %.1f ms (%d services, %d bouquets, %d "
                    "entries)\n",
                    round + 1, read, faults, write, kServices, kBouquets, entries);
        readWrite.add(read + write);
        reads << read;
    }
    readWrite.print();
    Bench::Figure ratio(QStringLiteral("first read / best read"), 2, QStringLiteral("x"));
    ratio.add(reads.first() / *std::min_element(reads.begin(), reads.end()));
    ratio.print();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    Bench::Figure peak(QStringLiteral("peak memory"), 100, QStringLiteral("MiB"));
    peak.add(usage.ru_maxrss / 1024.0);
    peak.print();
    return 0;
}
