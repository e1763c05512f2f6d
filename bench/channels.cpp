// Reading and writing a settings folder of 50,000 services and 300 bouquets, made from the
// real settings sets inside the repository. Prints the first (cold) round, the best of the
// rounds and the peak memory; no bar is checked here.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

#include "support/BigSettings.h"

#include "channels/BouquetsModule.h"
#include "platform/sys/HugeHeap.h"
#include "channels/ChannelContext.h"
#include "core/ChannelFiles.h"
#include "channels/ServiceModul.h"
#include "receiver/Dreambox.h"

namespace {

constexpr int kServices = BigSettings::kServices;
constexpr int kBouquets = BigSettings::kBouquets;

} // namespace

int main(int argc, char** argv) {
    // Measured as the program runs: with its heap on huge pages.
    HugeHeap::restartWithHugePages(argv);
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    QCoreApplication app(argc, argv);
    const QString folder = BigSettings::makeFolderIn(home, argc, argv);

    Dreambox::state().BoxOS = "enigma2";
    ChannelContext::overrides().useSatXml = true;
    const int rounds = 5;
    qint64 bestRead = -1, bestWrite = -1, coldRead = -1, coldWrite = -1;
    for (int round = 0; round < rounds; ++round) {
        ServiceModul::reset();
        BouquetsModule::reset();
        Dreambox::state().UserTvBouquet.clear();
        Dreambox::state().UserRadioBouquet.clear();
        QElapsedTimer timer;
        timer.start();
        BouquetsModule::OpenSettingsFolder(folder, false);
        const qint64 read = timer.elapsed();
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
        const qint64 write = timer.elapsed();
        std::printf("round %d: read %lld ms, write %lld ms (%d services, %d bouquets, %d entries)\n",
                    round + 1, qlonglong(read), qlonglong(write), kServices, kBouquets, entries);
        if (round == 0) {
            coldRead = read;
            coldWrite = write;
        }
        bestRead = bestRead < 0 ? read : qMin(bestRead, read);
        bestWrite = bestWrite < 0 ? write : qMin(bestWrite, write);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("settings folder of %d services and %d bouquets:\n"
                "  first round: read %lld ms + write %lld ms = %lld ms\n"
                "  best of %d:  read %lld ms + write %lld ms = %lld ms (first read %.1fx the best)\n"
                "  max RSS %.1f MiB\n",
                kServices, kBouquets, qlonglong(coldRead), qlonglong(coldWrite), qlonglong(coldRead + coldWrite),
                rounds, qlonglong(bestRead), qlonglong(bestWrite), qlonglong(bestRead + bestWrite),
                bestRead > 0 ? double(coldRead) / double(bestRead) : 0.0, usage.ru_maxrss / 1024.0);
    return 0;
}
