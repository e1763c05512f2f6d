// Folders built beside a name as long as a folder's entry can be (255 bytes, in ASCII and in
// three-byte characters): the build fits beside it, a build killed at any step leaves what the
// next build of the name finds and clears, and nothing of another name is touched.
#include "ChannelsTestSupport.h"

#include "channels/FolderBuild.h"
#include "channels/FolderSwap.h"
#include "platform/sys/PathBytes.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

namespace {
namespace folder_build_long_name {

class FolderBuildLongName : public ChannelsTest {
protected:
    // A folder holding one file "which" with the text given.
    static bool makeFolder(const QString& where, const QByteArray& text) {
        QFile f(where + "/which");
        return QDir().mkpath(where) && f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    }
    static QByteArray which(const QString& where) {
        QFile f(where + "/which");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    // Builds name anew in the parent, with "new" in it, killed before step number killAt (0: not
    // killed); without the one-step exchange, so that the old folder goes aside. -1 when killed.
    static int buildKilledAt(const QString& target, int killAt) {
        return inChild([target, killAt] {
            int steps = 0;
            FolderSwap::setStepHook([&steps, killAt](FolderSwap::Step step) {
                if (++steps == killAt)
                    std::raise(SIGKILL);
                return step != FolderSwap::Step::Exchange;
            });
            FolderBuild build;
            QString why;
            if (!build.begin(target, &why) || !makeFolder(build.built(), "new"))
                return 2;
            return build.finish(&why) ? 0 : 1;
        });
    }
};

TEST_F(FolderBuildLongName, AKilledBuildOfALongNameIsClearedByTheNextBuild) {
    const struct {
        const char* what;
        QString name;
    } names[] = {
        {"255 ASCII bytes", QString(255, QLatin1Char('c'))},
        {"85 three-byte characters", QString(85, QChar(0x65E5))},
        {"241 ASCII bytes", QString(241, QLatin1Char('d'))},
        {"240 ASCII bytes", QString(240, QLatin1Char('e'))},
    };
    const QString parent = path("places");
    for (const auto& n : names) {
        ASSERT_LE(n.name.toUtf8().size(), 255);
        const QString target = parent + "/" + n.name;
        // A folder of a name that shares the first 231 bytes: none of its own leftovers is this one's.
        const QString twin = parent + "/" + n.name.left(n.name.size() - 1) + "x";
        for (int killAt = 1;; ++killAt) {
            SCOPED_TRACE(std::string(n.what) + ", killed at step " + std::to_string(killAt));
            QDir(parent).removeRecursively();
            ASSERT_TRUE(makeFolder(target, "old"));
            ASSERT_TRUE(makeFolder(twin, "twin"));
            QString why;
            const QString twinBuild = FolderSwap::makeBuildFolder(twin, &why);
            ASSERT_FALSE(twinBuild.isEmpty()) << why.toStdString();

            const int result = buildKilledAt(target, killAt);
            ASSERT_TRUE(result == -1 || result == 0) << result;
            // What the kill left, the next build finds: old or new stands, then this build's.
            const QByteArray before = which(target);
            EXPECT_TRUE(before == "old" || before == "new" || (result == -1 && before == "(none)"));
            {
                FolderBuild build;
                ASSERT_TRUE(build.begin(target, &why)) << why.toStdString();
                EXPECT_EQ(build.kept(), QStringList());
                const QByteArray recovered = which(target);
                EXPECT_TRUE(recovered == "old" || recovered == "new") << recovered.toStdString();
                ASSERT_TRUE(makeFolder(build.built(), "again"));
                ASSERT_TRUE(build.finish(&why)) << why.toStdString();
                EXPECT_EQ(why, QString());
            }
            EXPECT_EQ(which(target), "again");
            // Nothing of this name's builds is left; the twin's own build is not this name's.
            QStringList items = PathBytes::list(parent);
            items.sort();
            QStringList expected{n.name, QFileInfo(twinBuild).fileName(), QFileInfo(twin).fileName()};
            expected.sort();
            EXPECT_EQ(items, expected);
            EXPECT_EQ(which(twin), "twin");
            if (result == 0)
                break;
        }
    }
}

} // namespace folder_build_long_name
} // namespace
