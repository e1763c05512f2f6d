#include "platform/sys/Paths.h"
#include "platform/sys/FileNames.h"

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
