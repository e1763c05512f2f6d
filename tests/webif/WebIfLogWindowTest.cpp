#include "core/GlobalsHooks.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popup.h"
#include "ui/DropOnRowListbox.h"
#include "webif/WebIfLog.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebIfModule.h"
#include "webif/wWebInterfaceInfo.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/ReadFault.h"
#include "support/Wait.h"
#include "support/WebIfSession.h"

namespace {

class LogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuarnPrefs::reset();
        Globals::reset();
        saved = Globals::hooks();
        Globals::hooks().prefsControl = [this](const QString& name) {
            return name == "cbWebInterfaceDoLogging" ? QVariant(logging) : QVariant();
        };
        Globals::hooks().setPrefsControl = [this](const QString& name, const QVariant& v) {
            written << name + "=" + v.toString();
            return true;
        };
        wWebInterfaceInfo::install();
        QFile::remove(WebIfLog::filePath());
    }
    void TearDown() override {
        wWebInterfaceInfo::closeIfOpen();
        QFile::remove(WebIfLog::filePath());
        Globals::hooks() = saved;
        WebIfModule::reset();
        Globals::reset();
        QuarnPrefs::reset();
    }
    static QByteArray logFile() {
        QFile f(WebIfLog::filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    static void writeLogFile(const QByteArray& bytes) {
        QFile f(WebIfLog::filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    bool logging = true;
    QStringList written;
    Globals::Hooks saved;
};

// A logged request opens the window; rows come in batches; it keeps the newest 400 rows;
// closing writes the file, which the next opening loads whole before the next row.
TEST_F(LogWindowTest, KeepsFourHundredRowsAndTheFileBetweenOpenings) {
    EXPECT_FALSE(Globals::state().WebIFLogIsOpen);
    for (int i = 1; i <= 401; ++i)
        Globals::WriteWebIFLog("10.0.0.2", QString("request %1").arg(i));
    wWebInterfaceInfo* w = wWebInterfaceInfo::ifOpen();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Globals::state().WebIFLogIsOpen);
    EXPECT_EQ(w->lbWebIfLog->ListCount(), 0) << "a busy server's rows come in one batch";
    ASSERT_TRUE(waitUntil([w] { return w->lbWebIfLog->ListCount() > 0; }));
    ASSERT_EQ(w->lbWebIfLog->ListCount(), 400);
    EXPECT_EQ(w->lbWebIfLog->Cell(0, 2), "request 2");
    EXPECT_EQ(w->lbWebIfLog->Cell(399, 1), "10.0.0.2");
    EXPECT_TRUE(w->lbWebIfLog->Cell(399, 0).contains('/'));

    wWebInterfaceInfo::closeIfOpen();
    EXPECT_FALSE(Globals::state().WebIFLogIsOpen);
    const QByteArray file = logFile();
    EXPECT_EQ(file.count('\r'), 399);
    EXPECT_FALSE(file.endsWith('\r'));
    EXPECT_EQ(file.split('\r').first().split('\0').value(2), "request 2");
    EXPECT_EQ(QFileInfo(WebIfLog::filePath()).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    Globals::WriteWebIFLog("10.0.0.3", "after");
    w = wWebInterfaceInfo::ifOpen();
    ASSERT_NE(w, nullptr);
    w->flushLog();
    EXPECT_EQ(w->lbWebIfLog->ListCount(), 400);
    EXPECT_EQ(w->lbWebIfLog->Cell(399, 2), "after");
    EXPECT_EQ(w->lbWebIfLog->Cell(0, 2), "request 3");
}

// The Web Interface page's "Show Log File": the window names the log and hides Auto Scroll,
// which still decides whether new rows scroll into view.
TEST_F(LogWindowTest, ShowLogFileOpensTheWindowAsTheLog) {
    Globals::state().App_Name = "Veltrano";
    ASSERT_TRUE(Globals::hooks().showWebIFLogFile);
    Globals::hooks().showWebIFLogFile();
    wWebInterfaceInfo* w = wWebInterfaceInfo::ifOpen();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->stHeadline->text(), "Web Interface Log:");
    EXPECT_TRUE(w->cbAutoScroll->isHidden());
    EXPECT_TRUE(w->cbAutoScroll->Value());
    wWebInterfaceInfo::closeIfOpen();
    // A logged request opens it with the headline for the person at the computer.
    Globals::WriteWebIFLog("10.0.0.2", "entered web interface");
    w = wWebInterfaceInfo::ifOpen();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->stHeadline->text(), "Veltrano is currently operated by the Web-Interface!");
    EXPECT_FALSE(w->cbAutoScroll->isHidden());
}

TEST_F(LogWindowTest, FileLinesWithMissingOrExtraCellsLoad) {
    writeLogFile(QByteArray("only time\r") + "t" + '\0' + "a" + '\0' + "x" + '\0' + "dropped\r" + "t2" +
                 '\0' + "b");
    wWebInterfaceInfo* w = wWebInterfaceInfo::instance();
    ASSERT_EQ(w->lbWebIfLog->ListCount(), 3);
    EXPECT_EQ(w->lbWebIfLog->Cell(0, 0), "only time");
    EXPECT_EQ(w->lbWebIfLog->Cell(0, 1), "");
    EXPECT_EQ(w->lbWebIfLog->Cell(1, 2), "x");
    EXPECT_EQ(w->lbWebIfLog->Cell(2, 1), "b");
    EXPECT_EQ(WebIfLog::parse(QByteArray()).size(), 0);
}

// A client's CR, LF or NUL cannot start a row of its own, in the list or in the file.
TEST_F(LogWindowTest, ControlCharactersOfClientTextBecomeBlanks) {
    Globals::WriteWebIFLog("10.0.0.2",
                           QString("failed login: user=x\r") + QChar(0) + "forged" + QChar(0) + "row\nmore");
    wWebInterfaceInfo* w = wWebInterfaceInfo::ifOpen();
    w->flushLog();
    ASSERT_EQ(w->lbWebIfLog->ListCount(), 1);
    EXPECT_EQ(w->lbWebIfLog->Cell(0, 2), "failed login: user=x  forged row more");
    wWebInterfaceInfo::closeIfOpen();
    EXPECT_EQ(WebIfLog::parse(logFile()).size(), 1);
}

TEST_F(LogWindowTest, WithLoggingOffOnlyTheLastRequestShowsAndNoFileIsTouched) {
    logging = false;
    writeLogFile("old");
    Globals::WriteWebIFLog("10.0.0.2", "<b>first</b>");
    Globals::WriteWebIFLog("10.0.0.2", "<b>second</b>");
    wWebInterfaceInfo* w = wWebInterfaceInfo::ifOpen();
    w->flushLog();
    EXPECT_TRUE(w->lbWebIfLog->isHidden());
    EXPECT_TRUE(w->cbAutoScroll->isHidden());
    EXPECT_FALSE(w->gbLastAction->isHidden());
    EXPECT_EQ(w->lbWebIfLog->ListCount(), 0);
    EXPECT_TRUE(w->stLastAction->text().endsWith("  10.0.0.2  <b>second</b>"));
    EXPECT_EQ(w->stLastAction->textFormat(), Qt::PlainText);
    wWebInterfaceInfo::closeIfOpen();
    EXPECT_EQ(logFile(), "old");
}

TEST_F(LogWindowTest, ClearDeleteAndSaveAs) {
    for (int i = 0; i < 4; ++i)
        Globals::WriteWebIFLog("10.0.0.2", QString("r%1").arg(i));
    wWebInterfaceInfo* w = wWebInterfaceInfo::ifOpen();
    w->flushLog();
    w->lbWebIfLog->setSelected(1, true);
    w->lbWebIfLog->setSelected(2, true);
    w->lbWebIfLog_KeyDown(QString(QChar(127)));
    ASSERT_EQ(w->lbWebIfLog->ListCount(), 2);
    EXPECT_EQ(w->lbWebIfLog->Cell(1, 2), "r3");

    QTemporaryDir dir;
    const QString target = dir.filePath("copy.txt");
    w->chooseSaveFile = [&](const QString& proposed) {
        EXPECT_EQ(proposed, "Web Interface Log File.txt");
        return target;
    };
    const mode_t mask = ::umask(022);
    w->_FileSaveAs_Action();
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = copy.readAll().split('\r');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith("\t10.0.0.2\tr3"));
    // The user names tried at the login form may be a password typed in the wrong field: a new
    // copy is the owner's alone; one saved again over a copy the user opened to others stays so.
    EXPECT_EQ(copy.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    copy.close();
    ASSERT_TRUE(copy.setPermissions(copy.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    w->_FileSaveAs_Action();
    ::umask(mask);
    EXPECT_EQ(QFileInfo(target).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::ReadGroup | QFileDevice::ReadOther);

    QStringList messages;
    w->showMessage = [&](const QString& m) { messages << m; };
    // A "folder" that is a file: nothing can be made under it.
    w->chooseSaveFile = [&](const QString&) { return target + "/file.txt"; };
    w->_FileSaveAs_Action();
    EXPECT_EQ(messages, QStringList{"Error writing log file..."});

    w->askYesNo = [](const QString&) { return false; };
    w->bbClearLog_Action();
    EXPECT_EQ(w->lbWebIfLog->ListCount(), 2);
    w->askYesNo = [](const QString& q) { return q == "Really clear the whole Web Interface Log?"; };
    w->bbClearLog_Action();
    EXPECT_EQ(w->lbWebIfLog->ListCount(), 0);
    wWebInterfaceInfo::closeIfOpen();
    EXPECT_EQ(logFile(), "");
}

// Rows of requests that raise no window (clients outside the session) go to the file while
// the window is closed, off the GUI thread, and show when it opens.
TEST_F(LogWindowTest, RowsLoggedWhileClosedGoToTheFile) {
    wWebInterfaceInfo::log("10.0.0.9", "entered Login: ");
    wWebInterfaceInfo::log("10.0.0.9", "failed login: user=x passw.=*******");
    EXPECT_EQ(wWebInterfaceInfo::ifOpen(), nullptr);
    ASSERT_TRUE(waitUntil([] { return WebIfLog::parse(logFile()).size() == 2; }));
    EXPECT_EQ(QFileInfo(WebIfLog::filePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    // One more on its way when the window opens: it shows too, after the file's rows.
    wWebInterfaceInfo::log("10.0.0.9", "entered Login: again");
    wWebInterfaceInfo* w = wWebInterfaceInfo::instance();
    ASSERT_EQ(w->lbWebIfLog->ListCount(), 3);
    EXPECT_EQ(w->lbWebIfLog->Cell(0, 2), "entered Login: ");
    EXPECT_EQ(w->lbWebIfLog->Cell(2, 2), "entered Login: again");
    wWebInterfaceInfo::closeIfOpen();
    EXPECT_EQ(WebIfLog::parse(logFile()).size(), 3);
}

// A FIFO under the log's name (no reader ever opens its other end): the rows logged while the
// window is closed neither wait on it, which would hold the writer and the quit that waits for
// it for ever, nor take its place; they are lost as rows that cannot be written. The window opens
// on an empty log. (A writer of the FIFO of this test's own gives a reader that opens it one to
// meet, so that a reader is seen by the FIFO's being replaced, not by a wait.)
TEST_F(LogWindowTest, AFifoUnderTheLogsNameIsNeitherWaitedOnNorReplaced) {
    const QByteArray fifo = QFile::encodeName(WebIfLog::filePath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(WebIfLog::filePath()).absolutePath()));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    struct stat before {};
    ASSERT_EQ(::lstat(fifo.constData(), &before), 0);
    std::thread writerSide([&] {
        // Waits for a reader: the log's, or this test's own at the end.
        const int fd = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    });
    // This test's own reader lets the writer side go, a failed assertion included.
    int reader = -1;
    const auto letGo = qScopeGuard([&] {
        if (reader < 0)
            reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writerSide.join();
        if (reader >= 0)
            ::close(reader);
    });
    WebIfLog::appendToFile({{"12:00", "10.0.0.9", "entered Login: "}});
    WebIfLog::waitForFile();
    wWebInterfaceInfo* w = wWebInterfaceInfo::instance();
    EXPECT_EQ(w->lbWebIfLog->ListCount(), 0);
    struct stat after {};
    ASSERT_EQ(::lstat(fifo.constData(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
    reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    wWebInterfaceInfo::closeIfOpen();
    ::unlink(fifo.constData());
}

// A log whose reads fail (a worn disk) is not written over with the new rows alone: the rows it
// holds are not known to be none.
TEST_F(LogWindowTest, ALogThatCannotBeReadIsNotWrittenOver) {
    SKIP_WITHOUT_READ_FAULTS();
    WebIfLog::appendToFile({{"11:00", "10.0.0.8", "entered Login: "}});
    WebIfLog::waitForFile();
    const auto bytes = [] {
        QFile f(WebIfLog::filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());
    const int result = ReadFault::run(WebIfLog::filePath(), false, [] {
        WebIfLog::appendToFile({{"12:00", "10.0.0.9", "entered Login: "}});
        WebIfLog::waitForFile();
        return 0;
    });
    EXPECT_RAN_WITH_READ_FAULT(result);
    EXPECT_EQ(bytes(), before);
}

// The network-stream login set aside by the mobile login goes back when the window closes;
// an empty saved value leaves its field alone.
TEST_F(LogWindowTest, SetAsideStreamLoginIsGivenBackAtClosing) {
    wWebInterfaceInfo* w = wWebInterfaceInfo::instance();
    w->SavedStreamLoginName = "viewer";
    wWebInterfaceInfo::closeIfOpen();
    EXPECT_EQ(written, QStringList{"efNetworkStreamUsername=viewer"});
}

// The lamp's menu offers "Stop Stream to Network" only while a stream to the network runs.
TEST_F(LogWindowTest, StopStreamMenuIsOffWithoutANetworkStream) {
    wWebInterfaceInfo* w = wWebInterfaceInfo::instance();
    EXPECT_FALSE(w->networkStreamShown());
    int stops = 0;
    WebIfModule::hooks().killAllStreams = [&stops] { ++stops; };
    QStringList offered;
    bool enabled = true;
    Popup::setRunnerForTest([&](QMenu* menu) {
        QAction* first = menu->actions().value(0);
        for (QAction* a : menu->actions())
            offered << a->text();
        enabled = first && first->isEnabled();
        return first;
    });
    w->cvNetworkStreamDisplay_MouseDown();
    Popup::setRunnerForTest({});
    EXPECT_EQ(offered, QStringList{"Stop Stream to Network"});
    EXPECT_FALSE(enabled);
    EXPECT_EQ(stops, 0);
    w->showNetworkStream(true);
    EXPECT_TRUE(w->networkStreamShown());
}

// A logout through the real requests, desktop and phone: its line is written while the window
// is open, and the window stays closed after it. A line after the close would open it again,
// saying the program is operated by the web interface while nobody is logged in.
TEST_F(LogWindowTest, ALogoutWritesItsLineAndLeavesTheWindowClosed) {
    Globals::state().App_Name = "Veltrano";
    const WebIfMobileModule::Hooks savedMobile = WebIfMobileModule::hooks();
    const auto restore = qScopeGuard([savedMobile] {
        WebIfMobileModule::hooks() = savedMobile;
        WebIfModule::reset();
    });
    WebIfModule::reset();
    wWebInterfaceInfo::install(); // the window's hooks again, after the reset
    WebIfMobileModule::install();
    WebIfModule::shared().WebIfUserName = "phone";
    WebIfModule::shared().WebIfPassword = "s3cret";
    const struct {
        const char* name;
        QByteArray login, logout, line;
    } cases[] = {
        {"desktop", "/login", "/logout.html", "logged out "},
        {"phone", "/mobile/loginMobile", "/mobile/logoutMobile", "logged out..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebIfSession web(QStringLiteral("10.0.0.2"),
                         "Origin: http://x\r\nSec-Fetch-Site: same-origin\r\n"
                         "User-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)\r\n");
        const QByteArray login = web.ask("POST", c.login, "user=phone&password=s3cret");
        ASSERT_EQ(WebIfModule::shared().PassedIP, "10.0.0.2") << login.constData();
        const qsizetype at = login.indexOf("Set-Cookie: ");
        ASSERT_GE(at, 0);
        web.cookie = login.mid(at + 12, login.indexOf(';', at + 12) - at - 12);
        ASSERT_NE(wWebInterfaceInfo::ifOpen(), nullptr) << "the login's line opens the window";

        web.ask("GET", c.logout, QByteArray());
        EXPECT_TRUE(WebIfModule::shared().PassedIP.isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(wWebInterfaceInfo::ifOpen(), nullptr);
        EXPECT_FALSE(Globals::state().WebIFLogIsOpen);
        // The line went into the window, which wrote it to the file as it closed.
        const QList<QByteArray> rows = logFile().split('\r');
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.last().split('\0').value(2), c.line) << logFile().toStdString();
    }
}

} // namespace
