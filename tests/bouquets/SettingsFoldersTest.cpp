// A service database opened alone, the comparison with a saved folder, bouquets imported from
// one, and finding channels between the lists through the filters.
#include "ChannelViewsSupport.h"

#include "support/OtherProgramLock.h"

namespace {

namespace L = LanguageConstants;
using SettingsFolders = ChannelViews::Fixture;

} // namespace

// A file that is no service database, an empty one or an unreadable one gives a message and
// leaves the services; edited services are asked about first.
TEST_F(SettingsFolders, OpeningADatabaseAloneRefusesForeignFilesAndAsksFirst) {
    const DbServiceList before = ServiceModul::state().myServices;
    const QString foreign = tmp.filePath("foreign/lamedb");
    writeTestFile(foreign, "<html>not a service database</html>\n");
    const QString empty = tmp.filePath("empty/lamedb");
    writeTestFile(empty, "\n");
    const QString unreadable = tmp.filePath("nothing/lamedb");
    for (const QString& file : {foreign, empty, unreadable}) {
        sheets.clear();
        infos.clear();
        pane->OpenLamedbOnly(file);
        EXPECT_EQ(ServiceModul::state().myServices, before) << file.toStdString();
        EXPECT_FALSE(sheets.isEmpty()) << file.toStdString();
        EXPECT_FALSE(pane->HasChanged);
    }

    const QString good = tmp.filePath("good/lamedb");
    writeTestFile(good, QByteArray(ChannelViews::kLamedb).replace("Alpha", "Alpha New"));
    pane->AllServicesHasChanged = true;
    pane->HasChanged = true;
    answerYes = false;
    pane->OpenLamedbOnly(good);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(ServiceModul::state().myServices, before);
    answerYes = true;
    pane->OpenLamedbOnly(good);
    EXPECT_TRUE(named("Alpha New"));
    EXPECT_TRUE(pane->HasChanged);
}

TEST_F(SettingsFolders, ComparisonNeedsTheGenerationsServiceFile) {
    const QString folder = tmp.filePath("saved");
    writeTestFile(folder + "/lamedb", ChannelViews::kLamedb);
    wBouquets::hooks().chooseFolder = [&](const QString&) { return folder; };
    QStringList opened;
    wBouquets::links().openTool = [&](const QString& window, const QVariant&) {
        opened << window;
        return true;
    };
    Dreambox::state().BoxOS = "enigma1";
    pane->doCompareWithSavedSettings();
    EXPECT_EQ(sheets.last(), "\"services\" " + L::kNotFound());
    EXPECT_TRUE(opened.isEmpty());
    Dreambox::state().BoxOS = "enigma2";
    pane->doCompareWithSavedSettings();
    EXPECT_EQ(opened, QStringList{"wCompareServices"});
    EXPECT_EQ(ServiceModul::state().myCompareServices.size(), 6);
}

TEST_F(SettingsFolders, ImportedBouquetsGetNewReferences) {
    tvBouquet({{"Alpha", refOf("Alpha")}});
    wBouquets::hooks().chooseFolder = [&](const QString&) { return tmp.path(); };
    BouquetList offered;
    wBouquets::links().importBouquets = [&](const QString&, const QString& kind) {
        EXPECT_EQ(kind, "tv");
        return offered;
    };
    pane->SetHasChanged(false);
    EXPECT_TRUE(pane->ImportBouquets());
    EXPECT_FALSE(pane->HasChanged) << "nothing ticked";
    offered = {bouquetEntry("One", "old1"), bouquetEntry("Two", "old2")};
    offered[1]->Channels << bouquetEntry("Delta", refOf("Delta"));
    EXPECT_TRUE(pane->ImportBouquets());
    EXPECT_EQ(rows(pane->lbUserBouquet), (QStringList{"Favourites", "One", "Two"}));
    const BouquetList& tv = Dreambox::state().UserTvBouquet;
    ASSERT_EQ(tv.size(), 3);
    EXPECT_NE(tv[1]->Service, tv[2]->Service);
    EXPECT_TRUE(tv[1]->Service.startsWith("1:7:1:"));
    EXPECT_EQ(tv[2]->Channels.size(), 1);
    EXPECT_TRUE(pane->HasChanged);
}

TEST_F(SettingsFolders, ProviderAndSatelliteChoicesNarrowEachOther) {
    pane->SetProviderButton(L::kAllProviders().toUpper());
    EXPECT_FALSE(pane->bbProvider->Value());
    pane->SetProviderButton("");
    EXPECT_TRUE(pane->bbProvider->Value());
    pane->SetSatelliteButton("astra 19.2e");
    EXPECT_EQ(pane->GetProviderFromASatellite(), (QStringList{"ProvA", "ProvB", "provb"}));
    pane->SetProviderButton("provA");
    EXPECT_TRUE(pane->GetSatellitesFromAProvider().isEmpty()) << "providers compare exactly";
    pane->SetProviderButton("ProvA");
    EXPECT_EQ(pane->GetSatellitesFromAProvider(), (QStringList{"Astra 19.2E", "Hotbird 13.0E"}));
}

// From a bouquet entry to its service: filters that hide it are reset and the row is selected
// once the list is complete; markers and groups change nothing.
TEST_F(SettingsFolders, FindingABouquetEntryInTheAllChannelsList) {
    tvBouquet({{"News", "1:64:1:0:0:0:0:0:0:0::News"}, {"Mine", refOf("Delta") + ":Mine"}});
    pressOnly(2);
    pane->UpdateAllServicesListbox();
    ASSERT_TRUE(waitForFill());
    const QStringList radioOnly = rows(pane->lbAllServices);
    pane->lbUserChannels->setListIndex(0);
    pane->FindUserChannelInAllChannelsList();
    EXPECT_TRUE(pane->bbChannelType(2)->Value()) << "a marker changes nothing";
    EXPECT_EQ(rows(pane->lbAllServices), radioOnly);

    pane->lbUserChannels->setListIndex(1);
    pane->FindUserChannelInAllChannelsList();
    ASSERT_TRUE(waitFor([&] { return pane->serviceAt(pane->lbAllServices->ListIndex()) == named("Delta"); }));
    EXPECT_EQ(pane->lbAllServices->ListCount(), 6);
    EXPECT_TRUE(typeButtons(false, false, false, true));
}

// Save As into a folder another program holds, the user ending the wait for it: the sheet says
// the save was not made because the wait was cancelled, nothing of an error on disk.
TEST_F(SettingsFolders, ASaveWhoseWaitTheUserEndsSaysSoAndNothingOfADisk) {
    const QString folder = tmp.filePath("saved");
    wBouquets::hooks().chooseSaveFile = [&](const QString&, const QString&) { return folder; };
    Globals::hooks().showInfoWindow = [this](const Globals::InfoRequest& r) {
        infos << r.text;
        if (r.withButton)
            sheets << r.text;
        if (r.cancelled)
            r.cancelled();
    };
    const OtherProgramLock other(folder);
    ASSERT_TRUE(other.holding());
    sheets.clear();
    pane->bbSaveAs_Action();
    EXPECT_EQ(sheets, QStringList{"\"saved\" was not saved: the wait for the other program was cancelled."});
    EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing was saved";
}
