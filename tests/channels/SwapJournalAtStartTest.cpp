// What a start meets in the journal of two-rename folder swaps: entries that change as it reads them,
// entries that name what no swap of this program noted, and the swaps of other copies of the
// program that run meanwhile. It puts back what a killed swap left aside, and touches nothing else.
#include "support/SwapJournalCases.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace swap_journal_at_start {

using FolderSwap::ReadCall;
using FolderSwap::Step;
using namespace SwapJournalCases;

// The frame saved over place without the one-step swap, with step called at each step of the swap.
// 0 once in place, 2 not begun, 3 not finished.
int saveFrames(const QString& place, const std::function<void(Step)>& step = {}) {
    return saveNewFrame(place, [&](Step s) {
        if (step)
            step(s);
        return true;
    });
}

// The same in a child killed between the renames: -1 once it was killed.
int cutSave(const QString& place) {
    return inChild([&] {
        return saveFrames(place, [](Step s) {
            if (s == Step::OldAside)
                std::raise(SIGKILL);
        });
    });
}

// A child (another copy of the program) that saves place and stops at step at until end() lets it
// on; killed at killAt where that step comes.
HeldChild saveInChild(const QString& place, Step at, std::optional<Step> killAt = std::nullopt) {
    return HeldChild([=](const std::function<void()>& hold) {
        return saveFrames(place, [&](Step s) {
            if (s == at)
                hold();
            if (s == killAt)
                std::raise(SIGKILL);
        });
    });
}

// The inotify events that change a folder watched (made, removed, written, renamed, its modes).
class ChangeWatch {
public:
    ChangeWatch() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~ChangeWatch() { ::close(m_fd); }
    bool watch(const QString& folder) {
        return ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                   IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM |
                                       IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF) >= 0;
    }
    // The names of the items changed since (<itself> for a folder watched), of those that start with
    // prefix.
    QStringList changed(const QString& prefix = QString()) {
        QStringList out;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return out;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = e->len ? QFile::decodeName(e->name) : QString("<itself>");
                if (name.startsWith(prefix))
                    out << name;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }

private:
    int m_fd;
};

class SwapJournalAtStart : public ConfigFolderTest {
protected:
    void SetUp() override {
        ConfigFolderTest::SetUp();
        media = dir.filePath("media");
        place = media + "/Spinner";
        makeFolder(place, "old frame");
    }
    void TearDown() override {
        FolderSwap::setReadFaultHook(nullptr);
        ConfigFolderTest::TearDown();
    }
    static void makeFolder(const QString& folder, const QByteArray& frame) {
        ASSERT_TRUE(folderWith(folder, "frame.png", frame));
    }
    static QString journal() { return FolderSwap::swapJournalFolder(); }
    static QStringList entries() { return PathBytes::list(journal()); }
    // An entry as the program writes it, for a path that no swap of it would note (the old folder
    // aside as ".NAME.old-abcdef").
    static QString handMadeEntry(const QByteArray& path, int number) {
        QDir().mkpath(journal());
        const QString entry = journal() + QString("/swap-hand%1").arg(number, 2, 10, QChar('0'));
        return writeBytes(entry, SwapJournalCases::handMadeEntry(path, 2, "abcdef")) ? entry : QString();
    }

    QString media;
    QString place;
    const Tree oldSet{{"frame.png", "old frame"}};
    const Tree newSet{{"frame.png", "new frame"}};
};

// Another copy's entry changed as this start opens it (by the user, a tool that tidies the config
// folder): nothing it may now lead to is touched, and what the swap left aside waits for the
// folder's next open, which puts it back.
TEST_F(SwapJournalAtStart, AnEntryChangedAsTheStartReadsItLeadsNowhere) {
    const QString canary = dir.filePath("canary");
    const struct {
        const char* what;
        std::function<void(const QString& entry)> change;
    } cases[] = {
        {"emptied", [](const QString& e) { QFile(e).resize(0); }},
        {"cut short", [](const QString& e) { QFile(e).resize(QFile(e).size() - 7); }},
        {"removed", [](const QString& e) { QFile::remove(e); }},
        {"replaced by a folder",
         [](const QString& e) {
             QFile::remove(e);
             QDir().mkpath(e + "/inside");
         }},
        {"replaced by a link",
         [&](const QString& e) {
             QFile::remove(e);
             QFile::link(canary + "/entry", e);
         }},
        {"replaced by a FIFO",
         [](const QString& e) {
             QFile::remove(e);
             ::mkfifo(QFile::encodeName(e).constData(), 0600);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(media).removeRecursively();
        QDir(journal()).removeRecursively();
        QDir(canary).removeRecursively();
        makeFolder(place, "old frame");
        ASSERT_EQ(cutSave(place), -1);
        ASSERT_EQ(entries().size(), 1);
        const QString entry = journal() + "/" + entries().first();
        // What a link in the entry's place leads to: a whole entry of the same swap.
        ASSERT_TRUE(QDir().mkpath(canary));
        ASSERT_TRUE(QFile::copy(entry, canary + "/entry"));
        const Tree canaryBefore = treeOf(canary);
        const QStringList asideBefore = PathBytes::list(media);
        bool changed = false;
        const QByteArray entryName = QFile::encodeName(entries().first());
        FolderSwap::setReadFaultHook([&](ReadCall call, const QByteArray& name) {
            if (call == ReadCall::Open && name == entryName && !changed) {
                changed = true;
                c.change(entry);
            }
            return 0;
        });
        EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
        FolderSwap::setReadFaultHook(nullptr);
        EXPECT_TRUE(changed);
        EXPECT_EQ(treeOf(canary), canaryBefore);
        EXPECT_EQ(PathBytes::list(media), asideBefore) << "what the swap left is for the folder's open";

        QStringList kept;
        FolderSwap::restore(place, &kept);
        EXPECT_EQ(kept, QStringList());
        EXPECT_EQ(treeOf(place), oldSet);
        EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
        EXPECT_EQ(treeOf(place), oldSet);
    }
}

// Entries that name no folder a swap of this program notes (made by hand, or by another program),
// or a folder of the user's that no swap left anything beside: nothing there is touched, not even
// by a lock file made and removed again, and the entries go.
TEST_F(SwapJournalAtStart, AnEntryOfWhatNoSwapLeftTouchesNothing) {
    const QString canary = dir.filePath("user/canary");
    makeFolder(canary, "the user's");
    makeFolder(canary + "/inner", "deeper");
    // Beside it, the user's own items with names like those a save leaves.
    makeFolder(dir.filePath("user/.canary.saving-abcdef"), "the user's too");
    makeFolder(dir.filePath("user/.canary.old-qqqqqq"), "and this");
    ASSERT_TRUE(writeBytes(dir.filePath("user/.canary.saving-xyzxyz"), "a file"));
    const QString home = QDir::homePath();
    const QByteArray canaryPath = QFile::encodeName(canary);
    const QList<QByteArray> paths = {
        "/",
        "/etc",
        QFile::encodeName(home),
        "user/canary",
        QFile::encodeName(dir.path()) + "/media/../user/canary",
        QFile::encodeName(dir.path()) + "/user/./canary",
        canaryPath + "/",
        canaryPath,
    };
    for (int i = 0; i < paths.size(); ++i)
        ASSERT_NE(handMadeEntry(paths.at(i), i), QString()) << paths.at(i).toStdString();
    const Tree before = treeOf(dir.filePath("user"));
    ChangeWatch user, system;
    ASSERT_TRUE(user.watch(dir.filePath("user")));
    ASSERT_TRUE(user.watch(canary));
    ASSERT_TRUE(user.watch(canary + "/inner"));
    ASSERT_TRUE(system.watch("/"));
    ASSERT_TRUE(system.watch(QFileInfo(home).absolutePath()));

    EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
    EXPECT_EQ(treeOf(dir.filePath("user")), before);
    EXPECT_EQ(user.changed(), QStringList());
    // Other programs may work in these: only the names a save would use are looked for.
    const QStringList inSystem = system.changed(".");
    for (const QString& name : {QString(".etc."), "." + QFileInfo(home).fileName() + "."})
        EXPECT_EQ(inSystem.filter(name), QStringList());
    EXPECT_EQ(entries(), QStringList());
}

// Another copy of the program runs a swap of its own as this one starts, of another folder or of the
// very folder whose swap a kill cut short (that copy's open put the old folder back first): its entry
// and what it has beside the folder stay as they are, and the killed swap's folder is put back.
TEST_F(SwapJournalAtStart, AKilledSwapIsPutBackBesideOneUnderWayInAnotherCopy) {
    for (const bool sameFolder : {false, true}) {
        SCOPED_TRACE(sameFolder ? "the same folder" : "another folder");
        QDir(media).removeRecursively();
        QDir(journal()).removeRecursively();
        makeFolder(place, "old frame");
        const QString other = sameFolder ? place : media + "/Other";
        makeFolder(other, "old frame");
        ASSERT_EQ(cutSave(place), -1);
        const QStringList killed = entries();
        ASSERT_EQ(killed.size(), 1);

        HeldChild running = saveInChild(other, Step::OldAside);
        ASSERT_TRUE(running.stopped());
        QStringList itsEntry = entries();
        itsEntry.removeAll(killed.first());
        ASSERT_EQ(itsEntry.size(), 1);
        const QString runningEntry = journal() + "/" + itsEntry.first();
        const QByteArray runningBytes = PathBytes::readIfThere(runningEntry).value_or("<unread>");
        // What the running copy has beside its folder: its old folder aside, and its new one.
        const auto itsItems = [&] {
            Tree out = treeOf(media);
            for (auto it = out.begin(); it != out.end();)
                it = it.key().startsWith(".Other.") || sameFolder ? std::next(it) : out.erase(it);
            return out;
        };
        const Tree runningBefore = itsItems();

        EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
        EXPECT_EQ(PathBytes::readIfThere(runningEntry).value_or("<gone>"), runningBytes);
        EXPECT_EQ(itsItems(), runningBefore);
        if (!sameFolder) {
            EXPECT_EQ(treeOf(place), oldSet);
        }

        EXPECT_EQ(running.end(), 0) << "the running copy's save failed";
        EXPECT_EQ(treeOf(other), newSet);
        EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
        EXPECT_EQ(treeOf(other), newSet);
        EXPECT_EQ(treeOf(place), sameFolder ? newSet : oldSet);
        EXPECT_EQ(entries(), QStringList());
    }
}

// A start meets the entry of another copy's swap as that copy writes it: it is that swap's, which has
// not renamed anything yet, and stays; killed between its renames later, that swap is put back by the
// next start.
TEST_F(SwapJournalAtStart, AnEntryBeingWrittenStays) {
    HeldChild writing = saveInChild(place, Step::Noting, Step::OldAside);
    ASSERT_TRUE(writing.stopped());
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
    EXPECT_EQ(entries().size(), 1);
    EXPECT_EQ(writing.end(), -1) << "the copy was not killed between its renames";
    ASSERT_FALSE(PathBytes::exists(place));

    EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
    EXPECT_EQ(treeOf(place), oldSet);
    EXPECT_EQ(entries(), QStringList());
}

// A stick whose mount point stays when it is not plugged in: the entry of a swap cut short on it waits
// for it as for a medium whose folder is gone, and the start once it is back puts the folder back.
TEST_F(SwapJournalAtStart, AnEntryOfAStickAwayFromItsMountPointWaitsForIt) {
    const QString stick = dir.filePath("stick");
    const QString mountPoint = dir.filePath("mnt");
    const QString onStick = mountPoint + "/Spinner";
    EXPECT_EQ(inChild([&]() -> int {
                  endTelling([&]() -> QString {
                      const QByteArray from = QFile::encodeName(stick), at = QFile::encodeName(mountPoint);
                      auto plug = [&] {
                          return ::mount(from.constData(), at.constData(), nullptr, MS_BIND, nullptr) == 0;
                      };
                      if (!QDir().mkpath(stick) || !QDir().mkpath(mountPoint) ||
                          ::unshare(CLONE_NEWNS) != 0 ||
                          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !plug())
                          return "no mount of the stick";
                      if (!QDir().mkpath(onStick) || !writeBytes(onStick + "/frame.png", "old frame"))
                          return "no folder on the stick";
                      if (cutSave(onStick) != -1 || PathBytes::exists(onStick) || entries().size() != 1)
                          return "the save was not cut between its renames";
                      if (::umount(at.constData()) != 0)
                          return "the stick was not taken away";
                      if (const QStringList told = FolderSwap::recoverNotedSwaps(); !told.isEmpty())
                          return "the start without the stick told: " + told.join(" / ");
                      if (entries().size() != 1)
                          return "the entry went while the stick was away";
                      if (!PathBytes::list(mountPoint).isEmpty())
                          return "the start wrote into the bare mount point";
                      if (!plug())
                          return "the stick was not plugged in again";
                      if (const QStringList told = FolderSwap::recoverNotedSwaps(); !told.isEmpty())
                          return "the start with the stick told: " + told.join(" / ");
                      if (treeOf(onStick) != Tree{{"frame.png", "old frame"}})
                          return "the folder was not put back";
                      if (!entries().isEmpty())
                          return "the entry stayed";
                      return {};
                  });
              }),
              0);
}

} // namespace swap_journal_at_start
} // namespace
