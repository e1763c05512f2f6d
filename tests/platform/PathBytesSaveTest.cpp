// Files written by their bytes through a temporary beside them: real files in a folder of the
// test's own, names Qt cannot spell included.
#include "PathBytesFolder.h"
#include "support/CaseBlindDisk.h"
#include "support/ChildProcess.h"
#include "support/ReadFault.h"

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class PathBytesSave : public PathBytesFolder {};

TEST_F(PathBytesSave, TheOldFileStaysUntilTheNewOneIsCompleteAndKeepsItsMode) {
    const QString file = at("caf\xe9.txt");
    ASSERT_TRUE(PathBytes::writeFile(file, "old\n"));
    ASSERT_EQ(::chmod(PathBytes::encode(file).constData(), 0640), 0);
    {
        PathBytes::SaveFile out(file);
        ASSERT_TRUE(out.open()) << out.errorString().toStdString();
        ASSERT_TRUE(out.write("new\n"));
        EXPECT_EQ(content(file), "old\n");
        // The temporary is hidden and beside the file.
        const QStringList items = PathBytes::list(dir.path());
        ASSERT_EQ(items.size(), 2);
        for (const QString& item : items) {
            if (item != PathBytes::decode("caf\xe9.txt")) {
                EXPECT_TRUE(item.startsWith('.')) << item.toStdString();
            }
        }
        ASSERT_TRUE(out.commit()) << out.errorString().toStdString();
    }
    EXPECT_EQ(content(file), "new\n");
    EXPECT_EQ(modeOf(file), 0640);
    EXPECT_EQ(PathBytes::list(dir.path()), QStringList{PathBytes::decode("caf\xe9.txt")});
}

TEST_F(PathBytesSave, ANewFileGetsWhatTheUmaskLeavesOf0666) {
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(PathBytes::writeFile(at("new\xe4.txt"), "x"));
    ::umask(mask);
    EXPECT_EQ(modeOf(at("new\xe4.txt")), 0640);
}

// What each kind of file is given, as a save makes it and as it replaces one the user set up.
// Shared and PrivateIfNew keep what the user set on a file that is there; a new one is made as
// the umask says, or the owner's alone where it holds a login; Private is always the owner's
// alone. An append that makes its log follows the same rules for a new file.
TEST_F(PathBytesSave, EachAccessGivesItsModeToANewFileAndKeepsOrNotTheOneItReplaces) {
    using A = PathBytes::Access;
    const struct {
        const char* what;
        A access;
        mode_t mask;
        int before; // the mode of the file there, -1 for none
        int expected;
    } cases[] = {
        {"shared, new, umask 022", A::Shared, 022, -1, 0644},
        {"shared, new, umask 077", A::Shared, 077, -1, 0600},
        {"shared over 0644, umask 077", A::Shared, 077, 0644, 0644},
        {"shared over 0600, umask 000", A::Shared, 0, 0600, 0600},
        {"private if new, new, umask 022", A::PrivateIfNew, 022, -1, 0600},
        {"private if new, new, umask 000", A::PrivateIfNew, 0, -1, 0600},
        {"private if new over 0644, umask 077", A::PrivateIfNew, 077, 0644, 0644},
        {"private if new over 0664, umask 022", A::PrivateIfNew, 022, 0664, 0664},
        {"private, new, umask 000", A::Private, 0, -1, 0600},
        {"private over 0644, umask 000", A::Private, 0, 0644, 0600},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString saved = at("saved" + QByteArray::number(++n) + "\xe9");
        const QString log = at("log" + QByteArray::number(n) + "\xe9");
        if (c.before >= 0) {
            for (const QString& path : {saved, log}) {
                ASSERT_TRUE(PathBytes::writeFile(path, "old\n"));
                ASSERT_EQ(::chmod(PathBytes::encode(path).constData(), mode_t(c.before)), 0);
            }
        }
        const mode_t mask = ::umask(c.mask);
        const bool written = PathBytes::writeFile(saved, "new\n", nullptr, c.access);
        const bool appended = PathBytes::append(log, "record\n", true, c.access);
        ::umask(mask);
        ASSERT_TRUE(written);
        ASSERT_TRUE(appended);
        EXPECT_EQ(content(saved), "new\n");
        EXPECT_EQ(modeOf(saved), c.expected) << std::oct << modeOf(saved);
        // A log that is there is appended to as it is: its mode is the user's, whatever the access.
        EXPECT_EQ(modeOf(log), c.before >= 0 ? c.before : c.expected) << std::oct << modeOf(log);
    }
}

// A file replaced keeps its owner and its group where the system lets them be kept (root gives
// a file to anybody; a user to a group of their own). Where the group cannot be kept, the new
// file's group (the writer's) gets no more than all others had: keeping the old mode must not
// open the file to a group the old one was not readable by. Run as root, once as root and once
// as a user who is no member of the old file's group.
TEST_F(PathBytesSave, AReplacedFileKeepsItsOwnerAndGroupOrGivesTheGroupNoMoreThanAllOthers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give files to another owner and group";
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kOtherGroup = 4242;
    ASSERT_EQ(::chown(PathBytes::encode(dir.path()).constData(), kNobody, kNobody), 0);
    const struct {
        const char* what;
        bool asNobody;
        int before;
        uid_t owner;
        gid_t group;
        int expected;
    } cases[] = {
        {"root saves nobody's file of another group", false, 0640, kNobody, kOtherGroup, 0640},
        {"root saves a group-writable file", false, 0664, kNobody, kOtherGroup, 0664},
        {"nobody saves their file of a group not theirs, 0640", true, 0640, kNobody, kNobody, 0600},
        {"nobody saves their file of a group not theirs, 0664", true, 0664, kNobody, kNobody, 0644},
        {"nobody saves their file of a group not theirs, 0606", true, 0606, kNobody, kNobody, 0666},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray file = PathBytes::encode(at("shared" + QByteArray::number(++n)));
        ASSERT_TRUE(PathBytes::writeFile(PathBytes::decode(file), "old\n"));
        ASSERT_EQ(::chown(file.constData(), kNobody, kOtherGroup), 0);
        ASSERT_EQ(::chmod(file.constData(), mode_t(c.before)), 0);
        const int result = inChild([&] {
            if (c.asNobody && !becomeUser(kNobody))
                return 10;
            return PathBytes::writeFile(PathBytes::decode(file), "new\n") ? 0 : 11;
        });
        ASSERT_EQ(result, 0);
        struct stat st {};
        ASSERT_EQ(::stat(file.constData(), &st), 0);
        EXPECT_EQ(content(PathBytes::decode(file)), "new\n");
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_gid, c.group);
        EXPECT_EQ(int(st.st_mode & 07777), c.expected) << std::oct << (st.st_mode & 07777);
    }
}

// On a stick (exFAT, no owners or modes, one file for two spellings) the mode and owner that
// cannot be kept do not stop a save: each kind replaces the file there, under either spelling,
// and leaves nothing beside it. Locked read-only, the save says why and the file stays.
TEST_F(PathBytesSave, OnAStickEachKindReplacesTheFileAndOnALockedOneSaysWhy) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    QString why;
    const QString stick = dir.path() + "/stick";
    const int result = CaseBlindDisk::run(
        stick, dir.path() + "/stick.img",
        [&]() -> int {
            using A = PathBytes::Access;
            const struct {
                const char* name;
                const char* again; // the spelling the second save uses
                A access;
            } cases[] = {{"list.m3u", "list.m3u", A::Shared},
                         {"Log.txt", "LOG.TXT", A::PrivateIfNew},
                         {"Boxes.vlt", "boxes.VLT", A::Private}};
            for (const auto& c : cases) {
                const QString first = stick + "/" + c.name;
                const QString second = stick + "/" + c.again;
                QString said;
                if (!PathBytes::writeFile(first, "old\n", &said, c.access) ||
                    !PathBytes::writeFile(second, "new\n", &said, c.access)) {
                    std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(said));
                    return 1;
                }
                if (content(first) != "new\n" || content(second) != "new\n") {
                    std::fprintf(stderr, "%s: not replaced\n", c.name);
                    return 2;
                }
            }
            if (PathBytes::list(stick).size() != 3) {
                std::fprintf(stderr, "left beside: %s\n", qPrintable(PathBytes::list(stick).join(", ")));
                return 3;
            }
            const QString locked = dir.path() + "/locked";
            QString lockedWhy;
            if (!CaseBlindDisk::mountAgain(locked, true, &lockedWhy)) {
                std::fprintf(stderr, "%s\n", qPrintable(lockedWhy));
                return 4;
            }
            for (const auto& c : cases) {
                QString said;
                const QString file = locked + "/" + c.name;
                if (PathBytes::writeFile(file, "newer\n", &said, c.access) || said.isEmpty() ||
                    content(file) != "new\n") {
                    std::fprintf(stderr, "%s on the locked stick: saved %s\n", c.name, qPrintable(said));
                    return 5;
                }
            }
            return 0;
        },
        &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
}

TEST_F(PathBytesSave, AFileNotCommittedLeavesNothingAndTheOldFileAsItWas) {
    const QString file = at("keep\xe9");
    ASSERT_TRUE(PathBytes::writeFile(file, "kept\n"));
    for (bool cancel : {true, false}) {
        PathBytes::SaveFile out(file);
        ASSERT_TRUE(out.open());
        ASSERT_TRUE(out.write("half"));
        if (cancel)
            out.cancel();
    }
    EXPECT_EQ(content(file), "kept\n");
    EXPECT_EQ(PathBytes::list(dir.path()), QStringList{PathBytes::decode("keep\xe9")});
}

TEST_F(PathBytesSave, ALinkIsFollowedToItsFile) {
    const QString target = at("target\xe9");
    ASSERT_TRUE(PathBytes::writeFile(target, "old"));
    ASSERT_EQ(::symlink("target\xe9", PathBytes::encode(at("link")).constData()), 0);
    ASSERT_TRUE(PathBytes::writeFile(at("link"), "through the link"));
    struct stat st {};
    ASSERT_TRUE(PathBytes::linkStat(at("link"), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(content(target), "through the link");
}

// A loop of links leads to no file: its name is written as one of its own, not refused as a name
// that cannot be looked at.
TEST_F(PathBytesSave, ALoopOfLinksIsReplacedAsANameOfItsOwn) {
    ASSERT_EQ(::symlink("self", PathBytes::encode(at("self")).constData()), 0);
    ASSERT_EQ(::symlink("two\xe9", PathBytes::encode(at("one")).constData()), 0);
    ASSERT_EQ(::symlink("one", PathBytes::encode(at("two\xe9")).constData()), 0);
    for (const char* name : {"self", "one"}) {
        SCOPED_TRACE(name);
        QString why;
        ASSERT_TRUE(PathBytes::writeFile(at(name), "written", &why)) << why.toStdString();
        struct stat st {};
        ASSERT_TRUE(PathBytes::linkStat(at(name), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(content(at(name)), "written");
    }
    EXPECT_EQ(content(at("two\xe9")), "written");
    EXPECT_EQ(PathBytes::list(dir.path()).size(), 3) << "a temporary was left";
}

// A file that cannot be looked at (a read error of the disk), itself or as the file a link names:
// whether it is there, and with what rights, is not known, so nothing is written over it.
TEST_F(PathBytesSave, AFileThatCannotBeLookedAtIsNotReplaced) {
    SKIP_WITHOUT_READ_FAULTS();
    const QString file = at("private");
    ASSERT_TRUE(PathBytes::writeFile(file, "old"));
    ASSERT_EQ(::chmod(PathBytes::encode(file).constData(), 0600), 0);
    ASSERT_EQ(::symlink("private", PathBytes::encode(at("link")).constData()), 0);
    for (const char* name : {"private", "link"}) {
        SCOPED_TRACE(name);
        const QString written = at(name);
        const int result = ReadFault::runFailingWhen({file}, "newfstatat,statx,lstat,stat", "EIO", "", [&] {
            PathBytes::SaveFile out(written);
            if (out.open()) {
                std::fprintf(stderr, "opened\n");
                return 1;
            }
            if (out.errorString() != PathBytes::errorText(EIO)) {
                std::fprintf(stderr, "said \"%s\"\n", qPrintable(out.errorString()));
                return 2;
            }
            return 0;
        });
        EXPECT_RAN_WITH_READ_FAULT(result);
        EXPECT_EQ(content(file), "old");
        EXPECT_EQ(modeOf(file), 0600);
        EXPECT_EQ(PathBytes::list(dir.path()).size(), 2) << "a temporary was left";
    }
}

TEST_F(PathBytesSave, FoldersAreMadeByTheirBytes) {
    const QString deep = at("a\xe9/b\xe8/c");
    EXPECT_TRUE(PathBytes::makePath(deep));
    EXPECT_TRUE(PathBytes::isDir(deep));
    EXPECT_TRUE(PathBytes::makePath(deep)) << "one that is there already";
    ASSERT_TRUE(PathBytes::writeFile(at("file\xe9"), ""));
    EXPECT_FALSE(PathBytes::makePath(at("file\xe9")));
    EXPECT_FALSE(PathBytes::makePath(at("file\xe9/below")));
    QString why;
    EXPECT_FALSE(PathBytes::writeFile(at("missing\xe9/f"), "x", &why));
    EXPECT_FALSE(why.isEmpty());
}

// A byte kept in a long text is found wherever it lies, also at the edges of the blocks the scan
// passes over at once; the second half of a character beyond the first plane is no kept byte.
TEST(PathBytesKept, AKeptByteIsFoundAnywhereInALongTextAndAPairIsNone) {
    const QString plain = QString(200, QLatin1Char('a'));
    EXPECT_FALSE(PathBytes::holdsKeptBytes(plain));
    EXPECT_EQ(PathBytes::encode(plain), plain.toUtf8());
    for (const qsizetype at : {0, 1, 62, 63, 64, 65, 127, 128, 190, 199}) {
        QString text = plain;
        text[at] = QChar(char16_t(0xDCE9));
        EXPECT_TRUE(PathBytes::holdsKeptBytes(text)) << at;
        QByteArray bytes = plain.toUtf8();
        bytes[at] = char(0xE9);
        EXPECT_EQ(PathBytes::encode(text), bytes) << at;
        EXPECT_EQ(PathBytes::decode(bytes), text) << at;
        if (at > 0) {
            // U+1043F, split as a surrogate pair across the same place.
            text[at - 1] = QChar(char16_t(0xD801));
            text[at] = QChar(char16_t(0xDC3F));
            EXPECT_FALSE(PathBytes::holdsKeptBytes(text)) << at;
            text[at] = QChar(char16_t(0xDC80));
            EXPECT_FALSE(PathBytes::holdsKeptBytes(text)) << at;
        }
    }
}

} // namespace
