/*
 * Exercises the web interface page of the preferences pane, mostly with a recording socket in
 * place of the server and with the start timer fired by hand. The fixture puts its callbacks into
 * process-wide places before a pane is built and takes them out after the pane is gone. A start
 * goes from the Active box through the timer to the socket's listen, and a refusal comes back as a
 * message and a cleared box. One test puts in the real server to see a port conflict reported,
 * another watches the child process that keeps the computer awake.
 */
#include "tools/wPreferences.h"

#include "core/DontSleepTimer.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Shell.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Timer.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPrograms.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/WebServerSocket.h"
#include "webif/WebServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/QtPrinting.h"
#include "tools/PreferencesStateReset.h"
#include "support/TestScript.h"
#include "support/Wait.h"

namespace {

// Stands for the listening socket: records what the page asks of it.
class RecordingSocket : public WebServerSocket {
public:
    explicit RecordingSocket(QObject* parent) : WebServerSocket(parent) {}
    // The attempt is noted before the outcome is decided, so a refused start is listed too. With a
    // refusal set, the failed signal goes out first and false comes back afterwards, with
    // listening left as it was.
    bool listen(quint16 port, bool secure) override {
        starts << QStringLiteral("%1 %2").arg(port).arg(secure ? "https" : "http");
        if (!refusal.isEmpty()) {
            emit failed(refusal);
            return false;
        }
        listening = true;
        return true;
    }
    // Lowers the flag but keeps starts, so a restart shows up as a second entry.
    void stopListening() override { listening = false; }
    bool isListening() const override { return listening; }

    // One entry for each listen call, oldest first, such as "9090 http". Tests compare the whole
    // list, so a start too many fails as well.
    QStringList starts;
    // Empty lets listen succeed. A test fills it after open(), because the socket is made while
    // the pane is built.
    QString refusal;
    bool listening = false;
};

// The pane is built by open() and not by SetUp, so that a test can store preferences or change the
// factory first and see the new pane take them up.
class WebInterfacePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetPreferencesState();
        // Emptied before resetWebInterface is set below; done afterwards, it would wipe that
        // callback.
        WebIfModule::shared() = {};
        // Text and explanation are joined with " / ", so each message is one entry in the list.
        wPreferences::links().message = [this](const QString& text, const QString& explanation) {
            messages << (explanation.isEmpty() ? text : text + " / " + explanation);
        };
        WebIfModule::shared().resetWebInterface = [this] { ++resets; };
        // Runs again for each new pane, so socket follows the pane opened last.
        WebServerSocket::factory() = [this](QObject* parent) -> WebServerSocket* {
            socket = new RecordingSocket(parent);
            return socket;
        };
        // The streaming page's port, as its control answers.
        Globals::hooks().prefsControl = [this](const QString& name) {
            // streamPort is read at the time of the question, so a test may change it after the
            // page is open. Other names get an invalid QVariant.
            return name == QLatin1String("efNetworkStreamPort") ? QVariant(streamPort) : QVariant();
        };
    }
    void TearDown() override {
        // The pane goes while the callbacks are still in place, since it stores its values as it
        // goes. The preferences are reset last, so that those values do not reach the next test.
        delete pane;
        WebServerSocket::factory() = {};
        wPreferences::links() = {};
        WebIfModule::shared() = {};
        Globals::hooks().prefsControl = {};
        QuarnPrefs::reset();
    }
    wPreferences* open() {
        // A loop may call this again. The old pane is gone before the new one is built, so what it
        // stores is there to be read.
        delete pane;
        pane = new wPreferences;
        // On its page, so that clicks reach its controls.
        pane->tpPrefs->setValue(7);
        pane->resize(636, 493);
        pane->show();
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane));
        return pane;
    }
    // Active set by a click, with a password, and the start timer fired.
    void startServer() {
        // The password comes before the box, as Active is refused while there is none.
        pane->efWebIfPassword->setText("pw");
        pane->cbStartWebIf->setValue(true);
        // A failure here leaves this helper but not the test that called it.
        ASSERT_TRUE(pane->tmStartWebIf->isActive());
        // Calls the timer's action directly, which spares the wait of 2000 ms.
        pane->tmStartWebIf->Action();
    }

    wPreferences* pane = nullptr;
    RecordingSocket* socket = nullptr;
    QString streamPort = "8001";
    QStringList messages;
    // Counts the calls of resetWebInterface; one start makes one.
    int resets = 0;
};

TEST_F(WebInterfacePageTest, AFirstStartIsInactiveOnPlainHttp) {
    wPreferences* p = open();
    EXPECT_FALSE(p->cbStartWebIf->Value());
    EXPECT_FALSE(p->cbWebInterfaceDoLogging->Value());
    EXPECT_FALSE(p->cbWebIfIsSecure->Value());
    EXPECT_FALSE(p->cbPreventStandby->Value());
    EXPECT_EQ(p->efWebIfPort->Text(), "8282");
    EXPECT_EQ(p->efWebInterfaceTimeOut->Text(), "10");
    EXPECT_EQ(p->efWebIfUserName->Text(), "frulp");
    EXPECT_EQ(p->efWebIfPassword->Text(), ""); // no built-in password
    EXPECT_TRUE(p->efWebIfPassword->Password());
    EXPECT_EQ(p->stOpenWebInterface->Text(), "http://localhost:8282");
    // The mobile link carries the computer's own network address, as "localhost" on a phone would
    // mean the phone itself.
    EXPECT_EQ(p->stOpeniPhone->Text(), "http://" + Globals::getLocalIP() + ":8282/mobile");
    EXPECT_TRUE(p->stOpenWebInterface->toolTip().contains("switch on \"https\""));
    // While the server is off, cvActive can be used and group box 13 cannot; switching Active on
    // turns both round.
    EXPECT_TRUE(p->cvActive->isEnabled());
    EXPECT_FALSE(p->gbGroupBox(13)->isEnabled());
    EXPECT_TRUE(p->stWebIfExplonation->isHidden());
    EXPECT_FALSE(p->bbOpenLogWindow->isEnabled());
    EXPECT_FALSE(p->tmStartWebIf->isActive());
    EXPECT_EQ(WebIfModule::shared().WebIfUserName, "frulp");
}

TEST_F(WebInterfacePageTest, ActiveStartsTheServerOnlyThroughItsTimer) {
    wPreferences* p = open();
    p->efWebIfPassword->setText("pw");
    EXPECT_EQ(WebIfModule::shared().WebIfPassword, "pw");
    // A value left from before, so that the empty string checked below proves that the start
    // cleared it.
    WebIfModule::shared().PassedIP = "10.0.0.9";
    p->cbStartWebIf->setValue(true);
    EXPECT_TRUE(p->tmStartWebIf->isActive());
    EXPECT_EQ(p->tmStartWebIf->interval(), 2000);
    // Setting the box has armed the timer and locked the settings, but the socket has not been
    // asked yet.
    EXPECT_TRUE(socket->starts.isEmpty());
    EXPECT_FALSE(p->cvActive->isEnabled());
    EXPECT_TRUE(p->gbGroupBox(13)->isEnabled());
    EXPECT_FALSE(p->stWebIfExplonation->isHidden());

    // The port is read when the timer fires.
    p->efWebIfPort->setText("9090");
    p->tmStartWebIf->Action();
    // The port was still 8282 when the timer was armed; 9090 in the list shows that the field is
    // read late.
    EXPECT_EQ(socket->starts, QStringList{"9090 http"});
    EXPECT_TRUE(p->webServerListening());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(WebIfModule::shared().PassedIP, ""); // the start logs everybody out
    EXPECT_TRUE(Globals::WebInterfaceIsRunning());

    p->ToggleWebInterface(); // the tray's switch
    EXPECT_FALSE(p->cbStartWebIf->Value());
    EXPECT_FALSE(socket->isListening());
    EXPECT_TRUE(p->cvActive->isEnabled());
}

TEST_F(WebInterfacePageTest, ClearingActiveBeforeTheTimerFiresStartsNothing) {
    wPreferences* p = open();
    p->efWebIfPassword->setText("pw");
    p->cbStartWebIf->setValue(true);
    p->cbStartWebIf->setValue(false);
    // Clearing the box must stop the pending timer too, or the server would start 2 seconds later
    // with Active off.
    EXPECT_FALSE(p->tmStartWebIf->isActive());
    EXPECT_TRUE(socket->starts.isEmpty());
    // https while stopped changes only the links.
    p->cbWebIfIsSecure->click();
    EXPECT_EQ(p->stOpenWebInterface->Text(), "https://localhost:8282");
    EXPECT_TRUE(p->stOpeniPhone->Text().startsWith("https://"));
    EXPECT_TRUE(socket->starts.isEmpty());
}

TEST_F(WebInterfacePageTest, PortsAndPasswordsThatCannotServeAreRefusedAndTold) {
    struct Row {
        const char* port;
        const char* streamPort;
        const char* password;
        const char* message;
    };
    // Each row has one thing wrong. 70000 is above 65535, and "08181" differs from "8181" as text
    // but is the same port as a number, so ports must be compared as numbers; the message still
    // shows what was typed.
    const Row rows[] = {
        {"", "8001", "pw", "The web interface needs a port number from 1 to 65535."},
        {"0", "8001", "pw", "The web interface needs a port number from 1 to 65535."},
        {"70000", "8001", "pw", "The web interface needs a port number from 1 to 65535."},
        {"8181", "8181", "pw", "Port: 8181 is already in use by stream port! / Please choose another port number!"},
        {"08181", "8181", "pw", "Port: 08181 is already in use by stream port! / Please choose another port number!"},
        {"8282", "8001", "", "Set a password first: the web interface does not start without one."},
    };
    for (const Row& r : rows) {
        wPreferences* p = open();
        // Emptied after the page has opened, so that only what the click brings is compared.
        messages.clear();
        streamPort = r.streamPort;
        p->efWebIfPort->setText(r.port);
        p->efWebIfPassword->setText(r.password);
        // A real click and not setValue, because the refusal clears the box after the click has
        // ended, in the pass of the event loop that follows.
        QTest::mouseClick(p->cbStartWebIf, Qt::LeftButton);
        QCoreApplication::processEvents(); // cleared once the click is done
        EXPECT_FALSE(p->cbStartWebIf->Value()) << r.port;
        EXPECT_FALSE(p->tmStartWebIf->isActive()) << r.port;
        EXPECT_EQ(messages, QStringList{r.message}) << r.port;
        EXPECT_TRUE(p->cvActive->isEnabled()) << r.port;
        EXPECT_TRUE(socket->starts.isEmpty()) << r.port;
        // Put right, the next click starts as usual.
        streamPort = "8001";
        p->efWebIfPort->setText("8282");
        p->efWebIfPassword->setText("pw");
        QTest::mouseClick(p->cbStartWebIf, Qt::LeftButton);
        EXPECT_TRUE(p->tmStartWebIf->isActive()) << r.port;
    }
    // A stored Active with the stream's port ends unchecked as the page opens (the last pane
    // goes first: it stores its own values as it goes).
    delete pane;
    pane = nullptr;
    streamPort = "8282";
    QuarnPrefs::SetPref("cbStartWebIf", true);
    QuarnPrefs::SetPref("efWebIfPassword", QString("pw"));
    messages.clear();
    wPreferences* p = open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(p->cbStartWebIf->Value());
    EXPECT_EQ(messages.size(), 1);
    // The box answers the next click (a box changed inside its own click would not).
    p->efWebIfPort->setText("8283");
    p->cbStartWebIf->click();
    EXPECT_TRUE(p->tmStartWebIf->isActive());
}

TEST_F(WebInterfacePageTest, AStoredActiveArmsTheStartAsThePageOpens) {
    QuarnPrefs::SetPref("cbStartWebIf", true);
    // Without a stored password the start would be refused for that reason, and the timer would
    // not be armed.
    QuarnPrefs::SetPref("efWebIfPassword", QString("pw"));
    QuarnPrefs::SetPref("cbWebIfIsSecure", true);
    wPreferences* p = open();
    EXPECT_TRUE(p->cbStartWebIf->Value());
    EXPECT_TRUE(p->tmStartWebIf->isActive());
    EXPECT_FALSE(p->cvActive->isEnabled());
    p->tmStartWebIf->Action();
    EXPECT_EQ(socket->starts, QStringList{"8282 https"});

    // The mobile interface's restart as plain HTTP goes the usual way.
    p->RestartWebInterfaceAsHttp();
    // The restart stops the socket at once but only arms the new start, so there is a time in
    // between when nothing listens.
    EXPECT_FALSE(socket->isListening());
    EXPECT_EQ(p->stOpenWebInterface->Text(), "http://localhost:8282");
    ASSERT_TRUE(p->tmStartWebIf->isActive());
    p->tmStartWebIf->Action();
    EXPECT_EQ(socket->starts, (QStringList{"8282 https", "8282 http"}));
}

TEST_F(WebInterfacePageTest, AFailedStartShowsWhyAndClearsActive) {
    wPreferences* p = open();
    socket->refusal = "The web interface cannot listen on port 8282: Another program uses this port.";
    startServer();
    EXPECT_FALSE(p->cbStartWebIf->Value());
    EXPECT_FALSE(p->webServerListening());
    // The reason is told twice with the same words, once as a message and once in the label on the
    // page.
    EXPECT_EQ(messages, QStringList{socket->refusal});
    EXPECT_EQ(p->stWebIfProblem->Text(), socket->refusal);
    EXPECT_TRUE(p->cvActive->isEnabled());
    EXPECT_FALSE(Globals::WebInterfaceIsRunning());
}

TEST_F(WebInterfacePageTest, APortTakenByAnotherProgramIsToldByTheRealServer) {
    // Replaced before open(), since the pane asks the factory while it is built. The fixture's
    // socket stays null in this test and must not be used.
    WebServerSocket::factory() = [](QObject* parent) -> WebServerSocket* { return new WebServer(parent); };
    QTcpServer other;
    // Port 0 lets the system pick a free port, and other holds it until the test ends, so the
    // conflict does not depend on the machine.
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    wPreferences* p = open();
    p->efWebIfPort->setText(QString::number(other.serverPort()));
    startServer();
    EXPECT_FALSE(p->cbStartWebIf->Value());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Another program uses this port.")) << messages[0].toStdString();
    EXPECT_FALSE(p->stWebIfProblem->Text().isEmpty());
}

TEST_F(WebInterfacePageTest, SleepIsVetoedExactlyWhileListeningWithPreventStandby) {
    QTemporaryDir dir;
    const QString args = dir.filePath("args");
    // A script that writes down its arguments takes the place of the inhibitor program; the path
    // is stored before the pane is built.
    QuarnPrefs::SetPref("SystemdInhibitPath", TestScript::argsRecorder(dir.filePath("inhibit"), args));
    wPreferences* p = open();
    p->cbPreventStandby->setValue(true);
    // True from this method means that sleep is refused. The preference alone is not enough, the
    // server has to listen as well.
    EXPECT_FALSE(p->mySleepNotification_Sleep()); // not active: the computer may sleep
    EXPECT_EQ(p->mySleepNotification, nullptr);

    startServer();
    EXPECT_TRUE(p->mySleepNotification_Sleep());
    ASSERT_NE(p->mySleepNotification, nullptr);
    const qint64 pid = p->mySleepNotification->inhibitorPid();
    EXPECT_GT(pid, 0);
    // The child runs on its own, so its file may appear some time after the call has returned.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(args); }));
    QFile f(args);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("--what=idle:sleep\n--who=Veltrano\n--why=Web interface\n"));

    p->cbPreventStandby->setValue(false);
    EXPECT_EQ(p->mySleepNotification, nullptr);
    // Dropping the object must end the child process too, which takes a moment, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return !ChildProcesses::running().contains(pid); }));
    // Ticked again while the server listens, the box brings the veto back without a new start.
    // Clearing Active is the second way to end it.
    p->cbPreventStandby->setValue(true);
    ASSERT_NE(p->mySleepNotification, nullptr);
    p->cbStartWebIf->setValue(false);
    EXPECT_EQ(p->mySleepNotification, nullptr);
}

} // namespace
