// A settings folder saved for the first time, then a save of it killed between its two renames
// (a disk without the one-step swap), before the program ever quit normally: the next start must
// still find the folder, or the last saved set stays hidden under its aside name.
#include "ChannelViewsSupport.h"

#include "channels/BouquetsModule.h"
#include "channels/FolderSwap.h"
#include "core/QuarnPrefs.h"

#include <QDir>
#include <QScopeGuard>

#include <csignal>
#include <cstdlib>

namespace {

using Demo8aCutSave = ChannelViews::Fixture;

TEST_F(Demo8aCutSave, DISABLED_TheFolderOfASaveCutBetweenItsRenamesIsFoundByTheNextStart) {
    GTEST_FLAG_SET(death_test_style, "fast");
    tvBouquet({{"Alpha", refOf("Alpha")}});
    const QString prefName = QStringLiteral("Demo8aCutSave.pref");
    const QString prefFile = QDir(QuarnPrefs::PrefFolder()).filePath(prefName);
    const auto removePrefFile = qScopeGuard([&] {
        FolderSwap::setStepHook({});
        QuarnPrefs::reset();
        QFile::remove(prefFile);
    });
    // The preference file as the last normal quit left it: no settings folder in it yet.
    QFile::remove(prefFile);
    QuarnPrefs::InitPrefFile(prefName, true);
    ASSERT_TRUE(QuarnPrefs::WritePrefFile());

    const QString folder = tmp.filePath("sets/Mine");
    wBouquets::hooks().chooseSaveFile = [folder](const QString&, const QString&) { return folder; };
    pane->bbSaveAs_Action();
    ASSERT_TRUE(QFileInfo::exists(folder + "/lamedb")) << sheets.join('|').toStdString();

    // File > Save of it, killed once the old folder is aside and before the new one takes its name.
    EXPECT_EXIT(
        {
            FolderSwap::setStepHook([](FolderSwap::Step step) {
                if (step == FolderSwap::Step::OldAside)
                    std::raise(SIGKILL);
                return step != FolderSwap::Step::Exchange;
            });
            BouquetsModule::SaveUserSettings(folder);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_FALSE(QFileInfo::exists(folder));

    // The next start: what it knows is what the preference file on disk holds.
    QuarnPrefs::reset();
    QuarnPrefs::InitPrefFile(prefName, true);
    const QString known = QuarnPrefs::GetPref(QStringLiteral("DefaultSettingsFolder"), QString());
    EXPECT_EQ(known, folder) << "the next start does not know the folder";
    if (!known.isEmpty())
        BouquetsModule::RecoverSettingsFolder(known);
    EXPECT_TRUE(QFileInfo::exists(folder + "/lamedb")) << "the last saved set is back under its name";
}

} // namespace
