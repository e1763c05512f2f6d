// Names in upper case for lookups without regard to case, with the bytes of a name that is not
// UTF-8 kept as they are, and two names one key only where a disk blind to case takes them for
// one file.
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "support/CaseBlindDisk.h"
#include "support/MachineSkips.h"
#include "support/ReadFault.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct KeyCase {
    const char* what;
    QString a, b;
    bool oneKey;
    bool onDisk; // a name the exFAT disk can hold (no kept bytes)
};

QString bytes(const QByteArray& b) {
    return PathBytes::decode(b);
}

const QList<KeyCase>& keyCases() {
    static const QList<KeyCase> cases{
        {"sharp s and SS", QStringLiteral("Stra\u00dfe"), QStringLiteral("STRASSE"), false, true},
        {"ligature fi and FI", QStringLiteral("\ufb01le"), QStringLiteral("FILE"), false, true},
        {"dotless i and I", QStringLiteral("\u0131i"), QStringLiteral("II"), false, true},
        {"long s and S", QStringLiteral("\u017f"), QStringLiteral("S"), false, true},
        {"i and dotted I", QStringLiteral("i"), QStringLiteral("\u0130"), false, true},
        {"micro sign and Greek Mu", QStringLiteral("\u00b5"), QStringLiteral("\u039c"), false, true},
        {"digraph Dz and DZ", QStringLiteral("\u01c5"), QStringLiteral("\u01c4"), false, true},
        {"a letter beyond the first plane", QStringLiteral("\U00010428"), QStringLiteral("\U00010400"), false,
         true},
        {"a and A", QStringLiteral("a"), QStringLiteral("A"), true, true},
        {"e acute", QStringLiteral("caf\u00e9"), QStringLiteral("CAF\u00c9"), true, true},
        {"y diaeresis", QStringLiteral("\u00ff"), QStringLiteral("\u0178"), true, true},
        {"final sigma", QStringLiteral("\u03c2"), QStringLiteral("\u03a3"), true, true},
        {"dz and DZ", QStringLiteral("\u01c6"), QStringLiteral("\u01c4"), true, true},
        // The stick's table, older than Unicode's mapping, leaves these apart.
        {"beta and beta symbol", QStringLiteral("\u03b2"), QStringLiteral("\u03d0"), false, true},
        {"Georgian an and Mtavruli An", QStringLiteral("\u10d0"), QStringLiteral("\u1c90"), false, true},
        {"Cherokee small a and A", QStringLiteral("\uab70"), QStringLiteral("\u13a0"), false, true},
        // ... and joins a Greek letter with ypogegrammeni and its prosgegrammeni form.
        {"alpha with psili and ypogegrammeni", QStringLiteral("\u1f80"), QStringLiteral("\u1f88"), true,
         true},
        {"omega with dasia, perispomeni and ypogegrammeni", QStringLiteral("\u1fa7"),
         QStringLiteral("\u1faf"), true, true},
        {"alpha with ypogegrammeni", QStringLiteral("\u1fb3"), QStringLiteral("\u1fbc"), true, true},
        {"eta with ypogegrammeni", QStringLiteral("\u1fc3"), QStringLiteral("\u1fcc"), true, true},
        {"omega with ypogegrammeni", QStringLiteral("\u1ff3"), QStringLiteral("\u1ffc"), true, true},
        {"kept byte beside letters", bytes("caf\xe9.png"), bytes("CAF\xe9.PNG"), true, false},
        {"two kept bytes", bytes("caf\xe9.png"), bytes("caf\xe8.png"), false, false},
        {"kept bytes of e acute in two cases", bytes("\xe9"), bytes("\xc9"), false, false},
        {"a kept byte and the letter it stands for", bytes("caf\xe9"), QStringLiteral("CAF\u00c9"), false,
         false},
    };
    return cases;
}

} // namespace

TEST(FolderWalk, UpperCaseKeepsTheBytesOfANameThatIsNotUtf8) {
    const struct {
        QByteArray name, upper;
    } cases[] = {
        {"caf\xe9.png", "CAF\xe9.PNG"},
        {"caf\xe8.png", "CAF\xe8.PNG"},
        {"\xe9t\xe9", "\xe9T\xe9"},
        {"caf\xc3\xa9.png", "CAF\xc3\x89.PNG"},
        // A character written with a surrogate pair whose second half lies where kept bytes do.
        {"a\xf0\x9f\x92\x80\xff", "A\xf0\x9f\x92\x80\xff"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathBytes::encode(FolderWalk::toUpper(PathBytes::decode(c.name))), c.upper)
            << c.name.toStdString();
}

// Each letter on its own: a letter whose capital is more than one letter, or a capital of
// another alphabet, gives no key that another name has.
TEST(FolderWalk, TwoNamesAreOneKeyOnlyWhereACaseBlindDiskHasOneFile) {
    for (const KeyCase& c : keyCases())
        EXPECT_EQ(FolderWalk::toUpper(c.a) == FolderWalk::toUpper(c.b), c.oneKey) << c.what;
}

// The same names on an exFAT disk, as the sticks of receivers are: two names are one key exactly
// where a name is found there by the other's spelling.
TEST(FolderWalk, KeysAgreeWithAnExfatDisk) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    QTemporaryDir dir;
    const QString stick = dir.filePath("stick");
    QString why;
    const int result = CaseBlindDisk::run(
        stick, dir.filePath("stick.img"),
        [&]() -> int {
            int wrong = 0;
            for (const KeyCase& c : keyCases()) {
                if (!c.onDisk)
                    continue;
                const QString a = stick + "/" + c.a;
                if (!PathBytes::writeFile(a, "x")) {
                    std::fprintf(stderr, "%s: not written\n", c.what);
                    ++wrong;
                    continue;
                }
                const bool oneFile = PathBytes::exists(stick + "/" + c.b);
                const bool oneKey = FolderWalk::toUpper(c.a) == FolderWalk::toUpper(c.b);
                if (oneFile != oneKey) {
                    std::fprintf(stderr, "%s: one file on the disk: %d, one key: %d\n", c.what, int(oneFile),
                                 int(oneKey));
                    ++wrong;
                }
                PathBytes::remove(a);
            }
            return wrong == 0 ? 0 : 1;
        },
        &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
}

// Whether two paths are one file: not where either is missing, and not known where a look at
// either fails otherwise, or the listing that tells two spellings apart on a disk that numbers
// each spelling apart (as FUSE does) stops before its end. A caller then does nothing it could not
// undo, were they one.
TEST(FolderWalk, WhetherTwoPathsAreOneFileIsNotKnownWhereALookOrTheListingFails) {
    SKIP_WITHOUT_READ_FAULTS();
    QTemporaryDir dir;
    const QString upper = dir.filePath("Satellites.xml");
    const QString lower = dir.filePath("satellites.xml");
    for (const QString& path : {upper, lower}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString why;
    EXPECT_EQ(FolderWalk::whetherSameFile(upper, lower, &why), FolderWalk::Same::No) << why.toStdString();
    EXPECT_EQ(FolderWalk::whetherSameFile(upper, upper), FolderWalk::Same::Yes);
    EXPECT_EQ(FolderWalk::whetherSameFile(upper, dir.filePath("SATELLITES.XML")), FolderWalk::Same::No);
    const struct {
        const char* what;
        QString path;
        const char* syscalls;
        QString named;
    } cases[] = {{"a look fails", lower, "newfstatat,statx,stat", lower},
                 {"the listing fails", dir.path(), "getdents64", dir.path()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int result = ReadFault::runFailingWhen({c.path}, c.syscalls, "EIO", "", [&] {
            // Two spellings numbered apart ask the listing, as on a FUSE disk that would be one file.
            QString unknown;
            const FolderWalk::Same same = FolderWalk::whetherSameFile(upper, lower, &unknown);
            if (same != FolderWalk::Same::Unknown || !unknown.contains(c.named) ||
                !unknown.contains(PathBytes::errorText(EIO))) {
                std::fprintf(stderr, "answered %d, said \"%s\"\n", int(same), qPrintable(unknown));
                return 1;
            }
            // Missing is missing, whatever the other path.
            if (FolderWalk::whetherSameFile(dir.filePath("none"), lower) != FolderWalk::Same::No)
                return 2;
            return 0;
        });
        EXPECT_RAN_WITH_READ_FAULT(result);
    }
}

// A folder's files, with a link that leads nowhere and a loop of links beside them: neither is a
// file, and both are known to be none, so the listing is whole.
TEST(FolderWalk, LinksThatLeadToNoFileAreLeftOutOfAWholeListing) {
    QTemporaryDir dir;
    QFile f(dir.filePath("movie.ts"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_EQ(::symlink("gone", QFile::encodeName(dir.filePath("dangling")).constData()), 0);
    ASSERT_EQ(::symlink("loop", QFile::encodeName(dir.filePath("loop")).constData()), 0);
    bool whole = false;
    EXPECT_EQ(FolderWalk::files(dir.path(), false, &whole), QStringList{"movie.ts"});
    EXPECT_TRUE(whole);
}

// Why a copy failed is the system's own word for what happened: a FIFO is no file to copy, and a
// disk's EINVAL or EIO at the read is said as the disk said it, not taken for a FIFO.
TEST(FolderWalk, ACopyThatFailsSaysWhy) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString why;
    EXPECT_FALSE(FolderWalk::copyFile(fifo, dir.filePath("copy-of-pipe"), &why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(QFile::exists(dir.filePath("copy-of-pipe")));

    SKIP_WITHOUT_READ_FAULTS();
    const QString file = dir.filePath("lamedb");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("eDVB services /4/\n");
    }
    const struct {
        const char* error;
        int code;
    } cases[] = {{"EINVAL", EINVAL}, {"EIO", EIO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const QString target = dir.filePath(QString("copy-%1").arg(c.error));
        const int result = ReadFault::runFailing(file, "read", c.error, true, [&] {
            QString said;
            if (FolderWalk::copyFile(file, target, &said) || said != PathBytes::errorText(c.code) ||
                said == "not a regular file") {
                std::fprintf(stderr, "said \"%s\"\n", qPrintable(said));
                return 1;
            }
            return 0;
        });
        EXPECT_RAN_WITH_READ_FAULT(result);
    }
}
