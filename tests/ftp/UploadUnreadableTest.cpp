// A folder uploaded from the FTP browser that holds a file and a folder its user cannot read:
// everything else goes to the emulated receiver, and one message names what was left out and
// why. Root reads every file, so a root run uploads as another user, in a child process.
#include "FtpPaneFixture.h"

#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "support/ChildProcess.h"

#include <QScopeGuard>

#include <cstdio>
#include <cstring>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace upload_unreadable {

const QString kUploads = QStringLiteral("/home/root/uploads");
constexpr uid_t kNobody = 65534;

bool putFile(const QByteArray& path, const QByteArray& bytes, mode_t mode) {
    return PathBytes::writeFile(PathBytes::decode(path), bytes) && ::chmod(path.constData(), mode) == 0;
}

QByteArray onBox(const FakeBox& box, const QByteArray& path) {
    QFile f;
    if (!PathBytes::openForReading(f, PathBytes::decode(QFile::encodeName(box.rootPath(kUploads)) + path)))
        return "<missing>";
    return f.readAll();
}

class UploadUnreadableTest : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        ASSERT_TRUE(QDir().mkpath(box.rootPath(kUploads)));
        aimAt(box);
        Globals::state().FtpTabCount = 1;
    }
    void TearDown() override {
        FolderWalk::removeTree(box.rootPath(kUploads));
        MoviesTest::TearDown();
    }
    FakeBox box;
};

TEST_F(UploadUnreadableTest, AnUploadedFolderGoesOnPastWhatItsUserCannotRead) {
    QTemporaryDir local;
    // Before QTemporaryDir, which cannot remove names Qt cannot spell.
    const auto cleanUp = qScopeGuard([&] { FolderWalk::removeTree(local.path()); });
    // The uploading user must reach the folder (a temporary one is its owner's alone).
    ASSERT_EQ(::chmod(QFile::encodeName(local.path()).constData(), 0755), 0);
    const QByteArray up = QFile::encodeName(local.path()) + "/up";
    ASSERT_EQ(::mkdir(up.constData(), 0755), 0);
    // In name order: what cannot be read lies between what can.
    ASSERT_TRUE(putFile(up + "/a.txt", "a\n", 0644));
    ASSERT_TRUE(putFile(up + "/locked_\344.txt", "secret\n", 0));
    ASSERT_EQ(::mkdir((up + "/m_closed").constData(), 0755), 0);
    ASSERT_TRUE(putFile(up + "/m_closed/inner.txt", "inner\n", 0644));
    ASSERT_EQ(::chmod((up + "/m_closed").constData(), 0), 0);
    ASSERT_EQ(::mkdir((up + "/n_open").constData(), 0755), 0);
    ASSERT_TRUE(putFile(up + "/n_open/x.txt", "x\n", 0644));
    ASSERT_TRUE(putFile(up + "/z.txt", "z\n", 0644));

    const QString folder = QFile::decodeName(up);
    const int result = inChild([&]() -> int {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            std::fprintf(stderr, "could not become another user\n");
            return 1;
        }
        QString wrong;
        const QStringList said = transferInPane(
            kUploads, {}, [&](wFTP& pane) { pane.uploadInto({folder}, kUploads); }, {}, &wrong);
        if (!wrong.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(wrong));
            return 2;
        }
        const QString locked = PathBytes::decode(up + "/locked_\344.txt");
        if (said.size() != 1 || !said.first().contains(locked) ||
            !said.first().contains(folder + "/m_closed") ||
            said.first().count(QString::fromLocal8Bit(std::strerror(EACCES))) != 2) {
            std::fprintf(stderr, "said: %s\n", qPrintable(said.join(" | ")));
            return 3;
        }
        return 0;
    });
    ASSERT_EQ(result, 0) << "what was wrong is in the error output";
    EXPECT_EQ(onBox(box, "/up/a.txt"), "a\n");
    EXPECT_EQ(onBox(box, "/up/n_open/x.txt"), "x\n");
    EXPECT_EQ(onBox(box, "/up/z.txt"), "z\n");
    EXPECT_EQ(onBox(box, "/up/locked_\344.txt"), "<missing>");
    EXPECT_EQ(onBox(box, "/up/m_closed/inner.txt"), "<missing>");
    EXPECT_FALSE(PathBytes::exists(box.rootPath(kUploads) + "/up/m_closed"));
    ::chmod((up + "/m_closed").constData(), 0755);
}

} // namespace upload_unreadable
} // namespace
