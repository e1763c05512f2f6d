// Which services the bouquets and alternatives use, and which entries go when services do.
#include "BouquetsTestSupport.h"

#include "bouquets/ServiceUse.h"
#include "core/LanguageConstants.h"

namespace {

// Builds a service from its key row and name alone. LowerRow has to be set before
// getLowerRowValues is called, since that call takes its values from the row as it stands.
std::shared_ptr<DbService> dbService(const QString& key, const QString& name) {
    auto s = std::make_shared<DbService>();
    s->UpperRow = key;
    s->Name = name;
    s->LowerRow = QStringLiteral("p:Prov,f:0");
    s->getLowerRowValues();
    return s;
}

// Wraps the references in a list holding a single bouquet. The entries all share the name "e", so
// the tables below can tell them apart only by reference.
BouquetList bouquetOf(const QStringList& references) {
    auto b = std::make_shared<Bouquet>();
    b->Name = "B";
    for (const QString& r : references)
        b->Channels << bouquetEntry("e", r);
    return {b};
}

// Flattens the bouquets into one list, bouquet by bouquet and entry by entry, so comparing two
// results checks order and duplicates as well as content.
QStringList references(const BouquetList& bouquets) {
    QStringList out;
    for (const auto& b : bouquets)
        for (const auto& e : b->Channels)
            out << e->Service;
    return out;
}

const QString kMarkerEntry = "1:64:1:0:0:0:0:0:0:0::News";
const QString kStream = "1:0:1:0:0:0:0:0:0:0:http%3a//tv.example%3a80/live:Stream";
const QString kGroup = "1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.x.tv\" ORDER BY bouquet";
const QString kSubBouquet = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.sub.tv\" ORDER BY bouquet";
// Seven entries that name no database service. Both tables append them to their bouquets: marking
// must cope with them, and pruning must leave them in place.
const QStringList kOtherEntries = {kMarkerEntry,
                                   kStream,
                                   kGroup,
                                   kSubBouquet,
                                   "1:320:1:0:0:0:0:0:0:0:",
                                   "1:512:1:0:0:0:0:0:0:0:",
                                   "1:832:1:0:0:0:0:0:0:0:"};

} // namespace

// A service is used by a plain entry, an entry with its own name, an entry whose hexadecimal
// digits are in the other letter case, or an alternatives member; of services with one reference
// only the last in the list counts, also when it was marked before. Markers, streams, groups,
// sub-bouquets and numbered entries use none.
TEST(ServiceUse, MarksTable) {
    const auto plain = dbService("0082:00c00000:0001:0085:1:0", "Plain");
    const auto renamed = dbService("00a4:00c00000:0003:0085:1:0", "Renamed");
    const auto otherCase = dbService("0bad:00c00000:0003:0085:1:0", "Other case");
    const auto alternative = dbService("0e2f:00c00000:0005:0085:19:0", "Only in a group");
    const auto twinA = dbService("00fe:00c00000:0007:0085:1:0", "Twin A");
    // A copy has the same key, and so the same reference, but its own ServiceIsInUse. The name is
    // copied too, so a failure on either twin prints "Twin A".
    const auto twinB = std::make_shared<DbService>(*twinA);
    const auto groupTwinA = dbService("0e30:00c00000:0005:0085:19:0", "Group twin A");
    const auto groupTwinB = std::make_shared<DbService>(*groupTwinA);
    const auto unused = dbService("0abc:00c00000:0009:0085:2:0", "Unused");
    // Each twin pair is split by other services, with the copy later: twinA is at index 1 and
    // twinB at 6, groupTwinA at 5 and groupTwinB at 7. A result that depended on twins being
    // neighbours would show up here.
    const DbServiceList services{plain,      twinA, renamed,    otherCase, alternative,
                                 groupTwinA, twinB, groupTwinB, unused};
    // Without a letter in the reference, toUpper would change nothing and the letter case row
    // would pass without testing anything.
    ASSERT_NE(otherCase->ServiceRef().toUpper(), otherCase->ServiceRef()) << "the reference holds letters";

    BouquetList tv = bouquetOf(QStringList{plain->ServiceRef(), renamed->ServiceRef() + ":Sport"} + kOtherEntries);
    BouquetList radio = bouquetOf({otherCase->ServiceRef().toUpper(), twinA->ServiceRef().toUpper()});
    auto group = std::make_shared<AlternativesClass>();
    // The + binds tighter than <<, so ":Named" is added to the unused service's reference only.
    // That service is expected to stay unused: a group member with a name appended does not count,
    // unlike a bouquet entry such as ":Sport" above.
    group->sRefs << alternative->ServiceRef() << unused->ServiceRef() + ":Named" << groupTwinA->ServiceRef();
    // Set beforehand so that the false expected for twinA shows the mark being cleared, not merely
    // never set.
    twinA->ServiceIsInUse = true;
    ServiceUse::markServices(services, tv, radio, {group});

    const QList<std::pair<std::shared_ptr<DbService>, bool>> expected = {
        {plain, true}, {renamed, true},     {otherCase, true},  {alternative, true}, {twinA, false},
        {twinB, true}, {groupTwinA, false}, {groupTwinB, true}, {unused, false}};
    for (const auto& [s, used] : expected)
        EXPECT_EQ(s->ServiceIsInUse, used) << s->Name.toStdString();
}

// Pruning removes the entries of services that are gone (plain or renamed, any letter case)
// and keeps every entry that names no database service.
TEST(ServiceUse, PruningTable) {
    const auto kept = dbService("0082:00c00000:0001:0085:1:0", "Kept");
    const auto gone = dbService("00a4:00c00000:0003:0085:1:0", "Gone");
    const QStringList entries = QStringList{kept->ServiceRef(),
                                            kept->ServiceRef().toUpper() + ":Own name",
                                            gone->ServiceRef(),
                                            gone->ServiceRef().toUpper() + ":Gone renamed"} +
                                kOtherEntries;
    BouquetList bouquets = bouquetOf(entries);
    // Of the eleven entries, the two for the gone service are removed and counted, which leaves
    // the two kept ones and the seven others in their old order.
    EXPECT_EQ(ServiceUse::pruneMissing(bouquets, {kept}), 2);
    EXPECT_EQ(references(bouquets),
              QStringList({kept->ServiceRef(), kept->ServiceRef().toUpper() + ":Own name"}) + kOtherEntries);

    // The second reference belongs to no service built in this test and still counts as naming
    // one, so the answer does not mean that the service exists.
    const QList<std::pair<QString, bool>> kinds = {
        {kept->ServiceRef(), true}, {"1:0:19:283D:3FB:1:C00000:0:0:0::Sport", true}, {kMarkerEntry, false},
        {kStream, false},           {kGroup, false},                                 {kSubBouquet, false},
        {"1:320:1:0:0:0:0:0:0:0:", false}};
    for (const auto& [ref, names] : kinds)
        EXPECT_EQ(ServiceUse::namesDatabaseService(ref), names) << ref.toStdString();
}

using ServiceRemoval = PaneTest;

// The selected services leave the database and their entries every bouquet; the question
// names one channel or counts several.
TEST_F(ServiceRemoval, SelectedServicesGoWithTheirEntriesAfterTheQuestion) {
    openFirstBouquet();
    auto& box = Dreambox::state();
    const auto victim = pane->serviceAt(3);
    ASSERT_TRUE(victim);
    // Taken before the removal, because the entries added below and the checks at the end both
    // need it.
    const QString ref = victim->ServiceRef();
    box.UserTvBouquet.first()->Channels << bouquetEntry("Renamed", ref.toUpper() + ":Mine") << bouquetEntry("M", kMarkerEntry);
    box.UserRadioBouquet.first()->Channels << bouquetEntry("Plain", ref);
    const qsizetype before = ServiceModul::state().myServices.size();

    pane->lbAllServices->setListIndex(3);
    answerYes = false;
    pane->RemoveSelectedServices();
    // After a No the list is unchanged, so row 3 still holds the name that was quoted in the
    // question.
    EXPECT_EQ(questions.last(), LanguageConstants::kReallyDeleteChannel() + '"' + pane->lbAllServices->Cell(3, 0) + "\" ?");
    EXPECT_EQ(ServiceModul::state().myServices.size(), before) << "No changes nothing";

    // Row 3 is still selected from before, so adding row 4 makes two, and the question gives the
    // count "2" in place of a name.
    pane->lbAllServices->setSelected(4, true);
    answerYes = true;
    pane->RemoveSelectedServices();
    EXPECT_EQ(questions.last(), LanguageConstants::kReallyDeleteChannels() + "2 ?");
    EXPECT_EQ(ServiceModul::state().myServices.size(), before - 2);
    EXPECT_FALSE(ServiceModul::state().myServices.contains(victim));
    // The lookups below are exact and case-sensitive, so the upper-case renamed TV entry and the
    // plain radio entry each need their own check.
    const QStringList left = references(box.UserTvBouquet) + references(box.UserRadioBouquet);
    EXPECT_FALSE(left.contains(ref.toUpper() + ":Mine"));
    EXPECT_FALSE(left.contains(ref));
    EXPECT_TRUE(left.contains(kMarkerEntry));
    EXPECT_TRUE(pane->HasChanged);
    EXPECT_TRUE(pane->AllServicesHasChanged);
    // The list is refilled asynchronously, so its row count is compared only once the fill has
    // finished.
    ASSERT_TRUE(waitForFill());
    EXPECT_EQ(pane->lbAllServices->ListCount(), before - 2);
}
