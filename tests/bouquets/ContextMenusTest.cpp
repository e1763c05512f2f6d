// The pop-up menus of the three lists: what they offer in which state, where the key "X"
// opens them, and what their items do.
#include "ChannelViewsSupport.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/ui/KeyText.h"

namespace {

namespace L = LanguageConstants;

// Runs the menus on the small channel database with a spy in place of the pop-up. The spy records
// the entries offered and returns menu.answer as the chosen tag; while that is empty, nothing is
// chosen and a test can look at the entries alone.
class ContextMenus : public ChannelViews::Fixture {
protected:
    ChannelViews::MenuSpy menu;
    void SetUp() override {
        ChannelViews::Fixture::SetUp();
        menu.install();
        // The clipboard is shared by the tests of one process, and what an earlier one left there
        // could enable "Paste".
        QGuiApplication::clipboard()->clear();
    }
    // Puts data of one drag type on the clipboard; the content "x" is a filler, as these tests
    // depend on the format alone. The clipboard takes ownership of the object, so it is not
    // deleted here.
    void putOnClipboard(const char* type) {
        auto* data = new QMimeData;
        data->setData(DragItem::mimeFor(QLatin1String(type)), "x");
        QGuiApplication::clipboard()->setMimeData(data);
    }
};

} // namespace

TEST_F(ContextMenus, BouquetListItemsFollowSelectionClipboardAndLoadedChannels) {
    tvBouquet({{"Alpha", refOf("Alpha")}});
    // tvBouquet() leaves row 0 selected, so the selection is removed to see which items need none.
    pane->lbUserBouquet->setListIndex(-1);
    pane->doContextMenuBouquet(false);
    EXPECT_EQ(menu.enabled(), (QStringList{"AddBouquet", "RemoveDeletedServices"}));
    // Disabled items are still offered: nine tagged entries, of which two are enabled. Separators
    // are counted apart.
    EXPECT_EQ(menu.all().size(), 9);
    EXPECT_EQ(menu.separators(), 3);

    putOnClipboard("Vltc");
    pane->doContextMenuBouquet(false);
    EXPECT_FALSE(menu.enabled().contains("Paste")) << "copied channels alone";
    putOnClipboard("Vltb");
    pane->doContextMenuBouquet(false);
    EXPECT_TRUE(menu.enabled().contains("Paste"));

    // Without loaded services "RemoveDeletedServices" goes off although a bouquet is selected.
    // "Paste" stays on because the copied bouquet is still on the clipboard.
    ServiceModul::state().myServices.clear();
    pane->UpdateAllServicesListbox();
    ASSERT_TRUE(waitForFill());
    pane->lbUserBouquet->setListIndex(0);
    pane->doContextMenuBouquet(false);
    EXPECT_EQ(menu.enabled(), (QStringList{"AddBouquet", "RemoveBouquet", "Rename", "SaveBouquetFile",
                                           "ExportVlcPlaylist", "Export3DPlayerPlaylist", "Copy", "Paste"}));

    // "X" (either case) opens it over the main window; "Rename" opens the name's editor.
    menu.answer = "Rename";
    pane->lbUserBouquet_KeyDown("x");
    EXPECT_TRUE(menu.atTop);
    EXPECT_TRUE(pane->lbUserBouquet->ActiveCell());
}

TEST_F(ContextMenus, BouquetChannelItemsFollowTheCurrentRow) {
    const QString group = "1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.x.tv\" ORDER BY bouquet";
    tvBouquet({{"Alpha", refOf("Alpha")}});
    pane->lbUserChannels->setListIndex(0);
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(menu.enabled(), (QStringList{"InsertMarker", "Cut", "Copy", "SameProvider", "SameTransponder",
                                           "RemoveChannel", "Rename", "ShowEPG", "StreamToVLC"}))
        << "one entry: no sort, no text export";
    EXPECT_EQ(menu.caption("RemoveChannel"), L::kRemoveChannel());

    // One row of each kind: a marker, an alternatives entry and a plain service.
    tvBouquet({{"News", "1:64:1:0:0:0:0:0:0:0::News"}, {"Group", group}, {"Alpha", refOf("Alpha")}});
    pane->lbUserChannels->setListIndex(0);
    // Rows 0 and 2 are now selected together, a marker and a channel, so the caption has to settle
    // for one of them.
    pane->lbUserChannels->setSelected(2, true);
    Dreambox::state().BoxOS = "enigma1";
    Dreambox::state().BoxIsInternet = true;
    // With option set, "ReverseSort" takes the place of "Sort" in the menu.
    option = true;
    putOnClipboard("Vltb");
    pane->doContextMenuUserChannels(false);
    const QStringList on = menu.enabled();
    EXPECT_TRUE(on.contains("ReverseSort") && on.contains("CopyTextToClipboard")) << "Option variants";
    EXPECT_FALSE(menu.all().contains("Sort"));
    EXPECT_EQ(menu.caption("RemoveChannel"), L::kRemoveMarker()) << "the lowest selected row decides";
    EXPECT_TRUE(on.contains("Rename")) << "a marker can be renamed on Enigma1";
    EXPECT_FALSE(on.contains("ShowEPG"));
    EXPECT_FALSE(on.contains("StreamToVLC")) << "receiver over the internet";
    EXPECT_FALSE(on.contains("Paste")) << "copied bouquets alone";

    pane->lbUserChannels->setListIndex(1);
    pane->doContextMenuUserChannels(false);
    EXPECT_FALSE(menu.enabled().contains("ShowEPG")) << "alternatives entry";
    EXPECT_FALSE(menu.enabled().contains("Rename")) << "no marker on Enigma1";
}

TEST_F(ContextMenus, SortReverseSortAndRemoveChangeTheBouquet) {
    // The starting order is neither ascending nor descending, so both sorts have to move rows.
    const auto b = tvBouquet({{"Delta", refOf("Delta")}, {"Alpha", refOf("Alpha")}, {"Zeta", refOf("Zeta")}});
    pane->SetHasChanged(false);
    menu.answer = "Sort";
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(rows(pane->lbUserChannels), (QStringList{"Alpha", "Delta", "Zeta"}));
    EXPECT_TRUE(pane->HasChanged);
    option = true;
    menu.answer = "ReverseSort";
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(rows(pane->lbUserChannels), (QStringList{"Zeta", "Delta", "Alpha"}));
    EXPECT_EQ(b->Channels.first()->Name, "Zeta") << "the bouquet takes the row order";

    // The two selected rows are not neighbours. Removing row 0 shifts the others up, so a removal
    // that did not allow for this would miss Alpha at row 2; Delta in the middle must remain.
    pane->lbUserChannels->setListIndex(0);
    pane->lbUserChannels->setSelected(2, true);
    menu.answer = "RemoveChannel";
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(rows(pane->lbUserChannels), QStringList{"Delta"});
    EXPECT_EQ(b->Channels.size(), 1);
}

// From a bouquet entry the provider view shows every type with "All" pressed; an entry with
// its own name names no service and does nothing. From the all-channels list the type
// buttons stay.
TEST_F(ContextMenus, SameProviderFromEitherList) {
    // Both entries refer to Alpha, but the first has a name of its own appended to the reference.
    tvBouquet({{"Mine", refOf("Alpha") + ":Mine"}, {"Alpha", refOf("Alpha")}});
    pressOnly(0);
    pane->UpdateAllServicesListbox();
    // Taken with TV pressed and after the fill has ended, so that an unchanged list can be told
    // from one that was filled anew.
    const QStringList before = shown();
    menu.answer = "SameProvider";
    pane->lbUserChannels->setListIndex(0);
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(pane->bbProvider->Caption(), L::kAllProviders());

    pane->lbUserChannels->setListIndex(1);
    pane->doContextMenuUserChannels(false);
    // These are the three ProvA services, one each of TV, radio and HD, so the TV button pressed
    // earlier has given way to All.
    EXPECT_EQ(shown(), (QStringList{"Alpha", "Beta Radio", "Epsilon HD"}));
    EXPECT_TRUE(typeButtons(false, false, false, true));

    pressOnly(0);
    // The view before left ProvA as the filter; it is lifted so that the second half starts from
    // the full TV list.
    pane->SetProviderButton(L::kAllProviders());
    pane->UpdateAllServicesListbox();
    ASSERT_TRUE(waitForFill());
    pane->lbAllServices->setListIndex(rowOf(pane->lbAllServices, "Alpha"));
    pane->doContextMenuAllChannels(false);
    EXPECT_EQ(shown(), QStringList{"Alpha"}) << "the TV button keeps radio and HD out";
}

TEST_F(ContextMenus, AllChannelsItemsAndTheUnusedQuestions) {
    pane->lbAllServices->setListIndex(-1);
    pane->doContextMenuAllChannels(false);
    // These four items work on the whole list and so need no selected row.
    EXPECT_EQ(menu.enabled(),
              (QStringList{"DeleteUnused", "HideUnused", "RemoveSatChannels", "CompareWithSavedSettings"}));
    pane->lbAllServices->setListIndex(0);
    Dreambox::state().BoxIsInternet = true;
    pane->doContextMenuAllChannels(true);
    EXPECT_TRUE(menu.atTop);
    EXPECT_FALSE(menu.enabled().contains("StreamToVLC"));
    EXPECT_EQ(menu.caption("RemoveChannel"), L::kRemoveChannel() + "...");

    // Alpha is the one service in use from here on, which leaves five for the hide and delete
    // items.
    tvBouquet({{"Alpha", refOf("Alpha")}});
    // The first answer is no: the question must appear and nothing may be hidden. The same menu
    // choice is then repeated with yes.
    answerYes = false;
    menu.answer = "HideUnused";
    pane->doContextMenuAllChannels(false);
    EXPECT_EQ(questions.last(), L::kReallyHideAllUnusedChannels());
    EXPECT_FALSE(named("Delta")->isHiddenService());
    answerYes = true;
    pane->doContextMenuAllChannels(false);
    EXPECT_TRUE(named("Delta")->isHiddenService());
    EXPECT_FALSE(named("Alpha")->isHiddenService());

    menu.answer = "DeleteUnused";
    pane->doContextMenuAllChannels(false);
    EXPECT_EQ(questions.last(), L::kReallyDeleteAllUnusedChannels());
    // Of six services only Alpha is left; hiding the others beforehand did not protect them from
    // deletion.
    EXPECT_EQ(ServiceModul::state().myServices.size(), 1);

    // Before any settings the comparison is off, the list-wide items stay.
    ServiceModul::state().myServices.clear();
    pane->UpdateAllServicesListbox();
    ASSERT_TRUE(waitForFill());
    // Without this the spy would choose "DeleteUnused" again when the menu is opened just to read
    // its entries.
    menu.answer.clear();
    pane->doContextMenuAllChannels(false);
    EXPECT_EQ(menu.enabled(), (QStringList{"DeleteUnused", "HideUnused", "RemoveSatChannels"}));
}

// An item the menu showed disabled does nothing even when a stand-in answers with it.
TEST_F(ContextMenus, ADisabledItemIsNoChoice) {
    // Without a selected row "RemoveChannel" is shown disabled, yet the spy returns its tag. That
    // no question appears shows that the answer is checked against the enabled state before
    // anything is done.
    pane->lbAllServices->setListIndex(-1);
    menu.answer = "RemoveChannel";
    pane->doContextMenuAllChannels(false);
    EXPECT_TRUE(questions.isEmpty());
}
