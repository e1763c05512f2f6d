// Folders built beside a name as long as a folder's entry can be (255 bytes: in ASCII, in three-
// and four-byte characters, in bytes that are no UTF-8): the build fits beside it, a build killed at any step
// leaves what the next build of the name finds and clears, and nothing of another name is touched.
#include "ChannelsTestSupport.h"

#include "channels/FolderBuild.h"
#include "channels/FolderSwap.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "support/ChildProcess.h"

#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace folder_build_long_name {

class FolderBuildLongName : public ChannelsTest {
protected:
    // A folder holding one file "which" with the text given (by the name's bytes: Qt's own file
    // calls would not keep a byte that is no UTF-8).
    static bool makeFolder(const QString& where, const QByteArray& text) {
        const QByteArray folder = PathBytes::encode(where);
        if (::mkdir(folder.constData(), 0755) != 0 && errno != EEXIST)
            return false;
        const int fd =
            ::open((folder + "/which").constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
        return ::close(fd) == 0 && written;
    }
    static QByteArray which(const QString& where) {
        const int fd = ::open((PathBytes::encode(where) + "/which").constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return "(none)";
        char buffer[16];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        return QByteArray(buffer, got < 0 ? 0 : qsizetype(got));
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
        {"63 four-byte characters", QString::fromUcs4(std::u32string(63, U'\U0001F600').c_str(), 63)},
        {"250 bytes that are no UTF-8", PathBytes::decode(QByteArray(250, '\xff'))},
        {"100 bytes that are no UTF-8", PathBytes::decode(QByteArray(100, '\xfe'))},
    };
    const QString parent = path("places");
    for (const auto& n : names) {
        ASSERT_LE(PathBytes::encode(n.name).size(), 255);
        const QString target = parent + "/" + n.name;
        // A folder of a name that shares the first 231 bytes: none of its own leftovers is this one's.
        const QString twin = parent + "/" + n.name.chopped(n.name.back().isLowSurrogate() ? 2 : 1) + "x";
        for (int killAt = 1;; ++killAt) {
            SCOPED_TRACE(std::string(n.what) + ", killed at step " + std::to_string(killAt));
            FolderWalk::removeTree(parent);
            ASSERT_EQ(::mkdir(PathBytes::encode(parent).constData(), 0755), 0);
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
