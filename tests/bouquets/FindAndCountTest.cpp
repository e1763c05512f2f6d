// Finding a service's uses in the bouquets one after another, and the channel count over the
// bouquet's channels.
#include "BouquetsTestSupport.h"

#include "platform/ui/Label.h"

namespace {

class FindAndCount : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        Dreambox::state().BoxOS = "enigma2";
        openSettings("e2-3360");
    }
    // The bouquet's row first, then the channel's row within it; the expected pairs below use the
    // same order.
    std::pair<int, int> selection() const {
        return {pane->lbUserBouquet->ListIndex(), pane->lbUserChannels->ListIndex()};
    }
};

TEST_F(FindAndCount, UsesAreVisitedInBouquetOrderThenABeepThenFromTheStart) {
    const QString ref = "1:0:1:AAAA:437:1:C00000:0:0:0:";
    auto& tv = Dreambox::state().UserTvBouquet;
    ASSERT_GE(tv.size(), 3);
    // Uses already in the fixture go first, so that the three inserted below are the only ones.
    // The match is by prefix because a service may carry a name after its reference.
    for (const auto& b : tv)
        b->Channels.removeIf([&](const std::shared_ptr<Bouquet>& e) { return e->Service.startsWith(ref); });
    tv[0]->Channels.insert(1, bouquetEntry("A", ref));
    tv[2]->Channels.insert(0, bouquetEntry("A", ref));
    // Row 3 is counted with the entry just inserted at row 0. Two uses in one bouquet show that
    // the search goes on within a bouquet before it moves to the next.
    tv[2]->Channels.insert(3, bouquetEntry("A again", ref));
    pane->PutUserTvBouquetsInListbox();

    const QList<std::pair<int, int>> expected = {{0, 1}, {2, 0}, {2, 3}};
    for (const auto& want : expected) {
        pane->SearchServiceInUserBouquet(ref);
        EXPECT_EQ(selection(), want);
    }
    // Read after the third hit, so that the difference belongs to the fourth search alone.
    const int beeps = Beep::count();
    pane->SearchServiceInUserBouquet(ref);
    EXPECT_EQ(Beep::count(), beeps + 1) << "no further use";
    pane->SearchServiceInUserBouquet(ref);
    EXPECT_EQ(selection(), expected.first());

    // Another service chosen in the all-channels list starts the search over.
    pane->SearchServiceInUserBouquet(ref);
    // The search before this stands on the second use, {2, 0}. Without a restart the next one
    // would go on to {2, 3}, although the reference passed is the same.
    pane->lbAllServices->setListIndex(1);
    pane->SearchServiceInUserBouquet(ref);
    EXPECT_EQ(selection(), expected.first());
}

TEST_F(FindAndCount, TheCountLeavesMarkersOut) {
    auto& tv = Dreambox::state().UserTvBouquet;
    BouquetList ten;
    // Rows 0 and 5 become markers (1:64:1 and 1:64:2) and the other eight are services, so ten
    // entries must count as 8.
    for (int i = 0; i < 10; ++i)
        ten << bouquetEntry(QString::number(i),
                            i % 5 == 0 ? QStringLiteral("1:64:%1:0:0:0:0:0:0:0::m").arg(i / 5 + 1)
                                       : QStringLiteral("1:0:1:%1:437:1:C00000:0:0:0:").arg(i + 10));
    tv[0]->Channels = ten;
    tv[1]->Channels.clear();
    pane->PutUserTvBouquetsInListbox();
    pane->lbUserBouquet->setListIndex(0);
    EXPECT_EQ(pane->stBouquetChannels->text(), "Bouquet Channels: 8");
    pane->lbUserBouquet->setListIndex(1);
    // An empty bouquet shows the label without a number, not with a 0, and so does having no
    // bouquet selected.
    EXPECT_EQ(pane->stBouquetChannels->text(), "Bouquet Channels:");
    pane->lbUserBouquet->setListIndex(-1);
    EXPECT_EQ(pane->stBouquetChannels->text(), "Bouquet Channels:");
}

} // namespace
