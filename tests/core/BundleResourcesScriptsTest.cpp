#include "BundleResourcesTestUtil.h"

#include "core/BundleResourcesScripts.h"
#include "platform/sys/Charset.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Scripts.h"
#include "platform/sys/Shell.h"
#include "platform/sys/SingleInstance.h"
#include "support/TestScript.h"
#include "support/Wait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

using BundleResources::scriptParameter;

TEST(BundleScripts, ParametersReachTheJobAsIntegersOrTexts) {
    const QVariantList params{QVariant(7), QVariant(QString()), QVariant(2.5), QVariant(true),
                              QVariant("x y")};
    EXPECT_EQ(scriptParameter(params, 1), "7");
    EXPECT_EQ(scriptParameter(params, 2), "");
    EXPECT_EQ(scriptParameter(params, 3), "2.5");
    EXPECT_EQ(scriptParameter(params, 4), "True");
    EXPECT_EQ(scriptParameter(params, 5), "x y");
    EXPECT_EQ(scriptParameter(params, 6), ""); // beyond the list
    EXPECT_EQ(scriptParameter({}, 1), "");
}

class BundleScriptJobs : public BundleFolderTest {
protected:
    // What installExports hands over, once it does.
    static bool installed(const QString& source, const QString& target, const QString& pkexec) {
        std::optional<bool> result;
        Scripts::installExports(source, target, pkexec, nullptr, [&](bool ok) { result = ok; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(false);
    }
    static Scripts::IpkResult extracted(const QString& ipk, QString* folder = nullptr) {
        std::optional<Scripts::IpkResult> result;
        Scripts::extractIpk(ipk, nullptr, [&](Scripts::IpkResult r, const QString& f) {
            result = r;
            if (folder)
                *folder = f;
        });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(Scripts::IpkResult::Failed);
    }
    QString makeProgram(const QString& name, const QString& body) {
        const QString p = path(name);
        writeFile(name, ("#!/bin/sh\n" + body + "\n").toUtf8());
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return p;
    }
};

TEST_F(BundleScriptJobs, VlcFolderEndsWithASlash) {
    const QString vlc = makeProgram("vlc", "exit 0");
    EXPECT_EQ(Scripts::vlcFolder(vlc), bundle() + "/");
    EXPECT_EQ(Scripts::vlcFolder(path("missing-vlc")), "");
}

TEST_F(BundleScriptJobs, ExportsFileCopiedOnlyWhenItExists) {
    writeFile("exports", "/srv 192.168.0.0/24(rw)\n");
    const QString target = path("copy/exports");
    QDir().mkpath(path("copy"));
    writeFile("copy/exports", "old");
    EXPECT_TRUE(Scripts::copyExportsTo(target, path("exports")));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "/srv 192.168.0.0/24(rw)\n");
    EXPECT_FALSE(Scripts::copyExportsTo(target, path("no-exports")));
    EXPECT_EQ(CopyExportsToTemp({path("copy/none")}) == "true", QFileInfo::exists("/etc/exports"));
}

TEST_F(BundleScriptJobs, ExportsInstalledThroughTheAuthorisingProgram) {
    const QString log = path("pkexec.log");
    const QString pkexec = makeProgram("pkexec", "echo \"$@\" >> '" + log + "'\nexit 0");
    writeFile("new-exports", "/data *(ro)\n");
    EXPECT_TRUE(installed(path("new-exports"), "/tmp/target-exports", pkexec));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString first = QString::fromUtf8(f.readLine()).trimmed();
    EXPECT_TRUE(first.endsWith("-m 0644 -- " + path("new-exports") + " /tmp/target-exports"))
        << qPrintable(first);
    const QString refused = makeProgram("pkexec-no", "exit 126");
    EXPECT_FALSE(installed(path("new-exports"), "/tmp/target-exports", refused));
}

TEST_F(BundleScriptJobs, IpkExtractedOnceIntoAFolderBesideIt) {
    if (QStandardPaths::findExecutable("ar").isEmpty() || QStandardPaths::findExecutable("tar").isEmpty())
        GTEST_SKIP() << "ar and tar are needed";
    // A package as opkg builds it: ar archive of debian-binary, control.tar.gz, data.tar.gz.
    QDir().mkpath(path("build/ctl"));
    QDir().mkpath(path("build/data/usr/bin"));
    writeFile("build/ctl/control", "Package: demo\n");
    writeFile("build/data/usr/bin/demo", "#!/bin/sh\n");
    writeFile("build/debian-binary", "2.0\n");
    auto run = [&](const QString& program, const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(path("build"));
        p.start(program, args);
        return p.waitForFinished(kEventWaitMs) && p.exitCode() == 0;
    };
    ASSERT_TRUE(run("tar", {"-czf", "control.tar.gz", "-C", "ctl", "."}));
    ASSERT_TRUE(run("tar", {"-czf", "data.tar.gz", "-C", "data", "."}));
    ASSERT_TRUE(
        run("ar", {"rc", path("demo_1.0_all.ipk"), "debian-binary", "control.tar.gz", "data.tar.gz"}));

    QString folder;
    EXPECT_EQ(extracted(path("demo_1.0_all.ipk"), &folder), Scripts::IpkResult::Extracted);
    EXPECT_EQ(folder, path("demo_1.0_all"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/control/control"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/data/usr/bin/demo"));
    EXPECT_EQ(extracted(path("demo_1.0_all.ipk")), Scripts::IpkResult::AlreadyExtracted);

    writeFile("broken.ipk", "no archive");
    EXPECT_EQ(extracted(path("broken.ipk")), Scripts::IpkResult::Failed);
    EXPECT_FALSE(QFileInfo::exists(path("broken")));
}

// A package that breaks off after a member named in Latin-1 bytes: what was unpacked goes, that
// member too.
TEST_F(BundleScriptJobs, FailedExtractionRemovesNamesInBytes) {
    QDir().mkpath(path("cut"));
    const QByteArray member = QFile::encodeName(path("cut")) + "/caf\xe9.txt";
    const int fd = ::open(member.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray content(3000, 'x');
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::close(fd);
    QProcess tar;
    tar.start("tar", {"-cf", path("whole.tar"), "-C", path("cut"), "."});
    ASSERT_TRUE(tar.waitForFinished(kEventWaitMs) && tar.exitCode() == 0);
    QFile whole(path("whole.tar"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The folder's header, the member's header and part of its bytes.
    writeFile("cut_1.0_all.ipk", whole.read(2048));

    EXPECT_EQ(extracted(path("cut_1.0_all.ipk")), Scripts::IpkResult::Failed);
    EXPECT_FALSE(PathBytes::exists(path("cut_1.0_all")));
}

TEST_F(BundleScriptJobs, OutsideTextIsNeverTakenForAnOption) {
    const QString log = path("args.log");
    const QString vlc = makeProgram("vlc", "echo \"$@\" > '" + log + "'");
    EXPECT_FALSE(Scripts::playInVlc(vlc, "--extraintf=lua", false));
    EXPECT_FALSE(Scripts::telnetInTerminal("-l root box", vlc));
    EXPECT_FALSE(Scripts::telnetInTerminal("box 23 extra", vlc));
    EXPECT_TRUE(Scripts::telnetTerminalArguments("box -l").isEmpty());
    EXPECT_EQ(Scripts::telnetTerminalArguments(" box  23 "), QStringList({"-e", "telnet", "box", "23"}));
    EXPECT_FALSE(Scripts::mountShare("file:///etc/", vlc));
    EXPECT_FALSE(Scripts::mountShare("ftp://", vlc));
}

TEST_F(BundleScriptJobs, PlayingHandsVlcTheTargetAndTitle) {
    const QString log = path("args.log");
    const QString vlc = path("vlc");
    ASSERT_TRUE(TestScript::argsPrinter(vlc, log));
    ASSERT_TRUE(Scripts::playInVlc(vlc, "http://box:8001/1:0:1", true, "Das Erste"));
    const std::optional<QByteArray> written = TestScript::waitForWholeFile(log);
    ASSERT_TRUE(written);
    EXPECT_EQ(QString::fromUtf8(*written).split('\n', Qt::SkipEmptyParts),
              (QStringList{"--fullscreen", "--meta-title=Das Erste", "http://box:8001/1:0:1"}));
}

TEST_F(BundleScriptJobs, MountKeepsThePasswordOffTheCommandLine) {
    const QString log = path("gio.log");
    const QString gio =
        makeProgram("gio", "{ echo \"$@\"; read pw; echo \"$pw\"; } > '" + log + ".part'\nmv '" + log + ".part' '" + log + "'");
    ASSERT_TRUE(Scripts::mountShare("smb://root:se%20cret@192.168.0.5/harddisk/", gio));
    const std::optional<QByteArray> written = TestScript::waitForWholeFile(log);
    ASSERT_TRUE(written);
    const QStringList lines = QString::fromUtf8(*written).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "mount smb://WORKGROUP;root@192.168.0.5/harddisk/");
    EXPECT_EQ(lines[1], "se cret");
}

TEST_F(BundleScriptJobs, AnEditorKeptAsADesktopEntryStartsThroughGio) {
    QDir().mkpath(path("bin"));
    QDir().mkpath(path("share/applications"));
    const QString log = path("gio.log");
    makeProgram("bin/gio", "printf '%s\\n' \"$@\" > '" + log + ".part'; mv '" + log + ".part' '" + log + "'");
    writeFile("share/applications/MyEditor.desktop", "[Desktop Entry]\nType=Application\nName=MyEditor\nExec=true %f\n");
    writeFile("note txt", "x");
    const QByteArray oldPath = qgetenv("PATH");
    const QByteArray oldData = qgetenv("XDG_DATA_DIRS");
    qputenv("PATH", path("bin").toUtf8() + ":" + oldPath);
    qputenv("XDG_DATA_DIRS", path("share").toUtf8());
    const auto launched = [&](const QString& editor) {
        QFile::remove(log);
        if (!Scripts::openWithApp(editor, path("note txt")) || !waitUntil([&] { return QFile::exists(log); }))
            return QStringList{"not started"};
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList{"unreadable"};
    };
    EXPECT_EQ(launched("MyEditor"),
              (QStringList{"launch", path("share/applications/MyEditor.desktop"), path("note txt")}));
    // One the desktop does not find is kept by its path, and launched so even when it may be
    // run (a trusted launcher): it is no program.
    writeFile("elsewhere/Other.desktop", "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\n");
    const QString elsewhere = path("elsewhere/Other.desktop");
    QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(launched(elsewhere), (QStringList{"launch", elsewhere, path("note txt")}));
    qputenv("PATH", oldPath);
    if (oldData.isEmpty())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", oldData);
}

TEST(BundleCharset, LegacySetsThroughIconv) {
    // Greek and Cyrillic pages, Mac Roman texts.
    EXPECT_EQ(Charset::encode(QString::fromUtf8("Καλή"), "ISO-8859-7"), QByteArray("\xca\xe1\xeb\xde"));
    EXPECT_EQ(Charset::decode(QByteArray("\xca\xe1\xeb\xde"), "ISO-8859-7"), QString::fromUtf8("Καλή"));
    EXPECT_EQ(Charset::encode(QString::fromUtf8("Дом"), "ISO-8859-5"), QByteArray("\xb4\xde\xdc"));
    EXPECT_EQ(Charset::decode(QByteArray("\x8a\x9f"), "MACINTOSH"), QString::fromUtf8("äü"));
    // Characters a set lacks become "?", bytes it lacks U+FFFD; nothing is cut off after them.
    EXPECT_EQ(Charset::encode(QString::fromUtf8("a€b"), "ISO-8859-5"), QByteArray("a?b"));
    EXPECT_EQ(Charset::decode(QByteArray("a\xae"
                                         "b"),
                              "ISO-8859-7"),
              QString::fromUtf8("a\uFFFDb"));
    EXPECT_FALSE(Charset::isKnown("NO-SUCH-SET"));
    EXPECT_EQ(Charset::decode(QByteArray("\xe9"), "NO-SUCH-SET"), QString::fromUtf8("é"));
}

TEST_F(BundleScriptJobs, QuitEndsOnlyTheVlcThisProgramStarted) {
    const QString running = path("vlc-runs");
    const QString vlc = makeProgram("vlc", "touch '" + running + "'\nwhile true; do sleep 0.2; done");
    const int before = Scripts::quitOwnVlc();
    EXPECT_EQ(before, 0);
    ASSERT_TRUE(Scripts::playInVlc(vlc, "/tmp/playlist.m3u", false));
    // Its name is VLC's once it runs.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(running); }));
    EXPECT_EQ(Scripts::quitOwnVlc(), 1);
}

// A player the user stopped (or one a debugger holds) quits all the same: a stopped process keeps
// a termination signal pending until it goes on.
TEST_F(BundleScriptJobs, QuitEndsAStoppedVlcToo) {
    const QString running = path("vlc-runs");
    const QString vlc = makeProgram("vlc", "touch '" + running + "'\nwhile true; do sleep 0.2; done");
    const QList<qint64> before = ChildProcesses::running();
    ASSERT_TRUE(Scripts::playInVlc(vlc, "/tmp/playlist.m3u", false));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(running); }));
    qint64 pid = 0;
    for (const qint64 p : ChildProcesses::running())
        if (!before.contains(p))
            pid = p;
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    ASSERT_TRUE(waitUntil([&] {
        const char state = SingleInstance::processState(pid);
        return state == 'T' || state == 't';
    }));
    EXPECT_EQ(Scripts::quitOwnVlc(), 1);
    const bool ended = waitUntil([&] { return !ChildProcesses::running().contains(pid); });
    if (!ended)
        ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(ended);
}
