// Downloads from the emulated receiver onto media other than the PC's own disk: a stick blind to
// letter case (exFAT, where "Setup.conf" and "setup.conf" are one file), a medium that is
// read-only, one that sets no modes, and a name that is a link. Nothing the receiver sends
// replaces another of its files there without a word, and nothing the medium holds is lost.
#include "FtpPaneFixture.h"

#include "bouquets/ReceiverFolderDownload.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "support/CaseBlindDisk.h"
#include "support/ChildProcess.h"
#include "support/MachineSkips.h"

#include <cstdio>
#include <functional>

#include <cstddef>
#include <vector>

#include <dirent.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace download_media {

const QString kMediaFolder = QStringLiteral("/home/root/media");
constexpr int kNoNamespace = 77;

// Every item below root by its path there, with the bytes of each file (a folder has none); the
// names as the file system spells them, hidden ones too.
QMap<QByteArray, QByteArray> everythingBelow(const QByteArray& root, const QByteArray& under = {}) {
    QMap<QByteArray, QByteArray> out;
    DIR* dir = ::opendir((root + under).constData());
    if (!dir)
        return out;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray item = under + '/' + name;
        struct stat st;
        if (::lstat((root + item).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            out.insert(item + '/', {});
            out.insert(everythingBelow(root, item));
            continue;
        }
        QFile f;
        out.insert(item, PathBytes::openForReading(f, PathBytes::decode(root + item)) ? f.readAll()
                                                                                      : "<unreadable>");
    }
    ::closedir(dir);
    return out;
}

QString described(const QMap<QByteArray, QByteArray>& items) {
    QStringList out;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        out << QString::fromUtf8(it.key()) + " (" + QString::fromUtf8(it.value()).trimmed() + ")";
    return out.join(", ");
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

class DownloadMediaTest : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        ASSERT_TRUE(work.isValid());
        aimAt(box);
        Globals::state().FtpTabCount = 1;
    }

    // On the receiver, below kMediaFolder.
    bool onBox(const QString& path, const QByteArray& bytes) {
        return writeBytes(box.rootPath(kMediaFolder + '/' + path), bytes);
    }

    // The FTP pane (made in the process that calls this) downloads the entries of kMediaFolder
    // named into folder; what the pane said, or why the download could not be made in *wrong.
    QStringList downloadInPane(const QStringList& entries, const QString& folder, QString* wrong) {
        return transferInPane(
            kMediaFolder, entries, [](wFTP& pane) { pane.doDownload(); }, folder, wrong);
    }

    FakeBox box;
    QTemporaryDir work;
};

// Two files of the receiver whose names differ in letter case only, and two folders so, go into a
// folder of the stick: the first arrives whole, the second is not written over it, and the one
// message names the one that could not be kept beside the other. On an ordinary disk both arrive.
TEST_F(DownloadMediaTest, NamesThatDifferInCaseOnlyAreNotWrittenOverEachOtherOnAStick) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    ASSERT_TRUE(onBox("conf/Setup.conf", "upper: the receiver's own\n"));
    ASSERT_TRUE(onBox("conf/setup.conf", "lower: a plugin's\n"));
    ASSERT_TRUE(onBox("Setup.conf", "upper alone\n"));
    ASSERT_TRUE(onBox("setup.conf", "lower alone\n"));
    ASSERT_TRUE(onBox("Pics/logo.png", "upper folder's logo\n"));
    ASSERT_TRUE(onBox("pics/logo.png", "lower folder's logo\n"));
    const struct {
        const char* name;
        QStringList selected;
        // The two spellings as they land in the download folder.
        QByteArray first, second;
    } cases[] = {
        {"a folder holding both files", {"conf"}, "/conf/Setup.conf", "/conf/setup.conf"},
        {"both files chosen", {"Setup.conf", "setup.conf"}, "/Setup.conf", "/setup.conf"},
        {"both folders chosen", {"Pics", "pics"}, "/Pics", "/pics"},
    };
    const QByteArray receiver = QFile::encodeName(box.rootPath(kMediaFolder));
    const auto onReceiver = everythingBelow(receiver);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // On an ordinary disk, each spelling is a file of its own. (In a child too: no thread of a
        // pane's engine is to be there when the stick's child is made.)
        const QString ordinary = work.filePath(QString("ordinary%1").arg(n));
        ASSERT_TRUE(QDir().mkpath(ordinary));
        const int onOrdinary = inChild([&]() -> int {
            QString wrong;
            const QStringList said = downloadInPane(c.selected, ordinary, &wrong);
            if (!wrong.isEmpty() || !said.isEmpty()) {
                std::fprintf(stderr, "%s said: %s\n", qPrintable(wrong), qPrintable(said.join(" | ")));
                return 1;
            }
            return 0;
        });
        ASSERT_EQ(onOrdinary, 0) << "what was wrong is in the error output";
        const auto onDisk = everythingBelow(QFile::encodeName(ordinary));
        for (auto it = onReceiver.cbegin(); it != onReceiver.cend(); ++it) {
            if (it.key().startsWith(c.first) || it.key().startsWith(c.second)) {
                EXPECT_EQ(onDisk.value(it.key(), "<missing>"), it.value()) << it.key().constData();
            }
        }
        QString wrong;

        const QString stick = work.filePath(QString("stick%1").arg(n));
        const int result = CaseBlindDisk::run(
            stick, work.filePath(QString("stick%1.img").arg(n)),
            [&]() -> int {
                const QString folder = stick + "/downloads";
                if (!QDir().mkpath(folder))
                    return 1;
                QString wrong;
                const QStringList said = downloadInPane(c.selected, folder, &wrong);
                if (!wrong.isEmpty()) {
                    std::fprintf(stderr, "%s\n", qPrintable(wrong));
                    return 2;
                }
                const auto arrived = everythingBelow(QFile::encodeName(folder));
                // Whichever spelling came first is the one the stick lists; the other is the one
                // that could not be kept.
                const bool firstKept = arrived.contains(c.first) || arrived.contains(c.first + '/');
                const QByteArray kept = firstKept ? c.first : c.second;
                const QByteArray refused = firstKept ? c.second : c.first;
                QMap<QByteArray, QByteArray> expected;
                for (qsizetype slash = kept.indexOf('/', 1); slash > 0; slash = kept.indexOf('/', slash + 1))
                    expected.insert(kept.left(slash + 1), {});
                for (auto it = onReceiver.cbegin(); it != onReceiver.cend(); ++it) {
                    if (it.key() == kept || it.key().startsWith(kept + '/'))
                        expected.insert(it.key(), it.value());
                }
                if (arrived != expected) {
                    std::fprintf(stderr, "the stick holds: %s\nexpected: %s\n",
                                 qPrintable(described(arrived)), qPrintable(described(expected)));
                    return 3;
                }
                if (said.size() != 1 || !said.first().contains(folder + QString::fromUtf8(refused)) ||
                    !said.first().contains(folder + QString::fromUtf8(kept))) {
                    std::fprintf(stderr, "said: %s\n", qPrintable(said.join(" | ")));
                    return 4;
                }
                return 0;
            },
            &wrong);
        EXPECT_RAN_ON_CASE_BLIND_DISK(result, wrong);
        ++n;
    }
}

// A file, a folder into one that is there, and a new folder, downloaded onto a read-only medium:
// one message, that says "Read-only file system" and names what could not be written; the medium
// as it was, with no temporary left.
TEST_F(DownloadMediaTest, ADownloadOntoAReadOnlyMediumTellsOnceWhyAndChangesNothing) {
    ASSERT_TRUE(onBox("a.conf", "new a\n"));
    ASSERT_TRUE(onBox("conf/b.conf", "new b\n"));
    ASSERT_TRUE(onBox("fresh/c.conf", "new c\n"));
    const struct {
        const char* name;
        QString selected;
        QString named; // below the download folder
    } cases[] = {
        {"a file over one there", "a.conf", "/a.conf"},
        {"a folder into one there", "conf", "/conf/b.conf"},
        {"a new folder", "fresh", "/fresh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString medium = work.filePath("medium");
        const int result = inChild([&]() -> int {
            if (!mountPrivateTmpfs(medium, "size=4m"))
                return kNoNamespace;
            if (!writeBytes(medium + "/downloads/a.conf", "old a\n") ||
                !writeBytes(medium + "/downloads/conf/b.conf", "old b\n"))
                return 1;
            if (::mount(nullptr, QFile::encodeName(medium).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                        nullptr) != 0) {
                std::fprintf(stderr, "could not remount the medium read-only\n");
                return 1;
            }
            const auto before = everythingBelow(QFile::encodeName(medium));
            QString wrong;
            const QStringList said = downloadInPane({c.selected}, medium + "/downloads", &wrong);
            if (!wrong.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(wrong));
                return 2;
            }
            if (said.size() != 1 || !said.first().contains("Read-only file system") ||
                !said.first().contains(medium + "/downloads" + c.named)) {
                std::fprintf(stderr, "said: %s\n", qPrintable(said.join(" | ")));
                return 3;
            }
            if (const auto after = everythingBelow(QFile::encodeName(medium)); after != before) {
                std::fprintf(stderr, "the medium holds: %s\nbefore: %s\n", qPrintable(described(after)),
                             qPrintable(described(before)));
                return 4;
            }
            return 0;
        });
        if (result == kNoNamespace)
            GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(result, 0) << "what was wrong is in the error output";
    }
}

// Get from Box into a download folder on the stick, from a receiver that holds a bouquet file in
// two spellings: one arrives, the other is named as not received with the reason, and the
// download does not count as whole.
TEST_F(DownloadMediaTest, GetFromBoxOntoAStickTellsOfABouquetFileItCouldNotKeep) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    const QString settings = box.rootPath("/etc/enigma2");
    const QByteArray lower = "#NAME A\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n";
    const QByteArray upper = "#NAME A from an older tool\n";
    ASSERT_TRUE(writeBytes(settings + "/userbouquet.a.tv", lower));
    ASSERT_TRUE(writeBytes(settings + "/USERBOUQUET.A.TV", upper));
    const QString stick = work.filePath("stick");
    QString why;
    const int result = CaseBlindDisk::run(
        stick, work.filePath("stick.img"),
        [&]() -> int {
            ReceiverFolderDownload download;
            ReceiverFolderDownload::Request r;
            r.host = QStringLiteral("127.0.0.1");
            r.port = box.ftpPort();
            r.user = box.options().user;
            r.password = box.options().password;
            r.remoteFolder = QStringLiteral("/etc/enigma2/");
            r.localFolder = stick + "/settings";
            QSignalSpy finished(&download, &ReceiverFolderDownload::finished);
            download.start(r);
            if (!waitFor(finished)) {
                std::fprintf(stderr, "the download did not end\n");
                return 1;
            }
            const auto o = finished.first().first().value<ReceiverFolderDownload::Outcome>();
            const auto arrived = everythingBelow(QFile::encodeName(r.localFolder));
            const bool lowerKept = arrived.contains("/userbouquet.a.tv");
            const QString refused = lowerKept ? "USERBOUQUET.A.TV" : "userbouquet.a.tv";
            if (arrived.value(lowerKept ? "/userbouquet.a.tv" : "/USERBOUQUET.A.TV") !=
                    (lowerKept ? lower : upper) ||
                arrived.contains(lowerKept ? "/USERBOUQUET.A.TV" : "/userbouquet.a.tv")) {
                std::fprintf(stderr, "the stick holds: %s\n", qPrintable(described(arrived)));
                return 2;
            }
            if (o.ok || o.missing != QStringList{refused} ||
                !o.reason.contains(r.localFolder + '/' + refused)) {
                std::fprintf(stderr, "ok %d, missing: %s, reason: %s\n", int(o.ok),
                             qPrintable(o.missing.join(", ")), qPrintable(o.reason));
                return 3;
            }
            return 0;
        },
        &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
}

// A folder of the receiver downloaded onto the stick, holding two files and two folders whose
// names differ in letter case only among others: every other file arrives, of each pair the first
// stays whole, and one message names each one not kept and why.
TEST_F(DownloadMediaTest, AFolderGoesOnPastNamesTheStickTakesForOne) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    const QList<QPair<QString, QByteArray>> files = {
        {"album/alpha.txt", "alpha\n"},      {"album/Logo.png", "upper logo\n"},
        {"album/logo.png", "lower logo\n"},  {"album/middle.txt", "middle\n"},
        {"album/Pics/a.png", "upper a\n"},   {"album/pics/b.png", "lower b\n"},
        {"album/deep/Setup.xml", "upper\n"}, {"album/deep/SETUP.XML", "shouting\n"},
        {"album/deep/zz.txt", "zz\n"},       {"album/omega.txt", "omega\n"},
    };
    for (const auto& [path, bytes] : files)
        ASSERT_TRUE(onBox(path, bytes));
    // Each pair, as below the download folder.
    const QList<QPair<QByteArray, QByteArray>> pairs = {
        {"/album/Logo.png", "/album/logo.png"},
        {"/album/Pics", "/album/pics"},
        {"/album/deep/Setup.xml", "/album/deep/SETUP.XML"},
    };
    const QByteArray receiver = QFile::encodeName(box.rootPath(kMediaFolder));
    QMap<QByteArray, QByteArray> onReceiver{{"/album/", {}}};
    for (auto [item, bytes] : everythingBelow(receiver + "/album").asKeyValueRange())
        onReceiver.insert("/album" + item, bytes);
    const QString stick = work.filePath("stick");
    QString why;
    const int result = CaseBlindDisk::run(
        stick, work.filePath("stick.img"),
        [&]() -> int {
            const QString folder = stick + "/downloads";
            if (!QDir().mkpath(folder))
                return 1;
            QString wrong;
            const QStringList said = downloadInPane({"album"}, folder, &wrong);
            if (!wrong.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(wrong));
                return 2;
            }
            const auto arrived = everythingBelow(QFile::encodeName(folder));
            // Of each pair the stick lists the one that came first; the other was not kept.
            QMap<QByteArray, QByteArray> expected = onReceiver;
            QList<QByteArray> refused;
            for (const auto& [one, other] : pairs) {
                const bool oneKept = arrived.contains(one) || arrived.contains(one + '/');
                const QByteArray gone = oneKept ? other : one;
                refused << gone;
                expected.removeIf(
                    [&](const auto& it) { return it.key() == gone || it.key().startsWith(gone + '/'); });
            }
            if (arrived != expected) {
                std::fprintf(stderr, "the stick holds: %s\nexpected: %s\n", qPrintable(described(arrived)),
                             qPrintable(described(expected)));
                return 3;
            }
            bool named = said.size() == 1 && said.first().contains("letter case");
            for (const QByteArray& gone : refused)
                named = named && said.first().contains(folder + QString::fromUtf8(gone));
            if (!named) {
                std::fprintf(stderr, "said: %s\n", qPrintable(said.join(" | ")));
                return 4;
            }
            return 0;
        },
        &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
}

// A folder of the receiver downloaded onto the stick, holding names in Latin-1 (which the stick
// does not take) among ordinary ones, a folder so named and one more such file in a sub-folder:
// every ordinary item arrives, and the one message names each item left out and why. A file the
// receiver refuses still ends the download there: what came before it arrives, nothing after it
// is asked for, and the message gives the refusal and says that the folder's transfer stopped.
TEST_F(DownloadMediaTest, AFolderGoesOnPastNamesTheStickCannotHold) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    const QList<QPair<QByteArray, QByteArray>> files = {
        {"/album/alpha.txt", "alpha\n"},        {"/album/bild-\xe9.jpg", "jpg\n"},
        {"/album/bild-\xe9.png", "png\n"},      {"/album/notiz-\xe4.txt", "notiz\n"},
        {"/album/plain.txt", "plain\n"},        {"/album/fotos-\xfc/inside.txt", "inside\n"},
        {"/album/sub/also-\xf6.txt", "also\n"}, {"/album/sub/fine.txt", "fine\n"},
        {"/album/refused.txt", "refused\n"},
    };
    // Below the download folder; the folder is left out with what it holds.
    const QList<QByteArray> cannotHold = {"/album/bild-\xe9.jpg", "/album/bild-\xe9.png",
                                          "/album/notiz-\xe4.txt", "/album/fotos-\xfc",
                                          "/album/sub/also-\xf6.txt"};
    const struct {
        const char* name;
        QStringList boxArgs;
        bool refusal;
    } cases[] = {
        {"names the stick cannot hold", {}, false},
        {"and a file the receiver refuses", {"--ftp-refuse", "refused.txt"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBox::Options options;
        options.extraArgs = c.boxArgs;
        FakeBox server(options);
        ASSERT_TRUE(server.started()) << server.errorString().toStdString();
        aimAt(server);
        const QString media = server.rootPath(kMediaFolder);
        for (const auto& [path, bytes] : files) {
            const QString item = media + PathBytes::decode(path);
            ASSERT_TRUE(PathBytes::makePath(item.section('/', 0, -2)) && PathBytes::writeFile(item, bytes));
        }
        const QString stick = work.filePath("stick");
        QString why;
        const int result = CaseBlindDisk::run(
            stick, work.filePath("stick.img"),
            [&]() -> int {
                const QString folder = stick + "/downloads";
                if (!QDir().mkpath(folder))
                    return 1;
                QString wrong;
                const QStringList said = downloadInPane({"album"}, folder, &wrong);
                if (!wrong.isEmpty()) {
                    std::fprintf(stderr, "%s\n", qPrintable(wrong));
                    return 2;
                }
                const auto arrived = everythingBelow(QFile::encodeName(folder));
                QMap<QByteArray, QByteArray> expected;
                QStringList lines;
                if (!c.refusal) {
                    expected.insert("/album/", {});
                    expected.insert("/album/sub/", {});
                    for (const auto& [path, bytes] : files)
                        if (!path.contains("fotos-"))
                            expected.insert(path, bytes);
                    for (const QByteArray& gone : cannotHold) {
                        expected.remove(gone);
                        lines << folder + PathBytes::decode(gone) +
                                     ": the disk takes only file names in UTF-8";
                    }
                } else {
                    // What the walk asked for, in its order: the refused file comes last.
                    const QStringList asked = server.ftpArguments("RETR");
                    if (asked.isEmpty() || !asked.last().endsWith("/album/refused.txt")) {
                        std::fprintf(stderr, "asked for: %s\n", qPrintable(asked.join(", ")));
                        return 3;
                    }
                    expected = arrived;
                    expected.removeIf([](const auto& it) { return !it.key().endsWith('/'); });
                    for (const QString& remote : asked.mid(0, asked.size() - 1)) {
                        const QByteArray path = PathBytes::encode(remote.mid(kMediaFolder.size()));
                        for (const auto& [file, bytes] : files)
                            if (file == path)
                                expected.insert(path, bytes);
                    }
                    lines << "550 refused.txt: Permission denied.\nthe folder's transfer stopped there";
                }
                if (arrived != expected) {
                    std::fprintf(stderr, "the stick holds: %s\nexpected: %s\n",
                                 qPrintable(described(arrived)), qPrintable(described(expected)));
                    return 4;
                }
                bool named = said.size() == 1;
                for (const QString& line : lines)
                    named = named && said.first().contains(line);
                if (!named) {
                    std::fprintf(stderr, "said: %s\n", qPrintable(said.join(" | ")));
                    return 5;
                }
                return 0;
            },
            &why);
        EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
    }
}

// A local name that is a link to a file not there yet: the download writes the file the link
// names, and the link stays.
TEST_F(DownloadMediaTest, ADownloadOntoALinkToAMissingFileWritesTheLinksFile) {
    ASSERT_TRUE(onBox("linked.conf", "new\n"));
    const QString folder = work.filePath("links");
    ASSERT_TRUE(QDir().mkpath(folder + "/real"));
    const QByteArray link = QFile::encodeName(folder + "/linked.conf");
    for (const QByteArray& target :
         {QByteArray("real/linked.conf"), QFile::encodeName(folder) + "/real/absolute"}) {
        SCOPED_TRACE(target.constData());
        ::unlink(link.constData());
        ASSERT_EQ(::symlink(target.constData(), link.constData()), 0);
        const int result = inChild([&]() -> int {
            QString wrong;
            const QStringList said = downloadInPane({"linked.conf"}, folder, &wrong);
            if (!wrong.isEmpty() || !said.isEmpty()) {
                std::fprintf(stderr, "%s said: %s\n", qPrintable(wrong), qPrintable(said.join(" | ")));
                return 1;
            }
            return 0;
        });
        ASSERT_EQ(result, 0) << "what was wrong is in the error output";
        struct stat st {};
        ASSERT_EQ(::lstat(link.constData(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
        const QByteArray written = target.startsWith('/') ? target : QFile::encodeName(folder) + '/' + target;
        QFile f(QFile::decodeName(written));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "new\n");
    }
}

// Makes this (child) process's file systems refuse every change of a file's mode, as vfat with
// showexec and some network shares do; false where the system cannot filter calls.
bool refuseModeChanges() {
#if defined(__x86_64__)
    constexpr unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    std::vector<unsigned> calls = {__NR_fchmod, __NR_fchmodat};
#ifdef __NR_chmod
    calls.push_back(__NR_chmod);
#endif
#ifdef __NR_fchmodat2
    calls.push_back(__NR_fchmodat2);
#endif
    for (size_t i = 0; i < calls.size(); ++i)
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, calls[i], __u8(calls.size() - i), 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A download over a file whose mode the disk will not set on the new one: the download goes
// through without a word, and the new file is open to no one the old one was closed to.
TEST_F(DownloadMediaTest, ADownloadGoesThroughWhereTheDiskSetsNoMode) {
    ASSERT_TRUE(onBox("moded.conf", "new\n"));
    const QString folder = work.filePath("modes");
    ASSERT_TRUE(writeBytes(folder + "/moded.conf", "old\n"));
    const QByteArray local = QFile::encodeName(folder + "/moded.conf");
    ASSERT_EQ(::chmod(local.constData(), 0640), 0);
    const int result = inChild([&]() -> int {
        if (!refuseModeChanges())
            return kNoNamespace;
        if (::chmod(local.constData(), 0644) == 0) {
            std::fprintf(stderr, "a mode could still be set\n");
            return 1;
        }
        QString wrong;
        const QStringList said = downloadInPane({"moded.conf"}, folder, &wrong);
        if (!wrong.isEmpty() || !said.isEmpty()) {
            std::fprintf(stderr, "%s said: %s\n", qPrintable(wrong), qPrintable(said.join(" | ")));
            return 2;
        }
        return 0;
    });
    if (result == kNoNamespace)
        GTEST_SKIP() << "this system cannot refuse a mode change to one process";
    ASSERT_EQ(result, 0) << "what was wrong is in the error output";
    QFile f(QFile::decodeName(local));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "new\n");
    struct stat st {};
    ASSERT_EQ(::stat(local.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777 & ~0640, 0u) << std::oct << (st.st_mode & 07777);
}

} // namespace download_media
} // namespace
