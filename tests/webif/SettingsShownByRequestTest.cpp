// Every request to the web server brings the web interface's settings to the front of the main
// window (Preferences tab, Web Interface page), through the real server and real HTTP on
// loopback, unless that would end what the user at the desktop is doing.
#include "MainWindowWebServer.h"

#include "bouquets/wBouquets.h"
#include "bouquets/wServiceEdit.h"
#include "channels/ServiceModul.h"
#include "core/QuarnPrefs.h"
#include "mainwindow/wMain.h"
#include "picons/wPiconEditor.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"
#include "support/HeldPicons.h"
#include "support/OneServiceLamedb.h"
#include "support/Focus.h"
#include "support/ToolsTestUtil.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kWebInterfacePage = 7;

class SettingsShownByRequest : public MainWindowWebServerTest {
protected:
    void SetUp() override {
        MainWindowWebServerTest::SetUp();
        ServiceModul::reset();
        // The tool windows a switch closes, as the program registers them.
        wMain::setToolWindow(QStringLiteral("wServiceEdit"), wServiceEdit::tool);
        wMain::setToolWindow(QStringLiteral("wPiconEditor"), [](const QString& action, const QVariant&) {
            if (action == QLatin1String("close"))
                wPiconEditor::closeIfOpen();
            return true;
        });
        resetMainWindow();
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
        ASSERT_NO_FATAL_FAILURE(startServer());
    }
    void TearDown() override {
        stopServer();
        if (wServiceEdit::isOpen())
            wServiceEdit::tool(QStringLiteral("close"), QVariant());
        wPiconEditor::closeIfOpen();
        wBouquets::hooks() = wBouquets::Hooks();
        wPiconEditor::hooks() = wPiconEditor::Hooks();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeMainWindow();
        ServiceModul::reset();
        MainWindowWebServerTest::TearDown();
    }

    // Shows tab, and on the preferences pane page, as the user left them.
    void leave(int tab, int page = 0) {
        main->wPreferences1()->setSubTab(page);
        main->ToolsPanel->setValue(tab);
    }
    int tab() const { return main->ToolsPanel->Value(); }
    int prefsPage() const { return main->wPreferences1()->subTab(); }
};

// A desktop login and page, and a phone's page, each bring the settings up; with them in front
// a request changes nothing.
TEST_F(SettingsShownByRequest, EveryRequestShowsTheWebInterfaceSettings) {
    leave(wMain::Control, 2);
    EXPECT_TRUE(logIn().contains("Set-Cookie: VeltranoSession="));
    EXPECT_EQ(tab(), wMain::Preferences);
    EXPECT_EQ(prefsPage(), kWebInterfacePage);

    leave(wMain::EpgTimer, 4);
    EXPECT_TRUE(body(page("WebMovies.html")).contains("<h1>Movies</h1>"));
    EXPECT_EQ(tab(), wMain::Preferences);
    EXPECT_EQ(prefsPage(), kWebInterfacePage);

    leave(wMain::Streaming, 0);
    const QByteArray phone =
        http("GET /mobile/mobilePortal.html HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: "
             "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) Mobile/15E148\r\n\r\n");
    EXPECT_TRUE(body(phone).contains("action=\"loginMobile\"")) << phone.constData();
    EXPECT_EQ(tab(), wMain::Preferences);
    EXPECT_EQ(prefsPage(), kWebInterfacePage);

    // Shown already: no switch runs again.
    QSignalSpy switches(main->ToolsPanel, &TabPanel::Change);
    EXPECT_TRUE(body(page("WebMovies.html")).contains("<h1>Movies</h1>"));
    EXPECT_EQ(switches.count(), 0);
    EXPECT_EQ(prefsPage(), kWebInterfacePage);

    // The page alone, the tab already in front.
    main->wPreferences1()->setSubTab(1);
    page("WebMovies.html");
    EXPECT_EQ(switches.count(), 0);
    EXPECT_EQ(prefsPage(), kWebInterfacePage);
}

// What the user was typing in a pane goes on landing nowhere in the settings shown: the page's
// fields (the web interface's own login among them) do not take the keys.
TEST_F(SettingsShownByRequest, KeysTypedOnAfterTheSwitchStayOutOfTheSettings) {
    auto* field = new QLineEdit(main->wStream1());
    field->show();
    leave(wMain::Streaming, 0);
    ASSERT_TRUE(activateWithFocus(main, field));
    logIn();
    ASSERT_EQ(tab(), wMain::Preferences);
    ASSERT_EQ(prefsPage(), kWebInterfacePage);
    QWidget* focus = main->focusWidget();
    EXPECT_FALSE(main->wPreferences1()->isAncestorOf(focus))
        << (focus ? qPrintable(focus->objectName()) : "none");
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : main, "typed");
    EXPECT_EQ(WebIfModule::shared().WebIfUserName, "admin");
    EXPECT_EQ(WebIfModule::shared().WebIfPassword, "pa&ss=%");
}

// An edit in the service editor that Confirm changes has not stored: the tab stays, the editor
// stays open with the edit, and it is stored afterwards. Confirmed, the next request switches
// and closes the editor as a click would.
TEST_F(SettingsShownByRequest, AnUnconfirmedServiceEditKeepsTheTab) {
    Dreambox::state().BoxOS = "enigma2";
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(QString::fromLatin1(kOneServiceLamedb), false));
    ASSERT_EQ(ServiceModul::state().myServices.size(), 1);
    const auto alpha = ServiceModul::state().myServices.first();
    wBouquets::hooks().askText = [](const QString&, const QString&, const QString&, int) {
        return std::optional<QString>(QStringLiteral("Das Erste"));
    };
    leave(wMain::Bouquets, 2);
    QPointer<wServiceEdit> editor = wServiceEdit::instance();
    editor->init(alpha->ServiceRef());
    ASSERT_TRUE(editor->myService);
    ASSERT_TRUE(waitUntil([] { return Globals::state().ServiceEditWindowIsOpen; }));
    editor->stProvider->onMouseDown(1, 1);
    ASSERT_TRUE(editor->pbSave->isEnabled());

    logIn();
    EXPECT_TRUE(body(page("WebMovies.html")).contains("<h1>Movies</h1>"));
    EXPECT_EQ(tab(), wMain::Bouquets);
    EXPECT_EQ(prefsPage(), kWebInterfacePage); // chosen alone, behind the tab shown
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(editor->stProvider->Text(), "Das Erste");
    EXPECT_TRUE(editor->pbSave->isEnabled());

    editor->pbSave_Action();
    EXPECT_EQ(alpha->Provider, "Das Erste");
    page("WebMovies.html");
    EXPECT_EQ(tab(), wMain::Preferences);
    EXPECT_TRUE(waitUntil([&] { return !editor || !editor->isVisible(); }));
}

// The picon editor runs work that closing it would end: an import (pngquant held until the test
// lets it go) or an upload to the receiver (through a slowed FTP connection). The tab stays, the
// work ends with its result; afterwards a request switches and closes the editor. (Once the
// upload's progress window is up, the page stays too: no click reaches it behind that window.)
TEST_F(SettingsShownByRequest, PiconWorkUnderWayKeepsTheTab) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gate = dir.filePath("go");
    const QString script = dir.filePath("pngquant");
    ASSERT_NO_FATAL_FAILURE(writeHeldPngquant(script, gate));
    QuarnPrefs::SetPref(QStringLiteral("Path_pngquant"), script);
    const QString folder = dir.filePath("picons");
    ASSERT_TRUE(QDir().mkpath(folder));
    QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
    QuarnPrefs::SetPref(QStringLiteral("OtherPiconFolderForEditor"), QString());
    QuarnPrefs::SetPref(QStringLiteral("UploadAllPicons"), true);
    QuarnPrefs::SetPref(QStringLiteral("DeleteBoxPiconsBeforeUpload"), false);
    // A picon of noise (some 24 kB, no compression takes it smaller): seconds through the
    // slowed connection, where the request takes a moment.
    const QString piconName = "1_0_1_ABCD_1_1_C00000_0_0_0.png";
    ASSERT_TRUE(noisePicture(100, 60, 7).save(folder + "/" + piconName, "PNG"));
    const QString picture = dir.filePath("logo.png");
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(picture, "PNG"));
    FakeBox::Options o;
    o.extraArgs << "--ftp-rate"
                << "8000";
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimPiconEditorAt(box);

    const struct {
        const char* work;
        std::function<void(wPiconEditor*)> start;
        std::function<void()> letGo;
        std::function<bool(wPiconEditor*)> ended; // with its result
        bool pageChosen;
    } works[] = {
        {"an import", [&](wPiconEditor* e) { e->DoImportPicture(picture); },
         [&] { QFile(gate).open(QIODevice::WriteOnly); },
         [](wPiconEditor* e) {
             return !e->SourceFile.isEmpty() && e->SourcePicture.size() == QSize(100, 60);
         },
         true},
        {"an upload", [](wPiconEditor* e) { e->bbPutInBox_Action(); }, [] {},
         [&](wPiconEditor*) {
             QFile sent(box.rootPath("/usr/share/enigma2/picon/" + piconName));
             QFile kept(folder + "/" + piconName);
             return sent.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly) &&
                    sent.readAll() == kept.readAll();
         },
         false},
    };
    for (const auto& w : works) {
        SCOPED_TRACE(w.work);
        leave(wMain::Movies, 5);
        QPointer<wPiconEditor> editor = wPiconEditor::instance();
        ASSERT_TRUE(waitUntil([&] { return !editor->busy(); }));
        w.start(editor);
        ASSERT_TRUE(wPiconEditor::holdsRunningWork());

        logIn();
        EXPECT_EQ(tab(), wMain::Movies);
        if (w.pageChosen) {
            EXPECT_EQ(prefsPage(), kWebInterfacePage);
        }
        ASSERT_TRUE(editor && editor->isVisible());

        w.letGo();
        EXPECT_TRUE(waitUntil([&] { return !editor || !wPiconEditor::holdsRunningWork(); }));
        ASSERT_TRUE(editor);
        EXPECT_TRUE(w.ended(editor));
        page("WebMovies.html");
        EXPECT_EQ(tab(), wMain::Preferences);
        EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }));
    }
}

// A list cell being edited in place on the shown pane keeps the tab (hidden, the cell would take
// the half-typed name); the edit goes on and ends as the user ends it.
TEST_F(SettingsShownByRequest, ACellEditedInPlaceKeepsTheTab) {
    auto* list = new Listbox(main->wMovie1());
    list->setColumnCount(1);
    list->AddRow(QStringList{"Old name"});
    list->resize(300, 200);
    list->show();
    leave(wMain::Movies, 3);
    ASSERT_TRUE(activateWithFocus(main, list));
    list->setListIndex(0);
    list->EditCell(0, 0);
    ASSERT_TRUE(waitUntil([&] { return list->ActiveCell() && list->ActiveCell()->hasFocus(); }));
    list->ActiveCell()->selectAll();
    QTest::keyClicks(list->ActiveCell(), "New na");

    logIn();
    EXPECT_EQ(tab(), wMain::Movies);
    EXPECT_EQ(prefsPage(), kWebInterfacePage);
    ASSERT_TRUE(list->ActiveCell());
    EXPECT_EQ(list->Cell(0, 0), "Old name");
    QTest::keyClicks(list->ActiveCell(), "me");
    QTest::keyClick(list->ActiveCell(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return list->Cell(0, 0) == "New name"; })) << list->Cell(0, 0).toStdString();
}

// Behind a modal window (a question waiting in its own event loop, or a sheet) or an open menu
// a click reaches neither the tab nor the page: nothing changes, and the request is answered.
TEST_F(SettingsShownByRequest, BehindAModalWindowOrAMenuNothingChanges) {
    const struct {
        const char* what;
        std::function<void(const std::function<void()>& ask)> around; // runs ask while it is up
    } cases[] = {
        {"a question in its own loop",
         [this](const std::function<void()>& ask) {
             QMessageBox box(QMessageBox::Question, "Veltrano", "Proceed?",
                             QMessageBox::Yes | QMessageBox::No, main);
             box.setWindowModality(Qt::ApplicationModal);
             QTimer::singleShot(0, &box, [&] {
                 ask();
                 box.done(QMessageBox::No);
             });
             box.exec();
         }},
        {"a sheet",
         [this](const std::function<void()>& ask) {
             QMessageBox box(QMessageBox::Question, "Veltrano", "Proceed?",
                             QMessageBox::Yes | QMessageBox::No, main);
             box.setWindowModality(Qt::WindowModal);
             box.open();
             ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
             ask();
         }},
        {"a menu",
         [this](const std::function<void()>& ask) {
             QMenu menu(main);
             menu.addAction("Rename");
             menu.popup(main->mapToGlobal(QPoint(40, 40)));
             ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
             ask();
             menu.close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        leave(wMain::Control, 1);
        QByteArray answer;
        c.around([&] { answer = logIn(); });
        EXPECT_TRUE(body(answer).contains("<h1>Welcome</h1>"));
        EXPECT_EQ(tab(), wMain::Control);
        EXPECT_EQ(prefsPage(), 1);
    }
}

} // namespace
