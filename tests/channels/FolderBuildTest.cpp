// A folder the user names, built beside what stands under the name and put in its place once
// whole: what stands there stays until then, whatever fails or cuts the build short, the next
// build cleans only what the program left, and the permissions come out as a copy by hand gives.
#include "channels/FolderBuild.h"
#include "channels/FolderSwap.h"
#include "platform/sys/PathBytes.h"
#include "support/CaseBlindDisk.h"
#include "support/ChildProcess.h"
#include "support/ReadFault.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {
namespace folder_build {

using Tree = QMap<QString, QByteArray>;

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Every file under folder (links followed), by its path inside, with its bytes; "" for a folder.
Tree treeOf(const QString& folder, const QString& inside = QString()) {
    Tree out;
    for (const QString& name : PathBytes::list(folder)) {
        const QString path = folder + "/" + name;
        const QString key = inside.isEmpty() ? name : inside + "/" + name;
        if (PathBytes::isDir(path)) {
            out.insert(key + "/", QByteArray());
            out.insert(treeOf(path, key));
        } else {
            QFile f(path);
            out.insert(key, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>"));
        }
    }
    return out;
}

mode_t modeOf(const QString& path) {
    struct stat st;
    return PathBytes::look(path, &st, true) ? st.st_mode & 07777 : 0;
}

// The mode a new folder of this process gets.
mode_t newFolderMode() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0777 & ~mask;
}

const Tree kOld{{"a.png", "old a"}, {"notes.txt", "old notes"}};
const Tree kNew{{"a.png", "new a"}, {"b.png", "new b"}, {"sub/", ""}, {"sub/c.png", "new c"}};

void fill(const QString& folder, const Tree& tree) {
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        if (it.key().endsWith('/'))
            QDir().mkpath(folder + "/" + it.key());
        else
            writeBytes(folder + "/" + it.key(), it.value());
    }
}

class FolderBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        places = dir.filePath("places");
        QDir().mkpath(places);
    }
    void TearDown() override { FolderSwap::setStepHook(nullptr); }

    // The user's own items beside the name, with names like the program's: they must survive.
    void canaries(const QString& name) {
        writeBytes(places + "/" + name + ".old/keep", "mine");
        writeBytes(places + "/.veltrano-" + name + "/keep", "mine");
        writeBytes(places + "/." + name + ".saving/keep", "mine");
        writeBytes(places + "/spinner.old/keep", "mine");
        writeBytes(dir.filePath("outside/keep"), "mine");
    }
    QStringList canariesLost(const QString& name) const {
        QStringList lost;
        for (const QString& c : {places + "/" + name + ".old/keep", places + "/.veltrano-" + name + "/keep",
                                 places + "/." + name + ".saving/keep", places + "/spinner.old/keep",
                                 dir.filePath("outside/keep")}) {
            QFile f(c);
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != "mine")
                lost << c;
        }
        return lost;
    }
    // What the program left beside the name (its build and aside folders, lock files).
    QStringList leftovers(const QString& name) const {
        QStringList out;
        for (const QString& item : PathBytes::list(places)) {
            if (item.startsWith("." + name + ".saving-") || item.startsWith("." + name + ".old-"))
                out << item;
        }
        return out;
    }

    QTemporaryDir dir;
    QString places;
};

// A new name, a folder replaced (a private one, one behind a link), a file replaced and a link to
// nothing (the folder is made where it leads): until the finish the old item stands as it was;
// after it the new folder, the link kept, the permissions of the folder replaced kept and a new
// one's those of any new folder (or fewer, where asked).
TEST_F(FolderBuildTest, TheNewFolderTakesTheNameOnlyAtTheFinish) {
    const struct {
        const char* what;
        const char* name;
        const char* old; // "folder", "file" or nothing
        mode_t oldMode;
        const char* linkTo;
        mode_t atMost;
        mode_t expected; // 0: that of a new folder
    } cases[] = {
        {"a new name", "fresh", nullptr, 0, nullptr, 07777, 0},
        {"a new name, of a private folder's copy", "private copy", nullptr, 0, nullptr, 0700, 0700},
        {"a folder", "older", "folder", 0755, nullptr, 07777, 0755},
        {"a private folder", "closed", "folder", 0700, nullptr, 07777, 0700},
        {"a folder behind a link", "link", "folder", 0750, "real", 07777, 0750},
        {"a file", "plain file", "file", 0644, nullptr, 07777, 0},
        {"a link to nothing yet", "dangling", nullptr, 0, "nowhere", 07777, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString named = places + "/" + c.name;
        const QString place = c.linkTo ? places + "/" + c.linkTo : named;
        canaries(c.name);
        if (c.old && QByteArray(c.old) == "folder") {
            fill(place, kOld);
            ASSERT_EQ(::chmod(QFile::encodeName(place).constData(), c.oldMode), 0);
        } else if (c.old) {
            writeBytes(place, "a file");
        }
        if (c.linkTo) {
            ASSERT_TRUE(QFile::link(c.linkTo, named));
        }
        const Tree before = c.old && QByteArray(c.old) == "folder" ? treeOf(place) : Tree();
        FolderBuild build;
        QString why;
        ASSERT_TRUE(build.begin(named, &why)) << why.toStdString();
        EXPECT_EQ(build.place(), place);
        build.keepAtMost(c.atMost);
        fill(build.built(), kNew);
        if (c.old && QByteArray(c.old) == "folder") {
            EXPECT_EQ(treeOf(place), before) << "the old folder stands until the finish";
        }
        ASSERT_TRUE(build.finish(&why)) << why.toStdString();
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        EXPECT_EQ(treeOf(place), kNew);
        EXPECT_EQ(QFileInfo(named).isSymLink(), c.linkTo != nullptr);
        EXPECT_EQ(modeOf(place), c.expected ? c.expected : newFolderMode()) << std::oct << modeOf(place);
        EXPECT_EQ(leftovers(c.name), QStringList());
        EXPECT_FALSE(PathBytes::exists(places + "/." + (c.linkTo ? c.linkTo : c.name) + ".veltrano-lock"));
        EXPECT_EQ(canariesLost(c.name), QStringList());
    }
}

// Abandoned (a failed or cancelled fill) or dropped: the old folder stays, nothing of the build.
TEST_F(FolderBuildTest, AnAbandonedBuildLeavesTheOldFolder) {
    fill(places + "/older", kOld);
    canaries("older");
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "abandoned");
        {
            FolderBuild build;
            QString why;
            ASSERT_TRUE(build.begin(places + "/older", &why)) << why.toStdString();
            fill(build.built(), kNew);
            if (!dropped)
                build.abandon();
        }
        EXPECT_EQ(treeOf(places + "/older"), kOld);
        EXPECT_EQ(leftovers("older"), QStringList());
        EXPECT_EQ(canariesLost("older"), QStringList());
    }
}

// Killed at every step of the build and the swap, with and without the one-step exchange, over an
// old folder and over a file of the chosen name: under the name stands the old item or the new
// folder, whole; the next build (which is abandoned here) puts back an old item that the swap left
// aside (a file too: it is not left hidden), removes what the killed one left, and nothing else.
TEST_F(FolderBuildTest, AKillAtAnyStepLeavesTheOldOrTheNewFolderWhole) {
    const QByteArray oldFile = "the user's own file";
    // What stands under the name: a folder's tree, or a file's bytes under the key "=".
    const auto standing = [&](const QString& place) {
        struct stat st;
        if (PathBytes::look(place, &st, false) && S_ISREG(st.st_mode)) {
            QFile f(place);
            return Tree{{"=", f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>")}};
        }
        return treeOf(place);
    };
    for (const bool overFile : {false, true}) {
        const Tree old = overFile ? Tree{{"=", oldFile}} : kOld;
        for (const bool exchange : {true, false}) {
            bool ended = false;
            for (int killAt = 1; !ended; ++killAt) {
                SCOPED_TRACE(QString("%1 over a %2, killed at step %3")
                                 .arg(exchange ? "exchange" : "aside", overFile ? "file" : "folder")
                                 .arg(killAt)
                                 .toStdString());
                ASSERT_LT(killAt, 50) << "the build never ended";
                const QString name = QString("older%1%2%3").arg(overFile).arg(exchange).arg(killAt);
                const QString place = places + "/" + name;
                if (overFile)
                    writeBytes(place, oldFile);
                else
                    fill(place, kOld);
                canaries(name);
                const int code = inChild([&] {
                    int steps = 0;
                    // Step 1 is the filling itself (half the new files are there).
                    auto step = [&] {
                        if (++steps == killAt)
                            std::raise(SIGKILL);
                    };
                    FolderSwap::setStepHook([&](FolderSwap::Step s) {
                        step();
                        return exchange || s != FolderSwap::Step::Exchange;
                    });
                    FolderBuild build;
                    QString why;
                    if (!build.begin(place, &why))
                        return 2;
                    writeBytes(build.built() + "/a.png", "new a");
                    step();
                    fill(build.built(), kNew);
                    return build.finish(&why) ? 0 : 3;
                });
                ASSERT_TRUE(code == 0 || code == -1) << code;
                ended = code == 0;
                const Tree now = standing(place);
                if (PathBytes::exists(place))
                    EXPECT_TRUE(now == old || now == kNew) << QStringList(now.keys()).join(",").toStdString();
                else
                    EXPECT_FALSE(exchange) << "the name stood empty";
                FolderBuild next;
                QString why;
                ASSERT_TRUE(next.begin(place, &why)) << why.toStdString();
                next.abandon();
                const Tree after = standing(place);
                EXPECT_TRUE(after == old || after == kNew) << QStringList(after.keys()).join(",").toStdString();
                if (!ended) {
                    EXPECT_TRUE(now.isEmpty() || after == now);
                }
                EXPECT_EQ(leftovers(name), QStringList());
                EXPECT_EQ(canariesLost(name), QStringList());
            }
        }
    }
}

// A look at the name, or the making of the new folder, that fails (a worn disk, no right to it, a
// full disk, ...): the build is refused with the system's words and the name, a failed look is
// never taken for a free name, and what stands there stays.
TEST_F(FolderBuildTest, AFailedCallIsToldAndChangesNothing) {
    SKIP_WITHOUT_READ_FAULTS();
    const struct {
        const char* what;
        const char* syscalls;
        bool ofTheName; // else of every path
    } calls[] = {
        {"the look at the name", "newfstatat,statx,lstat,stat", true},
        {"the new folder's making", "mkdir,mkdirat", false},
    };
    const struct {
        const char* name;
        int code;
    } errors[] = {{"EIO", EIO}, {"EACCES", EACCES}, {"EINVAL", EINVAL}, {"EFBIG", EFBIG}, {"ENOSPC", ENOSPC}};
    int n = 0;
    for (const auto& c : calls) {
        for (const auto& e : errors) {
            SCOPED_TRACE(std::string(c.what) + ", " + e.name);
            const QString name = QString("older%1").arg(++n);
            const QString place = places + "/" + name;
            fill(place, kOld);
            const QStringList faulted = c.ofTheName ? QStringList{place} : QStringList();
            const int result = ReadFault::runFailingWhen(faulted, c.syscalls, e.name, "", [&]() -> int {
                FolderBuild build;
                QString why;
                if (build.begin(place, &why))
                    return 1;
                if (!why.contains(place) || !why.contains(PathBytes::errorText(e.code))) {
                    std::fprintf(stderr, "said \"%s\"\n", qPrintable(why));
                    return 2;
                }
                return 0;
            });
            EXPECT_RAN_WITH_READ_FAULT(result);
            EXPECT_EQ(treeOf(place), kOld);
            EXPECT_EQ(leftovers(name), QStringList());
        }
    }
}

// On a read-only mount the build is refused, with why, before anything is fetched or copied.
TEST_F(FolderBuildTest, AReadOnlyMountRefusesTheBuild) {
    const QString mount = dir.filePath("ro");
    const int code = inChild([&]() -> int {
        if (!mountPrivateTmpfs(mount, "size=4m"))
            return 77;
        fill(mount + "/older", kOld);
        if (::mount(nullptr, QFile::encodeName(mount).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return 77;
        FolderBuild build;
        QString why;
        if (build.begin(mount + "/older", &why))
            return 1;
        if (!why.contains(mount + "/older") || !why.contains(PathBytes::errorText(EROFS))) {
            std::fprintf(stderr, "said \"%s\"\n", qPrintable(why));
            return 2;
        }
        return treeOf(mount + "/older") == kOld ? 0 : 3;
    });
    if (code == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, 0);
}

// On an exFAT stick (no permissions, no swap in one step) a folder is replaced all the same, and
// the one a build left aside is put back by the next.
TEST_F(FolderBuildTest, OnAnExfatStickTheFolderIsReplaced) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    const QString mount = dir.filePath("stick");
    QString why;
    const int result = CaseBlindDisk::run(
        mount, dir.filePath("stick.img"),
        [&]() -> int {
            fill(mount + "/Picons", kOld);
            FolderBuild build;
            QString error;
            if (!build.begin(mount + "/Picons", &error)) {
                std::fprintf(stderr, "not begun: %s\n", qPrintable(error));
                return 1;
            }
            fill(build.built(), kNew);
            if (!build.finish(&error)) {
                std::fprintf(stderr, "not finished: %s\n", qPrintable(error));
                return 2;
            }
            if (treeOf(mount + "/Picons") != kNew)
                return 3;
            for (const QString& item : PathBytes::list(mount)) {
                if (item.startsWith(".Picons.")) {
                    std::fprintf(stderr, "left %s\n", qPrintable(item));
                    return 4;
                }
            }
            return 0;
        },
        &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
}

// FIFOs and a socket in the old folder and in the new one: nothing waits on them, the old go with
// their folder, and the new stand in the new folder (a copy that should leave them out does so
// itself).
TEST_F(FolderBuildTest, PipesAndSocketsDoNotStopIt) {
    const QString place = places + "/older";
    fill(place, kOld);
    ASSERT_EQ(::mkfifo(QFile::encodeName(place + "/old pipe").constData(), 0644), 0);
    FolderBuild build;
    QString why;
    ASSERT_TRUE(build.begin(place, &why)) << why.toStdString();
    fill(build.built(), kNew);
    ASSERT_EQ(::mkfifo(QFile::encodeName(build.built() + "/new pipe").constData(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(build.built() + "/sock");
    ASSERT_LT(size_t(sockPath.size()), sizeof at.sun_path);
    std::memcpy(at.sun_path, sockPath.constData(), size_t(sockPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_TRUE(build.finish(&why)) << why.toStdString();
    ::close(sock);
    EXPECT_TRUE(PathBytes::exists(place + "/new pipe"));
    EXPECT_FALSE(PathBytes::exists(place + "/old pipe"));
    EXPECT_EQ(leftovers("older"), QStringList());
}

// The question before a name is replaced names what is replaced: through a link (or a chain of
// them), the link and the item it leads to.
TEST_F(FolderBuildTest, TheQuestionNamesWhatALinkLeadsTo) {
    fill(places + "/folder", kOld);
    writeBytes(places + "/file", "a file");
    ASSERT_TRUE(QFile::link("folder", places + "/to folder"));
    ASSERT_TRUE(QFile::link("to folder", places + "/to to folder"));
    ASSERT_TRUE(QFile::link("file", places + "/to file"));
    ASSERT_TRUE(QFile::link("nowhere", places + "/to nothing"));
    const QString at = QFileInfo(places).canonicalFilePath();
    const struct {
        const char* name;
        QString question;
    } cases[] = {
        {"new", QString()},
        {"folder", "folder already exists.\nDo you want to replace it?"},
        {"file", "file already exists.\nDo you want to replace it?"},
        {"to folder",
         "\"to folder\" is a link to \"" + at + "/folder\". Do you want to replace that folder?"},
        {"to to folder",
         "\"to to folder\" is a link to \"" + at + "/folder\". Do you want to replace that folder?"},
        {"to file", "\"to file\" is a link to \"" + at + "/file\". Do you want to replace that file?"},
        {"to nothing", "\"to nothing\" is a link to \"" + at +
                           "/nowhere\", which is not there. Do you want to make that folder?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderBuild::replaceQuestion(places + "/" + c.name), c.question) << c.name;
}

// Where the file system cannot swap in one step: a build killed between the two renames, then a
// folder made by hand under the name before the next build. The old folder aside is no leftover
// of a finished swap: the next build keeps it under a name the user sees and says where; a build
// killed once the new folder took the name leaves an old folder that does go. The settings save's
// way through recover() does the same.
TEST_F(FolderBuildTest, AnOldFolderAsideIsKeptWhereAFolderWasMadeSince) {
    const Tree byHand{{"mine.txt", "made by hand"}};
    const struct {
        const char* what;
        FolderSwap::Step killAt;
        bool madeByHand;
        bool viaRecover;
        bool kept;
    } cases[] = {
        {"cut between the renames, a folder made since", FolderSwap::Step::OldAside, true, false, true},
        {"the same, through recover()", FolderSwap::Step::OldAside, true, true, true},
        {"the new folder in place, the old one not yet gone", FolderSwap::Step::NewInPlace, false, false,
         false},
        {"the same, through recover()", FolderSwap::Step::NewInPlace, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString("spinner%1%2").arg(int(c.killAt)).arg(c.viaRecover);
        const QString place = places + "/" + name;
        fill(place, kOld);
        const int code = inChild([&] {
            FolderSwap::setStepHook([&](FolderSwap::Step s) {
                if (s == c.killAt)
                    std::raise(SIGKILL);
                return s != FolderSwap::Step::Exchange;
            });
            FolderBuild build;
            QString why;
            if (!build.begin(place, &why))
                return 2;
            fill(build.built(), kNew);
            return build.finish(&why) ? 0 : 3;
        });
        ASSERT_EQ(code, -1) << "killed";
        if (c.madeByHand) {
            ASSERT_FALSE(PathBytes::exists(place));
            fill(place, byHand);
        }
        const Tree standing = treeOf(place);
        QStringList kept;
        QString notice;
        if (c.viaRecover) {
            kept = FolderSwap::recover(FolderSwap::resolve(place));
        } else {
            FolderBuild next;
            QString why;
            ASSERT_TRUE(next.begin(place, &why)) << why.toStdString();
            kept = next.kept();
            notice = next.keptNotice();
            next.abandon();
        }
        EXPECT_EQ(treeOf(place), standing) << "what stands under the name stays";
        EXPECT_EQ(leftovers(name), QStringList());
        const QString copy = QFileInfo(places).canonicalFilePath() + "/" + name + " (old copy)";
        if (c.kept) {
            EXPECT_EQ(kept, QStringList{copy});
            EXPECT_EQ(treeOf(copy), kOld);
            if (!c.viaRecover) {
                EXPECT_EQ(notice, "An older copy of \"" + FolderSwap::resolve(place) +
                                      "\", left by a save that was cut short, was kept as \"" + copy + "\".");
            }
            // Kept for good: a later build leaves it alone.
            EXPECT_EQ(FolderSwap::recover(FolderSwap::resolve(place)), QStringList());
            EXPECT_EQ(treeOf(copy), kOld);
        } else {
            EXPECT_EQ(kept, QStringList());
            EXPECT_EQ(notice, QString());
            EXPECT_FALSE(PathBytes::exists(copy));
            EXPECT_EQ(standing, kNew);
        }
    }
}

// Long names are counted in the bytes the disk stores: any name the disk takes (up to 255 bytes) is
// replaced, its build beside it under a shortened name; a longer one is refused with the system's
// words and the name, and nothing is made beside it.
TEST_F(FolderBuildTest, ALongNonAsciiNameIsReplacedOrRefusedWhole) {
    const struct {
        int letters; // "ä", two bytes each
        bool fits;
    } cases[] = {{118, true}, {125, true}, {127, true}, {128, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        const QString place = places + "/" + QString(c.letters, QChar(0xE4));
        if (c.fits)
            fill(place, kOld);
        FolderBuild build;
        QString why;
        ASSERT_EQ(build.begin(place, &why), c.fits) << why.toStdString();
        if (c.fits) {
            fill(build.built(), kNew);
            ASSERT_TRUE(build.finish(&why)) << why.toStdString();
            EXPECT_EQ(treeOf(place), kNew);
        } else {
            EXPECT_TRUE(why.contains(place)) << why.toStdString();
            EXPECT_TRUE(why.contains(PathBytes::errorText(ENAMETOOLONG))) << why.toStdString();
        }
        EXPECT_EQ(PathBytes::list(places).filter(QRegularExpression("^\\.")), QStringList());
    }
}

} // namespace folder_build
} // namespace
