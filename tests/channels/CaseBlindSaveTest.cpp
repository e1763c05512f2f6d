// Saves onto a disk that is blind to letter case (exFAT, as USB sticks for receivers are): where
// the stick holds an older set whose files are spelled in other cases ("Satellites.xml",
// "Bouquets.tv", "LAMEDB", "USERBOUQUET.X.TV"), every way of saving leaves the files a save on an
// ordinary disk leaves, each once, and nothing beside them.
#include "ChannelsTestSupport.h"

#include <csignal>

#include "platform/sys/PathBytes.h"
#include "support/CaseBlindDisk.h"
#include "support/MachineSkips.h"

namespace {
namespace case_blind_save {

using namespace BouquetsModule;

const QByteArray kSatellitesOnStick = "<?xml version=\"1.0\" ?>\n<satellites>\n<!-- old -->\n</satellites>\n";
const QByteArray kSatellitesOnPc = "<?xml version=\"1.0\" ?>\n<satellites>\n</satellites>\n";

QByteArray lamedbOf(const QByteArray& names) {
    QByteArray text = "eDVB services /4/\ntransponders\n00820000:3070:013e\n"
                      "\ts 12188000:27500000:1:3:130:2:0:1:2:2:2:0:0:1\n/\nend\nservices\n";
    int sid = 0x110;
    for (const QByteArray& name : names.split(',')) {
        text += QByteArray::number(sid++, 16).rightJustified(4, '0') + ":00820000:3070:013e:1:0:0\n" + name +
                "\np:Test\n";
    }
    return text + "end\n";
}

QByteArray indexLineOf(const QByteArray& file) {
    return "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + file + "\" ORDER BY bouquet\n";
}

QByteArray bouquetOf(const QByteArray& name, int services) {
    QByteArray text = "#NAME " + name + "\n";
    for (int i = 0; i < services; ++i)
        text += "#SERVICE 1:0:1:" + QByteArray::number(0x110 + i, 16).toUpper() + ":3070:13E:820000:0:0:0:\n";
    return text;
}

// An older set on the stick, spelled as another tool spells it, beside a file of the receiver
// that is no file of the set.
RawFiles stickSet() {
    return {{"LAMEDB", lamedbOf("Old one")},
            {"Satellites.xml", kSatellitesOnStick},
            {"Bouquets.tv", "#NAME User - bouquets (TV)\n" + indexLineOf("userbouquet.x.tv") +
                                indexLineOf("userbouquet.gone.tv")},
            {"bouquets.radio", "#NAME User - bouquets (Radio)\n"},
            {"USERBOUQUET.X.TV", bouquetOf("Old X", 1)},
            {"userbouquet.gone.tv", bouquetOf("Gone", 1)},
            {"cables.xml", "<cables/>\n"}};
}

// The set on the PC, spelled as the receiver spells it.
RawFiles pcSet() {
    return {{"lamedb", lamedbOf("Nova,Mega")},
            {"satellites.xml", kSatellitesOnPc},
            {"bouquets.tv", "#NAME User - bouquets (TV)\n" + indexLineOf("userbouquet.x.tv") +
                                indexLineOf("userbouquet.y.tv")},
            {"bouquets.radio", "#NAME User - bouquets (Radio)\n" + indexLineOf("userbouquet.r.radio")},
            {"userbouquet.x.tv", bouquetOf("X", 2)},
            {"userbouquet.y.tv", bouquetOf("Y", 1)},
            {"userbouquet.r.radio", bouquetOf("R", 1)}};
}

// The files of a folder by their names in lower case: what is the same set on a disk blind to
// letter case. A name that comes twice so is kept as "<name> twice".
RawFiles foldedFilesOf(const QString& folder) {
    RawFiles out;
    const RawFiles files = rawFilesOf(folder);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QByteArray name = it.key().toLower();
        out.insert(out.contains(name) ? name + " twice" : name, it.value());
    }
    return out;
}

QString described(const RawFiles& files) {
    QStringList out;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        out << QString::fromLatin1(it.key()) + " (" + QString::number(it.value().size()) + " bytes)";
    return out.join(", ");
}

// How the set comes to the stick.
struct SaveWay {
    const char* name;
    // The folder saved, in the stick: "" for its root (saved file by file: a mount point), a
    // folder (saved by swapping a new one in).
    const char* folder;
    // Whether the older set is there first.
    bool oldSetThere;
    // Opened from there and saved in place, else opened from the PC and saved there (Save As).
    bool inPlace;
};

const SaveWay kWays[] = {
    {"Save As into the stick's root", "", true, false},
    {"Save As into a folder of the stick", "set", true, false},
    {"Save As into a new folder of the stick", "new", false, false},
    {"in place at the stick's root", "", true, true},
    {"in place in a folder of the stick", "set", true, true},
};

class CaseBlindSaveTest : public ChannelsTest {
protected:
    // Saves the set in the given way into stick (a folder or the disk's root): the first TV
    // bouquet renamed, the bouquet "Gone" removed and a service renamed. Empty when the save went well, else
    // what was wrong.
    QString save(const SaveWay& way, const QString& stick) {
        freshModel();
        const QString folder = *way.folder ? stick + "/" + way.folder : stick;
        QDir().mkpath(stick);
        if (way.oldSetThere && !writeRawFiles(folder, stickSet()))
            return "could not lay out the older set";
        const QString pc = path("pc");
        if (!way.inPlace && !writeRawFiles(pc, pcSet()))
            return "could not lay out the set on the PC";
        OpenSettingsFolder(way.inPlace ? folder : pc, false);
        if (!host.sheets.isEmpty() || Dreambox::state().UserTvBouquet.isEmpty())
            return "the open said: " + host.sheets.join("; ");
        Dreambox::state().UserTvBouquet.first()->Name += " renamed";
        // Its file is one of the older set that the new one has not.
        Dreambox::state().UserTvBouquet.removeIf([](const auto& b) { return b->Name == "Gone"; });
        ServiceModul::state().myServices.first()->Name += " renamed";
        if (!ServiceModul::ComposeMyServicesFileText())
            return "the services could not be composed";
        host.sheets.clear();
        if (!SaveUserSettings(folder))
            return "the save failed: " + (host.sheets + host.messages).join("; ");
        // What may be told of a successful save: how it was saved.
        for (const QString& said : host.sheets + host.messages) {
            if (said.contains("Could not") || said.contains("Error"))
                return "the save said: " + said;
        }
        return {};
    }

    // The items of a save cut short anywhere on the stick: in its root and in its folders.
    static QStringList leftoversOn(const QString& stick) {
        QStringList out;
        for (const QString& folder : {stick, stick + "/set"}) {
            for (const QString& item : PathBytes::list(folder)) {
                if (item.contains(".saving-") || item.contains(".old-"))
                    out << item;
            }
        }
        return out;
    }

    // The set as read back from folder: "name|entries" of each bouquet, and the services.
    static QString model(const QString& folder, RecordingHost& host) {
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        QStringList out = host.sheets;
        for (const auto& b : Dreambox::state().UserTvBouquet + Dreambox::state().UserRadioBouquet)
            out << b->Name + "|" + QString::number(b->Channels.size());
        for (const auto& s : ServiceModul::state().myServices)
            out << s->Name;
        return out.join(", ");
    }
};

// Each way of saving leaves on the stick what it leaves on an ordinary disk, letter case aside:
// every file of the new set with its new bytes, once; the older set's files that the new one has
// not removed; the receiver's other files kept; no temporary, nothing beside the folder. The set
// reads back as it was saved.
TEST_F(CaseBlindSaveTest, EveryWayOfSavingLeavesTheWholeSet) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    int way = 0;
    for (const SaveWay& w : kWays) {
        SCOPED_TRACE(w.name);
        // On an ordinary disk first: what the stick is to hold.
        const QString ordinary = path(QString("ordinary%1").arg(way));
        ASSERT_EQ(save(w, ordinary), QString());
        const QString savedOrdinary = *w.folder ? ordinary + "/" + w.folder : ordinary;
        const RawFiles expected = foldedFilesOf(savedOrdinary);
        const QString expectedModel = model(savedOrdinary, host);
        ASSERT_TRUE(expected.contains("satellites.xml") && expected.contains("bouquets.tv") &&
                    !expected.contains("userbouquet.gone.tv"))
            << qPrintable(described(expected));

        const QString stick = path(QString("stick%1").arg(way));
        QString why;
        const int result = CaseBlindDisk::run(
            stick, path(QString("stick%1.img").arg(way)),
            [&]() -> int {
                const QString wrong = save(w, stick);
                if (!wrong.isEmpty()) {
                    std::fprintf(stderr, "%s\n", qPrintable(wrong));
                    return 1;
                }
                const QString saved = *w.folder ? stick + "/" + w.folder : stick;
                const RawFiles after = foldedFilesOf(saved);
                if (after != expected) {
                    std::fprintf(stderr, "the stick holds: %s\nan ordinary disk: %s\n",
                                 qPrintable(described(after)), qPrintable(described(expected)));
                    return 2;
                }
                if (*w.folder) {
                    const QStringList beside =
                        QDir(stick).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
                    if (beside != QStringList{w.folder}) {
                        std::fprintf(stderr, "beside the folder: %s\n", qPrintable(beside.join(", ")));
                        return 3;
                    }
                }
                if (const QString read = model(saved, host); read != expectedModel) {
                    std::fprintf(stderr, "read back: %s\nfrom an ordinary disk: %s\n", qPrintable(read),
                                 qPrintable(expectedModel));
                    return 4;
                }
                return 0;
            },
            &why);
        EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
        ++way;
    }
}

// A file of the receiver that no index names, spelled like a bouquet file the new set has
// ("USERBOUQUET.Y.TV" beside an older set that has no "userbouquet.y.tv"): on a disk blind to
// letter case the two are one file, and the new set's bouquet is what it holds after the save.
TEST_F(CaseBlindSaveTest, ANewBouquetFileWinsOverAnUnlistedOneSpelledLikeIt) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    const QByteArray newY = pcSet().value("userbouquet.y.tv");
    int way = 0;
    for (const SaveWay& w : kWays) {
        if (w.inPlace || !w.oldSetThere)
            continue;
        SCOPED_TRACE(w.name);
        const QString stick = path(QString("stick%1").arg(way));
        QString why;
        const int result = CaseBlindDisk::run(
            stick, path(QString("stick%1.img").arg(way++)),
            [&]() -> int {
                const QString folder = *w.folder ? stick + "/" + w.folder : stick;
                if (!writeRawFiles(folder, {{"USERBOUQUET.Y.TV", bouquetOf("Unlisted", 1)}}))
                    return 1;
                if (const QString wrong = save(w, stick); !wrong.isEmpty()) {
                    std::fprintf(stderr, "%s\n", qPrintable(wrong));
                    return 2;
                }
                const RawFiles after = foldedFilesOf(folder);
                if (after.value("userbouquet.y.tv") != newY || after.contains("userbouquet.y.tv twice")) {
                    std::fprintf(stderr, "the stick holds: %s\nits bouquet: %s\n",
                                 qPrintable(described(after)), after.value("userbouquet.y.tv").constData());
                    return 3;
                }
                return 0;
            },
            &why);
        EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
    }
}

// A save on the stick cut short (the program killed) at a step of its own leaves what the next
// open finds and clears: the folder left aside is put back and the folder being built removed,
// so the folder holds the older set as it was; a save file by file cut as its files take their
// names is finished, so the folder holds the new set whole. A save after that leaves the new set
// and nothing else.
TEST_F(CaseBlindSaveTest, WhatASaveCutShortLeavesIsFoundOnTheStick) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    const struct {
        const char* name;
        const char* folder;
        FolderSwap::Step at;
        bool finished; // by the next open
    } cuts[] = {
        {"swapped in: the new folder built", "set", FolderSwap::Step::Built, false},
        {"swapped in: the old folder aside", "set", FolderSwap::Step::OldAside, false},
        {"file by file: as the first file takes its name", "", FolderSwap::Step::FileInPlace, true},
    };
    int way = 0;
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        const QString stick = path(QString("stick%1").arg(way));
        QString why;
        const int result = CaseBlindDisk::run(
            stick, path(QString("stick%1.img").arg(way++)),
            [&]() -> int {
                const QString folder = *cut.folder ? stick + "/" + cut.folder : stick;
                // The same save, uncut, of a copy on an ordinary disk: the new set.
                const QString reference = path(QString("reference%1").arg(way));
                freshModel();
                if (!writeRawFiles(reference, stickSet()))
                    return 1;
                OpenSettingsFolder(reference, false);
                Dreambox::state().UserTvBouquet.first()->Name += " renamed";
                if (!SaveUserSettings(reference))
                    return 1;
                const RawFiles fresh = foldedFilesOf(reference);
                freshModel();
                if (!writeRawFiles(folder, stickSet()))
                    return 1;
                const RawFiles old = foldedFilesOf(folder);
                OpenSettingsFolder(folder, false);
                Dreambox::state().UserTvBouquet.first()->Name += " renamed";
                const auto step = cut.at;
                const int killed = inChild([&]() -> int {
                    FolderSwap::setStepHook([step](FolderSwap::Step s) {
                        if (s == step)
                            std::raise(SIGKILL);
                        return true;
                    });
                    SaveUserSettings(folder);
                    return 0;
                });
                const QStringList left = leftoversOn(stick);
                if (killed != -1 || left.isEmpty()) {
                    std::fprintf(stderr, "not cut short (%d), left: %s\n", killed,
                                 qPrintable(left.join(", ")));
                    return 2;
                }
                freshModel();
                OpenSettingsFolder(folder, false);
                if (foldedFilesOf(folder) != (cut.finished ? fresh : old) || !leftoversOn(stick).isEmpty()) {
                    std::fprintf(stderr, "after the open: %s; left: %s\n",
                                 qPrintable(described(foldedFilesOf(folder))),
                                 qPrintable(leftoversOn(stick).join(", ")));
                    return 3;
                }
                Dreambox::state().UserTvBouquet.first()->Name += " renamed";
                host.sheets.clear();
                if (!SaveUserSettings(folder) || !leftoversOn(stick).isEmpty() ||
                    !foldedFilesOf(folder)
                         .value("userbouquet.x.tv")
                         .contains(cut.finished ? "#NAME Old X renamed renamed\n"
                                                : "#NAME Old X renamed\n")) {
                    std::fprintf(stderr, "the save after: %s; left: %s\n", qPrintable(host.sheets.join("; ")),
                                 qPrintable(leftoversOn(stick).join(", ")));
                    return 4;
                }
                return 0;
            },
            &why);
        EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
    }
}

// A save file by file onto the stick's root, cut short among its renames (the stick pulled), and
// the stick plugged in again elsewhere: where it comes back read-only (its lock switch), the open
// reads the new set the save leaves and says why it is not finished; where it comes back
// writable, at yet another place, the open finishes the save: the stick holds the new set, with
// nothing beside it. Its files have new inode numbers each time.
TEST_F(CaseBlindSaveTest, ASaveCutShortIsFinishedWhereverTheStickComesBack) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    const QString stick = path("stick");
    // A bouquet and a service renamed: lamedb and the bouquet's file take their names, in turn.
    auto edit = [] {
        Dreambox::state().UserTvBouquet.first()->Name += " renamed";
        ServiceModul::state().myServices.first()->Name = "Renamed";
        ServiceModul::ComposeMyServicesFileText();
    };
    QString why;
    const int result = CaseBlindDisk::run(
        stick, path("stick.img"),
        [&]() -> int {
            // The same save, uncut, on an ordinary disk, and what a Save As of it writes.
            const QString reference = path("reference");
            freshModel();
            if (!writeRawFiles(reference, stickSet()))
                return 1;
            OpenSettingsFolder(reference, false);
            edit();
            if (!SaveUserSettings(reference))
                return 1;
            const RawFiles fresh = foldedFilesOf(reference);
            freshModel();
            OpenSettingsFolder(reference, false);
            if (!SaveUserSettings(path("reference-saved-as")))
                return 1;
            freshModel();
            if (!writeRawFiles(stick, stickSet()))
                return 1;
            OpenSettingsFolder(stick, false);
            edit();
            const int killed = saveKilledAfterRecord(stick, FolderSwap::Step::FileInPlace, 2);
            if (killed != -1) {
                std::fprintf(stderr, "the save was not cut short\n");
                return 2;
            }
            const QString locked = path("locked");
            if (!CaseBlindDisk::mountAgain(locked, true, &why)) {
                std::fprintf(stderr, "%s\n", qPrintable(why));
                return 3;
            }
            freshModel();
            OpenSettingsFolder(locked, false);
            const QString said = host.sheets.join(" | ");
            if (!said.contains("could not be finished") || !said.contains("Read-only file system")) {
                std::fprintf(stderr, "read-only: said %s\n", qPrintable(said));
                return 4;
            }
            if (!SaveUserSettings(path("read-saved-as")) ||
                rawFilesOf(path("read-saved-as")) != rawFilesOf(path("reference-saved-as"))) {
                std::fprintf(stderr, "what was read from the locked stick is not the new set\n");
                return 5;
            }
            const QString again = path("again");
            if (!CaseBlindDisk::mountAgain(again, false, &why)) {
                std::fprintf(stderr, "%s\n", qPrintable(why));
                return 6;
            }
            freshModel();
            OpenSettingsFolder(again, false);
            if (foldedFilesOf(again) != fresh || !leftoversOn(again).isEmpty() ||
                !host.sheets.join(" | ").contains("was finished now")) {
                std::fprintf(stderr, "plugged in again: %s; left: %s; said %s\n", qPrintable(described(foldedFilesOf(again))),
                             qPrintable(leftoversOn(again).join(", ")), qPrintable(host.sheets.join(" | ")));
                return 7;
            }
            return 0;
        },
        &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
}

} // namespace case_blind_save
} // namespace
