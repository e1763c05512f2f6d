// The start puts back a folder whose swap was killed between its two renames, from the journal the
// swap keeps, before anything reads a settings folder; one it cannot put back stays and is told.
#include "AppFixture.h"

#include "channels/FolderBuild.h"
#include "channels/FolderSwap.h"
#include "platform/sys/PathBytes.h"
#include "support/ChildProcess.h"

#include <QTemporaryDir>

#include <csignal>

namespace {

using StartRecoversCutSwaps = AppFixture;

// Three stages share one folder: a child dies in the middle of its swap, a first start is kept
// from listing the parent folder, and a second start lists it and puts the old set back.
TEST_F(StartRecoversCutSwaps, AFolderCutBetweenItsRenamesIsBackOnceTheListingWorks) {
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    const QString place = media.filePath("Mine");
    ASSERT_TRUE(QDir().mkpath(place));
    {
        // The inner scope closes the file, so its bytes are on disk before the child moves the
        // folder.
        QFile old(place + "/lamedb");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old set");
    }
    const auto cleanUp = qScopeGuard([] { FolderSwap::setReadFaultHook(nullptr); });
    ASSERT_EQ(inChild([&] {
                  // Refusing Exchange makes the swap take two renames; the kill at OldAside then
                  // falls after the first of them. The expected -1 stands for a child that was
                  // killed, while 0 or 2 would mean that it ran to its end.
                  FolderSwap::setStepHook([](FolderSwap::Step s) {
                      if (s == FolderSwap::Step::OldAside)
                          std::raise(SIGKILL);
                      return s != FolderSwap::Step::Exchange;
                  });
                  FolderBuild build;
                  QString why;
                  return build.begin(place, &why) && build.finish(&why) ? 0 : 2;
              }),
              -1);
    // Proves that the cut left the place empty; otherwise the last checks could pass with nothing
    // recovered.
    ASSERT_FALSE(PathBytes::exists(place));

    const QByteArray mediaName = QFileInfo(media.path()).fileName().toUtf8();
    // Only listing the parent folder fails, matched by its bare name; 0 lets other reads through.
    FolderSwap::setReadFaultHook([&](FolderSwap::ReadCall call, const QByteArray& name) {
        return call == FolderSwap::ReadCall::List && name == mediaName ? EIO : 0;
    });
    app->Event_Open();
    EXPECT_FALSE(PathBytes::exists(place));
    EXPECT_TRUE(messages.filter("Could not list \"" + FolderSwap::resolve(media.path()) + "\"").size() == 1)
        << messages.join('|').toStdString();

    FolderSwap::setReadFaultHook(nullptr);
    // The failed attempt must have left what the second start needs, since nothing is written in
    // between.
    restart();
    app->Event_Open();
    QFile back(place + "/lamedb");
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), "old set");
    EXPECT_EQ(messages.filter("Mine").size(), 0) << messages.join('|').toStdString();
}

} // namespace
