// File › Save As, pressed as the user presses it in the running program, into a folder that is not
// there yet: the folder is made with every folder above it that is missing, and only a folder
// that is there becomes the one the next start opens. Where it cannot be made (another user's
// folder), the user reads why and the folder named before stays the default.
#include "AppWithReceiver.h"
#include "bouquets/wBouquets.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/LanguageConstants.h"
#include "support/Focus.h"
#include "ui/DropOnRowListbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The folder of another user to save into, set in the child run of the test.
const char kOtherUsersFolder[] = "VELTRANO_OTHER_USERS_FOLDER";

class SaveAsIntoANewFolder : public AppWithReceiver {
protected:
    // The receiver's settings shown in the bouquet editor, the window in front.
    void showSettings() {
        main = wMain::instance();
        AppMainWindow::setToolsPanelValue(wMain::Bouquets);
        ASSERT_TRUE(waitUntil([] {
            settle();
            return !ServiceModul::state().myServices.isEmpty() && !QApplication::activeModalWidget();
        }));
        bouquets = pane<wBouquets>(main, wMain::Bouquets);
        ASSERT_TRUE(activateWithFocus(main, bouquets->lbUserBouquet));
        messages.clear();
    }

    // Save As by its keys, into target; answers once the save is done and every box answered.
    void saveAs(const QString& target) {
        QStringList asked;
        wBouquets::hooks().chooseSaveFile = [target, &asked](const QString& prompt, const QString&) {
            asked << prompt;
            return target;
        };
        QTest::keyClick(main->windowHandle(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // The keys are up again for what comes next (the next start looks at Shift), as the
        // pointer's next move tells the program.
        QTest::mouseMove(main->windowHandle());
        // A box that waits for the one before is shown by a queued call once that one is
        // answered (AppWithReceiver's guard answers each), which the next round of events runs.
        auto quiet = [&] {
            settle();
            settle();
            return !asked.isEmpty() && !boxShowing();
        };
        ASSERT_TRUE(waitUntil(quiet));
        ASSERT_TRUE(waitUntil(quiet));
        wBouquets::hooks().chooseSaveFile = nullptr;
        ASSERT_EQ(asked.size(), 1) << "the folder was not asked for once";
    }

    static bool boxShowing() {
        for (QWidget* w : QApplication::allWidgets()) {
            if (qobject_cast<QMessageBox*>(w) && w->isVisible())
                return true;
        }
        return false;
    }

    static QString defaultFolder() { return QuarnPrefs::GetPref(QStringLiteral("DefaultSettingsFolder"), QString()); }

    wMain* main = nullptr;
    wBouquets* bouquets = nullptr;
};

TEST_F(SaveAsIntoANewFolder, MakesEveryMissingFolderAboveItAndKeepsItAsTheDefault) {
    if (qEnvironmentVariableIsSet(kOtherUsersFolder))
        return;
    ASSERT_NO_FATAL_FAILURE(showSettings());
    QTemporaryDir disk;
    const QString target = disk.filePath("Receivers/Living room/Box Settings");
    ASSERT_NO_FATAL_FAILURE(saveAs(target));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n---\n").toStdString();
    for (const char* file : {"lamedb", "bouquets.tv", "bouquets.radio", "satellites.xml"})
        EXPECT_TRUE(QFileInfo(target + "/" + file).isFile()) << file;
    EXPECT_EQ(defaultFolder(), target);
    EXPECT_EQ(BouquetsModule::state().mySettingsFolder, target);
    EXPECT_TRUE(QDir(disk.filePath("Receivers/Living room")).entryList(QDir::AllEntries | QDir::Hidden |
                                                                       QDir::NoDotAndDotDot) ==
                QStringList{"Box Settings"})
        << "something was left beside the folder";
}

// Another user's folder: as an administrator, one of the user "nobody", in a run of this binary
// without the administrator's right to write into any folder; as a plain user, the root folder.
TEST(SaveAsIntoAnotherUsersFolder, SaysWhyAndKeepsTheDefault) {
    if (qEnvironmentVariableIsSet(kOtherUsersFolder))
        return;
    if (::geteuid() != 0) {
        if (::access("/", W_OK) == 0)
            GTEST_SKIP() << "this user may write into the root folder";
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kOtherUsersFolder, QStringLiteral("/"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SaveAsIntoANewFolder.*"});
        ASSERT_TRUE(child.waitForFinished(240000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests.")) << output.toStdString();
        return;
    }
    QTemporaryDir tmp;
    const QString other = tmp.filePath("nobody's");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_EQ(::chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0755), 0);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kOtherUsersFolder, other);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv takes the rights away only as it runs the test binary.
    child.start("setpriv", {"--bounding-set", "-dac_override,-dac_read_search,-fowner", "--",
                            QCoreApplication::applicationFilePath(), "--gtest_filter=SaveAsIntoANewFolder.*"});
    ASSERT_TRUE(child.waitForStarted()) << "no setpriv here";
    ASSERT_TRUE(child.waitForFinished(240000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests.")) << output.toStdString();
}

TEST_F(SaveAsIntoANewFolder, IntoAnotherUsersFolderInTheChildRun) {
    const QString other = qEnvironmentVariable(kOtherUsersFolder);
    // Only in the child run of SaveAsIntoAnotherUsersFolder.
    if (other.isEmpty())
        return;
    ASSERT_NO_FATAL_FAILURE(showSettings());
    // The folder the last save made.
    QTemporaryDir disk;
    const QString before = disk.filePath("Last Settings");
    ASSERT_NO_FATAL_FAILURE(saveAs(before));
    ASSERT_EQ(defaultFolder(), before) << messages.join("\n---\n").toStdString();
    messages.clear();
    // A folder in it that is not there yet, with one above it missing too.
    const QString missing = QDir(other).filePath(QStringLiteral("veltrano-%1").arg(::getpid()));
    const QString target = missing + "/Box Settings";
    ASSERT_NO_FATAL_FAILURE(saveAs(target));
    // Why, with the system's reason, then that the save failed, as after any failed save.
    ASSERT_EQ(messages.size(), 2) << messages.join("\n---\n").toStdString();
    EXPECT_TRUE(messages.first().contains("Permission denied") && messages.first().contains(target))
        << messages.first().toStdString();
    EXPECT_EQ(messages.last(), LanguageConstants::kErrorSavingSettings());
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(defaultFolder(), before) << "the next start would open a folder that is not there";
    EXPECT_EQ(BouquetsModule::state().mySettingsFolder, before);
}

} // namespace
