// The info window keeps its main window from taking clicks and keys whenever the program is the
// one in front. Shown while the user works in another program, it leaves the main window where
// it stands; the user coming back, by a click on the main window, on the info window or by the
// window switcher, finds it modal before that click is handled, and so does every text that
// follows; a web request whose bouquet fetch runs meanwhile leaves the desktop's progress modal as
// it stands. Only a window manager decides which window is active and where a click goes: the
// part that looks runs on a display of its own with openbox.
#include "support/OtherProgram.h"
#include "support/RestoreOnExit.h"
#include "support/SystemMouse.h"
#include "support/TestMenuBar.h"
#include "support/WebIfSession.h"
#include "support/Wait.h"
#include "support/WindowManagerDisplay.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "tools/wInfo.h"
#include "webif/WebIfModule.h"

namespace infoModality {

// The other program's stand-in: a window of another run of this binary.
const char* const kOtherProgram = "VELTRANO_TEST_OTHER_PROGRAM_STAND_IN";
// Where the two windows stand, side by side on the display's 1366 x 768 screen.
const QRect kMainPlace(30, 40, 640, 460);
const QRect kOtherPlace(760, 60, 520, 320);

// Rounds of the event loop, each with a round trip to the X server.
void syncWithTheServer(int rounds = 20) {
    for (int i = 0; i < rounds; ++i)
        QGuiApplication::sync();
}

// Counts the releases of a mouse button that the X server sends this process (core events and
// the input extension's), so that a test knows a click of its own has come in whole, whether or
// not Qt hands it to a widget.
class ReleaseCounter : public QAbstractNativeEventFilter {
public:
    ReleaseCounter() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~ReleaseCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !message)
            return false;
        const auto* bytes = static_cast<const unsigned char*>(message);
        std::uint16_t xiType = 0;
        std::memcpy(&xiType, bytes + 8, sizeof xiType);
        if ((bytes[0] & 0x7f) == 5 || ((bytes[0] & 0x7f) == 35 && xiType == 5))
            ++releases;
        // A key press, core or the input extension's, and the window it came for.
        std::uint32_t window = 0;
        if ((bytes[0] & 0x7f) == 2) {
            std::memcpy(&window, bytes + 12, sizeof window);
            keyWindows << window;
        } else if ((bytes[0] & 0x7f) == 35 && xiType == 2) {
            std::memcpy(&window, bytes + 24, sizeof window);
            keyWindows << window;
        }
        return false;
    }
    int releases = 0;
    QList<std::uint32_t> keyWindows;
};

// How the user comes back to the program.
enum class Back { ClickOnTheMainWindow, ClickOnTheInfoWindow, WindowSwitcher };

struct Return {
    const char* what;
    // What shows while the program is in front before the user leaves it (may be empty).
    std::function<void(int& cancels)> inFront;
    // What shows while the user works in the other program.
    std::function<void(int& cancels)> behind;
    Back back;
    // What follows once the user is back (may be empty).
    std::function<void(int& cancels)> afterwards;
};

void waitText(int&) {
    Globals::ShowInfo(QStringLiteral("Getting TV Bouquets..."), false);
}
void progress(int& cancels) {
    Globals::ShowInfoWithCancel(QStringLiteral("Checking the receiver..."), [&cancels] { ++cancels; });
}
void nextProgress(int& cancels) {
    Globals::ShowInfoWithCancel(QStringLiteral("Checking the receiver: its web interface..."),
                                [&cancels] { ++cancels; });
}

void PrintTo(const Return& r, std::ostream* os) {
    *os << r.what;
}

// A main window with a button and a field, the program's menu bar and key routing, and the info
// window installed as the program installs it.
class InfoWindowDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WindowManagerDisplay::onDisplay())
            return; // only in the run on the display
        ASSERT_EQ(mouse.missing(), QString());
        ASSERT_EQ(keyboard.missing(), QString());
        auto* central = new QWidget(&main);
        auto* layout = new QVBoxLayout(central);
        // Large, so that part of it stays clear wherever the window manager puts the info window.
        button = new QPushButton(QStringLiteral("Check Box"), central);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        field = new QLineEdit(central);
        layout->addWidget(button);
        layout->addWidget(field);
        main.setCentralWidget(central);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        Globals::hooks().mainWindow = [this] { return static_cast<QWidget*>(&main); };
        Globals::hooks().showInfoWindow = [](const Globals::InfoRequest& r) { wInfo::show(r); };
        Globals::hooks().closeInfoWindow = [] { wInfo::closeIfOpen(); };
        main.setGeometry(kMainPlace);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main, kEventWaitMs));
        field->setFocus();
    }
    void TearDown() override {
        wInfo::closeIfOpen();
        Globals::hooks().mainWindow = nullptr;
    }

    // A click of the user's at a point of the screen, come in whole.
    void clickAt(const QPoint& global) {
        const int before = released.releases;
        mouse.click(global);
        ASSERT_TRUE(waitUntil([&] {
            syncWithTheServer(1);
            return released.releases > before;
        }));
        syncWithTheServer();
    }
    // A click on the button where the info window leaves it clear.
    void clickTheButton() {
        const QRect at(button->mapToGlobal(QPoint()), button->size());
        const QRect covered = info ? info->frameGeometry().adjusted(-4, -4, 4, 4) : QRect();
        for (const QPoint p : {at.topLeft() + QPoint(12, 12), at.bottomLeft() + QPoint(12, -12),
                               at.topRight() + QPoint(-12, 12), at.bottomRight() - QPoint(12, 12)}) {
            if (!covered.contains(p)) {
                clickAt(p);
                return;
            }
        }
        FAIL() << "the info window covers the button";
    }

    static wInfo* shownInfo() {
        return wInfo::isOpen() && wInfo::instance()->isVisible() ? wInfo::instance() : nullptr;
    }

    std::string where() const {
        QWidget* active = QApplication::activeWindow();
        return QStringLiteral("active here: %1, on the display: %2 (info window %3, main window %4)")
            .arg(active ? QString::fromLatin1(active->metaObject()->className()) : QStringLiteral("none"))
            .arg(activeWindowOnDisplay())
            .arg(info ? info->winId() : 0)
            .arg(main.winId())
            .toStdString();
    }

    // The main window takes no click and no key under the info window in front. The user then
    // clicks the info window and presses Esc there: its Cancel closes it, and the keys typed
    // before never reached the main window's field.
    void expectModalUntilEscape(const int& cancels) {
        ASSERT_TRUE(info);
        ASSERT_EQ(shownInfo(), info.data());
        clickTheButton();
        EXPECT_EQ(clicks, 0) << "the main window took a click under the info window";
        keyboard.type("ab");
        clickAt(info->mapToGlobal(QPoint(6, info->height() - 6)));
        // What the window manager still does with the clicks comes in before the key.
        const auto keysWithTheInfoWindow = [&] {
            return waitUntil([&] {
                syncWithTheServer(1);
                return QApplication::activeWindow() == info && activeWindowOnDisplay() == info->winId();
            });
        };
        ASSERT_TRUE(keysWithTheInfoWindow()) << where();
        syncWithTheServer(200);
        ASSERT_TRUE(keysWithTheInfoWindow()) << where();
        // A key the X server never hands this process (the window manager took it) is pressed
        // again; one that came in must press Cancel.
        for (int attempt = 0; attempt < 3 && cancels == 0; ++attempt) {
            const qsizetype seen = released.keyWindows.size();
            keyboard.press(SystemKeyboard::kEscape);
            if (waitUntil([&] {
                    syncWithTheServer(1);
                    return cancels == 1 || released.keyWindows.size() > seen;
                }))
                break;
        }
        const auto keysFor = [&] {
            QStringList windows;
            for (const std::uint32_t w : released.keyWindows)
                windows << QString::number(w);
            return ", keys came for " + windows.join(' ').toStdString();
        };
        ASSERT_TRUE(waitUntil([&] { return cancels == 1; })) << where() << keysFor();
        EXPECT_TRUE(waitUntil([&] { return info.isNull() || !info->isVisible(); }));
        EXPECT_EQ(field->text(), QString()) << "the main window took keys under the info window";
        EXPECT_EQ(clicks, 0);
    }

    SystemMouse mouse;
    SystemKeyboard keyboard;
    TestMenuBar menus;
    ReleaseCounter released;
    RestoreOnExit<Globals::Hooks> restoreGlobals{Globals::hooks()};
    QMainWindow main;
    QPushButton* button = nullptr;
    QLineEdit* field = nullptr;
    int clicks = 0;
    QPointer<wInfo> info;
};

// With the other program's window beside the main window.
class InfoWindowOnDisplay : public InfoWindowDisplay, public ::testing::WithParamInterface<Return> {
protected:
    void SetUp() override {
        InfoWindowDisplay::SetUp();
        if (WindowManagerDisplay::onDisplay() && !HasFatalFailure())
            startTheOtherProgram();
    }
    void TearDown() override {
        other.end();
        InfoWindowDisplay::TearDown();
    }

    void startTheOtherProgram() {
        ASSERT_NO_FATAL_FAILURE(
            other.start(kOtherProgram, QStringLiteral("1"), QStringLiteral("InfoWindowOtherProgram.*")));
        otherWindow = other.window();
        ASSERT_NE(otherWindow, 0u);
    }

    // The user goes to the other program: it comes in front with the keys.
    void goToTheOtherProgram() {
        ASSERT_TRUE(wmctrl({"-i", "-a", QString::number(otherWindow)}));
        ASSERT_TRUE(waitUntil([&] {
            syncWithTheServer(1);
            return activeWindowOnDisplay() == otherWindow && !QApplication::activeWindow();
        })) << "active "
            << activeWindowOnDisplay() << ", other " << otherWindow;
    }

    OtherProgram other;
    unsigned long otherWindow = 0;
};

// The same, for a test of its own.
class InfoWindowAndMessageOnDisplay : public InfoWindowOnDisplay {};

// With the web interface logged in for a phone and a receiver emulator as the current receiver,
// whose bouquets the program has not read yet.
class InfoWindowWithAWebRequestOnDisplay : public InfoWindowDisplay {
protected:
    void SetUp() override {
        InfoWindowDisplay::SetUp();
        if (!WindowManagerDisplay::onDisplay() || HasFatalFailure())
            return;
        WebIfModule::reset();
        BoxesTable::reset();
        Dreambox::reset();
        Globals::hooks().webIFWriteLog = [](const QString&, const QString&) {};
        Globals::hooks().showWebIFLogWindow = [] {};
        Globals::hooks().prefsControl = [](const QString& name) {
            return name == QLatin1String("efWebInterfaceTimeOut") ? QVariant(QStringLiteral("10"))
                                                                  : QVariant();
        };
        WebIfModule::hooks().killAllStreams = [] {};
        WebIfModule::hooks().ping = [](const QString&, qint32) { return true; };
        WebIfModule::hooks().networkStreamURL = [] { return QStringLiteral("http://127.0.0.1:8181"); };
        WebIfModule::hooks().waitPercent = 0;
        WebIfModule::shared().WebIfUserName = "admin";
        WebIfModule::shared().WebIfPassword = "pw";
        box = std::make_unique<FakeBox>();
        ASSERT_TRUE(box->started()) << qPrintable(box->errorString());
        BoxesTable::instance().AddRow({"Wohnzimmer", "127.0.0.1", QString::number(box->httpPort()), "root",
                                       "dreambox", "", "enigma2", "0"});
        BoxesTable::instance().setListIndex(0);
        const QByteArray login = web.ask("POST", "/login", "user=admin&password=pw");
        const qsizetype at = login.indexOf("Set-Cookie: ");
        ASSERT_GE(at, 0) << login.constData();
        web.cookie = login.mid(at + 12, login.indexOf(';', at + 12) - at - 12);
    }
    void TearDown() override {
        if (WindowManagerDisplay::onDisplay()) {
            ReceiverQueue::waitForIdle();
            WebIfModule::reset();
            WebIfModule::shared() = {};
            BoxesTable::reset();
            Dreambox::reset();
        }
        InfoWindowDisplay::TearDown();
    }

    RestoreOnExit<WebIfModule::Hooks> restoreWeb{WebIfModule::hooks()};
    std::unique_ptr<FakeBox> box;
    WebIfSession web{QStringLiteral("10.0.0.2")};
};

} // namespace infoModality

using namespace infoModality;

TEST(InfoWindowUnderAWindowManager, IsModalWheneverTheProgramIsInFront) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(
        QStringLiteral("AllReturns/InfoWindowOnDisplay.*:InfoWindowWithAWebRequestOnDisplay.*:"
                       "InfoWindowAndMessageOnDisplay.*"),
        7);
}

// In the run that the tests below start: a window of another program, until its input ends.
TEST(InfoWindowOtherProgram, ShowsAWindowUntilItsInputEnds) {
    if (qEnvironmentVariable(kOtherProgram) != QLatin1String("1"))
        return;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Browser"));
    window.setGeometry(kOtherPlace);
    OtherProgram::showUntilInputEnds(window);
}

// Each way back: the main window takes no click; what the user types goes to the info window,
// where Esc presses its Cancel, and never into the main window's field.
TEST_P(InfoWindowOnDisplay, TheUserComingBackFindsItModal) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    const Return& r = GetParam();
    int cancels = 0;
    if (r.inFront) {
        r.inFront(cancels);
        info = shownInfo();
        ASSERT_TRUE(info);
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == info; }));
    }
    goToTheOtherProgram();
    r.behind(cancels);
    info = shownInfo();
    ASSERT_TRUE(info);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
    syncWithTheServer();
    ASSERT_EQ(QApplication::activeWindow(), nullptr) << "the text took the user away from the other program";
    ASSERT_EQ(activeWindowOnDisplay(), otherWindow);

    switch (r.back) {
    case Back::ClickOnTheMainWindow:
        clickTheButton();
        ASSERT_FALSE(HasFatalFailure());
        break;
    case Back::ClickOnTheInfoWindow:
        clickAt(info->mapToGlobal(QPoint(6, info->height() - 6)));
        break;
    case Back::WindowSwitcher:
        ASSERT_TRUE(wmctrl({"-i", "-a", QString::number(main.winId())}));
        break;
    }
    ASSERT_TRUE(waitUntil([] { return QApplication::activeWindow() != nullptr; }));
    EXPECT_EQ(clicks, 0) << "the click that brought the program back reached the main window";
    if (r.afterwards)
        r.afterwards(cancels);
    expectModalUntilEscape(cancels);
}

INSTANTIATE_TEST_SUITE_P(
    AllReturns, InfoWindowOnDisplay,
    ::testing::Values(Return{"a wait behind, a click on the main window, then a progress", nullptr, waitText,
                             Back::ClickOnTheMainWindow, progress},
                      Return{"a progress behind, a click on the main window", nullptr, progress,
                             Back::ClickOnTheMainWindow, nullptr},
                      Return{"a wait and the progress that follows it behind, the window switcher", nullptr,
                             [](int& cancels) {
                                 waitText(cancels);
                                 progress(cancels);
                             },
                             Back::WindowSwitcher, nullptr},
                      Return{"a progress behind, a click on the info window", nullptr, progress,
                             Back::ClickOnTheInfoWindow, nullptr},
                      Return{"a progress in front, its next text behind, a click on the main window",
                             progress, nextProgress, Back::ClickOnTheMainWindow, nullptr}));

// A desktop progress in front, and a web request meanwhile that reads the receiver's bouquets:
// at the request's end the progress still stands, modal, with its Cancel.
TEST_F(InfoWindowWithAWebRequestOnDisplay, TheRequestsEndLeavesTheDesktopProgressModal) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    int cancels = 0;
    progress(cancels);
    info = shownInfo();
    ASSERT_TRUE(info);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == info; }));
    ASSERT_TRUE(Dreambox::state().UserTvBouquet.isEmpty());
    const QByteArray tv = web.ask("GET", "/WebTv.html", QByteArray());
    ASSERT_TRUE(tv.startsWith("HTTP/1.1 200")) << tv.left(200).constData();
    EXPECT_FALSE(Dreambox::state().UserTvBouquet.isEmpty()) << "the request read the bouquets";
    syncWithTheServer();
    ASSERT_TRUE(info) << "the request's end closed the desktop's progress";
    EXPECT_EQ(info->Text(), QStringLiteral("Checking the receiver..."));
    expectModalUntilEscape(cancels);
}

// A message open on the main window when the progress becomes modal, as the user comes back, or
// when a progress starts: the message stays usable (its Ok takes the click, Return the key), and
// once it has gone the progress is modal.
TEST_F(InfoWindowAndMessageOnDisplay, AMessageOpenBeforeStaysUsable) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    const struct {
        const char* what;
        bool behind; // the progress shown while the user works in the other program
        bool byKey;
    } cases[] = {{"made modal as the user comes back, the message's Ok clicked", true, false},
                 {"a progress started over the message, Return pressed", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int cancels = 0;
        if (c.behind) {
            goToTheOtherProgram();
            progress(cancels);
        }
        Globals::ShowInfo(QStringLiteral("The upload has ended."), &main, QString());
        QPointer<QMessageBox> box;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                    box = b;
            return !box.isNull();
        }));
        if (c.behind) {
            ASSERT_TRUE(wmctrl({"-i", "-a", QString::number(main.winId())}));
            ASSERT_TRUE(waitUntil([] { return QApplication::activeWindow() != nullptr; }));
        } else {
            // The message in front, as the user sees it, and then the progress.
            ASSERT_TRUE(waitUntil([&] {
                syncWithTheServer(1);
                return box && QApplication::activeWindow() == box;
            })) << where();
            progress(cancels);
        }
        info = shownInfo();
        ASSERT_TRUE(info);
        syncWithTheServer();
        ASSERT_TRUE(box);
        // The message is in front, with the keys, and nothing covers its Ok.
        QAbstractButton* ok = box->buttons().value(0);
        ASSERT_TRUE(ok);
        const QPoint okAt = ok->mapToGlobal(ok->rect().center());
        ASSERT_TRUE(waitUntil([&] {
            syncWithTheServer(1);
            return box && QApplication::activeWindow() == box && activeWindowOnDisplay() == box->winId() &&
                   QApplication::widgetAt(okAt) == ok;
        })) << where();
        if (c.byKey)
            keyboard.press(0xff0d); // Return
        else
            clickAt(okAt);
        EXPECT_TRUE(waitUntil([&] { return box.isNull() || !box->isVisible(); })) << "the message took nothing";
        ASSERT_TRUE(info && info->isVisible());
        EXPECT_TRUE(waitUntil([&] { return info && info->windowModality() == Qt::WindowModal; }));
        expectModalUntilEscape(cancels);
        ASSERT_FALSE(HasFatalFailure());
        clicks = 0;
    }
}

// A progress shown within a window that is itself modal (a sheet on the main window, or a dialog
// with no parent, modal to the whole program) is modal over that window at once: the window it
// shows in is no message open over it, to wait for.
TEST(InfoWindowWithinAModalWindow, IsModalOverTheWindowItShowsIn) {
    using namespace infoModality;
    RestoreOnExit<Globals::Hooks> restoreGlobals{Globals::hooks()};
    Globals::hooks().showInfoWindow = [](const Globals::InfoRequest& r) { wInfo::show(r); };
    Globals::hooks().closeInfoWindow = [] { wInfo::closeIfOpen(); };
    for (const bool onAMainWindow : {false, true}) {
        SCOPED_TRACE(onAMainWindow ? "a sheet on a main window" : "a dialog modal to the whole program");
        QMainWindow main;
        main.resize(400, 300);
        if (onAMainWindow) {
            main.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, kEventWaitMs));
        }
        auto* window = new QDialog(onAMainWindow ? &main : nullptr);
        const QPointer<QDialog> guard(window);
        window->setWindowModality(onAMainWindow ? Qt::WindowModal : Qt::ApplicationModal);
        window->resize(300, 200);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; }));
        ASSERT_EQ(QApplication::activeModalWidget(), window);

        Globals::ShowInfo(QStringLiteral("Mounting..."), false, window, 0);
        QPointer<wInfo> info = wInfo::instance();
        ASSERT_TRUE(info && info->isVisible());
        EXPECT_EQ(info->windowModality(), Qt::WindowModal);
        EXPECT_EQ(QApplication::activeModalWidget(), info.data());
        Globals::CloseInfoWindow();
        EXPECT_TRUE(waitUntil([&] { return info.isNull() || !info->isVisible(); }));
        delete guard.data();
    }
}
