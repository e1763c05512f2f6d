// What the recovery makes of an old folder that a swap cut between its two renames left aside, when
// the user has made a new folder under the name since: the old one is no leftover and goes where the
// user sees it, "NAME (old copy)". For a name so long that " (old copy)" does not fit in a folder's
// entry, as for a short one.
#include "channels/FolderSwap.h"
#include "channels/FolderSwapParts.h"
#include "platform/sys/PathBytes.h"
#include "support/ByteNames.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace caller_checks8_channels {

using ByteNames::readFile;
using ByteNames::writeFile;

TEST(CallerChecks8Recover, DISABLED_AnOldCopyKeptBesideAFolderMadeSinceIsShownWhateverTheNameLength) {
    const struct {
        const char* what;
        QByteArray name;
    } names[] = {
        {"a short name", "set"},
        {"a name of 240 bytes", QByteArray(240, 'L')},
        {"a name of 250 bytes", QByteArray(250, 'L')},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.path() + '/' + PathBytes::decode(c.name);
        // The swap cut between its renames: the old folder aside, the new one still beside it.
        const QString aside = FolderSwap::parts::leftoverPath(target, FolderSwap::parts::kOld, "Ab12Cd");
        const QString built = FolderSwap::parts::leftoverPath(target, FolderSwap::parts::kSaving, "Ab12Cd");
        ASSERT_TRUE(QDir().mkpath(aside));
        ASSERT_TRUE(writeFile(aside + "/lamedb", "old"));
        ASSERT_TRUE(QDir().mkpath(built));
        // What the user made under the name since.
        ASSERT_TRUE(QDir().mkpath(target));
        ASSERT_TRUE(writeFile(target + "/lamedb", "made since"));

        FolderSwap::Failure unfinished;
        const QStringList kept = FolderSwap::recover(target, &unfinished);
        EXPECT_FALSE(unfinished.failed()) << unfinished.text().toStdString();
        ASSERT_EQ(kept.size(), 1);
        const QString shown = kept.first().mid(dir.path().size() + 1);
        EXPECT_FALSE(shown.startsWith('.')) << "the old set stays hidden: " << shown.toStdString();
        EXPECT_TRUE(shown.contains("(old copy")) << shown.toStdString();
        EXPECT_EQ(readFile(kept.first() + "/lamedb"), "old");
        EXPECT_EQ(readFile(target + "/lamedb"), "made since");
        // Told once: the next recovery finds nothing of that swap.
        EXPECT_EQ(FolderSwap::recover(target, &unfinished), QStringList());
        const QStringList left = PathBytes::list(dir.path());
        EXPECT_EQ(left.size(), 2) << left.join(", ").toStdString();
    }
}

} // namespace caller_checks8_channels
} // namespace
