// The folder builds, swaps and locks under what comes from outside the program: a lock file
// replaced while held, a folder name that is not UTF-8 with a second process at the same time, a
// full disk on a file system without the swap in one step, and a parent folder swapped for a link
// while a recovery runs.
#include "channels/FolderBuild.h"
#include "channels/FolderLock.h"
#include "channels/FolderSwap.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace folder_outside_faults {

using Tree = QMap<QString, QByteArray>;

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f;
    const int fd = ::open(PathBytes::encode(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || !f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return false;
    return f.write(bytes) == bytes.size() && f.flush();
}

QByteArray contentOf(const QString& path) {
    QFile f;
    const int fd = ::open(PathBytes::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "<missing>";
    return f.readAll();
}

bool makeFolder(const QString& path) {
    return ::mkdir(PathBytes::encode(path).constData(), 0755) == 0 || errno == EEXIST;
}

// Every file under folder by its path inside, with its bytes.
Tree treeOf(const QString& folder, const QString& inside = QString()) {
    Tree out;
    for (const QString& name : PathBytes::list(folder)) {
        const QString path = folder + "/" + name;
        const QString key = inside.isEmpty() ? name : inside + "/" + name;
        if (PathBytes::isDir(path))
            out.insert(treeOf(path, key));
        else
            out.insert(key, contentOf(path));
    }
    return out;
}

bool fill(const QString& folder, const Tree& tree) {
    if (!makeFolder(folder))
        return false;
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        if (!writeBytes(folder + "/" + it.key(), it.value()))
            return false;
    }
    return true;
}

const Tree kOld{{"a.png", "old a"}, {"notes.txt", "old notes"}};
const Tree kNew{{"a.png", "new a"}, {"b.png", QByteArray(64 * 1024, 'b')}};

// A second process of the program that takes folder's lock and holds it until released.
class OtherHolder {
public:
    explicit OtherHolder(const QString& folder) {
        int toParent[2], toChild[2];
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0)
            return;
        std::fflush(nullptr);
        QThreadPool::globalInstance()->waitForDone();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            const FolderLock lock = FolderLock::tryTake(folder);
            const char held = lock.held() ? 'h' : 'n';
            if (::write(toParent[1], &held, 1) != 1)
                ::_exit(2);
            char ignored;
            while (::read(toChild[0], &ignored, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        m_release = toChild[1];
        char held = 0;
        m_held = ::read(toParent[0], &held, 1) == 1 && held == 'h';
        ::close(toParent[0]);
    }
    ~OtherHolder() { release(); }
    bool held() const { return m_held; }
    void release() {
        if (m_release >= 0)
            ::close(std::exchange(m_release, -1));
        if (m_pid > 0)
            exitCodeOf(std::exchange(m_pid, -1));
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_held = false;
};

class FolderOutsideFaults : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override {
        FolderSwap::setStepHook(nullptr);
        FolderSwap::setRecoverHook(nullptr);
        // QTemporaryDir cannot remove what it cannot name.
        for (const QString& item : PathBytes::list(dir.path()))
            FolderWalk::removeTree(dir.path() + "/" + item);
    }
    QString path(const QByteArray& name) const { return PathBytes::decode(QFile::encodeName(dir.path()) + "/" + name); }
    QTemporaryDir dir;
};

// The lock file replaced while another process holds the lock: the folder's own lock still keeps
// this one out, nothing waits on a FIFO, and the release removes only the file it locked, never
// what took its name (nor anything through a link).
TEST_F(FolderOutsideFaults, ALockFileReplacedWhileHeldStillLocksAndIsNotRemovedThrough) {
    const QString users = path("users file");
    ASSERT_TRUE(writeBytes(users, "the user's"));
    const struct {
        const char* what;
        std::function<bool(const QByteArray& lockFile)> replace;
        bool replacementStays;
    } cases[] = {
        {"removed", [](const QByteArray& f) { return ::unlink(f.constData()) == 0; }, false},
        {"another file renamed over it",
         [](const QByteArray& f) {
             const QByteArray other = f + ".other";
             return writeBytes(PathBytes::decode(other), "another") && ::rename(other.constData(), f.constData()) == 0;
         },
         // A regular file under the name is a lock file: the other process's try removes it.
         false},
        {"a link to a file of the user's",
         [&users](const QByteArray& f) {
             return ::unlink(f.constData()) == 0 && ::symlink(PathBytes::encode(users).constData(), f.constData()) == 0;
         },
         true},
        {"a FIFO", [](const QByteArray& f) { return ::unlink(f.constData()) == 0 && ::mkfifo(f.constData(), 0600) == 0; },
         true},
        {"a folder", [](const QByteArray& f) { return ::unlink(f.constData()) == 0 && ::mkdir(f.constData(), 0700) == 0; },
         true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = path("set" + QByteArray::number(++n));
        ASSERT_TRUE(fill(folder, kOld));
        const QByteArray lockFile = PathBytes::encode(path(".set" + QByteArray::number(n) + ".veltrano-lock"));
        struct stat replaced {};
        {
            OtherHolder other(folder);
            ASSERT_TRUE(other.held());
            ASSERT_TRUE(c.replace(lockFile));
            ::lstat(lockFile.constData(), &replaced);
            EXPECT_TRUE(FolderLock::tryTake(folder).busy()) << "the folder's own lock keeps this one out";
        }
        struct stat now {};
        if (c.replacementStays) {
            ASSERT_EQ(::lstat(lockFile.constData(), &now), 0) << "what took the name stays";
            EXPECT_EQ(now.st_ino, replaced.st_ino);
        }
        EXPECT_EQ(contentOf(users), "the user's");
        EXPECT_EQ(treeOf(folder), kOld);
        EXPECT_FALSE(FolderLock::tryTake(folder).busy()) << "released";
    }
}

// A folder whose parent's name is not UTF-8 (with a blank and a quote): a second process holding
// its lock keeps a build out, an old folder a cut swap left aside is put back, and a build on a
// file system without the swap in one step replaces it whole.
TEST_F(FolderOutsideFaults, AByteNamedFolderIsLockedRecoveredAndReplaced) {
    const QString parent = path("sticks \xff\xfe 'q\"");
    ASSERT_TRUE(makeFolder(parent));
    const QString place = parent + PathBytes::decode("/Spinner \xe9");
    ASSERT_TRUE(fill(place, kOld));
    {
        OtherHolder other(place);
        ASSERT_TRUE(other.held()) << "another process takes the lock";
        EXPECT_TRUE(FolderLock::tryTake(place).busy());
        FolderBuild build;
        QString why;
        EXPECT_FALSE(build.begin(place, &why));
        EXPECT_EQ(why, "\"" + FolderSwap::resolve(place) + "\" is being saved by another program");
        EXPECT_EQ(treeOf(place), kOld);
    }
    // A swap cut between its renames: only the old folder aside.
    const QString aside = parent + PathBytes::decode("/.Spinner \xe9.old-Ab12Cd");
    ASSERT_EQ(::rename(PathBytes::encode(place).constData(), PathBytes::encode(aside).constData()), 0);
    EXPECT_EQ(FolderSwap::recover(FolderSwap::resolve(place)), QStringList());
    EXPECT_EQ(treeOf(place), kOld) << "put back";
    EXPECT_FALSE(PathBytes::exists(aside));

    FolderSwap::setStepHook([](FolderSwap::Step s) { return s != FolderSwap::Step::Exchange; });
    FolderBuild build;
    QString why;
    ASSERT_TRUE(build.begin(place, &why)) << why.toStdString();
    ASSERT_TRUE(fill(build.built(), kNew));
    EXPECT_TRUE(build.finish(&why)) << why.toStdString();
    EXPECT_EQ(treeOf(place), kNew);
    EXPECT_EQ(PathBytes::list(parent), QStringList{PathBytes::decode("Spinner \xe9")}) << "nothing left beside it";
}

// A full disk without the swap in one step: where no folder can be made the build is refused with
// the system's words, where the new files do not fit the old folder stays whole, and once there is
// room the fall-back replaces it with nothing left beside.
TEST_F(FolderOutsideFaults, AFullDiskWithoutTheOneStepSwapLosesNothing) {
    const QString mount = path("full \xff");
    const int code = inChild([&]() -> int {
        // Mounted by its bytes: the helper's own encoding would name another folder.
        if (::mkdir(PathBytes::encode(mount).constData(), 0755) != 0 || ::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", PathBytes::encode(mount).constData(), "tmpfs", 0, "size=256k,nr_inodes=12") != 0)
            return 77;
        FolderSwap::setStepHook([](FolderSwap::Step s) { return s != FolderSwap::Step::Exchange; });
        const QString place = mount + PathBytes::decode("/Picons \xfe");
        if (!fill(place, kOld))
            return 10;
        // Every block taken.
        const QString filler = mount + "/filler";
        {
            QFile f;
            const int fd = ::open(PathBytes::encode(filler).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0 || !f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
                return 11;
            const QByteArray block(4096, 'f');
            while (f.write(block) == block.size() && f.flush()) {
            }
        }
        FolderBuild build;
        QString why;
        if (!build.begin(place, &why)) {
            std::fprintf(stderr, "not begun: %s\n", qPrintable(why));
            return 1;
        }
        if (fill(build.built(), kNew))
            return 2; // the disk was not full
        build.abandon();
        if (treeOf(place) != kOld)
            return 3;
        // No inode left for a folder.
        QStringList extra;
        for (int i = 0; i < 64; ++i) {
            const QString e = mount + "/e" + QString::number(i);
            if (!makeFolder(e))
                break;
            extra << e;
        }
        FolderBuild refused;
        if (refused.begin(place, &why) || !why.contains(place) || !why.contains(PathBytes::errorText(ENOSPC))) {
            std::fprintf(stderr, "said \"%s\"\n", qPrintable(why));
            return 4;
        }
        if (treeOf(place) != kOld)
            return 5;
        for (const QString& e : extra)
            ::rmdir(PathBytes::encode(e).constData());
        ::unlink(PathBytes::encode(filler).constData());
        FolderBuild next;
        if (!next.begin(place, &why) || !fill(next.built(), kNew) || !next.finish(&why)) {
            std::fprintf(stderr, "not replaced: %s\n", qPrintable(why));
            return 6;
        }
        if (treeOf(place) != kNew)
            return 7;
        const QStringList left = PathBytes::list(mount);
        return left == QStringList{PathBytes::decode("Picons \xfe")} ? 0 : 8;
    });
    if (code == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, 0) << "see the code's return in the test";
}

// The parent folder swapped for a link to another folder once recover() has looked at what lies
// beside the name: the old folder is put back, and a cut build removed, in the folder looked at;
// the other folder, with items of the same names, stays as it was.
TEST_F(FolderOutsideFaults, ARecoveryActsInTheFolderItLookedAtWhenItsParentIsSwapped) {
    const struct {
        const char* what;
        bool targetThere;
    } cases[] = {{"an old folder aside, none under the name", false},
                 {"a cut build beside the folder", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString parent = path("p" + QByteArray::number(++n));
        const QString moved = parent + ".moved";
        const QString decoy = path("decoy" + QByteArray::number(n));
        const QString leftover = c.targetThere ? "/.spinner.saving-Xy12Zw" : "/.spinner.old-Xy12Zw";
        ASSERT_TRUE(makeFolder(parent));
        ASSERT_TRUE(fill(parent + leftover, kOld));
        if (c.targetThere) {
            ASSERT_TRUE(fill(parent + "/spinner", kNew));
        }
        ASSERT_TRUE(makeFolder(decoy));
        const Tree decoyTree{{leftover.mid(1) + "/mine.txt", "the user's"}};
        ASSERT_TRUE(fill(decoy + leftover, {{"mine.txt", "the user's"}}));
        const QString target = FolderSwap::resolve(parent + "/spinner");
        bool swapped = false;
        FolderSwap::setRecoverHook([&] {
            if (!swapped) {
                swapped = ::rename(PathBytes::encode(parent).constData(), PathBytes::encode(moved).constData()) == 0 &&
                          ::symlink(PathBytes::encode(decoy).constData(), PathBytes::encode(parent).constData()) == 0;
            }
        });
        FolderSwap::recover(target);
        FolderSwap::setRecoverHook(nullptr);
        ASSERT_TRUE(swapped);
        EXPECT_EQ(treeOf(decoy), decoyTree) << "the other folder is untouched";
        EXPECT_EQ(treeOf(moved + "/spinner"), c.targetThere ? kNew : kOld) << "acted where it looked";
        EXPECT_FALSE(PathBytes::exists(moved + leftover));
    }
}

} // namespace folder_outside_faults
} // namespace
