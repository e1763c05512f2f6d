// Saves that fail on a real full disk (a small tmpfs in a mount namespace of a child process) and
// at a rename: a save file by file leaves the folder wholly old, or says which files are new and
// which are old, and every failure names the system's reason.
#include "ChannelsTestSupport.h"

#include <cerrno>
#include <fcntl.h>

#include "channels/FolderSwap.h"
#include "support/FullDisk.h"

namespace {
namespace save_failures {

using namespace BouquetsModule;

using Files = RawFiles;

// A bouquet file named in Latin-1, as an older PC tool names one: its temporary is named from
// bytes too.
const QByteArray kCafe = "userbouquet.caf\xe9.tv";

using FullDisk::kFiller;

// A private tmpfs of `megabytes` at where, in a new mount namespace of this (child) process.
bool mountSmallDisk(const QString& where, int megabytes) {
    return mountPrivateTmpfs(where, ("size=" + QByteArray::number(megabytes) + "m").constData());
}

const char kAdded[] = "userbouquet.added.tv";

class SaveFailuresTest : public ChannelsTest {
protected:
    void SetUp() override {
        ChannelsTest::SetUp();
        useRealSatellites();
    }

    // Opens the e2-3360 set copied to folder and changes every file a save writes: a service
    // renamed, an entry added to each bouquet, the last TV bouquet removed; the first bouquet
    // grows by 20,000 entries, more than the old service database frees once it is replaced. The
    // set holds a bouquet file named in bytes that are not UTF-8.
    void openAndEditEverything(const QString& folder) {
        copySet(fixtures() + "/e2-3360", folder);
        const QByteArray raw = QFile::encodeName(folder) + "/";
        writeRawFile(raw + kCafe, "#NAME Caf\xe9\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n");
        writeRawFile(raw + "bouquets.tv",
                     "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + kCafe + "\" ORDER BY bouquet\n", true);
        OpenSettingsFolder(folder, false);
        editEveryBouquet();
        auto& box = Dreambox::state();
        for (int i = 0; i < 20000; ++i) {
            auto e = std::make_shared<Bouquet>();
            e->Service = QString("1:0:1:%1:437:1:C00000:0:0:0:").arg(i, 0, 16);
            box.UserTvBouquet.first()->Channels.append(e);
        }
        // A bouquet the old set has not: its file is new.
        auto added = std::make_shared<Bouquet>();
        added->Name = "Added";
        added->Service = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + QString(kAdded) + "\" ORDER BY bouquet";
        box.UserTvBouquet.append(added);
        ServiceModul::ComposeMyServicesFileText();
    }

    static Files withoutFiller(Files files) {
        files.remove(kFiller);
        return files;
    }
    static QStringList temporaries(const QString& folder) {
        QStringList out;
        for (const QByteArray& name : rawFilesOf(folder).keys()) {
            if (name.contains(".saving-"))
                out << QString::fromLatin1(name.toPercentEncoding());
        }
        return out;
    }
    // Everything shown, one text.
    QString shown() const { return (host.sheets + host.messages).join(" | "); }
};

// Runs body in a child as result; kCannotHere skips the test.
#define RUN_IN_CHILD(result, body)                                                                           \
    const int result = inChild(body);                                                                        \
    if (result == kCannotHere)                                                                               \
    GTEST_SKIP() << "no mount namespace here"

// A set on a disk that fills up at any point of a save file by file (the folder is a mount
// point) is left wholly old, and the save says so with the system's reason; with room enough it
// is wholly new.
TEST_F(SaveFailuresTest, AFullDiskLeavesASaveFileByFileWhollyOld) {
    // What the new set takes: the new service database first, then the bouquet files.
    openAndEditEverything(path("sizes"));
    ASSERT_TRUE(SaveUserSettings(path("new")));
    const Files fresh = rawFilesOf(path("new"));
    const qint64 page = 4096;
    const qint64 lamedbPages = (fresh.value("lamedb").size() + page - 1) / page;
    QList<qint64> frees{0, 2 * page};
    for (const qint64 extra : {0, 1, 16, 64, 128})
        frees << (lamedbPages + extra) * page;
    frees << 8 * 1024 * 1024;

    int failedPartWay = 0;
    bool savedWithRoom = false;
    for (const qint64 free : frees) {
        SCOPED_TRACE(QString("%1 bytes free").arg(free).toStdString());
        const QString folder = path("disk/set");
        RUN_IN_CHILD(result, [&]() -> int {
            if (!mountSmallDisk(folder, 16))
                return kCannotHere;
            host.sheets.clear();
            host.messages.clear();
            openAndEditEverything(folder);
            const Files old = rawFilesOf(folder);
            if (!FullDisk::fill(folder, free)) {
                std::fprintf(stderr, "could not fill the disk\n");
                return 1;
            }
            const bool saved = SaveUserSettings(folder);
            const Files after = withoutFiller(rawFilesOf(folder));
            if (!temporaries(folder).isEmpty()) {
                std::fprintf(stderr, "left behind: %s\n", qPrintable(temporaries(folder).join(", ")));
                return 2;
            }
            if (saved) {
                if (!after.value("lamedb").contains("\nRenamed\n") ||
                    after.contains("userbouquet.LastScanned.tv") ||
                    after.value(kCafe).count("#SERVICE") != 2) {
                    std::fprintf(stderr, "saved, but the set is not the new one\n");
                    return 3;
                }
                return 0;
            }
            if (after != old) {
                QStringList changed;
                for (auto it = old.cbegin(); it != old.cend(); ++it) {
                    if (after.value(it.key()) != it.value())
                        changed << QString::fromLatin1(it.key().toPercentEncoding());
                }
                std::fprintf(stderr, "the folder is mixed, changed: %s\n", qPrintable(changed.join(", ")));
                return 4;
            }
            // Told once, with why.
            if (!shown().contains("No space left on device") ||
                shown().count("Nothing in the folder was changed.") != 1) {
                std::fprintf(stderr, "said: %s\n", qPrintable(shown()));
                return 5;
            }
            return 10;
        });
        EXPECT_TRUE(result == 0 || result == 10) << result << ": what was wrong is in the error output";
        if (result == 10 && free >= lamedbPages * page)
            ++failedPartWay;
        if (result == 0 && free == frees.last())
            savedWithRoom = true;
    }
    EXPECT_GT(failedPartWay, 0) << "no save ran out of room after the service database was written";
    EXPECT_TRUE(savedWithRoom);
}

// A rename that fails while the files take their names (no room is needed there) is told with
// the files that are new and those that are still old, and the folder holds exactly that until
// the next open, which finishes the save.
TEST_F(SaveFailuresTest, AFailedRenameSaysWhichFilesAreNewAndWhichOld) {
    const QString folder = path("disk/set");
    RUN_IN_CHILD(result, [&]() -> int {
        if (!mountSmallDisk(folder, 16))
            return kCannotHere;
        openAndEditEverything(folder);
        const Files old = rawFilesOf(folder);
        int renames = 0;
        FolderSwap::setStepHook([&renames](FolderSwap::Step step) {
            return step != FolderSwap::Step::FileInPlace || ++renames != 3;
        });
        host.sheets.clear();
        if (SaveUserSettings(folder)) {
            std::fprintf(stderr, "saved\n");
            return 1;
        }
        const QString said = host.sheets.join(" | ");
        const qsizetype newAt = said.indexOf("These files are new: ");
        const qsizetype oldAt = said.indexOf("These files are still the old ones: ");
        if (newAt < 0 || oldAt < 0) {
            std::fprintf(stderr, "said: %s\n", qPrintable(said));
            return 2;
        }
        // "These files are new: a, b.\nThese files are still the old ones: c, d."
        const QStringList fresh =
            said.mid(newAt + 21, said.indexOf(".\n", newAt) - newAt - 21).split(", ", Qt::SkipEmptyParts);
        const QStringList stale =
            said.mid(oldAt + 36, said.indexOf(".\n", oldAt) - oldAt - 36).split(", ", Qt::SkipEmptyParts);
        // A new file not there yet is no old one.
        const qsizetype missingAt = said.indexOf("These new files are not there yet: ");
        const QStringList missing =
            missingAt < 0 ? QStringList()
                          : said.mid(missingAt + 35, said.indexOf(".\n", missingAt) - missingAt - 35)
                                .split(", ", Qt::SkipEmptyParts);
        if (stale.contains(kAdded) || !missing.contains(kAdded)) {
            std::fprintf(stderr, "the new bouquet file is not named as one not there yet: %s\n",
                         qPrintable(said));
            return 9;
        }
        const Files after = rawFilesOf(folder);
        if (fresh.size() != 2 || stale.isEmpty()) {
            std::fprintf(stderr, "new: %s; old: %s\n", qPrintable(fresh.join(",")),
                         qPrintable(stale.join(",")));
            return 3;
        }
        for (const QString& f : fresh) {
            if (after.value(ChannelFiles::encode(f)) == old.value(ChannelFiles::encode(f))) {
                std::fprintf(stderr, "%s is said to be new, but is old\n", qPrintable(f));
                return 4;
            }
        }
        for (const QString& f : stale) {
            if (!old.contains(ChannelFiles::encode(f)) ||
                after.value(ChannelFiles::encode(f)) != old.value(ChannelFiles::encode(f))) {
                std::fprintf(stderr, "%s is said to be old, but is not\n", qPrintable(f));
                return 5;
            }
        }
        if (temporaries(folder).size() != stale.size() + missing.size() + 1) {
            std::fprintf(stderr, "not kept for the next open: %s\n",
                         qPrintable(temporaries(folder).join(", ")));
            return 6;
        }
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        const Files finished = rawFilesOf(folder);
        for (const QString& f : stale + fresh + missing) {
            if (finished.value(ChannelFiles::encode(f)) == old.value(ChannelFiles::encode(f))) {
                std::fprintf(stderr, "%s is still old after the next open\n", qPrintable(f));
                return 7;
            }
        }
        if (!temporaries(folder).isEmpty() ||
            !host.sheets.join(" | ").contains("had been cut short and was finished now")) {
            std::fprintf(stderr, "after the next open: left %s, said %s\n",
                         qPrintable(temporaries(folder).join(", ")), qPrintable(host.sheets.join(" | ")));
            return 8;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// A save swapped in whole that runs out of room names the system's reason, and leaves the folder
// and nothing beside it.
TEST_F(SaveFailuresTest, AFullDiskSaysSo) {
    const QString disk = path("disk");
    RUN_IN_CHILD(result, [&]() -> int {
        if (!mountSmallDisk(disk, 16))
            return kCannotHere;
        const QString folder = disk + "/set";
        openAndEditEverything(folder);
        const Files old = rawFilesOf(folder);
        if (!FullDisk::fill(disk, 0))
            return 1;
        host.sheets.clear();
        host.messages.clear();
        if (SaveUserSettings(folder))
            return 2;
        if (rawFilesOf(folder) != old)
            return 3;
        const QStringList beside =
            QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (beside != QStringList{kFiller, "set"}) {
            std::fprintf(stderr, "beside the set: %s\n", qPrintable(beside.join(", ")));
            return 4;
        }
        if (!shown().contains("Error saving \"lamedb\" !\nNo space left on device")) {
            std::fprintf(stderr, "said: %s\n", qPrintable(shown()));
            return 5;
        }
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

} // namespace save_failures
} // namespace
