// The EPG and timer pane's loads end only their own progress in the floating info window: a load
// held while the phone's box page switches receivers is dropped after the new receiver's EPG load
// has put up its progress, and leaves it up; a timer list passed by on the same receiver ends its
// progress when it is delivered, unless a newer list owns it; a bouquet load that nothing follows
// ends its texts.
#include "EpgPaneFixture.h"

#include "core/LanguageConstants.h"
#include "receiver/BoxesTable.h"
#include "receiver/DreamboxHooks.h"
#include "support/PhoneReceiverChoice.h"
#include "support/ReceiverPair.h"
#include "support/RestoreOnExit.h"

#include <algorithm>
#include <ostream>

namespace {

class EpgProgressOwnerTest : public EpgPaneTest {
protected:
    void SetUp() override {
        EpgPaneTest::SetUp();
        // The pane's texts and the receiver requests' own (the bouquet loads') go to one window.
        wEpgTimer::hooks().showProgress = [this](const QString& t) { shown << t; };
        wEpgTimer::hooks().closeProgress = [this] { shown << "(closed)"; };
        Dreambox::hooks().showInfo = [this](const QString& t) { shown << t; };
        Dreambox::hooks().closeInfo = [this] { shown << "(closed)"; };
    }
    void TearDown() override {
        EpgPaneTest::TearDown();
        garten.reset();
        BoxesTable::reset();
    }
    // The emulator held at heldPath, current; with a second receiver, "Garten" (held at
    // gartenPath), which the phone's box page switches to as the main window passes it on.
    void startHolding(const QString& heldPath, const QString& gartenPath = {}) {
        ASSERT_NO_FATAL_FAILURE(start(FakeBox::Generation::OpenWebif, {"--stall", "--stall-path", heldPath}));
        QList<std::pair<QString, const FakeBox*>> boxes{{"Emulated", box.get()}};
        if (!gartenPath.isEmpty()) {
            FakeBox::Options held;
            held.stall = true;
            held.stallPath = gartenPath;
            garten = std::make_unique<FakeBox>(held);
            ASSERT_TRUE(garten->started()) << garten->errorString().toStdString();
            boxes << std::pair<QString, const FakeBox*>{"Garten", garten.get()};
        }
        listReceivers(boxes);
        Dreambox::state().BoxWebinterface = "OWIF 1.5.2";
        BoxesTable::instance().hooks.initGUI = [this] { pane->initForReceiver(chosenReceiverInfo()); };
        pane->initForReceiver(chosenReceiverInfo());
        if (garten)
            phone.login();
        shown.clear();
    }

    RestoreOnExit<Dreambox::Hooks> receiverHooks{Dreambox::hooks()};
    std::unique_ptr<FakeBox> garten;
    PhoneReceiverChoice phone;
    QStringList shown;
};

// The old job, and whether the new receiver's EPG load starts before it is dropped.
struct LateLoad {
    const char* name;
    const char* heldPath;
    bool userBouquets; // the channel picker's user-bouquet load, else the timer list
    bool newLoad;
};

void PrintTo(const LateLoad& c, std::ostream* os) {
    *os << c.name;
}

class EpgLateDropTest : public EpgProgressOwnerTest, public ::testing::WithParamInterface<LateLoad> {};

TEST_P(EpgLateDropTest, TheDropEndsOnlyItsOwnProgress) {
    const LateLoad c = GetParam();
    // The new receiver's current channel comes; its EPG is held.
    ASSERT_NO_FATAL_FAILURE(startHolding(c.heldPath, "/web/epgservice"));
    if (c.userBouquets)
        pane->ShowChannelSelector();
    else
        pane->bbGetTimer_Action();
    // Held, with its first text up (the bouquet load's come from the receiver thread).
    ASSERT_TRUE(waitUntil([&] { return !paths(c.heldPath).isEmpty() && !shown.isEmpty(); }));
    shown.clear();

    phone.choose("Garten");
    ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    if (c.newLoad) {
        pane->GetCurrentEpg();
        ASSERT_EQ(shown, QStringList({LanguageConstants::kGettingCurrentChannel()}));
    }
    // The held answer ends with the receiver left; the box page comes after the drop.
    box->stop();
    ASSERT_TRUE(phone.answered());
    EXPECT_TRUE(pickerAskedWith.isEmpty()) << "the dropped load offers no channels";
    if (!c.newLoad) {
        // (The old bouquet load's later texts still come while its work ends.)
        EXPECT_EQ(shown.value(shown.size() - 1), "(closed)") << shown.join('|').toStdString();
        EXPECT_EQ(shown.count("(closed)"), 1) << shown.join('|').toStdString();
        return;
    }
    EXPECT_FALSE(shown.contains("(closed)"))
        << "the old load closed the new one's progress: " << shown.join('|').toStdString();
    // The new receiver's EPG ends (its receiver goes away too) and closes its own.
    ASSERT_TRUE(waitUntil([&] { return !garten->httpPaths().filter("/web/epgservice").isEmpty(); }));
    garten->stop();
    idle();
    EXPECT_EQ(shown.value(shown.size() - 1), "(closed)") << shown.join('|').toStdString();
    const auto epgText = std::find_if(shown.cbegin(), shown.cend(), [](const QString& t) {
        return t.startsWith(LanguageConstants::kGettingEpgFrom());
    });
    ASSERT_NE(epgText, shown.cend()) << shown.join('|').toStdString();
    EXPECT_GT(shown.indexOf("(closed)"), epgText - shown.cbegin())
        << "closed before the new EPG was in: " << shown.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Switch, EpgLateDropTest,
                         ::testing::Values(LateLoad{"BouquetsThenNewEpg", "/web/getservices", true, true},
                                           LateLoad{"BouquetsAlone", "/web/getservices", true, false},
                                           LateLoad{"TimersThenNewEpg", "/web/timerlist", false, true},
                                           LateLoad{"TimersAlone", "/web/timerlist", false, false}),
                         [](const ::testing::TestParamInfo<LateLoad>& i) {
                             return std::string(i.param.name);
                         });

// The timer list held on the receiver in use while the pane is set up again for it (the receiver
// chosen again): the list is delivered, not shown, and its progress ends unless a newer list owns it.
TEST_F(EpgProgressOwnerTest, APassedByTimerListEndsItsProgressUnlessANewerListOwnsIt) {
    for (const bool newerList : {false, true}) {
        SCOPED_TRACE(newerList ? "a newer list after" : "nothing after");
        ASSERT_NO_FATAL_FAILURE(startHolding("/web/timerlist"));
        pane->bbGetTimer_Action();
        ASSERT_TRUE(waitUntil([&] { return !paths("/web/timerlist").isEmpty(); }));
        pane->initForReceiver(chosenReceiverInfo());
        if (newerList)
            pane->bbGetTimer_Action();
        box->stop();
        idle();
        QCoreApplication::processEvents();
        const QString list = LanguageConstants::kGettingTimerList();
        EXPECT_EQ(shown, newerList ? QStringList({list, list, "(closed)"}) : QStringList({list, "(closed)"}));
        delete pane;
        pane = nullptr;
        ReceiverQueue::waitForIdle();
        box.reset();
    }
}

// GetBouquets with the list kept (nothing loads after it): the bouquet load's own texts end.
TEST_F(EpgProgressOwnerTest, ABouquetLoadThatNothingFollowsEndsItsTexts) {
    ASSERT_NO_FATAL_FAILURE(start(FakeBox::Generation::OpenWebif));
    shown.clear();
    ASSERT_NO_FATAL_FAILURE(loadBouquets());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), LanguageConstants::kGettingTvBouquets()) << shown.join('|').toStdString();
    EXPECT_EQ(shown.last(), "(closed)") << shown.join('|').toStdString();
    EXPECT_EQ(shown.count("(closed)"), 1) << shown.join('|').toStdString();
}

} // namespace
