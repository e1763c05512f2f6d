// The crop and logo preview: the mapping between the movie's pixels and the window, the
// rectangle's editing, and frames grabbed by ffmpeg from a recording of the emulator.
#include "MoviesTestUtil.h"

#include "core/QuarnPrefs.h"
#include "movies/FfmpegProbe.h"
#include "movies/tools/wExportMovieCropPreview.h"
#include "movies/wExportMovie.h"
#include "receiver/InputModule.h"
#include "receiver/MoviesClass.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "support/OkClick.h"

#include <QApplication>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QKeyEvent>
#include <QTimer>

namespace {

TEST(CropPreviewMappingTest, MoviePixelsAndWindowPixels) {
    struct Case {
        const char* name;
        QSize frame;
        const char* rect;
        QSize window;
        bool visible;
        const char* back; // OK without a change
    };
    const Case cases[] = {
        {"1300 wide: full size", {1300, 700}, "1300:700:0:0", {1300, 750}, true, "1300:700:0:0"},
        {"1301 wide: half size", {1301, 700}, "0:0:0:0", {650, 399}, true, "0:0:0:0"},
        {"1920x1080", {1920, 1080}, "1920:1080:0:0", {960, 590}, true, "1920:1080:0:0"},
        {"720x576 whole picture", {720, 576}, "720:576:0:0", {720, 626}, true, "720:576:0:0"},
        {"odd values on a halved frame come back even", {1920, 1080}, "721:577:1:1", {960, 590}, true, "720:576:0:0"},
        {"two fields: not placed", {720, 576}, "720:576", {720, 626}, false, "0:0:0:0"},
        {"too large for the picture: hidden", {720, 576}, "800:600:0:0", {720, 626}, false, "0:0:0:0"},
        {"touching the edges stays visible", {720, 576}, "20:16:700:560", {720, 626}, true, "20:16:700:560"},
    };
    for (const Case& c : cases) {
        wExportMovieCropPreview w(nullptr);
        w.setMode(wExportMovieCropPreview::Crop);
        w.resultRect = c.rect;
        QPixmap frame(c.frame);
        frame.fill(Qt::darkGreen);
        w.Init(frame, false, false);
        EXPECT_EQ(w.size(), c.window) << c.name;
        EXPECT_EQ(w.cropFrameVisible(), c.visible) << c.name;
        EXPECT_EQ(w.cropString(), QString(c.back)) << c.name;
    }
}

TEST(CropPreviewMappingTest, HitTestOfTheFrame) {
    struct Case {
        int x, y;
        bool space;
        const char* action;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {6, 20, false, "none", Qt::CrossCursor},         {6, 6, false, "TopLeft", Qt::SizeFDiagCursor},
        {5, 20, false, "left", Qt::SizeHorCursor},       {95, 20, false, "right", Qt::SizeHorCursor},
        {94, 94, false, "ButtomRight", Qt::SizeFDiagCursor}, {3, 97, false, "ButtomLeft", Qt::SizeBDiagCursor},
        {97, 2, false, "TopRight", Qt::SizeBDiagCursor}, {50, 3, false, "top", Qt::SizeVerCursor},
        {50, 97, false, "buttom", Qt::SizeVerCursor},    {6, 6, true, "move", Qt::OpenHandCursor},
    };
    for (const Case& c : cases) {
        Qt::CursorShape shape = Qt::ArrowCursor;
        EXPECT_EQ(wExportMovieCropPreview::frameAction(c.x, c.y, 100, 100, c.space, &shape), QString(c.action))
            << c.x << "," << c.y;
        EXPECT_EQ(shape, c.cursor) << c.x << "," << c.y;
    }
}

TEST(CropPreviewMappingTest, DragsAndKeysStayInsideThePicture) {
    wExportMovieCropPreview w(nullptr);
    w.setMode(wExportMovieCropPreview::Crop);
    w.resultRect = "100:100:3:40";
    QPixmap frame(400, 300);
    frame.fill(Qt::gray);
    w.Init(frame, false, false);
    // A move that runs into the left border keeps the gap as width for the rest of the drag.
    w.SpaceWasPressed = true;
    w.frameHover(50, 50);
    EXPECT_EQ(w.CropFrameAction, "move");
    ASSERT_TRUE(w.framePress(50, 50));
    w.frameDrag(42, 50);
    w.frameDrag(60, 50);
    w.frameRelease(60, 50);
    EXPECT_EQ(w.cropFrame(), QRect(13, 40, 103, 100));
    w.SpaceWasPressed = false;

    // The bottom-right corner dragged beyond the picture stops at its edge.
    w.frameHover(100, 97);
    EXPECT_EQ(w.CropFrameAction, "ButtomRight");
    ASSERT_TRUE(w.framePress(100, 97));
    w.frameDrag(900, 900);
    w.frameRelease(900, 900);
    EXPECT_EQ(w.cropFrame(), QRect(13, 40, 387, 260));

    // A press inside without the space bar neither moves nor starts a new frame.
    w.frameHover(50, 50);
    EXPECT_FALSE(w.framePress(50, 50));
    EXPECT_EQ(w.cropFrame(), QRect(13, 40, 387, 260));

    // Arrow keys: a step only when the whole step fits.
    const QString left(QChar(28)), down(QChar(31));
    w.setCropFrame(QRect(5, 10, 50, 50));
    w.DoKeyDown(left, Qt::ShiftModifier);
    EXPECT_EQ(w.cropFrame(), QRect(5, 10, 50, 50)) << "5 < 10";
    w.DoKeyDown(left, Qt::NoModifier);
    EXPECT_EQ(w.cropFrame(), QRect(4, 10, 51, 50));
    w.setCropFrame(QRect(0, 245, 50, 50));
    w.DoKeyDown(down, Qt::AltModifier);
    w.DoKeyDown(down, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.cropFrame(), QRect(0, 245, 50, 51)) << "the bottom stops at the picture's height";
    w._EditSelectAll_Action();
    clickOk(w.ccOkCancel1);
    EXPECT_EQ(w.resultRect, "400:300:0:0");
    // "p" shows the cropped preview while held, "i" switches it.
    w.DoKeyDown("i", Qt::NoModifier);
    EXPECT_TRUE(w.CropPreview);
    w.DoKeyDown("i", Qt::NoModifier);
    EXPECT_FALSE(w.CropPreview);
}

class CropPreviewGrabTest : public MoviesTest {};

// Acts on the preview window once it is shown; a timer looks for it, so the window's own
// modal loop keeps running meanwhile.
void whenPreviewShown(std::function<void(wExportMovieCropPreview*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<wExportMovieCropPreview*>(top);
            if (p && p->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(p);
                return;
            }
        }
    });
    timer->start();
}

TEST_F(CropPreviewGrabTest, FramesOfAReceiverRecordingAreGrabbedThroughTheRelay) {
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        GTEST_SKIP() << "ffmpeg missing";
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAt(box);
    QuarnPrefs::reset();
    const QString recording = "/media/hdd/movie/Grab me.ts";
    QProcess make;
    make.start("ffmpeg", {"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i",
                          "testsrc=size=640x360:rate=25:duration=150", "-c:v", "mpeg2video", "-b:v", "400k", "-f",
                          "mpegts", box.rootPath(recording)});
    ASSERT_TRUE(make.waitForFinished(300000) && make.exitCode() == 0);

    wExportMovie w;
    wExportMovie::links().framePreview = wExportMovieCropPreview::show;
    auto movie = std::make_shared<MoviesClass>();
    movie->FileName = recording;
    movie->Title = "Grab me";
    QSignalSpy probed(&w, &wExportMovie::probed);
    w.init(movie);
    w.show();
    ASSERT_TRUE(waitFor(probed));
    ASSERT_TRUE(w.myFfmpegClass);

    // Preview of 00:01:00: the window has the frame's size and the status strip; the right
    // arrow grabs the next second, Escape hands that time back.
    QSize shown;
    QString grabbedAt;
    bool stepped = false;
    whenPreviewShown([&](wExportMovieCropPreview* p) {
        shown = p->size();
        QObject::connect(p, &wExportMovieCropPreview::grabbed, p, [&, p](bool ok) {
            stepped = ok;
            grabbedAt = p->PreviewTime;
            QCoreApplication::postEvent(p, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        QCoreApplication::postEvent(p, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
    });
    bool done = false;
    w.ShowPreviewImage("00:01:00", true, false, [&](bool) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 600000));
    EXPECT_EQ(shown, QSize(640, 410));
    EXPECT_TRUE(stepped);
    EXPECT_EQ(grabbedAt, "00:01:01");
    EXPECT_EQ(InputModule::state().InputText, "00:01:01");
    bool ranged = false;
    for (const QJsonObject& r : box.requests("http"))
        ranged = ranged || !r.value("range").toString().isEmpty();
    EXPECT_TRUE(ranged) << "ffmpeg seeks into the recording with a range";

    // Crop mode: a rectangle drawn and confirmed lands in the crop field.
    w.efExportCrop->setText("0:0:0:0");
    QuarnPrefs::SetPref(QStringLiteral("LastExportCropMoviePosition"), QStringLiteral("1"));
    whenPreviewShown([](wExportMovieCropPreview* p) {
        p->setCropFrame(QRect(10, 20, 300, 200));
        p->tfMoviePosition->setText("0:0:90");
        clickOk(p->ccOkCancel1);
    });
    done = false;
    w.ShowPreviewImage("60", false, false, [&](bool) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 600000));
    EXPECT_EQ(w.efExportCrop->Text(), "300:200:10:20");
    EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("LastExportCropMoviePosition"), QString()), "0:0:90")
        << "the position field is kept when the window closes";
    wExportMovie::links().framePreview = nullptr;
    QuarnPrefs::reset();
}

} // namespace
