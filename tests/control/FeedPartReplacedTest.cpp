// A feed download's part file emptied, removed or replaced while the package arrives: the download
// is written into the file it made, never through a link or into a FIFO, the package file there
// stays as it was where the part is no longer the download's, and what took the part's name stays.
#include "control/FeedDownload.h"
#include "platform/sys/PathBytes.h"

#include "support/TestHttpServer.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace feed_part_replaced {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

TEST(FeedPartReplaced, APartFileTakenAwayMidDownloadLosesNothingAndIsNotWrittenThrough) {
    QByteArray package(256 * 1024 + 5, Qt::Uninitialized);
    for (qsizetype i = 0; i < package.size(); ++i)
        package[i] = char(i * 37 % 253);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString users = dir.filePath("users-file");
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
        QString replacedPart;
        // The request comes once the part file is made: it is replaced before any byte arrives.
        TestHttpServer server([&](const TestHttpServer::Request&) {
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
        ASSERT_FALSE(replacedPart.isEmpty());
        const QStringList errors = finished.first().at(1).toStringList();
        EXPECT_EQ(contentOf(users), "the user's own") << "nothing is written through a link";
        if (c.arrives) {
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
        ASSERT_TRUE(PathBytes::linkStat(folder + "/pkg_1.0_all.ipk", &st));
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the package file is no link, FIFO or folder now";
        EXPECT_EQ(contentOf(folder + "/pkg_1.0_all.ipk"), "an older package");
        EXPECT_EQ(PathBytes::exists(replacedPart), std::string(c.what) != "removed")
            << "what took the part's name stays";
    }
}

} // namespace feed_part_replaced
} // namespace
