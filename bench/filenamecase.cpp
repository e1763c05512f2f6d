// Opening a settings folder whose index names its bouquet files in another letter case than
// the folder holds them (settings packs mix the case of file names), as a user's File > Open
// meets it: each open in a process of its own, the median of the first five judged. Judged by
// the ratio to the floor measured in the same run: the open of the same folder with the index
// naming every file as it is spelled. The bar is one ratio at every size, so the open may only
// grow as the folder does, linearly; one listing of the folder per name made it grow with the
// square.
//   bench_filenamecase [fixtures folder] [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include "support/BigSettings.h"
#include "support/Figures.h"
#include "support/Floor.h"

#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "receiver/Dreambox.h"

namespace {

// Bouquet files of each folder, and the bar: the open within this many times the floor. The
// open costs what the floor does and a few per cent (a lookup for each name); the rest is
// room for a loaded machine, far below what a listing per name costs (20 times the floor at
// 500 files, 65 times at 2,000).
const int kSizes[] = {500, 2000};
constexpr double kBarRatio = 2.5;

// One open, in a process of its own: its milliseconds, or -1 when the bouquets did not all load.
double openInChild(const QString& folder, int bouquets, int argc, char** argv) {
    return Floor::inChild([&] {
        QCoreApplication app(argc, argv);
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
            return -1.0;
        }
        return ms;
    });
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    const QString fixtures = BigSettings::fixturesOf(argc, argv);
    const int rounds = BigSettings::roundsOf(argc, argv, 5);
    for (const int bouquets : kSizes) {
        const QString exact = home.path() + QStringLiteral("/exact-%1").arg(bouquets);
        const QString cased = home.path() + QStringLiteral("/cased-%1").arg(bouquets);
        // Made in a child process, which leaves this one's heap as a program's that has just
        // started. Two services in each bouquet: the bouquet files, not the services, make the open.
        Floor::inChild([&] {
            BigSettings::makeFolder(exact, fixtures, bouquets * 2, bouquets);
            BigSettings::makeFolder(cased, fixtures, bouquets * 2, bouquets);
            BigSettings::capitaliseIndex(cased);
            return 0.0;
        });
        std::printf("settings folder of %d bouquet files, opened in a new process:\n", bouquets);
        const double floor = Floor::best(3, [&] { return openInChild(exact, bouquets, argc, argv); });
        std::printf("  floor %.1f ms: the index names each file as the folder spells it\n", floor);
        Bench::RatioFigure open(QStringLiteral("open, %1 bouquet files named in another case").arg(bouquets), floor,
                                kBarRatio);
        open.eachRoundFresh();
        for (int round = 0; round < rounds; ++round) {
            const double ms = openInChild(cased, bouquets, argc, argv);
            open.add(ms);
            std::printf("  round %d: %.1f ms\n", round + 1, ms);
            std::fflush(stdout);
        }
        open.print();
    }
    return 0;
}
