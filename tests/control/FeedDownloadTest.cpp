// Packages downloaded from a feed: a file that is there is replaced, in one step and keeping its
// mode; where the name is a link, the link stays and the file it names gets the package.
#include "control/FeedDownload.h"

#include "support/FileBytes.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace feed_download {

using FileBytes::contentOf;
using FileBytes::writeFile;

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

// What a download killed half-way left beside a package (its hidden part file) goes with the next
// download of that package; a part file that a running download holds, the user's own files of
// like names and a pipe stay, and nothing waits on the pipe. A package that cannot be written is
// told with its name and the system's words.
TEST(FeedDownloadPlaces, ALeftPartGoesNextTimeAndAFailedWriteIsTold) {
    TestHttpServer server([](const TestHttpServer::Request&) {
        TestHttpServer::Reply reply;
        reply.body = "the package";
        reply.status = 200;
        return reply;
    });
    QTemporaryDir dir;
    const QString folder = dir.filePath("downloads");
    QDir().mkpath(folder);
    const QString name = "pkg_1.0_all.ipk";
    const QString left = "." + name + ".0123abcd.part";
    const QString held = "." + name + ".89abcdef.part";
    const QString pipe = "." + name + ".fedcba98.part";
    const QStringList mine{"." + name + ".part", name + ".part", "." + name + ".0123ABCD.part",
                           ".other.ipk.0123abcd.part"};
    const QStringList made = QStringList(mine) << left << held;
    for (const QString& item : made)
        writeFile(folder + "/" + item, "kept");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/" + pipe).constData(), 0644), 0);
    const int holder = ::open(QFile::encodeName(folder + "/" + held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    // The second package's name is a link into a folder that is not there: it cannot be written.
    ASSERT_TRUE(QFile::link(dir.filePath("gone/unwritable.ipk"), folder + "/unwritable.ipk"));

    FeedDownload download({{server.url("/feed/" + name), name}, {server.url("/feed/unwritable.ipk"), "unwritable.ipk"}},
                          folder);
    QSignalSpy finished(&download, &FeedDownload::finished);
    download.start();
    ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }, 120000));
    ::close(holder);
    EXPECT_EQ(finished.first().at(0).toInt(), 1);
    const QStringList errors = finished.first().at(1).toStringList();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(folder + "/unwritable.ipk") && errors.first().contains("No such file"))
        << errors.first().toStdString();
    EXPECT_EQ(contentOf(folder + "/" + name), "the package");
    QStringList expected = QStringList(mine) << held << pipe << name << "unwritable.ipk";
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
              expected);
}

} // namespace feed_download
} // namespace
