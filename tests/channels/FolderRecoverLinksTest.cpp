// Links among what the recovery of a cut swap looks at: the folder named through a link, links
// named like a swap's leftovers, and links to the parent inside a cut build. The recovery works in
// the folder the name resolves to and removes only the leftovers it made there; nothing outside
// (a canary folder and its files) is moved, removed or changed through a link.
#include "FolderTrees.h"
#include "channels/FolderBuild.h"
#include "channels/FolderSwap.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace folder_recover_links {

using FolderTrees::shown;
using FolderTrees::writeBytes;
using Tree = FolderTrees::RawTree;

Tree treeOf(const QString& folder) {
    return FolderTrees::treeOf(folder, true);
}

class FolderRecoverLinks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = PathBytes::encode(FolderSwap::resolve(dir.path()));
        // The canary: a folder outside, with items named like the leftovers of "spinner" too.
        for (const char* d : {"/outside", "/outside/inner", "/outside/.spinner.saving-Ab12Cd",
                              "/outside/.spinner.old-Ab12Cd", "/links"})
            ASSERT_EQ(::mkdir((root + d).constData(), 0755), 0) << d;
        for (const char* f :
             {"/outside/canary", "/outside/inner/canary", "/outside/.spinner.saving-Ab12Cd/a.png",
              "/outside/.spinner.old-Ab12Cd/a.png", "/outside/.spinner.saving-File00"})
            ASSERT_TRUE(writeBytes(root + f, QByteArray("canary ") + f)) << f;
        outsideBefore = treeOf(PathBytes::decode(root + "/outside"));
    }
    QTemporaryDir dir;
    QByteArray root;
    Tree outsideBefore;
};

// Each way a link leads out of the folder, with the folder under the name and with nothing there
// (where the one aside folder would be put back): the canary is as it was, the links named like
// leftovers stay (they are no leftovers of this program), a cut build with links inside it goes as a
// folder, its links removed and not followed, and the recovery reports nothing to keep.
TEST_F(FolderRecoverLinks, NothingOutsideIsTouchedThroughALink) {
    const struct {
        const char* what;
        // Sets it up in parent (and links); answers the path the user names.
        std::function<QByteArray(const QByteArray& parent)> setUp;
        // What stands in parent afterwards, besides "spinner".
        Tree expected;
    } cases[] = {
        {"links named like leftovers, into the canary",
         [&](const QByteArray& p) {
             return ::symlink((root + "/outside/.spinner.old-Ab12Cd").constData(),
                              (p + "/.spinner.old-Ab12Cd").constData()) == 0 &&
                            ::symlink((root + "/outside/.spinner.saving-Ab12Cd").constData(),
                                      (p + "/.spinner.saving-Ab12Cd").constData()) == 0 &&
                            ::symlink((root + "/outside/.spinner.saving-File00").constData(),
                                      (p + "/.spinner.saving-File00").constData()) == 0
                        ? p + "/spinner"
                        : QByteArray();
         },
         Tree{{".spinner.old-Ab12Cd", "-> " + root + "/outside/.spinner.old-Ab12Cd"},
              {".spinner.saving-Ab12Cd", "-> " + root + "/outside/.spinner.saving-Ab12Cd"},
              {".spinner.saving-File00", "-> " + root + "/outside/.spinner.saving-File00"}}},
        {"links named like leftovers, to the parent and to itself",
         [&](const QByteArray& p) {
             return ::symlink("..", (p + "/.spinner.old-Up0000").constData()) == 0 &&
                            ::symlink(".", (p + "/.spinner.saving-Up0000").constData()) == 0
                        ? p + "/spinner"
                        : QByteArray();
         },
         Tree{{".spinner.old-Up0000", "-> .."}, {".spinner.saving-Up0000", "-> ."}}},
        {"a cut build holding links to the parent and into the canary",
         [&](const QByteArray& p) {
             const QByteArray cut = p + "/.spinner.saving-Cut000";
             return ::mkdir(cut.constData(), 0755) == 0 &&
                            ::symlink("../..", (cut + "/up").constData()) == 0 &&
                            ::symlink((root + "/outside").constData(), (cut + "/outside").constData()) == 0 &&
                            ::symlink((root + "/outside/canary").constData(), (cut + "/a.png").constData()) ==
                                0
                        ? p + "/spinner"
                        : QByteArray();
         },
         Tree{}},
        {"the folder named through a link beside canary leftovers",
         [&](const QByteArray& p) {
             const QByteArray l = root + "/links";
             return ::symlink((p + "/spinner").constData(), (l + "/spinner").constData()) == 0 &&
                            ::symlink((root + "/outside/.spinner.old-Ab12Cd").constData(),
                                      (l + "/.spinner.old-Ab12Cd").constData()) == 0 &&
                            ::mkdir((l + "/.spinner.saving-Ab12Cd").constData(), 0755) == 0 &&
                            writeBytes(l + "/.spinner.saving-Ab12Cd/a.png", "beside the link")
                        ? l + "/spinner"
                        : QByteArray();
         },
         Tree{}},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const bool there : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (there ? "" : ", nothing under the name"));
            const QByteArray p = root + "/parent" + QByteArray::number(++n);
            ASSERT_EQ(::mkdir(p.constData(), 0755), 0);
            if (there) {
                ASSERT_EQ(::mkdir((p + "/spinner").constData(), 0755), 0);
                ASSERT_TRUE(writeBytes(p + "/spinner/a.png", "the folder's own"));
            }
            FolderWalk::removeTree(PathBytes::decode(root + "/links"));
            ASSERT_EQ(::mkdir((root + "/links").constData(), 0755), 0);
            const QByteArray named = c.setUp(p);
            ASSERT_FALSE(named.isEmpty());
            const Tree linksBefore = treeOf(PathBytes::decode(root + "/links"));

            FolderBuild build;
            QString why;
            ASSERT_TRUE(build.begin(PathBytes::decode(named), &why)) << why.toStdString();
            EXPECT_EQ(build.kept(), QStringList());
            build.abandon();

            EXPECT_EQ(treeOf(PathBytes::decode(root + "/outside")), outsideBefore)
                << shown(treeOf(PathBytes::decode(root + "/outside")));
            EXPECT_EQ(treeOf(PathBytes::decode(root + "/links")), linksBefore);
            Tree expected = c.expected;
            if (there) {
                expected.insert("spinner/", QByteArray());
                expected.insert("spinner/a.png", "the folder's own");
            }
            EXPECT_EQ(treeOf(PathBytes::decode(p)), expected) << shown(treeOf(PathBytes::decode(p)));
        }
    }
}

// A save cut short once it made a temporary beside a file that a link of the set names (its note
// in the set); then the link changed so that it leads to the parent, and a link named like a note
// that leads to a canary file. The open's finish of the cut save removes the notes in the set and
// nothing outside it but the temporary, where the link still names its file: one that no link
// names now stays, the canary is as it was.
TEST_F(FolderRecoverLinks, AFinishOfACutSaveFollowsNoLinkOut) {
    const struct {
        const char* what;
        bool tempGoes; // the temporary is still beside the file the link names: the save's own
        std::function<bool(const QByteArray& set)> change;
    } cases[] = {
        {"the set's link now to the parent", false,
         [](const QByteArray& set) {
             return ::unlink((set + "/lamedb").constData()) == 0 &&
                    ::symlink("..", (set + "/lamedb").constData()) == 0;
         }},
        {"a link named like a note, to a canary", true,
         [&](const QByteArray& set) {
             return ::symlink((root + "/outside/canary").constData(),
                              (set + "/.veltrano-elsewhere.saving-Link00").constData()) == 0;
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray p = root + "/up" + QByteArray::number(++n);
        const QByteArray set = p + "/set";
        ASSERT_EQ(::mkdir(p.constData(), 0755), 0);
        ASSERT_EQ(::mkdir(set.constData(), 0755), 0);
        ASSERT_TRUE(writeBytes(p + "/lamedb", "the linked lamedb"));
        ASSERT_EQ(::symlink("../lamedb", (set + "/lamedb").constData()), 0);
        QString why;
        const QString temp =
            FolderSwap::makeTempElsewhere(PathBytes::decode(set), PathBytes::decode(p + "/lamedb"), &why);
        ASSERT_FALSE(temp.isEmpty()) << why.toStdString();
        ASSERT_TRUE(FolderSwap::flushTempNotes(PathBytes::decode(set), &why)) << why.toStdString();
        ASSERT_TRUE(c.change(set));
        Tree outside = treeOf(PathBytes::decode(p));
        for (auto it = outside.begin(); it != outside.end();)
            it = it.key().startsWith("set/") ? outside.erase(it) : std::next(it);

        const FolderSwap::CutSave cut = FolderSwap::finishCutSave(PathBytes::decode(set));
        EXPECT_TRUE(cut.unlisted.isEmpty() && cut.unread.isEmpty()) << cut.unlisted.toStdString();

        EXPECT_EQ(treeOf(PathBytes::decode(root + "/outside")), outsideBefore);
        Tree after = treeOf(PathBytes::decode(p));
        for (auto it = after.begin(); it != after.end();)
            it = it.key().startsWith("set/") ? after.erase(it) : std::next(it);
        if (c.tempGoes)
            outside.remove(PathBytes::encode(temp.mid(temp.lastIndexOf('/') + 1)));
        EXPECT_EQ(after, outside) << shown(after);
        // The note of the temporary went; the link named like one stays.
        const QStringList notes = PathBytes::list(PathBytes::decode(set)).filter(".veltrano-elsewhere.");
        EXPECT_EQ(notes, n == 2 ? QStringList{".veltrano-elsewhere.saving-Link00"} : QStringList());
    }
}

} // namespace folder_recover_links
} // namespace
