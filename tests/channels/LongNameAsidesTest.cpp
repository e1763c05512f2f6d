// What the recovery makes of an old folder that a swap in two renames left aside, for a name so long
// that the names beside it carry a cut of it, as for a short one: kept beside a folder the user made
// since, it goes where the user sees it, "NAME (old copy)"; opened by its own path, it goes back under
// its own name where that is empty, and takes no other name where the new folder stands.
#include "channels/FolderSwap.h"
#include "channels/FolderSwapParts.h"
#include "platform/sys/PathBytes.h"
#include "support/ByteNames.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {
namespace long_name_asides {

using ByteNames::readFile;
using ByteNames::writeFile;

// A swap into `name` in a folder of its own, with the names it gives its old folder set aside and its
// new folder built beside the target.
struct Swap {
    explicit Swap(const QByteArray& name)
        : target(dir.path() + '/' + PathBytes::decode(name)),
          aside(FolderSwap::parts::leftoverPath(target, FolderSwap::parts::kOld, "Ab12Cd")),
          built(FolderSwap::parts::leftoverPath(target, FolderSwap::parts::kSaving, "Ab12Cd")) {}
    // The swap's first rename done: the old set aside, holding "old".
    bool oldSetAside() const {
        return dir.isValid() && QDir().mkpath(aside) && writeFile(aside + "/lamedb", "old");
    }

    QTemporaryDir dir;
    const QString target;
    const QString aside;
    const QString built;
};

TEST(LongNameAsides, AnOldCopyKeptBesideAFolderMadeSinceIsShownWhateverTheNameLength) {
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
        const Swap swap(c.name);
        const QString& target = swap.target;
        // The swap cut between its renames: the old folder aside, the new one still beside it.
        ASSERT_TRUE(swap.oldSetAside());
        ASSERT_TRUE(QDir().mkpath(swap.built));
        // What the user made under the name since.
        ASSERT_TRUE(QDir().mkpath(target));
        ASSERT_TRUE(writeFile(target + "/lamedb", "made since"));

        FolderSwap::Failure unfinished;
        const QStringList kept = FolderSwap::recover(target, &unfinished);
        EXPECT_FALSE(unfinished.failed()) << unfinished.text().toStdString();
        ASSERT_EQ(kept.size(), 1);
        const QString shown = kept.first().mid(swap.dir.path().size() + 1);
        EXPECT_FALSE(shown.startsWith('.')) << "the old set stays hidden: " << shown.toStdString();
        EXPECT_TRUE(shown.contains("(old copy")) << shown.toStdString();
        EXPECT_EQ(readFile(kept.first() + "/lamedb"), "old");
        EXPECT_EQ(readFile(target + "/lamedb"), "made since");
        // Told once: the next recovery finds nothing of that swap.
        EXPECT_EQ(FolderSwap::recover(target, &unfinished), QStringList());
        const QStringList left = PathBytes::list(swap.dir.path());
        EXPECT_EQ(left.size(), 2) << left.join(", ").toStdString();
    }
}

TEST(LongNameAsides, AnAsideFolderOpenedByItsPathTakesNoNameButItsOwn) {
    const struct {
        const char* what;
        QByteArray name;
        bool finished;  // the new folder took the name; else the swap was cut between its renames
        bool backUnder; // the old set goes back under its name (its aside's name tells it whole)
    } cases[] = {
        {"a short name, cut between the renames", "set", false, true},
        {"a short name, the new folder in place", "set", true, false},
        {"a name of 250 bytes, cut between the renames", QByteArray(250, 'L'), false, false},
        {"a name of 250 bytes, the new folder in place", QByteArray(250, 'L'), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Swap swap(c.name);
        const QString& target = swap.target;
        ASSERT_TRUE(swap.oldSetAside());
        if (c.finished) {
            ASSERT_TRUE(QDir().mkpath(target));
            ASSERT_TRUE(writeFile(target + "/lamedb", "new"));
        } else {
            ASSERT_TRUE(QDir().mkpath(swap.built));
        }

        const QString opened = FolderSwap::restore(swap.aside);
        EXPECT_EQ(readFile(opened + "/lamedb"), "old") << "what is opened is not the old set";
        if (c.backUnder) {
            EXPECT_EQ(opened, target);
        }
        if (c.finished) {
            EXPECT_EQ(readFile(target + "/lamedb"), "new");
        }
        // Only its own name, or the aside's where that name is not known.
        for (const QString& item : PathBytes::list(swap.dir.path())) {
            const QString path = swap.dir.path() + '/' + item;
            EXPECT_TRUE(path == target || path == swap.aside || path == swap.built)
                << "the old set took another name: " << item.toStdString();
        }
    }
}

} // namespace long_name_asides
} // namespace
