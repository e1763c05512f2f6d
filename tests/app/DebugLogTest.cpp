#include "AppFixture.h"

#include "core/GlobalsHooks.h"
#include "core/GlobalsLog.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/wMain.h"
#include "platform/sys/TerminationSignals.h"
#include "support/ChildProcess.h"
#include "support/TestHttpServer.h"
#include "support/TestScript.h"
#include "support/TestVlc.h"
#include "support/Wait.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <csignal>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DebugLog : public AppFixture {
protected:
    void receiver() {
        Dreambox::State& d = Dreambox::state();
        d.OFFLINE = false;
        d.BoxName = "Living room";
        d.BoxModel = "dm8000";
        d.BoxOS = "enigma2";
        d.BoxFrontProcessor = "84";
        d.BoxImage = "OpenPLi";
        d.BoxFirmeware = "4.0";
        d.BoxIsInternet = false;
        d.BoxIP = "192.168.1.10";
        d.BoxUsingHTTPS = true;
        d.BoxUserName = "root";
        d.BoxPassword = "topsecret";
        d.BoxWebinterface = "OpenWebif";
        d.BoxPiconPath = "/usr/share/enigma2/picon/";
        d.BoxTuners = QString("A: DVB-S2") + QChar(0) + "B: DVB-C";
    }
    // The log starts once its header is written: at once, or once VLC has told its version.
    bool started(const QString& path) {
        return waitUntil([&] { return Globals::state().DebugLogFile == path; });
    }
    QString read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(DebugLog, HeaderOfAnOfflineReceiver) {
    Dreambox::state().OFFLINE = true;
    const QString h = App::DebugLogHeader(QDateTime::currentDateTime());
    EXPECT_TRUE(h.startsWith("-----Start debug logging------\n           "));
    const QStringList lines = h.split('\n');
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[2], QString(30, '-'));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], ">Veltrano v" + App::AppVersion());
    EXPECT_EQ(lines[5], QString(">Box is OFFLINE"));
    EXPECT_TRUE(lines[6].startsWith(">Computer: "));
    EXPECT_TRUE(lines[7].startsWith(">OS: "));
    EXPECT_TRUE(lines[8].startsWith(">VLC Version: "));
    EXPECT_EQ(lines.size(), 10); // the last line ends too
}

TEST_F(DebugLog, HeaderOfAReceiverMasksThePassword) {
    receiver();
    const QString h = App::DebugLogHeader(QDateTime::currentDateTime());
    EXPECT_FALSE(h.contains("topsecret"));
    EXPECT_TRUE(h.contains("\n>Box Password: ********\n"));
    EXPECT_TRUE(h.contains("\n>Box Name: Living room\n>Box Model: dm8000\n>Box OS: enigma2\n"));
    EXPECT_TRUE(h.contains("\n>Internet Box: False\n>IP: 192.168.1.10\n>Box Using HTTPS: True\n"));
    EXPECT_TRUE(h.contains("\n>Box Tuners: \r        A: DVB-S2\r        B: DVB-C\n"));

    Dreambox::state().BoxPassword.clear();
    EXPECT_TRUE(App::DebugLogHeader(QDateTime::currentDateTime()).contains("\n>Box Password: \n"));
}

TEST_F(DebugLog, StartWritesTheHeaderStopClosesAndReveals) {
    const QString path = dir.filePath("Veltrano_debug_log.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\n");
        ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    }
    logFileChoice = path;
    Dreambox::state().OFFLINE = true;
    app->StartStopDebugLogging();
    ASSERT_TRUE(started(path));
    EXPECT_TRUE(read(path).startsWith("-----Start debug logging------"));
    EXPECT_FALSE(read(path).contains("old content"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the mode the user gave the file they named again

    Globals::WriteToDebugWindow("a logged line");
    app->StartStopDebugLogging();
    EXPECT_TRUE(Globals::state().DebugLogFile.isEmpty());
    EXPECT_EQ(revealed, QStringList{path});
    const QString text = read(path);
    EXPECT_TRUE(text.contains("\na logged line\n----Finished debug logging----\n"));
    EXPECT_TRUE(text.endsWith(QString(30, '-') + "\n\n"));

    // The next command asks for a file again; cancelling leaves logging off.
    logFileChoice.clear();
    app->StartStopDebugLogging();
    EXPECT_TRUE(Globals::state().DebugLogFile.isEmpty());
}

TEST_F(DebugLog, AVanishedLogStartsANewOne) {
    logFileChoice = dir.filePath("first.txt");
    app->StartStopDebugLogging();
    ASSERT_TRUE(started(logFileChoice));
    QFile::remove(logFileChoice);
    logFileChoice = dir.filePath("second.txt");
    app->StartStopDebugLogging(); // starts again instead of stopping
    EXPECT_TRUE(started(logFileChoice));
    EXPECT_TRUE(revealed.isEmpty());
}

TEST_F(DebugLog, UnwritableLogStaysOff) {
    logFileChoice = dir.filePath("no/such/folder/log.txt");
    app->StartStopDebugLogging();
    EXPECT_TRUE(Globals::state().DebugLogFile.isEmpty());
}

TEST_F(DebugLog, DebugLoggingAtStartComesFirst) {
    logFileChoice = dir.filePath("start.txt");
    app->hooks.debugLoggingAtStart = true;
    app->Event_Open();
    ASSERT_TRUE(started(logFileChoice));
    // Nothing was read yet: the receiver's values are empty, the receiver not yet offline.
    EXPECT_TRUE(read(logFileChoice).contains("\n>Box Name: \n"));
    Globals::SetDebugLogFile(QString());
}

TEST_F(DebugLog, FeedbackMailCarriesSystemInfoButNoPassword) {
    receiver();
    // The receiver: its password file shows root without a password.
    TestHttpServer box([](const TestHttpServer::Request& r) {
        TestHttpServer::Reply reply;
        reply.body =
            r.target.startsWith("/file?file=/etc/passwd") ? "root::0:0:root:/home/root:/bin/sh\n" : "";
        return reply;
    });
    Dreambox::state().BoxIP = "127.0.0.1";
    Dreambox::state().BoxPort = QString::number(box.port());
    Dreambox::state().BoxUsingHTTPS = false;
    Globals::state().App_Name = "Veltrano";
    QuarnPrefs::SetPref("FeedbackMailAddress", QString("support@example.org"));
    app->_HelpSendfeedback_Action();
    ASSERT_TRUE(ReceiverQueue::waitForIdle(kEventWaitMs));
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0][0], "support@example.org");
    EXPECT_EQ(mails[0][1], "Veltrano " + App::AppVersion());
    const QString body = mails[0][2];
    EXPECT_TRUE(
        body.startsWith(" \n\n- . - . - . -  SYSTEM INFO  - . - . - . -\n     Veltrano      version:  "));
    EXPECT_TRUE(body.contains("\n     Box: dm8000 (enigma2)\n"));
    EXPECT_TRUE(body.contains("\n     A: DVB-S2\r     B: DVB-C\n"));
    EXPECT_TRUE(body.contains("\n     Box Network Type: Local\n     BOX HAS NO PASSWORD\n     Computer: "));
    EXPECT_TRUE(body.endsWith("\n- . - . - . - . - . - . - . - . - . - . - . - . -. - . -"));
    EXPECT_FALSE(body.contains("topsecret"));

    const QString withText = App::FeedbackBody("Hello", true);
    EXPECT_TRUE(withText.startsWith("\n\nHello \n\n- . -"));
}

TEST_F(DebugLog, FeedbackMailWithAPasswordOnTheBox) {
    Dreambox::state().OFFLINE = true; // no answer counts as a password
    QuarnPrefs::SetPref("FeedbackMailAddress", QString("support@example.org"));
    app->_HelpSendfeedback_Action();
    ASSERT_TRUE(ReceiverQueue::waitForIdle(kEventWaitMs));
    ASSERT_EQ(mails.size(), 1);
    EXPECT_FALSE(mails[0][2].contains("BOX HAS NO PASSWORD"));
}

// Without an address (none is built in) no mail to nobody is opened: the menu tells the user so,
// and what to do with the debug log instead.
TEST_F(DebugLog, FeedbackWithoutAnAddressSaysSoAndPointsToTheLog) {
    Dreambox::state().OFFLINE = true;
    for (const QString& address : {QString(), QString("  ")}) {
        QuarnPrefs::SetPref("FeedbackMailAddress", address);
        messages.clear();
        app->_HelpSendfeedback_Action();
        ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
        ASSERT_TRUE(ReceiverQueue::waitForIdle(kEventWaitMs));
        EXPECT_TRUE(mails.isEmpty());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("No address is set for the feedback e-mail (the setting "
                                           "\"FeedbackMailAddress\")"))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("Start Debug Logging...")) << messages[0].toStdString();
    }
    // While a log runs, the message names its file.
    logFileChoice = dir.filePath("running.txt");
    app->StartStopDebugLogging();
    ASSERT_TRUE(started(logFileChoice));
    messages.clear();
    app->_HelpSendfeedback_Action();
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("\"" + logFileChoice + "\"")) << messages[0].toStdString();
    EXPECT_TRUE(mails.isEmpty());
    Globals::SetDebugLogFile(QString());
}

// Started with the program (the D key, --debug-logging), the log comes before the start has looked
// for VLC: its header names the version of the VLC the program finds, as the feedback mail does.
TEST_F(DebugLog, TheHeaderNamesTheVersionOfTheInstalledVlc) {
    if (!TestVlc::available())
        GTEST_SKIP() << qPrintable(TestVlc::unavailableReason());
    // The installed VLC as the program finds it: on PATH.
    QTemporaryDir bin;
    ASSERT_TRUE(QFile::link(TestVlc::program(), bin.filePath("vlc")));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + oldPath);
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", oldPath); });
    QProcess vlc;
    vlc.start(TestVlc::program(), {"--version"});
    ASSERT_TRUE(vlc.waitForFinished(kEventWaitMs));
    // "VLC version 3.0.24 Vetinari (...)"
    const QStringList words = QString::fromUtf8(vlc.readAllStandardOutput()).split('\n').value(0).split(' ');
    ASSERT_GE(words.size(), 3) << words.join(' ').toStdString();
    const QString version = words[2];

    logFileChoice = dir.filePath("start.txt");
    app->hooks.debugLoggingAtStart = true;
    app->Event_Open();
    ASSERT_TRUE(started(logFileChoice));
    const QString header = read(logFileChoice);
    EXPECT_TRUE(header.endsWith("\n>VLC Version: " + version + "\n")) << header.toStdString();

    QuarnPrefs::SetPref("FeedbackMailAddress", QString("support@example.org"));
    app->_HelpSendfeedback_Action();
    ASSERT_TRUE(waitUntil([&] { return !mails.isEmpty(); }));
    EXPECT_TRUE(mails[0][2].contains("\n     VLC Version: " + version + "\n")) << mails[0][2].toStdString();
    Globals::SetDebugLogFile(QString());
}

// Started with the program, the log's header names the version of the VLC the user chose, kept
// in the preferences, and not one the program would find by itself.
TEST_F(DebugLog, TheHeaderAtTheStartNamesTheVlcTheUserChose) {
    QTemporaryDir bin;
    const QString vlc =
        TestScript::write(bin.filePath("vlc"), "echo 'VLC media player 9.8.7 Chosen (revision 9.8.7-0-g1)'\n");
    app->Event_Open();
    QuarnPrefs::SetPref("LastKnowingVlcPath", vlc);
    app->Event_Close();

    restart();
    logFileChoice = dir.filePath("start.txt");
    app->hooks.debugLoggingAtStart = true;
    app->Event_Open();
    ASSERT_TRUE(started(logFileChoice));
    const QString header = read(logFileChoice);
    EXPECT_TRUE(header.endsWith("\n>VLC Version: 9.8.7\n")) << header.toStdString();
    Globals::SetDebugLogFile(QString());
}

// However the program ends (File > Quit, the session manager's end, SIGTERM or SIGHUP through the
// program's own handling of them), the log keeps every line logged up to the end and is left as
// it stands: only switching logging off writes the closing block. Each end comes in a child
// process of its own, whose event loop then ends as the program's does.
TEST_F(DebugLog, EveryEndOfTheProgramLeavesTheLogAsItStands) {
    app->Event_Open();
    AppMainWindow::Open();
    wMain::hooks().askYesNo = [](const QString&, const QString&, Globals::DefaultAnswer) { return true; };
    struct sigaction hangUp {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &hangUp), 0);
    const struct {
        const char* name;
        std::function<void()> end;
    } ends[] = {
        {"File > Quit", [] { MenuBar1::item(AppMainWindow::menuBar(), "FileQuit")->trigger(); }},
        {"the session manager's end",
         [] {
             QEvent quit(QEvent::Quit);
             QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
         }},
        {"SIGTERM", [] { ::kill(::getpid(), SIGTERM); }},
        {"SIGHUP", [] { ::kill(::getpid(), SIGHUP); }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        if (std::string_view(e.name) == "SIGHUP" && hangUp.sa_handler == SIG_IGN)
            continue; // started with nohup: the program goes on, as it was asked to
        logFileChoice = dir.filePath(QString::fromUtf8(e.name) + ".txt");
        // Qt paints large areas on threads of the global pool: a child forked while they wait
        // would hand its painting to threads it does not have, and wait for them for ever.
        QThreadPool::globalInstance()->waitForDone();
        const int ended = inChild([&] {
            TerminationSignals::catchAll();
            TerminationSignals::quitOnThem(*QCoreApplication::instance());
            // What main() does once the event loop has ended.
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                             [&] { app->Event_Close(); });
            app->StartStopDebugLogging();
            if (!started(logFileChoice))
                return 3;
            Globals::WriteToDebugWindow("the last line");
            QTimer::singleShot(0, QCoreApplication::instance(), e.end);
            // Bounds a program that would not end.
            QTimer::singleShot(kEventWaitMs, QCoreApplication::instance(), [] { QCoreApplication::exit(2); });
            return QCoreApplication::exec();
        });
        EXPECT_EQ(ended, 0);
        const QString text = read(logFileChoice);
        EXPECT_TRUE(text.endsWith("\nthe last line\n")) << text.toStdString();
        EXPECT_FALSE(text.contains("----Finished debug logging----")) << text.toStdString();
    }
}
