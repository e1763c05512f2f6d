// The parental white and black lists: whole lines, ignoring case, a reference and its renamed
// form apart, bouquets under their list form, the other mode's list untouched.
#include "ChannelViewsSupport.h"

#include <QMenu>

#include "core/BundleResourcesPictures.h"
#include "platform/ui/Mouse.h"

namespace {

namespace L = LanguageConstants;
using ParentalLock = ChannelViews::Fixture;

} // namespace

TEST_F(ParentalLock, ListsMatchAndChangeWholeLines) {
    Dreambox::State& d = Dreambox::state();
    // The renamed reference is the plain one with a name appended, so a search for text inside the
    // list would find the plain form in the renamed line. Only a comparison of whole lines keeps
    // them apart.
    const QString plain = "1:0:1:6D66:437:1:C00000:0:0:0:";
    const QString renamed = plain + ":Sport";
    // With this flag off, the calls below read and change the blacklist. The whitelist gets one
    // unrelated line that must come out of the test untouched.
    d.ParentalUseWhitelist = false;
    d.ParentalWhitelist = "1:0:1:AAAA:1:1:C00000:0:0:0:";
    d.ParentalBlacklist = renamed;
    EXPECT_FALSE(pane->ChannelIsInBlackOrWhiteList(plain)) << "part of a longer line is no match";
    EXPECT_TRUE(pane->ChannelIsInBlackOrWhiteList(renamed.toLower()));

    // The second argument gives the direction: false adds the line, true removes it.
    pane->AddRemoveFromBlackWhiteList(plain, false);
    EXPECT_TRUE(pane->ChannelIsInBlackOrWhiteList(plain));
    // Removal is given the lower-case spelling although the line was added in upper case. The
    // renamed line starts with the same text and must survive this.
    pane->AddRemoveFromBlackWhiteList(plain.toLower(), true);
    EXPECT_FALSE(pane->ChannelIsInBlackOrWhiteList(plain));
    EXPECT_TRUE(pane->ChannelIsInBlackOrWhiteList(renamed)) << "the renamed form stays";
    pane->AddRemoveFromBlackWhiteList(renamed, true);
    // Trimmed, so that a line feed left behind by the removals does not count as an entry.
    EXPECT_TRUE(d.ParentalBlacklist.trimmed().isEmpty());
    EXPECT_EQ(d.ParentalWhitelist, "1:0:1:AAAA:1:1:C00000:0:0:0:") << "the other mode's list stays";
}

// A bouquet goes on the list with "0" as its third character (TV and radio alike); one unlock
// takes one lock away; whitelist and blacklist give the opposite pictures.
TEST_F(ParentalLock, BouquetsAndTheirChannelsPictures) {
    Dreambox::State& d = Dreambox::state();
    const auto tv = tvBouquet({{"Alpha", refOf("Alpha")}});
    // The third character is 7 here and 0 in the line expected below: "1:7:2:..." is listed as
    // "1:0:2:...". The radio type in the second field stays 2.
    auto radio = bouquetEntry("R", "1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.r.radio\" ORDER BY bouquet");
    for (bool white : {false, true}) {
        d.ParentalUseWhitelist = white;
        // Both lists and the locked bouquets are emptied for each pass, because the radio bouquet
        // is still locked when the first pass ends.
        d.ParentalWhitelist.clear();
        d.ParentalBlacklist.clear();
        d.LockedBouquets.clear();
        // The flag must be set before the call: AddRemoveLockedBouquet gets nothing but the
        // bouquet, and its isLocked decides between adding and removing.
        tv->isLocked = true;
        pane->AddRemoveLockedBouquet(tv);
        radio->isLocked = true;
        pane->AddRemoveLockedBouquet(radio);
        // A copy taken while both bouquets are locked; the unlocking below no longer changes it.
        const QString list = white ? d.ParentalWhitelist : d.ParentalBlacklist;
        EXPECT_TRUE(list.split('\n').contains("1:0:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet"));
        EXPECT_TRUE(list.split('\n').contains("1:0:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.r.radio\" ORDER BY bouquet"));
        EXPECT_TRUE(pane->ChannelIsInLockedBouquets(refOf("Alpha").toLower()));
        // Alpha is a channel of the locked bouquet, Delta of neither. On the blacklist the listed
        // channel shows the lock and the other one the done sign; on the whitelist it is the
        // reverse.
        const QPixmap listed = pane->getChannelLockedPicture(refOf("Alpha"));
        const QPixmap other = pane->getChannelLockedPicture(refOf("Delta"));
        // Compared as images, since QPixmap has no comparison of its own.
        EXPECT_EQ(listed.toImage(), (white ? ::DonePic() : ::LockedPic()).toImage());
        EXPECT_EQ(other.toImage(), (white ? ::LockedPic() : ::DonePic()).toImage());

        tv->isLocked = false;
        pane->AddRemoveLockedBouquet(tv);
        EXPECT_FALSE(pane->ChannelIsInLockedBouquets(refOf("Alpha")));
        // Comparing the whole list shows two things: the radio lock is kept, and no second entry
        // for the TV bouquet is left.
        EXPECT_EQ(d.LockedBouquets, BouquetList{radio});
    }
}

// The lock button's contextual menu: none without services or on Enigma1; off, only the two
// modes can be chosen; a mode switches editing on and shows its sign on the button; clearing
// asks and empties the list of the mode only.
TEST_F(ParentalLock, TheMenuSwitchesTheModeAndClearsTheListInUse) {
    Dreambox::State& d = Dreambox::state();
    QStringList offered;
    QString choose;
    // Runs in place of the popup and returns the action to trigger, or null for a menu closed
    // without a choice. It holds offered and choose by reference, so a test step sets choose and
    // then clicks.
    Popup::setRunnerForTest([&](QMenu* menu) -> QAction* {
        offered.clear();
        QAction* chosen = nullptr;
        // A std::function, because the walk calls itself for submenus. A submenu's own title is
        // not recorded, only its entries, at the place where the submenu stands.
        std::function<void(QMenu*)> walk = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (a->menu()) {
                    walk(a->menu());
                    continue;
                }
                if (a->isSeparator())
                    continue;
                // The state is appended to the text: a disabled entry reads "X (off)", a ticked
                // one "X (checked)".
                offered << a->text() + (a->isEnabled() ? "" : " (off)") + (a->isChecked() ? " (checked)" : "");
                if (a->text() == choose)
                    chosen = a;
            }
        };
        walk(menu);
        return chosen;
    });
    const auto contextClick = [&] {
        // Emptied here as well as in the runner: when no menu opens, the runner is not called and
        // the entries of the previous click would remain.
        offered.clear();
        Mouse::setContextualClick(true);
        const bool handled = pane->cServiceLock_MouseDown(0, 0);
        Mouse::setContextualClick(false);
        return handled;
    };
    // Both pictures go through a QIcon at the same size, so any scaling affects both sides alike.
    const auto shows = [&](const QPixmap& picture) {
        return pane->bbServiceLock->icon().pixmap(16, 16).toImage() == QIcon(picture).pixmap(16, 16).toImage();
    };

    d.BoxOS = "enigma1";
    EXPECT_TRUE(contextClick());
    EXPECT_TRUE(offered.isEmpty()) << "no menu on Enigma1";
    d.BoxOS = "enigma2";
    // The whole service state is copied and put back, because the menus opened further down need
    // services.
    ServiceModul::State saved = ServiceModul::state();
    ServiceModul::state().myServices.clear();
    EXPECT_TRUE(contextClick());
    EXPECT_TRUE(offered.isEmpty()) << "no menu without services";
    ServiceModul::state() = saved;

    EXPECT_TRUE(contextClick());
    // No mode is ticked while the lock is off, and the last entry already names the list it would
    // clear.
    EXPECT_EQ(offered, QStringList({L::kBlacklist(), L::kWhitelist(), L::kDontUseParentalControl() + " (off)",
                                    L::kClearBlacklist() + " (off)"}));
    EXPECT_FALSE(pane->bbServiceLock->isEnabled());

    choose = L::kWhitelist();
    contextClick();
    EXPECT_TRUE(d.ParentalLockIsActiv);
    EXPECT_TRUE(d.ParentalUseWhitelist);
    EXPECT_TRUE(pane->bbServiceLock->isEnabled());
    EXPECT_TRUE(shows(::DonePic()));
    EXPECT_FALSE(shows(::LockedPic()));
    // With nothing to choose, the next click only records the menu and changes no state.
    choose.clear();
    contextClick();
    EXPECT_EQ(offered, QStringList({L::kBlacklist(), L::kWhitelist() + " (checked)", L::kDontUseParentalControl(),
                                    L::kClearWhitelist()}));

    // Both lists are filled, so that clearing the wrong one, or both, would be noticed.
    d.ParentalWhitelist = "1:0:1:1:1:1:C00000:0:0:0:";
    d.ParentalBlacklist = "1:0:1:2:1:1:C00000:0:0:0:";
    choose = L::kClearWhitelist();
    answerYes = false;
    contextClick();
    EXPECT_FALSE(d.ParentalWhitelist.isEmpty()) << "No keeps the list";
    answerYes = true;
    contextClick();
    EXPECT_TRUE(d.ParentalWhitelist.isEmpty());
    EXPECT_EQ(d.ParentalBlacklist, "1:0:1:2:1:1:C00000:0:0:0:") << "the other list stays";
    // One question for each of the two clicks, the refused and the accepted one.
    EXPECT_EQ(questions, QStringList(2, L::kReallyDelete() + " ?"));

    choose = L::kDontUseParentalControl();
    contextClick();
    EXPECT_FALSE(d.ParentalLockIsActiv);
    EXPECT_TRUE(d.ParentalUseWhitelist) << "the mode stays";
    EXPECT_FALSE(pane->bbServiceLock->isEnabled());
}
