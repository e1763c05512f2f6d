#include "platform/sys/Paths.h"
#include "platform/sys/FileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

TEST(Paths, TempFolderIsPrivateAndRemovedAtQuit) {
    const QString t = Paths::tempFolder();
    EXPECT_TRUE(QFileInfo(t).fileName().startsWith("Veltrano_Temps-" + QString::number(::getpid()) + "-"))
        << t.toStdString();
    QFileInfo fi(t);
    ASSERT_TRUE(fi.isDir());
    EXPECT_EQ(fi.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    QFile f(t + "/x.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Paths::removeTempFolder();
    EXPECT_FALSE(QFileInfo::exists(t));
}

// Runs that crashed leave their folders, in the temp root or, where that took none, in the
// preference folder; a start removes those whose process is gone and keeps those of instances that
// still run, and whatever is not a folder of ours.
TEST(Paths, LeftoverTempFoldersOfEndedRunsAreRemoved) {
    const QString temp = qEnvironmentVariable("VELTRANO_TEMP_ROOT");
    ASSERT_FALSE(temp.isEmpty());
    QProcess ended;
    ended.start("/bin/true");
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString own = Paths::tempFolder();
    for (const QString& root : {temp, Paths::prefsFolder()}) {
        SCOPED_TRACE(root.toStdString());
        const QString dead = root + "/Veltrano_Temps-" + QString::number(endedPid) + "-ab12cd";
        const QString running = root + "/Veltrano_Temps-" + QString::number(::getppid()) + "-ef34gh";
        const QString foreign = root + "/Veltrano_Temps-notours";
        for (const QString& dir : {dead, running, foreign})
            ASSERT_TRUE(QDir().mkpath(dir + "/Settings Folder"));
        Paths::removeLeftoverTempFolders();
        EXPECT_FALSE(QFileInfo::exists(dead));
        EXPECT_TRUE(QFileInfo::exists(running));
        EXPECT_TRUE(QFileInfo::exists(foreign));
        EXPECT_TRUE(QFileInfo::exists(own));
        for (const QString& dir : {running, foreign})
            QDir(dir).removeRecursively();
    }
}

// A temp root that takes no new folder (here a file stands under its name): the run's folder is
// made private in the preference folder instead, never under a name anyone could make first. In a
// run of its own, as the folder is made once per run.
TEST(Paths, ATempRootThatTakesNoFolderGivesAPrivateFolderInThePreferences) {
    if (qEnvironmentVariableIsSet("VELTRANO_TEMP_ROOT_IS_A_FILE")) {
        // Beside the run's folder, what the user keeps there stays when the folder goes.
        const QString canary = Paths::prefsFolder() + "/canary.txt";
        {
            QFile f(canary);
            if (!f.open(QIODevice::WriteOnly) || f.write("kept") != 4)
                ADD_FAILURE() << "no canary";
        }
        const QString t = Paths::tempFolder();
        QFileInfo fi(t);
        if (!t.startsWith(Paths::prefsFolder() + "/Veltrano_Temps-" + QString::number(::getpid()) + "-") ||
            !fi.isDir() || fi.isSymLink() || fi.ownerId() != ::getuid() ||
            (fi.permissions() &
             (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)))
            ADD_FAILURE() << "the run's folder is " << t.toStdString();
        Paths::removeTempFolder();
        EXPECT_FALSE(QFileInfo::exists(t));
        QFile f(canary);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == "kept");
        return;
    }
    QTemporaryDir dir;
    const QString root = dir.filePath("not-a-folder");
    {
        QFile f(root);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTRANO_TEMP_ROOT_IS_A_FILE", "1");
    env.insert("VELTRANO_TEMP_ROOT", root);
    env.insert("VELTRANO_CONFIG_DIR", dir.filePath("prefs"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=Paths.ATempRootThatTakesNoFolderGivesAPrivateFolderInThePreferences"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
    EXPECT_EQ(QDir(dir.filePath("prefs")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"canary.txt"});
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
