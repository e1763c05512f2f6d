// After the settings went up, the receiver is asked to reload them. A phone that switches to another
// receiver while that request is held drops it: the progress ends, the upload reports failure (the
// edits stay marked) and the user learns that the receiver left was not asked to reload.
#include "ChannelsTestSupport.h"

#include "channels/SettingsUpload.h"
#include "core/GlobalsState.h"
#include "receiver/BoxesTable.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "support/HeldSwitch.h"
#include "support/PhoneReceiverChoice.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"

#include <memory>
#include <optional>

namespace {

using namespace BouquetsModule;

// Runs one upload against an emulated receiver that holds the reload request, changes the phone's
// receiver meanwhile, and checks what the host was told. SetUp() leaves the box, the phone and a
// saved set in `local`; the test uploads that folder and takes the result through a callback.
class SettingsReloadDropTest : public ChannelsTest {
protected:
    void SetUp() override {
        ChannelsTest::SetUp();
        Globals::reset();
        // `box` is null until this call and the next line dereferences it, so the order matters;
        // the wrapper stops SetUp() when the helper fails fatally.
        ASSERT_NO_FATAL_FAILURE(HeldSwitch::startHolding(box, "/web/servicelistreload"));
        ASSERT_NO_FATAL_FAILURE(HeldSwitch::listForASwitch(phone, *box, *box));
        ChannelContext::overrides().urlTextFromBox = {};
        ChannelContext::overrides().useSatXml = true;
        ChannelContext::overrides().deleteBouquetsBeforeUpload = false;
        ASSERT_NO_FATAL_FAILURE(openSetWithOwnSatellites());
        local = path("upload");
        ASSERT_TRUE(SaveUserSettings(local));
    }
    void TearDown() override {
        // Queued work may still use the box after a failed assertion, so the queue drains before
        // the box goes.
        ReceiverQueue::waitForIdle();
        box.reset();
        BoxesTable::reset();
        ChannelsTest::TearDown();
    }
    // filter() matches substrings, so a path with a query after it counts too.
    int reloadsAsked() const { return box->httpPaths().filter("/web/servicelistreload").size(); }

    std::unique_ptr<FakeBox> box;
    PhoneReceiverChoice phone;
    QString local;
};

TEST_F(SettingsReloadDropTest, ASwitchDuringTheReloadEndsTheProgressAndTellsWhy) {
    // Empty means not called yet, which a plain bool could not tell from a reported failure.
    std::optional<bool> finished;
    int calls = 0;
    UploadUserSettings(local, [&](bool ok) {
        ++calls;
        finished = ok;
    });
    // An upload that ends early also ends the wait; the next line then fails with 0 reloads and
    // prints the host's messages.
    ASSERT_TRUE(waitUntil([&] { return reloadsAsked() == 1 || finished.has_value(); }));
    ASSERT_EQ(reloadsAsked(), 1) << (host.infos + host.sheets).join('|').toStdString();
    ASSERT_FALSE(host.infos.isEmpty());
    EXPECT_TRUE(host.infos.last().startsWith("Reloading Settings...")) << host.infos.last().toStdString();
    // Cleared so that a "closeInfo" found below came after this point.
    host.calls.clear();

    phone.choose("Garten");
    ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    box->stop();
    ASSERT_TRUE(waitUntil([&] { return finished.has_value(); }));
    ASSERT_TRUE(phone.answered());
    // Waits for queued work, so that a second callback or sheet from it would be counted below.
    ASSERT_TRUE(ReceiverQueue::waitForIdle());

    EXPECT_EQ(*finished, false) << "the settings are not loaded on any receiver";
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(host.calls.contains("closeInfo")) << host.calls.join('|').toStdString();
    ASSERT_EQ(host.sheets.size(), 1) << host.sheets.join('|').toStdString();
    EXPECT_EQ(host.sheets[0], "The settings were sent to \"Emulated\", but it was not asked to reload them: "
                              "the receiver in use changed to \"Garten\".");
}

} // namespace
