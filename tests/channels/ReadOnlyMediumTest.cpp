// Saves onto a medium that is read-only (an SD card with its lock on, a stick remounted
// read-only: a tmpfs remounted so, in a mount namespace of a child process): whichever way the
// save goes, it tells once, with the system's reason, and the medium is as it was.
#include "ChannelsTestSupport.h"

namespace {
namespace read_only_medium {

using namespace BouquetsModule;

QByteArray bouquetIndexLine(const QByteArray& file) {
    return "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + file + "\" ORDER BY bouquet\n";
}

const RawFiles kMediumSet = {
    {"lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\n"},
    {"satellites.xml", "<?xml version=\"1.0\" ?>\n<satellites>\n</satellites>\n"},
    {"bouquets.tv", "#NAME User - bouquets (TV)\n" + bouquetIndexLine("userbouquet.a.tv")},
    {"bouquets.radio", "#NAME User - bouquets (Radio)\n"},
    {"userbouquet.a.tv", "#NAME A\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n"},
};

bool layOutSet(const QString& folder) {
    return writeRawFiles(folder, kMediumSet);
}

// Everything on the medium: each item's path in it, with the bytes of each file.
RawFiles everythingOn(const QString& root) {
    RawFiles out;
    QStringList folders{QString()};
    for (qsizetype f = 0; f < folders.size(); ++f) {
        const QString folder = root + folders.at(f);
        const RawFiles files = rawFilesOf(folder);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString item = folders.at(f) + "/" + QString::fromLocal8Bit(it.key());
            out.insert(QFile::encodeName(item), it.value());
            if (QFileInfo(root + item).isDir())
                folders << item;
        }
    }
    return out;
}

struct MediumSave {
    const char* name;
    // The folder saved, in the medium: "" for its root.
    const char* folder;
    // Opened from there, else from a folder elsewhere (Save As).
    bool inPlace;
};

class ReadOnlyMediumTest : public ChannelsTest {};

// Saving in place at the medium's root (file by file: a mount point), in place in a folder of it
// (whose parent is on the medium too), and Save As into its root and into a new folder of it:
// one message, that says "Read-only file system", and the medium unchanged.
TEST_F(ReadOnlyMediumTest, ASaveOntoItTellsOnceWhy) {
    const MediumSave saves[] = {
        {"in place at the root", "", true},
        {"in place in a folder", "set", true},
        {"Save As into the root", "", false},
        {"Save As into a new folder", "new", false},
    };
    const QString elsewhere = path("pc");
    ASSERT_TRUE(layOutSet(elsewhere));
    for (const MediumSave& s : saves) {
        SCOPED_TRACE(s.name);
        const QString medium = path("medium");
        const int result = inChild([&]() -> int {
            if (!mountPrivateTmpfs(medium, "size=4m"))
                return kCannotHere;
            const QString folder = *s.folder ? medium + "/" + s.folder : medium;
            if (!layOutSet(medium) || !layOutSet(medium + "/set"))
                return 1;
            OpenSettingsFolder(s.inPlace ? folder : elsewhere, false);
            if (!host.sheets.isEmpty() || Dreambox::state().UserTvBouquet.isEmpty()) {
                std::fprintf(stderr, "the open said: %s\n", qPrintable(host.sheets.join("; ")));
                return 2;
            }
            Dreambox::state().UserTvBouquet.first()->Name = "Renamed";
            if (::mount(nullptr, QFile::encodeName(medium).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                        nullptr) != 0) {
                std::fprintf(stderr, "could not remount the medium read-only\n");
                return 3;
            }
            const RawFiles before = everythingOn(medium);
            host.sheets.clear();
            host.messages.clear();
            host.infos.clear();
            if (SaveUserSettings(folder)) {
                std::fprintf(stderr, "saved\n");
                return 4;
            }
            const QStringList said = host.sheets + host.messages + host.infos;
            if (said.size() != 1 || !said.first().contains("Read-only file system")) {
                std::fprintf(stderr, "said: %s\n", qPrintable(said.join(" | ")));
                return 5;
            }
            if (everythingOn(medium) != before) {
                std::fprintf(stderr, "the medium changed\n");
                return 6;
            }
            return 0;
        });
        if (result == kCannotHere)
            GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(result, 0) << "what was wrong is in the error output";
    }
}

} // namespace read_only_medium
} // namespace
