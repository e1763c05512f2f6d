// What a file held when it was last written or read whole is known only while it is provably that
// file unchanged: a rewrite of the same size whose modification time is set back again, or another
// file moved to its name, is read anew.
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/sys/FileContents.h"

namespace {
namespace file_contents {

struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

void writeWhole(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The hash of bytes given in pieces is SHA-256's of them all, whatever the pieces; once a result
// is taken, the next bytes begin a new hash, and none at all is the hash of no bytes.
TEST(FileContents, Sha256OfPiecesIsThatOfTheirBytesAndBeginsAnewAfterEachResult) {
    const QByteArray big(200 * 1024 + 7, 'b');
    const QList<QList<QByteArray>> cases = {
        {},
        {""},
        {"#NAME Favourites\n"},
        {"#NAME ", "Favourites", "\n", "", "#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n"},
        {big, "tail"},
    };
    FileContents::Sha256 reused;
    for (const QList<QByteArray>& pieces : cases) {
        QByteArray whole;
        for (const QByteArray& p : pieces)
            whole += p;
        SCOPED_TRACE(whole.left(40).toStdString());
        FileContents::Sha256 fresh;
        for (const QByteArray& p : pieces) {
            fresh.add(p);
            reused.add(p);
        }
        EXPECT_EQ(fresh.result(), sha256(whole));
        EXPECT_EQ(reused.result(), sha256(whole));
        // Taken again with nothing given since: the hash of no bytes.
        EXPECT_EQ(fresh.result(), sha256(QByteArray()));
    }
}

TEST(FileContents, AFileIsKnownOnlyWhileItIsTheOneNoted) {
    QTemporaryDir dir;
    const QString file = dir.filePath("lamedb");
    writeWhole(file, "old text\n");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Hashed on a thread of its own while the Hashing lives, and done once it ends.
        const FileContents::Hashing hashing;
        FileContents::noteOpen(f.handle(), bytes);
    }
    EXPECT_EQ(FileContents::known(statOf(file)), sha256("old text\n"));

    // Its rights changed alone: still what it held.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    EXPECT_FALSE(FileContents::known(statOf(file)).has_value());
    FileContents::rightsChanged(file);
    EXPECT_EQ(FileContents::known(statOf(file)), sha256("old text\n"));

    // Rewritten with other bytes of the same size, its times put back: read anew.
    const struct stat before = statOf(file);
    writeWhole(file, "new text\n");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    ASSERT_EQ(statOf(file).st_size, before.st_size);
    EXPECT_FALSE(FileContents::known(statOf(file)).has_value());

    // Another file moved to its name.
    const QString other = dir.filePath("other");
    writeWhole(other, "old text\n");
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
    EXPECT_FALSE(FileContents::known(statOf(file)).has_value());
}

// A save asks what a file it wrote holds while the thread that hashes it still lives, before a
// wake was due: the answer waits for that file's pieces alone, in the order given.
TEST(FileContents, AFileWrittenInPiecesIsKnownWhileItsHashingLives) {
    QTemporaryDir dir;
    {
        const FileContents::Hashing hashing;
        QList<QPair<QString, QByteArray>> files;
        for (int i = 0; i < 3; ++i) {
            const QString file = dir.filePath(QStringLiteral("userbouquet.%1.tv").arg(i));
            FileContents::HashOfPieces hash;
            QByteArray bytes;
            for (int piece = 0; piece < 5; ++piece) {
                const QByteArray text =
                    QByteArray("#SERVICE 1:0:1:") + QByteArray::number(i * 10 + piece) + "\n";
                hash.add(text);
                bytes += text;
            }
            writeWhole(file, bytes);
            hash.noteFor(statOf(file));
            files.append({file, bytes});
        }
        for (const auto& [file, bytes] : files)
            EXPECT_EQ(FileContents::known(statOf(file)), sha256(bytes)) << file.toStdString();
    }

    // Given partly after its Hashing ended: the rest at once, after what was given before.
    const QString late = dir.filePath("late");
    {
        std::optional<FileContents::Hashing> hashing;
        hashing.emplace();
        FileContents::HashOfPieces hash;
        hash.add("before ");
        hashing.reset();
        hash.add("after");
        writeWhole(late, "before after");
        hash.noteFor(statOf(late));
    }
    EXPECT_EQ(FileContents::known(statOf(late)), sha256("before after"));

    // Without a Hashing, nothing: no record follows that would ask, neither of what is written nor
    // of what is read.
    const QString alone = dir.filePath("alone");
    {
        FileContents::HashOfPieces hash;
        hash.add("one ");
        hash.add("two");
        writeWhole(alone, "one two");
        hash.noteFor(statOf(alone));
    }
    EXPECT_FALSE(FileContents::known(statOf(alone)).has_value());
    {
        QFile f(alone);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        FileContents::noteOpen(f.handle(), f.readAll());
    }
    EXPECT_FALSE(FileContents::known(statOf(alone)).has_value());
}

} // namespace file_contents
} // namespace
