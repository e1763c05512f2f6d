// The pane's loads show their progress in the program's real info window: once the bouquets and
// the channels are in, no info window is left up, and nothing blocks the pane's buttons.
#include "StreamPaneFixture.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "platform/ui/BevelButton.h"
#include "streaming/StreamTexts.h"
#include "support/WindowMouse.h"
#include "tools/wInfo.h"

#include <QApplication>

namespace {

using namespace StreamPaneTest;

class StreamPaneProgress : public InfoWindowFixture {};

TEST_F(StreamPaneProgress, NoInfoWindowStaysUpAfterThePaneHasLoaded) {
    for (const bool enigma1 : {true, false}) {
        SCOPED_TRACE(enigma1 ? "Enigma1" : "Enigma2");
        FakeBox::Options o;
        o.generation = enigma1 ? FakeBox::Generation::Enigma1 : FakeBox::Generation::OpenWebif;
        auto box = startBox(o);
        pointAt(*box, "Keller", enigma1);
        openPane(!enigma1);
        ASSERT_GT(pane->lbBouquets->ListCount(), 0);
        EXPECT_FALSE(wInfo::isOpen());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The Disk button takes the click: the running channel's name is offered.
        suggested.clear();
        WindowMouse::click(pane->bbStreamToDisk);
        idle();
        EXPECT_FALSE(suggested.isEmpty());
        pane.reset();
        ReceiverQueue::waitForIdle();
    }
}

} // namespace
