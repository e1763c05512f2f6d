// Downloads from the emulated receiver onto media other than the PC's own disk: a stick blind to
// letter case (exFAT, where "Setup.conf" and "setup.conf" are one file) and a medium that is
// read-only. Nothing the receiver sends replaces another of its files there without a word, and
// nothing the medium holds is lost.
#include "FtpPaneFixture.h"

#include "bouquets/ReceiverFolderDownload.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "support/CaseBlindDisk.h"
#include "support/ChildProcess.h"
#include "support/MachineSkips.h"

#include <cstdio>
#include <functional>

#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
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

    // The FTP pane, made in the process that calls this (a child has no thread of the parent's
    // engine), shows kMediaFolder and downloads the entries named into folder; what the pane said,
    // or why the download could not be made in *wrong.
    QStringList downloadInPane(const QStringList& entries, const QString& folder, QString* wrong) {
        QStringList messages;
        QWidget host;
        host.resize(676, 519);
        auto* pane = new wFTP(&host);
        pane->resize(676, 519);
        pane->dialogs.showInfo = [&messages](const QString& m) { messages << m; };
        pane->dialogs.askYesNo = [](const QString&) { return false; };
        pane->dialogs.chooseDownloadFolder = [folder] { return folder; };
        host.show();
        ReceiverInfo info;
        info.enigma2 = true;
        pane->initForReceiver(info);
        {
            QSignalSpy shown(pane, &wFTP::listingShown);
            pane->showPane();
            if (!waitFor(shown)) {
                *wrong = "the pane showed no listing";
                return messages;
            }
        }
        {
            QSignalSpy shown(pane, &wFTP::listingShown);
            pane->doListFiles(kMediaFolder, true);
            if (!waitFor(shown)) {
                *wrong = "the pane did not show " + kMediaFolder;
                return messages;
            }
        }
        pane->FtpList->setListIndex(-1);
        for (const QString& name : entries) {
            // By its exact spelling: the pane's own lookup ignores case.
            int row = pane->FtpList->ListCount() - 1;
            while (row >= 0 && pane->FtpList->Cell(row, 0) != name)
                --row;
            if (row < 0) {
                *wrong = "the listing has no " + name;
                return messages;
            }
            pane->FtpList->setSelected(row, true);
        }
        QSignalSpy finished(pane, &wFTP::queueFinished);
        QSignalSpy shown(pane, &wFTP::listingShown);
        pane->doDownload();
        if (!waitFor(finished) || !waitFor(shown))
            *wrong = "the download did not end";
        return messages;
    }

    FakeBox box;
    QTemporaryDir work;
};

// Two files of the receiver whose names differ in letter case only, and two folders so, go into a
// folder of the stick: the first arrives whole, the second is not written over it, and the one
// message names the one that could not be kept beside the other. On an ordinary disk both arrive.
TEST_F(DownloadMediaTest, NamesThatDifferInCaseOnlyAreNotWrittenOverEachOtherOnAStick) {
    SKIP_WITHOUT_INSTALLED_PART(CaseBlindDisk::programsMissing());
    if (const QString lacks = CaseBlindDisk::machineLacks(); !lacks.isEmpty())
        GTEST_SKIP() << qPrintable(lacks);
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
        if (result == CaseBlindDisk::kNotMounted)
            GTEST_SKIP() << qPrintable(wrong);
        EXPECT_EQ(result, 0) << "what was wrong is in the error output";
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
    SKIP_WITHOUT_INSTALLED_PART(CaseBlindDisk::programsMissing());
    if (const QString lacks = CaseBlindDisk::machineLacks(); !lacks.isEmpty())
        GTEST_SKIP() << qPrintable(lacks);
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
    if (result == CaseBlindDisk::kNotMounted)
        GTEST_SKIP() << qPrintable(why);
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

} // namespace download_media
} // namespace
