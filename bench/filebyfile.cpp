// A save file by file (a folder that is a mount point, as a USB stick's root is) and the finish
// of one that a crash cut short, as a user's Save and the next open meet them: each in a process
// of its own. The save: a folder of N bouquet files, each bouquet given a file of a new name, so
// that the save writes N files and removes as many old ones; once with the old ones named apart,
// once with the new names the old ones' in small letters (a settings pack from a tool that
// writes capitals), where each old file is asked whether it is the new one on a disk blind to
// letter case. The finish: a record of N renames and N removals, left by a save killed at its first
// rename, finished by the next open. Each is judged by its ratio to a floor measured in the same
// run on the same disk: reading every file of the folder and writing it back, each flushed
// (Floor.h). The bar is one ratio at every size, so the time may only grow as the folder does;
// comparing each name with every other made it grow with the square. Every round is a fresh
// process, and each figure is judged on the median of the first five.
//   bench_filebyfile [fixtures folder] [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/BigSettings.h"
#include "support/Figures.h"
#include "support/Floor.h"
#include "support/SaveSteps.h"

#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "channels/FolderSwap.h"
#include "channels/ServiceModul.h"
#include "receiver/Dreambox.h"

namespace {

// Bouquet files of the saves, renames and removals of the finishes, and the bars: within this
// many times the floor. A save reads, writes and flushes what the floor does, reads each file
// once more for its record and opens the folder before (about 4 times the floor here); a finish
// reads each file once and renames or removes it (under the floor). The rest is room for a
// loaded machine, and far below what comparing every removal with every rename cost, which grew
// with the square of the files (over 10 times the floor at 4,000, hundreds at 40,000).
const int kSaveSizes[] = {1000, 4000};
// A set as a receiver has it, saved in place after an edit. Before its record kept what each file
// holds, this measured 1.4 to 1.6 times the floor here (and once the record read every file back
// to hash it, 4.7 times); the bar is a tenth above. What is written is hashed on a thread of its
// own while the save goes on, as what the open read was.
constexpr int kInPlaceServices = 10764;
constexpr int kInPlaceBouquets = 100;
constexpr double kInPlaceBar = 1.65;
const int kFinishSizes[] = {10000, 20000, 40000};
constexpr double kSaveBar = 6;
constexpr double kFinishBar = 3;

using Bench::fail;

// The folder a disk of its own, as a stick's root is: a save into it goes file by file; the
// floor's copy beside it on a disk of the same kind. As an ordinary user the folder's parent is
// made read-only instead, which does the same.
void ownDisk(const QString& root) {
    const QByteArray disk = QFile::encodeName(root + "/disk");
    const QByteArray set = disk + "/set";
    QDir().mkpath(QString::fromLocal8Bit(disk));
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.constData(), "tmpfs", 0, "size=2g") != 0 || ::mkdir(set.constData(), 0755) != 0 ||
            ::mount("tmpfs", set.constData(), "tmpfs", 0, "size=2g") != 0)
            fail("no disk of its own here (a mount namespace and tmpfs)");
    }
}

void readOnlyParent(const QString& folder, bool on) {
    if (::geteuid() != 0)
        ::chmod(QFile::encodeName(QFileInfo(folder).absolutePath()).constData(), on ? 0555 : 0755);
}

// The bouquet files, and the index's names of them, in capitals.
void renameToCapitals(const QString& folder) {
    for (const QString& name : QDir(folder).entryList({"userbouquet.*"}, QDir::Files)) {
        if (!QFile::rename(folder + "/" + name, folder + "/" + name.toUpper()))
            fail("cannot rename", name);
    }
    BigSettings::capitaliseIndex(folder);
}

// One save of folder's set with every bouquet renamed, in a process of its own: its milliseconds.
double saveInChild(const QString& folder, bool capitals, const QString& fixtures, int bouquets, int argc,
                   char** argv) {
    return Floor::inChild([&] {
        QCoreApplication app(argc, argv);
        QDir(folder).removeRecursively();
        BigSettings::makeFolder(folder, fixtures, bouquets * 2, bouquets);
        if (capitals)
            renameToCapitals(folder);
        readOnlyParent(folder, true);
        SaveSteps::openAsReceiverSet(folder);
        if (Dreambox::state().UserTvBouquet.size() != bouquets)
            fail("not every bouquet loaded from", folder);
        // Each bouquet renamed and given a file of a new name: every file is new, every old one
        // goes. From capitals the new names are the old ones in small letters.
        int n = 0;
        for (const auto& b : Dreambox::state().UserTvBouquet) {
            b->Name += " *";
            b->Service = QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.%1%2.tv\" ORDER BY bouquet")
                             .arg(capitals ? "b" : "n")
                             .arg(n++);
        }
        bool saved = false;
        const double ms = SaveSteps::timedSave(folder, &saved);
        readOnlyParent(folder, false);
        if (!saved)
            fail("the save failed:", folder);
        if (!QDir(folder).entryList({capitals ? "USERBOUQUET.*" : "userbouquet.b*"}, QDir::Files | QDir::CaseSensitive).isEmpty() ||
            QDir(folder).entryList({capitals ? "userbouquet.b*" : "userbouquet.n*"}, QDir::Files | QDir::CaseSensitive).size() != bouquets)
            fail("the old files are still there, or the new ones are not:",
                 QDir(folder).entryList(QDir::Files | QDir::Hidden).mid(0, 8).join(", "));
        return ms;
    });
}

// One save in place of folder's set, as the user's Ctrl+S after an edit: a service and a bouquet
// renamed, so that lamedb, the index and that bouquet's file are written and the rest kept; in a
// process of its own, after the open. Its milliseconds.
double inPlaceInChild(const QString& folder, int argc, char** argv) {
    return Floor::inChild([&] {
        QCoreApplication app(argc, argv);
        readOnlyParent(folder, true);
        SaveSteps::openAsReceiverSet(folder);
        if (Dreambox::state().UserTvBouquet.isEmpty() || ServiceModul::state().myServices.isEmpty())
            fail("the set did not load from", folder);
        Dreambox::state().UserTvBouquet.first()->Name += " *";
        ServiceModul::state().myServices.first()->Name += " *";
        ServiceModul::ComposeMyServicesFileText();
        bool saved = false;
        const double ms = SaveSteps::timedSave(folder, &saved);
        readOnlyParent(folder, false);
        if (!saved)
            fail("the save failed:", folder);
        return ms;
    });
}

// A folder of n files, each with a temporary of new text beside it, and n old files to remove,
// with the record of their save: the save is killed as its first file takes its name.
void makeCutSave(const QString& folder, int n) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QList<QPair<QString, QString>> files;
    QStringList remove;
    QString why;
    for (int i = 0; i < n; ++i) {
        const QString file = folder + QStringLiteral("/userbouquet.f%1.tv").arg(i);
        const QString gone = folder + QStringLiteral("/userbouquet.g%1.tv").arg(i);
        QFile old(file), removed(gone);
        if (!old.open(QIODevice::WriteOnly) || old.write(QByteArray("#NAME old ") + QByteArray::number(i)) < 0 ||
            !removed.open(QIODevice::WriteOnly) || removed.write("#NAME gone\n") < 0)
            fail("cannot write", file);
        const QString temp = FolderSwap::makeTempBeside(file, &why);
        QFile fresh(temp);
        if (temp.isEmpty() || !fresh.open(QIODevice::WriteOnly) ||
            fresh.write(QByteArray("#NAME new ") + QByteArray::number(i)) < 0)
            fail("cannot write a temporary for", file);
        files.append({temp, file});
        remove << gone;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        FolderSwap::setStepHook([](FolderSwap::Step step) {
            if (step == FolderSwap::Step::FileInPlace)
                std::raise(SIGKILL);
            return true;
        });
        QString error;
        FolderSwap::putAllInPlace(folder, files, remove, &error);
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status))
        fail("the save to be cut short was not cut short in", folder);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    const QString fixtures = BigSettings::fixturesOf(argc, argv);
    const int rounds = BigSettings::roundsOf(argc, argv, Bench::kFreshProcesses);
    ownDisk(home.path());
    const QString folder = home.path() + "/disk/set";
    {
        std::printf("a save in place of a set of %d services, in a new process:\n", kInPlaceServices);
        Floor::inChild([&] {
            QDir(folder).removeRecursively();
            BigSettings::makeFolder(folder, fixtures, kInPlaceServices, kInPlaceBouquets);
            return 0.0;
        });
        const double floor = Floor::best(3, [&] { return Floor::folderIoInChild(folder); });
        std::printf("  floor %.1f ms: every file of the folder read and written back, each flushed\n", floor);
        Bench::RatioFigure save(QStringLiteral("save in place, %1 services").arg(kInPlaceServices), floor,
                                kInPlaceBar);
        save.eachRoundFresh();
        for (int round = 0; round < rounds; ++round) {
            const double ms = inPlaceInChild(folder, argc, argv);
            save.add(ms);
            std::printf("  round %d: %.1f ms\n", round + 1, ms);
            std::fflush(stdout);
        }
        save.print();
    }
    for (const int bouquets : kSaveSizes) {
        std::printf("a save file by file of %d bouquet files, in a new process:\n", bouquets);
        Floor::inChild([&] {
            QDir(folder).removeRecursively();
            BigSettings::makeFolder(folder, fixtures, bouquets * 2, bouquets);
            return 0.0;
        });
        const double floor = Floor::best(3, [&] { return Floor::folderIoInChild(folder); });
        std::printf("  floor %.1f ms: every file of the folder read and written back, each flushed\n", floor);
        for (const bool capitals : {false, true}) {
            Bench::RatioFigure save(QStringLiteral("save, %1 files over %2").arg(bouquets).arg(capitals ? "capitals" : "as many"),
                                    floor, kSaveBar);
            save.eachRoundFresh();
            for (int round = 0; round < rounds; ++round) {
                const double ms = saveInChild(folder, capitals, fixtures, bouquets, argc, argv);
                save.add(ms);
                std::printf("  round %d%s: %.1f ms\n", round + 1, capitals ? " (old files in capitals)" : "", ms);
                std::fflush(stdout);
            }
            save.print();
        }
    }
    for (const int n : kFinishSizes) {
        std::printf("the finish of a save cut short, %d renames and as many removals, in a new process:\n", n);
        makeCutSave(folder, n);
        const double floor = Floor::best(3, [&] { return Floor::folderIoInChild(folder); });
        std::printf("  floor %.1f ms: every file of the folder read and written back, each flushed\n", floor);
        Bench::RatioFigure finish(QStringLiteral("finish, %1 renames and removals").arg(n), floor, kFinishBar);
        finish.eachRoundFresh();
        for (int round = 0; round < rounds; ++round) {
            if (round > 0)
                makeCutSave(folder, n);
            const double ms = Floor::inChild([&] {
                QCoreApplication app(argc, argv);
                QElapsedTimer timer;
                timer.start();
                const FolderSwap::CutSave cut = FolderSwap::finishCutSave(folder);
                const double took = timer.nsecsElapsed() / 1e6;
                if (!cut.finished || !cut.unfinished.isEmpty() || !cut.changed.isEmpty() ||
                    QDir(folder).entryList({"userbouquet.g*"}, QDir::Files).size() != 0)
                    fail("the finish did not finish the save in", folder);
                return took;
            });
            finish.add(ms);
            std::printf("  round %d: %.1f ms\n", round + 1, ms);
            std::fflush(stdout);
        }
        finish.print();
    }
    // The disks go before the folder they are in.
    for (const char* mounted : {"/disk/set", "/disk"})
        ::umount2(QFile::encodeName(home.path() + mounted).constData(), MNT_DETACH);
    return 0;
}
