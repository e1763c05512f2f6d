// A swap of a settings folder cut short, and a folder the user made under the name since: the open,
// the save and the start-up keep the old set left aside under a name the user sees, "NAME (old
// copy)", and tell the user so, as the other saves that build beside a name tell it. A file under
// a new folder's name that nothing shows to be the old item is left as it is, and told.
#include "ChannelsTestSupport.h"

#include "channels/FolderSwap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
namespace settings_old_copy_told {

using namespace BouquetsModule;

class SettingsOldCopyTold : public ChannelsTest {};

// Left on disk as a swap without the one-step exchange leaves it when cut between its two renames
// (the old set aside, the new one still beside it under the same ending), or a file under a new
// folder's name; and then a folder the user made under the name.
TEST_F(SettingsOldCopyTold, WhatACutSwapLeftBesideAFolderMadeSinceIsTold) {
    const struct {
        const char* way;
        std::function<void(const QString& folder)> run;
    } ways[] = {
        {"opening the folder", [](const QString& folder) { OpenSettingsFolder(folder, false); }},
        {"start-up's last settings",
         [](const QString& folder) { EXPECT_TRUE(RecoverSettingsFolder(folder)); }},
        {"saving into it",
         [this](const QString& folder) {
             OpenSettingsFolder(path("source"), false);
             ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
             EXPECT_TRUE(SaveUserSettings(folder));
         }},
    };
    // What the cut left beside the set; and what the user must be told, once it ran.
    const struct {
        const char* what;
        std::function<void()> leave;
        std::function<void()> check;
    } leftovers[] = {
        {"an old set aside",
         [this] {
             QDir(path("set (old copy)")).removeRecursively();
             copySet(fixtures() + "/e2-3360", path(".set.old-Ab12Cd"));
             ASSERT_TRUE(QDir().mkpath(path(".set.saving-Ab12Cd")));
         },
         [this] {
             // What recover() does with it: kept, where the user sees it.
             ASSERT_TRUE(QFileInfo(path("set (old copy)")).isDir());
             EXPECT_FALSE(QFileInfo::exists(path(".set.old-Ab12Cd")));
             const QString told = (host.sheets + host.infos + host.messages).join(" | ");
             EXPECT_TRUE(told.contains("set (old copy)")) << told.toStdString();
         }},
        // The old item of a one-step swap whose note was lost since, or the user's own file.
        {"a file under a new folder's name that no note names",
         [this] {
             QDir(path(".set.saving-Fi1e00")).removeRecursively();
             QFile file(path(".set.saving-Fi1e00"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             ASSERT_EQ(file.write("the old file"), 12);
         },
         [this] {
             EXPECT_TRUE(QFileInfo(path(".set.saving-Fi1e00")).isFile()) << "left as it is";
             const QString told = (host.sheets + host.infos + host.messages).join(" | ");
             EXPECT_TRUE(told.contains("\"" + path(".set.saving-Fi1e00") + "\"") &&
                         told.contains("left as it is"))
                 << told.toStdString();
         }},
    };
    copySet(fixtures() + "/e2-3360", path("source"));
    for (const auto& l : leftovers) {
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(l.what) + ", " + w.way);
            freshModel();
            host.infos.clear();
            const QString folder = path("set");
            QDir(folder).removeRecursively();
            l.leave();
            copySet(fixtures() + "/e2-3360", folder);

            w.run(folder);

            l.check();
        }
    }
}

// Where a look at what the cut swap left fails (a failing disk), the save does not go on over it:
// it says why, and the old set aside and the folder under the name stay as they were.
TEST_F(SettingsOldCopyTold, ASaveOverLeftoversThatCannotBeReadIsRefusedAndChangesNothing) {
    copySet(fixtures() + "/e2-3360", path("source"));
    const QString folder = path("set");
    copySet(fixtures() + "/e2-3360", path(".set.old-Ab12Cd"));
    ASSERT_TRUE(QDir().mkpath(path(".set.saving-Ab12Cd")));
    copySet(fixtures() + "/e2-3360", folder);
    const QByteArray before = readBytes(folder + "/lamedb");
    OpenSettingsFolder(path("source"), false);
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    host.infos.clear();
    FolderSwap::setReadFaultHook([](FolderSwap::ReadCall c, const QByteArray& name) {
        return c == FolderSwap::ReadCall::Look && name == ".set.old-Ab12Cd" ? EIO : 0;
    });
    const bool saved = SaveUserSettings(folder);
    FolderSwap::setReadFaultHook(nullptr);
    EXPECT_FALSE(saved);
    const QString told = (host.sheets + host.infos + host.messages).join(" | ");
    EXPECT_TRUE(told.contains(".set.old-Ab12Cd")) << told.toStdString();
    EXPECT_TRUE(QFileInfo(path(".set.old-Ab12Cd")).isDir());
    EXPECT_TRUE(QFileInfo(path(".set.saving-Ab12Cd")).isDir());
    EXPECT_EQ(readBytes(folder + "/lamedb"), before);
}

} // namespace settings_old_copy_told
} // namespace
