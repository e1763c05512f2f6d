// Writing picons: a write replaces the file of any letter case and never loses the old one on
// failure; new folders never take the place of anything.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "picons/PiconFiles.h"
#include "picons/PiconFolder.h"
#include "picons/PiconNames.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "receiver/GlobalsPicons.h"
#include "support/CaseBlindDisk.h"

#include <cstdio>
#include <functional>

namespace {

void putFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kRef = QStringLiteral("1:0:19:283d:3fb:1:c00000:0:0:0:");

} // namespace

// A lower-case file of the reference is replaced by the stored name, not doubled.
TEST(PiconFiles, AssignReplacesTheFileOfAnyCase) {
    QTemporaryDir dir;
    putFile(dir.filePath("1_0_19_283d_3fb_1_c00000_0_0_0.png"), "old");
    putFile(dir.filePath("source.png"), "new");
    PiconFolder folder(dir.path() + "/");
    QString error;
    const QString written = PiconFiles::assign(folder, dir.filePath("source.png"), PiconNames::fileName(kRef), &error);
    EXPECT_EQ(written, dir.filePath("1_0_19_283D_3FB_1_C00000_0_0_0.png")) << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{"1_0_19_283D_3FB_1_C00000_0_0_0.png", "source.png"}));
    EXPECT_EQ(bytesOf(written), "new");
    EXPECT_EQ(folder.fileOf(kRef), written);

    // A second write of the same service (a drop after a combine) leaves one file.
    putFile(dir.filePath("other.png"), "newer");
    PiconFiles::assign(folder, dir.filePath("other.png"), PiconNames::fileName(kRef.toUpper()), &error);
    EXPECT_EQ(QDir(dir.path()).entryList(QStringList{"1_0_19_*"}, QDir::Files, QDir::IgnoreCase).size(), 1);
    EXPECT_EQ(bytesOf(written), "newer");
}

// Whatever stops the copy, the old picon stays as it was and the failure is told.
TEST(PiconFiles, FailedAssignKeepsTheOldPicon) {
    QTemporaryDir dir;
    const QString old = dir.filePath("1_0_19_283D_3FB_1_C00000_0_0_0.png");
    putFile(old, "old");
    PiconFolder folder(dir.path());
    QString error;
    EXPECT_EQ(PiconFiles::assign(folder, dir.filePath("gone.png"), PiconNames::fileName(kRef), &error), "");
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(bytesOf(old), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"1_0_19_283D_3FB_1_C00000_0_0_0.png"})
        << "no temporary file left behind";
}

TEST(PiconFiles, ReadOnlyFolderKeepsTheOldPicon) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    QTemporaryDir dir;
    const QString old = dir.filePath("1_0_19_283D_3FB_1_C00000_0_0_0.png");
    putFile(old, "old");
    PiconFolder folder(dir.path());
    QString error;
    putFile(dir.filePath("../picon-source.png"), "new");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(PiconFiles::assign(folder, dir.filePath("../picon-source.png"), PiconNames::fileName(kRef), &error), "");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(bytesOf(old), "old");
    QFile::remove(dir.filePath("../picon-source.png"));
}

// A picon folder lists files named in Latin-1 bytes under those bytes (two that Qt would spell
// alike stay two), finds them in any letter case, and the pictures open.
TEST(PiconFiles, FolderListsPiconsNamedInBytes) {
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const struct {
        QByteArray file, upper;
        QColor colour;
    } cases[] = {{"caf\xe8.png", "CAF\xe8.PNG", Qt::blue},
                 {"caf\xe9.png", "CAF\xe9.PNG", Qt::red},
                 {"plain.png", "PLAIN.PNG", Qt::green}};
    for (const auto& c : cases) {
        QImage picture(2, 2, QImage::Format_ARGB32);
        picture.fill(c.colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const int fd =
            ::open((base + "/" + c.file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, png.constData(), size_t(png.size())), ssize_t(png.size()));
        ::close(fd);
    }
    PiconFolder folder(dir.path());
    EXPECT_EQ(folder.reload(), 3);
    QList<QByteArray> listed;
    for (const QString& file : folder.pngFiles())
        listed << PathBytes::encode(file);
    ASSERT_EQ(listed.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(listed[i], base + "/" + cases[i].file);
        const QString upper = PathBytes::decode(cases[i].upper);
        EXPECT_EQ(PathBytes::encode(folder.find(upper)), listed[i]);
        const QImage picture = Globals::OpenPictureWithAlpha(folder.find(upper));
        ASSERT_FALSE(picture.isNull()) << cases[i].file.toStdString();
        EXPECT_EQ(QColor(picture.pixel(0, 0)), cases[i].colour);
    }
    FolderWalk::removeTree(dir.path()); // beyond QTemporaryDir's own removal
}

// The new folder of a copy or a download may take the place of any item but the picon folder or
// one holding it, also where a link of the name leads there.
TEST(PiconFiles, NewFolderNeverTakesThePiconFoldersPlace) {
    QTemporaryDir dir;
    const QString picons = dir.filePath("set/picons");
    QDir().mkpath(picons);
    QDir().mkpath(dir.filePath("taken"));
    ASSERT_TRUE(QFile::link(picons, dir.filePath("to picons")));
    ASSERT_TRUE(QFile::link(dir.filePath("set"), dir.filePath("to set")));
    ASSERT_TRUE(QFile::link(dir.filePath("taken"), dir.filePath("to taken")));
    const struct {
        QString target;
        QString piconFolder;
        bool refused;
    } cases[] = {
        {dir.filePath("set/picons copy"), picons, false},
        {dir.filePath("taken"), picons, false},
        {dir.filePath("to taken"), picons, false},
        {picons, picons, true},
        {dir.filePath("set"), picons, true},
        {dir.filePath("SET/Picons"), picons, true},
        {dir.filePath("to picons"), picons, true},
        {dir.filePath("to set"), picons, true},
        {dir.filePath("set"), dir.filePath("to picons"), true},
        {"/", picons, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!PiconFiles::newFolderRefusal(c.target, c.piconFolder).isEmpty(), c.refused)
            << c.target.toStdString() << " for " << c.piconFolder.toStdString();
}

// Channel-name copies: a name given twice gets "_2"; a name from outside stays in the folder.
TEST(PiconFiles, CopiesUnderChannelNames) {
    QTemporaryDir dir;
    putFile(dir.filePath("a.png"), "a");
    putFile(dir.filePath("b.png"), "b");
    putFile(dir.filePath("c.png"), "c");
    QDir().mkdir(dir.filePath("out"));
    const QStringList failed = PiconFiles::copyAll({{dir.filePath("a.png"), PiconNames::channelForm("News")},
                                                    {dir.filePath("b.png"), PiconNames::channelForm("news")},
                                                    {dir.filePath("c.png"), PiconNames::channelForm("../x")},
                                                    {dir.filePath("gone.png"), "gone.png"}},
                                                   dir.filePath("out"));
    EXPECT_EQ(failed, QStringList{dir.filePath("gone.png")});
    const QStringList out = QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(out.size(), 3) << out.join(", ").toStdString();
    EXPECT_TRUE(out.contains("News.png") && out.contains("news_2.png"));
    EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));
    EXPECT_EQ(bytesOf(dir.filePath("out/news_2.png")), "b");
}

// The modes of copies: a new copy of a picon only its owner may read is the owner's alone, one of
// an ordinary picon is as any new file; a copy over a file of its name keeps that file's mode.
TEST(PiconFiles, CopiesGetTheModesACopyByHandGives) {
    QTemporaryDir dir;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const struct {
        const char* name;
        mode_t source;
        mode_t over; // 0: a new file
        mode_t expected;
    } cases[] = {
        {"private.png", 0600, 0, 0600},
        {"plain.png", 0644, 0, mode_t(0666 & ~mask & 0644)},
        {"over shared.png", 0600, 0664, 0664},
        {"over private.png", 0644, 0600, 0600},
    };
    QDir().mkdir(dir.filePath("out"));
    QList<QPair<QString, QString>> copies;
    for (const auto& c : cases) {
        const QString source = dir.filePath(c.name);
        putFile(source, "picon");
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), c.source), 0);
        if (c.over) {
            const QString old = dir.filePath(QString("out/") + c.name);
            putFile(old, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), c.over), 0);
        }
        copies.append({source, c.name});
    }
    EXPECT_EQ(PiconFiles::copyAll(copies, dir.filePath("out")), QStringList());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QString("out/") + c.name)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.expected) << std::oct << (st.st_mode & 0777);
        EXPECT_EQ(bytesOf(dir.filePath(QString("out/") + c.name)), "picon");
    }
}

// Channel-name picons whose names Qt's full case mapping would make one (a sharp s and "SS",
// a ligature and its letters): each service finds its own picon, in the editor's
// folder and in the program's lookup alike.
TEST(PiconFiles, NamesALetterMappingWouldJoinStayApart) {
    QTemporaryDir dir;
    const struct {
        QString reference, file;
        QColor colour;
    } cases[] = {
        {QStringLiteral("Stra\u00dfe"), QStringLiteral("stra\u00dfe.png"), Qt::red},
        {QStringLiteral("strasse"), QStringLiteral("STRASSE.png"), Qt::blue},
        {QStringLiteral("\ufb01lm"), QStringLiteral("\ufb01lm.png"), Qt::green},
        {QStringLiteral("film"), QStringLiteral("FILM.png"), Qt::yellow},
        // Letters an exFAT stick keeps apart though Unicode gives them one capital.
        {QStringLiteral("\u03b2"), QStringLiteral("\u03b2.PNG"), Qt::cyan},
        {QStringLiteral("\u03d0"), QStringLiteral("\u03d0.PNG"), Qt::magenta},
        {QStringLiteral("\u10d0"), QStringLiteral("\u10d0.PNG"), Qt::darkRed},
        {QStringLiteral("\u1c90"), QStringLiteral("\u1c90.PNG"), Qt::darkBlue},
    };
    for (const auto& c : cases) {
        QImage picture(2, 2, QImage::Format_ARGB32);
        picture.fill(c.colour);
        ASSERT_TRUE(picture.save(dir.filePath(c.file), "PNG"));
    }
    PiconFolder folder(dir.path());
    for (const auto& c : cases) {
        EXPECT_EQ(QFileInfo(folder.fileOf(c.reference)).fileName(), c.file) << c.file.toStdString();
        EXPECT_EQ(QColor(Globals::getPicon(c.reference, dir.path()).pixel(0, 0)), c.colour)
            << c.file.toStdString();
    }
}

// Copies under channel names that an exFAT stick keeps apart each keep their own name; names
// it takes for one get "_2".
TEST(PiconFiles, ChannelNameCopiesAreNumberedWhereAStickJoinsTheNames) {
    const struct {
        QString first, second, secondWritten;
    } cases[] = {
        {QStringLiteral("\u03b2.png"), QStringLiteral("\u03d0.png"), QStringLiteral("\u03d0.png")},
        {QStringLiteral("\u10d0.png"), QStringLiteral("\u1c90.png"), QStringLiteral("\u1c90.png")},
        {QStringLiteral("\uab70.png"), QStringLiteral("\u13a0.png"), QStringLiteral("\u13a0.png")},
        {QStringLiteral("\u1f80.png"), QStringLiteral("\u1f88.png"), QStringLiteral("\u1f88_2.png")},
        {QStringLiteral("\u1ff3.png"), QStringLiteral("\u1ffc.png"), QStringLiteral("\u1ffc_2.png")},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        putFile(dir.filePath("a.png"), "a");
        putFile(dir.filePath("b.png"), "b");
        QDir().mkdir(dir.filePath("out"));
        EXPECT_TRUE(PiconFiles::copyAll({{dir.filePath("a.png"), c.first}, {dir.filePath("b.png"), c.second}},
                                        dir.filePath("out"))
                        .isEmpty());
        EXPECT_EQ(bytesOf(dir.filePath("out/" + c.first)), "a") << c.first.toStdString();
        EXPECT_EQ(bytesOf(dir.filePath("out/" + c.secondWritten)), "b") << c.secondWritten.toStdString();
    }
}

// On a stick blind to letter case the picon written for a service over the lower-case file of
// the same service is that file: it is no twin to delete afterwards, or the new picon goes with
// it. Both ways of writing: one service and many at once.
TEST(PiconFiles, AssignOverAStickTwinKeepsTheNewPicon) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    QTemporaryDir dir;
    putFile(dir.filePath("source.png"), "new");
    const QString stick = dir.filePath("stick");
    QString why;
    const int result = CaseBlindDisk::run(
        stick, dir.filePath("stick.img"),
        [&]() -> int {
            const struct {
                const char* how;
                QString reference;
                std::function<QPair<QString, QStringList>(const QString& name, const QString& twin)> write;
            } ways[] = {
                {"one service", kRef,
                 [&](const QString& name, const QString&) {
                     PiconFolder folder(stick);
                     QString error;
                     QStringList replaced;
                     const QString written =
                         PiconFiles::assign(folder, dir.filePath("source.png"), name, &error, &replaced);
                     return qMakePair(written == folder.find(name) ? written : "found " + folder.find(name),
                                      replaced);
                 }},
                {"many services", QStringLiteral("1:0:19:283e:3fb:1:c00000:0:0:0:"),
                 [&](const QString& name, const QString& twin) {
                     const PiconFiles::Written w =
                         PiconFiles::assignAll(dir.filePath("source.png"), stick, {{name, {twin}}});
                     return qMakePair(w.written.value(0), w.removed);
                 }},
            };
            int wrong = 0;
            for (const auto& way : ways) {
                const QString name = PiconNames::fileName(way.reference);
                const QString twin = stick + "/" + name.toLower();
                putFile(twin, "old");
                const auto [written, replaced] = way.write(name, twin);
                if (written != stick + "/" + name || !PathBytes::list(stick).contains(name) ||
                    bytesOf(written) != "new" || replaced != QStringList{twin}) {
                    std::fprintf(stderr, "%s: written %s; there: %s; replaced: %s\n", way.how,
                                 qPrintable(written), qPrintable(PathBytes::list(stick).join(", ")),
                                 qPrintable(replaced.join(", ")));
                    ++wrong;
                }
            }
            return wrong == 0 ? 0 : 1;
        },
        &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
}
