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

// The file holds the list's text byte for byte, with no byte-order mark: a first name that
// begins with U+FEFF (written EF BB BF) comes back with it, however many there are, and a file
// written without one reads as it was written.
TEST(BoxProfileFile, AFirstNameThatBeginsWithAZeroWidthNoBreakSpaceComesBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.vlt");
    const QChar feff(0xFEFF);
    const QString cases[] = {
        QString(feff) + "Box,10.0.0.1,80,root,",
        QString(feff) + feff + "Box,10.0.0.1,80,root,\rAttic,10.0.0.7,80,root,",
        "Box" + QString(feff) + ",10.0.0.1,80,root,",
        QString(feff),
        "Attic,10.0.0.7,80,root,\r" + QString(feff) + "Cellar,10.0.0.8,80,root,",
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(BoxProfileFile::Write(path, text));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), text.toUtf8());
        EXPECT_EQ(BoxProfileFile::Read(path), std::optional<QString>(text));
    }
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
