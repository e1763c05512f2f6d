// The copy progress window against the emulated receiver's FTP server: source size once,
// destination size every second, queue share, and Stop ending the telnet session.
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/ToolsTestUtil.h"

#include "platform/ftp/FTPSocket.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Ticks.h"
#include "platform/ui/Timer.h"
#include "receiver/Dreambox.h"
#include "receiver/TelnetSocketQNL.h"
#include "support/FakeBox.h"
#include "support/Wait.h"
#include "ui/wTelnetProgress.h"

namespace {

void writeFile(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

QStringList ftpCommands(const FakeBox& box) {
    QStringList out;
    for (const QJsonObject& e : box.requests("ftp"))
        out << (e.value("cmd").toString() + " " + e.value("arg").toString()).trimmed();
    return out;
}

// Telnet sessions the receiver has ended.
qsizetype sessionsEnded(const FakeBox& box) {
    qsizetype n = 0;
    for (const QJsonObject& e : box.requests("telnet"))
        n += e.value("event").toString() == "close";
    return n;
}

// Logs the socket into the receiver and starts the queue; true once its first command runs.
bool startQueue(TelnetSocketQNL& socket, const TelnetQueuePtr& queue) {
    QObject::connect(&socket, &TelnetSocketQNL::LoginSuccess, &socket,
                     [&socket, queue] { socket.PerformQueue(queue); });
    socket.Login();
    return waitUntil([&] { return socket.QueueCount == 1; });
}

// The progress window of the queue's first command, shown; it deletes itself on close.
wTelnetProgress* showProgress(TelnetSocketQNL& socket, const TelnetQueuePtr& queue) {
    auto* w = new wTelnetProgress;
    w->init(&socket, queue, 0);
    w->show();
    return w;
}

} // namespace

class TelnetProgressTest : public ::testing::Test {
protected:
    void TearDown() override { Dreambox::reset(); }
};

TEST_F(TelnetProgressTest, StartsIndeterminateAndNamesTheCommand) {
    auto queue = std::make_shared<TelnetQueue>();
    queue->CopyFile("/media/hdd/movie/a.ts", "/media/usb/movie/a.ts");
    queue->CopyFile("/media/hdd/movie/b.ts", "/media/usb/movie/b.ts");
    queue->MoveFile("/media/hdd/movie/c.ts", "/media/usb/movie/c.ts", false);
    Dreambox::reset(); // no receiver: the FTP login fails, the window keeps waiting
    Dreambox::state().BoxIP = "127.0.0.1";
    Dreambox::state().BoxIsInternet = true;
    Dreambox::state().BoxServerFtpPort = "1";
    wTelnetProgress w;
    w.init(nullptr, queue, 1);
    EXPECT_EQ(w.ProgressBar1->Maximum(), 3);
    EXPECT_EQ(w.ProgressBar1->Value(), 2);
    EXPECT_EQ(w.stProgress->Text(), "Total: 67%");
    EXPECT_EQ(w.ProgressBar2->Maximum(), 0);
    EXPECT_EQ(w.stAction->Text(), "Copy: b.ts");
    EXPECT_EQ(w.stTransfer->Text(), "\"Copy: \" in progress!");
    EXPECT_EQ(w.stTimeRemain->Text(), "please wait...");
    EXPECT_EQ(w.mySourcePath, "/media/hdd/movie/");
    EXPECT_EQ(w.myDestinationPath, "/media/usb/movie/");
    EXPECT_EQ(w.myDestinationFile, "b.ts");

    w.init(nullptr, queue, 2);
    EXPECT_EQ(w.stAction->Text(), "Move: c.ts");
    EXPECT_EQ(w.stProgress->Text(), "Total: 100%");

    auto one = std::make_shared<TelnetQueue>();
    one->CopyFile("a.ts", "/x/a.ts"); // no folder in the source: the name is used whole
    w.init(nullptr, one, 0);
    EXPECT_EQ(w.stProgress->Text(), "Total: 100%");
    EXPECT_EQ(w.mySourcePath, "a.ts/");
}

TEST_F(TelnetProgressTest, FollowsTheDestinationFileOverFtp) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    pointAtFakeBox(box);
    writeFile(box.rootPath("/media/hdd/movie/a.ts"), 3 * 1024 * 1024);
    writeFile(box.rootPath("/media/usb/movie/A.TS"), 1024 * 1024); // letter case differs

    auto queue = std::make_shared<TelnetQueue>();
    queue->CopyFile("/media/hdd/movie/a.ts", "/media/usb/movie/a.ts");
    // The time left shows from 15 s on: only the test moves the clock, however slow the machine.
    Ticks::freezeForTest(true);
    const auto thaw = qScopeGuard([] { Ticks::freezeForTest(false); });
    wTelnetProgress w;
    w.init(nullptr, queue, 0);
    ASSERT_TRUE(waitUntil([&] { return w.stTransfer->Text().contains(" of "); }))
        << w.stTransfer->Text().toStdString();
    EXPECT_EQ(w.SourceSize, 3 * 1024 * 1024);
    EXPECT_EQ(w.ProgressBar2->Maximum(), 3072);
    EXPECT_EQ(w.ProgressBar2->Value(), 1024);
    EXPECT_EQ(w.stTransfer->Text(), "1.00 MB of 3.00 MB");
    EXPECT_EQ(w.stTimeRemain->Text(), ""); // nothing before 15 s

    // The file grows: the next listing shows it.
    writeFile(box.rootPath("/media/usb/movie/A.TS"), 2 * 1024 * 1024);
    ASSERT_TRUE(waitUntil([&] { return w.ProgressBar2->Value() == 2048; }));

    const QStringList ftp = ftpCommands(box);
    EXPECT_TRUE(ftp.contains("CWD /media/hdd/movie/") || ftp.contains("CWD /media/hdd/movie"))
        << ftp.join(" | ").toStdString();
    EXPECT_TRUE(ftp.contains("CWD /media/usb/movie/") || ftp.contains("CWD /media/usb/movie"));

    // Closing the window closes its FTP connection.
    w.close();
    EXPECT_FALSE(w.myFtpTimer->isActive());
    EXPECT_FALSE(w.myFTPSocket->IsConnected());
}

// A recording's move or copy writes its hidden copy until the copy is whole and renames it only at
// the end: the window follows that hidden file (a dot file, listed only when asked for), and the
// real name where there is none, as after the rename. The move runs on the receiver, whose copy is
// held after its first MiB until the test lets it go on.
TEST_F(TelnetProgressTest, FollowsTheHiddenCopyOfARecordingThenItsRealName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString release = dir.filePath("release");
    FakeBox::Options o;
    o.extraArgs = {"--telnet-copy-hold", release};
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    pointAtFakeBox(box);
    writeFile(box.rootPath("/media/hdd/movie/a.ts"), 3 * 1024 * 1024);
    const QString hidden = TelnetQueue::HiddenCopyName("/media/usb/movie/a.ts");
    const auto heldCopies = [&] {
        qsizetype n = 0;
        for (const QJsonObject& e : box.requests("telnet"))
            n += e.value("event").toString() == "held" && e.value("arg").toString().endsWith(hidden);
        return n;
    };

    auto queue = std::make_shared<TelnetQueue>();
    queue->MoveRecording("/media/hdd/movie/a.ts", "/media/usb/movie/a.ts", false, {});
    Ticks::freezeForTest(true);
    const auto thaw = qScopeGuard([] { Ticks::freezeForTest(false); });
    TelnetSocketQNL socket;
    bool completed = false;
    QObject::connect(&socket, &TelnetSocketQNL::QueueCompleted, &socket,
                     [&](const TelnetQueuePtr&) { completed = true; });
    ASSERT_TRUE(startQueue(socket, queue));
    wTelnetProgress w;
    w.init(&socket, queue, 0);
    EXPECT_EQ(w.myHiddenDestinationFile, ".a.ts.veltrano-move");
    ASSERT_TRUE(waitUntil([&] { return heldCopies() == 1; }));
    // (A listing made before the copy's first MiB landed may have shown less.)
    ASSERT_TRUE(waitUntil([&] { return w.stTransfer->Text() == "1.00 MB of 3.00 MB"; }))
        << w.stTransfer->Text().toStdString();
    EXPECT_EQ(w.ProgressBar2->Value(), 1024);
    EXPECT_TRUE(ftpCommands(box).contains("LIST -a")) << ftpCommands(box).join(" | ").toStdString();
    EXPECT_FALSE(QFile::exists(box.rootPath("/media/usb/movie/a.ts")));

    // The copy goes on and is renamed into place: the real name is followed.
    ASSERT_TRUE(QFile(release).open(QIODevice::WriteOnly));
    ASSERT_TRUE(waitUntil([&] { return completed; }));
    EXPECT_TRUE(QFile::exists(box.rootPath("/media/usb/movie/a.ts")));
    EXPECT_FALSE(QFile::exists(box.rootPath(hidden)));
    ASSERT_TRUE(waitUntil([&] { return w.ProgressBar2->Value() == 3072; }));
    EXPECT_EQ(w.stTransfer->Text(), "3.00 MB of 3.00 MB");
    w.close();
}

TEST_F(TelnetProgressTest, MissingSourceStopsMeasuring) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    pointAtFakeBox(box);
    auto queue = std::make_shared<TelnetQueue>();
    queue->MoveFile("/media/hdd/movie/gone.ts", "/media/usb/gone.ts", false);
    wTelnetProgress w;
    w.init(nullptr, queue, 0);
    ASSERT_TRUE(waitUntil([&] { return !ftpCommands(box).filter("LIST").isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return !w.CheckDestinationSize && !w.myFtpTimer->isActive(); }));
    EXPECT_EQ(w.stTimeRemain->Text(), "please wait...");
}

TEST_F(TelnetProgressTest, StopEndsTheTelnetSessionOnlyAfterYes) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    pointAtFakeBox(box);
    auto queue = std::make_shared<TelnetQueue>();
    queue->doCommand("sleep 4");
    queue->doCommand("touch /tmp/never");
    TelnetSocketQNL socket;
    bool completed = false;
    QObject::connect(&socket, &TelnetSocketQNL::QueueCompleted, &socket,
                     [&](const TelnetQueuePtr&) { completed = true; });
    ASSERT_TRUE(startQueue(socket, queue));

    auto* w = showProgress(socket, queue);
    QPointer<wTelnetProgress> alive(w);
    bool answer = false;
    w->askReallyStop = [&](QWidget*) { return answer; };
    w->PushButton1->Push();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(socket.IsConnected());

    answer = true;
    w->PushButton1->Push();
    EXPECT_TRUE(completed);
    EXPECT_EQ(socket.QueueCount, 1);
    EXPECT_FALSE(socket.IsConnected());
    ASSERT_FALSE(alive.isNull() == false && alive->isVisible());
    // Closed and gone; the accessor makes a new one next time.
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
    // The receiver's shell ends the session once the running command is done: what was queued
    // behind it never comes.
    ASSERT_TRUE(waitUntil([&] { return sessionsEnded(box) == 1; }));
    EXPECT_FALSE(box.telnetCommands().contains("touch /tmp/never"));
    EXPECT_FALSE(QFile::exists(box.rootPath("/tmp/never")));
}

// Stop with the Option key closes the window without a question; the queue runs on.
TEST_F(TelnetProgressTest, StopWithOptionKeyOnlyClosesTheWindow) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    pointAtFakeBox(box);
    auto queue = std::make_shared<TelnetQueue>();
    queue->doCommand("sleep 1");
    queue->doCommand("touch /tmp/second");
    TelnetSocketQNL socket;
    ASSERT_TRUE(startQueue(socket, queue));

    auto* w = showProgress(socket, queue);
    QPointer<wTelnetProgress> alive(w);
    int asked = 0;
    w->askReallyStop = [&](QWidget*) {
        ++asked;
        return true;
    };
    QTest::keyPress(w, Qt::Key_Alt, Qt::AltModifier);
    if (!Keyboard::optionKey())
        GTEST_SKIP() << "this platform plugin does not report held keys";
    w->PushButton1_Action();
    QTest::keyRelease(w, Qt::Key_Alt);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(box.rootPath("/tmp/second")); }));
}

// A sheet with its own grip, wider but never taller; once closed, the accessor makes a new one
// even before the old one is gone.
TEST_F(TelnetProgressTest, AClosedWindowIsNeverHandedOutAgain) {
    QPointer<wTelnetProgress> first = wTelnetProgress::instance();
    EXPECT_EQ(wTelnetProgress::instance(), first.data());
    EXPECT_TRUE(first->Resizeable);
    EXPECT_EQ(first->minimumSize(), QSize(399, 150));
    EXPECT_EQ(first->maximumSize(), QSize(32000, 150));
    first->show();
    first->close();
    ASSERT_FALSE(first.isNull());
    QPointer<wTelnetProgress> second = wTelnetProgress::instance();
    EXPECT_NE(second.data(), first.data());
    second->close();
    EXPECT_TRUE(waitUntil([&] { return first.isNull() && second.isNull(); }));
}
