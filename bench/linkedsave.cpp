// A save of a set whose bouquet files are links into a shared folder, against the same set with
// plain bouquet files, on a real block device (an ext4 image on a loop device), where each flush
// waits for the disk: every bouquet is renamed, so that every file is written; the plain set goes
// into the new folder that is swapped in, the linked one beside each shared file, whose temporary
// is noted in the set's folder first. Each round times both saves, each in a process of its own,
// in pairs taken in turn (the order within a pair alternating, so that a load that comes and goes
// on the machine weighs on both alike), and the bar is on the median of the pairs' ratios: the
// notes of one save are flushed together, and the shared files take their names with one flush of
// their folder, so that links cost little more than files. Every save is a fresh process: the
// figure is judged on the median of the first five rounds.
//   bench_linkedsave [fixtures folder] [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "support/BigSettings.h"
#include "support/Figures.h"
#include "support/Floor.h"
#include "support/SaveSteps.h"

#include "channels/BouquetsModule.h"
#include "receiver/Dreambox.h"

namespace {

constexpr int kServices = 5000;
constexpr int kBouquets = 500;
// Before the notes were flushed together, each linked file cost four flushes one after the
// other, and the save of the linked set took 7 times as long as the plain one here (under 2 since).
constexpr double kBar = 3;
// Pairs of saves in a round.
constexpr int kPairs = 3;

using Bench::fail;

int run(const QStringList& command) {
    QStringList quoted;
    for (const QString& part : command)
        quoted << "'" + part + "'";
    return std::system(qPrintable(quoted.join(' ') + " >/dev/null 2>&1"));
}

// An ext4 disk of its own at where, in a mount namespace of this process.
void ext4Disk(const QString& image, const QString& where) {
    if (::geteuid() != 0)
        fail("a disk of its own needs an administrator (a loop device)");
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(512) << 20))
        fail("cannot make the disk's image", image);
    file.close();
    QDir().mkpath(where);
    if (run({"mkfs.ext4", "-q", "-F", image}) != 0)
        fail("mkfs.ext4 failed on", image);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        run({"mount", "-o", "loop", image, where}) != 0)
        fail("cannot mount the disk at", where);
}

// The set in folder; with linked, each bouquet file in shared beside it, and a link to it.
void makeSet(const QString& folder, const QString& shared, const QString& fixtures, bool linked) {
    BigSettings::makeFolder(folder, fixtures, kServices, kBouquets);
    if (!linked)
        return;
    QDir().mkpath(shared);
    for (const QString& name : QDir(folder).entryList({"userbouquet.*"}, QDir::Files)) {
        if (!QFile::rename(folder + "/" + name, shared + "/" + name) ||
            !QFile::link("../shared/" + name, folder + "/" + name))
            fail("cannot link", name);
    }
}

// One save of folder with every bouquet renamed, in a process of its own: its milliseconds.
double saveInChild(const QString& folder, int argc, char** argv) {
    return Floor::inChild([&] {
        QCoreApplication app(argc, argv);
        SaveSteps::openAsReceiverSet(folder);
        if (Dreambox::state().UserTvBouquet.size() != kBouquets)
            fail("not every bouquet loaded from", folder);
        for (const auto& b : Dreambox::state().UserTvBouquet)
            b->Name += " *";
        bool saved = false;
        const double ms = SaveSteps::timedSave(folder, &saved);
        if (!saved)
            fail("the save failed:", folder);
        return ms;
    });
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    const QString fixtures = BigSettings::fixturesOf(argc, argv);
    const int rounds = BigSettings::roundsOf(argc, argv, Bench::kFreshProcesses);
    const QString disk = home.path() + "/disk";
    ext4Disk(home.path() + "/disk.img", disk);
    const QString plain = disk + "/plain/set", linked = disk + "/linked/set";
    makeSet(plain, QString(), fixtures, false);
    makeSet(linked, disk + "/linked/shared", fixtures, true);
    std::printf("a save of %d bouquets that are links into a shared folder, against as many plain ones, on "
                "an ext4 disk on a loop device, each in a new process:\n",
                kBouquets);
    Bench::PairedRatioFigure figure(QStringLiteral("save, %1 linked bouquets / plain").arg(kBouquets), "ms", kBar,
                                    false);
    figure.eachRoundFresh();
    for (int round = 0; round < rounds; ++round) {
        // The pair whose ratio is the median of the round's.
        std::vector<std::pair<double, double>> pairs;
        for (int pair = 0; pair < kPairs; ++pair) {
            double plainMs = 0, linkedMs = 0;
            for (const bool linkedNow : {pair % 2 != 0, pair % 2 == 0})
                (linkedNow ? linkedMs : plainMs) = saveInChild(linkedNow ? linked : plain, argc, argv);
            pairs.emplace_back(linkedMs, plainMs);
        }
        std::sort(pairs.begin(), pairs.end(),
                  [](const auto& a, const auto& b) { return a.first / a.second < b.first / b.second; });
        const auto [linkedMs, plainMs] = pairs[pairs.size() / 2];
        figure.add(linkedMs, plainMs);
        std::printf("  round %d: linked %.1f ms, plain %.1f ms (the median of %d pairs in turn)\n", round + 1,
                    linkedMs, plainMs, kPairs);
        std::fflush(stdout);
    }
    figure.print();
    ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH);
    return 0;
}
