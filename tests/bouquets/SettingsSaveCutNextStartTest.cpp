// A settings folder saved for the first time, then a save of it killed between its two renames
// (a disk without the one-step swap), before the program ever quit normally: the next start knows
// no such folder from its preferences, and must still put the last saved set back under its name.
#include "ChannelViewsSupport.h"

#include "channels/BouquetsModule.h"
#include "channels/FolderSwap.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/PathBytes.h"

#include <QDir>
#include <QMap>
#include <QScopeGuard>

#include <csignal>
#include <cstdlib>

namespace {

using SettingsSaveCutNextStart = ChannelViews::Fixture;

QMap<QString, QByteArray> treeOf(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QString& name : PathBytes::list(folder)) {
        QFile f(folder + "/" + name);
        out.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>"));
    }
    return out;
}

TEST_F(SettingsSaveCutNextStart, TheNextStartPutsBackTheLastSetOfAFolderItDoesNotKnow) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const QByteArray savedConfig = qgetenv("VELTRANO_CONFIG_DIR");
    qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(tmp.filePath("config")));
    const QString prefName = QStringLiteral("SettingsSaveCutNextStart.pref");
    const auto restore = qScopeGuard([&] {
        FolderSwap::setStepHook({});
        QuarnPrefs::reset();
        qputenv("VELTRANO_CONFIG_DIR", savedConfig);
    });
    tvBouquet({{"Alpha", refOf("Alpha")}});
    // The preference file as the last normal quit left it: no settings folder in it yet.
    QuarnPrefs::InitPrefFile(prefName, true);
    ASSERT_TRUE(QuarnPrefs::WritePrefFile());

    const QString folder = tmp.filePath("sets/Mine");
    wBouquets::hooks().chooseSaveFile = [folder](const QString&, const QString&) { return folder; };
    pane->bbSaveAs_Action();
    ASSERT_TRUE(QFileInfo::exists(folder + "/lamedb")) << sheets.join('|').toStdString();
    const auto saved = treeOf(folder);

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

    // The next start: what it knows is what the preference file on disk holds, which is nothing of
    // the folder; its recovery comes before any folder is read.
    QuarnPrefs::reset();
    QuarnPrefs::InitPrefFile(prefName, true);
    EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("DefaultSettingsFolder"), QString()), QString());
    EXPECT_EQ(FolderSwap::recoverNotedSwaps(), QStringList());
    EXPECT_EQ(treeOf(folder), saved) << "the last saved set is back under its name";
    EXPECT_EQ(PathBytes::list(FolderSwap::swapJournalFolder()), QStringList());
}

} // namespace
