// A config folder copied while a swap of its program runs (a backup put back, a second config made
// from the first): the copy's journal holds that swap's entry, but not its lock. A start with the
// copy must still leave the running swap alone, held off by the folder's own lock, and drop the copied
// entry once that swap has ended.
#include "channels/FolderBuild.h"
#include "channels/FolderSwap.h"
#include "control/LogoTools.h"
#include "platform/sys/PathBytes.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace swap_journal_copied_config {

using FolderSwap::Step;
using Tree = QMap<QString, QByteArray>;

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every item under folder (hidden ones too) with the bytes of each file.
Tree treeOf(const QString& folder, const QString& prefix = QString()) {
    Tree out;
    for (const QString& name : PathBytes::list(folder)) {
        const QString path = folder + "/" + name;
        if (PathBytes::isDir(path)) {
            out.insert(prefix + name + "/", QByteArray());
            out.insert(treeOf(path, prefix + name + "/"));
        } else {
            out.insert(prefix + name, PathBytes::readIfThere(path).value_or("<unread>"));
        }
    }
    return out;
}

// A save in a child (the running copy) on a disk without the one-step swap, stopped once its old
// folder is aside, until go().
class SaveStoppedAside {
public:
    explicit SaveStoppedAside(const std::function<bool()>& save) {
        if (::pipe(m_reached) != 0 || ::pipe(m_goOn) != 0)
            return;
        std::fflush(nullptr);
        QThreadPool::globalInstance()->waitForDone();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_reached[0]);
            ::close(m_goOn[1]);
            FolderSwap::setStepHook([this](Step s) {
                if (s == Step::OldAside) {
                    char c = 1;
                    if (::write(m_reached[1], &c, 1) != 1 || ::read(m_goOn[0], &c, 1) != 1)
                        ::_exit(4);
                }
                return s != Step::Exchange;
            });
            const bool placed = save();
            std::fflush(nullptr);
            ::_exit(placed ? 0 : 3);
        }
        ::close(m_reached[1]);
        ::close(m_goOn[0]);
        char c = 0;
        m_stopped = m_pid > 0 && ::read(m_reached[0], &c, 1) == 1;
    }
    ~SaveStoppedAside() { go(); }
    bool stopped() const { return m_stopped; }
    // Lets the save go on; its exit code (0: in place).
    int go() {
        if (m_pid <= 0)
            return -1;
        char c = 1;
        [[maybe_unused]] const ssize_t sent = ::write(m_goOn[1], &c, 1);
        ::close(m_goOn[1]);
        ::close(m_reached[0]);
        const int code = exitCodeOf(m_pid);
        m_pid = 0;
        return code;
    }

private:
    int m_reached[2] = {-1, -1};
    int m_goOn[2] = {-1, -1};
    pid_t m_pid = 0;
    bool m_stopped = false;
};

class SwapJournalCopiedConfig : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedConfig = qgetenv("VELTRANO_CONFIG_DIR");
        useConfig(dir.filePath("config"));
    }
    void TearDown() override {
        FolderSwap::setStepHook(nullptr);
        qputenv("VELTRANO_CONFIG_DIR", savedConfig);
    }
    static void useConfig(const QString& path) { qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(path)); }

    QTemporaryDir dir;
    QByteArray savedConfig;
};

// Both ways a folder is swapped in: a build that holds the folder's lock from its start (the spinner
// and picon saves), and the spinner's work folder, whose swap takes the lock itself.
TEST_F(SwapJournalCopiedConfig, AStartWithACopyLeavesTheRunningSwapAloneAndDropsTheEntryAfterIt) {
    struct Caller {
        const char* name;
        std::function<bool(const QString& place, const QString& scratch)> save;
    };
    const Caller callers[] = {
        {"a folder build",
         [](const QString& place, const QString&) {
             FolderBuild build;
             QString why;
             return build.begin(place, &why) && writeBytes(build.built() + "/wait1.png", "new frame") &&
                    build.finish(&why);
         }},
        {"the spinner's work folder",
         [](const QString& place, const QString& scratch) {
             const QString frames = scratch + "/frames";
             return QDir().mkpath(frames) && writeBytes(frames + "/wait1.png", "new frame") &&
                    LogoTools::putFolderInPlace(frames, place);
         }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        const QString media = dir.filePath(QStringLiteral("media-%1").arg(&caller - callers));
        const QString place = media + "/Spinner";
        const QString copy = dir.filePath(QStringLiteral("config-copy-%1").arg(&caller - callers));
        ASSERT_TRUE(QDir().mkpath(place));
        ASSERT_TRUE(writeBytes(place + "/wait1.png", "old frame"));
        useConfig(dir.filePath("config"));
        const QString journal = FolderSwap::swapJournalFolder();

        SaveStoppedAside running([&] { return caller.save(place, dir.filePath("scratch")); });
        ASSERT_TRUE(running.stopped());
        const QStringList entries = PathBytes::list(journal);
        ASSERT_EQ(entries.size(), 1);
        // The copy of the config folder, made as the swap stands between its renames.
        ASSERT_TRUE(QDir().mkpath(copy + "/folder-swaps"));
        ASSERT_TRUE(QFile::copy(journal + "/" + entries.first(), copy + "/folder-swaps/" + entries.first()));
        const Tree beside = treeOf(media);

        useConfig(copy);
        EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
        EXPECT_EQ(treeOf(media), beside) << "the running swap's folders were touched";
        EXPECT_EQ(PathBytes::list(copy + "/folder-swaps"), entries);

        EXPECT_EQ(running.go(), 0) << "the running copy's save failed";
        EXPECT_EQ(treeOf(place), (Tree{{"wait1.png", "new frame"}}));
        // The swap ended: the copy's entry leads to nothing now, and goes without a word.
        EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
        EXPECT_EQ(treeOf(place), (Tree{{"wait1.png", "new frame"}}));
        EXPECT_EQ(PathBytes::list(copy + "/folder-swaps"), QStringList());
        useConfig(dir.filePath("config"));
        EXPECT_EQ(PathBytes::list(journal), QStringList());
    }
}

} // namespace swap_journal_copied_config
} // namespace
