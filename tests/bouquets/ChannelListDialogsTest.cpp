// The channel-list dialogs on the bouquet editor pane: satellite removal, comparison window,
// channel picker, upload question and the service-type declarations sheet.
#include "ChannelViewsSupport.h"
#include "support/OkClick.h"
#include "support/TestMenuBar.h"

#include <QAction>
#include <QTest>

#include "bouquets/wAskSettingsUpload.h"
#include "bouquets/wChannelSelection.h"
#include "bouquets/wCompareServices.h"
#include "bouquets/wDeleteSatTer.h"
#include "bouquets/wEditFile.h"
#include "bouquets/wImportBouquet.h"
#include "bouquets/wRemoveSatellites.h"
#include "bouquets/wSelectProviderOrSatellite.h"
#include "bouquets/wServiceTypeDeclaration.h"
#include "core/GlobalsFilters.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PushButton.h"
#include "ui/SlideRectControl.h"
#include "ui/ccLiveSearch.h"
#include "ui/ccOkCancel.h"

namespace {

// Collects column 0 from top to bottom, so a comparison with the result checks the order of the
// rows as well as their texts.
QStringList listRows(Listbox* list) {
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r)
        out << list->Cell(r, 0);
    return out;
}

using ChannelListDialogsTest = ChannelViews::Fixture;

TEST_F(ChannelListDialogsTest, RemovingASatelliteAsksThenPrunesServicesAndBouquets) {
    auto b = tvBouquet({{"Alpha", refOf("Alpha")},
                        {"Marker", "1:64:1:0:0:0:0:0:0:0::Marker"},
                        {"Epsilon HD", refOf("Epsilon HD")}});
    wRemoveSatellites w(nullptr);
    QStringList rowsShown;
    // Column 2 holds the orbital position in tenths of a degree: 19.2E is 192 and 13.0E is 130.
    for (int r = 0; r < w.lbSatellites->ListCount(); ++r)
        rowsShown << w.lbSatellites->Cell(r, 0) + "|" + w.lbSatellites->Cell(r, 2);
    EXPECT_EQ(rowsShown, (QStringList{"Astra 19.2E|192", "Hotbird 13.0E|130"}));
    EXPECT_FALSE(w.pbRemove->isEnabled());
    w.lbSatellites->setCellCheck(0, 0, true);
    // The handler is called by hand after the check mark is set in code; it is what brings the
    // button's state in line with the marks.
    w.SatelliteIsChecked();
    EXPECT_TRUE(w.pbRemove->isEnabled());

    // Answering No must leave all six services and all three entries in place. The check mark
    // stays too, so the second press below works on the same choice.
    answerYes = false;
    w.pbRemove_Action();
    EXPECT_EQ(ServiceModul::state().myServices.size(), 6);
    EXPECT_EQ(b->Channels.size(), 3);

    answerYes = true;
    w.pbRemove_Action();
    // Five of the six services go with Astra. The count is asserted because the next line reads
    // the first element.
    ASSERT_EQ(ServiceModul::state().myServices.size(), 1);
    EXPECT_EQ(ServiceModul::state().myServices[0]->Name, "Epsilon HD");
    QStringList left;
    for (const auto& e : b->Channels)
        left << e->Name;
    // The marker belongs to no satellite and survives, while Alpha's entry goes together with its
    // service.
    EXPECT_EQ(left, (QStringList{"Marker", "Epsilon HD"}));
    EXPECT_TRUE(pane->AllServicesHasChanged);
    EXPECT_TRUE(pane->HasChanged);
}

TEST_F(ChannelListDialogsTest, ComparisonWindowRowsCountsAndFlagMenus) {
    // The saved list: Alpha renamed, Beta gone, one service the loaded list lacks.
    ServiceModul::GetAllServicesToCompare(QString::fromLatin1(ChannelViews::kLamedb)
                                              .replace("Alpha\n", "Alpha old\n")
                                              .replace("0002:00c00000:0001:0001:2:0\nBeta Radio\np:ProvA\n",
                                                       "0009:00c00000:0001:0001:2:0\nGone\np:ProvA\n"));
    wCompareServices* w = wCompareServices::instance();
    w->StartCompare();
    EXPECT_EQ(w->bbNewChannelCount->Caption(), "1");
    EXPECT_EQ(w->bbChangedChannelCount->Caption(), "1");
    EXPECT_EQ(w->bbDeletedChannelCount->Caption(), "1");
    QStringList shownRows;
    for (int r = 0; r < w->lbComparedServices->ListCount(); ++r)
        shownRows << w->lbComparedServices->Cell(r, 0) + "|" + w->lbComparedServices->Cell(r, 1);
    // The second column is filled only for a changed name and then holds the saved one. New
    // services come first, then changed, then deleted.
    EXPECT_EQ(shownRows, (QStringList{"Beta Radio|", "Alpha|Alpha old", "Gone|"}));
    w->bbDeletedChannels->setValue(false);
    // The switch set in code takes effect with this call, which drops the one deleted row and
    // leaves two.
    w->UpdateList();
    EXPECT_EQ(w->lbComparedServices->ListCount(), 2);
    w->setNewFlags(true, false);
    EXPECT_TRUE(named("Beta Radio")->isNewService());
    EXPECT_TRUE(pane->AllServicesHasChanged);
    EXPECT_EQ(w->bbNewChannelCount->Caption(), "1") << "a flag change recomputes nothing";
    w->close();
}

TEST_F(ChannelListDialogsTest, PickerPreselectsAndAnswersOnlyChannels) {
    const QString alpha = refOf("Alpha");
    auto tv = tvBouquet({{"Marker", "1:64:1:0:0:0:0:0:0:0::Marker"}, {"Alpha", alpha}});
    auto radio = bouquetEntry("Radio", "1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.r.radio\" ORDER BY bouquet");
    radio->Channels = {bouquetEntry("Beta Radio", refOf("Beta Radio"))};
    Dreambox::state().UserRadioBouquet = {radio};
    bool isRadio = false;
    qint32 b = 0, c = 0;
    // The reference is passed in lower case and still matches, and the search covers the radio
    // bouquets as well as the TV ones. The outcome comes back through the three reference
    // arguments.
    EXPECT_TRUE(wChannelSelection::getCurrentChannel(refOf("Beta Radio").toLower(), isRadio, b, c));
    EXPECT_TRUE(isRadio);
    wChannelSelection w(nullptr);
    w.init(alpha);
    EXPECT_TRUE(w.bbTVChannelSelector->Value());
    // The marker takes row 0, so Alpha stands in row 1.
    EXPECT_EQ(w.lbChannelsSelection->ListIndex(), 1);
    EXPECT_TRUE(w.ccOkCancel1->pbOk()->isEnabled());
    w.lbChannelsSelection->setListIndex(0);
    EXPECT_FALSE(w.ccOkCancel1->pbOk()->isEnabled()) << "a marker is no channel";
    // The channel is selected again first, because OK is disabled while the marker is selected.
    w.lbChannelsSelection->setListIndex(1);
    clickOk(w.ccOkCancel1);
    ASSERT_TRUE(w.answer.has_value());
    EXPECT_EQ(w.answer->ServiceRef, alpha);
    // Nothing held anywhere: the first TV bouquet and entry.
    wChannelSelection other(nullptr);
    // No bouquet holds this reference. The fallback takes row 0 in both lists even though that
    // entry is the marker, which cannot be answered with OK.
    other.init("1:0:1:FFFF:1:1:C00000:0:0:0:");
    EXPECT_EQ(other.lbBouquetsSelection->ListIndex(), 0);
    EXPECT_EQ(other.lbChannelsSelection->ListIndex(), 0);
}

TEST_F(ChannelListDialogsTest, PickerBarBetweenTheListsKeepsItsPlace) {
    tvBouquet({{"Alpha", refOf("Alpha")}});
    {
        // The block destroys this window before the next one is created, so the second window can
        // only get the bar's place from a stored value.
        wChannelSelection w(nullptr);
        w.init(QString());
        w.show();
        ASSERT_EQ(w.SlideRectControl1->RectControl1.value(0), w.lbBouquetsSelection);
        // With the bar at 320 the left list is 312 wide and the right one starts at 326. Its right
        // edge stays at 586, so its width becomes 586 - 326 = 260.
        w.SlideRectControl1->setToPosition(320);
        EXPECT_EQ(w.lbBouquetsSelection->width(), 320 - 8);
        EXPECT_EQ(w.lbChannelsSelection->x(), 326);
        EXPECT_EQ(w.lbChannelsSelection->x() + w.lbChannelsSelection->width(), 586) << "the right edge stays";
    }
    wChannelSelection again(nullptr);
    again.init(QString());
    again.show();
    EXPECT_EQ(again.SlideRectControl1->x(), 320);
    EXPECT_EQ(again.lbChannelsSelection->x(), 326);
}

// The sheets block the main window's menu bar: each takes the keys of the items it answers.
class ChannelSheetKeysTest : public ChannelViews::FixtureWithMenus {
protected:
    // Sends Ctrl with the key to the widget that has the focus, or to the window itself if none
    // has. Returns false without sending anything when the window does not become active, since
    // the focus would then be unreliable.
    bool press(QWidget* window, Qt::Key key) {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return false;
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key, Qt::ControlModifier);
        return true;
    }
    QObject items;
};

TEST_F(ChannelSheetKeysTest, FileCloseClosesEverySheetAndTextSizeReachesItsList) {
    // The sheets are created on the heap and followed through QPointer because closing may delete
    // them. The chooser and the picker are read after closing, so these two must outlive it.
    auto* chooser = new wSelectProviderOrSatellite(nullptr);
    chooser->initProvider({"ARD", "ZDF"}, QString());
    chooser->show(); // the list takes its stored row height as it opens
    chooser->lbList->setFocus();
    const int height = chooser->lbList->DefaultRowHeight();
    // The first key press also finds out whether the platform activates windows at all. Once it
    // has worked, a failure in the loop below is a real one and is asserted.
    if (!press(chooser, Qt::Key_Plus))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    EXPECT_EQ(chooser->lbList->DefaultRowHeight(), height + 1);

    auto* picker = new wChannelSelection(nullptr);
    const QList<QPointer<QDialog>> sheets{chooser,
                                          picker,
                                          new wRemoveSatellites(nullptr),
                                          new wImportBouquet(nullptr),
                                          new wDeleteSatTer(nullptr),
                                          new wEditFile(nullptr)};
    for (const QPointer<QDialog>& sheet : sheets) {
        ASSERT_TRUE(press(sheet, Qt::Key_W)) << sheet->objectName().toStdString();
        // A sheet counts as closed when it is either hidden or deleted. The ten minutes are only
        // an upper limit; the wait ends as soon as the condition holds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull() || !sheet->isVisible(); }, 600000))
            << sheet->objectName().toStdString();
    }
    EXPECT_TRUE(chooser->answer().isEmpty()) << "closed like Cancel";
    EXPECT_FALSE(picker->answer.has_value());
    // The QPointer of a sheet that has already deleted itself is null, and deleting null does
    // nothing.
    for (const QPointer<QDialog>& sheet : sheets)
        delete sheet.data();
}

TEST_F(ChannelListDialogsTest, UploadQuestionAnswersAndKeepsTheRestartChoice) {
    int stored = -1;
    // The hook is global and the lambda refers to a local variable, so it has to be cleared before
    // the test returns.
    Globals::hooks().setSelectedBoxCell = [&stored](int column, const QString& value) {
        EXPECT_EQ(column, 12);
        stored = value.toInt();
        return true;
    };
    wAskSettingsUpload changed(nullptr, true);
    EXPECT_TRUE(changed.pbBouquetsAndChannels->isDefault());
    EXPECT_TRUE(changed.cbReboot->isEnabled());
    // The restart choice is written at once, to the box's cell and to the shared state, without
    // waiting for one of the answer buttons.
    changed.cbReboot->setValue(true);
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(Globals::state().ReloadEnigmaAfterSettingsUpload);
    changed.pbBouquetsOnly->click();
    EXPECT_EQ(changed.answer(), 1);

    // With false the bouquets-only button is the default and the restart box is enabled only while
    // the pointer is in its zone.
    wAskSettingsUpload bouquetsOnly(nullptr, false);
    EXPECT_TRUE(bouquetsOnly.pbBouquetsOnly->isDefault());
    EXPECT_FALSE(bouquetsOnly.cbReboot->isEnabled());
    bouquetsOnly.zoneEntered(true);
    EXPECT_TRUE(bouquetsOnly.cbReboot->isEnabled());
    bouquetsOnly.zoneLeft(true);
    EXPECT_FALSE(bouquetsOnly.cbReboot->isEnabled());
    // Nothing in this second dialog sets the box, so its value is the choice kept from the first
    // dialog.
    EXPECT_TRUE(bouquetsOnly.cbReboot->Value()) << "disabling keeps the value";
    bouquetsOnly.OkButtonClass1->click();
    EXPECT_EQ(bouquetsOnly.answer(), 0);
    Globals::hooks().setSelectedBoxCell = nullptr;
}

TEST_F(ChannelListDialogsTest, TypeDeclarationsOkAppliesOrRefuses) {
    Globals::state().FilterTv = {"1", "4", "22"};
    Globals::state().FilterHdTv = {"25"};
    Globals::state().FilterRadio = {"2"};
    Globals::state().FilterOption = {"211"};
    // The lists above are set directly, so the look-up from type number to class has to be rebuilt
    // from them.
    Globals::CreateFilterDictionary();
    auto* w = wServiceTypeDeclaration::instance(nullptr);
    EXPECT_TRUE(Globals::state().wServiceTypeDeclarationIsOpen);
    // List 1 holds the HD types and already shows 25 in row 0. The new 2 goes to row 1 and clashes
    // with the radio list.
    w->lbType[1]->AddRow("2");
    w->lbType[3]->AddRow("");
    clickOk(w->ccOkCancel1);
    EXPECT_EQ(sheets.size(), 1) << "2 stands in HD-TV and Radio";
    EXPECT_EQ(Globals::state().FilterHdTv, QStringList{"25"});
    // The refused OK has already removed empty rows, but the clashing 2 stays for the user to
    // correct. The stored filters are untouched.
    EXPECT_EQ(w->lbType[3]->ListCount(), 1) << "the empty row is gone";
    w->lbType[1]->RemoveRow(1);
    w->lbType[1]->AddRow("19");
    QPointer<wServiceTypeDeclaration> guard(w);
    clickOk(w->ccOkCancel1);
    EXPECT_EQ(Globals::state().FilterHdTv, (QStringList{"25", "19"}));
    // Accepting also rebuilds the look-up, so 19 is found as HD without another call from the
    // test.
    EXPECT_EQ(Globals::getFilterDictonaryType("19"), LanguageConstants::kHD());
    EXPECT_FALSE(Globals::state().wServiceTypeDeclarationIsOpen);
}

TEST_F(ChannelListDialogsTest, TypeDeclarationsListsTakeDigitsAndLoseRowsByKeyOrButton) {
    Globals::state().FilterHdTv = {"25", "19"};
    QPointer<wServiceTypeDeclaration> w(wServiceTypeDeclaration::instance(nullptr));
    Listbox* hd = w->lbType[1];
    w->AddType(1);
    w->AddType(1);
    EXPECT_EQ(hd->ListCount(), 3) << "a second + only opens the empty last row again";
    const int beeps = Beep::count();
    // True means the key is consumed and never reaches the cell; each refused key beeps once.
    // Digits, Backspace and Tab return false and go on to the cell's normal editing.
    EXPECT_TRUE(hd->onCellKeyDown(2, 0, "a")) << "a letter is kept from the cell";
    EXPECT_TRUE(hd->onCellKeyDown(2, 0, "-"));
    EXPECT_EQ(Beep::count(), beeps + 2);
    for (const QString& passes : {QStringLiteral("7"), KeyText::chr(KeyText::Backspace), KeyText::chr(KeyText::Tab)})
        EXPECT_FALSE(hd->onCellKeyDown(2, 0, passes));
    EXPECT_TRUE(hd->onCellKeyDown(2, 0, KeyText::chr(KeyText::ForwardDelete)));
    EXPECT_EQ(hd->ListCount(), 2) << "forward delete in the cell removes its row";

    EXPECT_FALSE(w->bbRemoveType[1]->isEnabled());
    // Row 1 holds 19. Removing it through the button leaves 25 and clears the selection, which
    // disables the button again.
    hd->setListIndex(1);
    EXPECT_TRUE(w->bbRemoveType[1]->isEnabled());
    w->bbRemoveType[1]->click();
    EXPECT_EQ(listRows(hd), QStringList{"25"});
    EXPECT_FALSE(w->bbRemoveType[1]->isEnabled()) << "no row selected any more";
    hd->setListIndex(0);
    // This key goes to the list, not to a cell being edited. Here Backspace removes the selected
    // row, whereas in the cell it is left to the text.
    hd->onKeyDown(KeyText::chr(KeyText::Backspace));
    EXPECT_EQ(hd->ListCount(), 0);
    EXPECT_FALSE(w->bbRemoveType[1]->isEnabled());
    w->close();
}

} // namespace

namespace {

TEST(SatelliteProviderChooserTest, PreselectsSortsSearchesAndAnswers) {
    wSelectProviderOrSatellite sats(nullptr);
    // Both the sorting and the preselection ignore case: "astra" comes before "Hotbird", and the
    // upper-case name selects it. The empty entry is kept and sorted to the top, while the
    // provider list below drops it.
    sats.initSatellites({"Hotbird 13.0E", "", "astra 19.2E"}, "ASTRA 19.2E");
    EXPECT_EQ(listRows(sats.lbList), (QStringList{"", "astra 19.2E", "Hotbird 13.0E"}));
    EXPECT_EQ(sats.lbList->Cell(sats.lbList->ListIndex(), 0), "astra 19.2E");
    EXPECT_TRUE(sats.ccOkCancel1->pbOk()->isEnabled());
    sats.ccLiveSearchProviderOrSatellite->setText("BIRD");
    EXPECT_EQ(listRows(sats.lbList), QStringList{"Hotbird 13.0E"});
    EXPECT_FALSE(sats.ccOkCancel1->pbOk()->isEnabled()) << "a refill selects nothing";
    // This button answers for all satellites even though the search has narrowed the list and no
    // row is selected.
    sats.pbAll->click();
    EXPECT_EQ(sats.answer(), LanguageConstants::kAllSatellites());

    wSelectProviderOrSatellite providers(nullptr);
    // The text for all providers matches no row, so nothing is preselected.
    providers.initProvider({"ZDF", "", "ARD"}, LanguageConstants::kAllProviders().toUpper());
    EXPECT_EQ(listRows(providers.lbList), (QStringList{"ARD", "ZDF"}));
    EXPECT_LT(providers.lbList->ListIndex(), 0);
    // After sorting and dropping the empty entry, row 1 is ZDF.
    providers.lbList->setListIndex(1);
    providers.ccOkCancel1->PushActionButton();
    EXPECT_EQ(providers.answer(), "ZDF");
}

} // namespace
