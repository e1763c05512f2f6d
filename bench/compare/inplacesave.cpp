// One save file by file, in place, as the user's Ctrl+S after renaming every bouquet: a set of
// S services and B bouquet files at the root of a tmpfs of its own inside another tmpfs (a mount
// point, as a stick's root is, in a mount namespace of this process), opened, every bouquet
// renamed so that every bouquet file is written anew under its own name, and the save timed.
// Prints the save's milliseconds. It builds against older trees of the program too (it uses only
// the open, the save and the benchmarks' folder maker), so that two builds can be compared in
// turn with bench/compare/pairs. As root.
//   bench_compare_inplacesave FIXTURES [BOUQUETS [SERVICES]] [--mark]
// --mark: the save runs as a thread named "save" (prctl PR_SET_NAME), the main thread named back
// after it: a trace (strace, perf) shows where the save is, and threads started in it are "save".
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/BigSettings.h"

#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "receiver/Dreambox.h"

int main(int argc, char** argv) {
    bool mark = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mark") == 0)
            mark = true;
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s FIXTURES [BOUQUETS [SERVICES]] [--mark]\n", argv[0]);
        return 2;
    }
    const QString fixtures = QString::fromLocal8Bit(args[1]);
    const int bouquets = args.size() > 2 ? std::atoi(args[2]) : 2000;
    const int services = args.size() > 3 ? std::atoi(args[3]) : 10764;
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    const QByteArray disk = QFile::encodeName(home.path() + "/disk");
    const QByteArray set = disk + "/set";
    QDir().mkpath(QString::fromLocal8Bit(disk));
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", disk.constData(), "tmpfs", 0, "size=2g") != 0 ||
        ::mkdir(set.constData(), 0755) != 0 ||
        ::mount("tmpfs", set.constData(), "tmpfs", 0, "size=2g") != 0) {
        std::fprintf(stderr, "no tmpfs of its own here (root, a mount namespace): %s\n",
                     std::strerror(errno));
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(set);
    // Made by a child, so that the open and the save meet a fresh heap, as a program just started.
    const pid_t maker = ::fork();
    if (maker == 0) {
        BigSettings::makeFolder(folder, fixtures, services, bouquets);
        std::fflush(nullptr);
        ::_exit(0);
    }
    int status = 0;
    if (maker < 0 || ::waitpid(maker, &status, 0) != maker || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "could not make the set\n");
        return 1;
    }
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    Dreambox::state().BoxOS = "enigma2";
    ChannelContext::overrides().useSatXml = true;
    BouquetsModule::OpenSettingsFolder(folder, false);
    if (Dreambox::state().UserTvBouquet.size() != bouquets) {
        std::fprintf(stderr, "not every bouquet loaded from %s\n", set.constData());
        return 1;
    }
    for (const auto& b : Dreambox::state().UserTvBouquet)
        b->Name += " *";
    char name[16] = {};
    ::prctl(PR_GET_NAME, name);
    if (mark)
        ::prctl(PR_SET_NAME, "save");
    QElapsedTimer timer;
    timer.start();
    const bool saved = BouquetsModule::SaveUserSettings(folder);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (mark)
        ::prctl(PR_SET_NAME, name);
    if (!saved) {
        std::fprintf(stderr, "the save failed\n");
        return 1;
    }
    std::printf("%.3f\n", ms);
    ::umount2(set.constData(), MNT_DETACH);
    ::umount2(disk.constData(), MNT_DETACH);
    return 0;
}
