#include "MainWindowFixture.h"
#include "support/Wait.h"

#include "app/AppControlPane.h"
#include "control/wControl.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "mainwindow/PreferencesPane.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/HelpTags.h"
#include "platform/ui/MenuRoomStyle.h"
#include "platform/ui/Timer.h"
#include "receiver/InputModule.h"
#include "tools/wPreferences.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

// The title as the desktop gets it: Qt's modified mark resolved, the program's name not added.
QString shownTitle(QWidget* window) {
    window->winId();
    return window->windowHandle()->title();
}

TEST_F(MainWindowTest, NewWindowShowsTheAboutPageAndTheFirstTabWithLocalizedCaptions) {
    EXPECT_EQ(w->MainPanel->Value(), 0);
    EXPECT_EQ(w->ToolsPanel->Value(), 0);
    EXPECT_EQ(w->ToolsPanel->PanelCount(), 7);
    EXPECT_EQ(w->ToolsPanel->Caption(3), LanguageConstants::kEpgTimer());
    EXPECT_EQ(w->wBouquets1(), panes[0]);
    EXPECT_EQ(w->wPreferences1(), panes[6]);
    EXPECT_EQ(wMain::instance(), w);
    EXPECT_EQ(w->logger()->timerMode(), Timer::ModeOff);
}

TEST_F(MainWindowTest, PlaceholderPanesCarryTheirCaption) {
    wMain::destroy();
    wMain::clearPaneFactories();
    wMain* fresh = wMain::instance();
    EXPECT_EQ(fresh->wMovie1()->caption(), "Movies");
    EXPECT_NE(dynamic_cast<PlaceholderPane*>(fresh->wMovie1()), nullptr);
}

TEST_F(MainWindowTest, EverySwitchStopsEveryPaneAndShowsTheNewOne) {
    w->ToolsPanel->setValue(wMain::Movies);
    EXPECT_EQ(entries(QString()).filter(": stop").size(), 7);
    EXPECT_TRUE(log.contains("4: show"));
    EXPECT_TRUE(log.contains("0: hide"));
    // Stopping comes before showing.
    EXPECT_LT(log.indexOf("6: stop"), log.indexOf("4: show"));
    // No receiver's name: the program's.
    EXPECT_EQ(shownTitle(w), QGuiApplication::applicationDisplayName());
}

TEST_F(MainWindowTest, OfflineSwitchOnlyStopsUnlessOptionIsHeld) {
    Dreambox::state().OFFLINE = true;
    Dreambox::state().BoxName = "Living room";
    w->ToolsPanel->setValue(wMain::FTP);
    EXPECT_EQ(entries(QString()).filter(": stop").size(), 7);
    EXPECT_FALSE(log.contains("5: show"));
    EXPECT_NE(shownTitle(w), "Living room");

    optionKey = true;
    log.clear();
    w->ToolsPanel->setValue(wMain::Control);
    EXPECT_TRUE(log.contains("2: show"));
    EXPECT_EQ(shownTitle(w), "Living room");
}

// Places the main window as the program counts it filling the screen beside an editor.
bool placeBesideEditor(QWidget* w) {
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    // Twice: a window's frame margins are known once it has been placed.
    for (int round = 0; round < 2; ++round) {
        const QRect g = w->geometry();
        const QRect f = w->frameGeometry();
        const int top = g.top() - f.top();
        const int bottom = f.bottom() - g.bottom();
        w->setGeometry(a.left(), a.top() + top, a.width() - 405, a.height() - top - bottom);
        if (Globals::MainWindowWasFullscreen())
            return true;
    }
    return false;
}

TEST_F(MainWindowTest, SwitchClosingAnEditorGivesBackTheFullWidth) {
    const int fullWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    struct Case {
        const char* open; // the editor open before the switch, "" for none
        bool widened;
    };
    for (const Case& c : {Case{"wPiconEditor", true}, Case{"wServiceEdit", true}, Case{"", false}}) {
        SCOPED_TRACE(c.open);
        Globals::State& g = Globals::state();
        g.PiconWindowIsOpen = QLatin1String(c.open) == "wPiconEditor";
        g.ServiceEditWindowIsOpen = QLatin1String(c.open) == "wServiceEdit";
        // As the real editors do, closing clears the editor's flag.
        wMain::hooks().openToolWindow = [&g](const QString& window, const QVariant&) {
            if (window == "wPiconEditor:close")
                g.PiconWindowIsOpen = false;
            if (window == "wServiceEdit:close")
                g.ServiceEditWindowIsOpen = false;
            return true;
        };
        Globals::hooks().mainWindow = [this] { return static_cast<QWidget*>(w); };
        w->setMinimumSize(100, 100); // the test screen is narrower than the window's layout
        ASSERT_TRUE(placeBesideEditor(w));
        const int before = w->width();
        w->ToolsPanel->setValue(w->ToolsPanel->Value() == wMain::Movies ? wMain::Control : wMain::Movies);
        EXPECT_FALSE(g.PiconWindowIsOpen || g.ServiceEditWindowIsOpen);
        EXPECT_EQ(w->width(), c.widened ? fullWidth : before);
    }
}

TEST_F(MainWindowTest, EnteringTheWindowBringsBackTheUsersHelpTagChoice) {
    for (bool choice : {false, true}) {
        HelpTags::setUserChoice(choice);
        HelpTags::setDisplayed(!choice); // as a tool window under the pointer sets them
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w, &enter);
        EXPECT_EQ(HelpTags::displayed(), choice);
    }
}

TEST_F(MainWindowTest, BouquetTabChecksTheReceiverOnlyWithoutServices) {
    Dreambox::state().BoxName = "Box";
    QuarnPrefs::SetPref("rbAutoGetFromBox", true);
    w->ToolsPanel->setValue(wMain::Streaming);
    log.clear();
    w->ToolsPanel->setValue(wMain::Bouquets);
    EXPECT_TRUE(log.contains("check receiver"));
    EXPECT_TRUE(log.contains("0: command GetFromBox"));
    // An empty settings source: a blank and an empty pair of brackets.
    EXPECT_EQ(shownTitle(w), "Box ()");

    log.clear();
    receiverAnswers = false;
    w->ToolsPanel->setValue(wMain::Streaming);
    w->ToolsPanel->setValue(wMain::Bouquets);
    EXPECT_TRUE(log.contains("check receiver"));
    EXPECT_FALSE(log.contains("0: command GetFromBox"));
}

// Unsaved changes (an edited bouquet) mark the title as the desktop marks a modified document;
// the mark goes with them. Without a title the mark stands before the program's name.
TEST_F(MainWindowTest, UnsavedChangesMarkTheTitle) {
    const QString program = QGuiApplication::applicationDisplayName();
    EXPECT_EQ(shownTitle(w), program);
    w->setWindowModified(true);
    EXPECT_EQ(shownTitle(w), "*" + program);
    w->setWindowModified(false);

    Dreambox::state().BoxName = "Box";
    receiverAnswers = false;
    w->ToolsPanel->setValue(wMain::Streaming);
    w->ToolsPanel->setValue(wMain::Bouquets);
    ASSERT_EQ(shownTitle(w), "Box ()");
    w->setWindowModified(true);
    EXPECT_EQ(shownTitle(w), "*Box ()");
    // The mark stays through a switch of panes while the changes are unsaved.
    w->ToolsPanel->setValue(wMain::Streaming);
    EXPECT_EQ(shownTitle(w), "*Box");
    w->setWindowModified(false);
    EXPECT_EQ(shownTitle(w), "Box");
    // A pane names its settings through the plain window.
    w->setWindowModified(true);
    static_cast<QWidget*>(w)->setWindowTitle("Box (Box-Settings)");
    EXPECT_EQ(shownTitle(w), "*Box (Box-Settings)");
}

TEST_F(MainWindowTest, PreferencesPageFollowsThePaneBeingLeft) {
    const std::pair<int, int> rows[] = {{0, 2}, {1, 3}, {2, 1}, {3, 4}, {4, 5}, {5, 6}};
    for (const auto& [tab, page] : rows) {
        panes[6]->setSubTab(0);
        w->ToolsPanel->setValue(tab);
        w->_EditPreferences_Action();
        EXPECT_EQ(w->ToolsPanel->Value(), wMain::Preferences);
        EXPECT_EQ(panes[6]->subTab(), page) << "from tab " << tab;
    }
    // From the preferences pane itself the page stays.
    panes[6]->setSubTab(7);
    w->_EditPreferences_Action();
    EXPECT_EQ(panes[6]->subTab(), 7);
}

TEST_F(MainWindowTest, ToolsCommandsShowThePaneAndItsTab) {
    struct Row {
        std::function<bool(wMain&)> handler;
        int tab;
        int sub;
    };
    const Row rows[] = {
        {&wMain::_ToolsMessage_Action, 2, 1},    {&wMain::_ToolsTelnet_Action, 2, 2},
        {&wMain::_ToolsPlugins_Action, 2, 3},    {&wMain::_ToolsBootlogo_Action, 2, 4},
        {&wMain::_ToolsSpinner_Action, 2, 5},    {&wMain::_ToolsEPG_Action, 3, 0},
        {&wMain::_ToolsTimer_Action, 3, 1},      {&wMain::_ToolsMacTimer_Action, 3, 2},
        {&wMain::_ToolsMovie_Action, 4, -1},     {&wMain::_ToolsFTP_Action, 5, -1},
        {&wMain::_ToolsZapStream_Action, 1, -1}, {&wMain::_ToolsBouquet_Action, 0, -1},
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(r.handler(*w));
        EXPECT_EQ(w->ToolsPanel->Value(), r.tab);
        if (r.sub >= 0) {
            EXPECT_EQ(panes[r.tab]->subTab(), r.sub);
        }
    }
    // Control, Screenshot and Keyboard Emulation each show the Control page and nothing more:
    // no screenshot is grabbed, no command reaches the pane.
    for (int member = 0; member < 3; ++member) {
        w->ToolsPanel->setValue(wMain::Movies);
        panes[2]->setSubTab(4);
        log.clear();
        EXPECT_TRUE(w->_ToolsControl_Action(member));
        EXPECT_EQ(w->ToolsPanel->Value(), wMain::Control);
        EXPECT_EQ(panes[2]->subTab(), 0);
        EXPECT_EQ(entries("2: command"), QStringList()) << "member " << member;
    }
}

// With "keep in focus" on, the program comes to the front after the Sat Finder has closed,
// not over the open finder.
TEST_F(MainWindowTest, SatFinderBringsTheProgramToTheFrontOnlyOnceClosed) {
    QuarnPrefs::SetPref("KeepVeltranoinFocus", true);
    int broughtToFront = 0;
    Globals::hooks().mainWindow = [&]() -> QWidget* {
        ++broughtToFront;
        return w;
    };
    QPointer<QDialog> finder;
    wMain::hooks().openToolWindow = [&](const QString& window, const QVariant&) {
        log << "tool " + window;
        finder = new QDialog(w);
        finder->setObjectName("wSatfinder");
        finder->setAttribute(Qt::WA_DeleteOnClose);
        finder->show();
        return true;
    };
    EXPECT_TRUE(w->_ToolsSatFinder_Action());
    EXPECT_EQ(entries("tool"), QStringList{"tool wSatfinder"});
    EXPECT_EQ(broughtToFront, 0);
    finder->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(finder.isNull());
    EXPECT_EQ(broughtToFront, 1);
    // A finder that is gone when the command returns: at once.
    wMain::hooks().openToolWindow = [](const QString&, const QVariant&) { return true; };
    EXPECT_TRUE(w->_ToolsSatFinder_Action());
    EXPECT_EQ(broughtToFront, 2);
    Globals::hooks().mainWindow = nullptr;
    QuarnPrefs::SetPref("KeepVeltranoinFocus", false);
}

TEST_F(MainWindowTest, FileCommandsGoToTheShownPane) {
    w->ToolsPanel->setValue(wMain::EpgTimer);
    log.clear();
    w->_FileNew_Action();
    w->_FileImport_Action();
    w->_EditPaste_Action();
    EXPECT_EQ(log, QStringList({"3: command FileNew", "0: command FileImport", "2: command EditPaste"}));
    // Find answers what the pane answers.
    panes[3]->commandResult = false;
    EXPECT_FALSE(w->_EditFind_Action());
}

TEST_F(MainWindowTest, InitGuiPreparesEveryPaneAndReloadsTheShownOne) {
    addBoxes(1);
    BoxesTable::instance().setCell(0, BoxesPrefs::TvFormat, "7");
    BoxesTable::instance().setCell(0, BoxesPrefs::RemoteControlType, "999");
    w->ToolsPanel->setValue(wMain::Movies);
    log.clear();
    BoxesTable::instance().setListIndex(0); // the selection runs initGUI
    EXPECT_EQ(entries(QString()).filter(": init").size(), 7);
    EXPECT_TRUE(log.contains("4: reload"));
    EXPECT_FALSE(log.contains("0: reload"));
    EXPECT_TRUE(panes[0]->lastInfo.enigma2);
    // Out-of-range profile values give the defaults.
    EXPECT_EQ(panes[2]->lastInfo.tvFormat, 0);
    EXPECT_EQ(panes[2]->lastInfo.remoteModel, 0);
    EXPECT_EQ(wMain::checkedTvFormat(3), 3);
    EXPECT_EQ(wMain::checkedTvFormat(-1), 0);
    EXPECT_EQ(wMain::checkedTvFormat(4), 0);
}

TEST_F(MainWindowTest, InitGuiOnTheBouquetTabChecksUnlessAboutIsToBeShown) {
    addBoxes(1);
    Globals::state().ShowAbout = true;
    BoxesTable::instance().setListIndex(0);
    EXPECT_FALSE(log.contains("check receiver"));
    Globals::state().ShowAbout = false;
    BoxesTable::instance().setListIndex(0);
    EXPECT_TRUE(log.contains("check receiver"));
}

// The Telnet page's "in Terminal" entry goes through this window, which tells the user when
// no terminal can be opened.
TEST_F(MainWindowTest, TheTelnetPagesTerminalEntryIsTheMainWindows) {
    AppControlPane::install();
    Dreambox::state().BoxIP = "192.168.1.5";
    Dreambox::state().BoxOS = "enigma2";
    ASSERT_TRUE(wControl::hooks().telnetInTerminal);
    wControl::hooks().telnetInTerminal();
    EXPECT_EQ(entries("start").value(0), "start x-terminal-emulator -e telnet 192.168.1.5");
    wControl::hooks() = wControl::Hooks();
}

TEST_F(MainWindowTest, TelnetInTheTerminalIsAnArgumentListWithoutPassword) {
    Dreambox::State& d = Dreambox::state();
    d.BoxIP = "192.168.1.5";
    d.BoxPassword = "secret";
    d.BoxOS = "enigma2";
    w->_ToolsTelnetTerminal_Action();
    ASSERT_EQ(entries("start").size(), 1);
    EXPECT_EQ(entries("start")[0], "start x-terminal-emulator -e telnet 192.168.1.5");
    EXPECT_FALSE(log.join(' ').contains("secret"));

    d.BoxIsInternet = true;
    d.BoxIP = "home.example.org";
    d.BoxServerTelnetPort = "2323";
    log.clear();
    w->doTelnetInTerminal();
    EXPECT_EQ(entries("start").value(0), "start x-terminal-emulator -e telnet home.example.org 2323");
    // An address that telnet would take for an option starts nothing.
    d.BoxIsInternet = false;
    d.BoxIP = "-e sh";
    log.clear();
    w->doTelnetInTerminal();
    EXPECT_TRUE(entries("start").isEmpty());
    EXPECT_EQ(entries("info").size(), 1);
    // No terminal to start: the user is told what is missing.
    wMain::hooks().startProgram = [](const QString&, const QStringList&) { return false; };
    d.BoxIP = "192.168.1.5";
    log.clear();
    w->doTelnetInTerminal();
    ASSERT_EQ(entries("info").size(), 1);
    EXPECT_TRUE(entries("info")[0].contains("x-terminal-emulator"));
}

TEST_F(MainWindowTest, MountAddressesCarryTheUserButNeverThePassword) {
    EXPECT_EQ(wMain::mountUrl("smb", "root", "10.0.0.2", "/harddisk/"), "smb://root@10.0.0.2/harddisk/");
    EXPECT_EQ(wMain::mountUrl("ftp", "", "10.0.0.2", "/"), "ftp://10.0.0.2/");
    Dreambox::state().BoxIP = "10.0.0.2";
    Dreambox::state().BoxUserName = "root";
    Dreambox::state().BoxPassword = "pw";
    w->_MountSambaConfiguration_Action();
    EXPECT_EQ(log, QStringList({"open smb://root@10.0.0.2/configuration/"}));
}

// ---- quit checks ----

TEST_F(MainWindowTest, QuitWithNothingRunningAsksNothingAndStopsThePlayers) {
    EXPECT_TRUE(w->requestQuit());
    EXPECT_TRUE(entries("ask").isEmpty());
    EXPECT_EQ(entries("6: stopForQuit players").size(), 1);
    EXPECT_TRUE(log.contains("quit application"));
}

TEST_F(MainWindowTest, QuitAsksOnceListingEverythingBeforeAnythingIsStopped) {
    panes[0]->running.bouquetsChanged = true;
    panes[4]->running.movieDownload = true;
    panes[1]->running.streamToNetwork = true;
    bool converting = true;
    wMain::hooks().convertRunning = [&] { return converting; };
    wMain::hooks().stopConverting = [&] { log << "stop converting"; };
    answerYes = false;
    EXPECT_FALSE(w->requestQuit());
    namespace L = LanguageConstants;
    const QString expected = L::kSettingsInBouquetToolHasChanged() + "\n" + L::kStreamToNetworkInProgress() +
                             "\n" + L::kMovieConversionInProgress() + "\n" + L::kMovieDownloadInProgress() +
                             "\n";
    ASSERT_EQ(entries("ask").size(), 1);
    EXPECT_EQ(entries("ask")[0], "ask: " + L::kReallyQuitApplication() + " | " + expected);
    EXPECT_EQ(askedDefaults, QList<Globals::DefaultAnswer>{Globals::DefaultAnswer::Safe})
        << "Return answers No";
    // No: nothing was stopped and the program goes on; the clean-up before the question stays done.
    EXPECT_TRUE(entries(QString()).filter("stopForQuit").isEmpty());
    EXPECT_FALSE(log.contains("stop converting"));
    EXPECT_FALSE(log.contains("quit application"));
    EXPECT_LT(log.indexOf("0: quitCleanUp"), log.indexOf(entries("ask")[0]));

    log.clear();
    answerYes = true;
    EXPECT_TRUE(w->requestQuit());
    ASSERT_EQ(entries("ask").size(), 1);
    EXPECT_LT(log.indexOf(entries("ask")[0]), log.indexOf("stop converting"));
    EXPECT_LT(log.indexOf("stop converting"), log.indexOf("1: stopForQuit all"));
    EXPECT_TRUE(log.contains("quit application"));
}

TEST_F(MainWindowTest, QuitWithTheWarningOffStopsWithoutAQuestion) {
    QuarnPrefs::SetPref("cbWarnBeforeQuit", false);
    panes[1]->running.streamToDisk = true;
    EXPECT_TRUE(w->requestQuit());
    EXPECT_TRUE(entries("ask").isEmpty());
    EXPECT_EQ(entries("1: stopForQuit all").size(), 1);
}

TEST_F(MainWindowTest, RunningChannelLoggingIsListedAndItsFileOpenedAtQuit) {
    QTemporaryDir dir;
    logFileChoice = dir.filePath("log.txt");
    w->_SpecialLogging_Action();
    ASSERT_TRUE(w->logger()->isRunning());
    EXPECT_TRUE(w->requestQuit());
    ASSERT_EQ(entries("ask").size(), 1);
    EXPECT_TRUE(entries("ask")[0].endsWith(LanguageConstants::kChannelLoggingInProgress() + "\n"));
    EXPECT_TRUE(log.contains("open " + logFileChoice));
}

// The session ends (a signal, the session manager) while the web interface runs and a stream
// records, also while the quit question of the user's own quit waits: nothing more is asked,
// everything stops and the program ends. The question's answer then quits nothing twice.
TEST_F(MainWindowTest, TheSessionsEndAsksNothingAlsoWhileTheQuitQuestionWaits) {
    QuarnPrefs::SetPref("cbStartWebIf", true);
    panes[1]->running.streamToDisk = true;
    wMain::hooks().askYesNo = [this](const QString& message, const QString&, Globals::DefaultAnswer) {
        log << "ask: " + message;
        w->endForSession();
        return false;
    };
    EXPECT_FALSE(w->requestQuit());
    EXPECT_EQ(entries("ask").size(), 1);
    EXPECT_EQ(entries("1: stopForQuit all").size(), 1);
    EXPECT_EQ(log.count("quit application"), 1);

    log.clear();
    w->endForSession();
    EXPECT_TRUE(entries("ask").isEmpty());
    EXPECT_EQ(entries("1: stopForQuit all").size(), 1);
    EXPECT_TRUE(log.contains("quit application"));
}

TEST_F(MainWindowTest, ClosingTheWindowBecomesAQuitRequest) {
    w->show();
    EXPECT_FALSE(w->close()); // the close is turned into a quit request
    EXPECT_TRUE(w->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.contains("quit application"));
}

// ---- channel logging commands ----

TEST_F(MainWindowTest, LoggingCommandStartsStopsAndOpens) {
    QTemporaryDir dir;
    // Cancelled: nothing changes.
    w->_SpecialLogging_Action();
    EXPECT_FALSE(w->logger()->isRunning());
    w->Event_EnableMenuItems();
    EXPECT_EQ(item("SpecialLogging")->text(), LanguageConstants::kStartChannelLogging());

    logFileChoice = dir.filePath("Veltrano Logfile.txt");
    w->_SpecialLogging_Action();
    EXPECT_TRUE(w->logger()->isRunning());
    QFile f(logFileChoice);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("Start logging: "));
    w->Event_EnableMenuItems();
    EXPECT_EQ(item("SpecialLogging")->text(), LanguageConstants::kStopChannelLogging());

    // With the Option key the item opens the file and logging goes on.
    optionKey = true;
    w->Event_EnableMenuItems();
    log.clear();
    w->_SpecialLogging_Action();
    EXPECT_EQ(log, QStringList({"open " + logFileChoice}));
    EXPECT_TRUE(w->logger()->isRunning());

    optionKey = false;
    w->Event_EnableMenuItems();
    log.clear();
    w->_SpecialLogging_Action();
    EXPECT_FALSE(w->logger()->isRunning());
    EXPECT_EQ(log, QStringList({"open " + logFileChoice}));
}

TEST_F(MainWindowTest, SwitchingReceiversWhileLoggingAsksFirst) {
    addBoxes(2);
    w->CreateDreamboxMenu();
    BoxesTable::instance().setListIndex(0);
    QTemporaryDir dir;
    logFileChoice = dir.filePath("log.txt");
    w->_SpecialLogging_Action();
    log.clear();
    answerYes = false;
    w->_DreamboxBox_Action(1);
    EXPECT_EQ(entries("ask").size(), 1);
    EXPECT_TRUE(entries("ask")[0].contains(
        "Switching to another box, will stop 'Channel Logging'!\nDo you want to proceed?"));
    EXPECT_EQ(askedDefaults, QList<Globals::DefaultAnswer>{Globals::DefaultAnswer::Action})
        << "Return answers Yes";
    EXPECT_EQ(BoxesTable::instance().ListIndex(), 0);
    EXPECT_TRUE(w->logger()->isRunning());

    answerYes = true;
    w->_DreamboxBox_Action(1);
    EXPECT_EQ(BoxesTable::instance().ListIndex(), 1);
    EXPECT_FALSE(w->logger()->isRunning());
    EXPECT_EQ(w->logger()->ChannelLogFile, logFileChoice);
}

// A receiver chosen in the Box menu while the program was offline: the pane shown skipped its
// load at the switch (every request then answers empty), and loads once the receiver answers the
// check. Chosen while online, it was loaded at the switch and is not loaded twice.
TEST_F(MainWindowTest, ABoxChosenWhileOfflineLoadsThePaneShownOnceItAnswers) {
    const struct {
        bool offline;
        bool answers;
        int tab;
        int loads;
    } cases[] = {{true, true, wMain::Movies, 2},
                 {false, true, wMain::Movies, 1},
                 {true, false, wMain::Movies, 1},
                 {true, true, wMain::Streaming, 2},
                 {true, true, wMain::Bouquets, 0}};
    addBoxes(2);
    w->CreateDreamboxMenu();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "offline " << c.offline << ", answers " << c.answers << ", tab " << c.tab);
        Dreambox::state().OFFLINE = false;
        w->ToolsPanel->setValue(c.tab);
        Dreambox::state().OFFLINE = c.offline;
        receiverAnswers = c.answers;
        log.clear();
        w->_DreamboxBox_Action(1);
        const QString reload = QString::number(c.tab) + ": reload";
        EXPECT_EQ(log.count(reload), c.loads) << log.join("\n").toStdString();
        if (c.loads == 2) {
            EXPECT_GT(log.lastIndexOf(reload), log.indexOf("check receiver"));
        }
    }
}

TEST_F(MainWindowTest, MenuStateIsAppliedToTheBar) {
    addBoxes(3);
    w->CreateDreamboxMenu();
    BoxesTable::instance().setListIndex(1);
    Dreambox::state().OFFLINE = false;
    w->ToolsPanel->setValue(wMain::FTP);
    w->Event_EnableMenuItems();
    EXPECT_TRUE(item("DreamboxBox", 1)->isChecked());
    EXPECT_FALSE(item("DreamboxBox", 0)->isChecked());
    EXPECT_TRUE(item("FileNewTab")->isVisible());
    EXPECT_EQ(item("FileClose")->text(), LanguageConstants::kCloseTab());
    EXPECT_FALSE(item("FileBoxFiles")->isVisible());

    w->ToolsPanel->setValue(wMain::Bouquets);
    panes[0]->settingsLoaded = true;
    w->Event_EnableMenuItems();
    EXPECT_TRUE(item("FileSave")->isEnabled());
    EXPECT_TRUE(item("ToolsPicon")->isEnabled());
    EXPECT_FALSE(item("FileNewTab")->isVisible());
}

// The Box menu names each receiver with its shortcut apart, ticks the current one while it
// answers, and leaves the name room to be read in full (a lone entry decides the menu's width).
TEST_F(MainWindowTest, BoxMenuShowsNamesInFullWithTheirShortcutsAndTicksTheCurrentOne) {
    BoxesTable::instance().AddRow({"Demo receiver", "127.0.0.1", "80", "root", "", "DM7080", "enigma2"});
    w->CreateDreamboxMenu();
    BoxesTable::instance().setListIndex(0);
    Dreambox::state().OFFLINE = false;
    QMenu* menu = MenuBar1::menu(w->menuBar(), "DreamboxMenu");
    ASSERT_NE(menu, nullptr);
    MenuRoomStyle style;
    menu->setStyle(&style);
    w->show();
    menu->popup(QPoint(0, 0));
    QAction* entry = item("DreamboxBox", 0);
    EXPECT_EQ(entry->text(), "Demo receiver");
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_TRUE(entry->isChecked());
    // Room for the tick, the name, a gap and the shortcut, each gap at least a line high.
    const QFontMetrics fm(menu->font());
    const int needed = fm.horizontalAdvance(entry->text()) +
                       fm.horizontalAdvance(entry->shortcut().toString(QKeySequence::NativeText)) +
                       3 * fm.height();
    EXPECT_GE(menu->actionGeometry(entry).width(), needed);
    menu->hide();
    menu->setStyle(nullptr);

    Dreambox::state().OFFLINE = true;
    w->Event_EnableMenuItems();
    EXPECT_FALSE(entry->isChecked());
}

} // namespace

namespace {

TEST(ConvertQueueCleanUp, FinishedJobsGoWaitingAndConvertingStayInOrder) {
    // 0 waiting, 1 converting, 2 complete, 3 aborted, 4 canceled, 5 failed
    QList<int> queue = {2, 0, 5, 5, 1, 3, 4};
    wMain::removeFinishedJobs(queue, [](int s) { return s; });
    EXPECT_EQ(queue, QList<int>({0, 1}));
    QList<int> waiting = {0, 0};
    wMain::removeFinishedJobs(waiting, [](int s) { return s; });
    EXPECT_EQ(waiting, QList<int>({0, 0}));
}

TEST_F(MainWindowTest, ConvertQueueWindowReopensAfterEachConfirmedCleanUp) {
    int shown = 0;
    wMain::hooks().openToolWindow = [&](const QString& window, const QVariant&) {
        EXPECT_EQ(window, "wConvertQueue");
        ++shown;
        w->doCleanUp = shown < 3; // the user confirms twice, then closes
        return true;
    };
    int cleanUps = 0;
    wMain::hooks().cleanUpConvertQueue = [&] { ++cleanUps; };
    w->_SpecialConvertQueue_Action();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(cleanUps, 2);
}

} // namespace

namespace {

TEST_F(MainWindowTest, ConfirmedNfsMountEmptiesOrReloadsTheMovies) {
    wMain::hooks().openToolWindow = [](const QString&, const QVariant&) {
        InputModule::state().InputText = "OK";
        return true;
    };
    w->ToolsPanel->setValue(wMain::Streaming);
    log.clear();
    w->_SpecialMountFolderinBox_Action();
    EXPECT_EQ(log, QStringList({"4: command ClearMovies"}));
    w->ToolsPanel->setValue(wMain::Movies);
    log.clear();
    w->_SpecialMountFolderinBox_Action();
    EXPECT_EQ(log, QStringList({"4: command ReloadMovies"}));

    // Cancelled: nothing.
    wMain::hooks().openToolWindow = [](const QString&, const QVariant&) { return true; };
    log.clear();
    w->_SpecialMountFolderinBox_Action();
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(MainWindowTest, ToolWindowsRegisteredByLaterSubsystemsOpenWithTheirAction) {
    wMain::hooks().openToolWindow = nullptr;
    QStringList opened;
    wMain::setToolWindow("wTeletext", [&](const QString& action, const QVariant&) {
        opened << "wTeletext " + action;
        return true;
    });
    wMain::setToolWindow("wEditFile", [&](const QString&, const QVariant& arg) {
        opened << "wEditFile " + arg.toStringList().join('|');
        return true;
    });
    Dreambox::state().BoxOS = "enigma1";
    w->_ToolsTeletext_Action();
    w->_BoxFilesSatellitexml_Action();
    Dreambox::state().BoxOS = "enigma2";
    w->_BoxFilesTerrestrialxml_Action();
    EXPECT_EQ(opened, QStringList({"wTeletext ", "wEditFile satellites.xml|/var/etc/",
                                   "wEditFile terrestrial.xml|/etc/tuxbox/"}));
    wMain::setToolWindow("wTeletext", nullptr);
    wMain::setToolWindow("wEditFile", nullptr);
}

} // namespace

namespace {

TEST_F(MainWindowTest, PreferencesTabHostsThePreferencesPane) {
    wMain::destroy();
    wMain::clearPaneFactories();
    wMain* fresh = wMain::instance();
    auto* prefs = dynamic_cast<PreferencesPane*>(fresh->wPreferences1());
    ASSERT_NE(prefs, nullptr);
    ASSERT_NE(prefs->preferences(), nullptr);
    fresh->ToolsPanel->setValue(wMain::FTP);
    fresh->_EditPreferences_Action();
    EXPECT_EQ(prefs->subTab(), 6);
    // File > New on the receivers page makes a receiver row.
    prefs->setSubTab(0);
    const int rows = BoxesTable::instance().ListCount();
    EXPECT_TRUE(fresh->_FileNew_Action());
    EXPECT_EQ(BoxesTable::instance().ListCount(), rows + 1);

    // The timeshift folder is a setting of Enigma2 receivers only: the General page's group
    // follows the receiver chosen.
    BoxesTable& boxes = BoxesTable::instance();
    boxes.AddRow({"Old", "10.0.0.1", "80", "root", "", "dm7000", "enigma1"});
    boxes.AddRow({"New", "10.0.0.2", "80", "root", "", "dm7080", "enigma2"});
    boxes.setListIndex(boxes.ListCount() - 2);
    EXPECT_FALSE(prefs->preferences()->gbTimeshift->isEnabled());
    boxes.setListIndex(boxes.ListCount() - 1);
    EXPECT_TRUE(prefs->preferences()->gbTimeshift->isEnabled());
}

// Right after the start no field of the Boxes page has had the focus; File > Import and
// Export still reach the receiver profiles there.
TEST_F(MainWindowTest, BoxProfilesImportAndExportWhereverTheFocusIs) {
    wMain::destroy();
    wMain::clearPaneFactories();
    wMain* fresh = wMain::instance();
    auto* prefs = dynamic_cast<PreferencesPane*>(fresh->wPreferences1());
    ASSERT_NE(prefs, nullptr);
    QStringList asked;
    prefs->preferences()->hooks.chooseImportFile = [&] {
        asked << "import";
        return QString();
    };
    prefs->preferences()->hooks.chooseExportFile = [&](const QString&) {
        asked << "export";
        return QString();
    };
    fresh->show();
    fresh->ToolsPanel->setValue(wMain::Preferences);
    prefs->setSubTab(0);
    fresh->ToolsPanel->setFocus();
    fresh->Event_EnableMenuItems();
    QAction* import = MenuBar1::item(fresh->menuBar(), "FileImport");
    ASSERT_TRUE(import->isEnabled());
    EXPECT_EQ(import->text(), LanguageConstants::kImportBoxProviles());
    import->trigger();
    MenuBar1::item(fresh->menuBar(), "FileExport")->trigger();
    EXPECT_EQ(asked, QStringList({"import", "export"}));
}

} // namespace

namespace {

TEST_F(MainWindowTest, OpenRestoresBoundsShowsTheToolsAndChecksTheVersionQuietly) {
    QStringList checks;
    wMain::hooks().versionCheck = [&](bool verbose) { checks << (verbose ? "verbose" : "quiet"); };
    QuarnPrefs::SetPref("wMain", QString("40,50,800,600"));
    Globals::state().ShowAbout = false;
    w->Open();
    EXPECT_EQ(w->MainPanel->Value(), 1);
    EXPECT_EQ(w->size(), QSize(800, 600));
    EXPECT_EQ(checks, QStringList({"quiet"}));
    EXPECT_EQ(item("ToolsMovieTags")->text(), LanguageConstants::kMovie() + " Tags...");
    w->Open(); // once per window
    EXPECT_EQ(checks.size(), 1);

    w->ToolsPanel->setValue(wMain::Movies);
    // Above the smallest size, which holds the menu bar of the font in use.
    const QSize bigger = w->defaultSize() + QSize(25, 21);
    w->resize(bigger);
    w->Event_Close();
    EXPECT_EQ(QuarnPrefs::GetPref("LastUsedPanel", 0), 4);
    EXPECT_TRUE(QuarnPrefs::GetPref("wMain", QString()).endsWith(QString(",%1,%2").arg(bigger.width()).arg(bigger.height())));

    w->_HelpVersionCheck_Action();
    EXPECT_EQ(checks.last(), "verbose");
}

TEST_F(MainWindowTest, AboutFirstKeepsTheLayoutAndNoCheckWhenSwitchedOff) {
    QStringList checks;
    wMain::hooks().versionCheck = [&](bool verbose) { checks << (verbose ? "verbose" : "quiet"); };
    QuarnPrefs::SetPref("wMain", QString("40,50,800,600"));
    QuarnPrefs::SetPref("cbCheckVersion", false);
    Globals::state().ShowAbout = true;
    w->Open();
    EXPECT_EQ(w->MainPanel->Value(), 0);
    // The layout's room for the panes, below the menu bar.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->MainPanel->size(), QSize(695, 539));
    EXPECT_EQ(w->MainPanel->y(), w->menuBar()->height());
    EXPECT_TRUE(checks.isEmpty());
}

} // namespace

namespace {

// A window made afresh, as the start-up makes it: no pane is built before it is asked for.
class LazyPanesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        wMain::destroy();
        for (RecordingPane*& p : panes)
            p = nullptr;
        w = wMain::instance();
        log.clear();
    }
    int built() const {
        int n = 0;
        for (int tab = 0; tab < 7; ++tab)
            n += w->builtPane(tab) != nullptr;
        return n;
    }
};

TEST_F(LazyPanesTest, APaneIsBuiltWhenAskedForAndCatchesUpOnWhatItMissed) {
    EXPECT_EQ(built(), 0);
    // A switch and a receiver before the pane exists: the switch stops only the built panes.
    Dreambox::state().OFFLINE = true;
    w->ToolsPanel->setValue(wMain::Movies);
    EXPECT_TRUE(entries(QString()).filter(": stop").isEmpty());
    EXPECT_EQ(built(), 0); // offline: nothing is shown
    BoxesTable::instance().AddRow({"Attic", "10.0.0.9", "80", "root", "", "dm800", "enigma1"});
    BoxesTable::instance().setListIndex(0);
    // The current tab's pane is reloaded for the receiver: built for it.
    EXPECT_EQ(built(), 1);
    EXPECT_EQ(entries("4: "), QStringList({"4: init", "4: stop", "4: reload"}));

    log.clear();
    MainPane* ftp = w->wFTP1();
    ASSERT_EQ(ftp, panes[wMain::FTP]);
    EXPECT_EQ(built(), 2);
    EXPECT_EQ(ftp->parentWidget(), w->ToolsPanel->page(wMain::FTP));
    EXPECT_EQ(ftp->objectName(), "wFTP1");
    // Told the receiver and stopped, as the panes built before the switch were.
    EXPECT_EQ(entries("5: "), QStringList({"5: init", "5: stop"}));
    EXPECT_TRUE(panes[wMain::FTP]->lastInfo.enigma1);
    EXPECT_EQ(panes[wMain::FTP]->lastInfo.name, "Attic");
    EXPECT_EQ(w->wFTP1(), ftp); // once
}

TEST_F(LazyPanesTest, TheShownPageIsBuiltAtOnceAndTheRestOnceTheWindowIsPainted) {
    Globals::state().ShowAbout = false;
    w->ToolsPanel->setValue(wMain::EpgTimer);
    w->Open();
    // The page on the screen has its pane before the window is painted.
    ASSERT_NE(w->builtPane(wMain::EpgTimer), nullptr);
    EXPECT_TRUE(w->builtPane(wMain::EpgTimer)->isVisible());
    EXPECT_LT(built(), 7);
    ASSERT_TRUE(waitUntil([this] { return built() == 7; }));
    for (int tab = 0; tab < 7; ++tab)
        EXPECT_EQ(w->builtPane(tab)->parentWidget(), w->ToolsPanel->page(tab));
}

// A click on a tab, as the user gives it, builds that tab's pane and shows it; the others wait.
TEST_F(LazyPanesTest, AClickOnATabBuildsItsPane) {
    Dreambox::state().OFFLINE = true;
    w->MainPanel->setValue(1);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, kEventWaitMs));
    auto* bar = w->ToolsPanel->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // Shown first: the current tab's page.
    ASSERT_NE(w->builtPane(wMain::Bouquets), nullptr);
    EXPECT_EQ(w->builtPane(wMain::FTP), nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(wMain::FTP).center());
    ASSERT_EQ(w->ToolsPanel->Value(), wMain::FTP);
    ASSERT_NE(w->builtPane(wMain::FTP), nullptr);
    EXPECT_TRUE(w->builtPane(wMain::FTP)->isVisible());
    EXPECT_EQ(w->builtPane(wMain::Movies), nullptr);
}

TEST_F(LazyPanesTest, APaneThatAsksForItselfWhileItIsMadeGetsNothing) {
    wMain::destroy();
    MainPane* askedFor = reinterpret_cast<MainPane*>(1);
    MainPane* bouquets = nullptr;
    wMain::setPaneFactory(wMain::Control, [&](QWidget* page) {
        askedFor = wMain::instance()->pane(wMain::Control);
        bouquets = wMain::instance()->pane(wMain::Bouquets);
        return new RecordingPane(wMain::Control, &log, page);
    });
    w = wMain::instance();
    ASSERT_NE(w->wControl1(), nullptr);
    EXPECT_EQ(askedFor, nullptr);
    // Another pane asked for meanwhile is built.
    EXPECT_NE(bouquets, nullptr);
    EXPECT_EQ(bouquets, w->builtPane(wMain::Bouquets));
}

} // namespace
