// The parental white and black lists: whole lines, ignoring case, a reference and its renamed
// form apart, bouquets under their list form, the other mode's list untouched.
#include "ChannelViewsSupport.h"

#include "core/BundleResourcesPictures.h"

namespace {

using ParentalLock = ChannelViews::Fixture;

} // namespace

TEST_F(ParentalLock, ListsMatchAndChangeWholeLines) {
    Dreambox::State& d = Dreambox::state();
    const QString plain = "1:0:1:6D66:437:1:C00000:0:0:0:";
    const QString renamed = plain + ":Sport";
    d.ParentalUseWhitelist = false;
    d.ParentalWhitelist = "1:0:1:AAAA:1:1:C00000:0:0:0:";
    d.ParentalBlacklist = renamed;
    EXPECT_FALSE(pane->ChannelIsInBlackOrWhiteList(plain)) << "part of a longer line is no match";
    EXPECT_TRUE(pane->ChannelIsInBlackOrWhiteList(renamed.toLower()));

    pane->AddRemoveFromBlackWhiteList(plain, false);
    EXPECT_TRUE(pane->ChannelIsInBlackOrWhiteList(plain));
    pane->AddRemoveFromBlackWhiteList(plain.toLower(), true);
    EXPECT_FALSE(pane->ChannelIsInBlackOrWhiteList(plain));
    EXPECT_TRUE(pane->ChannelIsInBlackOrWhiteList(renamed)) << "the renamed form stays";
    pane->AddRemoveFromBlackWhiteList(renamed, true);
    EXPECT_TRUE(d.ParentalBlacklist.trimmed().isEmpty());
    EXPECT_EQ(d.ParentalWhitelist, "1:0:1:AAAA:1:1:C00000:0:0:0:") << "the other mode's list stays";
}

// A bouquet goes on the list with "0" as its third character (TV and radio alike); one unlock
// takes one lock away; whitelist and blacklist give the opposite pictures.
TEST_F(ParentalLock, BouquetsAndTheirChannelsPictures) {
    Dreambox::State& d = Dreambox::state();
    const auto tv = tvBouquet({{"Alpha", refOf("Alpha")}});
    auto radio = bouquetEntry("R", "1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.r.radio\" ORDER BY bouquet");
    for (bool white : {false, true}) {
        d.ParentalUseWhitelist = white;
        d.ParentalWhitelist.clear();
        d.ParentalBlacklist.clear();
        d.LockedBouquets.clear();
        tv->isLocked = true;
        pane->AddRemoveLockedBouquet(tv);
        radio->isLocked = true;
        pane->AddRemoveLockedBouquet(radio);
        const QString list = white ? d.ParentalWhitelist : d.ParentalBlacklist;
        EXPECT_TRUE(list.split('\n').contains("1:0:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet"));
        EXPECT_TRUE(list.split('\n').contains("1:0:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.r.radio\" ORDER BY bouquet"));
        EXPECT_TRUE(pane->ChannelIsInLockedBouquets(refOf("Alpha").toLower()));
        const QPixmap listed = pane->getChannelLockedPicture(refOf("Alpha"));
        const QPixmap other = pane->getChannelLockedPicture(refOf("Delta"));
        EXPECT_EQ(listed.toImage(), (white ? ::DonePic() : ::LockedPic()).toImage());
        EXPECT_EQ(other.toImage(), (white ? ::LockedPic() : ::DonePic()).toImage());

        tv->isLocked = false;
        pane->AddRemoveLockedBouquet(tv);
        EXPECT_FALSE(pane->ChannelIsInLockedBouquets(refOf("Alpha")));
        EXPECT_EQ(d.LockedBouquets, BouquetList{radio});
    }
}
