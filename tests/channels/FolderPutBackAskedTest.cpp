// A save that replaced a file of the name by a folder, killed between its two renames on a disk
// without the one-step swap, leaves the file aside and no item under the name. The next save of that
// name asks nothing (its dialog sees no item there); the recovery at its start puts the user's file
// back, and the save must not then replace that file unasked: the file stays where the user sees it,
// or the save stops and says why.
#include "channels/FolderBuild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace folder_put_back_asked {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The visible items of folder that hold bytes (files named without a leading dot).
QStringList visibleFilesHolding(const QString& folder, const QByteArray& bytes) {
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(folder + "/" + name);
        if (f.open(QIODevice::ReadOnly) && f.readAll() == bytes)
            out << name;
    }
    return out;
}

TEST(FolderPutBackAsked, DISABLED_AFilePutBackByTheRecoveryIsNotReplacedUnasked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("SpinFile");
    const QByteArray mine = "my own notes\n";
    // What the cut save left: the user's file aside, the new folder beside it, nothing under the name.
    ASSERT_NO_FATAL_FAILURE(writeFile(dir.filePath(".SpinFile.old-PWX8hn"), mine));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(".SpinFile.saving-PWX8hn")));
    ASSERT_NO_FATAL_FAILURE(writeFile(dir.filePath(".SpinFile.saving-PWX8hn/wait1.png"), "old frame"));

    // The save dialog sees nothing to ask about.
    ASSERT_TRUE(FolderBuild::replaceQuestion(target).isEmpty());

    FolderBuild build;
    QString why;
    const bool begun = build.begin(target, &why);
    if (begun) {
        ASSERT_NO_FATAL_FAILURE(writeFile(build.built() + "/wait1.png", "new frame"));
        EXPECT_TRUE(build.finish(&why)) << why.toStdString();
    }
    // Either the save stopped (and says why), or the user's file is still there to see.
    if (begun)
        EXPECT_TRUE(!visibleFilesHolding(dir.path(), mine).isEmpty() || !build.keptNotice().isEmpty())
            << "the file put back from the cut save was replaced without a question or a word";
    else
        EXPECT_FALSE(why.isEmpty());
}

} // namespace folder_put_back_asked
} // namespace
