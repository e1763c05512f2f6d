// Downloads of receiver names with a control character in them. An upload of such a name is
// refused before anything is sent, in words that name it; libcurl refuses the same characters in a
// download's address, so a download must say as clearly which name it could not fetch and why, in
// the queue's errors and in the FTP browser's message.
#include "ftp/FtpPaneFixture.h"

#include <QDir>

namespace ftp_caller_checks6 {
namespace {

class CallerChecks6Ftp : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
    }
    FakeBox box;
    FTPSocket socket;
    FtpJobRunner runner{&socket};
};

QString shown(const QString& remote) {
    QString s = remote;
    for (QChar& c : s)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return s;
}

TEST_F(CallerChecks6Ftp, ADownloadOfANameTheTransferCannotCarryIsRefusedInWords) {
    struct Name {
        const char* what;
        QString name;
        const char* refusedFor;
    };
    const Name names[] = {
        {"TAB", QStringLiteral("a\tb.ts"), "a tab"},
        {"SOH",
         QStringLiteral("a\x01"
                        "b.ts"),
         "a control character"},
    };
    QDir().mkpath(box.rootPath("/tmp/dl"));
    QTemporaryDir local;
    for (const Name& n : names) {
        SCOPED_TRACE(n.what);
        const QString remote = "/tmp/dl/" + n.name;
        ASSERT_TRUE(writeFile(box.rootPath(remote), "d"));
        auto queue = std::make_shared<FTPQueue>();
        queue->StopOnError = false;
        queue->DownloadFile(remote, local.filePath(QStringLiteral("got.ts")));
        QSignalSpy done(&runner, &FtpJobRunner::QueueCompleted);
        runner.start(queue);
        ASSERT_TRUE(waitFor(done));
        QStringList errors;
        for (const FTPAction& a : queue->Errors())
            errors << a.Response.Text;
        EXPECT_EQ(errors,
                  QStringList{QStringLiteral("Refused a name with ") + n.refusedFor + ": " + shown(remote)});
        EXPECT_FALSE(QFileInfo::exists(local.filePath(QStringLiteral("got.ts"))));
    }
}

} // namespace
} // namespace ftp_caller_checks6

namespace ftp_caller_checks6 {
namespace {

using CallerChecks6FtpPane = FtpPaneTest;

// The same download chosen in the FTP browser: the message names the file and says why.
TEST_F(CallerChecks6FtpPane, ADownloadOfANameWithATabIsRefusedInWordsInTheBrowser) {
    QDir().mkpath(box.rootPath("/tmp/dl"));
    const QString remote = QStringLiteral("/tmp/dl/a\tb.ts");
    ASSERT_TRUE(writeFile(box.rootPath(remote), "d"));
    list("/tmp/dl");
    select({QStringLiteral("a\tb.ts")});
    messages.clear();
    pane->doDownload();
    waitForQueueAndListing();
    EXPECT_EQ(messages,
              QStringList{"Error: Download " + remote + ": Refused a name with a tab: /tmp/dl/a b.ts"});
}

} // namespace
} // namespace ftp_caller_checks6
