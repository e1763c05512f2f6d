/*
 * Paints into small in-memory images and checks single pixels, so no window is needed. Two helpers
 * serve most of the tests: canvas() makes a filled image and paint() wraps it in a Graphics for
 * one drawing call. The probed pixels sit at or next to the edges where a drawing should begin,
 * end or change colour. The last test compares the key texts of KeyboardModule with those made
 * from Qt key events.
 */
#include <QKeyEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include "platform/ui/KeyText.h"
#include "ui/GraphicsModul.h"
#include "ui/KeyboardModule.h"

namespace {

// An image of the given size in one colour, painted on through a Graphics.
QImage canvas(int w, int h, const QColor& fill = Qt::white) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(fill);
    return img;
}

// The painter lives only inside this call, so it has finished with the image before the caller
// reads pixels or copies it.
template <class Draw> void paint(QImage& img, Draw draw) {
    QPainter p(&img);
    Graphics g(p, img.width(), img.height());
    draw(g);
}

TEST(GraphicsModul, VerticalGradientStepsEachChannelAndEndsOnTheEndColour) {
    struct Case {
        QColor start, end;
        int height; // 0: the area's height
        // Expected channel values from the top line down. A height of n covers n + 1 lines, both
        // ends included: 255 over 3 lines steps by 85, giving 0, 85, 170, 255.
        std::vector<int> red, blue; // per line, y = 0..n
    };
    const Case cases[] = {
        {QColor(0, 0, 0), QColor(0, 0, 255), 3, {0, 0, 0, 0}, {0, 85, 170, 255}},
        // A falling channel steps down; equal channels stay.
        {QColor(255, 0, 9), QColor(0, 0, 9), 3, {255, 170, 85, 0}, {9, 9, 9, 9}},
        // Height 0 takes the area's: its last line lies just below it.
        {QColor(0, 0, 0), QColor(90, 0, 0), 0, {0, 30, 60}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        QImage img = canvas(6, c.height ? c.height + 1 : 3);
        QColor last;
        paint(img, [&](Graphics& g) {
            GraphicsModul::DrawVerticalGradient(g, c.start, c.end, c.height);
            // The drawing leaves the fore colour at the exact end colour, which is compared after
            // the loop.
            last = g.ForeColor;
        });
        for (size_t y = 0; y < c.red.size(); ++y) {
            EXPECT_EQ(img.pixelColor(3, int(y)).red(), c.red[y]) << "line " << y;
            EXPECT_EQ(img.pixelColor(3, int(y)).blue(), c.blue[y]) << "line " << y;
        }
        EXPECT_EQ(last, c.end);
    }
}

TEST(GraphicsModul, PictureCentredFillsOneDirection) {
    struct Case {
        QSize picture;
        bool alignTop;
        // A 100 x 50 picture already fills the width, and the free 50 lines are halved: it starts
        // at 25, or at 0 when aligned to the top. A 30 x 30 picture is enlarged to the whole area.
        QRect drawn; // in a 100 x 100 area
    };
    const Case cases[] = {
        {{100, 50}, false, {0, 25, 100, 50}},
        {{100, 50}, true, {0, 0, 100, 50}},
        {{50, 100}, false, {25, 0, 50, 100}},
        {{50, 100}, true, {25, 0, 50, 100}}, // align top plays no part here
        {{30, 30}, false, {0, 0, 100, 100}}, // equal ratios fill the area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1x%2 top %3").arg(c.picture.width()).arg(c.picture.height()).arg(c.alignTop).toStdString());
        QImage pic(c.picture, QImage::Format_ARGB32);
        pic.fill(Qt::red);
        QImage img = canvas(100, 100);
        paint(img, [&](Graphics& g) { GraphicsModul::DrawPictureCentered(g, pic, c.alignTop); });
        // Every third pixel is enough to catch a wrong position or size, and checks the background
        // as well as the picture.
        for (int y = 0; y < 100; y += 3)
            for (int x = 0; x < 100; x += 3)
                ASSERT_EQ(img.pixelColor(x, y) == QColor(Qt::red), c.drawn.contains(x, y)) << x << "," << y;
    }
    // No picture: nothing drawn.
    QImage img = canvas(10, 10);
    paint(img, [](Graphics& g) { GraphicsModul::DrawPictureCentered(g, QImage(), false); });
    EXPECT_EQ(img, canvas(10, 10));
}

TEST(GraphicsModul, ScaleCenteredIsSeeThroughAroundThePicture) {
    QPixmap pic(200, 100);
    pic.fill(Qt::blue);
    const QImage r = GraphicsModul::ScaleCentered(pic, 80, 80).toImage();
    ASSERT_EQ(r.size(), QSize(80, 80));
    for (int y : {0, 19, 60, 79})
        EXPECT_EQ(qAlpha(r.pixel(40, y)), 0) << y;
    for (int y : {21, 40, 58}) {
        EXPECT_EQ(qAlpha(r.pixel(40, y)), 255) << y;
        EXPECT_EQ(qBlue(r.pixel(40, y)), 255) << y;
    }
}

TEST(GraphicsModul, MaskIsWhiteOnlyWherethePictureIsPureWhite) {
    QImage pic(3, 1, QImage::Format_RGB32);
    pic.setPixelColor(0, 0, QColor(255, 255, 255));
    // One step short of white in a single channel is enough to count as part of the picture.
    pic.setPixelColor(1, 0, QColor(255, 255, 254));
    pic.setPixelColor(2, 0, QColor(0, 0, 0));
    const QImage mask = GraphicsModul::MaskFor(pic);
    EXPECT_EQ(mask.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(mask.pixelColor(1, 0), QColor(Qt::black));
    EXPECT_EQ(mask.pixelColor(2, 0), QColor(Qt::black));

    // CreateMask makes the pure-white pixel see-through and keeps the others.
    QPixmap px = QPixmap::fromImage(pic);
    GraphicsModul::CreateMask(px);
    const QImage made = px.toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(made.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(made.pixel(1, 0)), 255);
    EXPECT_EQ(qAlpha(made.pixel(2, 0)), 255);
}

TEST(GraphicsModul, DottedFrameAlternatesFromTheTopLeftCorner) {
    QImage img = canvas(100, 40, Qt::gray);
    paint(img, [](Graphics& g) {
        g.ForeColor = Qt::green;
        // The frame is 1 pixel thick with pieces of 10: pixels 0 to 9 are white, 10 to 19 black
        // and so on. Each side counts from its own top or left end, so x = 85 is in piece 8, an
        // even one, and white.
        GraphicsModul::DrawDottedFrame(g, 1, 10, Qt::black, Qt::white);
        EXPECT_EQ(g.ForeColor, QColor(Qt::green)); // the caller's colour comes back
    });
    const QColor dash(Qt::white), frame(Qt::black);
    struct Probe {
        int x, y;
        QColor expected;
    };
    const Probe probes[] = {
        {5, 0, dash},   {15, 0, frame},  {25, 0, dash},  {85, 0, dash},  // top
        {5, 39, dash},  {15, 39, frame}, {45, 39, dash},                 // bottom
        {0, 5, dash},   {0, 15, frame},  {0, 25, dash},  {0, 35, frame}, // left
        {99, 5, dash},  {99, 15, frame}, {99, 25, dash},                 // right
        {50, 20, Qt::gray},                                              // inside untouched
    };
    for (const Probe& p : probes)
        EXPECT_EQ(img.pixelColor(p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST(GraphicsModul, BevelFrameRingsFollowThePenHeight) {
    const QColor inside(Qt::gray), light(Qt::white), dark(Qt::black), fill(Qt::yellow);
    struct Case {
        int penHeight;
        QColor fillColour;
        QColor at3, at4, at7; // down the column x = 7 of a frame at 2,2 sized 10 x 10
        QColor bottom;        // at y = 12
    };
    const Case cases[] = {
        {1, GraphicsModul::noFill(), light, inside, inside, dark},
        {2, GraphicsModul::noFill(), light, light, inside, dark},
        {1, fill, light, fill, fill, dark},
        {0, fill, fill, fill, fill, inside}, // no rings: the fill alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.penHeight);
        QImage img = canvas(20, 20, inside);
        paint(img, [&](Graphics& g) {
            g.PenHeight = c.penHeight;
            GraphicsModul::DrawBevelFrame(g, 2, 3, 10, 9, light, dark, c.fillColour);
            // Drawing the rings must leave the caller's pen height as it was.
            EXPECT_EQ(g.PenHeight, c.penHeight);
        });
        EXPECT_EQ(img.pixelColor(7, 3), c.at3);
        EXPECT_EQ(img.pixelColor(7, 4), c.at4);
        EXPECT_EQ(img.pixelColor(7, 7), c.at7);
        EXPECT_EQ(img.pixelColor(7, 12), c.bottom);
    }
}

TEST(KeyboardModuleTest, KeyTextsOfTheCursorKeysAndEscape) {
    // The key texts are single control characters. Comparing them with KeyText::fromEvent ensures
    // that a key handler can test its argument against these functions.
    const std::pair<int, QString> keys[] = {
        {Qt::Key_Up, KeyboardModule::CursorUp()},       {Qt::Key_Down, KeyboardModule::CursorDown()},
        {Qt::Key_Left, KeyboardModule::CursorLeft()},   {Qt::Key_Right, KeyboardModule::CursorRight()},
        {Qt::Key_Escape, KeyboardModule::EscKey()},
    };
    for (const auto& [key, text] : keys) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        EXPECT_EQ(KeyText::fromEvent(&e), text) << key;
    }
    EXPECT_EQ(KeyboardModule::CursorUp(), QString(QChar(30)));
    EXPECT_EQ(KeyboardModule::EscKey(), QString(QChar(27)));
}

} // namespace
