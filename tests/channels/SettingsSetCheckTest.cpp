// Whether a folder still holds the model's own set, judged by what its set files hold: the same
// bytes under new inode numbers and times shifted by an hour (a stick mounted again, read under
// another time offset) are the set saved; other bytes are another set, whatever numbers they have;
// a set file the open did not read is own while it holds what it held then.
#include "ChannelsTestSupport.h"

#include "channels/FolderSwap.h"
#include "channels/SetFileForm.h"
#include "channels/SettingsSetCheck.h"
#include "platform/sys/PathBytes.h"
#include "support/CaseBlindDisk.h"
#include "support/MachineSkips.h"
#include "support/ReadFault.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace settings_set_check {

using namespace BouquetsModule;

const char* const kSetNames[] = {"lamedb", "services", "bouquets.tv", "bouquets.radio"};

class SettingsSetCheckTest : public ChannelsTest {
protected:
    // In a child: 0 where folder is known neither as the set opened nor as a folder without a set
    // (a save asks about it), else what it was taken for on the error output.
    static int noSetKnown(const QString& folder) {
        if (SettingsSetCheck::isOwnSet(folder)) {
            std::fprintf(stderr, "taken for the set opened\n");
            return 1;
        }
        if (!SettingsSetCheck::holdsSet(folder)) {
            std::fprintf(stderr, "taken for a folder without a set\n");
            return 2;
        }
        return 0;
    }
    // Every set file of folder put on a new inode with its bytes (a copy renamed over it), and its
    // modification time moved by shift seconds, as a stick mounted again under another time
    // offset shows it.
    static bool renumberedAndShifted(const QString& folder, qint64 shift) {
        for (const char* name : kSetNames) {
            const QString file = folder + "/" + name;
            struct stat st;
            if (::stat(PathBytes::encode(file).constData(), &st) != 0)
                continue;
            const QByteArray bytes = readBytes(file);
            const QString copy = folder + "/." + name + ".copy";
            if (!writeRawFile(PathBytes::encode(copy), bytes) || !QFile::remove(file) ||
                !QFile::rename(copy, file))
                return false;
            if (!shiftedBy(file, st, shift))
                return false;
            struct stat now;
            if (::stat(PathBytes::encode(file).constData(), &now) != 0 || now.st_ino == st.st_ino)
                return false;
        }
        return true;
    }
    // The stick pulled and plugged in again, its files looked up in another order than before (so
    // that they get other numbers) and every time on it moved by shift seconds; 0, or what went
    // wrong, said on the error output.
    static int mountedAgainAndShifted(const QString& stick, const QString& set, qint64 shift, QString* why) {
        struct stat before;
        ::stat(PathBytes::encode(set + "/lamedb").constData(), &before);
        if (!CaseBlindDisk::mountAgain(stick, false, why)) {
            std::fprintf(stderr, "%s\n", qPrintable(*why));
            return 2;
        }
        QStringList items = QDir(set).entryList(QDir::Files);
        std::reverse(items.begin(), items.end());
        for (const QString& item : items) {
            struct stat st;
            const QString file = set + "/" + item;
            if (::stat(PathBytes::encode(file).constData(), &st) != 0 || !shiftedBy(file, st, shift))
                return 3;
        }
        struct stat after;
        ::stat(PathBytes::encode(set + "/lamedb").constData(), &after);
        if (after.st_ino == before.st_ino && after.st_dev == before.st_dev) {
            std::fprintf(stderr, "lamedb kept its number\n");
            return 4;
        }
        return 0;
    }
    // The file's modification time set to what st gives, moved by shift seconds.
    static bool shiftedBy(const QString& file, const struct stat& st, qint64 shift) {
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        times[1].tv_sec += shift;
        return ::utimensat(AT_FDCWD, PathBytes::encode(file).constData(), times, 0) == 0;
    }
    // file rewritten in place with other bytes of its size, its modification time put back.
    static bool rewrittenAlike(const QString& file) {
        struct stat st;
        if (::stat(PathBytes::encode(file).constData(), &st) != 0)
            return false;
        QByteArray bytes = readBytes(file);
        bytes[bytes.size() / 2] = bytes.at(bytes.size() / 2) == 'x' ? 'y' : 'x';
        QFile f(file);
        if (!f.open(QIODevice::ReadWrite) || f.write(bytes) != bytes.size())
            return false;
        f.close();
        return shiftedBy(file, st, 0);
    }
    // What each file the save writes over goes through on a disk whose set folder is root itself (a
    // mount point: saved file by file) or a folder in it (replaced whole): after the open and after
    // a save there, each change below is another set's; the bytes put back are the model's again,
    // and so is what a save after a Yes writes over the change. 0, or what went wrong on the error
    // output.
    int everyChangeIsAnotherSets(const QString& root) {
        struct Change {
            const char* what;
            const char* file;
            bool inPlace;
        } changes[] = {
            {"lamedb rewritten in place with other bytes of its size, its time put back", "lamedb", true},
            {"a bouquet file the save keeps, edited by hand", "userbouquet.dbe01.tv", false},
            {"a bouquet file the save keeps, rewritten in place with its size and time",
             "userbouquet.polsat__tv_.tv", true},
            {"the bouquet file the save writes, rewritten in place with its size and time",
             "userbouquet.favourites.tv", true},
            {"satellites.xml edited by hand", "satellites.xml", false},
        };
        for (const bool whole : {false, true}) {
            const QString set = whole ? root + "/set" : root;
            const char* how = whole ? "replaced whole" : "saved file by file";
            freshModel();
            useRealSatellites();
            copySet(fixtures() + "/e2-3360", set);
            OpenSettingsFolder(set, false);
            if (state().mySettingsFolder != set) {
                std::fprintf(stderr, "%s: the set was not opened\n", how);
                return 1;
            }
            for (const bool saved : {false, true}) {
                const char* when = saved ? "after a save" : "after the open";
                if (saved) {
                    Dreambox::state().UserTvBouquet.first()->Name += " renamed";
                    ServiceModul::state().myServices.first()->Name = "Renamed";
                    ServiceModul::ComposeMyServicesFileText();
                    if (!SaveUserSettings(set)) {
                        std::fprintf(stderr, "%s: the save failed: %s\n", how,
                                     qPrintable(host.sheets.join(" | ")));
                        return 2;
                    }
                    SettingsSetCheck::noteSaved(set);
                }
                if (!SettingsSetCheck::isOwnSet(set)) {
                    std::fprintf(stderr, "%s, %s: the set is taken for another\n", how, when);
                    return 3;
                }
                for (const Change& c : changes) {
                    const QString file = set + "/" + c.file;
                    const QByteArray held = readBytes(file);
                    if (!c.inPlace)
                        writeBytes(file, held + "#DESCRIPTION mine\n");
                    else if (!rewrittenAlike(file))
                        return 4;
                    const QByteArray theirs = readBytes(file);
                    if (theirs == held || SettingsSetCheck::isOwnSet(set)) {
                        std::fprintf(stderr, "%s, %s, %s: not asked\n", how, when, c.what);
                        return 5;
                    }
                    if (saved) {
                        // Replaced with a Yes: the save writes what is open over it, and the set in the
                        // folder is the model's again.
                        if (!SaveUserSettings(set) || readBytes(file) == theirs) {
                            std::fprintf(stderr, "%s, %s, %s: what was there is still there\n", how, when,
                                         c.what);
                            return 6;
                        }
                        SettingsSetCheck::noteSaved(set);
                    } else {
                        // Its own bytes again, on another inode: the model's.
                        if (!QFile::remove(file))
                            return 6;
                        writeBytes(file, held);
                    }
                    if (!SettingsSetCheck::isOwnSet(set)) {
                        std::fprintf(stderr, "%s, %s, %s %s: taken for another set\n", how, when, c.what,
                                     saved ? "replaced" : "put back");
                        return 7;
                    }
                }
            }
        }
        return 0;
    }
};

TEST_F(SettingsSetCheckTest, TheSameBytesAreTheSetSavedWhereverTheDiskKeepsThem) {
    useRealSatellites();
    const QString set = copySet(fixtures() + "/e2-3360", path("set"));
    OpenSettingsFolder(set, false);
    ASSERT_EQ(state().mySettingsFolder, set);
    EXPECT_TRUE(SettingsSetCheck::isOwnSet(set));
    Dreambox::state().UserTvBouquet.first()->Name += " renamed";
    ASSERT_TRUE(SaveUserSettings(set));
    SettingsSetCheck::noteSaved(set);
    const QByteArray lamedb = readBytes(set + "/lamedb");

    for (const qint64 shift : {3600, -3600, 0}) {
        SCOPED_TRACE(shift);
        ASSERT_TRUE(renumberedAndShifted(set, shift));
        EXPECT_TRUE(SettingsSetCheck::isOwnSet(set));
        EXPECT_TRUE(SettingsSetCheck::isOwnSet(set)) << "a second look";
    }
    // Other bytes are another set, though the file keeps its inode, size and time.
    ASSERT_TRUE(rewrittenAlike(set + "/lamedb"));
    EXPECT_FALSE(SettingsSetCheck::isOwnSet(set));
    // Its own bytes again, on another inode still: the set saved.
    writeBytes(set + "/lamedb", lamedb);
    EXPECT_TRUE(SettingsSetCheck::isOwnSet(set));
    // A set file the save did not write, come since, is another set's.
    writeBytes(set + "/services", lamedb);
    EXPECT_FALSE(SettingsSetCheck::isOwnSet(set));
    ASSERT_TRUE(QFile::remove(set + "/services"));
    EXPECT_TRUE(SettingsSetCheck::isOwnSet(set));

    // Saved as another folder: that one is the set saved, by its bytes as well.
    const QString copy = path("copy");
    ASSERT_TRUE(SaveUserSettings(copy));
    SettingsSetCheck::noteSaved(copy);
    ASSERT_TRUE(renumberedAndShifted(copy, 7200));
    EXPECT_TRUE(SettingsSetCheck::isOwnSet(copy));
    writeBytes(copy + "/bouquets.tv", "#NAME theirs\n");
    EXPECT_FALSE(SettingsSetCheck::isOwnSet(copy));
}

// A set file the open did not read (the other generation's service file, the other generation's
// list, one that cannot be read): own as long as it holds what it held at the first look after
// the open, through a second open as well; other bytes are another set's.
TEST_F(SettingsSetCheckTest, ASetFileTheOpenDidNotReadIsOwnWhileItHoldsWhatItHeld) {
    struct Case {
        const char* name;
        const char* generation;
        const char* unread;
        bool unreadable;
    } cases[] = {
        {"services beside lamedb", "enigma2", "services", false},
        {"bouquets.tv in an Enigma1 set", "enigma1", "bouquets.tv", false},
        {"a services that cannot be read", "enigma2", "services", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An administrator reads every file.
        if (c.unreadable && ::geteuid() == 0)
            continue;
        freshModel();
        setGeneration(c.generation);
        const QString set = path(QString("set%1").arg(n++));
        if (QString(c.generation) == "enigma1") {
            auto b = std::make_shared<Bouquet>();
            b->Service = "4097:7:0:abc:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.abc.tv";
            b->Name = "TV";
            Dreambox::state().UserTvBouquet = {b};
            ServiceModul::state().myServicesFileText =
                ChannelFiles::decode(readBytes(fixtures() + "/e2-3360/lamedb"));
            ASSERT_TRUE(SaveUserSettings(set));
            writeBytes(set + "/bouquets.tv", "#NAME User - bouquets (TV)\n");
        } else {
            copySet(fixtures() + "/e2-3360", set);
            // Either file may be read first: both hold services an open can read.
            writeBytes(set + "/services", readBytes(set + "/lamedb"));
        }
        freshModel();
        setGeneration(c.generation);
        OpenSettingsFolder(set, false);
        ASSERT_EQ(state().mySettingsFolder, set);
        QString unread = c.unread;
        if (unread == "services" && state().Forms.contains("services"))
            unread = "lamedb";
        ASSERT_FALSE(state().Forms.contains(unread));
        const QString file = set + "/" + unread;
        const QByteArray held = readBytes(file);
        if (c.unreadable) {
            ASSERT_TRUE(QFile::setPermissions(file, {}));
        }
        EXPECT_TRUE(SettingsSetCheck::isOwnSet(set));
        EXPECT_TRUE(SettingsSetCheck::isOwnSet(set)) << "a second look";
        // Opened again: still its own.
        OpenSettingsFolder(set, false);
        EXPECT_TRUE(SettingsSetCheck::isOwnSet(set));
        if (c.unreadable)
            continue;
        // Other bytes since.
        writeBytes(file, held + "# more\n");
        EXPECT_FALSE(SettingsSetCheck::isOwnSet(set));
        // What it held, on another inode.
        ASSERT_TRUE(QFile::remove(file));
        writeBytes(file, held);
        EXPECT_TRUE(SettingsSetCheck::isOwnSet(set));
    }
}

// The set as the open read it, with no save since, is judged by its bytes too: on new inodes and
// an hour off, and a set file the open did not read, changed before the first look, is another's.
TEST_F(SettingsSetCheckTest, TheSetOpenedIsOwnByItsBytesBeforeAnySave) {
    useRealSatellites();
    const QString set = copySet(fixtures() + "/e2-3360", path("set"));
    writeBytes(set + "/services", readBytes(set + "/lamedb"));
    OpenSettingsFolder(set, false);
    ASSERT_EQ(state().mySettingsFolder, set);
    const QString unread = state().Forms.contains("services") ? "lamedb" : "services";
    ASSERT_FALSE(state().Forms.contains(unread));
    for (const qint64 shift : {3600, -3600}) {
        SCOPED_TRACE(shift);
        ASSERT_TRUE(renumberedAndShifted(set, shift));
        EXPECT_TRUE(SettingsSetCheck::isOwnSet(set));
    }
    ASSERT_TRUE(rewrittenAlike(set + "/bouquets.tv"));
    EXPECT_FALSE(SettingsSetCheck::isOwnSet(set));

    // Opened again; the file it does not read changes before anything looks at the folder.
    OpenSettingsFolder(set, false);
    ASSERT_EQ(state().mySettingsFolder, set);
    EXPECT_TRUE(SettingsSetCheck::isOwnSet(set));
    OpenSettingsFolder(set, false);
    writeBytes(set + "/" + unread, readBytes(set + "/" + unread) + "# theirs\n");
    EXPECT_FALSE(SettingsSetCheck::isOwnSet(set));
}

// What another program put in the folder stays another set's through a save of the model into
// another folder (into the receiver, an export), which moves the module's forms to where it wrote,
// and through a save of the folder that failed having written nothing.
TEST_F(SettingsSetCheckTest, ASaveElsewhereOrOneThatWroteNothingTakesNoOtherFile) {
    useRealSatellites();
    for (const bool elsewhere : {true, false}) {
        SCOPED_TRACE(elsewhere ? "saved elsewhere" : "a save that wrote nothing");
        freshModel();
        const QString set = copySet(fixtures() + "/e2-3360", path(elsewhere ? "set1" : "set2"));
        OpenSettingsFolder(set, false);
        ASSERT_EQ(state().mySettingsFolder, set);
        ASSERT_TRUE(SettingsSetCheck::isOwnSet(set));
        const QByteArray other = readBytes(set + "/lamedb") + "# theirs\n";
        ASSERT_TRUE(QFile::remove(set + "/lamedb"));
        writeBytes(set + "/lamedb", other);
        EXPECT_FALSE(SettingsSetCheck::isOwnSet(set));
        if (elsewhere) {
            ASSERT_TRUE(SaveUserSettings(path("upload")));
        } else {
            FolderSwap::setStepHook([](FolderSwap::Step step) { return step != FolderSwap::Step::Built; });
            const bool saved = SaveUserSettings(set);
            FolderSwap::setStepHook({});
            ASSERT_FALSE(saved);
            ASSERT_EQ(readBytes(set + "/lamedb"), other) << "the failed save wrote nothing";
            SettingsSetCheck::noteSaveCut(set);
        }
        EXPECT_FALSE(SettingsSetCheck::isOwnSet(set)) << "their lamedb is not the model's";
    }
    // A look a failed save took (a Save As into the open folder) is no later save's: that one,
    // refused before it began, takes nothing that came since.
    freshModel();
    const QString set = copySet(fixtures() + "/e2-3360", path("set3"));
    OpenSettingsFolder(set, false);
    ASSERT_EQ(state().mySettingsFolder, set);
    SettingsSetCheck::noteSaveStarts(set);
    const QByteArray other = readBytes(set + "/lamedb") + "# theirs\n";
    ASSERT_TRUE(QFile::remove(set + "/lamedb"));
    writeBytes(set + "/lamedb", other);
    EXPECT_FALSE(SettingsSetCheck::isOwnSet(set));
    SettingsSetCheck::noteSaveCut(set);
    EXPECT_FALSE(SettingsSetCheck::isOwnSet(set)) << "their lamedb is not the model's";
}

// A set file that cannot be read (every read of it fails with an I/O error, as on a worn disk) and
// that the open therefore did not read either: no other set, after the open or a second open.
TEST_F(SettingsSetCheckTest, ASetFileThatCannotBeReadIsNoOtherSet) {
    SKIP_WITHOUT_READ_FAULTS();
    setGeneration("enigma1");
    const QString set = path("e1");
    auto b = std::make_shared<Bouquet>();
    b->Service = "4097:7:0:abc:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.abc.tv";
    b->Name = "TV";
    Dreambox::state().UserTvBouquet = {b};
    ServiceModul::state().myServicesFileText =
        ChannelFiles::decode(readBytes(fixtures() + "/e2-3360/lamedb"));
    ASSERT_TRUE(SaveUserSettings(set));
    writeBytes(set + "/bouquets.tv", "#NAME User - bouquets (TV)\n");
    const int result = ReadFault::run(set + "/bouquets.tv", false, [&]() -> int {
        if (!readBytes(set + "/bouquets.tv").isEmpty()) {
            std::fprintf(stderr, "bouquets.tv can be read\n");
            return 4;
        }
        freshModel();
        setGeneration("enigma1");
        OpenSettingsFolder(set, false);
        if (state().mySettingsFolder != set) {
            std::fprintf(stderr, "the set was not opened\n");
            return 1;
        }
        for (int look = 1; look <= 2; ++look) {
            if (!SettingsSetCheck::isOwnSet(set)) {
                std::fprintf(stderr, "look %d: taken for another set\n", look);
                return 2;
            }
        }
        OpenSettingsFolder(set, false);
        if (!SettingsSetCheck::isOwnSet(set)) {
            std::fprintf(stderr, "after a second open: taken for another set\n");
            return 3;
        }
        return 0;
    });
    EXPECT_RAN_WITH_READ_FAULT(result);
}

// A set file or a folder that cannot be looked at (each error the system gives at the look) is
// not known to be the set opened, nor known to hold none: File > Save and Save As ask.
TEST_F(SettingsSetCheckTest, WhatCannotBeLookedAtIsNoSetKnown) {
    SKIP_WITHOUT_READ_FAULTS();
    const QString set = copySet(fixtures() + "/e2-3360", path("set"));
    OpenSettingsFolder(set, false);
    ASSERT_EQ(state().mySettingsFolder, set);
    ASSERT_TRUE(SettingsSetCheck::isOwnSet(set));
    const struct {
        const char* what;
        QString path;
        QByteArray syscalls;
    } cases[] = {
        {"lamedb", set + "/lamedb", "stat,lstat,newfstatat,statx"},
        {"the folder", set, "open,openat"},
    };
    for (const auto& c : cases) {
        for (const QByteArray error : {"EIO", "EACCES", "EINVAL", "ENOMEM"}) {
            SCOPED_TRACE(std::string(c.what) + " " + error.toStdString());
            const int result =
                ReadFault::runFailing(c.path, c.syscalls, error, false, [&] { return noSetKnown(set); });
            EXPECT_RAN_WITH_READ_FAULT(result);
        }
    }
    EXPECT_TRUE(SettingsSetCheck::isOwnSet(set)) << "once it can be looked at";
}

// A set file whose time moved must be read to be known as the one opened; each error the system
// gives at that read proves nothing: the set is not known as the one opened, nor as absent, so
// File > Save asks. Once it reads, the same bytes are the set again.
TEST_F(SettingsSetCheckTest, AReadThatFailsWhereTheBytesMustTellIsNoSetKnown) {
    SKIP_WITHOUT_READ_FAULTS();
    const QString set = copySet(fixtures() + "/e2-3360", path("set"));
    OpenSettingsFolder(set, false);
    ASSERT_EQ(state().mySettingsFolder, set);
    struct stat st;
    ASSERT_EQ(::stat(PathBytes::encode(set + "/lamedb").constData(), &st), 0);
    ASSERT_TRUE(shiftedBy(set + "/lamedb", st, 3600));
    for (const QByteArray error : {"EIO", "EACCES", "EINVAL", "EFBIG", "ENOMEM"}) {
        SCOPED_TRACE(error.toStdString());
        const int result = ReadFault::runFailing(set + "/lamedb", "read,pread64,readv", error, false,
                                                 [&] { return noSetKnown(set); });
        EXPECT_RAN_WITH_READ_FAULT(result);
    }
    EXPECT_TRUE(SettingsSetCheck::isOwnSet(set)) << "once it reads, the same bytes are the set";
}

// The folder's other items cost one look at each, and nothing of the set files is read where the
// disk still keeps them as read: the set files are found among many others by their names in
// any letter case, and one of them replaced is told as before.
TEST_F(SettingsSetCheckTest, FindsTheSetFilesAmongManyOthersInAnyLetterCase) {
    const QString set = copySet(fixtures() + "/e2-3360", path("set"));
    for (int i = 0; i < 3000; ++i)
        writeBytes(set + QString("/userbouquet.extra%1.tv").arg(i), "#NAME x\n");
    // Names like a set file's that are none: longer, shorter, or a temporary of another file.
    for (const char* other :
         {"lamedb5", "lamedb.bak", "services2", "bouquets.t", ".lamedb", ".lamedb.x.saving-abcdef"})
        writeBytes(set + "/" + other, "not the set\n");
    ASSERT_TRUE(QFile::rename(set + "/bouquets.tv", set + "/Bouquets.TV"));
    OpenSettingsFolder(set, false);
    ASSERT_EQ(state().mySettingsFolder, set);
    ASSERT_TRUE(state().Forms.contains("Bouquets.TV"));
    EXPECT_TRUE(SettingsSetCheck::holdsSet(set));
    EXPECT_TRUE(SettingsSetCheck::isOwnSet(set));
    writeBytes(set + "/lamedb5", "changed\n");
    EXPECT_TRUE(SettingsSetCheck::isOwnSet(set)) << "lamedb5 is no set file";
    writeBytes(set + "/Bouquets.TV", "#NAME theirs\n");
    EXPECT_FALSE(SettingsSetCheck::isOwnSet(set));
    // A file of the exact name beside it is the one an open reads: another set's.
    const QString other = copySet(fixtures() + "/e2-3360", path("other"));
    ASSERT_TRUE(QFile::rename(other + "/lamedb", other + "/LAMEDB"));
    freshModel();
    OpenSettingsFolder(other, false);
    ASSERT_EQ(state().mySettingsFolder, other);
    EXPECT_TRUE(SettingsSetCheck::isOwnSet(other));
    writeBytes(other + "/lamedb", readBytes(other + "/LAMEDB"));
    EXPECT_FALSE(SettingsSetCheck::isOwnSet(other)) << "the open did not read \"lamedb\"";

    EXPECT_FALSE(
        SettingsSetCheck::holdsSet(makeFolder("none", {{"lamedb5", "x"}, {"userbouquet.a.tv", "x"}})));
    EXPECT_TRUE(SettingsSetCheck::holdsSet(makeFolder("e1", {{"SERVICES", "x"}})));
}

// On an exFAT stick pulled and plugged in again: its files numbered anew, and every time an hour
// off (read under another time offset), the set saved there is still the set saved.
TEST_F(SettingsSetCheckTest, AStickMountedAgainStillHoldsTheSetSaved) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    const QString stick = path("stick");
    QString why;
    const int result = CaseBlindDisk::run(
        stick, path("stick.img"),
        [&]() -> int {
            useRealSatellites();
            const QString set = stick + "/Living Room";
            copySet(fixtures() + "/e2-3360", set);
            OpenSettingsFolder(set, false);
            Dreambox::state().UserTvBouquet.first()->Name += " renamed";
            if (state().mySettingsFolder != set || !SaveUserSettings(set)) {
                std::fprintf(stderr, "the set was not opened and saved on the stick\n");
                return 1;
            }
            SettingsSetCheck::noteSaved(set);
            if (const int wrong = mountedAgainAndShifted(stick, set, 3600, &why))
                return wrong;
            if (!SettingsSetCheck::isOwnSet(set)) {
                std::fprintf(stderr, "the set saved is taken for another\n");
                return 5;
            }
            writeBytes(set + "/bouquets.radio", "#NAME theirs\n");
            if (SettingsSetCheck::isOwnSet(set)) {
                std::fprintf(stderr, "another set's file is taken for the set saved\n");
                return 6;
            }
            return 0;
        },
        &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
}

// Opened from a stick, pulled and plugged in again with no save between: the set read is still
// the set read.
TEST_F(SettingsSetCheckTest, AStickMountedAgainAfterTheOpenStillHoldsTheSetRead) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    const QString stick = path("stick");
    QString why;
    const int result = CaseBlindDisk::run(
        stick, path("stick.img"),
        [&]() -> int {
            useRealSatellites();
            const QString set = stick + "/Living Room";
            copySet(fixtures() + "/e2-3360", set);
            OpenSettingsFolder(set, false);
            if (state().mySettingsFolder != set) {
                std::fprintf(stderr, "the set was not opened on the stick\n");
                return 1;
            }
            if (const int wrong = mountedAgainAndShifted(stick, set, -3600, &why))
                return wrong;
            if (!SettingsSetCheck::isOwnSet(set)) {
                std::fprintf(stderr, "the set read is taken for another\n");
                return 5;
            }
            writeBytes(set + "/lamedb", readBytes(set + "/lamedb") + "end\n");
            if (SettingsSetCheck::isOwnSet(set)) {
                std::fprintf(stderr, "another lamedb is taken for the one read\n");
                return 6;
            }
            return 0;
        },
        &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
}

// Every file a save writes over is judged by what it holds, on a tmpfs and on an exFAT stick, for
// a set saved file by file and one replaced whole: a bouquet file edited by hand, and a file
// rewritten in place with other bytes of its size and its time put back, are another set's.
TEST_F(SettingsSetCheckTest, AFileChangedInPlaceIsAnotherSetsOnEveryDisk) {
    const int onTmpfs = inChild([&] {
        const QString disk = path("disk");
        if (!mountPrivateTmpfs(disk, "size=32m"))
            return kCannotHere;
        return everyChangeIsAnotherSets(disk);
    });
    if (onTmpfs == kCannotHere)
        std::fprintf(stderr, "no tmpfs of its own here: the tmpfs is left out\n");
    else
        EXPECT_EQ(onTmpfs, 0) << "on tmpfs: what was wrong is in the error output";

    SKIP_WITHOUT_CASE_BLIND_DISK();
    QString why;
    const QString stick = path("stick");
    const int onStick = CaseBlindDisk::run(
        stick, path("stick.img"), [&] { return everyChangeIsAnotherSets(stick); }, &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(onStick, why);
}

// A file changed within the clock's grain of the look that took its identity may be changed again
// in the same tick, with its size, and keep every time it has: that identity proves nothing, and
// the check reads the file, on a disk whose identities prove otherwise; what it reads is what the
// open read or the save wrote. Every read of the file
// fails here, so that a check that reads it cannot take the set for its own; one taken well after
// the change needs no read. The clock of the looks stands at the epoch for the first (before every
// change) and an hour ahead for the second.
TEST_F(SettingsSetCheckTest, AnIdentityTakenWithinTheClocksGrainOfAChangeProvesNothing) {
    SKIP_WITHOUT_READ_FAULTS();
    const int result = inChild([&] {
        const QString disk = path("disk");
        if (!mountPrivateTmpfs(disk, "size=32m"))
            return kCannotHere;
        const struct {
            const char* what;
            const char* file;
            bool saved;
        } cases[] = {
            {"lamedb as the open read it", "lamedb", false},
            {"a bouquet file as the open read it", "userbouquet.dbe01.tv", false},
            {"lamedb as the save wrote it", "lamedb", true},
            {"a bouquet file as the save wrote it", "userbouquet.favourites.tv", true},
        };
        int n = 0;
        for (const auto& c : cases) {
            for (const bool within : {true, false}) {
                const char* when = within ? "within the grain" : "an hour after";
                freshModel();
                useRealSatellites();
                const QString set = copySet(fixtures() + "/e2-3360", disk + QString("/set%1").arg(n++));
                SetFileForm::setClockHook([within]() -> qint64 {
                    if (within)
                        return 0;
                    struct timespec now;
                    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
                    return (qint64(now.tv_sec) + 3600) * 1000000000 + now.tv_nsec;
                });
                OpenSettingsFolder(set, false);
                if (state().mySettingsFolder != set) {
                    std::fprintf(stderr, "%s: the set was not opened\n", c.what);
                    return 1;
                }
                if (c.saved) {
                    for (const auto& b : Dreambox::state().UserTvBouquet) {
                        if (b->Service.contains("userbouquet.favourites.tv"))
                            b->Name += " renamed";
                    }
                    ServiceModul::state().myServices.first()->Name = "Renamed";
                    ServiceModul::ComposeMyServicesFileText();
                    const QByteArray before = readBytes(set + "/" + c.file);
                    if (!SaveUserSettings(set) || readBytes(set + "/" + c.file) == before) {
                        std::fprintf(stderr, "%s: the save did not write it\n", c.what);
                        return 2;
                    }
                    SettingsSetCheck::noteSaved(set);
                }
                // Read within the grain, every file holds what the open read or the save wrote.
                if (within && !SettingsSetCheck::isOwnSet(set)) {
                    std::fprintf(stderr, "%s, %s: taken for another set before any read failed\n", c.what,
                                 when);
                    return 5;
                }
                const int checked = ReadFault::run(set + "/" + c.file, false, [&]() -> int {
                    if (SettingsSetCheck::isOwnSet(set) == within) {
                        std::fprintf(stderr, "%s, %s: %s\n", c.what, when,
                                     within ? "taken for the set without a read"
                                            : "read, its identity proving it");
                        return 3;
                    }
                    if (within && !SettingsSetCheck::unreadInLastLook().contains(c.file)) {
                        std::fprintf(stderr, "%s, %s: the question does not name it\n", c.what, when);
                        return 4;
                    }
                    return 0;
                });
                SetFileForm::setClockHook({});
                if (checked != 0)
                    return checked;
            }
        }
        return 0;
    });
    if (result == kCannotHere)
        GTEST_SKIP() << "no tmpfs of its own here";
    EXPECT_RAN_WITH_READ_FAULT(result);
}

// A look interrupted once (EINTR) at the folder's open or listing, or at a file's look, open or
// read, is made again, as a read is: the set is still the one opened. One interrupted every time
// is one that cannot be made: the user is asked, told which file could not be read and why.
TEST_F(SettingsSetCheckTest, AnInterruptedLookIsMadeAgain) {
    SKIP_WITHOUT_READ_FAULTS();
    const QString set = copySet(fixtures() + "/e2-3360", path("set"));
    OpenSettingsFolder(set, false);
    ASSERT_EQ(state().mySettingsFolder, set);
    // Numbered anew and an hour off, so that the look reads lamedb and a bouquet file.
    ASSERT_TRUE(renumberedAndShifted(set, 3600));
    const QString bouquet = set + "/userbouquet.dbe01.tv";
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(bouquet).constData(), &st), 0);
    ASSERT_TRUE(shiftedBy(bouquet, st, 3600));
    const struct {
        const char* what;
        QString path;
        QByteArray syscalls;
        bool everyTime;
    } cases[] = {
        {"the folder's open", set, "open,openat", false},
        {"the folder's listing", set, "getdents64", false},
        {"the look at lamedb", set + "/lamedb", "stat,newfstatat,statx", false},
        {"the open of lamedb", set + "/lamedb", "open,openat", false},
        {"a read of lamedb", set + "/lamedb", "read", false},
        {"a look at a file through the folder", set, "newfstatat,statx", false},
        {"the open of a bouquet file", bouquet, "open,openat", false},
        {"every read of lamedb", set + "/lamedb", "read", true},
        {"every look at a file through the folder", set, "newfstatat,statx", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int result = ReadFault::runFailing(c.path, c.syscalls, "EINTR", !c.everyTime, [&]() -> int {
            if (SettingsSetCheck::isOwnSet(set) == c.everyTime) {
                std::fprintf(stderr, "%s: %s\n", c.what,
                             c.everyTime ? "taken for the set opened" : "taken for another set");
                return 1;
            }
            // The question names what could not be read, and why.
            const QString unread = SettingsSetCheck::unreadInLastLook();
            if (c.everyTime != unread.contains(QString::fromLocal8Bit(std::strerror(EINTR)))) {
                std::fprintf(stderr, "%s: unread %s\n", c.what, qPrintable(unread));
                return 2;
            }
            return 0;
        });
        EXPECT_RAN_WITH_READ_FAULT(result);
    }
    EXPECT_TRUE(SettingsSetCheck::isOwnSet(set));
}

// A disk that fails every look fails it for each of thousands of bouquet files: the question names
// the first few that could not be looked at, with why, and says how many more there are.
TEST_F(SettingsSetCheckTest, TheQuestionNamesTheFirstFilesThatCouldNotBeReadAndHowManyMore) {
    const QString set = copySet(fixtures() + "/e2-3360", path("set"));
    QByteArray list = readBytes(set + "/bouquets.tv");
    QStringList extras;
    for (int i = 0; i < 40; ++i) {
        const QByteArray name = "userbouquet.extra" + QByteArray::number(i) + ".tv";
        writeBytes(set + "/" + name, "#NAME Extra " + QByteArray::number(i) + "\n");
        list += "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + name + "\" ORDER BY bouquet\n";
        extras << QString::fromUtf8(name);
    }
    writeBytes(set + "/bouquets.tv", list);
    OpenSettingsFolder(set, false);
    ASSERT_EQ(state().mySettingsFolder, set);
    // Each a link to itself now: a look at it fails (ELOOP), as on a disk that fails every look.
    for (const QString& name : extras) {
        ASSERT_TRUE(QFile::remove(set + "/" + name));
        ASSERT_EQ(
            ::symlink(QFile::encodeName(name).constData(), QFile::encodeName(set + "/" + name).constData()),
            0);
    }
    EXPECT_FALSE(SettingsSetCheck::isOwnSet(set));
    const QString unread = SettingsSetCheck::unreadInLastLook();
    EXPECT_EQ(unread.count(QString::fromLocal8Bit(std::strerror(ELOOP))), 10) << qPrintable(unread);
    EXPECT_TRUE(unread.endsWith(" and 30 more")) << qPrintable(unread);
}

} // namespace settings_set_check
