// The program's own files and folders replaced while it runs (by a link, a folder, a FIFO, or
// emptied): nothing waits on them, nothing is removed through a link, and what is not the
// program's stays.
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace own_files_replaced {

void writeBytes(const QString& path, const QByteArray& bytes) {
    // By its bytes: QFile would not find a folder whose name is not UTF-8.
    const int fd = ::open(PathBytes::encode(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << PathBytes::encode(path).constData();
    EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A running process's leftover folder whose owner note is not a file the program wrote: the start
// neither waits on it (a FIFO would hold a plain open for ever) nor takes the folder for an ended
// run's, and an ended run's folder still goes. In a child, as the temp root is the process's own.
TEST(OwnFilesReplaced, AnOwnerNoteThatIsNoFileHoldsNoStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain root, and one whose name is not UTF-8, with a blank and a quote, as a user's TMPDIR may have.
    const QStringList roots{dir.filePath("tmp"), PathBytes::decode(QFile::encodeName(dir.path()) + "/tmp \xff'dir")};
    for (const QString& root : roots)
        ASSERT_EQ(::mkdir(PathBytes::encode(root).constData(), 0700), 0);
    QProcess ended;
    ended.start("/bin/true");
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString running = QString::number(::getpid());

    struct Case {
        const char* what;
        std::function<void(const QString& note)> make;
    };
    const QString fifoElsewhere = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoElsewhere).constData(), 0600), 0);
    const QList<Case> cases{
        {"a FIFO", [](const QString& note) { ::mkfifo(PathBytes::encode(note).constData(), 0600); }},
        {"a link to a FIFO",
         [&](const QString& note) {
             ::symlink(QFile::encodeName(fifoElsewhere).constData(), PathBytes::encode(note).constData());
         }},
        {"a folder", [](const QString& note) { ::mkdir(PathBytes::encode(note).constData(), 0700); }},
        {"emptied", [](const QString& note) { writeBytes(note, QByteArray()); }},
    };
    for (const QString& root : roots)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(PathBytes::encode(root).constData());
        const QString held = root + "/Veltrano_Temps-" + running + "-ab12cd";
        const QString dead = root + "/Veltrano_Temps-" + QString::number(endedPid) + "-ef34gh";
        for (const QString& folder : {held, dead}) {
            ASSERT_EQ(::mkdir(PathBytes::encode(folder).constData(), 0700), 0);
            c.make(folder + "/.veltrano-owner");
        }
        const int code = inChild([&]() -> int {
            qputenv("VELTRANO_TEMP_ROOT", PathBytes::encode(root));
            Paths::removeLeftoverTempFolders();
            if (!PathBytes::isDir(held))
                return 1;
            return PathBytes::exists(dead) ? 2 : 0;
        });
        EXPECT_EQ(code, 0) << "1: a running process's folder went, 2: an ended run's stayed";
        FolderWalk::removeTree(held);
        FolderWalk::removeTree(dead);
    }
    // QTemporaryDir cannot remove what it cannot name.
    for (const QString& root : roots)
        FolderWalk::removeTree(root);
}

// The run's temp folder, in a root whose name is not UTF-8, replaced by a link to a folder of the
// user's: the next use makes a new folder, and the end of the run removes that one, not what the
// link leads to. In a run of its own, as the folder is made once per run.
TEST(OwnFilesReplaced, ATempFolderReplacedByALinkIsNotRemovedThrough) {
    if (const QByteArray mine = qgetenv("VELTRANO_TEST_USERS_FOLDER"); !mine.isEmpty()) {
        const QString root = PathBytes::decode(qgetenv("VELTRANO_TEMP_ROOT"));
        const QString first = Paths::tempFolder();
        ASSERT_TRUE(first.startsWith(root + "/Veltrano_Temps-")) << PathBytes::encode(first).constData();
        ASSERT_TRUE(PathBytes::isDir(first));
        ASSERT_TRUE(FolderWalk::removeTree(first));
        ASSERT_EQ(::symlink(mine.constData(), PathBytes::encode(first).constData()), 0);
        const QString next = Paths::tempFolder();
        EXPECT_NE(next, first);
        struct stat st;
        EXPECT_TRUE(PathBytes::linkStat(next, &st) && S_ISDIR(st.st_mode)) << "a folder, not a link";
        Paths::removeTempFolder();
        EXPECT_FALSE(PathBytes::exists(next));
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mine = dir.filePath("mine");
    ASSERT_TRUE(QDir().mkpath(mine));
    writeBytes(mine + "/keep", "mine");
    const QByteArray root = QFile::encodeName(dir.path()) + "/tmp \xff'dir";
    ASSERT_EQ(::mkdir(root.constData(), 0700), 0);
    const QByteArray rootBefore = qgetenv("VELTRANO_TEMP_ROOT");
    // Set here, not through QProcessEnvironment, which holds text and would change the name.
    qputenv("VELTRANO_TEMP_ROOT", root);
    qputenv("VELTRANO_TEST_USERS_FOLDER", QFile::encodeName(mine));
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=OwnFilesReplaced.ATempFolderReplacedByALinkIsNotRemovedThrough"});
    qputenv("VELTRANO_TEMP_ROOT", rootBefore);
    qunsetenv("VELTRANO_TEST_USERS_FOLDER");
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
    EXPECT_EQ(contentOf(mine + "/keep"), "mine");
    EXPECT_EQ(QDir(mine).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"keep"});
    FolderWalk::removeTree(PathBytes::decode(root));
}

// A folder of a tree being removed is swapped for a link to a folder outside, once the removal has
// listed it: what the link leads to stays, and the folder that was listed goes with what it holds.
TEST(OwnFilesReplaced, AFolderSwappedForALinkDuringARemovalKeepsWhatTheLinkLeadsTo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tree = dir.filePath("tree");
    const QString outside = dir.filePath("outside");
    const QString moved = dir.filePath("moved");
    for (const QString& folder : {tree + "/sub/deeper", outside + "/deeper"})
        ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& folder : {tree + "/sub", outside}) {
        writeBytes(folder + "/file", "in " + QFile::encodeName(folder));
        writeBytes(folder + "/deeper/file", "deeper in " + QFile::encodeName(folder));
    }
    writeBytes(tree + "/top", "top");
    bool swapped = false;
    FolderWalk::setRemoveTreeHook([&](const QString& folder) {
        if (folder != tree + "/sub" || swapped)
            return;
        swapped = ::rename(QFile::encodeName(folder).constData(), QFile::encodeName(moved).constData()) == 0 &&
                  ::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(folder).constData()) == 0;
    });
    FolderWalk::removeTree(tree);
    FolderWalk::setRemoveTreeHook(nullptr);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(contentOf(outside + "/file"), "in " + QFile::encodeName(outside));
    EXPECT_EQ(contentOf(outside + "/deeper/file"), "deeper in " + QFile::encodeName(outside));
    EXPECT_EQ(PathBytes::list(moved), QStringList()) << "the folder listed was emptied";
    EXPECT_FALSE(PathBytes::exists(tree + "/top"));
}

} // namespace own_files_replaced
} // namespace
