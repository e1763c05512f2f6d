// A web request while the user works in a browser on the same display: the program's windows
// stay behind the browser. After the login, the TV page reads the receiver's bouquets with its
// progress in the floating info window on the main window, and a window manager raises a window
// together with a sheet raised on it. Only a window manager decides this: the part that looks
// runs on a display of its own with openbox.
#include "AppWithReceiver.h"

#include "support/OtherProgram.h"
#include "support/WebIfSession.h"
#include "support/WindowManagerDisplay.h"
#include "tools/wInfo.h"
#include "webif/WebIfModule.h"

#include <QProcess>
#include <QTest>

namespace {

// The browser's stand-in: a window of another program, a run of this binary.
const char* const kStandIn = "VELTRANO_TEST_BROWSER_STAND_IN";

// Whether window a lies above window b, as the window manager stacks them.
bool above(unsigned long a, unsigned long b) {
    constexpr unsigned long kWindow = 33; // XA_WINDOW
    const QList<unsigned long> order = windowProperty(0, "_NET_CLIENT_LIST_STACKING", kWindow); // bottom first
    return order.contains(a) && order.contains(b) && order.indexOf(a) > order.indexOf(b);
}

class WebRequestBehindTheBrowser : public AppWithReceiver {
protected:
    void SetUp() override {
        if (WindowManagerDisplay::onDisplay())
            AppWithReceiver::SetUp();
    }
    void TearDown() override {
        if (WindowManagerDisplay::onDisplay())
            AppWithReceiver::TearDown();
    }
};

} // namespace

TEST(WebRequestUnderAWindowManager, LeavesTheBrowserInFront) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("WebRequestBehindTheBrowser.*"), 1);
}

// In the run that the test below starts: a window, until its input ends.
TEST(BrowserStandIn, ShowsAWindowUntilItsInputEnds) {
    if (qEnvironmentVariable(kStandIn) != QLatin1String("1"))
        return;
    QWidget browser;
    browser.setWindowTitle(QStringLiteral("Browser"));
    browser.resize(1300, 700);
    OtherProgram::showUntilInputEnds(browser);
}

TEST_F(WebRequestBehindTheBrowser, TheTvPageAfterTheLoginLeavesTheBrowserInFront) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    wMain* main = wMain::instance();
    ASSERT_TRUE(waitUntil([] {
        settle();
        return !QApplication::activeModalWidget();
    }));
    const unsigned long mainId = main->winId();

    OtherProgram browser;
    ASSERT_NO_FATAL_FAILURE(browser.start(kStandIn, "1", QStringLiteral("BrowserStandIn.*")));
    const unsigned long browserId = browser.window();
    ASSERT_NE(browserId, 0u);
    // The user goes to the browser (as a click or the task bar does): it comes in front and has
    // the keys.
    QProcess toBrowser;
    toBrowser.start("wmctrl", {"-i", "-a", QString::number(browserId)});
    ASSERT_TRUE(toBrowser.waitForFinished(kEventWaitMs));
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return activeWindowOnDisplay() == browserId && above(browserId, mainId) && !QApplication::activeWindow();
    })) << "active " << activeWindowOnDisplay() << ", browser " << browserId << ", main " << mainId;

    WebIfModule::shared().WebIfUserName = "admin";
    WebIfModule::shared().WebIfPassword = "pw";
    WebIfSession web(QStringLiteral("127.0.0.1"));
    const auto ask = [&](const QByteArray& method, const QByteArray& path, const QByteArray& body) {
        const QByteArray got = web.ask(method, path, body);
        settle();
        return got;
    };
    const QByteArray login = ask("POST", "/login", "user=admin&password=pw");
    const qsizetype cookieAt = login.indexOf("Set-Cookie: ");
    ASSERT_GE(cookieAt, 0) << login.constData();
    web.cookie = login.mid(cookieAt + 12, login.indexOf(';', cookieAt + 12) - cookieAt - 12);
    bool infoShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            infoShown |= qobject_cast<wInfo*>(w) && w->isVisible();
    });
    watch.start(5);
    const QByteArray tv = ask("GET", "/WebTv.html", QByteArray());
    ASSERT_TRUE(tv.startsWith("HTTP/1.1 200")) << tv.left(200).constData();
    watch.stop();
    EXPECT_TRUE(infoShown) << "the bouquets' progress shows in the info window";

    // The window manager has handled all the program asked of it once it has moved the main
    // window, asked after the requests.
    const QPoint from = main->pos();
    QProcess move;
    move.start("wmctrl", {"-i", "-r", QString::number(mainId), "-e",
                          QStringLiteral("0,%1,%2,-1,-1").arg(main->x() + 7).arg(main->y() + 5)});
    ASSERT_TRUE(move.waitForFinished(kEventWaitMs));
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return main->pos() != from;
    }));
    EXPECT_TRUE(above(browserId, mainId)) << "the main window came in front of the browser";
    EXPECT_EQ(activeWindowOnDisplay(), browserId);
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
}
