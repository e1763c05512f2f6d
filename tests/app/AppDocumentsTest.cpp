#include "AppFixture.h"

#include "core/DontSleepTimer.h"
#include "platform/sys/Scripts.h"
#include "platform/sys/Shell.h"
#include "support/Wait.h"

#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <optional>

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
