// A save file by file cut short among its renames, and then the medium cannot be written to: the
// open reads the set that save leaves, and what it keeps of that set is the folder's own, as if it
// had read the folder itself. The disk is a tmpfs of a child process; the folder and the folder
// of a linked bouquet are mounts of their own over it, so that each can be made read-only alone
// and the disk's own folder cannot be written to (the save goes file by file there).
#include "ChannelsTestSupport.h"

#include <algorithm>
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
    // With savedFrom, the set saved is that folder's (a set opened elsewhere and saved onto the
    // disk: every file of it is a temporary then), with a channel more in its first TV bouquet
    // alone; expected (when given) then gets the same set saved whole, uncut.
    int cutSaveOnAReadOnlyMedium(const QString& savedFrom = QString(), const QString& expected = QString()) {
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
        OpenSettingsFolder(savedFrom.isEmpty() ? folder : savedFrom, false);
        // A channel more in the linked bouquet and in the first one; lamedb stays as it is.
        auto& tv = Dreambox::state().UserTvBouquet;
        if (tv.isEmpty()) {
            std::fprintf(stderr, "the open said: %s\n", qPrintable(shown()));
            return 1;
        }
        for (const auto& b : tv) {
            if (b == tv.first() ||
                (savedFrom.isEmpty() && b->FileName() == QString::fromLatin1(kLinkedBouquet))) {
                auto e = std::make_shared<Bouquet>();
                e->Service = "1:0:1:6D66:437:1:C00000:0:0:0:";
                b->Channels.append(e);
            }
        }
        if (!expected.isEmpty() && inChild([&] { return SaveUserSettings(expected) ? 0 : 1; }) != 0) {
            std::fprintf(stderr, "the set could not be saved whole into %s\n", qPrintable(expected));
            return 1;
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

    // The disk made, then the set of savedFrom saved onto it, that save cut short, and the
    // medium read-only; then the folder opened through the set the cut save leaves.
    int openACutSaveOfAnotherSetOnAReadOnlyMedium(const QString& savedFrom, const QString& expected) {
        if (!mountPrivateTmpfs(disk, "size=16m"))
            return kCannotHere;
        if (const int made = cutSaveOnAReadOnlyMedium(savedFrom, expected); made != 0)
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

// The lines of an LF text with every other one ended in CR LF.
QByteArray mixedLineEnds(const QByteArray& lf) {
    QByteArray out;
    const QList<QByteArray> lines = lf.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        out += lines.at(i) + (i % 2 == 0 ? "\r\n" : "\n");
    return out + lines.last();
}
QByteArray withMark(const QByteArray& lf) {
    return "\xEF\xBB\xBF" + lf;
}
QByteArray withMarkAndCrLf(const QByteArray& lf) {
    QByteArray out = lf;
    return withMark(out.replace("\n", "\r\n"));
}

// Where saved differs from the files of expected (links followed), each "NAME: why".
QStringList differencesFrom(const RawFiles& expected, const QString& saved) {
    QStringList out;
    const RawFiles files = rawFilesOf(saved);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString name = QString::fromLatin1(it.key());
        if (!files.contains(it.key())) {
            out << name + ": missing";
        } else if (const QByteArray& bytes = files.value(it.key()); bytes != it.value()) {
            qsizetype at = 0;
            while (at < bytes.size() && at < it.value().size() && bytes.at(at) == it.value().at(at))
                ++at;
            out << name + QStringLiteral(": %1 bytes, not %2; from byte %3 it holds \"%4\", not \"%5\"")
                              .arg(bytes.size())
                              .arg(it.value().size())
                              .arg(at)
                              .arg(QString::fromLatin1(bytes.mid(at, 40).toPercentEncoding(" #:")),
                                   QString::fromLatin1(it.value().mid(at, 40).toPercentEncoding(" #:")));
        }
    }
    return out;
}

// A set opened elsewhere, its files in forms that none of the program's writers makes, was being
// saved onto the disk when the save was cut short, and the medium is then read-only: every file
// of that set is still in its temporary (the linked bouquet's beside the shared file). What the
// open reads through them is saved as the cut save left it, byte for byte: by a Save As elsewhere
// while the medium is read-only, and then, once it can be written to, by a save in place: one that
// finishes the cut save first, or one that replaces it where it cannot be finished even then (a
// rename refused), the linked bouquet written through its link. Each is set against the same set
// saved whole, uncut.
TEST_F(ReadOnlyCutSaveTest, WhatIsReadFromTemporariesIsSavedInTheFormsTheyHold) {
    for (const bool finishRefused : {false, true}) {
        SCOPED_TRACE(finishRefused ? "the finish refused once writable"
                                   : "the cut save finished once writable");
        const QString tag = finishRefused ? "-refused" : "-finished";
        IN_CHILD_WITH_DISK(result, [&]() -> int {
            const QString source = copySet(fixtures() + "/e2-3360", path("source" + tag));
            // lamedb keeps its own last line; the first TV bouquet is the one edited, written again
            // in its form; the linked bouquet's file is a file of its own here.
            const struct {
                const char* item;
                QByteArray (*form)(const QByteArray&);
                bool edited;
            } forms[] = {
                {"lamedb", nullptr, false},
                {"userbouquet.dbe01.tv", mixedLineEnds, false},
                {"userbouquet.dbe00.tv", mixedLineEnds, false},
                {"userbouquet.polsat__tv_.tv", withMark, false},
                {"userbouquet.favourites.tv", withMarkAndCrLf, true},
            };
            for (const auto& f : forms) {
                const QString file = source + "/" + f.item;
                if (f.form && !writeRawFile(QFile::encodeName(file), f.form(readBytes(file))))
                    return 2;
            }
            const QString expected = path("expected" + tag);
            if (const int opened = openACutSaveOfAnotherSetOnAReadOnlyMedium(source, expected); opened != 0)
                return opened;
            // The new set itself holds the forms: those not edited as they were.
            const RawFiles newSet = rawFilesOf(expected);
            for (const auto& f : forms) {
                const QByteArray& bytes = newSet.value(f.item);
                const bool inForm = f.edited
                                        ? bytes.startsWith("\xEF\xBB\xBF#NAME") && bytes.count("\r\n") > 10 &&
                                              bytes.count("\r\n") == bytes.count('\n')
                                        : bytes == readBytes(source + "/" + f.item);
                if (!inForm) {
                    std::fprintf(stderr, "the set saved whole has %s in another form\n", f.item);
                    return 3;
                }
            }
            if (!readBytes(expected + "/lamedb").endsWith("Have a lot of bugs!\n"))
                return 3;
            // What was read of them came from their temporaries.
            auto aTemporaryOf = [](const QString& in, const QByteArray& item) {
                const QList<QByteArray> names = rawFilesOf(in).keys();
                return std::any_of(names.cbegin(), names.cend(), [&item](const QByteArray& name) {
                    return name.startsWith("." + item + ".saving-");
                });
            };
            if (!aTemporaryOf(folder, "lamedb") || !aTemporaryOf(folder, "userbouquet.dbe01.tv") ||
                !aTemporaryOf(shared, kLinkedBouquet)) {
                std::fprintf(stderr, "the cut save left no temporaries of the files\n");
                return 3;
            }
            int wrong = 0;
            const QString copy = path("copy" + tag);
            if (!SaveUserSettings(copy)) {
                std::fprintf(stderr, "the Save As said: %s\n", qPrintable(shown()));
                return 4;
            }
            if (const QStringList d = differencesFrom(newSet, copy); !d.isEmpty()) {
                std::fprintf(stderr, "the Save As while read-only differs:\n%s\n", qPrintable(d.join("\n")));
                wrong = 5;
            }
            if (::umount(QFile::encodeName(folder).constData()) != 0 ||
                ::umount(QFile::encodeName(shared).constData()) != 0 || !mountFlags(disk, false)) {
                std::fprintf(stderr, "the medium could not be made writable\n");
                return 6;
            }
            // The finish refused at its first rename: the save builds the folder anew.
            bool refused = false;
            if (finishRefused) {
                FolderSwap::setStepHook([&refused](FolderSwap::Step step) {
                    if (step != FolderSwap::Step::FileInPlace || refused)
                        return true;
                    refused = true;
                    return false;
                });
            }
            host.sheets.clear();
            const bool saved = SaveUserSettings(folder);
            FolderSwap::setStepHook({});
            const QString told = finishRefused ? "could not be finished" : "was finished now";
            if (!saved || !shown().contains(told)) {
                std::fprintf(stderr, "the save in place said: %s\n", qPrintable(shown()));
                return 7;
            }
            if (const QStringList d = differencesFrom(newSet, folder); !d.isEmpty()) {
                std::fprintf(stderr, "the save in place once writable differs:\n%s\n",
                             qPrintable(d.join("\n")));
                wrong = 8;
            }
            const QString link = folder + "/" + kLinkedBouquet;
            if (QFile::symLinkTarget(link) != shared + "/" + kLinkedBouquet) {
                std::fprintf(stderr, "the linked bouquet is no longer a link to the shared file\n");
                wrong = 9;
            }
            for (const QString& in : {folder, shared}) {
                for (const QByteArray& name : rawFilesOf(in).keys()) {
                    if (name.contains(".saving-")) {
                        std::fprintf(stderr, "left in %s: %s\n", qPrintable(in), name.constData());
                        wrong = 10;
                    }
                }
            }
            return wrong;
        });
    }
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
