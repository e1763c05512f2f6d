// The channel chooser loads the receiver's user bouquets where they are missing; the load's texts
// show in the floating info window, and the chooser ends them once its lists are filled.
#include <gtest/gtest.h>

#include "EpgPaneFixture.h"

#include "bouquets/wChannelSelection.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "receiver/DreamboxHooks.h"
#include "support/RestoreOnExit.h"

#include <QTest>

namespace {

class ChannelSelectionProgressTest : public EpgPaneTest {
protected:
    void SetUp() override {
        EpgPaneTest::SetUp();
        Dreambox::hooks().showInfo = [this](const QString& t) { shown << t; };
        Globals::hooks().showInfoWindow = [this](const Globals::InfoRequest& r) { shown << r.text; };
        Globals::hooks().closeInfoWindow = [this] { shown << "(closed)"; };
    }
    RestoreOnExit<Dreambox::Hooks> receiverHooks{Dreambox::hooks()};
    RestoreOnExit<Globals::Hooks> globalHooks{Globals::hooks()};
    QStringList shown;
};

TEST_F(ChannelSelectionProgressTest, TheBouquetLoadsTextsEndOnceTheListsAreFilled) {
    ASSERT_NO_FATAL_FAILURE(start(FakeBox::Generation::OpenWebif));
    Dreambox::state().UserTvBouquet.clear();
    Dreambox::state().UserRadioBouquet.clear();
    shown.clear();
    wChannelSelection w(nullptr);
    w.init(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.lbBouquetsSelection->ListCount() > 0; }, 60000))
        << shown.join('|').toStdString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), "(closed)") << shown.join('|').toStdString();

    // With the lists there, nothing loads and nothing is closed: a progress of another job stays.
    shown.clear();
    wChannelSelection again(nullptr);
    again.init(QString());
    EXPECT_GT(again.lbBouquetsSelection->ListCount(), 0);
    EXPECT_FALSE(shown.contains("(closed)")) << shown.join('|').toStdString();
}

} // namespace
