// Enigma1 hands the running event's title and the channel name over as its page writes them,
// character references included: the pane shows them decoded, and the name offered for a
// recording reads them decoded.
#include "StreamPaneFixture.h"

#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "streaming/StreamTexts.h"
#include "support/FileDialogKeys.h"
#include "support/WindowMouse.h"

namespace {

using namespace StreamPaneTest;

class RecordingNameEnigma1 : public Fixture {
protected:
    // An Enigma1 emulator with these emulator options, the pane shown on it after its own poll.
    std::unique_ptr<FakeBox> openOnEnigma1(const QStringList& extra) {
        closePane();
        FakeBox::Options o;
        o.generation = FakeBox::Generation::Enigma1;
        o.extraArgs = extra;
        auto box = startBox(o);
        pointAt(*box, "Keller", true);
        openPane(false);
        return box;
    }
    // The pane of the last emulator goes before that emulator does.
    void closePane() {
        pane.reset();
        ReceiverQueue::waitForIdle();
    }
    // The name the Disk button's save dialog offers for the running channel's recording; the
    // dialog is left by Escape, so nothing records.
    QString offeredByDisk() {
        wStream::hooks().chooseRecordingFile = saved.chooseRecordingFile; // the program's own dialog
        QString offered;
        FileDialogKeys::whenUp([&](QFileDialog* d) {
            offered = FileDialogKeys::nameField(d)->text();
            QTest::keyClick(FileDialogKeys::nameField(d), Qt::Key_Escape);
        });
        WindowMouse::click(pane->bbStreamToDisk);
        idle();
        return offered;
    }
};

TEST_F(RecordingNameEnigma1, TitleAndChannelWithReferences) {
    {
        // The emulator's own title, as it came.
        auto box = openOnEnigma1({});
        const QString polled = Dreambox::state().CurrentEventName;
        ASSERT_FALSE(polled.isEmpty());
        EXPECT_EQ(offeredByDisk(), StreamTexts::suggestedRecordingName(polled) + ".ts");
        closePane();
    }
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
        auto box = openOnEnigma1({"--running-title", c.event, "--running-name", c.channel});
        EXPECT_TRUE(httpPathStarts(*box, "/data"));
        EXPECT_EQ(Dreambox::state().CurrentEventName, c.event); // as the page wrote it
        EXPECT_EQ(offeredByDisk(), c.offered);
        closePane();
    }
    EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());
}

// The channel and the running event show Enigma1's references decoded, as the other names of the
// pane are.
TEST_F(RecordingNameEnigma1, TheChannelAndEventLabelsShowTheTextDecoded) {
    const struct {
        QString event, channel, shownEvent, shownChannel;
    } cases[] = {
        {"Tom &amp; Jerry &#40;1&#41;", "Sport &amp; Co", "Tom & Jerry (1)", "Sport & Co"},
        {"Kid&#39;s &quot;Show&quot;", "Das Erste &lt;HD&gt;", "Kid's \"Show\"", "Das Erste <HD>"},
        {"Tom & Jerry", "Sport & Co", "Tom & Jerry", "Sport & Co"}, // a plain "&" stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event.toStdString());
        auto box = openOnEnigma1({"--running-title", c.event, "--running-name", c.channel});
        EXPECT_EQ(pane->stChannel->Text(), c.shownChannel);
        EXPECT_EQ(pane->stEventName->Text(), c.shownEvent);
        closePane();
    }
}

// The channel list of a bouquet whose zap-page names hold a reference, ";" and ")": every
// channel is there, and the names read decoded.
TEST_F(RecordingNameEnigma1, TheChannelListShowsTheZapPagesNamesWholeAndDecoded) {
    auto channels = [this] {
        QStringList refs;
        for (int r = 0; r < pane->lbStreamEpgDescription->ListCount(); ++r)
            if (const auto e = pane->rowEvent(r))
                refs << e->Service;
        return refs;
    };
    QStringList plain;
    {
        auto box = openOnEnigma1({});
        plain = channels();
        closePane();
    }
    ASSERT_GT(plain.size(), 1);
    auto box = openOnEnigma1({"--zap-names"});
    EXPECT_EQ(channels(), plain);
    const int row = rowOf(kPaneArd);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(pane->lbStreamEpgDescription->Cell(row, 0).endsWith("Das Erste & HD; Eins"))
        << pane->lbStreamEpgDescription->Cell(row, 0).toStdString();
    for (int r = 0; r < pane->lbStreamEpgDescription->ListCount(); ++r)
        for (int column : {0, 1})
            EXPECT_FALSE(pane->lbStreamEpgDescription->Cell(r, column).contains("&amp;")) << r;
}

} // namespace
