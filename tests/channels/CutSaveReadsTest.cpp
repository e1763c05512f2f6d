// What the next open does where a read of a cut save's record or of a note of its temporaries
// elsewhere fails: every error number the system may give, at each call that reads one (the look
// at it, its open, the look at the open file, the read), is one that cannot be read, never one
// that is not there or not whole. A record written with what no save of this program writes is
// not read either. The set is on a tmpfs of its own in a child process, as in SaveCutTest.
#include "SaveCutFixture.h"

#include <cstring>

namespace {
namespace save_cut {

class CutSaveReadsTest : public SaveCutTest {
protected:
    // Saves into where in a grandchild killed at the nth step `at` counted from the record step.
    int saveKilledAt(FolderSwap::Step at, int nth) {
        return inChild([=, this] {
            bool recorded = at == FolderSwap::Step::Record;
            int seen = 0;
            FolderSwap::setStepHook([&](FolderSwap::Step step) {
                recorded = recorded || step == FolderSwap::Step::Record;
                if (recorded && step == at && ++seen == nth)
                    std::raise(SIGKILL);
                return true;
            });
            return SaveUserSettings(folder) ? 0 : 1;
        });
    }

    // Fails the first call `call` of the program on an item whose name starts with prefix, with
    // error; every other call runs.
    static void failFirst(FolderSwap::ReadCall call, const QByteArray& prefix, int error) {
        auto done = std::make_shared<bool>(false);
        FolderSwap::setReadFaultHook([=](FolderSwap::ReadCall c, const QByteArray& name) {
            if (c != call || !name.startsWith(prefix) || *done)
                return 0;
            *done = true;
            return error;
        });
    }

    static QByteArray itemStarting(const RawFiles& files, const QByteArray& prefix) {
        for (const QByteArray& name : files.keys()) {
            if (name.startsWith(prefix))
                return name;
        }
        return {};
    }
};

const struct {
    FolderSwap::ReadCall call;
    const char* name;
} kCalls[] = {
    {FolderSwap::ReadCall::Look, "the look at it"},
    {FolderSwap::ReadCall::Open, "its open"},
    {FolderSwap::ReadCall::Stat, "the look at the open file"},
    {FolderSwap::ReadCall::Read, "its read"},
};

// Every number the system may answer such a call with, those that once stood for a meaning of
// the program's own (EINVAL: not a regular file; EFBIG: larger than any record) first. EINTR is
// none of them: a read is tried again then.
const int kErrors[] = {EINVAL, EFBIG, ELOOP,     ENOENT, ENOTDIR, EISDIR, EIO,    EACCES, EPERM,
                       ENOMEM, ENXIO, EOVERFLOW, EAGAIN, ESTALE,  EMFILE, ENFILE, ENODEV, EROFS};

// A save cut short after three renames leaves a mix of old and new files. At the next open each
// error at each read of its record leaves the record, every temporary and the set as they were,
// reads nothing, and says why, where the record is and what removing it gives up; a save of the
// folder is refused, saying that what is open can be saved into another folder. Once the record
// reads, the open finishes the save whole.
TEST_F(CutSaveReadsTest, EveryErrorAtEveryReadOfARecordLeavesTheCutSaveAsItWas) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState fresh = savedOnce();
        if (fresh.folder.isEmpty())
            return 1;
        openAndEdit();
        if (saveKilledAt(FolderSwap::Step::FileInPlace, 4) != -1)
            return 2;
        const CutState cut = state();
        const QByteArray record = itemStarting(cut.folder, ".veltrano-renames.");
        if (record.isEmpty())
            return 3;
        for (const auto& call : kCalls) {
            for (const int error : kErrors) {
                const QString what =
                    QString("%1 at %2").arg(QString::fromLatin1(strerrorname_np(error)), call.name);
                freshModel();
                failFirst(call.call, ".veltrano-renames.", error);
                OpenSettingsFolder(folder, false);
                const QString said = shown();
                const QString why = QString::fromLocal8Bit(std::strerror(error));
                if (state() != cut) {
                    std::fprintf(stderr, "%s: the open changed the folder, left %s; said %s\n",
                                 qPrintable(what), qPrintable(savingLeftovers(folder).join(", ")),
                                 qPrintable(said));
                    return 4;
                }
                if (!said.contains("its record could not be read") || !said.contains(why) ||
                    !said.contains("\"set\" was not read") ||
                    !said.contains("remove the hidden file \"" + folder + "/" + QString::fromLatin1(record) +
                                   "\"") ||
                    !said.contains("gives up the save that was cut short")) {
                    std::fprintf(stderr, "%s: said %s\n", qPrintable(what), qPrintable(said));
                    return 5;
                }
                if (!ServiceModul::state().myServices.isEmpty() ||
                    !Dreambox::state().UserTvBouquet.isEmpty()) {
                    std::fprintf(stderr, "%s: the open read the folder\n", qPrintable(what));
                    return 6;
                }
            }
        }
        // A save of what another folder holds is refused the same way, and says where else it can go.
        const QString other = copySet(fixtures() + "/e2-3360", path("other"));
        freshModel();
        OpenSettingsFolder(other, false);
        host.sheets.clear();
        failFirst(FolderSwap::ReadCall::Read, ".veltrano-renames.", EINVAL);
        if (SaveUserSettings(folder) || state() != cut || !shown().contains("\"set\" was not saved") ||
            !shown().contains(QString::fromLocal8Bit(std::strerror(EINVAL))) ||
            !shown().contains("can be saved into another folder")) {
            std::fprintf(stderr, "the save: said %s\n", qPrintable(shown()));
            return 7;
        }
        FolderSwap::setReadFaultHook({});
        freshModel();
        OpenSettingsFolder(folder, false);
        if (state() != fresh || !shown().contains("was finished now")) {
            std::fprintf(stderr, "once it reads: new %d, said %s\n", state() == fresh, qPrintable(shown()));
            return 8;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A save cut short before its record, with a note of the linked bouquet's temporary in the
// folder: each error at each read of the note leaves the note and that temporary, and the open
// says so and reads the set, which the cut save had not changed. Once the note reads, the next
// open removes both.
TEST_F(CutSaveReadsTest, EveryErrorAtEveryReadOfANoteLeavesItAndItsTemporary) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState old = state();
        openAndEdit();
        if (saveKilledAt(FolderSwap::Step::Record, 1) != -1)
            return 2;
        const CutState cut = state();
        const QByteArray note = itemStarting(cut.folder, ".veltrano-elsewhere.");
        const QByteArray temp = itemStarting(cut.shared, "." + kLinkedBouquet + ".saving-");
        if (note.isEmpty() || temp.isEmpty())
            return 3;
        for (const auto& call : kCalls) {
            for (const int error : kErrors) {
                const QString what =
                    QString("%1 at %2").arg(QString::fromLatin1(strerrorname_np(error)), call.name);
                freshModel();
                failFirst(call.call, ".veltrano-elsewhere.", error);
                OpenSettingsFolder(folder, false);
                const QString said = shown();
                const CutState now = state();
                if (now.folder.value(note) != cut.folder.value(note) || now.shared != cut.shared ||
                    withoutLeftovers(now.folder) != old.folder) {
                    std::fprintf(stderr, "%s: the note %d, its temporary %d, the set %d\n", qPrintable(what),
                                 now.folder.contains(note), now.shared == cut.shared,
                                 withoutLeftovers(now.folder) == old.folder);
                    return 4;
                }
                if (!said.contains("could not be read") ||
                    !said.contains(QString::fromLocal8Bit(std::strerror(error))) ||
                    !said.contains(QString::fromLatin1(note)) || ServiceModul::state().myServices.isEmpty()) {
                    std::fprintf(stderr, "%s: said %s\n", qPrintable(what), qPrintable(said));
                    return 5;
                }
            }
        }
        FolderSwap::setReadFaultHook({});
        freshModel();
        OpenSettingsFolder(folder, false);
        if (state() != old || !shown().isEmpty()) {
            std::fprintf(stderr, "once it reads: left %s; said %s\n",
                         qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")),
                         qPrintable(shown()));
            return 6;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A record whole by its checksum whose files have no time (nanoseconds of a second or more), which
// no save of this program writes: the open does nothing of it, not even by what the files hold,
// reads nothing and says so; the record and its temporary stay.
TEST_F(CutSaveReadsTest, ARecordWithoutTimesIsNotOneThisProgramWrote) {
    const QString dir = copySet(fixtures() + "/e2-3360", path("set"));
    const QByteArray raw = QFile::encodeName(dir) + "/";
    const QByteArray lamedb = rawFilesOf(dir).value("lamedb");
    ASSERT_TRUE(writeRawFile(raw + ".lamedb.saving-abc123", "new lamedb\n"));
    ASSERT_TRUE(writeRawFile(
        raw + ".veltrano-renames.saving-abc123",
        recordBytes({{".lamedb.saving-abc123", "lamedb", QByteArray(), "new lamedb\n", lamedb}}, {}, 3)));
    const RawFiles before = rawFilesOf(dir);
    OpenSettingsFolder(dir, false);
    const QString said = host.sheets.join(" | ");
    EXPECT_EQ(rawFilesOf(dir), before);
    EXPECT_TRUE(said.contains("holds a time that no save of this program writes")) << said.toStdString();
    EXPECT_TRUE(said.contains("remove the hidden file")) << said.toStdString();
    EXPECT_TRUE(ServiceModul::state().myServices.isEmpty());
}

} // namespace save_cut
} // namespace
