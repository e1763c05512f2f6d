// A listing of the set's folder that fails before its end (a read error of the disk, or every try
// interrupted), and a look at one of its files that fails for another reason than that the file is
// not there: what was not listed or not looked at is not known to be absent. Finishing a save cut
// short, a save file by file and its removals of old files then do nothing they cannot undo and say
// why; an open takes such a file for one that could not be read, never for one that is missing.
// strace makes the calls fail in a child process.
#include "ChannelsTestSupport.h"

#include "channels/FolderLock.h"
#include "channels/SettingsUpload.h"
#include "platform/sys/PathBytes.h"
#include "support/ReadFault.h"

#include <algorithm>
#include <cstring>

namespace folder_faults {

using namespace BouquetsModule;

class FolderFaultsTest : public ChannelsTest {
protected:
    QString said() const { return (host.sheets + host.infos + host.messages).join(" | "); }
    // Whether text names what could not be listed or looked at, and the system's reason.
    static bool namesWhy(const QString& text, const QString& what, int code) {
        return text.contains(what) && text.contains(QString::fromLocal8Bit(strerror(code)));
    }

    // A folder holding a save file by file killed at its second rename: a, b, c and d were "old",
    // each has a temporary holding "new", and "gone" is the file the save removes. Answers the
    // folder as the finish finds it whole (empty where the save could not be cut so).
    QString cutSave(const QString& name, RawFiles* finished) {
        const QString dir = makeFolder(name, {});
        QList<QPair<QString, QString>> files;
        QStringList temps;
        QString why;
        *finished = {};
        for (const char* item : {"a", "b", "c", "d"}) {
            const QString file = dir + "/" + item;
            writeBytes(file, QByteArray("old ") + item);
            const QString temp = FolderSwap::makeTempBeside(file, &why);
            if (temp.isEmpty())
                return {};
            writeBytes(temp, QByteArray("new ") + item);
            files.append({temp, file});
            temps << temp;
            finished->insert(item, QByteArray("new ") + item);
        }
        writeBytes(dir + "/gone", "old gone");
        if (!FolderSwap::syncToDisk(temps, &why))
            return {};
        const int killed = inChild([&] {
            int renames = 0;
            FolderSwap::setStepHook([&renames](FolderSwap::Step step) {
                if (step == FolderSwap::Step::FileInPlace && ++renames == 2)
                    std::raise(SIGKILL);
                return true;
            });
            QString error;
            FolderSwap::putAllInPlace(dir, files, {dir + "/gone"}, &error);
            return 0;
        });
        return killed == -1 ? dir : QString();
    }
};

const struct {
    const char* error;
    int code;
    // Which calls of the listing fail: the first, or the first 1,001 (each try of one).
    const char* when;
} kListingFaults[] = {
    {"EIO", EIO, "1"},
    {"EINTR", EINTR, "1..1001"},
};

// The first listing of a folder that a save left cut short fails; every later one goes through.
// The finish does nothing (what it did not list may be the record, and the temporaries it needs)
// and says which folder it could not list and why; once the folder lists, it finishes the save.
TEST_F(FolderFaultsTest, AFinishThatCannotListTheFolderTouchesNothing) {
    SKIP_WITHOUT_READ_FAULTS();
    int n = 0;
    for (const auto& f : kListingFaults) {
        SCOPED_TRACE(std::string(f.error) + " listing the folder");
        RawFiles finished;
        const QString dir = cutSave(QString("cut%1").arg(++n), &finished);
        ASSERT_FALSE(dir.isEmpty());
        const RawFiles before = rawFilesOf(dir);
        const int result = ReadFault::runFailingWhen({dir}, "getdents64", f.error, f.when, [&]() -> int {
            const FolderSwap::CutSave cut = FolderSwap::finishCutSave(dir);
            if (cut.finished) {
                std::fprintf(stderr, "finished\n");
                return 1;
            }
            if (!namesWhy(cut.unlisted, dir, f.code)) {
                std::fprintf(stderr, "said \"%s\"\n", qPrintable(cut.unlisted));
                return 2;
            }
            return 0;
        });
        EXPECT_RAN_WITH_READ_FAULT(result);
        EXPECT_EQ(rawFilesOf(dir), before) << "the finish changed the folder";
        const FolderSwap::CutSave cut = FolderSwap::finishCutSave(dir);
        EXPECT_TRUE(cut.finished);
        EXPECT_EQ(rawFilesOf(dir), finished);
    }
}

// A save file by file into a folder where an earlier save cut short left its record: the first
// listing of the folder fails. The save does not go on as if no record were there (it would be
// finished over this save, or this save over it): it writes nothing, removes its own temporaries
// and says why; the earlier save is finished once the folder lists.
TEST_F(FolderFaultsTest, ASaveThatCannotListTheFolderWritesNothing) {
    SKIP_WITHOUT_READ_FAULTS();
    int n = 0;
    for (const auto& f : kListingFaults) {
        SCOPED_TRACE(std::string(f.error) + " listing the folder");
        RawFiles finished;
        const QString dir = cutSave(QString("over%1").arg(++n), &finished);
        ASSERT_FALSE(dir.isEmpty());
        const RawFiles before = rawFilesOf(dir);
        QString why;
        const QString temp = FolderSwap::makeTempBeside(dir + "/a", &why);
        ASSERT_FALSE(temp.isEmpty()) << why.toStdString();
        writeBytes(temp, "newer a");
        const int result = ReadFault::runFailingWhen({dir}, "getdents64", f.error, f.when, [&]() -> int {
            QString error;
            if (FolderSwap::putAllInPlace(dir, {{temp, dir + "/a"}}, {}, &error)) {
                std::fprintf(stderr, "saved\n");
                return 1;
            }
            if (!namesWhy(error, dir, f.code)) {
                std::fprintf(stderr, "said \"%s\"\n", qPrintable(error));
                return 2;
            }
            return 0;
        });
        EXPECT_RAN_WITH_READ_FAULT(result);
        EXPECT_EQ(rawFilesOf(dir), before) << "the save changed the folder";
        EXPECT_TRUE(FolderSwap::finishCutSave(dir).finished);
        EXPECT_EQ(rawFilesOf(dir), finished);
    }
}

// A save file by file puts "satellites.xml" in place of "Satellites.xml", another file on this
// disk, which it then removes; whether the two names are one file takes a listing of the folder
// (its third call: the save's own listing takes two) or a look at the new file, and that fails.
// The old file stays, the save says so, and its record stays for the next open, which removes it.
TEST_F(FolderFaultsTest, AnOldFileIsRemovedOnlyWhereTheSaveCouldTellItFromTheNewOne) {
    SKIP_WITHOUT_READ_FAULTS();
    const struct {
        const char* what;
        const char* syscalls;
        const char* error;
        int code;
        const char* when;
        bool listing;
    } cases[] = {
        {"the listing fails", "getdents64", "EIO", EIO, "3", true},
        {"the listing is interrupted every time", "getdents64", "EINTR", EINTR, "3..1003", true},
        {"the look at the new file fails", "newfstatat,statx", "EIO", EIO, "", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir =
            makeFolder(QString("twins%1").arg(++n), {{"Satellites.xml", "old"}, {"lamedb", "db"}});
        QString why;
        const QString temp = FolderSwap::makeTempBeside(dir + "/satellites.xml", &why);
        ASSERT_FALSE(temp.isEmpty()) << why.toStdString();
        writeBytes(temp, "new");
        ASSERT_TRUE(FolderSwap::syncToDisk({temp}, &why)) << why.toStdString();
        const QString faulted = c.listing ? dir : dir + "/satellites.xml";
        const int result = ReadFault::runFailingWhen({faulted}, c.syscalls, c.error, c.when, [&]() -> int {
            QString error, stillThere;
            qsizetype placed = 0;
            if (!FolderSwap::putAllInPlace(dir, {{temp, dir + "/satellites.xml"}}, {dir + "/Satellites.xml"},
                                           &error, &placed, &stillThere)) {
                std::fprintf(stderr, "not saved: %s\n", qPrintable(error));
                return 1;
            }
            if (!namesWhy(stillThere, "Satellites.xml", c.code)) {
                std::fprintf(stderr, "said \"%s\"\n", qPrintable(stillThere));
                return 2;
            }
            return 0;
        });
        EXPECT_RAN_WITH_READ_FAULT(result);
        EXPECT_EQ(readBytes(dir + "/Satellites.xml"), "old");
        EXPECT_EQ(readBytes(dir + "/satellites.xml"), "new");
        FolderSwap::finishCutSave(dir);
        EXPECT_EQ(rawFilesOf(dir), (RawFiles{{"lamedb", "db"}, {"satellites.xml", "new"}}));
    }
}

// A look at a file of the set, through the folder's handle or by its path, that fails (a read error
// of the disk, no right to it, or interrupted every time): the file is one that could not be read.
// bouquets.tv so refuses the open, where taken for missing the set would have opened without its
// TV bouquets, and a save would have left them out; a bouquet file is kept as it is by a save.
TEST_F(FolderFaultsTest, AFileThatCouldNotBeLookedAtIsNotMissing) {
    SKIP_WITHOUT_READ_FAULTS();
    useRealSatellites();
    const struct {
        const char* error;
        int code;
    } errors[] = {{"EIO", EIO}, {"EACCES", EACCES}, {"EINTR", EINTR}};
    int n = 0;
    for (const auto& e : errors) {
        SCOPED_TRACE(e.error);
        {
            SCOPED_TRACE("bouquets.tv");
            const QString set = copySet(fixtures() + "/e2-3360", path(QString("list%1").arg(++n)));
            const int result = ReadFault::runFailingWhen(
                {"bouquets.tv", set + "/bouquets.tv"}, "newfstatat,statx", e.error, "", [&]() -> int {
                    freshModel();
                    OpenSettingsFolder(set, false);
                    if (state().mySettingsFolder == set) {
                        std::fprintf(stderr, "opened with %d TV bouquets; said %s\n",
                                     int(Dreambox::state().UserTvBouquet.size()), qPrintable(said()));
                        return 1;
                    }
                    if (!namesWhy(said(), "bouquets.tv", e.code)) {
                        std::fprintf(stderr, "said %s\n", qPrintable(said()));
                        return 2;
                    }
                    return 0;
                });
            EXPECT_RAN_WITH_READ_FAULT(result);
        }
        {
            SCOPED_TRACE("a bouquet file");
            const QString set = copySet(fixtures() + "/e2-3360", path(QString("bouquet%1").arg(++n)));
            const QString file = set + "/userbouquet.dbe01.tv";
            const QByteArray bytes = readBytes(file);
            const int result = ReadFault::runFailingWhen(
                {"userbouquet.dbe01.tv", file}, "newfstatat,statx", e.error, "", [&]() -> int {
                    freshModel();
                    OpenSettingsFolder(set, false);
                    if (state().mySettingsFolder != set) {
                        std::fprintf(stderr, "not opened; said %s\n", qPrintable(said()));
                        return 1;
                    }
                    if (!state().MissingBouquetFiles.isEmpty() || said().contains("missing")) {
                        std::fprintf(stderr, "taken for missing; said %s\n", qPrintable(said()));
                        return 2;
                    }
                    if (std::none_of(state().UnreadFiles.begin(), state().UnreadFiles.end(),
                                     [&](const auto& u) {
                                         return u.path == file &&
                                                u.why.contains(QString::fromLocal8Bit(strerror(e.code)));
                                     })) {
                        std::fprintf(stderr, "not noted as unread; said %s\n", qPrintable(said()));
                        return 3;
                    }
                    Dreambox::state().UserTvBouquet.first()->Name += " renamed";
                    host.sheets.clear();
                    host.infos.clear();
                    if (!SaveUserSettings(set)) {
                        std::fprintf(stderr, "not saved; said %s\n", qPrintable(said()));
                        return 4;
                    }
                    return 0;
                });
            EXPECT_RAN_WITH_READ_FAULT(result);
            EXPECT_EQ(readBytes(file), bytes);
        }
    }
}

// An open whose listings of the folder fail: every one (the finish of a save cut short, which
// lists first, then cannot tell whether a record is there), or every one after the finish's own
// (the open's). What was not listed would be missing from the set read (a bouquet list, its
// bouquets), and a save would leave it out: nothing is read, and the open says why.
TEST_F(FolderFaultsTest, AnOpenThatCannotListTheFolderReadsNothing) {
    SKIP_WITHOUT_READ_FAULTS();
    useRealSatellites();
    const struct {
        const char* what;
        const char* when;
    } cases[] = {{"every listing", ""}, {"the listings of the open", "3+"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString set = copySet(fixtures() + "/e2-3360", path(QString("unlisted%1").arg(++n)));
        const int result = ReadFault::runFailingWhen({set}, "getdents64", "EIO", c.when, [&]() -> int {
            freshModel();
            OpenSettingsFolder(set, false);
            if (state().mySettingsFolder == set || !Dreambox::state().UserTvBouquet.isEmpty()) {
                std::fprintf(stderr, "opened; said %s\n", qPrintable(said()));
                return 1;
            }
            if (!namesWhy(said(), set, EIO)) {
                std::fprintf(stderr, "said %s\n", qPrintable(said()));
                return 2;
            }
            return 0;
        });
        EXPECT_RAN_WITH_READ_FAULT(result);
        freshModel();
        OpenSettingsFolder(set, false);
        EXPECT_EQ(state().mySettingsFolder, set) << said().toStdString();
    }
}

// A save whose folder cannot be listed: the finish of a save cut short that comes first cannot
// tell whether a record is there, so nothing is written, and the save says why.
TEST_F(FolderFaultsTest, ASaveThatCannotListTheSetFolderChangesNothing) {
    SKIP_WITHOUT_READ_FAULTS();
    useRealSatellites();
    const QString set = copySet(fixtures() + "/e2-3360", path("saved"));
    OpenSettingsFolder(set, false);
    ASSERT_EQ(state().mySettingsFolder, set) << said().toStdString();
    const RawFiles before = rawFilesOf(set);
    Dreambox::state().UserTvBouquet.first()->Name += " renamed";
    const int result = ReadFault::runFailingWhen({set}, "getdents64", "EIO", "", [&]() -> int {
        host.sheets.clear();
        host.infos.clear();
        if (SaveUserSettings(set)) {
            std::fprintf(stderr, "saved; said %s\n", qPrintable(said()));
            return 1;
        }
        if (!namesWhy(said(), set, EIO)) {
            std::fprintf(stderr, "said %s\n", qPrintable(said()));
            return 2;
        }
        return 0;
    });
    EXPECT_RAN_WITH_READ_FAULT(result);
    EXPECT_EQ(rawFilesOf(set), before);
}

// An upload whose folder cannot be listed whole sends nothing: a file of the set not listed would
// not be sent, and the receiver would keep its old copy, or lose it where its old bouquets go first.
TEST_F(FolderFaultsTest, AnUploadThatCannotListTheSetSendsNothing) {
    SKIP_WITHOUT_READ_FAULTS();
    const QString set = copySet(fixtures() + "/e2-3360", path("upload"));
    const int result = ReadFault::runFailingWhen({set}, "getdents64", "EIO", "", [&]() -> int {
        SettingsUpload upload;
        if (upload.start(set)) {
            std::fprintf(stderr, "started\n");
            return 1;
        }
        if (!namesWhy(upload.errorText(), set, EIO)) {
            std::fprintf(stderr, "said %s\n", qPrintable(upload.errorText()));
            return 2;
        }
        return 0;
    });
    EXPECT_RAN_WITH_READ_FAULT(result);
}

// A lock file that cannot be looked at after it was locked: whether it is the one that has its name
// is not known, so it is no lock, and the folder's own lock is taken; tried again, the look would
// fail for ever, and the program would hang. (Bounded: an alarm ends a child that hangs.)
TEST_F(FolderFaultsTest, ALockFileThatCannotBeLookedAtIsNoLock) {
    SKIP_WITHOUT_READ_FAULTS();
    const QString folder = makeFolder("locked", {{"lamedb", "db"}});
    const QString lockFile = path(".locked.veltrano-lock");
    // Each try at the lock file looks at it four times: by its name before it is opened, at its
    // handle as it is opened and again once it is locked, then by its name. Only the last fails.
    const int result =
        ReadFault::runFailingWhen({lockFile}, "newfstatat,statx,stat,fstat", "EIO", "4+4", [&]() -> int {
            ::alarm(60);
            const FolderLock lock = FolderLock::tryTake(folder);
            if (!lock.held() || lock.busy()) {
                std::fprintf(stderr, "held %d, busy %d\n", int(lock.held()), int(lock.busy()));
                return 1;
            }
            return 0;
        });
    EXPECT_RAN_WITH_READ_FAULT(result);
}

} // namespace folder_faults
