// The location list takes no room on an Enigma1 receiver, whose recordings have no locations,
// also when the pane first shows with a place stored for the list. That place stays the list's:
// an Enigma2 receiver chosen later opens the list there, and the pane stores it again.
#include "MoviesTestUtil.h"

#include "core/QuarnPrefs.h"
#include "ui/PictureButtons.h"
#include "ui/SlideRectControl.h"

namespace {

const char kPlace[] = "SlideRectControlMovieHorizontal";

TEST(LocationListRoom, AnEnigma1ReceiverShutsTheListAndKeepsItsPlace) {
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box, "enigma1");
    QuarnPrefs::reset();
    QuarnPrefs::SetPref(kPlace, 200);
    ReceiverInfo enigma1;
    enigma1.enigma1 = true;
    ReceiverInfo enigma2;
    enigma2.enigma2 = true;
    {
        wMovie pane;
        pane.resize(648, 480);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        DropOnRowListbox* list = pane.lbMovieLocations;
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(list->width(), 0);
        EXPECT_FALSE(pane.bbToggleLocations->isVisible());

        pane.initForReceiver(enigma2);
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->x() + list->width(), 200);
        EXPECT_TRUE(pane.bbToggleLocations->Value());

        // Shut again when the pane closes: it stores the list's place, not the shut one.
        pane.initForReceiver(enigma1);
        EXPECT_FALSE(list->isVisible());
        pane.close();
        ReceiverQueue::waitForIdle();
    }
    EXPECT_EQ(QuarnPrefs::GetPref(kPlace, -1), 200);
    QuarnPrefs::reset();
    Dreambox::reset();
}

} // namespace
