// What a save file by file cut short still had to remove, and a record that cannot be removed:
// neither is dropped unsaid. The set is on a tmpfs of its own in a child process, as in
// SaveCutTest; removals fail at the program's own step for them.
#include "SaveCutFixture.h"

#include <QRegularExpression>

#include <cstring>
#include <linux/fs.h>
#include <sys/ioctl.h>

namespace {
namespace save_cut {

class CutSaveRemovalsTest : public SaveCutTest {
protected:
    static void failing(FolderSwap::Step failed) {
        FolderSwap::setStepHook([failed](FolderSwap::Step step) { return step != failed; });
    }
};

// A save cut short before it removed the bouquet file it no longer has; then no file can be
// removed through an open and a save of what it read. The open reads the set without that
// bouquet. The save carries the removal into its own record: with a service renamed again it puts
// its files in place and says that the bouquet file is still there; with nothing else to write,
// it says that it could not remove the file and that nothing changed. Once files can be removed,
// the next open removes it, and the folder is the set saved with nothing beside.
TEST_F(CutSaveRemovalsTest, ARemovalACutSaveStillOwedIsCarriedIntoTheNextSave) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState old = state();
        const CutState fresh = savedOnce();
        if (fresh.folder.isEmpty() || fresh.folder.contains("userbouquet.LastScanned.tv") ||
            !old.folder.contains("userbouquet.LastScanned.tv"))
            return 1;
        for (const bool renamedAgain : {true, false}) {
            const char* what = renamedAgain ? "a service renamed again" : "nothing else changed";
            putBack(old);
            openAndEdit();
            if (saveKilledAfterRecord(FolderSwap::Step::OldRemoved, 1) != -1)
                return 2;
            failing(FolderSwap::Step::OldRemoved);
            freshModel();
            OpenSettingsFolder(folder, false);
            if (!shown().contains("could not be finished") ||
                std::any_of(Dreambox::state().UserTvBouquet.begin(), Dreambox::state().UserTvBouquet.end(),
                            [](const auto& b) { return b->Name == "Last Scanned"; })) {
                std::fprintf(stderr, "%s: the open said %s\n", what, qPrintable(shown()));
                return 3;
            }
            if (renamedAgain) {
                ServiceModul::state().myServices.first()->Name = "Renamed again";
                ServiceModul::ComposeMyServicesFileText();
            }
            host.sheets.clear();
            const bool saved = SaveUserSettings(folder);
            const QString told = renamedAgain ? "not all of its old files could be removed"
                                              : "Nothing in the folder was changed";
            if (saved != renamedAgain || !shown().contains(told) ||
                !shown().contains("userbouquet.LastScanned.tv")) {
                std::fprintf(stderr, "%s: the save said %s\n", what, qPrintable(shown()));
                return 4;
            }
            FolderSwap::setStepHook({});
            freshModel();
            OpenSettingsFolder(folder, false);
            const RawFiles now = state().folder;
            if (now.contains("userbouquet.LastScanned.tv") || !savingLeftovers(folder).isEmpty() ||
                !savingLeftovers(shared).isEmpty() ||
                now.value("lamedb").contains("\nRenamed again\n") != renamedAgain ||
                now.value("bouquets.tv") != fresh.folder.value("bouquets.tv")) {
                std::fprintf(stderr,
                             "%s: removals work again: the bouquet still there %d, left %s; said %s\n", what,
                             now.contains("userbouquet.LastScanned.tv"),
                             qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")),
                             qPrintable(shown()));
                return 5;
            }
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A save that puts every file in place but cannot remove a file of the old set (the system refuses
// with EPERM: the file is immutable) says so; the next open removes it once it can, and says that
// it removed what that save had left, not that the save had been cut short.
TEST_F(CutSaveRemovalsTest, AnOldFileASaveCouldNotRemoveIsRemovedByTheNextOpenSayingSo) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState fresh = savedOnce();
        if (fresh.folder.isEmpty() || fresh.folder.contains("userbouquet.LastScanned.tv"))
            return 1;
        openAndEdit();
        const QByteArray old = QFile::encodeName(folder) + "/userbouquet.LastScanned.tv";
        auto immutable = [&old](bool on) {
            const int fd = ::open(old.constData(), O_RDONLY | O_CLOEXEC);
            int flags = 0;
            bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
            if (set) {
                flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
                set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            if (fd >= 0)
                ::close(fd);
            return set;
        };
        if (!immutable(true)) {
            std::fprintf(stderr, "no immutable files here (%s): that case is left out\n",
                         std::strerror(errno));
            return 0;
        }
        host.sheets.clear();
        const bool saved = SaveUserSettings(folder);
        const QString said = shown();
        if (!immutable(false) || !saved || !said.contains("not all of its old files could be removed") ||
            !said.contains(QString::fromLocal8Bit(std::strerror(EPERM))) ||
            withoutLeftovers(state().folder).value("userbouquet.LastScanned.tv").isEmpty()) {
            std::fprintf(stderr, "the save answered %d; said %s\n", saved, qPrintable(said));
            return 2;
        }
        freshModel();
        OpenSettingsFolder(folder, false);
        if (state() != fresh || shown().contains("cut short") ||
            !shown().contains(
                "The last save of \"set\" was finished now: it had left files of the old set in "
                "the folder, which were removed: userbouquet.LastScanned.tv.")) {
            std::fprintf(stderr, "the open after: new %d, left %s; said %s\n", state() == fresh,
                         qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")),
                         qPrintable(shown()));
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// The same where the folder is replaced whole by the save after: the cut save went file by file
// while the folder was mounted over itself; unmounted, the save of what the open read swaps in a
// folder without the bouquet file that save was still to remove, and leaves nothing beside.
TEST_F(CutSaveRemovalsTest, ARemovalACutSaveStillOwedGoesWithASaveBySwap) {
    CUT_IN_CHILD(result, [&]() -> int {
        const QString disk = path("disk");
        if (!mountPrivateTmpfs(disk, "size=16m"))
            return kCannotHere;
        copySet(fixtures() + "/e2-3360", folder);
        const QByteArray raw = QFile::encodeName(folder);
        if (::mount(raw.constData(), raw.constData(), nullptr, MS_BIND, nullptr) != 0)
            return kCannotHere;
        openAndEdit();
        if (saveKilledAfterRecord(FolderSwap::Step::OldRemoved, 1) != -1)
            return 2;
        if (::umount2(raw.constData(), MNT_DETACH) != 0 ||
            !rawFilesOf(folder).contains("userbouquet.LastScanned.tv"))
            return 3;
        failing(FolderSwap::Step::OldRemoved);
        freshModel();
        OpenSettingsFolder(folder, false);
        host.sheets.clear();
        if (!SaveUserSettings(folder)) {
            std::fprintf(stderr, "the save said %s\n", qPrintable(shown()));
            return 4;
        }
        QStringList beside;
        for (const QString& item : PathBytes::list(disk)) {
            if (item != "set")
                beside << item;
        }
        if (rawFilesOf(folder).contains("userbouquet.LastScanned.tv") || !savingLeftovers(folder).isEmpty() ||
            !beside.isEmpty() || !rawFilesOf(folder).value("lamedb").contains("\nRenamed\n")) {
            std::fprintf(stderr, "the bouquet still there %d, left %s %s; said %s\n",
                         rawFilesOf(folder).contains("userbouquet.LastScanned.tv"),
                         qPrintable(savingLeftovers(folder).join(", ")), qPrintable(beside.join(", ")),
                         qPrintable(shown()));
            return 5;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A save cut short at its first rename, then the open finishes it but cannot remove its record:
// it says that the record stays, which it does, and a save of the folder meanwhile is not
// refused for it. Once the record can go, the next open leaves the new set with nothing beside,
// and says nothing.
TEST_F(CutSaveRemovalsTest, ARecordThatCannotGoIsSaidAndReplacedByTheNextSave) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState fresh = savedOnce();
        if (fresh.folder.isEmpty())
            return 1;
        openAndEdit();
        if (saveKilledAtFirstRename() != -1)
            return 2;
        failing(FolderSwap::Step::RecordRemoved);
        freshModel();
        OpenSettingsFolder(folder, false);
        // The notes of its temporaries elsewhere stay with it.
        const QStringList left = savingLeftovers(folder);
        const QStringList records = left.filter(QRegularExpression("^\\.veltrano-renames\\."));
        if (!shown().contains("was finished now") || !shown().contains("Its record stays") ||
            records.size() != 1 || !shown().contains(records.first()) ||
            left.size() != left.filter(QRegularExpression("^\\.veltrano-")).size() ||
            withoutLeftovers(state().folder) != withoutLeftovers(fresh.folder)) {
            std::fprintf(stderr, "the open left %s; said %s\n", qPrintable(left.join(", ")),
                         qPrintable(shown()));
            return 3;
        }
        host.sheets.clear();
        if (!SaveUserSettings(folder)) {
            std::fprintf(stderr, "the save was refused: %s\n", qPrintable(shown()));
            return 4;
        }
        FolderSwap::setStepHook({});
        freshModel();
        OpenSettingsFolder(folder, false);
        if (state() != fresh || !shown().isEmpty()) {
            std::fprintf(stderr, "once it can go: new %d, left %s; said %s\n", state() == fresh,
                         qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")),
                         qPrintable(shown()));
            return 5;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A save whose every removal and rename is refused (a folder that takes new files and never lets
// one go: append-only, as some network shares are): no file of the set changes, and its record
// cannot go either.
// The save does not say that nothing changed: it says that the record stays with its temporaries
// and that the next open finishes it, which that open does once renames work again; where they are
// still refused, it says so and a save of the folder replaces it.
TEST_F(CutSaveRemovalsTest, ARefusedSaveWhoseRecordCannotGoSaysTheNextOpenFinishesIt) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState old = state();
        const CutState fresh = savedOnce();
        if (fresh.folder.isEmpty())
            return 1;
        for (const bool stillRefused : {false, true}) {
            const char* what = stillRefused ? "renames still refused at the open" : "renames work again";
            putBack(old);
            freshModel();
            openAndEdit();
            host.sheets.clear();
            auto refuse = [] {
                FolderSwap::setStepHook([](FolderSwap::Step step) {
                    return step != FolderSwap::Step::FileInPlace && step != FolderSwap::Step::OldRemoved &&
                           step != FolderSwap::Step::RecordRemoved;
                });
            };
            refuse();
            const bool saved = SaveUserSettings(folder);
            const QString said = shown();
            const QStringList records =
                savingLeftovers(folder).filter(QRegularExpression("^\\.veltrano-renames\\."));
            if (saved || said.contains("Nothing in the folder was changed") ||
                !said.contains("No file of the set was changed, but the record of this save could not be "
                               "removed either") ||
                !said.contains("the next open or save of the folder tries again to finish this save") ||
                records.size() != 1 || !said.contains(records.first()) ||
                withoutLeftovers(state().folder) != withoutLeftovers(old.folder) ||
                withoutLeftovers(state().shared) != withoutLeftovers(old.shared)) {
                std::fprintf(stderr, "%s: the save answered %d, left %s; said %s\n", what, saved,
                             qPrintable(savingLeftovers(folder).join(", ")), qPrintable(said));
                return 2;
            }
            if (stillRefused) {
                freshModel();
                OpenSettingsFolder(folder, false);
                if (!shown().contains("could not be finished") ||
                    savingLeftovers(folder).filter(records.first()).isEmpty()) {
                    std::fprintf(stderr, "%s: the open said %s\n", what, qPrintable(shown()));
                    return 3;
                }
                // What the open read is the set that save leaves, saved over it once renames work.
                FolderSwap::setStepHook({});
                host.sheets.clear();
                if (!SaveUserSettings(folder) || state() != fresh) {
                    std::fprintf(stderr, "%s: the save after: new %d, left %s; said %s\n", what,
                                 state() == fresh, qPrintable(savingLeftovers(folder).join(", ")),
                                 qPrintable(shown()));
                    return 4;
                }
                continue;
            }
            FolderSwap::setStepHook({});
            freshModel();
            OpenSettingsFolder(folder, false);
            if (state() != fresh || !shown().contains("was finished now")) {
                std::fprintf(stderr, "%s: the open after: new %d, left %s; said %s\n", what, state() == fresh,
                             qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")),
                             qPrintable(shown()));
                return 5;
            }
        }
        // The same on a folder made append-only, where the system itself refuses every removal and
        // rename and still takes new files.
        putBack(old);
        freshModel();
        openAndEdit();
        host.sheets.clear();
        const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (dir < 0 || ::ioctl(dir, FS_IOC_GETFLAGS, &flags) != 0)
            return 6;
        const int unflagged = flags;
        flags |= FS_APPEND_FL;
        if (::ioctl(dir, FS_IOC_SETFLAGS, &flags) != 0) {
            std::fprintf(stderr, "no append-only folder here (%s): that case is left out\n",
                         std::strerror(errno));
            ::close(dir);
            return 0;
        }
        const bool saved = SaveUserSettings(folder);
        const QString said = shown();
        const bool cleared = ::ioctl(dir, FS_IOC_SETFLAGS, &unflagged) == 0;
        ::close(dir);
        if (!cleared || saved || said.contains("Nothing in the folder was changed") ||
            !said.contains(QString::fromLocal8Bit(std::strerror(EPERM))) ||
            !said.contains("the next open or save of the folder tries again to finish this save") ||
            withoutLeftovers(state().folder) != withoutLeftovers(old.folder)) {
            std::fprintf(stderr, "an append-only folder: the save answered %d, left %s; said %s\n", saved,
                         qPrintable(savingLeftovers(folder).join(", ")), qPrintable(said));
            return 7;
        }
        freshModel();
        OpenSettingsFolder(folder, false);
        if (state() != fresh || !shown().contains("was finished now")) {
            std::fprintf(stderr, "an append-only folder: the open after: new %d, left %s; said %s\n",
                         state() == fresh,
                         qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")),
                         qPrintable(shown()));
            return 8;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

} // namespace save_cut
} // namespace
