// What a receiver switch asks, through the real commands: the channel-logging question, the
// question about unsaved bouquet edits with a rename still being typed, and the receiver list of
// the Box page moved by its keys.
#include "AppFixture.h"

#include "bouquets/wBouquets.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "mainwindow/ChannelLogger.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/PreferencesPane.h"
#include "mainwindow/wMain.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Bouquet.h"
#include "receiver/BoxesTable.h"
#include "support/Focus.h"
#include "support/QtPrinting.h"
#include "support/QuestionAnswerer.h"
#include "support/UnreachableReceivers.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"
#include "tools/wPreferences.h"
#include "ui/DropOnRowListbox.h"
#include "webif/WebIfModule.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>

#include <functional>

namespace {

const QString kLost = QStringLiteral("Your unsaved changes in the bouquet editor will be lost.");

class ReceiverSwitchEdits : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        app->Event_Open();
        AppMainWindow::Open();
        w = wMain::instance();
        bouquets = dynamic_cast<wBouquets*>(w->wBouquets1());
        auto* prefsPane = dynamic_cast<PreferencesPane*>(w->wPreferences1());
        ASSERT_TRUE(bouquets && prefsPane);
        prefs = prefsPane->preferences();
        list = prefs->lbBoxes;
        // Past the about page, whose menus hold no receivers.
        w->showBoxesPage();
    }
    void TearDown() override {
        answer.disarm();
        if (w)
            w->logger()->stop();
        AppFixture::TearDown();
    }

    // Five receivers, the third in use, nothing unsaved. They are reached over the internet at
    // a port where nothing listens: no ping, and every request is refused at once.
    void prepare(int inUse = 2) {
        listUnreachableReceivers({"Attic", "Barn", "Cellar", "Den", "Loft"});
        Dreambox::state().OFFLINE = false;
        BoxesTable::instance().setListIndex(inUse);
        w->CreateDreamboxMenu();
        bouquets->SetHasChanged(false);
        ReceiverQueue::waitForIdle();
    }
    void settleChecks() {
        ReceiverQueue::waitForIdle();
        QCoreApplication::processEvents();
        // A message a check left (the receiver's "not found") is closed.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                box->close();
    }
    QString inUse() const { return Dreambox::state().BoxName; }

    // The bouquet editor in front with a settings set of the emulator's opened in it, its first
    // bouquet chosen, nothing unsaved.
    void settingsShown() {
        prefs->rbProgramStartBouquetDoNothing->setValue(true);
        w->ToolsPanel->setValue(wMain::Bouquets);
        const QString from = QStringLiteral(FIXTURES_DIR "/settings/e2-3360");
        const QString copy = files.filePath("e2-3360");
        QDir().mkpath(copy);
        for (const QString& name : QDir(from).entryList(QDir::Files))
            QFile::copy(from + "/" + name, copy + "/" + name);
        BouquetsModule::OpenSettingsFolder(copy, false);
        bouquets->UpdateAllServicesListbox();
        ASSERT_TRUE(waitUntil([this] { return !bouquets->isFilling(); }));
        // The reading's progress, as the editor's own opening closes it.
        Globals::CloseInfoWindow();
        bouquets->lbUserBouquet->setListIndex(0);
        ASSERT_GT(bouquets->lbUserChannels->ListCount(), 0);
        ASSERT_GT(bouquets->lbAllServices->ListCount(), 0);
        bouquets->SetHasChanged(false);
    }

    // A page of the web interface, logged in, as the browser asks for it from the server's
    // own pages.
    QByteArray webPage(const QByteArray& method, const QByteArray& path, const QByteArray& body = {}) {
        QByteArray got;
        bool done = false;
        const QByteArray request = method + " /" + path +
                                   " HTTP/1.1\r\nHost: x\r\nSec-Fetch-Site: same-origin\r\n" +
                                   (webCookie.isEmpty() ? QByteArray() : "Cookie: " + webCookie + "\r\n") +
                                   "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        WebIfModule::answerRawRequest(request, "127.0.0.1", false, [&](const QByteArray& a) {
            got = a;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; })) << path.constData();
        return got;
    }
    void webLogin() {
        WebIfModule::shared().WebIfUserName = "admin";
        WebIfModule::shared().WebIfPassword = "pw";
        const QByteArray login = webPage("POST", "login", "user=admin&password=pw");
        const qsizetype at = login.indexOf("Set-Cookie: ");
        ASSERT_GE(at, 0) << login.constData();
        webCookie = login.mid(at + 12, login.indexOf(';', at + 12) - at - 12);
    }

    wMain* w = nullptr;
    wBouquets* bouquets = nullptr;
    wPreferences* prefs = nullptr;
    Listbox* list = nullptr;
    QuestionAnswerer answer;
    QTemporaryDir files;
    QByteArray webCookie;
};

} // namespace

// A key that moves the row of the Box page's receiver list, with unsaved bouquet edits: the
// question comes once; Cancel (Escape) puts the row of the receiver in use back at once, and the
// receiver stays; the action goes to the receiver of the row the key chose.
TEST_F(ReceiverSwitchEdits, AKeyInTheReceiverListAsksOnceAndCancelPutsTheRowBack) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString chosen;
    } keys[] = {
        {"Up", Qt::Key_Up, {}, "Barn"},           {"Down", Qt::Key_Down, {}, "Den"},
        {"Home", Qt::Key_Home, {}, "Attic"},      {"End", Qt::Key_End, {}, "Loft"},
        {"Page Up", Qt::Key_PageUp, {}, "Attic"}, {"Page Down", Qt::Key_PageDown, {}, "Loft"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        prepare();
        ASSERT_TRUE(activateWithFocus(w, list));
        bouquets->SetHasChanged(true);
        const QString question = QStringLiteral("Switch to \"%1\"?").arg(k.chosen);

        answer.type({Qt::Key_Escape});
        QTest::keyClick(w->windowHandle(), k.key, k.modifiers);
        settleChecks();
        ASSERT_EQ(answer.asked.size(), 1);
        EXPECT_EQ(answer.asked[0].text, question);
        EXPECT_EQ(answer.asked[0].explanation, kLost);
        EXPECT_EQ(list->ListIndex(), 2) << "the row of the receiver in use is back";
        EXPECT_EQ(BoxesTable::instance().ListIndex(), 2);
        EXPECT_EQ(inUse(), "Cellar");
        EXPECT_TRUE(bouquets->HasChanged);

        int switches = 0;
        const QMetaObject::Connection counted = QObject::connect(
            &BoxesTable::instance(), &BoxesTable::selectionChanged, [&switches](int) { ++switches; });
        answer.type({Qt::Key_S});
        QTest::keyClick(w->windowHandle(), k.key, k.modifiers);
        settleChecks();
        QObject::disconnect(counted);
        ASSERT_EQ(answer.asked.size(), 1);
        EXPECT_EQ(answer.asked[0].text, question);
        EXPECT_EQ(switches, 1) << "the panes start afresh once";
        EXPECT_EQ(inUse(), k.chosen);
        EXPECT_EQ(list->ListIndex(), BoxesTable::instance().ListIndex());
        EXPECT_FALSE(bouquets->HasChanged);
        answer.disarm();
    }
}

// While channel logging runs, a receiver chosen by its key asks first whether to stop the
// logging, with Yes as the default: Return there goes on. The question about unsaved bouquet
// edits follows with Cancel as its default, and the logging stops only after both.
TEST_F(ReceiverSwitchEdits, ReturnAtTheChannelLoggingQuestionGoesOnToTheQuestionAboutEdits) {
    const QString logging = LanguageConstants::kSwitchingBoxStopsChannelLogging() + "\n" +
                            LanguageConstants::kDoYouWantToProceed();
    const QString yes = LanguageConstants::kAnswerYes().remove('&');
    const struct {
        const char* name;
        bool unsaved;
        // The question asked second, and the receiver in use afterwards.
        QString second;
        QString inUseAfter;
    } cases[] = {
        {"nothing unsaved", false, {}, "Barn"},
        {"unsaved bouquet edits", true, "Switch to \"Barn\"?", "Cellar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        ASSERT_TRUE(activateWithFocus(w, nullptr));
        const QString log = files.filePath(QStringLiteral("channels-%1.txt").arg(c.unsaved));
        ASSERT_TRUE(w->logger()->start(log));
        bouquets->SetHasChanged(c.unsaved);

        answer.type(c.unsaved ? QList<Qt::Key>{Qt::Key_Return, Qt::Key_Return}
                             : QList<Qt::Key>{Qt::Key_Return});
        QTest::keyClick(w->windowHandle(), Qt::Key_2, Qt::ControlModifier);
        settleChecks();
        ASSERT_EQ(answer.asked.size(), c.unsaved ? 2 : 1);
        EXPECT_EQ(answer.asked[0].text, logging);
        EXPECT_EQ(answer.asked[0].defaultCaption, yes);
        if (c.unsaved) {
            EXPECT_EQ(answer.asked[1].text, c.second);
            EXPECT_EQ(answer.asked[1].defaultCaption, "Cancel");
        }
        EXPECT_EQ(inUse(), c.inUseAfter);
        EXPECT_EQ(w->logger()->isRunning(), c.unsaved) << "the logging stops only when the switch goes on";
        EXPECT_EQ(bouquets->HasChanged, c.unsaved);
        EXPECT_EQ(w->logger()->ChannelLogFile, log);
        EXPECT_TRUE(QFile::exists(log));
        answer.disarm();
        w->logger()->stop();
    }
}

// A name typed in place (Ctrl+R) and not yet ended is unsaved work: every road that switches the
// receiver, and the quit, ends it first as a click elsewhere does, and asks. Cancel keeps the
// typed name, marked unsaved; going on drops it with the other changes. A web page's receiver
// choice, which asks nothing on the desktop, keeps the receiver and leaves the typing as it is.
TEST_F(ReceiverSwitchEdits, ANameBeingTypedInPlaceIsAskedAboutBeforeAReceiverSwitch) {
    struct Editor {
        const char* name;
        DropOnRowListbox* list;
        // The name the row's own object carries.
        std::function<QString()> named;
    };
    const Editor editors[] = {
        {"a bouquet", bouquets->lbUserBouquet, [this] { return bouquets->bouquetAt(0)->Name; }},
        {"a channel of the bouquet", bouquets->lbUserChannels, [this] { return bouquets->entryAt(0)->Name; }},
        {"a service of all channels", bouquets->lbAllServices,
         [this] { return bouquets->serviceAt(0)->Name; }},
    };
    QMenu* boxMenu = MenuBar1::menu(w->menuBar(), "DreamboxMenu");
    ASSERT_TRUE(boxMenu);
    int quits = 0;
    const auto quit = wMain::hooks().quitApplication;
    wMain::hooks().quitApplication = [&] { ++quits; };
    const auto restoreQuit = qScopeGuard([quit] { wMain::hooks().quitApplication = quit; });
    QByteArray page;
    struct Road {
        const char* name;
        std::function<void()> run;
        // The question, and the key that goes on there (none: only Cancel is tried); an empty
        // question: none is asked.
        QString question;
        Qt::Key goOn;
    };
    const Road roads[] = {
        {"Ctrl+2", [&] { QTest::keyClick(w->windowHandle(), Qt::Key_2, Qt::ControlModifier); },
         "Switch to \"Barn\"?", Qt::Key_S},
        {"the Box menu",
         [&] {
             boxMenu->popup(w->mapToGlobal(QPoint(40, 40)));
             ASSERT_TRUE(waitUntil([&] { return boxMenu->isVisible(); }));
             QAction* barn = MenuBar1::item(w->menuBar(), "DreamboxBox", 1);
             WindowMouse::click(boxMenu, boxMenu->actionGeometry(barn).center());
         },
         "Switch to \"Barn\"?", Qt::Key_S},
        {"Ctrl+Q", [&] { QTest::keyClick(w->windowHandle(), Qt::Key_Q, Qt::ControlModifier); },
         LanguageConstants::kReallyQuitApplication(), Qt::Key_unknown},
        {"a receiver profile file opened from outside",
         [&] {
             const QString profiles = files.filePath("Box Profiles.vlt");
             QFile f(profiles);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.close();
             app->Event_OpenDocument(profiles);
         },
         "Replace your receivers with the ones in \"Box Profiles.vlt\"?", Qt::Key_unknown},
        {"the web TV page's receiver choice",
         [&] { page = webPage("GET", "SelectBox?box=1"); },
         {},
         Qt::Key_unknown},
    };

    for (const Editor& e : editors) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(e.name) + ", " + road.name);
            prepare();
            settingsShown();
            webLogin();
            // The TV page as the browser shows it before a receiver is chosen there.
            ASSERT_TRUE(webPage("GET", "WebTv.html").startsWith("HTTP/1.1 200"));
            // A web request shows the web interface's settings: the user goes back to the editor.
            w->ToolsPanel->setValue(wMain::Bouquets);
            const QString before = e.named();
            const auto typeName = [&](const char* typed) {
                ASSERT_TRUE(activateWithFocus(w, e.list));
                e.list->setListIndex(0);
                QTest::keyClick(w->windowHandle(), Qt::Key_R, Qt::ControlModifier);
                ASSERT_TRUE(waitUntil([&] { return e.list->ActiveCell() != nullptr; }))
                    << "the rename started";
                QTest::keyClicks(e.list->ActiveCell(), typed);
                ASSERT_FALSE(bouquets->HasChanged) << "nothing is taken while it is typed";
            };

            typeName("Mine");
            answer.type(road.question.isEmpty() ? QList<Qt::Key>{} : QList<Qt::Key>{Qt::Key_Escape});
            road.run();
            settleChecks();
            EXPECT_EQ(inUse(), "Cellar");
            EXPECT_EQ(quits, 0);
            if (road.question.isEmpty()) {
                EXPECT_TRUE(answer.asked.isEmpty());
                EXPECT_TRUE(page.contains("unsaved bouquet changes")) << page.constData();
                ASSERT_NE(e.list->ActiveCell(), nullptr) << "the typing goes on";
                EXPECT_EQ(e.list->ActiveCell()->text(), "Mine");
                EXPECT_EQ(e.named(), before);
                QTest::keyClick(e.list->ActiveCell(), Qt::Key_Return);
                EXPECT_TRUE(waitUntil([&] { return e.list->ActiveCell() == nullptr; }));
            } else {
                ASSERT_EQ(answer.asked.size(), 1);
                EXPECT_EQ(answer.asked[0].text, road.question);
                EXPECT_TRUE(answer.asked[0].explanation.endsWith(kLost) ||
                            answer.asked[0].explanation.contains(
                                LanguageConstants::kSettingsInBouquetToolHasChanged()))
                    << answer.asked[0].explanation.toStdString();
                EXPECT_EQ(e.list->ActiveCell(), nullptr) << "the rename was ended";
            }
            EXPECT_EQ(e.list->Cell(0, 0), "Mine");
            EXPECT_EQ(e.named(), "Mine") << "the typed name is kept";
            EXPECT_TRUE(bouquets->HasChanged);
            EXPECT_TRUE(w->isWindowModified());
            answer.disarm();
            if (road.goOn == Qt::Key_unknown)
                continue;

            // Another name than the one kept above, so that ending the typing changes it.
            bouquets->SetHasChanged(false);
            typeName("Ours");
            answer.type({road.goOn});
            road.run();
            settleChecks();
            ASSERT_EQ(answer.asked.size(), 1);
            EXPECT_EQ(answer.asked[0].text, road.question);
            EXPECT_EQ(inUse(), "Barn");
            EXPECT_FALSE(bouquets->HasChanged);
            answer.disarm();
        }
    }

    // A rename left as it was, and nothing else changed: where ending it changes nothing, as in
    // the bouquet's channels, the switch asks nothing; the bouquet list and all channels take
    // the name again and mark the editor changed, as a click elsewhere does, so there it asks.
    for (const Editor& e : editors) {
        SCOPED_TRACE(std::string(e.name) + ", untouched");
        const bool asks = e.list != bouquets->lbUserChannels;
        prepare();
        settingsShown();
        ASSERT_TRUE(activateWithFocus(w, e.list));
        e.list->setListIndex(0);
        QTest::keyClick(w->windowHandle(), Qt::Key_R, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return e.list->ActiveCell() != nullptr; }));
        answer.type(asks ? QList<Qt::Key>{Qt::Key_Escape} : QList<Qt::Key>{});
        QTest::keyClick(w->windowHandle(), Qt::Key_2, Qt::ControlModifier);
        settleChecks();
        ASSERT_EQ(answer.asked.size(), asks ? 1 : 0);
        EXPECT_EQ(inUse(), asks ? "Cellar" : "Barn");
        EXPECT_EQ(e.list->ActiveCell(), nullptr);
        EXPECT_EQ(bouquets->HasChanged, asks);
        answer.disarm();
    }
}
