// The whole program against the emulator, driven by keys and clicks across its windows: the
// quick-control keys from any window, a button that shows pressed while its chooser is open,
// the file search's refused login told once, and Telnet... by its key starting telnet.
#include "AppWithReceiver.h"
#include "bouquets/wChannelSelection.h"

#include "control/ConsoleSession.h"
#include "control/TelnetConsole.h"
#include "control/wControl.h"
#include "control/wQuickControll.h"
#include "control/wSecretTelnet.h"
#include "epg/EpgChoosers.h"
#include "epg/wEpgTimer.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "receiver/PatientTelnet.h"
#include "tools/wPreferences.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/EditFieldQNL.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"
#include "ui/BevelButtons.h"
#include "ui/wFindInBox.h"

#include <QMessageBox>
#include <QPointer>
#include <QTest>

namespace {

class AppInputTest : public AppWithReceiver {};

// Control and Option pressed together, in the window in front.
void controlOption(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, kEventWaitMs));
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyPress(focus, Qt::Key_Meta, Qt::MetaModifier);
    QTest::keyPress(focus, Qt::Key_Alt, Qt::MetaModifier | Qt::AltModifier);
    QTest::keyRelease(focus, Qt::Key_Alt, Qt::MetaModifier);
    QTest::keyRelease(focus, Qt::Key_Meta, Qt::NoModifier);
}

bool quickControlOpen() {
    return Globals::state().QuickControllWindowOpen && wQuickControll::current() &&
           wQuickControll::current()->isVisible();
}

} // namespace

// Control and Option together open and close the quick-control window whatever window is in
// front: the main window, or a console window of its own.
TEST_F(AppInputTest, ControlOptionTogglesQuickControlFromAnyWindow) {
    controlOption(wMain::instance());
    ASSERT_TRUE(waitUntil(quickControlOpen));
    controlOption(wMain::instance());
    ASSERT_TRUE(waitUntil([] { return !Globals::state().QuickControllWindowOpen; }));

    QPointer<wSecretTelnet> console = wSecretTelnet::openNew();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(console, kEventWaitMs));
    controlOption(console);
    ASSERT_TRUE(waitUntil(quickControlOpen)) << "from the console window";
    controlOption(wQuickControll::current());
    ASSERT_TRUE(waitUntil([] { return !Globals::state().QuickControllWindowOpen; })) << "from itself";
    console->close();
}

// The EPG's channel button shows pressed while the channel chooser is open and comes up after
// it.
TEST_F(AppInputTest, EpgChannelButtonShowsPressedWhileItsChooserIsOpen) {
    AppMainWindow::setToolsPanelValue(wMain::EpgTimer);
    settle();
    auto* epg = pane<wEpgTimer>(wMain::instance(), wMain::EpgTimer);
    ASSERT_NE(epg, nullptr);
    ASSERT_TRUE(epg->bbChannelSelect->isVisible());
    bool downWhileOpen = false, chooserShown = false;
    QTimer poll;
    poll.setInterval(20);
    bool escapeClosed = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The channel chooser, the program's own or the pane's plain one. A wait sheet that a slow
        // bouquet load shows first is not it: that goes by itself.
        QWidget* chooser = QApplication::activeModalWidget();
        if (!qobject_cast<wChannelSelection*>(chooser) && !qobject_cast<ChannelPickerDialog*>(chooser))
            return;
        if (!chooser->isVisible())
            return;
        poll.stop();
        chooserShown = true;
        downWhileOpen = epg->bbChannelSelect->isDown();
        QPointer<QWidget> open(chooser);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : chooser, Qt::Key_Escape);
        escapeClosed = !open || !open->isVisible();
        if (open && open->isVisible())
            open->close(); // not to hang here when Escape failed
    });
    poll.start();
    WindowMouse::click(epg->bbChannelSelect);
    ASSERT_TRUE(waitUntil([&] { return chooserShown; }));
    EXPECT_TRUE(downWhileOpen);
    EXPECT_TRUE(escapeClosed);
    EXPECT_TRUE(waitUntil([&] { return !epg->bbChannelSelect->isDown(); }));
}

// A wrong telnet password in the receiver file search is told once.
TEST_F(AppInputTest, RefusedFileSearchLoginShowsOneError) {
    messageGuard.stop(); // the sheets are counted here
    AppMainWindow::setToolsPanelValue(wMain::FTP);
    settle();
    Dreambox::state().BoxPassword = QStringLiteral("wrong");
    wMain* main = wMain::instance();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main, kEventWaitMs));
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : main;
    QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
    QPointer<wFindInBox> search;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<wFindInBox*>(w); f && f->isVisible())
                search = f;
        return !search.isNull();
    }));
    search->efSearch->setText(QStringLiteral("lamedb"));
    WindowMouse::click(search->pbFind);
    const auto errors = [] {
        QStringList out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w);
                box && box->isVisible() && box->text().startsWith("ERROR"))
                out << box->text();
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return !errors().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return search && search->pbFind->isEnabled(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(errors().size(), 1) << errors().join(" | ").toStdString();
    EXPECT_TRUE(errors().first().contains("Login incorrect")) << errors().first().toStdString();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            box->close();
    if (search)
        search->close();
}

// Tools > Telnet... by its key, Ctrl+Alt+T, with the automatic start on: the Telnet page and a
// telnet session, as the item chosen with the mouse gives. The keys of the menu key choose
// neither an FTP session (Option) nor a console window of its own (Option and Command).
TEST_F(AppInputTest, TelnetByItsKeyStartsATelnetSession) {
    wMain* main = wMain::instance();
    // The start's loading of the receiver's settings is done first.
    ASSERT_TRUE(waitUntil([] {
        settle();
        return !QApplication::activeModalWidget();
    }));
    main->pane(wMain::Preferences);
    auto* prefs = main->findChild<wPreferences*>();
    ASSERT_NE(prefs, nullptr);
    prefs->cbAutoTelnet->setValue(true);
    auto* control = pane<wControl>(main, wMain::Control);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(AppMainWindow::toolsPanelValue(), int(wMain::Control));
    TelnetConsole* console = control->telnetConsole;
    console->session()->loginTimeoutSec = kPatientTelnetLoginSec;
    ASSERT_FALSE(console->isRunning());

    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main, kEventWaitMs));
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : main;
    QTest::keyClick(focus, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    settle();
    EXPECT_EQ(AppMainWindow::toolsPanelValue(), int(wMain::Control));
    EXPECT_EQ(control->tpControl->Value(), int(wControl::PageTelnet));
    EXPECT_TRUE(wSecretTelnet::openWindows().isEmpty());
    ASSERT_EQ(console->session()->kind(), ConsoleSession::Kind::Telnet)
        << control->efShellOut->Text().toStdString();
    EXPECT_FALSE(control->efShellOut->Text().contains("FTP-SESSION"));
    ASSERT_TRUE(waitUntil([&] { return console->session()->loggedIn(); }));
    console->killSession();
}
