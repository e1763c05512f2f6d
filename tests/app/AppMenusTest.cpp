#include "AppFixture.h"

#include "app/Application.h"
#include "core/LanguageConstants.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/wMain.h"
#include "movies/wMovie.h"
#include "platform/ui/TabPanel.h"
#include "ui/DropOnRowListbox.h"
#include "platform/sys/Paths.h"
#include "platform/ui/HelpTags.h"
#include "receiver/Debug.h"
#include "support/FakeBox.h"
#include "support/TestCatalogue.h"
#include "support/TestHttpServer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

class AppMenus : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        app->bindMenuHandlers(AppMainWindow::menuBar());
    }
    QAction* item(const char* name) { return app->menuItem(name); }
    bool debugVisible() { return item("DebugMenu")->isVisible(); }
    void setEnigma2Online() {
        Dreambox::state().OFFLINE = false;
        Dreambox::state().BoxOS = "enigma2";
    }
};

} // namespace

TEST_F(AppMenus, EveryHandlerIsBoundToItsItem) {
    for (const char* name : {"HelpDebug",
                             "HelpShowTooltips",
                             "HelpQuarnellHompege",
                             "HelpSendfeedback",
                             "HelpYouTube",
                             "HelpSystem",
                             "SpecialExtractIpk",
                             "DebugRebootBox",
                             "DebugRestartEnigma",
                             "DebugInit3",
                             "DebugInit5",
                             "DebugLogging",
                             "DebugRaiseNilError",
                             "DebugRaiseOutOfError",
                             "DebugOffline",
                             "DebugShowTempFolder",
                             "DebugReloadSettings",
                             "DebugInit4",
                             "DebugKillallEnigma2",
                             "SpecialPlayInternMovie",
                             "SpecialPlayInternMovieClipboard",
                             "Debugkillallenigma2minus9",
                             "DebugToggleStandby",
                             "DebugShutDown",
                             "DebugShowWebinterfaceGUI",
                             "DebugEXIT"})
        ASSERT_NE(item(name), nullptr) << name;
    item("DebugInit3")->trigger();
    item("Debugkillallenigma2minus9")->trigger();
    item("DebugEXIT")->trigger();
    item("DebugToggleStandby")->trigger();
    item("DebugShutDown")->trigger();
    item("DebugRestartEnigma")->trigger();
    item("DebugRebootBox")->trigger();
    EXPECT_EQ(receiverCalls,
              (QStringList{"doCommand init 3", "doCommand killall -9 enigma2", "RemoteControlKey 174",
                           "ToggleStandby", "DeepSleep", "RestartEnigma", "Reboot"}));
}

TEST_F(AppMenus, ReceiverCommandsReachTheReceiverOffTheGuiThread) {
    TestHttpServer box([](const TestHttpServer::Request& r) {
        TestHttpServer::Reply reply;
        if (r.target.startsWith("/web/servicelistreload"))
            reply.body = "<e2simplexmlresult><e2state>True</e2state><e2statetext>reloaded both</e2statetext>"
                         "</e2simplexmlresult>";
        return reply;
    });
    AppDeps::hooks().receiverCall = nullptr;
    Dreambox::State& d = Dreambox::state();
    d.OFFLINE = false;
    d.BoxOS = "enigma2";
    d.BoxIP = "127.0.0.1";
    d.BoxPort = QString::number(box.port());
    item("DebugEXIT")->trigger();
    item("DebugReloadSettings")->trigger();
    EXPECT_TRUE(messages.isEmpty()); // the answer comes later
    ASSERT_TRUE(ReceiverQueue::waitForIdle(kEventWaitMs));
    QStringList targets;
    for (const auto& r : box.requests())
        targets << QString::fromLatin1(r.target);
    EXPECT_EQ(targets, (QStringList{"/web/remotecontrol?command=174", "/web/servicelistreload?mode=0"}));
    EXPECT_EQ(messages, QStringList{"Reload: Ok"});
}

// The Debug menu's shell commands go over telnet and the clipboard's address to the receiver's
// media player: both reach the emulated receiver.
TEST_F(AppMenus, ShellCommandAndInternetMovieReachTheReceiver) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    AppDeps::hooks().receiverCall = nullptr;
    Dreambox::State& d = Dreambox::state();
    d.OFFLINE = false;
    d.BoxOS = "enigma2";
    d.BoxIP = "127.0.0.1";
    d.BoxPort = QString::number(box.httpPort());
    d.BoxIsInternet = true; // the emulator's ports stand in for forwarded ones
    d.BoxServerHttpPort = d.BoxPort;
    d.BoxServerTelnetPort = QString::number(box.telnetPort());
    d.BoxUserName = "root";
    d.BoxPassword = "dreambox";

    item("DebugInit3")->trigger();
    QGuiApplication::clipboard()->setText("http://127.0.0.1:9/clip.ts");
    app->Event_EnableMenuItems(); // the item follows the clipboard
    ASSERT_TRUE(item("SpecialPlayInternMovieClipboard")->isEnabled());
    item("SpecialPlayInternMovieClipboard")->trigger();
    ASSERT_TRUE(ReceiverQueue::waitForIdle(kEventWaitMs));
    EXPECT_TRUE(box.httpPaths().join('\n').contains("/web/mediaplayerplay?file=4097:0:1:0:0:0:0:0:0:0:"))
        << box.httpPaths().join(' ').toStdString();
    EXPECT_TRUE(waitUntil([&] { return box.telnetLines().contains("init 3"); }))
        << box.telnetLines().join('|').toStdString();
    Debug::reset();
}

TEST_F(AppMenus, DebugMenuShowsWhenAskedForOrLogging) {
    app->Event_Open(); // hides it: nothing asks for it
    EXPECT_FALSE(debugVisible());
    EXPECT_EQ(app->menu("DebugMenu")->title(), QString("Debug"));

    shiftControlHeld = true;
    app->Event_EnableMenuItems();
    EXPECT_TRUE(debugVisible());
    shiftControlHeld = false;
    app->Event_EnableMenuItems();
    EXPECT_FALSE(debugVisible());

    Globals::state().AllwaysShowDebugMenu = true;
    app->Event_EnableMenuItems();
    EXPECT_TRUE(debugVisible());
    Globals::state().AllwaysShowDebugMenu = false;

    QTemporaryDir dir;
    Globals::SetDebugLogFile(dir.filePath("log.txt"));
    app->Event_EnableMenuItems();
    EXPECT_TRUE(debugVisible());
    EXPECT_EQ(app->menu("DebugMenu")->title(), QString::fromUtf8("\u2022Debug\u2022"));
    EXPECT_EQ(item("DebugLogging")->text(), QString("Stop Debug Logging..."));
    Globals::SetDebugLogFile(QString());
    app->Event_EnableMenuItems();
    EXPECT_EQ(item("DebugLogging")->text(), QString("Start Debug Logging..."));
}

TEST_F(AppMenus, InternetMovieItemsNeedAReachableEnigma2Receiver) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const struct {
        bool offline;
        const char* os;
        const char* clip;
        bool movie, fromClipboard;
    } cases[] = {
        {true, "enigma2", "http://x/y", false, false},       // offline
        {false, "enigma1", "http://x/y", false, false},      // Enigma1
        {false, "enigma2", "rtmpe://host/live", true, true}, // "://" ends at the 8th character
        {false, "enigma2", "see http://x", true, false},     // starts after the 6th
        {false, "enigma2", "", true, false},                 // nothing on the clipboard
    };
    for (const auto& c : cases) {
        Dreambox::state().OFFLINE = c.offline;
        Dreambox::state().BoxOS = c.os;
        clipboard->setText(c.clip);
        app->Event_EnableMenuItems();
        EXPECT_EQ(item("SpecialPlayInternMovie")->isEnabled(), c.movie) << c.clip << c.os;
        EXPECT_EQ(item("SpecialPlayInternMovieClipboard")->isEnabled(), c.fromClipboard) << c.clip << c.os;
    }
    EXPECT_EQ(item("SpecialPlayInternMovie")->text(), QString("Play Internet Movie..."));
    EXPECT_EQ(item("SpecialPlayInternMovieClipboard")->text(), QString("Play Internet Movie (Clipboard)"));
    clipboard->clear();
}

TEST_F(AppMenus, ShowTooltipsTogglesAndHidesTips) {
    app->Event_EnableMenuItems();
    EXPECT_TRUE(item("HelpShowTooltips")->isChecked());
    item("HelpShowTooltips")->trigger();
    EXPECT_FALSE(app->ShowToolTips);
    app->Event_EnableMenuItems();
    EXPECT_FALSE(item("HelpShowTooltips")->isChecked());

    QWidget w;
    w.setToolTip("tip");
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    EXPECT_TRUE(app->eventFilter(&w, &tip)) << "a tool tip is swallowed while tips are off";
    HelpTags::setDisplayed(true);
    EXPECT_FALSE(app->eventFilter(&w, &tip)) << "a window that shows its own tips lets them through";
    HelpTags::restore();
    EXPECT_TRUE(app->eventFilter(&w, &tip));

    item("HelpShowTooltips")->trigger();
    EXPECT_TRUE(app->ShowToolTips);
    EXPECT_FALSE(app->eventFilter(&w, &tip));
}

TEST_F(AppMenus, OfflineCommandMarksTheTitle) {
    Globals::state().App_Name = "Maroska";
    Dreambox::state().OFFLINE = false;
    item("DebugOffline")->trigger();
    EXPECT_TRUE(Dreambox::state().OFFLINE);
    // With the mark for unsaved changes, shown only while there are some.
    EXPECT_EQ(AppMainWindow::wMain()->windowTitle(), QString("[*]OFFLINE"));
}

TEST_F(AppMenus, WebinterfaceAddressCarriesPortAndMobile) {
    Dreambox::state().BoxIP = "192.168.1.10";
    Dreambox::state().BoxUserName = "root";
    Dreambox::state().BoxPassword = "secret";
    Dreambox::state().BoxPort = "80";
    item("DebugShowWebinterfaceGUI")->trigger();
    Dreambox::state().BoxPort = "8080";
    item("DebugShowWebinterfaceGUI")->trigger();
    optionHeld = true;
    item("DebugShowWebinterfaceGUI")->trigger();
    EXPECT_EQ(opened, (QStringList{"http://192.168.1.10", "http://192.168.1.10:8080",
                                   "http://192.168.1.10:8080/mobile"}));
}

TEST_F(AppMenus, SmallCommands) {
    item("DebugReloadSettings")->trigger(); // the stand-in reports failure
    EXPECT_EQ(messages, QStringList{"Reload: Failed"});
    item("DebugShowTempFolder")->trigger();
    EXPECT_EQ(revealed, QStringList{Paths::tempFolder()});

    QuarnPrefs::SetPref("HomepageURL", QString("https://maker.example/"));
    item("HelpQuarnellHompege")->trigger();
    EXPECT_EQ(opened, QStringList{"https://maker.example/"});
    messages.clear();
    item("HelpYouTube")->trigger(); // no address set: nothing opens, and the user is told why
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("YouTubeURL")) << messages[0].toStdString();
}

TEST_F(AppMenus, RaisedErrorsEndInTheFatalErrorReport) {
    // A command's error is reported where it is raised; it never unwinds through Qt.
    for (const char* name : {"DebugRaiseNilError", "DebugRaiseOutOfError"})
        EXPECT_NO_THROW(item(name)->trigger()) << name;
    EXPECT_EQ(fatal, (QStringList{"NilObjectException", "OutOfBoundsException"}));

    try {
        throw 42;
    } catch (...) {
        Application::reportCurrentException();
    }
    EXPECT_EQ(fatal.size(), 3);
}

TEST_F(AppMenus, ExtraMenusAreHiddenAndNamed) {
    app->HideExtraMenus();
    EXPECT_FALSE(item("BouquetToolMenu")->isVisible());
    EXPECT_FALSE(item("StreamToolMenu")->isVisible());
    EXPECT_EQ(app->menu("BouquetToolMenu")->title(), QString("-Bouquet-"));
    EXPECT_EQ(app->menu("StreamToolMenu")->title(), QString("-Streaming-"));
}

namespace {

// A bundle with a documents folder of its own.
class HelpDocuments : public AppMenus {
protected:
    void SetUp() override {
        qputenv("VELTRANO_RESOURCES", bundle.path().toUtf8());
        AppMenus::SetUp();
    }
    void TearDown() override {
        AppMenus::TearDown();
        qunsetenv("VELTRANO_RESOURCES");
    }
    void add(const QString& name) {
        QDir().mkpath(bundle.filePath("Docs/docs_english"));
        QFile f(bundle.filePath("Docs/docs_english/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList docTexts() {
        QStringList out;
        for (QAction* a : app->menu("AppkHelpMenuHelpDocuments")->actions())
            out << a->text();
        return out;
    }
    QTemporaryDir bundle;
};

} // namespace

TEST_F(HelpDocuments, ListsTheDocumentsWithoutSuffixes) {
    for (const char* name : {"Manual.pdf", "FAQ.rtf", ".DS_Store", "Icon\r", "Read.Me.rtf"})
        add(name);
    app->setHelpDocsMenu();
    EXPECT_EQ(docTexts(), (QStringList{"FAQ", "Manual", "Read.Me"}));
    app->menu("AppkHelpMenuHelpDocuments")->actions().at(1)->trigger();
    EXPECT_EQ(opened, QStringList{bundle.filePath("Docs/docs_english/Manual.pdf")});
    // Help... opens none of them and leaves the command unhandled.
    opened.clear();
    EXPECT_FALSE(app->_HelpSystem_Action());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(HelpDocuments, EmptyFolderKeepsUntitled) {
    QDir().mkpath(bundle.filePath("Docs/docs_english"));
    app->setHelpDocsMenu();
    EXPECT_EQ(docTexts(), QStringList{"Untitled"});
    app->menu("AppkHelpMenuHelpDocuments")->actions().at(0)->trigger(); // nothing to open, no harm
    EXPECT_TRUE(opened.isEmpty());
    // Help... says nothing either.
    item("HelpSystem")->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

// The catalogue names its language; the comparison ignores case.
TEST_F(HelpDocuments, AGermanCatalogueListsTheGermanDocuments) {
    QTemporaryDir catalogues;
    ASSERT_TRUE(TestCatalogue::write(catalogues.path(), "de", "LanguageConstants.kActiveLanguage\tGerman\n"));
    LanguageConstants::setCatalogueFolder(catalogues.path());
    LanguageConstants::setRunningLanguage("de");
    QDir().mkpath(bundle.filePath("Docs/docs_english"));
    QDir().mkpath(bundle.filePath("Docs/docs_german"));
    QFile(bundle.filePath("Docs/docs_german/Handbuch.pdf")).open(QIODevice::WriteOnly);
    app->setHelpDocsMenu();
    const QStringList texts = docTexts();
    LanguageConstants::reset();
    LanguageConstants::setCatalogueFolder(QString());
    EXPECT_EQ(texts, QStringList{"Handbuch"});
}

// The message names the folder and why it cannot be used; the start-up goes no further. (A
// folder closed to the user: ProgramShell runs the program as another user.)
TEST_F(HelpDocuments, MissingFolderSaysSoNamingItAndQuits) {
    app->Event_Open();
    EXPECT_EQ(messages, QStringList{"\"Docs\" folder is missing!\n" + bundle.filePath("Docs/docs_english") +
                                    "\n\nVeltrano will now quit!"});
    EXPECT_TRUE(app->quitRequested());
    EXPECT_TRUE(Globals::state().BoxesPrefsString.isEmpty());
}

TEST_F(HelpDocuments, AFileInPlaceOfTheFolderIsNoMissingFolder) {
    ASSERT_TRUE(QDir().mkpath(bundle.filePath("Docs")));
    QFile file(bundle.filePath("Docs/docs_english"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    app->Event_Open();
    EXPECT_EQ(messages, QStringList{"\"Docs\" folder cannot be read: " +
                                    QString::fromLocal8Bit(std::strerror(ENOTDIR)) + "\n" + file.fileName() +
                                    "\n\nVeltrano will now quit!"});
    EXPECT_TRUE(app->quitRequested());
    EXPECT_TRUE(Globals::state().BoxesPrefsString.isEmpty());
}

// The menu bar asks the focused control after the main window: the movie list names its Copy
// and enables Rename while a recording is selected.
TEST_F(AppMenus, TheFocusedMovieListSetsItsOwnItems) {
    ::wMain* w = ::wMain::instance();
    w->show();
    w->ToolsPanel->setValue(::wMain::Movies);
    QApplication::setActiveWindow(w);
    auto* movies = dynamic_cast<wMovie*>(w->wMovie1());
    ASSERT_TRUE(movies);
    auto news = std::make_shared<MoviesClass>();
    news->Title = "News";
    news->FileName = "/hdd/movie/News.ts";
    movies->showMovies({news});
    movies->lbMovies->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == movies->lbMovies; }));
    QAction* rename = MenuBar1::item(w->menuBar(), "EditRename");
    ASSERT_TRUE(rename);
    w->Event_EnableMenuItems();
    EXPECT_FALSE(rename->isEnabled());
    movies->lbMovies->setListIndex(0);
    w->Event_EnableMenuItems();
    EXPECT_TRUE(rename->isEnabled());
    EXPECT_EQ(MenuBar1::item(w->menuBar(), "EditCopy")->text(), "Copy (Stream URL)");
}
