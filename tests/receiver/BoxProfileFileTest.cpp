#include "receiver/BoxProfileFile.h"

#include "receiver/BoxesPrefs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/QtPrinting.h"

namespace {

TEST(BoxProfileFile, ExportThenImportGivesBackEveryCell) {
    QTemporaryDir dir;
    QStringList a = BoxesPrefs::Parse("Box, one,10.0.0.1,80,root,p%w").first();
    a[BoxesPrefs::Tuners] = QStringLiteral("Tuner A") + QChar(0) + QStringLiteral("Tuner B");
    const QStringList b = BoxesPrefs::Parse("Zweite Box ü,10.0.0.2,8080,admin,").first();
    const QString text = BoxesPrefs::Build({a, b});
    const QString path = dir.filePath(BoxProfileFile::SuggestedName());
    ASSERT_TRUE(BoxProfileFile::Write(path, text));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, text.toUtf8());
    EXPECT_FALSE(bytes.endsWith('\r'));

    const auto back = BoxProfileFile::Read(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(BoxesPrefs::Parse(*back), QList<QStringList>({a, b}));
}

TEST(BoxProfileFile, EmptyListWritesAnEmptyFileAndReplacesAnOldOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.vlt");
    ASSERT_TRUE(BoxProfileFile::Write(path, "old content"));
    ASSERT_TRUE(BoxProfileFile::Write(path, QString()));
    EXPECT_EQ(QFile(path).size(), 0);
}

// The file holds passwords: only its owner reads it, also in place of an export others could read.
TEST(BoxProfileFile, WrittenForTheOwnerOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.vlt");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    ASSERT_TRUE(
        old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(BoxProfileFile::Write(path, "Box,10.0.0.1,80,root,secret"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(BoxProfileFile, FailuresAreReported) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(BoxProfileFile::Write(dir.filePath("missing/folder/p.vlt"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(BoxProfileFile::Read(dir.filePath("nope.vlt")).has_value());
}

TEST(BoxProfileFile, PasswordsAreNoticed) {
    EXPECT_FALSE(BoxProfileFile::HasPasswords(BoxesPrefs::Parse("A,1,80,root,\rB,2,80,root,")));
    EXPECT_TRUE(BoxProfileFile::HasPasswords(BoxesPrefs::Parse("A,1,80,root,\rB,2,80,root,secret")));
}

} // namespace
