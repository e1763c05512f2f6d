// The bouquet editor's windows in the running program, driven by the keys and clicks a user
// gives: the close key of its tool windows, Find, Find Next and the text size in its sheets
// and in the comparison window, and a picture dropped from the picon editor.
#include "layout/AppWithReceiver.h"
#include "support/Focus.h"
#include "support/Wait.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTest>

#include "bouquets/RowTags.h"
#include "bouquets/wBouquets.h"
#include "bouquets/wChannelSelection.h"
#include "bouquets/wCompareServices.h"
#include "bouquets/wDeleteSatTer.h"
#include "bouquets/wEditFile.h"
#include "bouquets/wImportBouquet.h"
#include "bouquets/wRemoveSatellites.h"
#include "bouquets/wSelectProviderOrSatellite.h"
#include "bouquets/wServiceEdit.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "movies/wMovie.h"
#include "picons/PiconNames.h"
#include "picons/wPiconEditor.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"
#include "receiver/PatientTelnet.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/UndoEditField.h"
#include "ui/wFindInListBox.h"

namespace {

class EditorWindows : public AppWithReceiver {
protected:
    void SetUp() override {
        AppWithReceiver::SetUp();
        main = wMain::instance();
        main->ToolsPanel->setValue(wMain::Bouquets); // the user picks the tab
        settle();
        bouquets = pane<wBouquets>(main, wMain::Bouquets);
        ASSERT_TRUE(bouquets);
    }
    // Gets the receiver's settings with the button, as the user does.
    void getSettings() {
        bool loaded = false;
        QObject::connect(bouquets, &wBouquets::settingsLoaded, bouquets, [&loaded](bool) { loaded = true; });
        QTest::mouseClick(bouquets->bbGetFromBox, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return loaded && !bouquets->isFilling(); }));
        settle();
        ASSERT_GT(bouquets->lbAllServices->ListCount(), 0);
    }
    static bool activate(QWidget* w, QWidget* focus) { return activateWithFocus(w, focus); }
    // Opens a window that waits in a modal loop of its own, from the event loop, runs check on
    // it once it shows and closes it if check left it open.
    template <class W>
    void withModal(const std::function<void()>& open, const std::function<void(W*)>& check) {
        bool done = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            W* found = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = dynamic_cast<W*>(w); t && t->isVisible())
                    found = t;
            if (!found)
                return;
            poll.stop();
            QPointer<W> alive(found);
            check(found);
            if (alive && alive->isVisible())
                alive->close();
            done = true;
        });
        poll.start();
        QTimer::singleShot(0, open);
        ASSERT_TRUE(waitUntil([&] { return done; }));
        settle();
    }
    // The find-in-list window that is shown (asking its accessor would move it).
    static wFindInListBox* shownFindBar() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* bar = qobject_cast<wFindInListBox*>(w); bar && bar->isVisible())
                return bar;
        return nullptr;
    }
    // The find-in-list window that Ctrl+F opened for the list: in front, and what the user
    // types there selects the matching row of the list; Escape closes it and gives the focus
    // back to the list, in its own window.
    static void expectFindFor(Listbox* list) {
        ASSERT_TRUE(waitUntil([] { return shownFindBar() != nullptr; })) << "Ctrl+F opened the find window";
        wFindInListBox* bar = shownFindBar();
        EXPECT_EQ(bar->myListBox(), list);
        ASSERT_TRUE(waitUntil([bar] { return QApplication::activeWindow() == bar; }))
            << "the user can type in it";
        const int last = list->ListCount() - 1;
        ASSERT_GE(last, 0);
        const QString wanted = list->Cell(last, 0);
        list->setListIndex(-1);
        QTest::keyClicks(bar->efSearchText, wanted);
        ASSERT_GE(list->ListIndex(), 0) << wanted.toStdString();
        EXPECT_TRUE(list->Cell(list->ListIndex(), 0).contains(wanted, Qt::CaseInsensitive));
        QPointer<wFindInListBox> alive(bar);
        QTest::keyClick(bar->efSearchText, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&alive] { return alive.isNull() || !alive->isVisible(); }));
        settle();
        EXPECT_TRUE(list->hasFocus());
        EXPECT_EQ(QApplication::activeWindow(), list->window());
    }
    wMain* main = nullptr;
    wBouquets* bouquets = nullptr;
};

// The service editor and the picon editor close with the close key, through their close
// handling: the button that opened each shows released again.
TEST_F(EditorWindows, TheCloseKeyClosesTheServiceAndPiconEditors) {
    getSettings();
    QTest::mouseClick(bouquets->bbExpert, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Globals::state().ServiceEditWindowIsOpen; }));
    QPointer<wServiceEdit> editor = wServiceEdit::instance();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor, nullptr));
    QTest::keyClick(editor->focusWidget() ? editor->focusWidget() : editor.data(), Qt::Key_W,
                    Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return editor.isNull() || !editor->isVisible(); }));
    EXPECT_FALSE(Globals::state().ServiceEditWindowIsOpen);
    EXPECT_FALSE(bouquets->bbExpert->Value());

    QTest::mouseClick(bouquets->bbPicons, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Globals::state().PiconWindowIsOpen; }));
    QPointer<wPiconEditor> picons = wPiconEditor::instance();
    ASSERT_TRUE(activate(picons, picons->lbPicons));
    QTest::keyClick(picons->lbPicons, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return picons.isNull() || !picons->isVisible(); }));
    EXPECT_FALSE(Globals::state().PiconWindowIsOpen);
    EXPECT_FALSE(bouquets->bbPicons->Value());
}

// Find, Find Next and the text size reach the lists of the editor's sheets and windows.
TEST_F(EditorWindows, FindKeysReachTheListsOfItsSheetsAndWindows) {
    getSettings();
    withModal<wSelectProviderOrSatellite>([this] { QTest::mouseClick(bouquets->bbProvider, Qt::LeftButton); },
                                          [](wSelectProviderOrSatellite* w) {
                                              ASSERT_GT(w->lbList->ListCount(), 0);
                                              ASSERT_TRUE(activate(w, w->lbList));
                                              QTest::keyClick(w->lbList, Qt::Key_F, Qt::ControlModifier);
                                              expectFindFor(w->lbList);
                                          });
    withModal<wRemoveSatellites>([this] { main->openTool("wRemoveSatellites"); },
                                 [](wRemoveSatellites* w) {
                                     ASSERT_TRUE(activate(w, w->lbSatellites));
                                     QTest::keyClick(w->lbSatellites, Qt::Key_F, Qt::ControlModifier);
                                     expectFindFor(w->lbSatellites);
                                 });
    const QString settings = home.filePath("import");
    QDir().mkpath(settings);
    for (const QString& f : QDir(box.rootPath("/etc/enigma2")).entryList(QDir::Files))
        QFile::copy(box.rootPath("/etc/enigma2/" + f), settings + "/" + f);
    withModal<wImportBouquet>([this, settings] { wImportBouquet::importFrom(settings, "tv", main); },
                              [](wImportBouquet* w) {
                                  ASSERT_GT(w->lbBouquets->ListCount(), 0);
                                  ASSERT_TRUE(activate(w, w->lbBouquets));
                                  QTest::keyClick(w->lbBouquets, Qt::Key_F, Qt::ControlModifier);
                                  expectFindFor(w->lbBouquets);
                              });

    // The satellite deletion of the receiver file editor, a sheet over a sheet.
    main->openTool("wEditFile", QStringList{"satellites.xml", "/etc/tuxbox/"});
    QPointer<wEditFile> editor = wEditFile::instance(nullptr);
    ASSERT_TRUE(activate(editor, nullptr));
    QTest::mouseClick(editor->bbGet, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return editor && editor->bbEdit->isEnabled(); })) << "the file was read";
    withModal<wDeleteSatTer>([&editor] { QTest::mouseClick(editor->bbEdit, Qt::LeftButton); },
                             [](wDeleteSatTer* w) {
                                 ASSERT_GT(w->lbSatTer->ListCount(), 0);
                                 ASSERT_TRUE(activate(w, w->lbSatTer));
                                 QTest::keyClick(w->lbSatTer, Qt::Key_F, Qt::ControlModifier);
                                 expectFindFor(w->lbSatTer);
                             });
    ASSERT_TRUE(editor);
    editor->close();
    settle();

    // The channel picker: Find Next in its find window goes to the next match; in the list it
    // goes on row by row from the last hit (lists keep no find text of their own).
    withModal<wChannelSelection>(
        [this] { wChannelSelection::choose(QString(), main); },
        [](wChannelSelection* w) {
            Listbox* list = w->lbChannelsSelection;
            ASSERT_GT(list->ListCount(), 2);
            ASSERT_TRUE(activate(w, list));
            QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
            ASSERT_TRUE(
                waitUntil([] { return shownFindBar() && QApplication::activeWindow() == shownFindBar(); }));
            wFindInListBox* bar = shownFindBar();
            EXPECT_EQ(bar->parentWidget(), w);
            QTest::keyClicks(bar->efSearchText, "e");
            const int first = list->ListIndex();
            ASSERT_GE(first, 0) << "typing finds the first match";
            QTest::keyClick(bar->efSearchText, Qt::Key_G, Qt::ControlModifier);
            EXPECT_GT(list->ListIndex(), first) << "Find Next found the next one";
            EXPECT_TRUE(list->Cell(list->ListIndex(), 0).contains("e", Qt::CaseInsensitive));
            bar->close();
            ASSERT_TRUE(activate(w, list));
            list->setListIndex(-1);
            QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
            EXPECT_EQ(list->ListIndex(), 0);
            QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
            EXPECT_EQ(list->ListIndex(), 1);
        });
}

// Copy and Paste reach the bouquet editor's lists after the Control pane switched them off (no
// screenshot to copy, no picture to paste).
TEST_F(EditorWindows, CopyAndPasteWorkAfterTheControlPaneSwitchedThemOff) {
    getSettings();
    main->ToolsPanel->setValue(wMain::Control);
    settle();
    MenuCommands::runUpdatePass(QApplication::focusWidget());
    main->ToolsPanel->setValue(wMain::Bouquets);
    settle();
    Listbox* channels = bouquets->lbUserChannels;
    ASSERT_TRUE(activate(main, bouquets->lbUserBouquet));
    bouquets->lbUserBouquet->setListIndex(0);
    const int before = channels->ListCount();
    ASSERT_GT(before, 1);
    ASSERT_TRUE(activate(main, channels));
    channels->setListIndex(0);
    QApplication::clipboard()->clear();
    QTest::keyClick(channels, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied && !copied->formats().isEmpty()) << "Copy reached the list";
    QTest::keyClick(channels, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(channels->ListCount(), before + 1) << "Paste reached the list";
    EXPECT_TRUE(bouquets->HasChanged);
}

// The comparison window, a window of its own: Find, Find Next and the text-size keys.
TEST_F(EditorWindows, TheComparisonWindowTakesFindAndTextSizeKeys) {
    getSettings();
    QFile saved(box.rootPath("/etc/enigma2/lamedb"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    ServiceModul::GetAllServicesToCompare(QString::fromUtf8(saved.readAll()));
    main->openTool("wCompareServices");
    wCompareServices* w = wCompareServices::instance();
    ASSERT_TRUE(w->isVisible());
    w->StartCompare();
    Listbox* list = w->lbComparedServices;
    for (int i = 0; i < 4; ++i) // a few rows to find
        list->AddRow(QStringLiteral("Row %1").arg(i));
    ASSERT_TRUE(activate(w, list));
    const int height = list->DefaultRowHeight();
    QTest::keyClick(list, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(list->DefaultRowHeight(), height + 1);
    QTest::keyClick(list, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(list->DefaultRowHeight(), height);
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    expectFindFor(list);
    ASSERT_TRUE(activate(w, list));
    list->setListIndex(-1);
    QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(list->ListIndex(), 0) << "Find Next goes on from the top";
    QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(list->ListIndex(), 1);
    w->close();
}

// A click on a tab gives the keys to that pane's main list: the recordings on the Movies tab,
// the user bouquets on the Bouquets tab, whichever list of the editor had them before.
TEST_F(EditorWindows, ATabClickFocusesThePanesMainList) {
    getSettings();
    ASSERT_TRUE(activate(main, bouquets->lbUserChannels));
    QTabBar* tabs = main->ToolsPanel->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    auto* movies = pane<wMovie>(main, wMain::Movies);
    ASSERT_TRUE(movies);
    // The drive query of the tab's first showing logs in over telnet, with a limit no load reaches.
    patientTelnetLogin(movies->myTelnetSocket);
    const struct {
        int tab;
        QWidget* list;
    } cases[] = {{wMain::Movies, movies->lbMovies}, {wMain::Bouquets, bouquets->lbUserBouquet}};
    for (const auto& c : cases) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c.tab).center());
        settle();
        ASSERT_EQ(main->ToolsPanel->Value(), c.tab);
        // A reading window may have come and gone meanwhile; the desktop gives the activation back.
        ASSERT_TRUE(activate(main, nullptr));
        EXPECT_TRUE(waitUntil([&c] { return c.list->hasFocus(); })) << "tab " << c.tab;
    }
}

// Switching to another receiver by its menu key shows every satellite and every provider
// again: the filter buttons are released and say so.
TEST_F(EditorWindows, AReceiverSwitchResetsTheSatelliteAndProviderFilters) {
    getSettings();
    const auto& services = ServiceModul::state().myServices;
    ASSERT_FALSE(services.isEmpty());
    bouquets->SetSatelliteButton(services.first()->SatName);
    bouquets->SetProviderButton(services.first()->Provider);
    ASSERT_TRUE(bouquets->bbSatellites->Value());
    ASSERT_TRUE(bouquets->bbProvider->Value());

    // A second receiver, the same emulator under another name.
    BoxesTable& boxes = BoxesTable::instance();
    QStringList row = boxes.Row(0);
    row[BoxesPrefs::Name] = QStringLiteral("Second receiver");
    boxes.AddRow(row);
    main->CreateDreamboxMenu();
    ASSERT_TRUE(activate(main, bouquets->lbUserBouquet));
    QTest::keyClick(bouquets->lbUserBouquet, Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([] { return Dreambox::state().BoxName == QStringLiteral("Second receiver"); }));
    settle();
    EXPECT_EQ(bouquets->bbSatellites->Caption(), LanguageConstants::kAllSatellites());
    EXPECT_FALSE(bouquets->bbSatellites->Value());
    EXPECT_EQ(bouquets->bbProvider->Caption(), LanguageConstants::kAllProviders());
    EXPECT_FALSE(bouquets->bbProvider->Value());
}

// A picture dragged from the picon editor's source onto its destination goes to every selected
// channel of the list the user was in, although the press in the editor took the focus there.
TEST_F(EditorWindows, APictureDroppedOnTheDestinationGoesToEverySelectedChannel) {
    getSettings();
    const QString folder = home.filePath("picons");
    QDir().mkpath(folder);
    QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
    QTest::mouseClick(bouquets->bbPicons, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Globals::state().PiconWindowIsOpen; }));
    wPiconEditor* e = wPiconEditor::instance();
    ASSERT_TRUE(waitUntil([e] { return !e->busy(); }));
    const QString source = home.filePath("logo.png");
    QImage logo(100, 60, QImage::Format_ARGB32);
    logo.fill(Qt::green);
    ASSERT_TRUE(logo.save(source, "PNG"));
    e->OpenSourcePicon(source);

    // Three channels of the first bouquet are selected in the bouquet channels list.
    DropOnRowListbox* list = bouquets->lbUserChannels;
    ASSERT_TRUE(activate(main, bouquets->lbUserBouquet));
    bouquets->lbUserBouquet->setListIndex(0);
    ASSERT_TRUE(activate(main, list));
    QStringList refs;
    for (int r = 0; r < list->ListCount() && refs.size() < 3; ++r) {
        const auto entry = RowTags::bouquet(list->CellTag(r, 0));
        if (!entry || PiconNames::isMarker(entry->Service))
            continue;
        list->setSelected(r, true);
        refs << BouquetsModule::CleanedServiceReference(entry->Service);
    }
    ASSERT_EQ(refs.size(), 3);
    ASSERT_FALSE(e->sRefDestination.isEmpty()) << "the editor shows the selected channel";

    // The press on the source picture that starts the drag brings the editor to the front and
    // takes the focus there (the drag runs in a loop of the platform's own; its drop is sent
    // below).
    QApplication::setActiveWindow(e);
    ASSERT_TRUE(waitUntil([list] { return !list->hasFocus(); }));
    QMimeData picture;
    DragItem::setRawData(picture, QStringLiteral("picn"), QByteArray("picon"));
    const QPoint at = e->cDestinationPicon->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e->cDestinationPicon, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e->cDestinationPicon, &drop);
    ASSERT_TRUE(waitUntil([e] { return !e->busy(); }));
    for (const QString& ref : refs)
        EXPECT_TRUE(e->PiconExists(ref)) << ref.toStdString();
}

} // namespace
