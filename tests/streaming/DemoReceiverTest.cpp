// The receiver that scripts/run --demo hands the program, as the streaming pane takes it.
#include "StreamPaneFixture.h"

#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "receiver/BoxesTable.h"

#include <QProcess>

namespace {

using namespace StreamPaneTest;

class DemoReceiverTest : public Fixture {
protected:
    void TearDown() override {
        BoxesTable::reset();
        Fixture::TearDown();
    }
    // The pane made for the current receiver, as the main window makes it.
    void initPane() {
        if (!pane) {
            window = std::make_unique<QWidget>();
            pane.reset(new wStream(window.get()));
        }
        ReceiverInfo info;
        info.enigma2 = Dreambox::isEnigma2();
        info.internet = Dreambox::state().BoxIsInternet;
        pane->initForReceiver(info);
    }
    QList<BevelButton*> streamingButtons() const {
        return {pane->bbStreamToVlc, pane->bbStreamToDisk, pane->bbStreamToNetwork};
    }
};

// On its private network the demo receiver is a receiver on the LAN at the standard ports:
// live streams, recordings and re-streams are on. A receiver over the internet has them off,
// and their tooltips say why.
TEST_F(DemoReceiverTest, TheDemoIsALanReceiverWithStreamRecordAndReStreamOn) {
    QProcess run;
    run.start(VELTRANO_SOURCE_DIR "/scripts/run", {"--demo-profile"});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QString row = QString::fromUtf8(run.readAllStandardOutput()).trimmed();

    Globals::state().BoxesPrefsString = row;
    BoxesTable::instance().ReCreateBoxesFromPrefString();
    ASSERT_EQ(BoxesTable::instance().ListCount(), 1) << row.toStdString();
    BoxesTable::instance().setListIndex(0);
    const Dreambox::State& d = Dreambox::state();
    EXPECT_FALSE(d.BoxIsInternet);
    EXPECT_EQ(d.BoxIP, "192.168.99.2");
    EXPECT_EQ(d.BoxPort, "80");
    EXPECT_TRUE(Dreambox::isEnigma2());

    initPane();
    QStringList usualTips;
    for (BevelButton* b : streamingButtons()) {
        EXPECT_TRUE(b->isEnabledTo(window.get())) << b->objectName().toStdString();
        usualTips << b->toolTip();
        EXPECT_FALSE(b->toolTip().contains(LanguageConstants::kOffForInternetReceiver()));
    }

    Dreambox::state().BoxIsInternet = true;
    initPane();
    for (BevelButton* b : streamingButtons()) {
        EXPECT_FALSE(b->isEnabledTo(window.get())) << b->objectName().toStdString();
        EXPECT_EQ(b->toolTip(), LanguageConstants::kOffForInternetReceiver() + "\n\n" + usualTips.takeFirst());
    }
    Dreambox::state().BoxIsInternet = false;
    initPane();
    EXPECT_EQ(pane->bbStreamToVlc->toolTip(), LanguageConstants::kHelpTagStreamToVLC());
}

} // namespace
