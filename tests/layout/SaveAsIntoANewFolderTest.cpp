// File › Save As, pressed as the user presses it in the running program, into a folder that is not
// there yet: the folder is made with every folder above it that is missing, and only a folder
// that is there becomes the one the next start opens. Where it cannot be made (another user's
// folder), the user reads why and the folder named before stays the default.
#include "SavesByKey.h"
#include "bouquets/wServiceEdit.h"
#include "core/ChannelFiles.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "support/Focus.h"
#include "ui/DropOnRowListbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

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
        wBouquets* bouquets = bouquetEditorShown(main);
        ASSERT_TRUE(bouquets);
        ASSERT_TRUE(activateWithFocus(main, bouquets->lbUserBouquet));
        messages.clear();
    }

    static QString defaultFolder() {
        return QuarnPrefs::GetPref(QStringLiteral("DefaultSettingsFolder"), QString());
    }

    wMain* main = nullptr;
};

TEST_F(SaveAsIntoANewFolder, MakesEveryMissingFolderAboveItAndKeepsItAsTheDefault) {
    if (qEnvironmentVariableIsSet(kOtherUsersFolder))
        return;
    ASSERT_NO_FATAL_FAILURE(showSettings());
    QTemporaryDir disk;
    const QString target = disk.filePath("Receivers/Living room/Box Settings");
    ASSERT_EQ(saveAsByKeys(main, target), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n---\n").toStdString();
    for (const char* file : {"lamedb", "bouquets.tv", "bouquets.radio", "satellites.xml"})
        EXPECT_TRUE(QFileInfo(target + "/" + file).isFile()) << file;
    EXPECT_EQ(defaultFolder(), target);
    EXPECT_EQ(BouquetsModule::state().mySettingsFolder, target);
    EXPECT_TRUE(QDir(disk.filePath("Receivers/Living room"))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) ==
                QStringList{"Box Settings"})
        << "something was left beside the folder";
}

// A Save As that succeeded leaves no changed mark in the title, whichever window is in front when
// it is pressed: the main window, or the service editor after its "Confirm changes" made the
// change. The saved lamedb holds the change.
class SaveAsThatSucceeded : public SaveAsIntoANewFolder {};

TEST_F(SaveAsThatSucceeded, LeavesNoChangedMark) {
    ASSERT_NO_FATAL_FAILURE(showSettings());
    wBouquets* bouquets = pane<wBouquets>(main, wMain::Bouquets);
    QTemporaryDir disk;
    for (const bool editorInFront : {false, true}) {
        SCOPED_TRACE(editorInFront ? "service editor in front" : "main window in front");
        const QString provider = editorInFront ? "Edited in front" : "Edited behind";
        bouquets->lbAllServices->setListIndex(0);
        const auto service = bouquets->serviceAt(0);
        ASSERT_TRUE(service);
        if (!bouquets->bbExpert->Value())
            QTest::mouseClick(bouquets->bbExpert, Qt::LeftButton);
        wServiceEdit* editor = wServiceEdit::instance();
        ASSERT_TRUE(waitUntil([&] { return editor->isVisible(); }));
        editor->init(service->ServiceRef());
        wBouquets::hooks().askText = [&](const QString&, const QString&, const QString&,
                                         int) -> std::optional<QString> { return provider; };
        editor->stProvider->onMouseDown(1, 1);
        wBouquets::hooks().askText = nullptr;
        ASSERT_TRUE(editor->pbSave->isEnabled());
        editor->pbSave->click();
        ASSERT_TRUE(main->isWindowModified());
        QWidget* front = editorInFront ? static_cast<QWidget*>(editor) : main;
        ASSERT_TRUE(activateWithFocus(front, editorInFront ? nullptr : bouquets->lbUserBouquet));
        const QString target = disk.filePath(editorInFront ? "Front" : "Behind");
        ASSERT_EQ(saveAsByKeys(main, target, front), 1);
        EXPECT_TRUE(messages.isEmpty()) << messages.join("\n---\n").toStdString();
        EXPECT_EQ(BouquetsModule::state().mySettingsFolder, target);
        QFile lamedb(target + "/lamedb");
        ASSERT_TRUE(lamedb.open(QIODevice::ReadOnly));
        EXPECT_TRUE(ChannelFiles::decode(lamedb.readAll()).contains("p:" + provider));
        EXPECT_FALSE(main->isWindowModified());
        EXPECT_FALSE(bouquets->HasChanged);
        main->winId();
        EXPECT_FALSE(main->windowHandle()->title().contains('*'))
            << main->windowHandle()->title().toStdString();
    }
}

// Another user's folder: as an administrator, one of the user "nobody", in a run of this binary
// without the administrator's right to write into any folder; as a plain user, the root folder.
TEST(SaveAsIntoAnotherUsersFolder, SaysWhyAndKeepsTheDefault) {
    if (qEnvironmentVariableIsSet(kOtherUsersFolder))
        return;
    const QStringList run{QCoreApplication::applicationFilePath(), "--gtest_filter=SaveAsIntoANewFolder.*"};
    QTemporaryDir tmp;
    QString other = QStringLiteral("/");
    QStringList rightsDropped;
    if (::geteuid() == 0) {
        other = tmp.filePath("nobody's");
        ASSERT_TRUE(QDir().mkpath(other));
        ASSERT_EQ(::chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0755), 0);
        // setpriv takes the rights away only as it runs the test binary.
        rightsDropped = {"setpriv", "--bounding-set", "-dac_override,-dac_read_search,-fowner", "--"};
    } else if (::access("/", W_OK) == 0) {
        GTEST_SKIP() << "this user may write into the root folder";
    }
    const QStringList command = rightsDropped + run;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kOtherUsersFolder, other);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(command.first(), command.mid(1));
    ASSERT_TRUE(child.waitForStarted()) << qPrintable(command.first());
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
    ASSERT_EQ(saveAsByKeys(main, before), 1);
    ASSERT_EQ(defaultFolder(), before) << messages.join("\n---\n").toStdString();
    messages.clear();
    // A folder in it that is not there yet, with one above it missing too.
    const QString missing = QDir(other).filePath(QStringLiteral("veltrano-%1").arg(::getpid()));
    const QString target = missing + "/Box Settings";
    ASSERT_EQ(saveAsByKeys(main, target), 1);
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
