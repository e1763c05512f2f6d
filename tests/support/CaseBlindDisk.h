#pragma once
// A disk as the USB sticks used with receivers have: exFAT, where "Satellites.xml" and
// "satellites.xml" are one file, and files have no modes, links or second names. Its image is a
// file; it is put on a loop device and mounted through FUSE in a mount namespace of a child
// process, so that nothing of it is seen outside, and it goes with that child however it ends.
#include <QString>

#include <functional>

#include <gtest/gtest.h>

#include "support/MachineSkips.h"

namespace CaseBlindDisk {

// What run() answers when the disk could not be had.
constexpr int kNotMounted = 78;

// The programs it takes that are missing (mkfs.exfat, mount.exfat-fuse: scripts/install-deps
// --test installs them); empty when they are there.
QString programsMissing();
// What this machine lacks for it (loop devices, FUSE, an administrator to attach them); empty
// when it has all.
QString machineLacks();

// Runs body in a child process that has an exFAT disk of `megabytes`, its image the file image,
// mounted at mountPoint (made where missing) with this user's owner and group; answers body's
// exit code, or kNotMounted with *why set. The disk is unmounted and its loop device let go of
// when the child ends, also when it crashes.
int run(const QString& mountPoint, const QString& image, const std::function<int()>& body, QString* why,
        int megabytes = 32);

// In body: the disk pulled and plugged in again, at mountPoint (made where missing) and, with
// readOnly, read-only (a stick's lock switch): unmounted, its image put on a new loop device and
// mounted anew, so that its files get new inode numbers. False, with *why set, when it cannot.
bool mountAgain(const QString& mountPoint, bool readOnly, QString* why);

} // namespace CaseBlindDisk

// At the top of a test that needs the disk: skipped, with the reason, where it cannot be had.
#define SKIP_WITHOUT_CASE_BLIND_DISK()                                                                       \
    SKIP_WITHOUT_INSTALLED_PART(CaseBlindDisk::programsMissing());                                           \
    if (const QString lacks = CaseBlindDisk::machineLacks(); !lacks.isEmpty())                               \
    GTEST_SKIP() << qPrintable(lacks)

// The end of such a test, with what run() answered: skipped where the disk could not be mounted,
// else the body's exit code must be 0 (the body says on the error output what was wrong).
#define EXPECT_RAN_ON_CASE_BLIND_DISK(result, why)                                                           \
    if ((result) == CaseBlindDisk::kNotMounted)                                                              \
        GTEST_SKIP() << qPrintable(why);                                                                     \
    EXPECT_EQ((result), 0) << "what was wrong is in the error output"
