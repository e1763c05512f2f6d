// Packages downloaded from a feed: a file that is there is replaced, in one step and keeping its
// mode; where the name is a link, the link stays and the file it names gets the package.
#include "control/FeedDownload.h"

#include "support/TestHttpServer.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
namespace feed_download {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

TEST(FeedDownloadPlaces, APackageReplacesAFileAndGoesThroughALink) {
    // Larger than one piece of the copy, so that a package is put in place whole.
    QByteArray package(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < package.size(); ++i)
        package[i] = char(i * 131 % 251);
    TestHttpServer server([&package](const TestHttpServer::Request& r) {
        TestHttpServer::Reply reply;
        reply.body = r.target.endsWith(".ipk") ? package : QByteArray();
        reply.status = r.target.endsWith(".ipk") ? 200 : 404;
        return reply;
    });
    QTemporaryDir dir;
    const QString folder = dir.filePath("downloads");
    const QString elsewhere = dir.filePath("elsewhere");
    QDir().mkpath(folder);
    QDir().mkpath(elsewhere);
    writeFile(folder + "/plain_1.0_all.ipk", "an older package");
    QFile::setPermissions(folder + "/plain_1.0_all.ipk", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    writeFile(elsewhere + "/linked_1.0_all.ipk", "the file the link names");
    ASSERT_TRUE(QFile::link(elsewhere + "/linked_1.0_all.ipk", folder + "/linked_1.0_all.ipk"));
    ASSERT_TRUE(
        QFile::link(elsewhere + "/new_1.0_all.ipk", folder + "/new_1.0_all.ipk")); // names nothing yet

    FeedDownload download({{server.url("/feed/plain_1.0_all.ipk"), "plain_1.0_all.ipk"},
                           {server.url("/feed/linked_1.0_all.ipk"), "linked_1.0_all.ipk"},
                           {server.url("/feed/new_1.0_all.ipk"), "new_1.0_all.ipk"}},
                          folder);
    QSignalSpy finished(&download, &FeedDownload::finished);
    download.start();
    ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }, 120000));
    EXPECT_EQ(finished.first().at(0).toInt(), 3)
        << finished.first().at(1).toStringList().join("|").toStdString();

    EXPECT_EQ(contentOf(folder + "/plain_1.0_all.ipk"), package);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder + "/plain_1.0_all.ipk").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file replaced keeps its mode";
    for (const char* name : {"linked_1.0_all.ipk", "new_1.0_all.ipk"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFileInfo(folder + "/" + name).isSymLink()) << "the link stays";
        EXPECT_EQ(QFileInfo(folder + "/" + name).symLinkTarget(), elsewhere + "/" + name);
        EXPECT_EQ(contentOf(elsewhere + "/" + name), package);
    }
    const QStringList left = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    EXPECT_EQ(left, QStringList({"linked_1.0_all.ipk", "new_1.0_all.ipk", "plain_1.0_all.ipk"}))
        << "no part file stays";
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"linked_1.0_all.ipk", "new_1.0_all.ipk"}));
}

} // namespace feed_download
} // namespace
