// A feed download's part file emptied, removed or replaced while the package arrives: the download
// is written into the file it made, never through a link or into a FIFO, the package file there
// stays as it was where the part is no longer the download's, and what took the part's name stays.
#include "control/FeedDownload.h"
#include "platform/sys/PathBytes.h"

#include "support/CaseBlindDisk.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace feed_part_replaced {

using FileBytes::contentOf;
using FileBytes::writeFile;

// Each case gets a folder and a server of its own. The server's handler is the hook: while the
// download waits for its answer, the handler finds the part file, swaps it and then sends the
// package, so the swap comes before the first byte without any timing. Afterwards the test looks
// at the user's file, the package file and the part's name.
TEST(FeedPartReplaced, APartFileTakenAwayMidDownloadLosesNothingAndIsNotWrittenThrough) {
    // The bytes repeat every 253, which divides no power of two, so a block of such a size lost or
    // written twice shifts the pattern and shows in the comparison.
    QByteArray package(256 * 1024 + 5, Qt::Uninitialized);
    for (qsizetype i = 0; i < package.size(); ++i)
        package[i] = char(i * 37 % 253);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Lies outside the download folders and is written anew for each case, so a write through the
    // link in one case cannot spoil the next.
    const QString users = dir.filePath("users-file");
    // What decides arrives is whether the part's name still leads to the file the download made.
    // Emptying keeps that file, and nothing had been written to it yet, so the package can still
    // arrive. The other cases unlink the name first and put something else, or nothing, in its
    // place.
    const struct {
        const char* what;
        std::function<void(const QByteArray& part)> replace;
        bool arrives;
    } cases[] = {
        {"emptied", [](const QByteArray& part) { ::truncate(part.constData(), 0); }, true},
        {"removed", [](const QByteArray& part) { ::unlink(part.constData()); }, false},
        {"a link to a file of the user's",
         [&users](const QByteArray& part) {
             ::unlink(part.constData());
             ::symlink(QFile::encodeName(users).constData(), part.constData());
         },
         false},
        {"a FIFO",
         [](const QByteArray& part) {
             ::unlink(part.constData());
             ::mkfifo(part.constData(), 0600);
         },
         false},
        {"a folder",
         [](const QByteArray& part) {
             ::unlink(part.constData());
             ::mkdir(part.constData(), 0700);
         },
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(users, "the user's own");
        const QString folder = dir.filePath("downloads" + QString::number(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + "/pkg_1.0_all.ipk", "an older package");
        // Declared before the server, whose handler writes to it by reference, so it is destroyed
        // after the server.
        QString replacedPart;
        // The request comes once the part file is made: it is replaced before any byte arrives.
        TestHttpServer server([&](const TestHttpServer::Request&) {
            // The part's name has a piece in the middle that the test cannot know, so it is found
            // by its start and end. The older package does not match, as its name has no leading
            // dot.
            for (const QString& item : PathBytes::list(folder)) {
                if (item.startsWith(".pkg_1.0_all.ipk.") && item.endsWith(".part")) {
                    replacedPart = folder + "/" + item;
                    c.replace(PathBytes::encode(replacedPart));
                }
            }
            TestHttpServer::Reply reply;
            reply.body = package;
            return reply;
        });
        FeedDownload download({{server.url("/feed/pkg_1.0_all.ipk"), "pkg_1.0_all.ipk"}}, folder);
        QSignalSpy finished(&download, &FeedDownload::finished);
        download.start();
        ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }, 120000));
        // Without this a handler that found no part file would leave the download undisturbed, and
        // the case would check nothing.
        ASSERT_FALSE(replacedPart.isEmpty());
        const QStringList errors = finished.first().at(1).toStringList();
        EXPECT_EQ(contentOf(users), "the user's own") << "nothing is written through a link";
        if (c.arrives) {
            // The signal's first argument is the number of packages that arrived, the second the
            // list of errors.
            EXPECT_EQ(finished.first().at(0).toInt(), 1) << errors.join("|").toStdString();
            EXPECT_EQ(contentOf(folder + "/pkg_1.0_all.ipk"), package);
            EXPECT_FALSE(PathBytes::exists(replacedPart));
            continue;
        }
        EXPECT_EQ(finished.first().at(0).toInt(), 0);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first(), "Could not write " + folder + "/pkg_1.0_all.ipk: its download file \"" +
                                      replacedPart + "\" was removed or replaced meanwhile");
        struct stat st;
        // The name itself is looked at, as reading the content alone would also succeed through a
        // link to a file with the same text.
        ASSERT_TRUE(PathBytes::linkStat(folder + "/pkg_1.0_all.ipk", &st));
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the package file is no link, FIFO or folder now";
        EXPECT_EQ(contentOf(folder + "/pkg_1.0_all.ipk"), "an older package");
        // Only the removed part leaves its name free; a link, FIFO or folder put there must still
        // exist. The std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(PathBytes::exists(replacedPart), std::string(c.what) != "removed")
            << "what took the part's name stays";
    }
}

// The downloads' folder on a read-only mount, on a full one (no file can be made) and on an exFAT
// stick: the first two are told with the package's name and the system's words, with nothing
// left; on the stick the package replaces the older one.
TEST(FeedPartReplaced, AReadOnlyOrFullMountIsToldAndAnExfatStickTakesThePackage) {
    // Well below the 1 MB of the mounts used here, so on the full one the lack of inodes stops the
    // download, not the lack of space.
    const QByteArray package(70 * 1024 + 3, 'p');
    TestHttpServer server([&package](const TestHttpServer::Request&) {
        TestHttpServer::Reply reply;
        reply.body = package;
        return reply;
    });
    const QString url = server.url("/feed/pkg_1.0_all.ipk");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The one download's errors, or "ok".
    const auto downloadInto = [&url](const QString& folder) -> QString {
        FeedDownload download({{url, "pkg_1.0_all.ipk"}}, folder);
        QSignalSpy finished(&download, &FeedDownload::finished);
        download.start();
        // This text equals neither "ok" nor an expected error, so a download that hangs fails the
        // caller's comparison.
        if (!waitUntil([&] { return finished.count() > 0; }, 120000))
            return "not finished";
        return finished.first().at(0).toInt() == 1 ? QString("ok") : finished.first().at(1).toStringList().join("|");
    };
    const struct {
        const char* what;
        const char* options;
        bool readOnly;
        int error;
    } cases[] = {{"read-only", "size=1m", true, EROFS}, {"no file can be made", "size=1m,nr_inodes=3", false, ENOSPC}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString mount = dir.filePath(c.readOnly ? "ro" : "full");
        // The mount and the checks on it run in a child process. A failed EXPECT there would not
        // reach this process, so the child answers with a number and prints what was said to
        // stderr.
        const int code = inChild([&]() -> int {
            if (!mountPrivateTmpfs(mount, c.options))
                return 77;
            writeFile(mount + "/pkg_1.0_all.ipk", "an older package");
            // The root takes one inode and the package one: the third goes to a folder.
            ::mkdir(QFile::encodeName(mount + "/taken").constData(), 0700);
            // The remount comes last, since the older package and the folder could not be made on
            // a read-only mount.
            if (c.readOnly &&
                ::mount(nullptr, QFile::encodeName(mount).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return 77;
            const QString said = downloadInto(mount);
            const QString expected = "Could not write " + mount + "/pkg_1.0_all.ipk: " + PathBytes::errorText(c.error);
            if (said != expected) {
                std::fprintf(stderr, "said \"%s\"\n", qPrintable(said));
                return 1;
            }
            if (contentOf(mount + "/pkg_1.0_all.ipk") != "an older package")
                return 2;
            // The older package and "taken" make two. The list includes names with a leading dot,
            // so a part file left behind would be a third entry and give 3.
            return PathBytes::list(mount).size() == 2 ? 0 : 3;
        });
        // The skip returns from the whole test, so the stick is not tried either.
        if (code == 77)
            GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(code, 0) << "1: not told so, 2: the older package changed, 3: something was left";
    }

    SKIP_WITHOUT_CASE_BLIND_DISK();
    const QString stick = dir.filePath("stick");
    QString why;
    const int result = CaseBlindDisk::run(
        stick, dir.filePath("stick.img"),
        [&]() -> int {
            // exFAT keeps neither Unix modes nor symbolic links, so the older package has to be
            // replaced without their help.
            writeFile(stick + "/pkg_1.0_all.ipk", "an older package");
            const QString said = downloadInto(stick);
            if (said != "ok") {
                std::fprintf(stderr, "said \"%s\"\n", qPrintable(said));
                return 1;
            }
            if (contentOf(stick + "/pkg_1.0_all.ipk") != package)
                return 2;
            // The whole list is compared: a part file left beside the package would give 3.
            return PathBytes::list(stick) == QStringList{"pkg_1.0_all.ipk"} ? 0 : 3;
        },
        &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
}

} // namespace feed_part_replaced
} // namespace
