#include "platform/sys/Paths.h"
#include "platform/sys/FileNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <unistd.h>

TEST(Paths, TempFolderIsPrivateAndRemovedAtQuit) {
    const QString t = Paths::tempFolder();
    EXPECT_TRUE(QFileInfo(t).fileName().startsWith("Veltrano_Temps-" + QString::number(::getpid()) + "-"))
        << t.toStdString();
    QFileInfo fi(t);
    ASSERT_TRUE(fi.isDir());
    EXPECT_EQ(fi.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    QFile f(t + "/x.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Paths::removeTempFolder();
    EXPECT_FALSE(QFileInfo::exists(t));
}

// Runs that crashed leave their folders; a start removes those whose process is gone and keeps
// those of instances that still run, and whatever is not a folder of ours.
TEST(Paths, LeftoverTempFoldersOfEndedRunsAreRemoved) {
    const QString root = qEnvironmentVariable("VELTRANO_TEMP_ROOT");
    ASSERT_FALSE(root.isEmpty());
    QProcess ended;
    ended.start("/bin/true");
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString dead = root + "/Veltrano_Temps-" + QString::number(endedPid) + "-ab12cd";
    const QString running = root + "/Veltrano_Temps-" + QString::number(::getppid()) + "-ef34gh";
    const QString foreign = root + "/Veltrano_Temps-notours";
    for (const QString& dir : {dead, running, foreign})
        ASSERT_TRUE(QDir().mkpath(dir + "/Settings Folder"));
    const QString own = Paths::tempFolder();
    Paths::removeLeftoverTempFolders();
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_TRUE(QFileInfo::exists(own));
    for (const QString& dir : {running, foreign})
        QDir(dir).removeRecursively();
}

TEST(Paths, PrefsFolderAndBundleExist) {
    EXPECT_TRUE(QFileInfo(Paths::prefsFolder()).isDir());
    EXPECT_TRUE(QFileInfo(Paths::bundleFolder()).isDir());
    // A build tree beside the source has the source's scripts, and its first start offers the demo.
    EXPECT_TRUE(Paths::runsFromSourceTree());
}

// One rule for every outside name that is joined to a folder (listings, settings files).
TEST(FileNames, PlainNamesStayInTheirFolder) {
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"lamedb", true}, {"Tatort...ts", true}, {".hidden", true},      {"userbouquet.a b.tv", true},
        {"", false},      {".", false},          {"..", false},          {"a/b", false},
        {"/etc", false},  {"a\\b", false},       {"line\nbreak", false}, {"nul\x01", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNames::isPlain(QString::fromUtf8(c.name)), c.plain) << c.name;
}
