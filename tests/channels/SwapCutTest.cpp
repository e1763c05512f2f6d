// A save that swaps a whole new folder in, into a set folder whose bouquet files are links to
// files in another folder (one there; for a Save As, one whose file is missing yet), killed at
// any step: after
// the next open the folder and the linked files are wholly the old set or wholly the new one,
// byte for byte, and no hidden file is left beside any of them. The save runs in a child that is
// killed at a step.
#include "SaveCutFixture.h"

namespace {
namespace save_cut {

// A bouquet of the set that a link of the folder saved names in shared, where its file is missing
// yet: a save of the set read elsewhere makes it.
const QByteArray kDanglingBouquet = "userbouquet.dbe01.tv";

class SwapCutTest : public SaveCutTest {
protected:
    // The folder the set is read from, and the folder saved (the same, or another set folder).
    QString readFrom;

    // A set folder with the e2-3360 set, its bouquet kLinkedBouquet a link to shared (by its full
    // path); with dangling, kDanglingBouquet a link to a file missing in shared (by a relative path).
    bool makeLinkedSet(const QString& where, bool dangling) {
        copySet(fixtures() + "/e2-3360", where);
        QDir().mkpath(shared);
        const QString linked = where + "/" + kLinkedBouquet;
        const QString target = shared + "/" + kLinkedBouquet;
        if (!QFile::exists(target) && !QFile::copy(linked, target))
            return false;
        if (!QFile::remove(linked) || !QFile::link(target, linked))
            return false;
        const QByteArray raw = QFile::encodeName(where) + "/" + kDanglingBouquet;
        return !dangling || (::unlink(raw.constData()) == 0 &&
                             ::symlink("../../shared/" + kDanglingBouquet, raw.constData()) == 0);
    }

    // Everything made anew: the folder saved (its items: it may be a mount point), the one read
    // (where it is another, with the same links) and shared.
    bool makeAll() {
        for (const QString& dir : {path("plain"), folder}) {
            for (const QString& item : PathBytes::list(dir)) {
                if (dir + "/" + item != folder)
                    FolderWalk::removeTree(dir + "/" + item);
            }
        }
        for (const QString& dir : {path("other"), shared})
            FolderWalk::removeTree(dir);
        return makeLinkedSet(folder, true) && (readFrom == folder || makeLinkedSet(readFrom, false));
    }

    void openAndEditFrom() {
        OpenSettingsFolder(readFrom, false);
        editEveryBouquet();
        ServiceModul::ComposeMyServicesFileText();
    }

    // Saves in a child killed at its step number killAt (0: none); without exchange, as on a file
    // system that cannot swap two folders in one step. 0 when the save ended, -1 when killed.
    int saveKilledAt(int killAt, bool exchange) {
        return inChild([this, killAt, exchange] {
            int steps = 0;
            FolderSwap::setStepHook([&steps, killAt, exchange](FolderSwap::Step step) {
                if (++steps == killAt)
                    std::raise(SIGKILL);
                return exchange || step != FolderSwap::Step::Exchange;
            });
            return SaveUserSettings(folder) ? 0 : 1;
        });
    }

    // Every hidden item beside or in the folder, in the folder read and beside the linked files.
    QStringList hiddenLeft() const {
        QStringList out;
        for (const QString& dir : {path("plain"), folder, path("other"), readFrom, shared}) {
            for (const QByteArray& name : rawFilesOf(dir).keys()) {
                if (name.startsWith('.'))
                    out << dir + "/" + QString::fromLatin1(name.toPercentEncoding());
            }
        }
        out.removeDuplicates();
        return out;
    }

    // Saves killed at every step in turn, each followed by the next open; what was wrong, empty
    // where each ended wholly old or wholly new, linked files included, with no hidden file left.
    QString killAtEveryStep(bool exchange) {
        QStringList wrong;
        if (!makeAll())
            return "the set could not be made";
        const CutState old = state();
        openAndEditFrom();
        if (saveKilledAt(0, exchange) != 0)
            return "the save without a kill failed: " + shown();
        const CutState fresh = state();
        // A bouquet whose file is missing is no bouquet of the set read: only one read elsewhere
        // is written through the link.
        if (fresh.shared.value(kLinkedBouquet) == old.shared.value(kLinkedBouquet) ||
            fresh.shared.contains(kDanglingBouquet) != (readFrom != folder) ||
            !fresh.folder.value("lamedb").contains("\nRenamed\n"))
            return "the new set is not the one edited";
        int wasOld = 0, finished = 0;
        for (int killAt = 1;; ++killAt) {
            if (killAt > 500)
                return "the save never ended";
            freshModel();
            if (!makeAll())
                return "the set could not be made";
            openAndEditFrom();
            const int saved = saveKilledAt(killAt, exchange);
            const QString step = QString("killed at step %1: ").arg(killAt);
            if (saved == 0) {
                if (state() != fresh)
                    wrong << "the save without a kill wrote another set";
                if (!hiddenLeft().isEmpty())
                    wrong << "after a whole save, left " + hiddenLeft().join(", ");
                break;
            }
            if (saved != -1)
                return step + "the save ended with " + QString::number(saved);
            freshModel();
            OpenSettingsFolder(folder, false);
            const CutState after = state();
            const bool told = shown().contains("had been cut short and was finished now");
            if (after != old && after != fresh)
                wrong << step + QString("the folder %1, the linked files %2")
                                    .arg(after.folder == old.folder     ? "is old"
                                         : after.folder == fresh.folder ? "is new"
                                                                        : "is mixed",
                                         after.shared == old.shared     ? "are old"
                                         : after.shared == fresh.shared ? "are new"
                                                                        : "are mixed");
            if (told && after != fresh)
                wrong << step + "told finished, but the set is not the new one";
            if (!hiddenLeft().isEmpty())
                wrong << step + "left " + hiddenLeft().join(", ");
            wasOld += after == old;
            finished += told && after == fresh;
        }
        // File by file, the record comes before any file elsewhere changes; by swap, the kills
        // came before the swap and between it and the linked files.
        if (wasOld == 0 || finished == 0)
            wrong << QString("%1 kills ended old, %2 were finished by the open").arg(wasOld).arg(finished);
        return wrong.join("\n");
    }
};

// Saved into the folder it was read from and, as a Save As, into another set folder with the same
// links; with the two folders swapped in one step, and where the file system cannot do that.
TEST_F(SwapCutTest, AKillAtAnyStepEndsWhollyOldOrWhollyNewWithTheLinkedFiles) {
    const struct {
        const char* what;
        bool saveAs;
        bool exchange;
    } cases[] = {
        {"saved in place, swapped in one step", false, true},
        {"saved in place, renamed aside", false, false},
        {"saved as, swapped in one step", true, true},
        {"saved as, renamed aside", true, false},
    };
    for (const auto& c : cases) {
        folder = path("plain/set");
        readFrom = c.saveAs ? path("other/set") : folder;
        EXPECT_EQ(killAtEveryStep(c.exchange).toStdString(), "") << c.what;
    }
}

// The same Save As into a folder saved file by file (a mount point of its own): the temporary
// written beside the missing file of a link is gone after the next open too.
TEST_F(SwapCutTest, AKillAtAnyStepOfASaveFileByFileThroughALinkToAMissingFileLeavesNothing) {
    CUT_IN_CHILD(result, [&]() -> int {
        folder = path("plain/set");
        readFrom = path("other/set");
        if (!mountPrivateTmpfs(folder, "size=16m"))
            return kCannotHere;
        const QString wrong = killAtEveryStep(true);
        if (!wrong.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(wrong));
        return wrong.isEmpty() ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A step of a save by swap that fails (an error of the disk, not a crash) before the new folder is
// in place leaves the folder and the linked files old, with nothing beside them; one that fails as
// a linked file takes its name after that is told as unfinished, and the next open finishes it.
TEST_F(SwapCutTest, AFailedStepLeavesTheOldSetOrOneTheNextOpenFinishes) {
    folder = path("plain/set");
    readFrom = path("other/set");
    ASSERT_TRUE(makeAll());
    const CutState old = state();
    openAndEditFrom();
    ASSERT_EQ(saveKilledAt(0, true), 0) << qPrintable(shown());
    const CutState fresh = state();
    const struct {
        const char* what;
        FolderSwap::Step failing;
        bool unfinished;
        const char* told;
    } cases[] = {
        {"the record", FolderSwap::Step::Record, false, "Could not write"},
        {"the swap", FolderSwap::Step::Built, false, "Could not replace"},
        {"the linked file's rename", FolderSwap::Step::FileInPlace, true,
         "These files are still the old ones: userbouquet.dbe00.tv."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshModel();
        ASSERT_TRUE(makeAll());
        openAndEditFrom();
        host.sheets.clear();
        FolderSwap::setStepHook([&c](FolderSwap::Step step) { return step != c.failing; });
        EXPECT_FALSE(SaveUserSettings(folder));
        FolderSwap::setStepHook({});
        EXPECT_TRUE(shown().contains(c.told)) << qPrintable(shown());
        EXPECT_EQ(shown().contains("The save is unfinished"), c.unfinished) << qPrintable(shown());
        if (!c.unfinished) {
            EXPECT_TRUE(state() == old);
            EXPECT_EQ(hiddenLeft().join(", ").toStdString(), "");
            continue;
        }
        freshModel();
        OpenSettingsFolder(folder, false);
        EXPECT_TRUE(shown().contains("had been cut short and was finished now")) << qPrintable(shown());
        EXPECT_TRUE(state() == fresh);
        EXPECT_EQ(hiddenLeft().join(", ").toStdString(), "");
    }
}

} // namespace save_cut
} // namespace
