#include "AppFixture.h"

#include "core/GlobalsFiles.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "core/LanguageSelectorClass.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/PreferencesPane.h"
#include "mainwindow/wMain.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "receiver/BoxesTable.h"
#include "receiver/GlobalsPrograms.h"
#include "support/TestCatalogue.h"
#include "support/TestScript.h"
#include "support/Wait.h"
#include "tools/wAbout.h"
#include "tools/wPreferences.h"
#include "tools/wSelectStartBox.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/WebServerSocket.h"
#include "webif/WebIfModule.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

class AppStartup : public AppFixture {
protected:
    // Open and close as one run of the program does.
    void run() {
        app->Event_Open();
        app->Event_Close();
    }
    static wPreferences* preferences() {
        return static_cast<PreferencesPane*>(wMain::instance()->wPreferences1())->preferences();
    }
    // Where the main window leads: the Boxes page of the tools, with the line that says how to
    // add a receiver.
    static bool opensOnTheBoxesPageWithTheHint() {
        AppMainWindow::Open();
        // The about pane greets a first start; beneath it waits the Boxes page.
        if (dynamic_cast<wAbout*>(wMain::instance()->wAbout1) && AppMainWindow::mainPanelValue() == 0)
            AppMainWindow::setMainPanelValue(1);
        return AppMainWindow::mainPanelValue() == 1 &&
               AppMainWindow::toolsPanelValue() == wMain::Preferences &&
               AppMainWindow::preferencesPage() == 0 &&
               preferences()->stNoReceiverYet->isVisibleTo(preferences());
    }
};

} // namespace

TEST_F(AppStartup, FirstStartWithoutFileUsesEveryDefault) {
    ASSERT_FALSE(QFile::exists(prefFile()));
    app->Event_Open();
    const Globals::State& g = Globals::state();
    EXPECT_TRUE(app->AppIsOpened);
    EXPECT_EQ(g.BoxesPrefsString, QString("Box 1,192.168.1.10,80,root,"));
    EXPECT_EQ(AppMainWindow::selectedBox(), 0);
    EXPECT_EQ(Dreambox::state().BoxName, QString("Box 1"));
    EXPECT_EQ(Dreambox::state().BoxIP, QString("192.168.1.10"));
    EXPECT_EQ(Dreambox::state().BoxPort, QString("80"));
    EXPECT_EQ(Dreambox::state().BoxUserName, QString("root"));
    EXPECT_TRUE(Dreambox::state().BoxPassword.isEmpty());
    EXPECT_TRUE(Dreambox::state().OFFLINE);
    EXPECT_TRUE(g.ShowAbout);
    EXPECT_TRUE(app->ShowToolTips);
    EXPECT_FALSE(g.AllwaysShowDebugMenu);
    EXPECT_EQ(g.FtpTabCount, 1);
    EXPECT_EQ(g.App_Name, QString("Veltrano"));
    // The About page with the preferences beneath, and no receiver check on the first start.
    EXPECT_EQ(AppMainWindow::toolsPanelValue(), 6);
    EXPECT_EQ(AppMainWindow::preferencesPage(), 0);
    EXPECT_FALSE(receiverCalls.contains("CheckBoxAvailable"));
    EXPECT_FALSE(app->FirstStartOfVeltrano);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(opensOnTheBoxesPageWithTheHint());
}

// The About pane greets a first start with the keyboard on its Ok: Return, Enter or Space leave
// it at once, for the Boxes page beneath.
TEST_F(AppStartup, TheFirstWindowsOkTakesTheKeyboard) {
    app->Event_Open();
    AppMainWindow::Open();
    QWidget* main = wMain::instance();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main, kEventWaitMs));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        auto* about = dynamic_cast<wAbout*>(wMain::instance()->wAbout1);
        ASSERT_TRUE(about);
        ASSERT_EQ(AppMainWindow::mainPanelValue(), 0);
        ASSERT_TRUE(about->isVisible());
        // The key as the window gets it, to whichever control holds the focus.
        QTest::keyClick(main->windowHandle(), key);
        EXPECT_FALSE(Globals::state().ShowAbout);
        EXPECT_EQ(AppMainWindow::mainPanelValue(), 1);
        // About again (Help > About) for the next key.
        Globals::state().ShowAbout = true;
        AppMainWindow::setMainPanelValue(0);
    }
}

// The first start checks no receiver. Every start after it that shows the About page first
// checks the receiver, the untouched example too; the Boxes page says how to add one until the
// example is edited.
TEST_F(AppStartup, ExampleReceiverIsCheckedFromTheSecondStartOnAndTheBoxesPageSaysHowToAddOne) {
    run();
    EXPECT_FALSE(receiverCalls.contains("CheckBoxAvailable"));
    restart();
    app->Event_Open();
    EXPECT_TRUE(Globals::state().ShowAbout);
    EXPECT_TRUE(receiverCalls.contains("CheckBoxAvailable"));
    ASSERT_TRUE(opensOnTheBoxesPageWithTheHint());

    // A name typed in makes it the user's receiver: the line goes, the next start checks it.
    BoxesTable::instance().setBoxField(BoxesPrefs::Name, "Living room");
    EXPECT_FALSE(preferences()->stNoReceiverYet->isVisibleTo(preferences()));
    AppMainWindow::closeForQuit();
    app->Event_Close();
    restart();
    app->Event_Open();
    EXPECT_TRUE(receiverCalls.contains("CheckBoxAvailable"));
    AppMainWindow::Open();
    EXPECT_FALSE(preferences()->stNoReceiverYet->isVisibleTo(preferences()));
}

// A receiver handed to a first start (scripts/run --demo) is not checked by it either, as no
// first start checks one; the next start does.
TEST_F(AppStartup, ReceiverGivenForTheFirstStartIsCheckedByTheNextStart) {
    qputenv("VELTRANO_DEMO_RECEIVER", "Demo receiver,127.0.0.1,8001,root,dreambox,DM7080,enigma2");
    const auto unset = qScopeGuard([] { qunsetenv("VELTRANO_DEMO_RECEIVER"); });
    run();
    EXPECT_FALSE(receiverCalls.contains("CheckBoxAvailable"));
    restart();
    app->Event_Open();
    EXPECT_TRUE(receiverCalls.contains("CheckBoxAvailable"));
    EXPECT_EQ(Dreambox::state().BoxName, QString("Demo receiver"));
    AppMainWindow::Open();
    EXPECT_EQ(AppMainWindow::mainPanelValue(), 0); // the about page, until its Ok
    EXPECT_FALSE(preferences()->stNoReceiverYet->isVisibleTo(preferences()));
}

// Nothing is made in the home folder unasked: the movie folder comes with the first recording.
TEST_F(AppStartup, StartAndQuitMakeNoMovieFolder) {
    run();
    restart();
    run();
    EXPECT_FALSE(QFileInfo::exists(Globals::VeltranoMovieFolder()));
    QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_NE(it.next().section('/', -1), "Veltrano Movies");
    // Its place is still known, for the computer-side timers and downloads.
    EXPECT_EQ(Globals::state().DefaultMacTimerTargetFolder, Globals::VeltranoMovieFolder());
}

// The language chooser sits on the General page; a choice asks to quit and shows from the
// next start on.
TEST_F(AppStartup, LanguageChosenInThePreferencesShowsFromTheNextStart) {
    QTemporaryDir catalogues;
    ASSERT_TRUE(TestCatalogue::write(catalogues.path(), "de", "LanguageConstants.kLanguage\tSprache:\n"));
    LanguageConstants::reset();
    LanguageConstants::setCatalogueFolder(catalogues.path());

    app->Event_Open();
    wPreferences* prefs = preferences();
    ASSERT_NE(prefs->bbLanguage, nullptr);
    EXPECT_TRUE(prefs->cGeneralPref->isAncestorOf(prefs->bbLanguage));
    EXPECT_EQ(prefs->StaticText4(31)->Text(), QString("Language:"));
    EXPECT_EQ(prefs->bbLanguage->text(), QString("System"));
    QStringList questions;
    prefs->hooks.askLanguageQuit = [&](const QString& q) {
        questions << q;
        return false; // Cancel: the running language stays for this run
    };
    prefs->bbLanguage->choose("de");
    EXPECT_EQ(questions, QStringList{"Restart Veltrano to complete language change."});
    EXPECT_EQ(prefs->StaticText4(31)->Text(), QString("Language:"));
    AppMainWindow::closeForQuit();
    app->Event_Close();

    restart();
    LanguageConstants::reset();
    LanguageConstants::setCatalogueFolder(catalogues.path());
    app->Event_Open();
    EXPECT_EQ(LanguageConstants::runningLanguage(), QString("de"));
    EXPECT_EQ(preferences()->StaticText4(31)->Text(), QString("Sprache:"));
    EXPECT_EQ(preferences()->bbLanguage->text(), QString("Deutsch"));
    LanguageConstants::reset();
}

TEST_F(AppStartup, QuitWritesTheFileAndTheNextStartRestoresIt) {
    app->Event_Open();
    Globals::state().dynDNSadress = "home.example.org";
    Globals::state().FtpTabCount = 3;
    Globals::state().ShowAbout = false; // the About page's OK
    app->ShowToolTips = false;
    QuarnPrefs::SetPref("tpPrefs", 3);
    const QString temp = Paths::tempFolder();
    QFile(temp + "/scratch").open(QIODevice::WriteOnly);
    app->Event_Close();
    EXPECT_TRUE(QFile::exists(prefFile()));
    EXPECT_FALSE(QFileInfo::exists(temp));

    restart();
    app->Event_Open();
    const Globals::State& g = Globals::state();
    EXPECT_EQ(g.dynDNSadress, QString("home.example.org"));
    EXPECT_EQ(g.FtpTabCount, 3);
    EXPECT_FALSE(app->ShowToolTips);
    EXPECT_FALSE(g.ShowAbout);
    // Same version, About dismissed: the tools on the Bouquets tab, no receiver check here.
    EXPECT_EQ(AppMainWindow::toolsPanelValue(), 0);
    EXPECT_FALSE(receiverCalls.contains("CheckBoxAvailable"));
    EXPECT_EQ(QuarnPrefs::GetPref("LastUsedVersion", QString()), App::AppVersion());
    // The preferences show the page they showed at the last run.
    AppMainWindow::setToolsPanelValue(wMain::Preferences);
    AppMainWindow::Open();
    AppMainWindow::setMainPanelValue(1);
    EXPECT_EQ(AppMainWindow::preferencesPage(), 3);
}

// A quit from the menu closes no window: the shell's quit sequence itself must store the
// receiver list and the chosen receiver before the file is written.
TEST_F(AppStartup, QuitKeepsTheSelectedReceiverAndTheEditedList) {
    QuarnPrefs::InitPrefFile("Veltrano3.pref", true);
    QuarnPrefs::SetPref("BoxesPrefsString", QString("A,10.0.0.1,80,root,\rB,10.0.0.2,8080,admin,pw"));
    QuarnPrefs::SetPref("LastUsedBox", 0);
    ASSERT_TRUE(QuarnPrefs::WritePrefFile());

    restart();
    app->Event_Open();
    ASSERT_EQ(AppMainWindow::selectedBox(), 0);
    AppMainWindow::selectBox(1);
    BoxesTable::instance().setBoxField(BoxesPrefs::Name, "Living room");
    AppMainWindow::closeForQuit();
    app->Event_Close();

    restart();
    app->Event_Open();
    EXPECT_EQ(AppMainWindow::boxCount(), 2);
    EXPECT_EQ(AppMainWindow::selectedBox(), 1);
    EXPECT_EQ(Dreambox::state().BoxName, QString("Living room"));
    EXPECT_EQ(Dreambox::state().BoxIP, QString("10.0.0.2"));
}

// A quit from the menu closes the windows before the file is written: what a tool window and
// the panes' controls store when their window closes is kept.
TEST_F(AppStartup, MenuQuitKeepsWhatTheWindowsStoreWhenTheyClose) {
    app->Event_Open();
    AppMainWindow::Open();
    AppMainWindow::setMainPanelValue(1);
    AppMainWindow::setToolsPanelValue(wMain::Preferences);
    preferences()->cbWarnBeforeQuit->setValue(false);
    struct ToolWindow : QDialog {
        using QDialog::QDialog;
        void closeEvent(QCloseEvent* e) override {
            QuarnPrefs::SetPref("TestToolWindow", QString("closed"));
            QDialog::closeEvent(e);
        }
    };
    auto* tool = new ToolWindow(AppMainWindow::wMain());
    tool->setWindowFlag(Qt::Tool);
    tool->show();
    bool quitAsked = false;
    wMain::hooks().quitApplication = [&] { quitAsked = true; };
    MenuBar1::item(AppMainWindow::menuBar(), "FileQuit")->trigger();
    ASSERT_TRUE(quitAsked);
    // What the program does when its event loop ends.
    AppMainWindow::closeForQuit();
    app->Event_Close();

    restart();
    app->Event_Open();
    EXPECT_FALSE(QuarnPrefs::GetPref("cbWarnBeforeQuit", true));
    EXPECT_EQ(QuarnPrefs::GetPref("TestToolWindow", QString()), QString("closed"));
}

TEST_F(AppStartup, AnotherVersionShowsAboutAgainAndChecksTheReceiver) {
    QuarnPrefs::InitPrefFile("Veltrano3.pref", true);
    QuarnPrefs::SetPref("ShowAbout", false);
    QuarnPrefs::SetPref("FirstStartOfVeltrano", false);
    QuarnPrefs::SetPref("LastUsedVersion", QString("0.0.1"));
    QuarnPrefs::SetPref("BoxesPrefsString", QString("A,10.0.0.1,80,root,\rB,10.0.0.2,8080,admin,pw"));
    QuarnPrefs::SetPref("LastUsedBox", 1);
    QuarnPrefs::SetPref("tpPrefs", 3);
    ASSERT_TRUE(QuarnPrefs::WritePrefFile());

    restart();
    app->Event_Open();
    EXPECT_TRUE(Globals::state().ShowAbout);
    // The about pane shows the program's icon, the edition's picture from the bundle.
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
    EXPECT_EQ(AppMainWindow::toolsPanelValue(), 6);
    // Past the About page the preferences show the Boxes page, not the page stored at the
    // last run.
    AppMainWindow::Open();
    AppMainWindow::setMainPanelValue(1);
    EXPECT_EQ(AppMainWindow::preferencesPage(), 0);
    EXPECT_TRUE(receiverCalls.contains("CheckBoxAvailable"));
    EXPECT_EQ(AppMainWindow::selectedBox(), 1);
    EXPECT_EQ(Dreambox::state().BoxName, QString("B"));
    EXPECT_EQ(Dreambox::state().BoxPort, QString("8080"));
}

// Shift held, or the setting on, asks for the receiver first, and the start-up waits for the
// answer: the receiver menu, the check of the receiver and the opening page follow the choice.
TEST_F(AppStartup, ShiftOrTheSettingAsksForTheReceiver) {
    QTemporaryDir dir;
    // Every receiver answers the ping.
    const QString ping = TestScript::write(dir.filePath("ping"), "exit 0\n");
    const auto start = [&](bool setting) {
        QuarnPrefs::InitPrefFile("Veltrano3.pref", true);
        QuarnPrefs::SetPref("FirstStartOfVeltrano", false);
        QuarnPrefs::SetPref("LastUsedVersion", App::AppVersion());
        QuarnPrefs::SetPref("ShowAbout", true);
        QuarnPrefs::SetPref("BoxesPrefsString", QString("A,10.0.0.1,80,root,\rB,10.0.0.2,8080,admin,pw"));
        QuarnPrefs::SetPref("LastUsedBox", 1);
        QuarnPrefs::SetPref("cbShowBoxSelection", setting);
        QuarnPrefs::SetPref("Path_ping", ping);
        ASSERT_TRUE(QuarnPrefs::WritePrefFile());
        restart();
        shiftHeld = !setting;
        app->Event_Open();
        AppMainWindow::Open();
    };
    bool opened = false;
    const auto untilChosen = [&](QPointer<wSelectStartBox>& choice) {
        opened = false;
        QObject::connect(app.get(), &App::Opened, [&] { opened = true; });
        ASSERT_TRUE(wSelectStartBox::isOpen());
        choice = wSelectStartBox::instance();
        ASSERT_TRUE(waitUntil([&] { return choice->tested(); }));
        // Nothing of what follows the choice has happened while the user chooses.
        EXPECT_FALSE(opened);
        EXPECT_FALSE(receiverCalls.contains("CheckBoxAvailable"));
        EXPECT_EQ(AppMainWindow::selectedBox(), -1);
        EXPECT_EQ(choice->lbBoxes->ListIndex(), 1);
    };

    // Shift: a double click on the first receiver.
    ASSERT_NO_FATAL_FAILURE(start(false));
    QPointer<wSelectStartBox> choice;
    ASSERT_NO_FATAL_FAILURE(untilChosen(choice));
    const QRect first = choice->lbBoxes->visualRect(choice->lbBoxes->model()->index(0, 0));
    QTest::mouseClick(choice->lbBoxes->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(choice->lbBoxes->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_TRUE(waitUntil([&] { return opened; }));
    EXPECT_TRUE(choice.isNull());
    EXPECT_EQ(AppMainWindow::selectedBox(), 0);
    EXPECT_EQ(Dreambox::state().BoxName, QString("A"));
    EXPECT_EQ(receiverCalls.count("CheckBoxAvailable"), 1);
    EXPECT_EQ(AppMainWindow::toolsPanelValue(), 6);

    // The setting: "Stay Offline". No receiver is current, so none is checked.
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(untilChosen(choice));
    QTest::mouseClick(choice->pbOffline, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return opened; }));
    EXPECT_EQ(AppMainWindow::selectedBox(), -1);
    EXPECT_TRUE(Dreambox::state().OFFLINE);
    EXPECT_FALSE(receiverCalls.contains("CheckBoxAvailable"));
    EXPECT_EQ(AppMainWindow::toolsPanelValue(), 6);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// Quitting while the receiver choice still pings receivers that never answer, as the program's
// end runs it, time after time: the pings end, the start-up does not go on, and nothing the
// start-up began is left running.
TEST_F(AppStartup, QuitWhileTheChoicePingsSilentReceivers) {
    QTemporaryDir dir;
    const QString pids = dir.filePath("pids");
    const QString ping = TestScript::pidRecorder(dir.filePath("ping"), pids);
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        QFile::remove(pids);
        QuarnPrefs::InitPrefFile("Veltrano3.pref", true);
        QuarnPrefs::SetPref("LastUsedVersion", App::AppVersion());
        QuarnPrefs::SetPref("BoxesPrefsString", QString("A,10.0.0.1,80,root,\rB,box.local,80,root,"));
        QuarnPrefs::SetPref("cbShowBoxSelection", true);
        QuarnPrefs::SetPref("Path_ping", ping);
        ASSERT_TRUE(QuarnPrefs::WritePrefFile());
        restart();
        app->Event_Open();
        AppMainWindow::Open();
        QStringList started;
        ASSERT_TRUE(waitUntil([&] {
            started = TestScript::recordedPids(pids);
            return started.size() == 2;
        }));

        AppMainWindow::closeForQuit();
        app->Event_Close();
        ReceiverQueue::shutdown();
        ChildProcesses::killAll();
        EXPECT_FALSE(receiverCalls.contains("CheckBoxAvailable"));
        restart();
        QCoreApplication::processEvents();
        for (const QString& pid : started)
            EXPECT_TRUE(waitUntil([&] { return !TestScript::running(pid.toLongLong()); }))
                << pid.toStdString();
    }
}

TEST_F(AppStartup, EmptyReceiverListLeavesTheFileAsItWas) {
    run();
    QFile f(prefFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    restart();
    app->Event_Open();
    Globals::state().BoxesPrefsString = ",,,,";
    app->ShowToolTips = false;
    app->Event_Close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(AppStartup, StoresTheElevenValuesInOrder) {
    app->Event_Open();
    app->doWritePrefFile();
    const QString text = QString::fromUtf8(QuarnPrefs::state().PrefData);
    const QStringList keys = {"ShowToolTips",
                              "ShowAbout",
                              "BoxesPrefsString",
                              "LastUsedVersion",
                              "FirstStartOfVeltrano",
                              "dynDNSadress",
                              "LastKnowingMovieFolder",
                              "DefaultMacTimerTargetFolder",
                              "FtpTabCount",
                              "AllwaysShowDebugMenu",
                              "LastSavedAppName"};
    qsizetype last = -1;
    for (const QString& key : keys) {
        const qsizetype at = text.indexOf("<" + key + ">");
        ASSERT_GE(at, 0) << key.toStdString();
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
    EXPECT_EQ(QuarnPrefs::GetPref("FirstStartOfVeltrano", true), false);
}

TEST_F(AppStartup, EditionFollowsTheProgramsName) {
    // A new name converts and asks for a restart; the name is kept at quit.
    qputenv("VELTRANO_BUNDLE_NAME", "Maroska.app");
    run();
    EXPECT_EQ(Globals::state().App_Name, QString("Maroska"));
    EXPECT_EQ(messages,
              QStringList{"Maroska needs to be restarted, to take full effect of the name change!"});
    EXPECT_EQ(app->LastSavedAppName, QString("Maroska.app"));

    // The next start converts nothing.
    restart();
    qputenv("VELTRANO_BUNDLE_NAME", "Maroska.app");
    run();
    EXPECT_EQ(Globals::state().App_Name, QString("Maroska"));
    EXPECT_TRUE(messages.isEmpty());

    // Back to Veltrano.
    restart();
    qputenv("VELTRANO_BUNDLE_NAME", "Veltrano.app");
    run();
    EXPECT_EQ(Globals::state().App_Name, QString("Veltrano"));
    EXPECT_EQ(messages,
              QStringList{"Veltrano needs to be restarted, to take full effect of the name change!"});

    // Any other name runs as Veltrano and keeps the stored name.
    restart();
    qputenv("VELTRANO_BUNDLE_NAME", "Veltrano copy.app");
    app->Event_Open();
    EXPECT_EQ(Globals::state().App_Name, QString("Veltrano"));
    EXPECT_EQ(app->LastSavedAppName, QString("Veltrano.app"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AppStartup, BundleNameFollowsTheExecutable) {
    // The test binary is no edition's program.
    EXPECT_EQ(App::BundleName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".app");
    qputenv("VELTRANO_BUNDLE_NAME", "Maroska.app");
    EXPECT_EQ(App::BundleName(), QString("Maroska.app"));
}

TEST_F(AppStartup, MissingFoldersReadAsNothing) {
    QuarnPrefs::InitPrefFile("Veltrano3.pref", true);
    QuarnPrefs::SetPref("LastKnowingMovieFolder", QString("/no/such/folder/at/all"));
    app->Event_Open();
    EXPECT_TRUE(Globals::state().LastKnowingMovieFolder.isEmpty());
    EXPECT_FALSE(Globals::state().DefaultMacTimerTargetFolder.isEmpty());
}

TEST_F(AppStartup, SystemVersionIsNeverEmpty) {
    EXPECT_FALSE(App::MacOSVersion().isEmpty());
}

TEST_F(AppStartup, MenusAreBoundOnceThePreferencesAreRead) {
    QuarnPrefs::InitPrefFile("Veltrano3.pref", true);
    QuarnPrefs::SetPref("AllwaysShowDebugMenu", true);
    QuarnPrefs::WritePrefFile();
    restart();
    app->hooks.menuBar = [] { return AppMainWindow::menuBar(); };
    app->Event_Open();
    ASSERT_NE(app->menuItem("HelpDebug"), nullptr);
    EXPECT_FALSE(app->menuItem("ToolsWebTV")->isVisible());
    EXPECT_FALSE(app->menuItem("BouquetToolMenu")->isVisible());
    EXPECT_TRUE(app->menuItem("DebugMenu")->isVisible());
    EXPECT_EQ(app->menu("AppkHelpMenuHelpDocuments")->actions().value(0)->text(), QString("Getting Started"));
}

// The web pages' stream address is made for the client logged in to the web interface: the
// computer's own address for a client at home, the outside name for one on the internet.
TEST_F(AppStartup, TheWebPagesStreamAddressFollowsTheLoggedInClient) {
    app->Event_Open();
    AppMainWindow::Open();
    const auto& address = WebIfModule::hooks().networkStreamURL;
    ASSERT_TRUE(address);
    Globals::state().dynDNSadress = "tv.example.org";
    WebIfModule::shared().PassedIP = "203.0.113.7";
    EXPECT_TRUE(address().contains("@tv.example.org:") || address().startsWith("http://tv.example.org:"))
        << address().toStdString();
    WebIfModule::shared().PassedIP = "127.0.0.1";
    EXPECT_FALSE(address().contains("tv.example.org")) << address().toStdString();
    EXPECT_TRUE(address().contains(Globals::getLocalIP() + ":")) << address().toStdString();
    WebIfModule::shared().PassedIP.clear();
}
