// The check that File > Save makes before it writes over the folder (whether the folder still
// holds the set opened or last saved there), beside that save, as a user's Ctrl+S after an edit
// meets them; each round in a process of its own. A set of 10,764 services with N bouquet files is
// opened, a service and a bouquet renamed; then the check, the save (with what it notes for the
// next check), and the check of the next File > Save. On a disk whose identities prove (the tmpfs
// here) the check looks at each file without reading it; after every file was moved an hour (a
// stick read under another time offset) it reads them all. Once in a folder replaced whole, once
// in one that is a disk of its own (saved file by file), and once at the root of an exFAT stick
// mounted through FUSE, whose identities prove nothing: there the check reads every file always,
// and the first comes a while after the open, as a user's Ctrl+S does, when the kernel no longer
// holds what the FUSE server told it of each name (for a second, unless the mount says more).
// Beside it the least read of every file (the folder listed, each file opened through the folder's
// handle, read and closed), measured in turn with a check that reads every file, each in the state
// the other met (every file moved an hour anew; on the stick after a pause, as the first check
// meets it): the floor any check that reads them pays on that disk, shown with no bar of its own
// (its share of the save, and its growth for each file with the folder). Where identities prove, the
// check is judged by its share of the save (bar: a tenth; the median of three saves in the round,
// each edited anew and checked before and after) and its cost for each file of the folder at each N
// against the smallest N (bar: twice, so that it may grow only as the folder); the check
// that must read every file (each moved an hour), by its ratio to the least read (bar: 1.2). On the
// stick, where only the bytes tell and the floor alone is much of the save, the check is judged by
// its ratio to the least read (bar: 1.2) in several fresh processes, the median of their ratios:
// there the least read alone, with none of the program's code in it, moves from one measurement to
// the next as much as the check does, as the FUSE server's answers come, so that the ratio of one
// process is no figure to judge alone. Each round is a fresh process, and every figure is judged
// on the median of the first five rounds.
//   bench_setcheck [fixtures folder] [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/BigSettings.h"
#include "support/Figures.h"
#include "support/SaveSteps.h"

#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "channels/SettingsSetCheck.h"
#include "receiver/Dreambox.h"

namespace {

using Bench::fail;

constexpr int kServices = 10764;
const int kBouquetCounts[] = {100, 1000, 4000};
// Percent of the save.
constexpr double kShareOfSaveBar = 10;
constexpr double kPerFileGrowthBar = 2;
// Times the least read of every file.
constexpr double kOverLeastReadBar = 1.2;
// Longer than the kernel holds a FUSE server's answer for a name or its attributes by default.
constexpr useconds_t kUserPause = 1500 * 1000;

// The check that must read every file and the least read of every file are measured in turn, in
// pairs, each in the state the other met (every file moved an hour anew; on the stick a pause as a
// user's first), the order within a pair alternating: a load that comes and goes on the machine,
// and what one leaves in the caches for the other, weigh on both alike.
constexpr int kPairs = 4;
constexpr int kPairsOnStick = 4;
// Fresh processes on the stick (rounds, at least), each a first Ctrl+S after an open.
constexpr int kProcessesOnStick = 5;
// Where identities prove, a round edits and saves this many times, each save between the check of
// its File > Save and that of the next, and its share of the save is the median of theirs: one look
// of a few hundred microseconds is no figure to judge alone on a machine others use.
constexpr int kSaves = 3;

// What one round measures, in milliseconds (the save, the check after it and the check beside the
// save: the medians of its saves; share: the median of the check's share of each save; the check
// reading every file and the least read: the medians of the pairs; overLeast: the median of the
// pairs' ratios).
struct Round {
    double checkAfterOpen = 0;
    double save = 0;
    double checkAfterSave = 0;
    double check = 0;
    double share = 0;
    double checkReadingAll = 0;
    double leastRead = 0;
    double overLeast = 0;
};

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A tmpfs of its own at disk, in a mount namespace of this process (as root), and one at disk/root
// inside it: a set in disk/set is replaced whole, one in disk/root (a mount point) file by file.
void ownDisks(const QString& disk) {
    const QByteArray d = QFile::encodeName(disk);
    const QByteArray root = d + "/root";
    QDir().mkpath(disk);
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", d.constData(), "tmpfs", 0, "size=2g") != 0 || ::mkdir(root.constData(), 0755) != 0 ||
        ::mount("tmpfs", root.constData(), "tmpfs", 0, "size=2g") != 0)
        fail("no disk of its own here (an administrator, a mount namespace and tmpfs)");
}

// Runs a program quietly; its exit status, or -1.
int runQuietly(std::vector<QByteArray> args) {
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// An exFAT stick (an image on a loop device, mounted through FUSE, as the sticks used with
// receivers are read here) at point; false where this machine cannot have one.
bool stickAt(const QString& point, const QString& image) {
    QDir().mkpath(point);
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(512) * 1024 * 1024))
        return false;
    file.close();
    return runQuietly({"mkfs.exfat", QFile::encodeName(image)}) == 0 &&
           runQuietly({"mount", "-t", "exfat-fuse", "-o", "loop", QFile::encodeName(image),
                       QFile::encodeName(point)}) == 0;
}

// Every file of folder with its modification time moved by an hour.
void shiftEveryFile(const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const QByteArray path = QFile::encodeName(folder + "/" + name);
        struct stat st;
        if (::stat(path.constData(), &st) != 0)
            fail("cannot look at", name);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        times[1].tv_sec += 3600;
        if (::utimensat(AT_FDCWD, path.constData(), times, 0) != 0)
            fail("cannot move the time of", name);
    }
}

// The least a program pays to learn what every file of the folder holds (those the check judges:
// all but hidden ones): the folder listed, each file opened through the folder's handle, looked at
// through the open file, read whole and closed, on as many threads as the check reads them on.
double leastRead(const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* list = dir < 0 ? nullptr : ::fdopendir(::dup(dir));
    if (!list)
        fail("cannot list", folder);
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(list)) {
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    }
    ::closedir(list);
    const size_t threads = std::clamp<size_t>(std::min<size_t>(8, std::thread::hardware_concurrency()), 1,
                                              std::max<size_t>(1, names.size() / 16));
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const auto run = [&] {
        char buffer[64 * 1024];
        for (size_t i = next++; i < names.size(); i = next++) {
            const int fd = ::openat(dir, names[i].constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            struct stat st;
            if (fd < 0 || ::fstat(fd, &st) != 0) {
                failed = true;
            } else if (S_ISREG(st.st_mode)) {
                // A read that does not fill the buffer is the last.
                ssize_t n;
                while ((n = ::read(fd, buffer, sizeof buffer)) == ssize_t(sizeof buffer)) {
                }
                failed = failed || n < 0;
            }
            if (fd >= 0)
                ::close(fd);
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(run);
    run();
    for (std::thread& t : pool)
        t.join();
    const double ms = timer.nsecsElapsed() / 1e6;
    ::close(dir);
    if (failed)
        fail("cannot read every file of", folder);
    return ms;
}

double timedCheck(const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    const bool own = SettingsSetCheck::isOwnSet(folder);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!own)
        fail("the set saved is taken for another in", folder);
    return ms;
}

// One round in a process of its own. pause: on the stick, where every check reads every file.
Round roundInChild(const QString& folder, bool pause, int argc, char** argv) {
    int out[2];
    if (::pipe(out) != 0)
        fail("no pipe");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        QCoreApplication app(argc, argv);
        SaveSteps::openAsReceiverSet(folder);
        if (Dreambox::state().UserTvBouquet.isEmpty() || ServiceModul::state().myServices.isEmpty())
            fail("the set did not load from", folder);
        Round r;
        std::vector<double> saves, checksAfterSave, checksBeside, shares;
        for (int k = 0; k < (pause ? 1 : kSaves); ++k) {
            Dreambox::state().UserTvBouquet.first()->Name += " *";
            ServiceModul::state().myServices.first()->Name += " *";
            ServiceModul::ComposeMyServicesFileText();
            if (pause)
                ::usleep(kUserPause);
            const double before = timedCheck(folder);
            if (k == 0)
                r.checkAfterOpen = before;
            QElapsedTimer timer;
            timer.start();
            const bool saved = BouquetsModule::SaveUserSettings(folder);
            SettingsSetCheck::noteSaved(folder);
            const double save = timer.nsecsElapsed() / 1e6;
            if (!saved)
                fail("the save failed:", folder);
            const double after = timedCheck(folder);
            saves.push_back(save);
            checksAfterSave.push_back(after);
            checksBeside.push_back(std::max(before, after));
            shares.push_back(100 * std::max(before, after) / save);
        }
        r.save = medianOf(saves);
        r.checkAfterSave = medianOf(checksAfterSave);
        r.check = medianOf(checksBeside);
        r.share = medianOf(shares);
        std::vector<double> checks, floors, ratios;
        for (int pair = 0; pair < (pause ? kPairsOnStick : kPairs); ++pair) {
            double check = 0, floor = 0;
            for (const bool checkNow : {pair % 2 == 0, pair % 2 != 0}) {
                // Where identities prove, the check reads every file only where each changed since the
                // last look; on the stick it reads them all always, the kernel's notes of the names gone.
                if (pause)
                    ::usleep(kUserPause);
                else
                    shiftEveryFile(folder);
                (checkNow ? check : floor) = checkNow ? timedCheck(folder) : leastRead(folder);
            }
            checks.push_back(check);
            floors.push_back(floor);
            ratios.push_back(check / floor);
        }
        r.checkReadingAll = medianOf(checks);
        r.leastRead = medianOf(floors);
        r.overLeast = medianOf(ratios);
        const bool sent = ::write(out[1], &r, sizeof r) == ssize_t(sizeof r);
        std::fflush(nullptr);
        ::_exit(sent ? 0 : 1);
    }
    ::close(out[1]);
    Round r;
    const bool got = child > 0 && ::read(out[0], &r, sizeof r) == ssize_t(sizeof r);
    ::close(out[0]);
    int status = 0;
    if (!got || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("a round in a child process failed in", folder);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    const QString fixtures = BigSettings::fixturesOf(argc, argv);
    const int rounds = BigSettings::roundsOf(argc, argv, Bench::kFreshProcesses);
    ownDisks(home.path() + "/disk");
    const QString stick = home.path() + "/disk/stick";
    const bool onStick = stickAt(stick, home.path() + "/disk/stick.img");
    if (!onStick)
        std::printf("no exFAT stick here (mkfs.exfat, exfat-fuse, a loop device): that disk is left out\n");
    enum Disk { Whole, FileByFile, Stick };
    for (const Disk disk : {Whole, FileByFile, Stick}) {
        if (disk == Stick && !onStick)
            continue;
        const QString folder = home.path() + (disk == Whole        ? "/disk/set"
                                              : disk == FileByFile ? "/disk/root"
                                                                   : "/disk/stick");
        const char* how = disk == Whole        ? "replaced whole"
                          : disk == FileByFile ? "file by file"
                                               : "exFAT stick, file by file";
        // The check's least cost for each file at the smallest folder, the one others are judged by.
        double perFileAtLeast = 0;
        double perFileReadingAtLeast = 0;
        double perFileLeastReadAtLeast = 0;
        for (const int bouquets : kBouquetCounts) {
            std::printf("File > Save of %d services and %d bouquet files, %s, in a new process:\n", kServices,
                        bouquets, how);
            // The maker would write what this process holds unwritten once more.
            std::fflush(nullptr);
            const pid_t maker = ::fork();
            if (maker == 0) {
                QDir(folder).removeRecursively();
                BigSettings::makeFolder(folder, fixtures, kServices, bouquets);
                std::fflush(nullptr);
                ::_exit(0);
            }
            int status = 0;
            if (maker < 0 || ::waitpid(maker, &status, 0) != maker || !WIFEXITED(status) ||
                WEXITSTATUS(status))
                fail("cannot make", folder);
            const qsizetype files = QDir(folder).entryList(QDir::Files).size();
            const QString at = QStringLiteral("%1 bouquets, %2").arg(bouquets).arg(QLatin1String(how));
            const bool first = bouquets == kBouquetCounts[0];
            Bench::Figure share(QStringLiteral("check / save, %1").arg(at), kShareOfSaveBar,
                                QStringLiteral("%"));
            const int roundsHere = disk == Stick ? std::max(rounds, kProcessesOnStick) : rounds;
            Bench::Figure overLeast(
                disk == Stick ? QStringLiteral("check / least read of every file, %1 (median of %2 processes)")
                                    .arg(at)
                                    .arg(std::min(roundsHere, Bench::kFreshProcesses))
                              : QStringLiteral("check reading all / least read of every file, %1").arg(at),
                kOverLeastReadBar, QStringLiteral("x"));
            Bench::Figure leastShare = Bench::Figure::shown(
                QStringLiteral("least read of every file / save, %1").arg(at), QStringLiteral("%"));
            Bench::Figure perFile(QStringLiteral("check per file / at %1, %2").arg(kBouquetCounts[0]).arg(at),
                                  kPerFileGrowthBar, QStringLiteral("x"));
            Bench::Figure perFileReading(
                QStringLiteral("check reading all per file / at %1, %2").arg(kBouquetCounts[0]).arg(at),
                kPerFileGrowthBar, QStringLiteral("x"));
            Bench::Figure perFileLeast = Bench::Figure::shown(
                QStringLiteral("least read per file / at %1, %2").arg(kBouquetCounts[0]).arg(at),
                QStringLiteral("x"));
            for (Bench::Figure* f :
                 {&share, &overLeast, &leastShare, &perFile, &perFileReading, &perFileLeast})
                f->eachRoundFresh();
            for (int round = 0; round < roundsHere; ++round) {
                const Round r = roundInChild(folder, disk == Stick, argc, argv);
                const double check = r.check;
                std::printf(
                    "  round %d: save %.1f ms; check after the open %.2f ms, after the save %.2f ms (%.1f %% "
                    "of the save, the median of %d saves); reading every file %.2f ms; least read of "
                    "every file %.2f ms (the check reading every file %.2f times that, the median of %d "
                    "pairs in turn)\n",
                    round + 1, r.save, r.checkAfterOpen, r.checkAfterSave, r.share,
                    disk == Stick ? 1 : kSaves, r.checkReadingAll, r.leastRead, r.overLeast,
                    disk == Stick ? kPairsOnStick : kPairs);
                std::fflush(stdout);
                share.add(r.share);
                overLeast.add(r.overLeast);
                leastShare.add(100 * r.leastRead / r.save);
                if (first) {
                    const double each = check / double(files),
                                 eachReading = r.checkReadingAll / double(files),
                                 eachLeast = r.leastRead / double(files);
                    perFileAtLeast = round == 0 ? each : std::min(perFileAtLeast, each);
                    perFileReadingAtLeast =
                        round == 0 ? eachReading : std::min(perFileReadingAtLeast, eachReading);
                    perFileLeastReadAtLeast =
                        round == 0 ? eachLeast : std::min(perFileLeastReadAtLeast, eachLeast);
                } else {
                    perFile.add(check / double(files) / perFileAtLeast);
                    perFileReading.add(r.checkReadingAll / double(files) / perFileReadingAtLeast);
                    perFileLeast.add(r.leastRead / double(files) / perFileLeastReadAtLeast);
                }
            }
            // On the stick the check reads every file: what it costs beside the save, and how it grows
            // with the folder, is the disk's floor; the check is judged by what it adds to that.
            if (disk != Stick)
                share.print();
            overLeast.print();
            leastShare.print();
            if (!first) {
                if (disk != Stick) {
                    perFile.print();
                    perFileReading.print();
                }
                perFileLeast.print();
            }
        }
    }
    // The disks go before the folder they are in.
    for (const char* mounted : {"/disk/stick", "/disk/root", "/disk"})
        ::umount2(QFile::encodeName(home.path() + mounted).constData(), MNT_DETACH);
    return 0;
}
