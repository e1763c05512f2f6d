/*
 * Drives the pane's screenshot grab against an emulated receiver and checks the HTTP requests, the
 * picture kept in Globals::state().ScreenshotPic, the caption and the temporary file. The grabbing
 * tests start a FakeBox, build the pane, point it at the box with receiver() and call
 * doGrabImage(). That call returns while the grab is still running, so the result is read after
 * ReceiverQueue::waitForIdle(). The saving test goes on from a grabbed picture, while the drawing
 * test puts its own images into the shared state and renders the canvas without a receiver.
 */
#include "control/ControlFixture.h"

#include "control/ScreenshotGrab.h"
#include "core/GlobalsFiles.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

namespace {
// Keeps the order of httpPaths() and drops whatever else the pane asks the box, so a test can
// compare or count the whole list. Two paths make up one Enigma1 grab: a /body page, then a file
// under /root.
QStringList grabRequests(const FakeBox& box) {
    QStringList out;
    for (const QString& p : box.httpPaths())
        if (p.startsWith("/grab") || p.startsWith("/body") || p.startsWith("/root"))
            out << p;
    return out;
}
} // namespace

TEST_F(ControlPaneTest, GrabsAskForTheChosenPictureAndShowItsSize) {
    // type is the index of the radio button to set, -1 for none; width is the text of the width
    // field, and size is what the resulting picture must measure.
    struct Case {
        FakeBox::Generation generation;
        int type;
        const char* width;
        QStringList requests;
        QSize size;
        const char* tempFile;
    };
    // The width counts for WebInterface with a type chosen: OpenWebif with 720 still asks for
    // /grab?mode=all, type -1 sends a bare /grab, and both give 1280 x 720. Where it counts, the
    // height follows in proportion: 720 wide gives 720 * 720 / 1280 = 405, and 1024 wide gives
    // 576. An empty field is sent as r=0.
    const Case cases[] = {
        {FakeBox::Generation::OpenWebif, 0, "720", {"/grab?mode=all"}, QSize(1280, 720), "Screenshot.png"},
        {FakeBox::Generation::OpenWebif, 2, "", {"/grab?mode=osd"}, QSize(1280, 720), "Screenshot.png"},
        {FakeBox::Generation::WebInterface, 0, "", {"/grab?r=0"}, QSize(1280, 720), "Screenshot.png"},
        {FakeBox::Generation::WebInterface,
         1,
         "720",
         {"/grab?v=&p=&r=720"},
         QSize(720, 405),
         "Screenshot.png"},
        {FakeBox::Generation::WebInterface,
         2,
         "1024",
         {"/grab?o=&p=&r=1024"},
         QSize(1024, 576),
         "Screenshot.png"},
        {FakeBox::Generation::WebInterface, -1, "720", {"/grab"}, QSize(1280, 720), "Screenshot.png"},
        {FakeBox::Generation::Enigma1,
         0,
         "",
         {"/body?mode=controlScreenShot", "/root/tmp/screenshot.jpg"},
         QSize(720, 576),
         "screenshot.jpg"},
        {FakeBox::Generation::Enigma1,
         2,
         "",
         {"/body?mode=controlLCDShot", "/root/tmp/osdshot.png"},
         QSize(120, 64),
         "screenshot.png"},
    };
    for (const Case& c : cases) {
        // A new box for each case, so that httpPaths() holds the requests of this case alone.
        FakeBox box(options(c.generation));
        ASSERT_TRUE(box.started());
        makePane();
        receiver(box);
        // Qt does not let the checked button of an auto-exclusive group be unchecked, so
        // exclusivity is off for type -1, where no button may stay set.
        for (int i = 0; i < 3; ++i)
            pane->rbScreenShotType(i)->setAutoExclusive(c.type >= 0);
        for (int i = 0; i < 3; ++i)
            pane->rbScreenShotType(i)->setValue(i == c.type);
        pane->tfScreenshotWidth->setText(c.width);
        pane->doGrabImage();
        // The flag must be up as soon as the call returns and down once the queue is idle.
        EXPECT_TRUE(pane->grabRunning());
        ReceiverQueue::waitForIdle();
        EXPECT_FALSE(pane->grabRunning());
        EXPECT_EQ(grabRequests(box), c.requests);
        const QImage& pic = Globals::state().ScreenshotPic;
        EXPECT_EQ(pic.size(), c.size) << c.requests.join(' ').toStdString();
        EXPECT_EQ(pane->gbScreenshot->Caption(),
                  QString("Screenshot: (%1 X %2)").arg(c.size.width()).arg(c.size.height()));
        EXPECT_TRUE(QFileInfo::exists(QDir(Globals::TempFolder()).filePath(c.tempFile))) << c.tempFile;
        // An Enigma2 OSD shot comes on white, which becomes see-through.
        const bool osd = c.generation != FakeBox::Generation::Enigma1 && c.type == 2;
        // Comparing with osd checks both directions: a corner pixel that stays opaque in an
        // Enigma2 OSD shot fails, and so does one made see-through in any other picture.
        EXPECT_EQ(qAlpha(pic.pixel(1, 1)) == 0, osd) << c.requests.join(' ').toStdString();
    }
}

TEST_F(ControlPaneTest, AFailedGrabLeavesNoPictureAndAGrabOnAnotherPageNone) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    pane->doGrabImage();
    ReceiverQueue::waitForIdle();
    // A picture must be there first, or the isNull() check at the end would pass without the
    // failed grab having cleared anything.
    ASSERT_FALSE(Globals::state().ScreenshotPic.isNull());

    pane->tpControl->setValue(wControl::PageMessage);
    pane->doGrabImage();
    // On another page no grab starts at all, so there is nothing to wait for here.
    EXPECT_FALSE(pane->grabRunning());
    pane->tpControl->setValue(wControl::PageControl);

    box.stop(); // the receiver is gone: no answer
    pane->doGrabImage();
    ReceiverQueue::waitForIdle();
    EXPECT_TRUE(Globals::state().ScreenshotPic.isNull());
    EXPECT_EQ(pane->gbScreenshot->Caption(), "Screenshot:");
}

TEST_F(ControlPaneTest, OneGrabAtATime) {
    FakeBox::Options o;
    // The delay holds back the first answer, so that the click and the second call come while the
    // grab is still running.
    o.delay = 0.5;
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    pane->doGrabImage();
    QTest::mouseClick(pane->cScreenshot, Qt::LeftButton, {}, QPoint(10, 10));
    pane->doGrabImage();
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(grabRequests(box).size(), 1);
}

// A grab still under way when the user switches receivers belongs to the receiver left
// behind: its picture never shows, and the new receiver can be grabbed at once.
TEST_F(ControlPaneTest, AGrabUnderWayAtASwitchShowsNothing) {
    FakeBox::Options o;
    // The answer must still be outstanding when receiver(other) runs; a quick one could put up its
    // picture before the switch.
    o.delay = 1.0;
    FakeBox slow(o);
    FakeBox other;
    ASSERT_TRUE(slow.started());
    ASSERT_TRUE(other.started());
    makePane();
    receiver(slow);
    pane->doGrabImage();
    receiver(other);
    // Checked before waiting for the queue: the switch itself has to lower the flag, not the late
    // answer.
    EXPECT_FALSE(pane->grabRunning());
    ReceiverQueue::waitForIdle();
    // The request did go out, so the missing picture means its answer was dropped, not that no
    // grab was made.
    EXPECT_EQ(grabRequests(slow).size(), 1);
    EXPECT_TRUE(Globals::state().ScreenshotPic.isNull());
    EXPECT_EQ(pane->gbScreenshot->Caption(), "Screenshot:");

    pane->doGrabImage();
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(grabRequests(other).size(), 1);
    EXPECT_FALSE(Globals::state().ScreenshotPic.isNull());
}

// Colons and slashes become hyphens and a double dot shrinks to one, so "../../" turns into ".-.-"
// and no separator is left to lead out of the folder. An empty title leaves the bare suffix with
// its leading space.
TEST_F(ControlPaneTest, SaveNamesComeFromTheEventTitleAndStayInTheFolder) {
    const struct {
        const char* title;
        const char* name;
    } cases[] = {{"News: 20:15", "News- 20-15 Screenshot.png"},
                 {"AC/DC live", "AC-DC live Screenshot.png"},
                 {"../../etc/passwd", ".-.-etc-passwd Screenshot.png"},
                 {"", " Screenshot.png"}};
    for (const auto& c : cases)
        EXPECT_EQ(ScreenshotGrab::saveName(QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
}

TEST_F(ControlPaneTest, SaveAsWritesAPngAndSaysWhenItCannot) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    // The OSD shot has see-through pixels, which show whether the saved file keeps its alpha
    // channel.
    pane->rbScreenShotType(2)->setValue(true);
    pane->doGrabImage();
    ReceiverQueue::waitForIdle();
    QTemporaryDir dir;
    saveTo = dir.filePath("shot.png");
    pane->doSaveSaveAs();
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(prompts, QStringList{"Save Screenshot to Disk:"});
    ASSERT_EQ(suggested.size(), 1);
    EXPECT_TRUE(suggested[0].endsWith(" Screenshot.png"));
    EXPECT_FALSE(suggested[0].contains(':'));
    QImageReader reader(saveTo);
    EXPECT_EQ(reader.format(), "png");
    const QImage saved = reader.read();
    EXPECT_EQ(saved.size(), QSize(1280, 720));
    EXPECT_EQ(qAlpha(saved.pixel(1, 1)), 0); // the OSD's see-through parts stay so
    EXPECT_TRUE(messages.isEmpty());

    // The folders in this path do not exist, so the file cannot be created and the save has to
    // report it.
    saveTo = dir.filePath("missing/folder/shot.png");
    pane->doSaveSaveAs();
    ReceiverQueue::waitForIdle();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Error writing: " + saveTo));

    // Export takes the format from the name.
    messages.clear();
    saveTo = dir.filePath("shot.jpg");
    EXPECT_TRUE(pane->command("FileExport"));
    // The reader looks at the content, so PNG data under a .jpg name would not pass as "jpeg".
    EXPECT_EQ(QImageReader(saveTo).format(), "jpeg");
    pane->tpControl->setValue(wControl::PageMessage);
    EXPECT_FALSE(pane->command("FileExport"));
}

// A screenshot fills the canvas's width or height, whichever it reaches first, and is centred
// the other way; without one the canvas says what a click does.
TEST_F(ControlPaneTest, TheScreenshotFitsTheCanvasKeepingItsShape) {
    makePane();
    // Rendered without flags onto a transparent image, neither background nor children are drawn,
    // so a spot the canvas leaves unpainted cannot be taken for red.
    const auto shown = [this] {
        QImage image(pane->cScreenshot->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        pane->cScreenshot->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    const auto red = [](const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::red); };
    // The canvas must have a shape between the two pictures, 16:9 (1.78) and 5:4 (1.25): the first
    // then meets the width and the second the height.
    QImage wide(1920, 1080, QImage::Format_RGB32);
    wide.fill(Qt::red);
    Globals::state().ScreenshotPic = wide;
    QImage canvas = shown();
    const int W = canvas.width(), H = canvas.height();
    EXPECT_TRUE(red(canvas, 1, H / 2) && red(canvas, W - 2, H / 2)); // the whole width
    EXPECT_FALSE(red(canvas, W / 2, 2));                               // a strip above
    EXPECT_FALSE(red(canvas, W / 2, H - 3));                           // and one below

    QImage pal(720, 576, QImage::Format_RGB32);
    pal.fill(Qt::red);
    Globals::state().ScreenshotPic = pal;
    canvas = shown();
    EXPECT_TRUE(red(canvas, W / 2, 1) && red(canvas, W / 2, H - 2)); // the whole height
    EXPECT_FALSE(red(canvas, 2, H / 2));
    EXPECT_FALSE(red(canvas, W - 3, H / 2));

    Globals::state().ScreenshotPic = QImage();
    canvas = shown();
    EXPECT_EQ(canvas.pixelColor(0, H / 2), QColor(0x6E, 0x6E, 0x6E)); // the grey outline
}
