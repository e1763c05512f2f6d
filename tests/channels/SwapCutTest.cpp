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

    // Everything made anew: the folder saved, the one read (where it is another, with the same
    // links) and shared.
    bool makeAll() {
        for (const QString& dir : {path("plain"), path("other"), shared})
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
        SCOPED_TRACE(c.what);
        folder = path("plain/set");
        readFrom = c.saveAs ? path("other/set") : folder;
        ASSERT_TRUE(makeAll());
        const CutState old = state();
        openAndEditFrom();
        ASSERT_EQ(saveKilledAt(0, c.exchange), 0) << qPrintable(shown());
        const CutState fresh = state();
        ASSERT_NE(fresh.shared.value(kLinkedBouquet), old.shared.value(kLinkedBouquet));
        // A bouquet whose file is missing is no bouquet of the set read: only one read elsewhere
        // is written through the link.
        ASSERT_EQ(fresh.shared.contains(kDanglingBouquet), c.saveAs);
        ASSERT_TRUE(fresh.folder.value("lamedb").contains("\nRenamed\n"));
        ASSERT_EQ(hiddenLeft().join(", ").toStdString(), "");

        int wasOld = 0, finished = 0;
        for (int killAt = 1;; ++killAt) {
            ASSERT_LT(killAt, 500);
            ASSERT_TRUE(makeAll());
            freshModel();
            openAndEditFrom();
            const int saved = saveKilledAt(killAt, c.exchange);
            if (saved == 0)
                break;
            ASSERT_EQ(saved, -1) << "step " << killAt;
            freshModel();
            OpenSettingsFolder(folder, false);
            const CutState after = state();
            const bool told = shown().contains("had been cut short and was finished now");
            EXPECT_TRUE(after == old || after == fresh)
                << "killed at step " << killAt << ": the folder "
                << (after.folder == old.folder ? "is old" : after.folder == fresh.folder ? "is new" : "is mixed")
                << ", the linked files "
                << (after.shared == old.shared ? "are old" : after.shared == fresh.shared ? "are new" : "are mixed");
            EXPECT_FALSE(told && after != fresh) << "killed at step " << killAt << ": told finished, not new";
            EXPECT_EQ(hiddenLeft().join(", ").toStdString(), "") << "killed at step " << killAt;
            wasOld += after == old;
            finished += told && after == fresh;
        }
        // Kills came before the swap and between the swap and the linked files.
        EXPECT_GT(wasOld, 0);
        EXPECT_GT(finished, 0);
    }
}

} // namespace save_cut
} // namespace
