#include "AppFixture.h"

#include "core/DontSleepTimer.h"
#include "platform/sys/Scripts.h"
#include "platform/sys/Shell.h"
#include "support/TestScript.h"
#include "support/Wait.h"

#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

class Documents : public AppFixture {
protected:
    QString write(const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Documents, PresetFileAsksToAddOrReplace) {
    const QString file = write("My presets.VLTC", "preset text");
    threeWayAnswer = 1; // Cancel
    app->Event_OpenDocument(file);
    EXPECT_EQ(asked, QStringList{"Import Conversion Presets!"});
    EXPECT_TRUE(AppMainWindow::wMain()->isVisible());
    EXPECT_TRUE(messages.isEmpty());

    threeWayAnswer = 0; // Add
    app->Event_OpenDocument(file);
    EXPECT_EQ(messages, QStringList{"Presets successfully added!"});

    threeWayAnswer = 2; // Replace, then No
    answerYes = false;
    messages.clear();
    asked.clear();
    app->Event_OpenDocument(file);
    EXPECT_EQ(asked, (QStringList{"Import Conversion Presets!",
                                  "Do you really want to replace all conversion prestes?"}));
    EXPECT_TRUE(messages.isEmpty());

    answerYes = true;
    app->Event_OpenDocument(file);
    EXPECT_EQ(messages, QStringList{"Presets successfully replaced"});
}

// A profile file handed over (veltrano "Box Profiles.vlt") is imported as File > Import does,
// and the Boxes page shows the new list.
TEST_F(Documents, ProfileFileIsImported) {
    app->Event_Open();
    AppMainWindow::Open();
    app->Event_OpenDocument(
        write("Box Profiles.VLT", "Attic,10.0.0.7,8080,admin,pw\rCellar,10.0.0.8,80,root,"));
    EXPECT_TRUE(AppMainWindow::wMain()->isVisible());
    EXPECT_EQ(AppMainWindow::boxCount(), 2);
    EXPECT_EQ(AppMainWindow::selectedBox(), 0);
    EXPECT_EQ(Dreambox::state().BoxName, QString("Attic"));
    EXPECT_EQ(Dreambox::state().BoxPort, QString("8080"));
    EXPECT_EQ(AppMainWindow::mainPanelValue(), 1);
    EXPECT_EQ(AppMainWindow::toolsPanelValue(), 6);
    EXPECT_EQ(AppMainWindow::preferencesPage(), 0);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(Documents, OtherFilesOnlyBringTheWindowUp) {
    app->Event_OpenDocument(write("notes.txt", "x"));
    EXPECT_TRUE(AppMainWindow::wMain()->isVisible());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(AppMainWindow::boxCount(), 0);
}

TEST_F(Documents, UnreadableDocumentRaises) {
    EXPECT_THROW(app->Event_OpenDocument(dir.filePath("missing.vltc")), std::runtime_error);
}

TEST_F(Documents, ActivationDoesNothingBeforeTheStart) {
    Globals::state().wFtpPicturePreviewIsOpen = true;
    AppMainWindow::setToolsPanelValue(5);
    app->Event_Activate(); // must not touch anything yet
    app->AppIsOpened = true;
    app->Event_Activate();
    app->Event_Deactivate();
    SUCCEED();
}

TEST(Ipk, UnpacksControlAndData) {
    QTemporaryDir dir;
    const QString package = dir.filePath("basesetup_0.1.4_all.ipk");
    ASSERT_TRUE(QFile::copy(
        QString(FAKEBOX_DIR) + "/data/opkg/enigma2-plugin-extensions-basesetup_0.1.4_all.ipk", package));
    std::optional<Scripts::IpkResult> result;
    QString folder;
    Scripts::extractIpk(package, nullptr, [&](Scripts::IpkResult r, const QString& f) {
        result = r;
        folder = f;
    });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, Scripts::IpkResult::Extracted);
    EXPECT_EQ(folder, dir.filePath("basesetup_0.1.4_all"));
    EXPECT_TRUE(QFileInfo(folder + "/control/control").isFile());
    EXPECT_TRUE(QFileInfo(folder + "/data").isDir());
}

TEST_F(Documents, ExtractSaysWhenAlreadyExtracted) {
    const QString package = write("pkg_1.0_all.ipk", "not really");
    QDir(dir.path()).mkdir("pkg_1.0_all");
    app->hooks.chooseIpk = [package] { return package; };
    app->_SpecialExtractIpk_Action();
    EXPECT_EQ(messages, QStringList{"This file has been extracted already!"});
}

namespace {

// A stand-in for the inhibit program that records how it was started and waits like it.
QString fakeInhibitor(const QTemporaryDir& dir) {
    const QString script = dir.filePath("inhibit.sh");
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    // Written aside and moved into place: the test reads the file as soon as it exists.
    f.write("#!/bin/sh\nd=\"$(dirname \"$0\")\"\necho \"$@\" > \"$d/args.part\"\nmv \"$d/args.part\" \"$d/args\"\nexec cat\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

bool alive(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

TEST_F(AppFixture, KeepAwakeHoldsAnInhibitionWhileItLives) {
    QTemporaryDir dir;
    QuarnPrefs::SetPref("SystemdInhibitPath", fakeInhibitor(dir));
    qint64 pid = 0;
    {
        DontSleepTimer timer;
        EXPECT_EQ(timer.interval(), 10000);
        EXPECT_TRUE(timer.isActive());
        EXPECT_FALSE(timer.isSingleShot());
        pid = timer.inhibitorPid();
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(ChildProcesses::running().contains(pid));
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(dir.filePath("args")); }));
        QFile args(dir.filePath("args"));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_EQ(args.readAll().trimmed(),
                  QByteArray("--what=idle:sleep --who=Veltrano --why=Satellite finder --mode=block cat"));
        timer.Event_Action(); // still running: nothing new is started
        EXPECT_EQ(timer.inhibitorPid(), pid);
    }
    // The inhibitor is told to end, not waited for.
    EXPECT_TRUE(waitUntil([&] { return !alive(pid) && !ChildProcesses::running().contains(pid); }));
}

namespace {

// This process's standard error goes to a file while it lives (children started meanwhile
// inherit it).
class StandardErrorToFile {
public:
    StandardErrorToFile() {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StandardErrorToFile() {
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
    }
    QByteArray text() {
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

// Without a system bus the inhibitor says so and ends, at every renewal. It was printed on the
// console each time and nobody was told; now it goes to the debug log once and the owner hears
// of every failure. A program that is not there fails the same way.
TEST_F(AppFixture, KeepAwakeThatCannotHoldSaysSoOnceInTheDebugLog) {
    QTemporaryDir dir;
    const QString noBus = "Failed to connect to bus: No such file or directory";
    const struct {
        QString program;
        QString reason;
    } rows[] = {
        {TestScript::write(dir.filePath("inhibit.sh"), "echo '" + noBus.toUtf8() + "' >&2\nexit 1\n"), noBus},
        {dir.filePath("not-there"), dir.filePath("not-there") + " could not be started: "},
    };
    const QString savedLog = Globals::state().DebugLogFile;
    for (const auto& r : rows) {
        QuarnPrefs::SetPref("SystemdInhibitPath", r.program);
        const QString log = dir.filePath("debug.log");
        QFile::remove(log);
        QFile(log).open(QIODevice::WriteOnly); // logging runs
        Globals::state().DebugLogFile = log;
        QStringList reasons;
        StandardErrorToFile console;
        {
            DontSleepTimer timer(nullptr, "Computer timers");
            QObject::connect(&timer, &DontSleepTimer::failed, [&](const QString& why) { reasons << why; });
            ASSERT_TRUE(waitUntil([&] { return reasons.size() == 1; }));
            // The renewals of the next half minute.
            for (int i = 2; i <= 4; ++i) {
                timer.Event_Action();
                ASSERT_TRUE(waitUntil([&] { return reasons.size() == i; }));
            }
            EXPECT_EQ(timer.failure(), reasons.last());
        }
        EXPECT_TRUE(reasons.first().startsWith(r.reason)) << reasons.first().toStdString();
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()),
                  "This computer cannot be kept awake (Computer timers): " + reasons.first() + "\n");
        EXPECT_FALSE(console.text().contains("Failed to connect")) << console.text().toStdString();
    }
    Globals::state().DebugLogFile = savedLog;
}
