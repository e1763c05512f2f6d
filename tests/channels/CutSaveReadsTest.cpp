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
    // Once the reads go through again, the next open finishes the cut save: the folder holds
    // what that save was writing. Says what was wrong where it is not so.
    bool finishedOnceItReads(const CutState& fresh) {
        FolderSwap::setReadFaultHook({});
        freshModel();
        OpenSettingsFolder(folder, false);
        if (state() == fresh && shown().contains("was finished now"))
            return true;
        std::fprintf(stderr, "once it reads: new %d, said %s\n", state() == fresh, qPrintable(shown()));
        return false;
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
        if (saveKilledAfterRecord(FolderSwap::Step::FileInPlace, 4) != -1)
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
        // A read that the system interrupts every time (a broken FUSE server) is one that failed,
        // not one tried for ever.
        {
            freshModel();
            FolderSwap::setReadFaultHook([](FolderSwap::ReadCall c, const QByteArray& name) {
                return c == FolderSwap::ReadCall::Read && name.startsWith(".veltrano-renames.") ? EINTR : 0;
            });
            OpenSettingsFolder(folder, false);
            const QString said = shown();
            if (state() != cut || !said.contains("its record could not be read") ||
                !said.contains(QString::fromLocal8Bit(std::strerror(EINTR))) ||
                !said.contains("gives up the save that was cut short") ||
                !ServiceModul::state().myServices.isEmpty()) {
                std::fprintf(stderr, "EINTR for ever at its read: said %s\n", qPrintable(said));
                return 9;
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
        if (!finishedOnceItReads(fresh))
            return 8;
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
        if (saveKilledAfterRecord(FolderSwap::Step::Record, 1) != -1)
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

// A save cut short after three renames, then every read of what its entries hold is interrupted
// (a broken FUSE server): the open cannot decide, keeps the record and every temporary, says why,
// and reads the set that save leaves; once the reads go through, the next open finishes it.
TEST_F(CutSaveReadsTest, ReadsOfTheEntriesInterruptedForEverLeaveTheSaveForTheNextOpen) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState fresh = savedOnce();
        if (fresh.folder.isEmpty())
            return 1;
        openAndEdit();
        if (saveKilledAfterRecord(FolderSwap::Step::FileInPlace, 4) != -1)
            return 2;
        const CutState cut = state();
        freshModel();
        // Every read of a temporary the record names.
        FolderSwap::setReadFaultHook([](FolderSwap::ReadCall c, const QByteArray& name) {
            return c == FolderSwap::ReadCall::Read && name.contains(".saving-") &&
                           !name.startsWith(".veltrano-")
                       ? EINTR
                       : 0;
        });
        OpenSettingsFolder(folder, false);
        const QString said = shown();
        if (state() != cut || !said.contains("could not be finished") ||
            !said.contains(QString::fromLocal8Bit(std::strerror(EINTR))) ||
            Dreambox::state().UserTvBouquet.isEmpty()) {
            std::fprintf(stderr, "the open changed the folder %d; said %s\n", state() != cut,
                         qPrintable(said));
            return 3;
        }
        if (!finishedOnceItReads(fresh))
            return 4;
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// Two notes of the linked bouquet's temporary left by a save cut short before its record, one of
// which cannot be read: the other removes that temporary and goes, the one not read stays. The
// open says so once while the program runs, naming the hidden file and what removing it gives up;
// later opens and saves of the folder say nothing of it, until the program runs anew. Once it
// reads, the next open removes it.
TEST_F(CutSaveReadsTest, ANoteThatCannotBeReadIsToldOnceAndKeepsNoOtherNote) {
    CUT_IN_CHILD(result, [&]() -> int {
        if (!makeSetOnOwnDisk())
            return kCannotHere;
        const CutState old = state();
        openAndEdit();
        if (saveKilledAfterRecord(FolderSwap::Step::Record, 1) != -1)
            return 2;
        const QByteArray note = itemStarting(state().folder, ".veltrano-elsewhere.");
        if (note.isEmpty() || itemStarting(state().shared, "." + kLinkedBouquet + ".saving-").isEmpty())
            return 3;
        // A second note, of the same temporary, which cannot be read.
        const QByteArray unread = ".veltrano-elsewhere.saving-zzzzzz";
        if (!writeRawFile(QFile::encodeName(folder) + "/" + unread, state().folder.value(note)))
            return 4;
        FolderSwap::setReadFaultHook([unread](FolderSwap::ReadCall c, const QByteArray& name) {
            return c == FolderSwap::ReadCall::Read && name == unread ? EIO : 0;
        });
        const QString unreadPath = folder + "/" + QString::fromLatin1(unread);
        freshModel();
        OpenSettingsFolder(folder, false);
        QString said = shown();
        CutState now = state();
        if (now.folder.contains(note) || !now.folder.contains(unread) || !savingLeftovers(shared).isEmpty() ||
            withoutLeftovers(now.folder) != old.folder) {
            std::fprintf(stderr, "the open left %s and %s; said %s\n",
                         qPrintable(savingLeftovers(folder).join(", ")),
                         qPrintable(savingLeftovers(shared).join(", ")), qPrintable(said));
            return 5;
        }
        if (said.count(unreadPath) < 2 || !said.contains(QString::fromLocal8Bit(std::strerror(EIO))) ||
            !said.contains("remove the hidden file by hand: \"" + unreadPath + "\"") ||
            !said.contains("gives up only the clean-up it is kept for") ||
            !said.contains("not said again while the program runs")) {
            std::fprintf(stderr, "the open said %s\n", qPrintable(said));
            return 6;
        }
        // The same run: a save file by file and opens after it keep the note and say nothing of it.
        for (const char* step : {"the open after", "a save", "the open after the save"}) {
            host.sheets.clear();
            const bool saving = QByteArray(step) == "a save";
            if (saving) {
                ServiceModul::state().myServices.first()->Name = "Renamed again";
                ServiceModul::ComposeMyServicesFileText();
                if (!SaveUserSettings(folder))
                    return 7;
            } else {
                OpenSettingsFolder(folder, false);
            }
            if (shown().contains(QString::fromLatin1(unread)) || !state().folder.contains(unread)) {
                std::fprintf(stderr, "%s: the note there %d; said %s\n", step,
                             state().folder.contains(unread), qPrintable(shown()));
                return 8;
            }
        }
        // A new run says it again.
        freshModel();
        OpenSettingsFolder(folder, false);
        if (!shown().contains(unreadPath)) {
            std::fprintf(stderr, "a new run said %s\n", qPrintable(shown()));
            return 9;
        }
        FolderSwap::setReadFaultHook({});
        freshModel();
        OpenSettingsFolder(folder, false);
        if (!savingLeftovers(folder).isEmpty() || !savingLeftovers(shared).isEmpty() || !shown().isEmpty()) {
            std::fprintf(stderr, "once it reads: left %s; said %s\n",
                         qPrintable((savingLeftovers(folder) + savingLeftovers(shared)).join(", ")),
                         qPrintable(shown()));
            return 10;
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
