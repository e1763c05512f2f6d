// What the callers of the folder swap get where it cannot do its work: it ends, saying why or having
// swapped, and one whole folder stands under the name.
#include "channels/FolderSwap.h"
#include "support/ByteNames.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {
namespace caller_checks3_channels {

using ByteNames::readFile;
using ByteNames::writeFile;

// Where the file system cannot swap in one step and the folder put in place was made elsewhere than
// beside the name (the spinner's new frames going into its work folder), the old folder goes aside
// under a new hidden name first. Here no name beside it can be looked at (the path would be longer
// than a path may be; a disk that fails answers every look alike): the swap ends all the same.
TEST(CallerChecks3Swap, ASwapWhoseAsideCannotBeLookedAtEnds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A target of 4086 bytes: its file fits in a path, ".NAME.old-XXXXXX" beside it does not.
    QString parent = QDir(dir.path()).canonicalPath();
    while (parent.size() + 51 <= 3950)
        parent += "/" + QString(50, 'd');
    ASSERT_TRUE(QDir().mkpath(parent));
    const QString target = parent + "/" + QString(4085 - parent.size(), 'n');
    ASSERT_EQ(target.size(), 4086);
    const QString built = parent + "/b";
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(built));
    ASSERT_TRUE(writeFile(target + "/w", "old"));
    ASSERT_TRUE(writeFile(built + "/w", "new"));

    const int code = inChild([&] {
        // A look that goes on for ever spends CPU time: the child is stopped at a limit that a swap
        // which ends never comes near, and leaves no core behind.
        const rlimit cpu{30, 30};
        const rlimit core{0, 0};
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::setrlimit(RLIMIT_CORE, &core);
        FolderSwap::setStepHook([](FolderSwap::Step s) { return s != FolderSwap::Step::Exchange; });
        QString why;
        const bool swapped = FolderSwap::swapIn(built, target, &why);
        const QByteArray now = readFile(target + "/w");
        if (swapped)
            return now == "new" ? 0 : 3;
        return now == "old" && !why.isEmpty() ? 0 : 4;
    });
    EXPECT_EQ(code, 0) << "-1: the swap never ended (stopped at its CPU limit); 3, 4: the name lost its folder";
}

} // namespace caller_checks3_channels
} // namespace
