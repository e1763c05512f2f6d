// A user bouquet load shows its texts in the floating info window from the receiver's thread, so
// they come after whatever the GUI put there meanwhile. A message that waits for its Ok, or work
// shown with Cancel, takes the window as it shows; the load's later texts then take its place.
// However the load ends, no text of the load may stay up without a button.
#include "EpgPaneFixture.h"

#include "bouquets/wChannelSelection.h"
#include "core/GlobalsDialogs.h"
#include "receiver/DreamboxHooks.h"
#include "support/RestoreOnExit.h"

#include <functional>

// Named, so that its helpers meet no other test file's in a unity build.
namespace info_window_taken_during_a_load {
namespace {

class InfoWindowTakenDuringALoadTest : public EpgPaneTest {
protected:
    void SetUp() override {
        EpgPaneTest::SetUp();
        // The load's texts go the program's own way to the floating window, which the test keeps.
        Dreambox::hooks().showInfo = [](const QString& t) { Globals::ShowInfo(t, false); };
        Dreambox::hooks().closeInfo = [] { Globals::CloseInfoWindow(); };
        Globals::hooks().showInfoWindow = [this](const Globals::InfoRequest& r) {
            open = true;
            button = r.withButton || bool(r.cancelled);
            log << r.text + (button ? " [button]" : "");
        };
        Globals::hooks().closeInfoWindow = [this] {
            open = false;
            log << "(closed)";
        };
    }

    RestoreOnExit<Dreambox::Hooks> receiverHooks{Dreambox::hooks()};
    RestoreOnExit<Globals::Hooks> globalHooks{Globals::hooks()};
    bool open = false;
    bool button = false;
    QStringList log;
};

struct Loader {
    const char* name;
    // Starts the load (the chooser's road makes the chooser).
    std::function<void(std::unique_ptr<wChannelSelection>&)> run;
};

struct Interruption {
    const char* name;
    // Runs on the GUI thread right after the load was posted, before any of its texts came.
    std::function<void()> show;
};

TEST_F(InfoWindowTakenDuringALoadTest, DISABLED_NoTextOfTheLoadStaysUpWithoutAButton) {
    ASSERT_NO_FATAL_FAILURE(start(FakeBox::Generation::OpenWebif));
    const Loader loaders[] = {
        {"the channel chooser's load",
         [](std::unique_ptr<wChannelSelection>& chooser) {
             chooser = std::make_unique<wChannelSelection>(nullptr);
             chooser->init(QString());
         }},
        {"the guide's bouquet load (nothing follows it)",
         [this](std::unique_ptr<wChannelSelection>&) {
             pane->DontGetEPG = true;
             pane->GetBouquets();
             pane->DontGetEPG = false;
         }},
    };
    const Interruption interruptions[] = {
        // The control: the load ends its own texts.
        {"nothing", {}},
        // The bouquet editor's settings download failed in the background.
        {"a message waiting for its Ok",
         [] { Globals::ShowInfo(QStringLiteral("Download Settings FTP-Error\nLogin failed!"), true, nullptr, 0); }},
        // Picon work with Cancel that ended at once.
        {"work shown with Cancel that ended",
         [] {
             Globals::ShowInfoWithCancel(QStringLiteral("Please wait 0/1"), [] {});
             Globals::CloseInfoWindow();
         }},
    };
    for (const Loader& loader : loaders) {
        for (const Interruption& interruption : interruptions) {
            SCOPED_TRACE(std::string(loader.name) + ", interrupted by " + interruption.name);
            Dreambox::state().UserTvBouquet.clear();
            Dreambox::state().UserRadioBouquet.clear();
            Globals::CloseInfoWindow();
            log.clear();
            std::unique_ptr<wChannelSelection> chooser;
            loader.run(chooser);
            if (interruption.show)
                interruption.show();
            ASSERT_NO_FATAL_FAILURE(idle());
            ASSERT_FALSE(Dreambox::state().UserTvBouquet.isEmpty()) << log.join('|').toStdString();
            if (chooser) {
                EXPECT_GT(chooser->lbBouquetsSelection->ListCount(), 0);
            }
            EXPECT_FALSE(open && !button) << "left up: " << log.join('|').toStdString();
        }
    }
}

} // namespace
} // namespace info_window_taken_during_a_load
