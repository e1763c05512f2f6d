// A save file by file cut short among its renames, and then the medium cannot be written to: the
// open reads the set that save leaves, and what it keeps of that set is the folder's own, as if it
// had read the folder itself. The disk is a tmpfs of a child process; the folder and the folder
// of a linked bouquet are mounts of their own over it, so that each can be made read-only alone
// and the disk's own folder cannot be written to (the save goes file by file there).
#include "ChannelsTestSupport.h"

#include <csignal>

#include <sys/stat.h>

#include "channels/FolderSwap.h"

namespace {
namespace read_only_cut_save {

using namespace BouquetsModule;

// A bouquet of the set that is a link to its file in the folder "shared" beside the set.
const QByteArray kLinkedBouquet = "userbouquet.dbe00.tv";
constexpr uid_t kOwner = 4321;
// Files of kOwner, each with a mode of its own, by their paths on the disk: the file the linked
// bouquet names, one the cut save does not write, and one it writes (the first TV bouquet's).
const struct {
    const char* path;
    mode_t mode;
} kOwned[] = {
    {"shared/userbouquet.dbe00.tv", 0640},
    {"set/bouquets.tv", 0604},
    {"set/userbouquet.favourites.tv", 0620},
};

#define IN_CHILD_WITH_DISK(result, ...)                                                                      \
    const int result = inChild(__VA_ARGS__);                                                                 \
    if (result == kCannotHere)                                                                               \
        GTEST_SKIP() << "no mount namespace here, or no other owner for files";                              \
    EXPECT_EQ(result, 0) << "what was wrong is in the error output"

struct stat statOf(const QString& file, bool followLink = true) {
    struct stat st {};
    const QByteArray raw = QFile::encodeName(file);
    if ((followLink ? ::stat(raw.constData(), &st) : ::lstat(raw.constData(), &st)) != 0)
        st.st_mode = 0;
    return st;
}

class ReadOnlyCutSaveTest : public ChannelsTest {
protected:
    QString disk;
    QString folder;
    QString shared;

    void SetUp() override {
        ChannelsTest::SetUp();
        useRealSatellites();
        disk = path("disk");
        folder = disk + "/set";
        shared = disk + "/shared";
    }

    static bool mountFlags(const QString& where, bool readOnly) {
        return ::mount(nullptr, QFile::encodeName(where).constData(), nullptr,
                       MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
    }
    static bool ownMount(const QString& where) {
        const QByteArray raw = QFile::encodeName(where);
        return ::mount(raw.constData(), raw.constData(), nullptr, MS_BIND, nullptr) == 0;
    }

    // The folder and shared made read-only (the medium locked), or writable.
    bool readOnly(bool on) const { return mountFlags(folder, on) && mountFlags(shared, on); }

    QString shown() const { return host.sheets.join(" | "); }

    // The e2-3360 set on the disk, its bouquet kLinkedBouquet a link to a file in shared, with
    // the files of kOwned; a save of the set cut short at its first rename (every file it writes
    // still a temporary); then the medium is read-only. 0 when done; kCannotHere where files
    // cannot be given another owner; else what was wrong is on the error output.
    int cutSaveOnAReadOnlyMedium() {
        copySet(fixtures() + "/e2-3360", folder);
        QDir().mkpath(shared);
        const QString link = folder + "/" + kLinkedBouquet;
        const QString target = shared + "/" + kLinkedBouquet;
        if (!QFile::copy(link, target) || !QFile::remove(link) || !QFile::link(target, link)) {
            std::fprintf(stderr, "could not lay out the set\n");
            return 1;
        }
        for (const auto& owned : kOwned) {
            const QByteArray file = QFile::encodeName(disk + "/" + owned.path);
            if (::chown(file.constData(), kOwner, kOwner) != 0 || ::chmod(file.constData(), owned.mode) != 0)
                return kCannotHere;
        }
        if (!ownMount(folder) || !ownMount(shared) || !mountFlags(disk, true)) {
            std::fprintf(stderr, "could not mount the folders\n");
            return 1;
        }
        OpenSettingsFolder(folder, false);
        // A channel more in the linked bouquet and in the first one; lamedb stays as it is.
        auto& tv = Dreambox::state().UserTvBouquet;
        if (tv.isEmpty()) {
            std::fprintf(stderr, "the open said: %s\n", qPrintable(shown()));
            return 1;
        }
        for (const auto& b : tv) {
            if (b == tv.first() || b->FileName() == QString::fromLatin1(kLinkedBouquet)) {
                auto e = std::make_shared<Bouquet>();
                e->Service = "1:0:1:6D66:437:1:C00000:0:0:0:";
                b->Channels.append(e);
            }
        }
        const int killed = saveKilledAtFirstRename(folder);
        if (killed != -1 || !readOnly(true)) {
            std::fprintf(stderr, "the save ended with %d, or the medium could not be made read-only\n",
                         killed);
            return 1;
        }
        return 0;
    }

    // The disk made, the save cut short on it and the medium read-only, then the folder opened
    // through the set the cut save leaves: 0 when done, else what the test's child answers.
    int openACutSaveOnAReadOnlyMedium() {
        if (!mountPrivateTmpfs(disk, "size=16m"))
            return kCannotHere;
        if (const int made = cutSaveOnAReadOnlyMedium(); made != 0)
            return made;
        return openThroughTheSetTheSaveLeaves() ? 0 : 1;
    }

    // Opens the folder, which must be read as the set the cut save leaves.
    bool openThroughTheSetTheSaveLeaves() {
        host.sheets.clear();
        OpenSettingsFolder(folder, false);
        if (!shown().contains("What was read is the set that save leaves.") ||
            Dreambox::state().UserTvBouquet.isEmpty()) {
            std::fprintf(stderr, "the open said: %s\n", qPrintable(shown()));
            return false;
        }
        return true;
    }
};

// Once the medium can be written to again, and the folder is one that is replaced whole, a save
// of what the open read finishes the cut save and writes the bouquets edited meanwhile: the
// linked one through the link the folder has, into the shared file; each file written or kept
// with its owner and mode.
TEST_F(ReadOnlyCutSaveTest, ASaveOnceWritableKeepsTheLinksOwnersAndModesOfTheFolder) {
    IN_CHILD_WITH_DISK(result, [&]() -> int {
        if (const int opened = openACutSaveOnAReadOnlyMedium(); opened != 0)
            return opened;
        const auto& tv = Dreambox::state().UserTvBouquet;
        int renamed = 0;
        for (const auto& b : tv) {
            if (b == tv.first() || b->FileName() == QString::fromLatin1(kLinkedBouquet)) {
                b->Name = "Edited while read-only";
                ++renamed;
            }
        }
        const QString link = folder + "/" + kLinkedBouquet;
        const QString target = shared + "/" + kLinkedBouquet;
        if (renamed != 2 || ::umount(QFile::encodeName(folder).constData()) != 0 ||
            ::umount(QFile::encodeName(shared).constData()) != 0 || !mountFlags(disk, false)) {
            std::fprintf(stderr, "no linked bouquet, or the medium could not be made writable\n");
            return 2;
        }
        host.sheets.clear();
        if (!SaveUserSettings(folder)) {
            std::fprintf(stderr, "the save said: %s\n", qPrintable(shown()));
            return 3;
        }
        int wrong = 0;
        if (!S_ISLNK(statOf(link, false).st_mode) || QFile::symLinkTarget(link) != target) {
            std::fprintf(stderr, "the linked bouquet is no longer a link to the shared file\n");
            wrong = 4;
        }
        for (const QString& edited : {target, folder + "/userbouquet.favourites.tv"}) {
            if (!readBytes(edited).startsWith("#NAME Edited while read-only\n")) {
                std::fprintf(stderr, "%s holds: %s\n", qPrintable(edited),
                             readBytes(edited).left(80).constData());
                wrong = 5;
            }
        }
        for (const auto& owned : kOwned) {
            const struct stat st = statOf(disk + "/" + owned.path);
            if (st.st_uid != kOwner || st.st_gid != kOwner || (st.st_mode & 07777) != owned.mode) {
                std::fprintf(stderr, "%s: owner %u:%u, mode %o\n", owned.path, unsigned(st.st_uid),
                             unsigned(st.st_gid), unsigned(st.st_mode & 07777));
                wrong = 6;
            }
        }
        return wrong;
    });
}

// A Save As of what the open read, while the medium is read-only, writes lamedb (which the cut
// save left as it was) byte for byte, its last line the receiver's own.
TEST_F(ReadOnlyCutSaveTest, ASaveAsWritesLamedbAsTheFileHasIt) {
    IN_CHILD_WITH_DISK(result, [&]() -> int {
        if (const int opened = openACutSaveOnAReadOnlyMedium(); opened != 0)
            return opened;
        const QString copy = path("copy");
        if (!SaveUserSettings(copy)) {
            std::fprintf(stderr, "the Save As said: %s\n", qPrintable(shown()));
            return 2;
        }
        const QByteArray lamedb = readBytes(folder + "/lamedb");
        if (lamedb.isEmpty() || readBytes(copy + "/lamedb") != lamedb) {
            std::fprintf(stderr, "lamedb ends in: %s\n", readBytes(copy + "/lamedb").right(60).constData());
            return 3;
        }
        return 0;
    });
}

// A file the cut save did not write is damaged: the open is refused, and what it says names the
// file in the folder, never a path of what it read through.
TEST_F(ReadOnlyCutSaveTest, AReadErrorNamesTheFolderItself) {
    IN_CHILD_WITH_DISK(result, [&]() -> int {
        if (!mountPrivateTmpfs(disk, "size=16m"))
            return kCannotHere;
        if (const int made = cutSaveOnAReadOnlyMedium(); made != 0)
            return made;
        const struct {
            const char* what;
            const char* item;
            QByteArray bytes;
            const char* told;
        } damages[] = {
            {"a bouquet file cut off", "userbouquet.polsat__tv_.tv",
             "#NAME Polsat\n#SERVICE 1:0:1:", ", line 2: "},
            {"a bouquet file that is no text", "userbouquet.tivu_sat__tv_.tv", "#NAME Tivu\n\x01\x02\n",
             ", line 2: not a bouquet file"},
            {"lamedb cut off", "lamedb", readBytes(folder + "/lamedb").left(100000), ", line "},
        };
        int wrong = 0;
        for (const auto& d : damages) {
            const QString file = folder + "/" + d.item;
            const QByteArray was = readBytes(file);
            if (!readOnly(false) || !writeRawFile(QFile::encodeName(file), d.bytes) || !readOnly(true))
                return 2;
            host.sheets.clear();
            OpenSettingsFolder(folder, false);
            const QString said = shown();
            if (!said.contains(file + d.told) || said.contains("cut-save-")) {
                std::fprintf(stderr, "%s: said %s\n", d.what, qPrintable(said));
                wrong = 3;
            }
            if (!readOnly(false) || !writeRawFile(QFile::encodeName(file), was) || !readOnly(true))
                return 4;
        }
        return wrong;
    });
}

} // namespace read_only_cut_save
} // namespace

#undef IN_CHILD_WITH_DISK
