// Enigma1 hands the running event's title and the channel name over as its page writes them,
// character references included: the name offered for a recording reads them decoded.
#include "StreamPaneFixture.h"

#include "platform/ui/Label.h"
#include "streaming/StreamTexts.h"

namespace {

using namespace StreamPaneTest;

using RecordingNameEnigma1 = Fixture;

TEST_F(RecordingNameEnigma1, TitleAndChannelWithReferences) {
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    auto box = startBox(o);
    pointAt(*box, "Keller", true);
    openPane(false);
    recordingFile.clear(); // the save dialog is cancelled: nothing records
    Dreambox::State& d = Dreambox::state();
    ASSERT_FALSE(d.CurrentEventName.isEmpty());

    // The emulator's own title, as it came.
    pane->lbStreamEpgDescription_KeyDown("d");
    EXPECT_EQ(suggested, StreamTexts::suggestedRecordingName(d.CurrentEventName) + ".ts");

    const struct {
        QString event, channel, offered;
    } cases[] = {
        {"Tom &amp; Jerry", "Das Erste", "Tom + Jerry.ts"},
        {"Tom &amp;amp; Jerry", "Das Erste", "Tom +amp; Jerry.ts"}, // escaped twice: decoded once
        {"Kid&#39;s &quot;Show&quot;", "Das Erste", "Kids \"Show\".ts"},
        {"", "Sport &amp; Co: 1&#47;2", "Sport + Co- 1-2.ts"}, // the channel stands in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event.toStdString());
        suggested.clear();
        d.CurrentEventName = c.event;
        pane->stChannel->setText(c.channel);
        pane->lbStreamEpgDescription_KeyDown("d");
        EXPECT_EQ(suggested, c.offered);
    }
    EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());
}

} // namespace
