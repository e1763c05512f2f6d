// The FTP browser's upload over a script on a server that refuses SITE CHMOD: the file goes in
// and the end of the transfer names the mode it lost, as it was and as it is now.
#include "ftp/FtpPaneFixture.h"

#include <sys/stat.h>

// Named, so that its helpers meet no other test file's in a unity build.
namespace ftp_modes_not_kept {
namespace {

FakeBox::Options refusingChmod() {
    FakeBox::Options o;
    o.extraArgs = {"--ftp-refuse-chmod"};
    return o;
}

class FtpModesNotKeptTest : public FtpPaneTest {
protected:
    FtpModesNotKeptTest() : FtpPaneTest(refusingChmod()) {}
};

TEST_F(FtpModesNotKeptTest, AnUploadOverAScriptNamesTheModeItLost) {
    QDir().mkpath(box.rootPath("/home/root/cut"));
    ASSERT_TRUE(writeFile(box.rootPath("/home/root/cut/run.sh"), "#!/bin/sh\necho old\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(box.rootPath("/home/root/cut/run.sh")).constData(), 0755), 0);
    QTemporaryDir local;
    ASSERT_TRUE(writeFile(local.filePath("run.sh"), "#!/bin/sh\necho new\n"));
    ASSERT_NO_FATAL_FAILURE(list("/home/root/cut"));
    pane->uploadInto({local.filePath("run.sh")}, "/home/root/cut");
    ASSERT_NO_FATAL_FAILURE(waitForQueueAndListing());
    EXPECT_EQ(readAll(box.rootPath("/home/root/cut/run.sh")), "#!/bin/sh\necho new\n");
    const int now = modeOf(box, "/home/root/cut/run.sh");
    ASSERT_NE(now, 0755);
    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_FALSE(messages.first().startsWith("Error")) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().endsWith("\n/home/root/cut/run.sh: 0755 before, now " +
                                          QString::number(now, 8).rightJustified(4, '0')))
        << messages.first().toStdString();
}

} // namespace
} // namespace ftp_modes_not_kept
