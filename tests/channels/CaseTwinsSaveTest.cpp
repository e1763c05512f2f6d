// A set whose files have names that differ only in letter case ("userbouquet.Twin.tv" beside
// "userbouquet.twin.tv"), as a receiver's disk holds them, saved as Save As saves it: onto an
// ordinary disk both files are saved as they are; onto an exFAT stick, which takes the two names
// for one file, the save is refused in words before anything on the stick changes, by swap and
// file by file alike, and a bouquet given a new file as the message says is saved there whole.
#include "ChannelsTestSupport.h"

#include "platform/sys/PathBytes.h"
#include "support/CaseBlindDisk.h"
#include "support/MachineSkips.h"

namespace {
namespace case_twins_save {

using namespace BouquetsModule;

QByteArray indexLine(const QByteArray& file) {
    return "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + file + "\" ORDER BY bouquet\n";
}

const QByteArray kLamedb = "eDVB services /4/\ntransponders\n00820000:3070:013e\n"
                           "\ts 12188000:27500000:1:3:130:2:0:1:2:2:2:0:0:1\n/\nend\nservices\n"
                           "0110:00820000:3070:013e:1:0:0\nNova\np:Test\n"
                           "0111:00820000:3070:013e:1:0:0\nMega\np:Test\nend\n";

// A set on the PC's disk: the base files and the twins of a case.
RawFiles setWith(const RawFiles& twins, const QByteArray& tvIndex) {
    RawFiles set = twins;
    set.insert("lamedb", kLamedb);
    set.insert("satellites.xml", "<?xml version=\"1.0\" ?>\n<satellites>\n</satellites>\n");
    set.insert("bouquets.tv", "#NAME User - bouquets (TV)\n" + tvIndex);
    set.insert("bouquets.radio", "#NAME User - bouquets (Radio)\n");
    return set;
}

const struct TwinCase {
    const char* name;
    RawFiles set;
    // Words the refusal holds beside the two names.
    QStringList said;
    // The bouquet that the refusal tells to give a new file; empty where it tells none.
    const char* toCopy;
} kCases[] = {
    {"two bouquets",
     setWith({{"userbouquet.Twin.tv", "#NAME Upper twin\n#SERVICE 1:0:1:110:3070:13E:820000:0:0:0:\n"},
              {"userbouquet.twin.tv", "#NAME Lower twin\n#SERVICE 1:0:1:111:3070:13E:820000:0:0:0:\n"}},
             indexLine("userbouquet.Twin.tv") + indexLine("userbouquet.twin.tv")),
     {"\"userbouquet.Twin.tv\" and \"userbouquet.twin.tv\"", "differ only in letter case",
      "Save the set onto another disk",
      "give the bouquet \"Lower twin\" a new file: copy the bouquet, paste it into the bouquet list"},
     "Lower twin"},
    {"two alternatives",
     setWith(
         {{"userbouquet.a.tv", "#NAME A\n#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.Alt.tv\" "
                               "ORDER BY bouquet\n#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET "
                               "\"alternatives.alt.tv\" ORDER BY bouquet\n"},
          {"alternatives.Alt.tv", "#NAME Upper\n#SERVICE 1:0:1:110:3070:13E:820000:0:0:0:\n"},
          {"alternatives.alt.tv", "#NAME Lower\n#SERVICE 1:0:1:111:3070:13E:820000:0:0:0:\n"}},
         indexLine("userbouquet.a.tv")),
     {"\"alternatives.Alt.tv\" and \"alternatives.alt.tv\"", "differ only in letter case",
      "Save the set onto another disk"},
     ""},
};

// Where Save As puts the set on the stick.
const struct Target {
    const char* name;
    // In the stick: "" for its root (a mount point: saved file by file), else a folder that is
    // not there yet (Save As makes it, and the set is built beside it and swapped in).
    const char* folder;
} kTargets[] = {
    {"a new folder of the stick", "new"},
    {"the stick's root", ""},
};

class CaseTwinsSaveTest : public ChannelsTest {
protected:
    // Opens the set from the PC, edited: a service renamed, so that every road writes files.
    QString openSet(const TwinCase& c) {
        Dreambox::reset();
        ServiceModul::reset();
        BouquetsModule::reset();
        BouquetsModule::setHost(&host);
        setGeneration("enigma2");
        const QString pc = path("pc");
        FolderWalk::removeTree(pc);
        if (!writeRawFiles(pc, c.set))
            return "could not lay out the set";
        host.sheets.clear();
        OpenSettingsFolder(pc, false);
        if (!host.sheets.isEmpty())
            return "the open said: " + host.sheets.join("; ");
        ServiceModul::state().myServices.first()->Name = "Renamed";
        return ServiceModul::ComposeMyServicesFileText() ? QString() : "the services could not be composed";
    }

    // Save As: the folder made, then saved.
    bool saveAs(const QString& folder) {
        host.sheets.clear();
        host.messages.clear();
        return PathBytes::makePath(folder) && SaveUserSettings(folder);
    }

    static QString said(const RecordingHost& h) { return (h.sheets + h.messages).join(" | "); }
};

// Both twins are saved as they are onto an ordinary disk; onto the stick, the save is refused in
// words and the stick is as it was, and once the bouquet has a new file, both are saved there.
TEST_F(CaseTwinsSaveTest, KeptOnAnOrdinaryDiskAndRefusedOnACaseBlindStick) {
    for (const TwinCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(openSet(c), QString());
        const QString folder = path(QString("ordinary/%1").arg(c.name));
        ASSERT_TRUE(saveAs(folder)) << qPrintable(said(host));
        const RawFiles saved = rawFilesOf(folder);
        for (auto it = c.set.cbegin(); it != c.set.cend(); ++it) {
            if (it.key() != "lamedb") {
                EXPECT_EQ(saved.value(it.key()), it.value()) << it.key().constData();
            }
        }
    }
    SKIP_WITHOUT_CASE_BLIND_DISK();
    int run = 0;
    for (const TwinCase& c : kCases) {
        for (const Target& t : kTargets) {
            SCOPED_TRACE(std::string(c.name) + " into " + t.name);
            const QString stick = path(QString("stick%1").arg(run));
            QString why;
            const int result = CaseBlindDisk::run(
                stick, path(QString("stick%1.img").arg(run++)),
                [&]() -> int {
                    if (const QString wrong = openSet(c); !wrong.isEmpty()) {
                        std::fprintf(stderr, "%s\n", qPrintable(wrong));
                        return 1;
                    }
                    const QString folder = *t.folder ? stick + "/" + t.folder : stick;
                    // A file of the receiver's that was there before.
                    if (!writeRawFiles(stick, {{"cables.xml", "<cables/>\n"}}))
                        return 1;
                    if (!PathBytes::makePath(folder))
                        return 1;
                    const RawFiles rootBefore = rawFilesOf(stick);
                    if (saveAs(folder)) {
                        std::fprintf(stderr, "saved: the stick's root holds %d items, the folder %d\n",
                                     int(rawFilesOf(stick).size()), int(rawFilesOf(folder).size()));
                        return 2;
                    }
                    const QString text = said(host);
                    for (const QString& words : c.said + QStringList{"Nothing in the folder was changed."}) {
                        if (!text.contains(words)) {
                            std::fprintf(stderr, "said: %s\nnot: %s\n", qPrintable(text), qPrintable(words));
                            return 3;
                        }
                    }
                    if (!*c.toCopy && text.contains("copy the bouquet")) {
                        std::fprintf(stderr, "told to copy a bouquet: %s\n", qPrintable(text));
                        return 3;
                    }
                    if (rawFilesOf(stick) != rootBefore || (*t.folder && !rawFilesOf(folder).isEmpty())) {
                        std::fprintf(stderr, "the stick changed: %d items in its root, %d in the folder\n",
                                     int(rawFilesOf(stick).size()), int(rawFilesOf(folder).size()));
                        return 4;
                    }
                    if (!*c.toCopy)
                        return 0;
                    // As the message says: the bouquet gets a new file (as a pasted copy does) and
                    // the old one goes; then both bouquets are saved onto the stick.
                    const QString reference = GetNewBouquetServiceName("tv");
                    const QByteArray file = UserBouquetFileName(reference).toUtf8();
                    for (const auto& b : Dreambox::state().UserTvBouquet) {
                        if (b->Name == QLatin1String(c.toCopy))
                            b->Service = reference;
                    }
                    if (!saveAs(folder)) {
                        std::fprintf(stderr, "the save after: %s\n", qPrintable(said(host)));
                        return 5;
                    }
                    const RawFiles saved = rawFilesOf(folder);
                    if (!saved.value(file).contains("#NAME " + QByteArray(c.toCopy)) ||
                        !saved.value("userbouquet.Twin.tv").contains("#NAME Upper twin") ||
                        !saved.value("bouquets.tv").contains(file)) {
                        std::fprintf(stderr, "after the new file: %s holds %s\n", file.constData(),
                                     saved.value(file).constData());
                        return 6;
                    }
                    return 0;
                },
                &why);
            EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
        }
    }
}

} // namespace case_twins_save
} // namespace
