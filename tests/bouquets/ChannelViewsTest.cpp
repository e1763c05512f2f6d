// The all-channels list's views by novelty, transponder, frequency, transmission data and
// use, and hiding what no list uses.
#include "ChannelViewsSupport.h"

#include "platform/ui/Label.h"

namespace {

namespace L = LanguageConstants;
using Views = ChannelViews::Fixture;

} // namespace

// With TV alone pressed, Delta is the one new service that passes. With no type pressed the view
// presses All itself, and Gamma Data joins.
TEST_F(Views, NewChannelsFollowTheTypeButtonsAndPressAllWhenNoneIs) {
    pressOnly(0);
    pane->doShowNewChannelsOnly();
    EXPECT_EQ(shown(), QStringList{"Delta"}) << "Gamma Data is new but of the class Data";
    for (int i = 0; i < 4; ++i)
        pane->bbChannelType(i)->setValue(false);
    pane->doShowNewChannelsOnly();
    EXPECT_EQ(shown(), (QStringList{"Gamma Data", "Delta"}));
    EXPECT_TRUE(typeButtons(false, false, false, true));
    EXPECT_EQ(pane->SearchServices.size(), 2) << "the search runs within the view";
    EXPECT_EQ(pane->stSatChannels->Text(), L::kAllChannels() + ": 2");
}

// Every type of the transport stream, on any satellite unless the satellite filter narrows;
// the type buttons end released; the data view keeps to data services.
TEST_F(Views, SameTransponderListsEveryTypeOfTheTransportStream) {
    // Both filters are set so that they would cut the result if the view kept them: TV would drop
    // Beta Radio and Gamma Data, ProvB would drop Alpha, Beta Radio and Epsilon HD.
    pressOnly(0);
    pane->SetProviderButton("ProvB");
    pane->doShowSameTransponder(*named("Alpha"));
    EXPECT_EQ(shown(), (QStringList{"Alpha", "Beta Radio", "Gamma Data", "Epsilon HD"}));
    EXPECT_TRUE(typeButtons(false, false, false, false));
    EXPECT_EQ(pane->bbProvider->Caption(), L::kAllProviders());

    // Epsilon HD has the same transport stream id as Alpha but sits on Hotbird, so the satellite
    // filter is what takes it out here.
    pane->SetSatelliteButton("Astra 19.2E");
    pane->doShowSameTransponder(*named("Alpha"));
    EXPECT_EQ(shown(), (QStringList{"Alpha", "Beta Radio", "Gamma Data"}));
    pane->ShowingDataOnly = true;
    pane->doShowSameTransponder(*named("Alpha"));
    EXPECT_EQ(shown(), QStringList{"Gamma Data"});
}

TEST_F(Views, SameFrequencyAsksWithTheSelectedServicesFrequencyAndComparesExactly) {
    // The selected row supplies the frequency that the prompt offers as its default.
    pane->lbAllServices->setListIndex(rowOf(pane->lbAllServices, "Delta"));
    QString preset;
    wBouquets::hooks().askText = [&](const QString&, const QString&, const QString& d, int) -> std::optional<QString> {
        preset = d;
        return std::nullopt;
    };
    // An empty frequency makes the method ask. The hook answers nullopt, which stands for cancel,
    // and false reports that no view was made.
    EXPECT_FALSE(pane->doShowSameFrequency(QString()));
    EXPECT_EQ(preset, named("Delta")->Frequency());
    EXPECT_EQ(shown().size(), 6) << "cancel leaves the list";

    // Appending ".9" still matches, so the fraction is cut: rounding up would give a frequency no
    // transponder has. "12188" is the beginning of 12188000 and finds nothing, so a prefix does
    // not count. Text without a number still makes a view, an empty one.
    const QList<std::pair<QString, QStringList>> table = {
        {named("Delta")->Frequency(), {"Delta", "Zeta"}},
        {named("Delta")->Frequency() + ".9", {"Delta", "Zeta"}},
        {"12188", {}},
        {"no number", {}},
    };
    for (const auto& [frequency, expected] : table) {
        // Pressed again in each pass, because the view releases it; otherwise the last check would
        // pass on the state left by the pass before.
        pane->bbChannelType(3)->setValue(true);
        EXPECT_TRUE(pane->doShowSameFrequency(frequency));
        EXPECT_EQ(shown(), expected) << frequency.toStdString();
        EXPECT_FALSE(pane->bbChannelType(3)->Value()) << "All is released after the view";
    }
    // The last table entry left the list empty, and the caption then ends after the colon instead
    // of showing 0.
    EXPECT_EQ(pane->stSatChannels->Text(), L::kAllChannels() + ": ");
}

TEST_F(Views, SymbolRatePolarisationAndFecViews) {
    const auto delta = named("Delta");
    // The leading zero would make a comparison as text fail.
    pane->doShowSameSymbolrate("022000000");
    EXPECT_EQ(shown(), (QStringList{"Delta", "Zeta"})) << "compared as numbers";
    EXPECT_TRUE(typeButtons(false, false, false, false)) << "All alone before, none after";
    pane->doShowSamePolrisation(delta->Polarisation());
    EXPECT_EQ(shown(), (QStringList{"Delta", "Zeta"}));
    // FEC code 2 is shared by Alpha, Beta Radio, Gamma Data and Epsilon HD, so the radio button
    // must do the narrowing to one row.
    pane->bbChannelType(2)->setValue(true);
    pane->doShowSameFEC(named("Alpha")->FEC());
    EXPECT_EQ(shown(), QStringList{"Beta Radio"}) << "the radio button alone is pressed";
    // Each service in the database has a provider, so the result is empty; an empty name read as
    // "no filter" would list rows.
    pane->doShowSameProvider("");
    EXPECT_EQ(shown(), QStringList{}) << "an empty provider is a choice: services without one";
    EXPECT_TRUE(pane->bbProvider->Value());
}

// A service is used by a renamed entry or an alternatives list; of two with one reference only
// the later is; hiding sets the hide flag of the rest only and marks the settings changed.
TEST_F(Views, UnusedViewAndHidingUseTheSameRule) {
    DbServiceList& services = ServiceModul::state().myServices;
    // Fetched before the copy goes in, because named() returns the first service of a name, which
    // from then on is the twin.
    const auto delta = named("Delta");
    const auto twin = std::make_shared<DbService>(*delta);
    services.insert(0, twin);
    // The first entry differs from Alpha's reference in letter case and by the appended name, and
    // must still count as a use of Alpha.
    tvBouquet({{"Mine", refOf("Alpha").toUpper() + ":Mine"}, {"Delta", refOf("Delta")}});
    auto group = std::make_shared<AlternativesClass>();
    group->sRefs << refOf("Zeta");
    BouquetsModule::state().myAlternatives = {group};

    pane->DoShowUnusedChannels();
    // The row "Delta" is the twin at index 0; the later Delta, Alpha and Zeta are in use and
    // missing.
    EXPECT_EQ(shown(), (QStringList{"Delta", "Beta Radio", "Gamma Data", "Epsilon HD"}));
    EXPECT_FALSE(twin->ServiceIsInUse) << "the earlier copy";
    EXPECT_TRUE(delta->ServiceIsInUse) << "the later copy";

    pane->SetHasChanged(false);
    pane->HIdeAllUnusedChannel();
    for (const auto& s : services)
        if (!s->ServiceIsInUse) {
            EXPECT_TRUE(s->isHiddenService()) << s->Name.toStdString();
        }
    EXPECT_FALSE(named("Alpha")->isHiddenService());
    EXPECT_TRUE(twin->isHiddenService());
    EXPECT_FALSE(delta->isHiddenService());
    EXPECT_TRUE(named("Zeta")->isHiddenService()) << "a used service keeps its flags";
    EXPECT_TRUE(pane->HasChanged);
    EXPECT_TRUE(pane->AllServicesHasChanged);
}

TEST_F(Views, SameSatelliteOrAllSatellitesWithOption) {
    pane->DoShowSameSatellite(*named("Epsilon HD"));
    EXPECT_EQ(shown(), QStringList{"Epsilon HD"});
    EXPECT_TRUE(pane->bbSatellites->Value());
    // With option set the same call lifts the satellite filter instead of setting it, so the
    // service passed no longer matters.
    option = true;
    pane->DoShowSameSatellite(*named("Epsilon HD"));
    EXPECT_EQ(shown().size(), 6);
    EXPECT_FALSE(pane->bbSatellites->Value());
}
