// A folder swapped in two renames (a disk without the one-step swap) and killed between them leaves
// nothing under its name; the journal in the config folder lets the next start put the old folder
// back whatever else that start knows, and never stands in the way of a save.
#include "platform/sys/FolderWalk.h"
#include "support/SwapJournalCases.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
namespace swap_journal {

using FolderSwap::ReadCall;
using FolderSwap::Step;
using SwapJournalCases::ConfigFolderTest;
using SwapJournalCases::saveNewFrame;
using SwapJournalCases::Tree;
using SwapJournalCases::treeOf;

bool writeBytes(const QString& path, const QByteArray& bytes) {
    const int fd = PathBytes::openPrivate(path, O_WRONLY | O_CREAT | O_TRUNC);
    const bool written = fd >= 0 && PathBytes::writeAll(fd, bytes.constData(), bytes.size());
    if (fd >= 0)
        ::close(fd);
    return written;
}

// What a cut is made at: between the two renames, or (not killed) where the parent's flush fails
// once the new folder took the name.
enum class Cut { None, BetweenRenames, ParentFlushFails };

// The new frame built over place (as the spinner saves its frames), without the one-step swap.
// 0 once in place, 2 not begun, 3 not finished.
int saveFrames(const QString& place, Cut cut, QString* error = nullptr) {
    bool aside = false;
    return saveNewFrame(
        place,
        [cut, &aside](Step s) {
            if (s == Step::OldAside) {
                aside = true;
                if (cut == Cut::BetweenRenames)
                    std::raise(SIGKILL);
            }
            return !(s == Step::FolderFlush && aside && cut == Cut::ParentFlushFails);
        },
        error);
}

// A name the old folder of a swap of place could go aside under.
QString asideOf(const QString& place) {
    return QFileInfo(place).absolutePath() + "/." + QFileInfo(place).fileName() + ".old-abcdef";
}

// The same in a child killed between the renames: -1 once it was killed.
int cutSave(const QString& place) {
    return inChild([&] { return saveFrames(place, Cut::BetweenRenames); });
}

class FolderSwapJournal : public ConfigFolderTest {
protected:
    void SetUp() override {
        ConfigFolderTest::SetUp();
        place = dir.filePath("media/Spinner");
        ASSERT_TRUE(QDir().mkpath(place));
        ASSERT_TRUE(writeBytes(place + "/frame.png", "old frame"));
    }
    void TearDown() override {
        // Qt cannot spell a name that is no UTF-8 to remove it.
        FolderWalk::removeTree(dir.filePath("media"));
        FolderSwap::setStepHook(nullptr);
        FolderSwap::setReadFaultHook(nullptr);
        ConfigFolderTest::TearDown();
    }
    static QStringList entries() { return PathBytes::list(FolderSwap::swapJournalFolder()); }
    // What a save left beside the name, the lock file aside.
    QStringList leftBeside() const { return leftBeside(place); }
    static QStringList leftBeside(const QString& folder) {
        const QString prefix = "." + FolderSwap::besideStem(QFileInfo(folder).fileName()) + ".";
        QStringList out;
        for (const QString& item : PathBytes::list(QFileInfo(folder).absolutePath())) {
            if (item.startsWith(prefix) && !item.endsWith(".veltrano-lock"))
                out << item;
        }
        return out;
    }

    QString place;
    const Tree oldSet{{"frame.png", "old frame"}};
    const Tree newSet{{"frame.png", "new frame"}};
};

TEST_F(FolderSwapJournal, AFolderCutBetweenItsRenamesIsPutBackByTheNextStart) {
    ASSERT_EQ(cutSave(place), -1);
    ASSERT_FALSE(PathBytes::exists(place));
    ASSERT_EQ(entries().size(), 1);

    EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
    EXPECT_EQ(treeOf(place), oldSet);
    EXPECT_EQ(leftBeside(), QStringList());
    EXPECT_EQ(entries(), QStringList());
    // Saved again, it takes the new frames as any save does.
    EXPECT_EQ(saveFrames(place, Cut::None), 0);
    EXPECT_EQ(treeOf(place), newSet);
}

// The names users give folders: bytes that are no UTF-8 (an older PC tool's Latin-1), a newline, a
// name as long as a folder's entry takes beside the leftovers' words, and a link to the folder.
TEST_F(FolderSwapJournal, AnyNameTheDiskTakesIsPutBackByTheNextStart) {
    const QString media = dir.filePath("media");
    const struct {
        const char* what;
        QString path; // what the save is given
        QString real; // the folder it replaces
    } cases[] = {
        {"no UTF-8", media + "/" + PathBytes::decode("Sp\xe9\xff cial"), {}},
        {"a newline", media + "/Two\nlines", {}},
        {"250 bytes", media + "/" + QString(124, QChar(0xe9)) + "ab", {}},
        {"through a link", media + "/Link", media + "/elsewhere/Spinner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString real = c.real.isEmpty() ? c.path : c.real;
        ASSERT_TRUE(PathBytes::makePath(real));
        ASSERT_TRUE(writeBytes(real + "/frame.png", "old frame"));
        if (!c.real.isEmpty()) {
            ASSERT_EQ(::symlink(PathBytes::encode(real).constData(), PathBytes::encode(c.path).constData()),
                      0);
        }

        ASSERT_EQ(cutSave(c.path), -1);
        ASSERT_FALSE(PathBytes::exists(real));
        ASSERT_EQ(entries().size(), 1);
        EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
        EXPECT_EQ(treeOf(real), oldSet);
        EXPECT_EQ(leftBeside(real), QStringList());
        EXPECT_EQ(entries(), QStringList());
        if (!c.real.isEmpty()) {
            EXPECT_EQ(FolderSwap::resolve(c.path), real) << "the link still leads to the folder";
        }
        EXPECT_EQ(saveFrames(c.path, Cut::None), 0);
        EXPECT_EQ(treeOf(real), newSet);
    }
}

// Where no entry can be written, the save is made as it would be without a journal.
TEST_F(FolderSwapJournal, AJournalThatCannotBeWrittenLeavesTheSaveAsItWas) {
    const struct {
        const char* what;
        QString fileInTheWay; // a file where a folder of the journal would be
    } cases[] = {
        {"the config folder is a file", dir.filePath("config")},
        {"the journal's folder is a file", dir.filePath("config/folder-swaps")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FolderWalk::removeTree(dir.filePath("config"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.fileInTheWay).absolutePath()));
        ASSERT_TRUE(writeBytes(c.fileInTheWay, "not a folder"));
        ASSERT_TRUE(writeBytes(place + "/frame.png", "old frame"));
        QString error;
        EXPECT_EQ(saveFrames(place, Cut::None, &error), 0);
        EXPECT_EQ(error, QString());
        EXPECT_EQ(treeOf(place), newSet);
        EXPECT_EQ(leftBeside(), QStringList());
        EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
    }
}

// A finished save leaves no entry; one that outlived its need (a parent whose flush failed once the
// new folder took the name, an entry cut short as it was written, a name nothing happened to) goes
// at the next start without a word, and only a leftover of the swap is removed.
TEST_F(FolderSwapJournal, AnEntryOfANameThatNeedsNothingIsDroppedSilently) {
    EXPECT_EQ(saveFrames(place, Cut::None), 0);
    EXPECT_EQ(entries(), QStringList()) << "a finished save leaves no entry";

    const struct {
        const char* what;
        std::function<void(const QString& place)> leave;
        Tree after;
    } cases[] = {
        {"the parent's flush failed",
         [](const QString& p) {
             QString error;
             EXPECT_EQ(saveFrames(p, Cut::ParentFlushFails, &error), 0);
             EXPECT_NE(error, QString()) << "the unconfirmed swap is told";
         },
         newSet},
        {"an entry cut short",
         [](const QString& p) {
             const FolderSwap::SwapNote note = FolderSwap::noteSwap(p, asideOf(p));
             ASSERT_TRUE(note.written());
             QFile f(note.path());
             ASSERT_TRUE(f.resize(f.size() / 2));
         },
         oldSet},
        {"nothing happened to the name",
         [](const QString& p) { ASSERT_TRUE(FolderSwap::noteSwap(p, asideOf(p)).written()); }, oldSet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FolderWalk::removeTree(place);
        ASSERT_TRUE(QDir().mkpath(place));
        ASSERT_TRUE(writeBytes(place + "/frame.png", "old frame"));
        c.leave(place);
        ASSERT_EQ(entries().size(), 1);
        EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
        EXPECT_EQ(entries(), QStringList());
        EXPECT_EQ(treeOf(place), c.after);
        EXPECT_EQ(leftBeside(), QStringList());
    }
}

// A recovery that cannot look at what is beside the name touches nothing: its entry stays and the
// user hears why; the next start that can read puts the old folder back.
TEST_F(FolderSwapJournal, AnEntryWhoseRecoveryFailsStaysAndIsTold) {
    const QByteArray parentName = "media";
    const struct {
        ReadCall call;
        const char* told;
    } cases[] = {
        {ReadCall::List, "Could not list"},
        {ReadCall::Open, "Could not open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        ASSERT_EQ(cutSave(place), -1);
        ASSERT_FALSE(PathBytes::exists(place));
        FolderSwap::setReadFaultHook([&](ReadCall call, const QByteArray& name) {
            return call == c.call && name == parentName ? EIO : 0;
        });
        const QStringList told = FolderSwap::recoverNotedSwaps();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.first().startsWith(c.told)) << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(QFileInfo(place).absolutePath())) << told.first().toStdString();
        EXPECT_FALSE(PathBytes::exists(place));
        EXPECT_EQ(entries().size(), 1);

        FolderSwap::setReadFaultHook(nullptr);
        EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
        EXPECT_EQ(treeOf(place), oldSet);
        EXPECT_EQ(entries(), QStringList());
    }
}

// A folder made under the name since the cut: the old one is no leftover, and is kept where the user
// sees it, in the words every recovery tells it with.
TEST_F(FolderSwapJournal, AnOldFolderKeptBesideANewOneIsTold) {
    ASSERT_EQ(cutSave(place), -1);
    ASSERT_TRUE(QDir().mkpath(place));
    const QString real = FolderSwap::resolve(place);
    const QString copy = real + " (old copy)";
    EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList{FolderBuild::keptNotice(real, {copy})});
    EXPECT_EQ(treeOf(copy), oldSet);
    EXPECT_EQ(treeOf(place), Tree());
    EXPECT_EQ(entries(), QStringList());
}

// An entry of a folder on a medium that is not there waits for it without a word.
TEST_F(FolderSwapJournal, AnEntryOfAMissingMediumWaitsForIt) {
    ASSERT_EQ(cutSave(place), -1);
    const QString media = dir.filePath("media");
    const QString unplugged = dir.filePath("unplugged");
    ASSERT_TRUE(QDir().rename(media, unplugged));
    EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
    EXPECT_EQ(entries().size(), 1);

    ASSERT_TRUE(QDir().rename(unplugged, media));
    EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
    EXPECT_EQ(treeOf(place), oldSet);
    EXPECT_EQ(entries(), QStringList());
}

} // namespace swap_journal
} // namespace
