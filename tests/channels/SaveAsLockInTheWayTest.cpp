// Save As into a name where nothing stands yet, while what has the name of its lock file
// (".NAME.veltrano-lock") is no file: a folder or a FIFO. Over nothing the lock file is the only lock
// there is, so the save cannot keep another save of that name out, and the recovery after a crash
// cannot tell what it left. The spinner's save of a folder refuses there in words; so does the
// settings save: nothing is made under the name, and what stands under the lock's name stays.
#include "ChannelsTestSupport.h"

#include <sys/stat.h>

#include "platform/sys/PathBytes.h"

namespace save_as_lock_in_the_way {

using namespace BouquetsModule;

class SaveAsLockInTheWay : public ChannelsTest {};

TEST_F(SaveAsLockInTheWay, ASaveIntoANewNameIsRefusedWhereItsLockCannotBeHad) {
    const struct {
        const char* what;
        bool (*make)(const QByteArray& at);
    } cases[] = {
        {"a folder", [](const QByteArray& at) { return ::mkdir(at.constData(), 0755) == 0; }},
        {"a FIFO", [](const QByteArray& at) { return ::mkfifo(at.constData(), 0644) == 0; }},
    };
    const QString set = copySet(fixtures() + "/e2-3360", path("set"));
    OpenSettingsFolder(set, false);
    ASSERT_EQ(state().mySettingsFolder, set);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString("fresh-%1").arg(&c - cases);
        const QString target = path(name);
        const QString lock = path("." + name + ".veltrano-lock");
        ASSERT_TRUE(c.make(PathBytes::encode(lock)));
        host.sheets.clear();
        host.infos.clear();
        host.messages.clear();
        EXPECT_FALSE(SaveUserSettings(target));
        EXPECT_FALSE(PathBytes::exists(target)) << "a folder was made under the name";
        const QString said = (host.sheets + host.infos + host.messages).join(" | ");
        EXPECT_TRUE(said.contains(lock)) << qPrintable(said);
        struct stat st;
        ASSERT_EQ(::lstat(PathBytes::encode(lock).constData(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
}

} // namespace save_as_lock_in_the_way
