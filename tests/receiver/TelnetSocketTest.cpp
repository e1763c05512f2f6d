// The telnet client against the emulated receiver (login dialogue, queue, quoting as the
// receiver sees it) and against a scripted peer where chunk boundaries matter.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "receiver/Debug.h"
#include "receiver/Dreambox.h"
#include "receiver/TelnetSocketQNL.h"
#include "support/FakeBox.h"
#include "support/QtPrinting.h"
#include "support/RefusingPort.h"
#include "support/Wait.h"

namespace {

void pointAt(quint16 port, const QString& user, const QString& password) {
    Dreambox::reset();
    Dreambox::State& s = Dreambox::state();
    s.BoxIP = "127.0.0.1";
    s.BoxIsInternet = true; // the emulator's port stands in for a forwarded one
    s.BoxServerTelnetPort = QString::number(port);
    s.BoxUserName = user;
    s.BoxPassword = password;
}

// Records the socket's events in the order they came.
struct Events {
    QStringList seen;
    QList<qint32> changedIndexes;
    QString resultAtCompletion;

    void attach(TelnetSocketQNL& socket, TelnetQueuePtr queue) {
        QObject::connect(&socket, &TelnetSocketQNL::LoginSuccess, &socket, [this, &socket, queue] {
            seen << "LoginSuccess";
            if (queue)
                socket.PerformQueue(queue);
        });
        QObject::connect(&socket, &TelnetSocketQNL::LoginFailed, &socket, [this] { seen << "LoginFailed"; });
        QObject::connect(&socket, &TelnetSocketQNL::QueueChanged, &socket,
                         [this](const TelnetQueuePtr&, qint32 i) {
                             seen << "QueueChanged";
                             changedIndexes << i;
                         });
        QObject::connect(&socket, &TelnetSocketQNL::QueueCompleted, &socket,
                         [this, &socket](const TelnetQueuePtr&) {
                             seen << "QueueCompleted";
                             resultAtCompletion = socket.Result;
                         });
        QObject::connect(&socket, &TelnetSocketQNL::Error, &socket, [this](qint32 code, const QString& text) {
            seen << QString("Error %1 %2").arg(code).arg(text);
        });
    }
    bool has(const QString& e) const { return seen.contains(e); }
};

// A telnet server that sends the chunks of a script exactly as given, each after the client
// wrote the expected number of lines, so that tests choose where chunks are cut.
class ScriptedPeer : public QObject {
public:
    struct Step {
        int afterLines;   // send once the client has written this many lines
        QByteArray chunk; // empty: close the connection
    };
    explicit ScriptedPeer(QList<Step> steps) : m_steps(std::move(steps)) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_peer = m_server.nextPendingConnection();
            connect(m_peer, &QTcpSocket::readyRead, this, [this] {
                m_in += m_peer->readAll();
                while (true) {
                    const int at = m_in.indexOf("\r\n");
                    if (at < 0)
                        break;
                    lines << QString::fromUtf8(m_in.left(at));
                    m_in.remove(0, at + 2);
                }
                pump();
            });
            pump();
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QStringList lines;

private:
    void pump() {
        // One chunk per turn of the event loop, with a pause, so chunks arrive apart.
        if (m_busy || m_next >= m_steps.size() || m_steps[m_next].afterLines > lines.size() || !m_peer)
            return;
        m_busy = true;
        QTimer::singleShot(80, this, [this] {
            m_busy = false;
            const Step s = m_steps[m_next++];
            if (s.chunk.isEmpty())
                m_peer->disconnectFromHost();
            else
                m_peer->write(s.chunk);
            m_peer->flush();
            pump();
        });
    }
    QTcpServer m_server;
    QTcpSocket* m_peer = nullptr;
    QByteArray m_in;
    QList<Step> m_steps;
    int m_next = 0;
    bool m_busy = false;
};

// For sessions whose login must not time out, however slow the machine.
constexpr qint32 kLoginLimitNoLoadReaches = 600;

bool waitFor(const std::function<bool()>& done) {
    return waitUntil(done);
}

// Logs in as root/pw against a scripted peer with a 1 s login time-out and no queue; true
// once the first event has come.
bool loginUntilFirstEvent(const ScriptedPeer& peer, TelnetSocketQNL& socket, Events& ev) {
    pointAt(peer.port(), "root", "pw");
    socket.TimeoutSec = 1;
    ev.attach(socket, nullptr);
    socket.Login();
    return waitFor([&] { return !ev.seen.isEmpty(); });
}

} // namespace

class TelnetSocketTest : public ::testing::Test {
protected:
    void TearDown() override { Dreambox::reset(); }
};

TEST_F(TelnetSocketTest, RunsAQueueOneCommandAfterEachPrompt) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    pointAt(box.telnetPort(), "root", "dreambox");

    auto queue = std::make_shared<TelnetQueue>();
    queue->CreateDirectory("/media/hdd/movie/new folder");
    queue->CopyFile("/media/hdd/movie/new folder", "/media/hdd/movie/copy && more");
    queue->doCommand("ls /media/hdd/movie");

    TelnetSocketQNL socket;
    socket.TimeoutSec = kLoginLimitNoLoadReaches;
    Events ev;
    ev.attach(socket, queue);
    socket.Login();
    ASSERT_TRUE(waitFor([&] { return ev.has("QueueCompleted") || ev.seen.join("").contains("Error"); }));

    EXPECT_EQ(ev.seen, QStringList({"LoginSuccess", "QueueChanged", "QueueChanged", "QueueChanged",
                                    "QueueCompleted"}));
    EXPECT_EQ(ev.changedIndexes, QList<qint32>({0, 1, 2}));
    EXPECT_EQ(socket.QueueCount, 3);
    EXPECT_TRUE(socket.LoggedIn);

    QStringList expected = queue->myCommands;
    expected << "exit";
    QStringList sent = box.telnetLines();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.takeFirst(), "root"); // the login name
    EXPECT_EQ(sent, expected);

    EXPECT_TRUE(QDir(box.rootPath("/media/hdd/movie/new folder")).exists());
    EXPECT_TRUE(QDir(box.rootPath("/media/hdd/movie/copy && more")).exists());
    // Result holds the session after the login: the last command's output and the exit.
    EXPECT_TRUE(ev.resultAtCompletion.contains("copy && more"));
    EXPECT_TRUE(ev.resultAtCompletion.contains("exit"));
    EXPECT_FALSE(socket.DebugText.contains("dreambox@") && socket.DebugText.contains("Password: dreambox"));
    EXPECT_FALSE(socket.DebugText.contains("dreambox\n"));
    EXPECT_TRUE(socket.DebugText.contains(">>>Password: ********"));
}

TEST_F(TelnetSocketTest, ALineBreakPutIntoTheQueueDirectlyIsNeverWritten) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    pointAt(box.telnetPort(), "root", "dreambox");
    auto queue = std::make_shared<TelnetQueue>();
    queue->doCommand("echo fine");
    queue->myCommands << "echo a\ntouch /tmp/injected";
    queue->myActions << "";
    queue->myPaths << "";
    queue->myDestinations << "";
    TelnetSocketQNL socket;
    socket.TimeoutSec = kLoginLimitNoLoadReaches;
    Events ev;
    ev.attach(socket, queue);
    socket.Login();
    ASSERT_TRUE(waitFor([&] { return ev.has("QueueCompleted"); }));
    EXPECT_EQ(box.telnetLines(), QStringList({"root", "echo fine", "false", "exit"}));
    EXPECT_FALSE(QFile::exists(box.rootPath("/tmp/injected")));
}

TEST_F(TelnetSocketTest, LogsInWithoutPasswordAndRunsAnEmptyQueue) {
    FakeBox::Options o;
    o.password = "";
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    pointAt(box.telnetPort(), "root", "");

    TelnetSocketQNL socket;
    socket.TimeoutSec = kLoginLimitNoLoadReaches;
    Events ev;
    ev.attach(socket, std::make_shared<TelnetQueue>());
    socket.Login();
    ASSERT_TRUE(waitFor([&] { return ev.has("QueueCompleted") || ev.seen.join("").contains("Error"); }));
    EXPECT_EQ(ev.seen, QStringList({"LoginSuccess", "QueueCompleted"}));
    EXPECT_TRUE(socket.DebugText.contains("Step 2 -> LoginSuccess!"));
    EXPECT_FALSE(socket.DebugText.contains("Writing Password"));
    EXPECT_EQ(box.telnetLines(), QStringList({"root", "exit"}));
}

TEST_F(TelnetSocketTest, WrongPasswordFailsOnceWithoutATimeoutAfterwards) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    pointAt(box.telnetPort(), "root", "wrong-secret");

    TelnetSocketQNL socket;
    socket.TimeoutSec = kLoginLimitNoLoadReaches;
    Events ev;
    ev.attach(socket, std::make_shared<TelnetQueue>());
    socket.Login();
    ASSERT_TRUE(waitFor([&] { return ev.seen.size() >= 2; }));
    // Nothing more may come: the connection is closed and the login's time-out disarmed.
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_TRUE(!socket.myTimeoutTimer || !socket.myTimeoutTimer->isActive());
    EXPECT_EQ(ev.seen, QStringList({"LoginFailed", "Error 10 Login incorrect"}));
    EXPECT_FALSE(socket.LoggedIn);
    EXPECT_FALSE(socket.DebugText.contains("wrong-secret"));
    EXPECT_TRUE(socket.DebugText.contains("Step 4 -> LoginFailed"));
}

TEST_F(TelnetSocketTest, NoServerGivesTheSocketError) {
    RefusingPort refusing; // nothing listens there
    pointAt(refusing.port(), "root", "x");
    TelnetSocketQNL socket;
    socket.TimeoutSec = kLoginLimitNoLoadReaches;
    Events ev;
    ev.attach(socket, nullptr);
    socket.Login();
    ASSERT_TRUE(waitFor([&] { return !ev.seen.isEmpty(); }));
    EXPECT_EQ(ev.seen, QStringList({"Error 61 "}));
    EXPECT_TRUE(socket.DebugText.contains(">>>ERROR: 61 \n"));
}

TEST_F(TelnetSocketTest, BannerWithoutLoginPromptTimesOut) {
    ScriptedPeer peer({{0, "Welcome to the box\r\n"}});
    TelnetSocketQNL socket;
    Events ev;
    ASSERT_TRUE(loginUntilFirstEvent(peer, socket, ev));
    EXPECT_EQ(ev.seen, QStringList({"Error 408 Timeout"}));
    EXPECT_FALSE(socket.IsConnected());
}

// Prompts cut anywhere: "login: ", "Password:" and the shell prompt after a command. Blank
// lines before the first prompt are no prompt: the one that follows them is.
TEST_F(TelnetSocketTest, PromptsSplitAcrossChunksAreRecognised) {
    ScriptedPeer peer({
        {0, "\r\nDM8000 LOG"},
        {0, "IN: "},
        {1, "Pass"},
        {1, "word: "},
        {2, "\r\n"},
        {2, "\r\n"},
        {2, "root@dm8000:~# "},
        {3, "echo one\r\none\r\nroot@dm"}, // the prompt after the first command, cut in two
        {3, "8000:~# "},
        {4, "echo two\r\ntwo\r\nroot@dm8000:~# "},
        {5, ""},
    });
    pointAt(peer.port(), "root", "pw");
    auto queue = std::make_shared<TelnetQueue>();
    queue->doCommand("echo one");
    queue->doCommand("echo two");
    TelnetSocketQNL socket;
    socket.TimeoutSec = kLoginLimitNoLoadReaches;
    Events ev;
    ev.attach(socket, queue);
    socket.Login();
    ASSERT_TRUE(waitFor([&] { return ev.has("QueueCompleted") || ev.seen.join("").contains("Error"); }));
    EXPECT_EQ(peer.lines, QStringList({"root", "pw", "echo one", "echo two", "exit"}));
    EXPECT_EQ(ev.changedIndexes, QList<qint32>({0, 1}));
    EXPECT_TRUE(socket.DebugText.contains("Step 4 -> LoginSuccess \"root@dm8000:~# \""));
    EXPECT_FALSE(socket.DebugText.contains(">>>pw"));
}

// The next command waits for the prompt, however long the output takes.
TEST_F(TelnetSocketTest, OutputWithoutPromptHoldsTheNextCommandBack) {
    ScriptedPeer peer({
        {0, "box login: "},
        {1, "Password: "},
        {2, "\r\nroot@box:~# "},
        {3, "sleep\r\nstill working\r\n"},
    });
    pointAt(peer.port(), "root", "pw");
    auto queue = std::make_shared<TelnetQueue>();
    queue->doCommand("sleep");
    queue->doCommand("second");
    TelnetSocketQNL socket;
    socket.TimeoutSec = kLoginLimitNoLoadReaches;
    Events ev;
    ev.attach(socket, queue);
    socket.Login();
    ASSERT_TRUE(waitFor([&] { return socket.Result.contains("still working"); }));
    // The output is read; no further command went, and no login time-out applies after the login.
    EXPECT_EQ(socket.QueueCount, 1);
    EXPECT_TRUE(!socket.myTimeoutTimer || !socket.myTimeoutTimer->isActive());
    EXPECT_TRUE(ev.seen.filter("Error").isEmpty());
    EXPECT_EQ(peer.lines, QStringList({"root", "pw", "sleep"}));
}

// After the login only an idle limit, when set, ends a silent session.
TEST_F(TelnetSocketTest, SilentReceiverAfterLoginTimesOutWhenAskedTo) {
    ScriptedPeer peer({
        {0, "box login: "}, {1, "root@box:~# "}, {2, "cp big\r\n"}, // then nothing
    });
    pointAt(peer.port(), "root", "");
    auto queue = std::make_shared<TelnetQueue>();
    queue->doCommand("cp big");
    TelnetSocketQNL socket;
    socket.TimeoutSec = kLoginLimitNoLoadReaches;
    socket.IdleTimeoutSec = 2;
    Events ev;
    ev.attach(socket, queue);
    socket.Login();
    ASSERT_TRUE(waitFor([&] { return ev.seen.join("").contains("Error"); }));
    EXPECT_EQ(ev.seen, QStringList({"LoginSuccess", "QueueChanged", "Error 408 Timeout"}));
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_TRUE(socket.DebugText.contains("no answer for 2 s"));
}

// "Login incorrect" and the next login prompt in the chunk that follows the password: the
// login stays undecided and the time-out ends it.
TEST_F(TelnetSocketTest, LoginIncorrectWithPromptInOneChunkEndsInTimeout) {
    ScriptedPeer peer({
        {0, "box login: "},
        {1, "Password: "},
        {2, "\r\nLogin incorrect\r\n\r\nbox login: "},
    });
    TelnetSocketQNL socket;
    Events ev;
    ASSERT_TRUE(loginUntilFirstEvent(peer, socket, ev));
    EXPECT_EQ(ev.seen, QStringList({"Error 408 Timeout"}));
}

// The peer closing during the queue completes it; the owner compares the counts.
TEST_F(TelnetSocketTest, PeerClosingDuringTheQueueCompletesIt) {
    ScriptedPeer peer({
        {0, "box login: "},
        {1, "root@box:~# "},
        {2, "reboot\r\n"},
        {2, ""},
    });
    pointAt(peer.port(), "root", "");
    auto queue = std::make_shared<TelnetQueue>();
    queue->doCommand("reboot");
    queue->doCommand("never");
    TelnetSocketQNL socket;
    socket.TimeoutSec = kLoginLimitNoLoadReaches;
    Events ev;
    ev.attach(socket, queue);
    socket.Login();
    ASSERT_TRUE(waitFor([&] { return ev.has("QueueCompleted"); }));
    EXPECT_EQ(socket.QueueCount, 1);
    EXPECT_EQ(peer.lines, QStringList({"root", "reboot"}));
}

// The peer closing before the login: no event until the time-out.
TEST_F(TelnetSocketTest, PeerClosingBeforeLoginWaitsForTheTimeout) {
    ScriptedPeer peer({{0, "box login: "}, {1, ""}});
    TelnetSocketQNL socket;
    Events ev;
    ASSERT_TRUE(loginUntilFirstEvent(peer, socket, ev));
    EXPECT_EQ(ev.seen, QStringList({"Error 408 Timeout"}));
}

// A server that echoes what is typed would show the password: the transcript, the debug log
// and Output get asterisks.
TEST_F(TelnetSocketTest, EchoedPasswordNeverReachesTranscriptOrOutput) {
    ScriptedPeer peer({
        {0, "box login: "},
        {1, "root\r\nPassword: "},
        {2, "s3cr3t-pw\r\n"},
        {2, "root@box:~# "},
        {3, "exit\r\n"},
        {3, ""},
    });
    pointAt(peer.port(), "root", "s3cr3t-pw");
    TelnetSocketQNL socket;
    socket.TimeoutSec = kLoginLimitNoLoadReaches;
    QString output;
    QObject::connect(&socket, &TelnetSocketQNL::Output, &socket, [&](const QString& t) { output += t; });
    Events ev;
    ev.attach(socket, std::make_shared<TelnetQueue>());
    socket.Login();
    ASSERT_TRUE(waitFor([&] { return ev.has("QueueCompleted"); }));
    EXPECT_FALSE(socket.DebugText.contains("s3cr3t-pw"));
    EXPECT_FALSE(output.contains("s3cr3t-pw"));
    EXPECT_TRUE(output.contains("********"));
}

// The echo of the password cut anywhere, across reads, reaches no window, transcript or log:
// not Output, not Result (also when the login fails), not DebugText, not the debug log.
TEST_F(TelnetSocketTest, AnEchoedPasswordCutAcrossReadsIsNeverShown) {
    using Steps = QList<ScriptedPeer::Step>;
    const struct Case {
        const char* what;
        Steps steps;
        bool loggedIn;
        const char* shown; // all of Output
        // Where the login must end at its time-out: Output once the last piece was read (the
        // time-out comes only then, however slow the machine); otherwise none.
        const char* beforeTimeout = nullptr;
    } cases[] = {
        {"in two reads",
         {{0, "box login: "},
          {1, "root\r\nPassword: "},
          {2, "s3cr"},
          {2, "3t-pw\r\n"},
          {2, "root@box:~# "},
          {3, "exit\r\n"},
          {3, ""}},
         true,
         "box login: root\r\nPassword: ********\r\nroot@box:~# exit\r\n"},
        {"a character at a time at both ends, the prompt with the last piece",
         {{0, "box login: "}, {1, "Password: "}, {2, "s"}, {2, "3cr3t-p"}, {2, "w\r\nroot@box:~# "}, {3, ""}},
         true,
         "box login: Password: ********\r\nroot@box:~# "},
        {"after other text, then refused",
         {{0, "box login: "}, {1, "Password: "}, {2, "\r\ns3cr3"}, {2, "t-pw\r\nLogin incorrect\r\n"}},
         false,
         "box login: Password: \r\n********\r\nLogin incorrect\r\n"},
        {"begun, then nothing more: shown at the time-out",
         {{0, "box login: "}, {1, "Password: "}, {2, "\r\ns3cr"}},
         false,
         "box login: Password: \r\ns3cr",
         "box login: Password: \r\n"},
    };
    QTemporaryDir dir;
    const QString log = dir.filePath("debug.log");
    QFile(log).open(QIODevice::WriteOnly);
    const QString savedLog = Globals::state().DebugLogFile;
    Globals::state().DebugLogFile = log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer(c.steps);
        pointAt(peer.port(), "root", "s3cr3t-pw");
        TelnetSocketQNL socket;
        socket.TimeoutSec = kLoginLimitNoLoadReaches;
        QString output;
        QStringList results;
        QObject::connect(&socket, &TelnetSocketQNL::Output, &socket, [&](const QString& t) {
            output += t;
            results << socket.Result;
        });
        Events ev;
        ev.attach(socket, std::make_shared<TelnetQueue>());
        QObject::connect(&socket, &TelnetSocketQNL::LoginFailed, &socket, [&] { results << socket.Result; });
        socket.Login();
        if (c.beforeTimeout) {
            ASSERT_TRUE(waitFor([&] { return output == c.beforeTimeout; })) << output.toStdString();
            ASSERT_TRUE(socket.myTimeoutTimer);
            socket.myTimeoutTimer->start(0);
        }
        ASSERT_TRUE(waitFor([&] { return ev.has("QueueCompleted") || ev.seen.join("").contains("Error"); }));
        EXPECT_EQ(socket.LoggedIn, c.loggedIn);
        results << socket.Result;
        EXPECT_EQ(output, c.shown);
        for (const QString& r : results)
            EXPECT_FALSE(r.contains("s3cr3t-pw")) << r.toStdString();
        EXPECT_FALSE(socket.DebugText.contains("s3cr3t-pw")) << socket.DebugText.toStdString();
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("s3cr3t-pw"));
    }
    Globals::state().DebugLogFile = savedLog;
}

// In a console, a secret the owner types (a new password) is hidden in the echo too, however
// the echo is cut; the prompts around it are shown at once.
TEST_F(TelnetSocketTest, AnAddedSecretCutAcrossReadsIsNeverShown) {
    ScriptedPeer peer({
        {0, "box login: "},
        {1, "root@box:~# "},
        {2, "New-Pa"},
        {2, "ss 1\r\nroot@box:~# "},
        {3, "exit\r\n"},
        {3, ""},
    });
    pointAt(peer.port(), "root", "");
    TelnetSocketQNL socket;
    socket.TimeoutSec = kLoginLimitNoLoadReaches;
    socket.Interactive = true;
    socket.addSecret(" New-Pass 1");
    QString output;
    bool closed = false;
    QObject::connect(&socket, &TelnetSocketQNL::Output, &socket, [&](const QString& t) { output += t; });
    QObject::connect(&socket, &TelnetSocketQNL::SessionClosed, &socket, [&] { closed = true; });
    QObject::connect(&socket, &TelnetSocketQNL::LoginSuccess, &socket,
                     [&] { QTimer::singleShot(0, &socket, [&] { socket.WriteLine(" New-Pass 1"); }); });
    socket.Login();
    ASSERT_TRUE(waitFor([&] { return output.count("root@box:~# ") == 2; }));
    socket.WriteLine("exit");
    ASSERT_TRUE(waitFor([&] { return closed; }));
    EXPECT_EQ(peer.lines, QStringList({"root", " New-Pass 1", "exit"}));
    EXPECT_EQ(output, "box login: root@box:~# ********\r\nroot@box:~# exit\r\n");
}

TEST_F(TelnetSocketTest, ReusedSocketStartsAFreshSession) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    pointAt(box.telnetPort(), "root", "dreambox");
    TelnetSocketQNL socket;
    socket.TimeoutSec = kLoginLimitNoLoadReaches;
    Events ev;
    auto q1 = std::make_shared<TelnetQueue>();
    q1->doCommand("echo first");
    ev.attach(socket, q1);
    socket.Login();
    ASSERT_TRUE(waitFor([&] { return ev.has("QueueCompleted"); }));
    ev.seen.clear();
    socket.Login();
    EXPECT_EQ(socket.QueueCount, 0);
    EXPECT_FALSE(socket.LoggedIn);
    ASSERT_TRUE(waitFor([&] { return ev.has("QueueCompleted"); }));
    EXPECT_TRUE(socket.DebugText.startsWith("Starting Telnet\n"));
    EXPECT_EQ(box.telnetLines().count("echo first"), 2);
}

TEST_F(TelnetSocketTest, DebugCommandRunsOnceAndKeepsOnlyTheLatestSocket) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    pointAt(box.telnetPort(), "root", "dreambox");
    Debug::doCommand("mkdir /tmp/first");
    auto* first = Debug::state().myTelnetSocket.get();
    Debug::doCommand("mkdir /tmp/second && touch /tmp/second/x");
    EXPECT_NE(Debug::state().myTelnetSocket.get(), first);
    // The session's own login limit (5 s) made one that no load reaches.
    ASSERT_TRUE(Debug::state().myTelnetSocket->myTimeoutTimer);
    Debug::state().myTelnetSocket->myTimeoutTimer->start(kLoginLimitNoLoadReaches * 1000);
    EXPECT_EQ(Debug::state().myTelnetQueue->myCommands,
              QStringList({"mkdir /tmp/second && touch /tmp/second/x"}));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(box.rootPath("/tmp/second/x")); }));
    ASSERT_TRUE(waitFor([&] { return box.telnetLines().contains("exit"); }));
    EXPECT_FALSE(box.telnetLines().contains("mkdir /tmp/first"));
    Debug::reset();
}

TEST(DebugQuickStream, EveryColonIsConvertedBeforeEncoding) {
    const QString r = Debug::QuickStreamRequest("http://host:8080/a b.ts");
    EXPECT_TRUE(r.startsWith("/web/mediaplayerplay?file=4097:0:1:0:0:0:0:0:0:0:"));
    const QString tail = r.mid(QString("/web/mediaplayerplay?file=4097:0:1:0:0:0:0:0:0:0:").size());
    EXPECT_FALSE(tail.contains(':'));
    EXPECT_FALSE(tail.contains(' '));
    EXPECT_EQ(QUrl::fromPercentEncoding(QUrl::fromPercentEncoding(tail.toLatin1()).toLatin1()),
              "http://host:8080/a b.ts");
}
