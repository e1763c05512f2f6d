// How long the loops of the recovery and of a cut save's finish take over many items: run by hand
// (--gtest_also_run_disabled_tests --gtest_filter='FolderLoopsTiming.*'), it prints the times for
// 1,000 and 4,000 items, for a reader to see that they grow with the items and not faster. No time
// is asserted.
#include "channels/FolderSwap.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace folder_loops_timing {

// Makes an empty file, or empties one that is there. The close runs only where the open succeeded,
// and a failure of either answers false.
bool touch(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

// Pads to six digits, so 7 gives "000007" and 3999 gives "003999": the names stay distinct and
// equally long at both sizes. A longer number would be kept whole, not cut.
QByteArray suffix(int i) {
    return QByteArray::number(i).rightJustified(6, '0');
}

// Each loop runs at both sizes in a new temporary folder. With four times the items, a time that
// grows with them comes out about four times as long, where a quadratic one would be about sixteen
// times.
TEST(FolderLoopsTiming, DISABLED_TheLoopsOverManyItems) {
    const struct {
        const char* what;
        // Fills parent for n items; answers what to time.
        std::function<std::function<void()>(const QByteArray& parent, int n)> setUp;
    } loops[] = {
        {"recover(): items of other names beside the name",
         [](const QByteArray& p, int n) {
             ::mkdir((p + "/spinner").constData(), 0755);
             for (int i = 0; i < n; ++i)
                 touch(p + "/other" + suffix(i));
             return [p] { FolderSwap::recover(PathBytes::decode(p + "/spinner")); };
         }},
        {"recover(): files under a new folder's name that no note names",
         [](const QByteArray& p, int n) {
             ::mkdir((p + "/spinner").constData(), 0755);
             for (int i = 0; i < n; ++i)
                 touch(p + "/.spinner.saving-" + suffix(i));
             return [p] { FolderSwap::recover(PathBytes::decode(p + "/spinner")); };
         }},
        {"recover(): old folders of swaps cut short, a folder made under the name since",
         [](const QByteArray& p, int n) {
             ::mkdir((p + "/spinner").constData(), 0755);
             // Each number gives a pair with the same suffix, such as .spinner.old-000007 and
             // .spinner.saving-000007, so n = 4000 makes 8,000 folders beside spinner itself.
             for (int i = 0; i < n; ++i) {
                 ::mkdir((p + "/.spinner.old-" + suffix(i)).constData(), 0755);
                 ::mkdir((p + "/.spinner.saving-" + suffix(i)).constData(), 0755);
             }
             return [p] { FolderSwap::recover(PathBytes::decode(p + "/spinner")); };
         }},
        {"recover(): old folders of swaps that finished",
         [](const QByteArray& p, int n) {
             ::mkdir((p + "/spinner").constData(), 0755);
             // Here the old folders have no .saving- partner of the same suffix, unlike in the
             // case before.
             for (int i = 0; i < n; ++i)
                 ::mkdir((p + "/.spinner.old-" + suffix(i)).constData(), 0755);
             return [p] { FolderSwap::recover(PathBytes::decode(p + "/spinner")); };
         }},
        {"finishCutSave(): temporaries of a save cut short",
         [](const QByteArray& p, int n) {
             for (int i = 0; i < n; ++i)
                 touch(p + "/.userbouquet.b" + QByteArray::number(i) + ".tv.saving-" + suffix(i));
             return [p] { FolderSwap::finishCutSave(PathBytes::decode(p)); };
         }},
        {"finishCutSave(): notes of temporaries made elsewhere, links of the set",
         [](const QByteArray& p, int n) {
             // Lies beside the set folder but still inside the temporary folder, so it is removed
             // with it and starts empty at each size.
             const QByteArray out = p + "/../elsewhere";
             ::mkdir(out.constData(), 0755);
             for (int i = 0; i < n; ++i) {
                 // The links dangle: nothing here creates their targets, and symlink() does not
                 // need them to exist.
                 const QByteArray file = "userbouquet.b" + QByteArray::number(i) + ".tv";
                 ::symlink((out + "/" + file).constData(), (p + "/" + file).constData());
                 QString why;
                 const QString temp = FolderSwap::makeTempElsewhere(
                     PathBytes::decode(p), PathBytes::decode(out + "/" + file), &why);
                 // A failure is only printed and the loop goes on, so the time that follows would
                 // then cover fewer than n notes.
                 if (temp.isEmpty())
                     std::fprintf(stderr, "%s\n", qPrintable(why));
             }
             return [p] { FolderSwap::finishCutSave(PathBytes::decode(p)); };
         }},
    };
    for (const auto& loop : loops) {
        for (const int n : {1000, 4000}) {
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QByteArray p = PathBytes::encode(FolderSwap::resolve(dir.path())) + "/set";
            ASSERT_EQ(::mkdir(p.constData(), 0755), 0);
            // The items are made here, before the timer starts; only the returned function is
            // timed.
            const std::function<void()> run = loop.setUp(p, n);
            QElapsedTimer timer;
            timer.start();
            run();
            // The elapsed time is read before anything is printed, and the temporary folder is
            // removed after that, so neither counts.
            std::printf("%-80s %5d items: %7lld ms\n", loop.what, n, static_cast<long long>(timer.elapsed()));
        }
    }
}

} // namespace folder_loops_timing
} // namespace
