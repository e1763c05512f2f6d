// The FTP browser's upload that the receiver cuts half-way, with another upload waiting behind
// it: the cut one says that the connection was cut and that the old file is kept, and the one
// that waited goes over a new login and arrives whole.
#include "ftp/FtpPaneFixture.h"
#include "support/TestBytes.h"

#include <sys/stat.h>

// Named, so that its helpers meet no other test file's in a unity build.
namespace ftp_cut_upload {
namespace {

FakeBox::Options cuttingUploads() {
    FakeBox::Options o;
    o.extraArgs = {"--ftp-cut-stor", "/tmp/cut/*"};
    return o;
}

class FtpCutUploadTest : public FtpPaneTest {
protected:
    FtpCutUploadTest() : FtpPaneTest(cuttingUploads()) {}
};

TEST_F(FtpCutUploadTest, ACutUploadSaysSoAndTheWaitingOneStillArrives) {
    QDir().mkpath(box.rootPath("/tmp/cut"));
    QDir().mkpath(box.rootPath("/tmp/free"));
    const QByteArray script = "#!/bin/sh\necho old\n";
    ASSERT_TRUE(writeFile(box.rootPath("/tmp/cut/run.sh"), script));
    ASSERT_EQ(::chmod(QFile::encodeName(box.rootPath("/tmp/cut/run.sh")).constData(), 0755), 0);
    QTemporaryDir local;
    const QByteArray waiting = TestBytes::pattern(300 * 1024, 'w');
    ASSERT_TRUE(writeFile(local.filePath("run.sh"), TestBytes::pattern(600 * 1024, 'c')));
    ASSERT_TRUE(writeFile(local.filePath("second.bin"), waiting));
    ASSERT_NO_FATAL_FAILURE(list("/tmp/cut"));
    const int logins = box.ftpArguments("USER").size();
    QSignalSpy finished(pane, &wFTP::queueFinished);
    pane->uploadInto({local.filePath("run.sh")}, "/tmp/cut");
    pane->uploadInto({local.filePath("second.bin")}, "/tmp/free");
    ASSERT_TRUE(waitFor(finished, 2));
    EXPECT_EQ(readAll(box.rootPath("/tmp/free/second.bin")), waiting);
    EXPECT_EQ(readAll(box.rootPath("/tmp/cut/run.sh")), script);
    EXPECT_EQ(modeOf(box, "/tmp/cut/run.sh"), 0755);
    EXPECT_GT(box.ftpArguments("USER").size(), logins) << "the waiting upload went over a new login";
    EXPECT_EQ(messages,
              QStringList{"Error: Upload /tmp/cut/run.sh: the connection to the receiver was cut; the "
                          "old file is kept"});
}

} // namespace
} // namespace ftp_cut_upload
