// Every command that starts the panes afresh for a receiver, run while the bouquet editor holds
// unsaved changes: each asks first, Cancel leaves everything as it was, and going on drops the
// changes as the question said.
#include "AppFixture.h"

#include "bouquets/wBouquets.h"
#include "mainwindow/ChannelLogger.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/PreferencesPane.h"
#include "mainwindow/wMain.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Bouquet.h"
#include "receiver/BoxesTable.h"
#include "core/LanguageConstants.h"
#include "support/Focus.h"
#include "support/HeldReceiverQueue.h"
#include "support/LeftoverMessages.h"
#include "support/QuestionAnswerer.h"
#include "support/UnreachableReceivers.h"
#include "support/SystemMouse.h"
#include "support/Wait.h"
#include "support/WindowManagerDisplay.h"
#include "support/WindowMouse.h"
#include "tools/wPreferences.h"
#include "ui/DropOnRowListbox.h"
#include "platform/ui/RadioButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <functional>

namespace {

const QString kLost = QStringLiteral("Your unsaved changes in the bouquet editor will be lost.");

class UnsavedBouquetEdits : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        app->Event_Open();
        AppMainWindow::Open();
        w = wMain::instance();
        bouquets = dynamic_cast<wBouquets*>(w->wBouquets1());
        prefsPane = dynamic_cast<PreferencesPane*>(w->wPreferences1());
        ASSERT_TRUE(bouquets && prefsPane);
        prefs = prefsPane->preferences();
        w->showBoxesPage();
        ASSERT_TRUE(activateWithFocus(w, prefs->lbBoxes));
    }
    void TearDown() override {
        answer.disarm();
        closeLeftoverMessages();
        AppFixture::TearDown();
    }

    // Three receivers, the first in use, and an edit of the bouquet editor not saved. The
    // receivers are reached over the internet at a port where nothing listens: no ping, and
    // every request is refused at once.
    void prepare() {
        listUnreachableReceivers({"Attic", "Cellar", "Loft"});
        Dreambox::state().OFFLINE = false;
        BoxesTable::instance().setListIndex(0);
        w->CreateDreamboxMenu();
        bouquets->SetHasChanged(true);
        ASSERT_TRUE(w->isWindowModified());
    }
    // The bouquet editor in front with one bouquet, "Favourites", chosen and nothing unsaved.
    std::shared_ptr<Bouquet> oneBouquetShown() {
        prefs->rbProgramStartBouquetDoNothing->setValue(true);
        w->ToolsPanel->setValue(wMain::Bouquets);
        auto favourites = std::make_shared<Bouquet>();
        favourites->Name = "Favourites";
        favourites->Service = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet";
        Dreambox::state().UserTvBouquet = {favourites};
        bouquets->PutUserTvBouquetsInListbox();
        bouquets->lbUserBouquet->setListIndex(0);
        bouquets->SetHasChanged(false);
        return favourites;
    }
    QStringList receivers() const { return BoxesTable::instance().names(); }
    void clickRow(int row) {
        Listbox* list = prefs->lbBoxes;
        WindowMouse::click(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
    }

    wMain* w = nullptr;
    wBouquets* bouquets = nullptr;
    PreferencesPane* prefsPane = nullptr;
    wPreferences* prefs = nullptr;
    QuestionAnswerer answer;
    QTemporaryDir files;
    QStringList checks;
};

} // namespace

// Each road through its real command (menu item, key, click): its question comes before
// anything changes; Cancel keeps the receiver in use, the list, the page, the Box menu
// and the changes, and checks no receiver; the action goes on and the changes go.
TEST_F(UnsavedBouquetEdits, EveryRoadThatStartsThePanesAfreshAsksFirst) {
    const QString profiles = files.filePath("Two.vlt");
    {
        QFile f(profiles);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Garage,127.0.0.1,9,root,,,enigma2,1,9\rShed,127.0.0.1,9,root,,,enigma2,1,9");
    }
    prefs->hooks.chooseImportFile = [&] { return profiles; };

    struct Road {
        const char* name;
        std::function<void()> run;
        // Questions of the road's own before this one (answered Yes).
        QStringList before;
        QString question;
        QString action;
        // After going on: the receivers and the one in use.
        QStringList receiversAfter;
        QString inUseAfter;
        // Run with the receiver in use marked offline (a removal checks the next one then).
        bool offline = false;
    };
    const QStringList three{"Attic", "Cellar", "Loft"};
    const Road roads[] = {
        {"Box menu", [&] { MenuBar1::item(w->menuBar(), "DreamboxBox", 1)->trigger(); }, {},
         "Switch to \"Cellar\"?", "Switch", three, "Cellar"},
        {"Ctrl+3", [&] { QTest::keyClick(w->windowHandle(), Qt::Key_3, Qt::ControlModifier); }, {},
         "Switch to \"Loft\"?", "Switch", three, "Loft"},
        {"Box menu, the receiver in use", [&] { MenuBar1::item(w->menuBar(), "DreamboxBox", 0)->trigger(); },
         {}, "Switch to \"Attic\"?", "Switch", three, "Attic"},
        {"a row of the receiver list", [&] { clickRow(2); }, {}, "Switch to \"Loft\"?", "Switch", three, "Loft"},
        {"the list's +", [&] { WindowMouse::click(prefs->bbAddBox); }, {},
         "Add the receiver \"Box 4\" and switch to it?", "Add", three + QStringList{"Box 4"}, "Box 4"},
        {"File > New", [&] { MenuBar1::item(w->menuBar(), "FileNew")->trigger(); }, {},
         "Add the receiver \"Box 4\" and switch to it?", "Add", three + QStringList{"Box 4"}, "Box 4"},
        {"the list's -", [&] { WindowMouse::click(prefs->bbRemoveBox); }, {"Yes"},
         "Remove \"Attic\" and switch to \"Cellar\"?", "Remove", {"Cellar", "Loft"}, "Cellar"},
        {"the list's -, offline", [&] { WindowMouse::click(prefs->bbRemoveBox); }, {"Yes"},
         "Remove \"Attic\" and switch to \"Cellar\"?", "Remove", {"Cellar", "Loft"}, "Cellar", true},
        {"Backspace in the list",
         [&] {
             prefs->lbBoxes->setFocus();
             QTest::keyClick(w->windowHandle(), Qt::Key_Backspace);
         },
         {"Yes"}, "Remove \"Attic\" and switch to \"Cellar\"?", "Remove", {"Cellar", "Loft"}, "Cellar"},
        {"File > Import Box Profiles...", [&] { MenuBar1::item(w->menuBar(), "FileImport")->trigger(); }, {},
         "Import the receivers of \"Two.vlt\"?", "Import", {"Garage", "Shed"}, "Garage"},
        {"Check Box", [&] { WindowMouse::click(prefs->bbCheckBox); }, {}, "Check \"Attic\"?", "Check", three,
         "Attic"},
    };
    // Every receiver check the program starts, by the receiver it checks.
    const auto check = wMain::hooks().checkBoxAvailable;
    wMain::hooks().checkBoxAvailable = [this, check](std::function<void(bool)> done) {
        checks << Dreambox::state().BoxName;
        check(std::move(done));
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        prepare();
        Dreambox::state().OFFLINE = road.offline;
        const QString title = w->windowTitle();
        const QPointer<QAction> menuItem = MenuBar1::item(w->menuBar(), "DreamboxBox", 1);
        ASSERT_TRUE(menuItem);
        checks.clear();

        answer.click(road.before + QStringList{"Cancel"});
        road.run();
        ASSERT_EQ(answer.asked.size(), road.before.size() + 1);
        EXPECT_EQ(answer.asked.last().textAndExplanation(), (QStringList{road.question, kLost}));
        EXPECT_EQ(receivers(), three);
        EXPECT_EQ(BoxesTable::instance().ListIndex(), 0);
        EXPECT_EQ(prefs->lbBoxes->ListIndex(), 0) << "the list shows the receiver in use";
        EXPECT_EQ(Dreambox::state().BoxName, "Attic");
        EXPECT_EQ(Dreambox::state().OFFLINE, road.offline);
        EXPECT_TRUE(bouquets->HasChanged);
        EXPECT_TRUE(w->isWindowModified());
        EXPECT_EQ(w->windowTitle(), title);
        EXPECT_TRUE(checks.isEmpty()) << "no receiver is checked: " << qPrintable(checks.join(", "));
        EXPECT_EQ(MenuBar1::item(w->menuBar(), "DreamboxBox", 1), menuItem.data()) << "the Box menu stays";

        answer.click(road.before + QStringList{road.action});
        road.run();
        EXPECT_EQ(answer.asked.size(), road.before.size() + 1);
        EXPECT_TRUE(waitUntil([&] { return !bouquets->HasChanged; })) << "what the question said would go";
        EXPECT_FALSE(w->isWindowModified());
        EXPECT_EQ(receivers(), road.receiversAfter);
        EXPECT_EQ(Dreambox::state().BoxName, road.inUseAfter);
        answer.disarm();
        ReceiverQueue::waitForIdle();
        // A message the road left (the check's "not found") is closed.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                box->close();
    }
}

namespace {
// Set in the child run below only.
constexpr const char* kFailOnPurpose = "VELTRANO_TEST_FAIL_WITH_A_MESSAGE_UP";
} // namespace

// A case that fails while the check's message is still up fails its test alone: the test binary
// neither crashes as the windows go nor hangs, and the next test runs and passes.
TEST(UnsavedBouquetEditsFailing, AFailedCaseEndsItsTestAndTheNextOneRuns) {
    if (qEnvironmentVariableIsSet(kFailOnPurpose))
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFailOnPurpose), QStringLiteral("1"));
    // Folders of its own, and no report of this run written over.
    for (const char* name : {"VELTRANO_CONFIG_DIR", "VELTRANO_TEMP_ROOT", "GTEST_OUTPUT", "VELTRANO_SKIP_LOG"})
        env.remove(QString::fromLatin1(name));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=UnsavedBouquetEdits.FailingOnPurpose*:"
                              "UnsavedBouquetEdits.WithNothingUnsavedNoRoadAsks")});
    // The bound only keeps a run that hangs from outliving this test.
    if (!run.waitForFinished(4 * kEventWaitMs)) {
        run.kill();
        run.waitForFinished(-1);
        FAIL() << "the run did not end: " << run.readAll().toStdString();
    }
    const QByteArray output = run.readAll();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(run.exitCode(), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("[  FAILED  ] UnsavedBouquetEdits.FailingOnPurposeWithTheChecksMessageUp"))
        << output.toStdString();
    EXPECT_TRUE(output.contains("[       OK ] UnsavedBouquetEdits.WithNothingUnsavedNoRoadAsks"))
        << output.toStdString();
}

TEST_F(UnsavedBouquetEdits, FailingOnPurposeWithTheChecksMessageUp) {
    if (!qEnvironmentVariableIsSet(kFailOnPurpose))
        return; // only in the run above
    prepare();
    bouquets->SetHasChanged(false);
    WindowMouse::click(prefs->bbCheckBox);
    const auto messageUp = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(top) && top->isVisible())
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(messageUp)) << "the check's end tells it found nothing";
    FAIL() << "on purpose, with the message up";
}

// With nothing unsaved the roads ask nothing of their own.
TEST_F(UnsavedBouquetEdits, WithNothingUnsavedNoRoadAsks) {
    prepare();
    bouquets->SetHasChanged(false);
    answer.click({});
    MenuBar1::item(w->menuBar(), "DreamboxBox", 1)->trigger();
    clickRow(2);
    WindowMouse::click(prefs->bbAddBox);
    EXPECT_TRUE(answer.asked.isEmpty());
    EXPECT_EQ(receivers(), (QStringList{"Attic", "Cellar", "Loft", "Box 4"}));
    EXPECT_EQ(Dreambox::state().BoxName, "Box 4");
}

// While channel logging runs, the Box menu asks its own question first, word for word, then
// this one; Cancel on the second keeps the logging running and the receiver.
TEST_F(UnsavedBouquetEdits, TheChannelLoggingQuestionComesFirst) {
    prepare();
    logFileChoice = files.filePath("channels.log");
    ASSERT_TRUE(w->logger()->start(logFileChoice));
    const QStringList logging{LanguageConstants::kSwitchingBoxStopsChannelLogging() + "\n" +
                                  LanguageConstants::kDoYouWantToProceed(),
                              QString()};

    answer.click({"Yes", "Cancel"});
    MenuBar1::item(w->menuBar(), "DreamboxBox", 1)->trigger();
    ASSERT_EQ(answer.asked.size(), 2);
    EXPECT_EQ(answer.asked[0].textAndExplanation(), logging);
    EXPECT_EQ(answer.asked[1].textAndExplanation(), (QStringList{"Switch to \"Cellar\"?", kLost}));
    EXPECT_TRUE(w->logger()->isRunning());
    EXPECT_EQ(Dreambox::state().BoxName, "Attic");
    EXPECT_TRUE(bouquets->HasChanged);

    // No on the first asks nothing more.
    answer.click({"No"});
    MenuBar1::item(w->menuBar(), "DreamboxBox", 1)->trigger();
    EXPECT_EQ(answer.asked.size(), 1);
    EXPECT_TRUE(w->logger()->isRunning());

    answer.click({"Yes", "Switch"});
    MenuBar1::item(w->menuBar(), "DreamboxBox", 1)->trigger();
    EXPECT_EQ(answer.asked.size(), 2);
    EXPECT_FALSE(w->logger()->isRunning());
    EXPECT_EQ(Dreambox::state().BoxName, "Cellar");
    EXPECT_FALSE(bouquets->HasChanged);
}

// A rename in place cancelled with Escape leaves the bouquets unmarked, also after the Edit menu
// was opened and its Cut chosen with nothing selected (by the menu and by its key); one ended
// with Return marks them, even with the name unchanged.
TEST_F(UnsavedBouquetEdits, ARenameCancelledWithEscapeMarksNothing) {
    prepare();
    const std::shared_ptr<Bouquet> favourites = oneBouquetShown();
    DropOnRowListbox* list = bouquets->lbUserBouquet;
    ASSERT_TRUE(activateWithFocus(w, list));
    QAction* cut = MenuBar1::item(w->menuBar(), "EditCut");
    QMenu* edit = MenuBar1::menu(w->menuBar(), "EditMenu");
    ASSERT_TRUE(cut && edit);

    const auto startRename = [&] {
        QTest::keyClick(w->windowHandle(), Qt::Key_R, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return list->ActiveCell() != nullptr; })) << "the rename started";
        QTest::keyClick(w->windowHandle(), Qt::Key_End);
    };
    const std::pair<const char*, std::function<void()>> cuts[] = {
        {"Edit > Cut",
         [&] {
             edit->popup(w->mapToGlobal(QPoint(10, 10)));
             ASSERT_TRUE(waitUntil([&] { return edit->isVisible(); }));
             cut->trigger();
             edit->hide();
             // The window in front again, as when a menu closes.
             ASSERT_TRUE(activateWithFocus(w, nullptr));
         }},
        {"its key", [&] { QTest::keyClick(w->windowHandle(), Qt::Key_X, Qt::ControlModifier); }},
    };
    for (const auto& [name, doCut] : cuts) {
        SCOPED_TRACE(name);
        startRename();
        doCut();
        ASSERT_NE(list->ActiveCell(), nullptr) << "the rename goes on";
        QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return list->ActiveCell() == nullptr; }));
        EXPECT_EQ(favourites->Name, "Favourites");
        EXPECT_EQ(list->Cell(0, 0), "Favourites");
        EXPECT_FALSE(bouquets->HasChanged);
        EXPECT_FALSE(w->isWindowModified());
        EXPECT_FALSE(w->runningJobs().bouquetsChanged) << "the quit asks nothing about them";
    }

    startRename();
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return list->ActiveCell() == nullptr; }));
    EXPECT_EQ(favourites->Name, "Favourites");
    EXPECT_TRUE(bouquets->HasChanged);
    EXPECT_TRUE(w->isWindowModified());
}

// The same under a real window manager, as a user does it: Ctrl+R and End typed on the X server's
// keyboard, the Edit menu's title and its Cut clicked with its pointer, then Escape. The menu
// takes the pointer and the keyboard while it is open; offscreen, nothing takes them.
TEST(UnsavedBouquetEditsUnderAWindowManager, ARenameCancelledAfterTheEditMenuMarksNothing) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("UnsavedBouquetEdits.OnDisplay*"), 1);
}

TEST_F(UnsavedBouquetEdits, OnDisplayARenameCancelledAfterTheEditMenuMarksNothing) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    SystemKeyboard keyboard;
    SystemMouse mouse;
    ASSERT_TRUE(keyboard.missing().isEmpty()) << keyboard.missing().toStdString();
    ASSERT_TRUE(mouse.missing().isEmpty()) << mouse.missing().toStdString();
    prepare();
    const std::shared_ptr<Bouquet> favourites = oneBouquetShown();
    DropOnRowListbox* list = bouquets->lbUserBouquet;
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, kEventWaitMs));
    list->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));
    QAction* cut = MenuBar1::item(w->menuBar(), "EditCut");
    QMenu* edit = MenuBar1::menu(w->menuBar(), "EditMenu");
    ASSERT_TRUE(cut && edit);

    keyboard.press('r', true);
    ASSERT_TRUE(waitUntil([&] { return list->ActiveCell() != nullptr; })) << "the rename started";
    constexpr unsigned long kEnd = 0xff57;
    keyboard.press(kEnd);
    QMenuBar* bar = w->menuBar();
    mouse.click(bar->mapToGlobal(bar->actionGeometry(edit->menuAction()).center()));
    ASSERT_TRUE(waitUntil([&] { return edit->isVisible(); })) << "the Edit menu opened";
    ASSERT_TRUE(cut->isEnabled());
    mouse.click(edit->mapToGlobal(edit->actionGeometry(cut).center()));
    ASSERT_TRUE(waitUntil([&] { return !edit->isVisible(); })) << "Cut closed the menu";
    ASSERT_NE(list->ActiveCell(), nullptr) << "the rename goes on";
    keyboard.press(SystemKeyboard::kEscape);
    EXPECT_TRUE(waitUntil([&] { return list->ActiveCell() == nullptr; }));
    EXPECT_EQ(favourites->Name, "Favourites");
    EXPECT_EQ(list->Cell(0, 0), "Favourites");
    EXPECT_FALSE(bouquets->HasChanged);
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_FALSE(w->runningJobs().bouquetsChanged) << "the quit asks nothing about them";
}

// The check's end starts the panes afresh: changes made while it ran are asked about then, also
// where the user had agreed at its start to drop the changes made before, and Cancel stores
// nothing of it.
TEST_F(UnsavedBouquetEdits, ChangesMadeWhileTheCheckRunsAreAskedAboutAtItsEnd) {
    const QStringList question{"Check \"Attic\"?", kLost};
    const struct {
        const char* name;
        bool unsavedAtStart;
        QStringList answers;
    } cases[] = {
        {"nothing unsaved at its start", false, {"Cancel"}},
        {"agreed at its start", true, {"Check", "Cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        bouquets->SetHasChanged(c.unsavedAtStart);
        answer.click(c.answers);
        {
            // The edit comes while the check runs: it waits behind the hold until then.
            HeldReceiverQueue hold;
            WindowMouse::click(prefs->bbCheckBox);
            EXPECT_EQ(answer.asked.size(), c.unsavedAtStart ? 1 : 0);
            bouquets->SetHasChanged(true);
        }
        ASSERT_TRUE(waitUntil([&] { return answer.asked.size() == c.answers.size(); }));
        EXPECT_EQ(answer.asked.last().textAndExplanation(), question);
        ReceiverQueue::waitForIdle();
        QCoreApplication::processEvents();
        EXPECT_TRUE(bouquets->HasChanged);
        EXPECT_FALSE(Dreambox::state().OFFLINE) << "the receiver it did not find is not marked offline";
        EXPECT_EQ(BoxesTable::instance().Cell(0, 21), QString()) << "no cell written";
        EXPECT_EQ(closeLeftoverMessages(), QStringList()) << "no message of its end";
    }
}
