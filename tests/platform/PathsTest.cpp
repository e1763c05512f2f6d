#include "platform/sys/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(Paths, TempFolderIsPrivateAndRemovedAtQuit) {
    const QString t = Paths::tempFolder();
    EXPECT_TRUE(t.endsWith("Veltrano_Temps"));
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

TEST(Paths, PrefsFolderAndBundleExist) {
    EXPECT_TRUE(QFileInfo(Paths::prefsFolder()).isDir());
    EXPECT_TRUE(QFileInfo(Paths::bundleFolder()).isDir());
}
