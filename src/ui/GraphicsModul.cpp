/*
 * Drawing helpers that work through a Graphics passed in by the caller, plus functions that build
 * masks and scaled pictures. Helpers that need their own pen save its size and put it back, so the
 * caller can go on drawing. Both DrawPictureCentered overloads share one template, and
 * ScaleCentered uses it on a transparent image.
 */
#include "ui/GraphicsModul.h"

#include <QBitmap>
#include <QPainter>

namespace GraphicsModul {

// A height of 0 means the whole drawing area. The pen size is restored, but ForeColor is left at
// the last colour drawn.
void DrawVerticalGradient(Graphics& g, const QColor& start, const QColor& end, int height) {
    const int n = height == 0 ? g.Height() : height;
    if (n <= 0)
        return;
    const int pw = g.PenWidth, ph = g.PenHeight;
    g.PenWidth = 1;
    g.PenHeight = 1;
    auto channel = [n](int a, int b, int i) { return int(a + (double(b - a) / n) * i); };
    for (int i = 0; i <= n; ++i) {
        g.ForeColor = QColor(channel(start.red(), end.red(), i), channel(start.green(), end.green(), i),
                             channel(start.blue(), end.blue(), i));
        g.DrawLine(0, i, g.Width(), i);
    }
    g.PenWidth = pw;
    g.PenHeight = ph;
}

void DrawStringCentered(Graphics& g, const QString& text, int y, int dx, int dy) {
    const int w = g.StringWidth(text);
    // A text 40 wide in an area of 100 with dx 5 starts at 50 - 20 + 5 = 35.
    const int x = int(g.Width() / 2.0 - w / 2.0 + dx);
    g.DrawString(text, x, y + dy);
}

void DrawBevelFrame(Graphics& g, int x, int y, int w, int h, const QColor& topLeft, const QColor& bottomRight,
                    const QColor& fill) {
    const QColor fore = g.ForeColor;
    // The caller's PenHeight sets the bevel thickness; the bevel itself is drawn with that many
    // one-pixel rings.
    const int pw = g.PenWidth, t = g.PenHeight;
    g.PenWidth = 1;
    g.PenHeight = 1;
    if (fill != noFill()) {
        g.ForeColor = fill;
        g.FillRect(x, y, w, h);
    }
    for (int i = 0; i < t; ++i) {
        g.ForeColor = bottomRight;
        g.DrawLine(x + w - i, y + i, x + w - i, y + h);
        g.DrawLine(x + i, y + h - i, x + w - i, y + h - i);
        // Drawn after the bottom and right edges, so this colour wins in the corners they share.
        g.ForeColor = topLeft;
        g.DrawLine(x, y + i, x + w - i, y + i);
        g.DrawLine(x + i, y, x + i, y + h - i);
    }
    g.ForeColor = fore;
    g.PenWidth = pw;
    g.PenHeight = t;
}

void DrawStringVertical(Graphics& g, const QString& text, int x, int y) {
    // The text size is the step between letters: at 12 they stand at y, y + 12, y + 24.
    const int s = int(g.TextSize);
    for (int i = 0; i < text.size(); ++i)
        g.DrawString(text.mid(i, 1), x, y + s * i);
}

namespace {
template <class Pic> void drawCentered(Graphics& g, const Pic& p, bool alignTop) {
    // Keeps the two ratios below from dividing by zero.
    if (p.isNull() || p.height() == 0 || g.Height() == 0 || g.Width() == 0)
        return;
    const double rp = double(p.width()) / p.height();
    const double rg = double(g.Width()) / g.Height();
    QPainter& painter = g.painter();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture narrower than the area fills the height, otherwise the width, so it fits whole. A
    // 200 x 100 picture in a 100 x 100 area is drawn 50 high at y 25, or at y 0 with alignTop.
    if (rp < rg) {
        const int w = int(rp * g.Height());
        const int x = int(g.Width() / 2.0 - rp * g.Height() / 2.0);
        if constexpr (std::is_same_v<Pic, QImage>)
            painter.drawImage(QRect(x, 0, w, g.Height()), p);
        else
            painter.drawPixmap(QRect(x, 0, w, g.Height()), p);
    } else {
        const int h = int(g.Width() / rp);
        const int y = alignTop ? 0 : int(g.Height() / 2.0 - (g.Width() / rp) / 2.0);
        if constexpr (std::is_same_v<Pic, QImage>)
            painter.drawImage(QRect(0, y, g.Width(), h), p);
        else
            painter.drawPixmap(QRect(0, y, g.Width(), h), p);
    }
    painter.restore();
}
} // namespace

void DrawPictureCentered(Graphics& g, const QImage& picture, bool alignTop) {
    drawCentered(g, picture, alignTop);
}

void DrawPictureCentered(Graphics& g, const QPixmap& picture, bool alignTop) {
    drawCentered(g, picture, alignTop);
}

void DrawDottedFrame(Graphics& g, int pen, int dash, const QColor& frameColour, const QColor& dashColour) {
    // A dash of 0 would make the loop step 0, and the loop would never end.
    if (dash < 1)
        return;
    const QColor fore = g.ForeColor;
    const int pw = g.PenWidth, ph = g.PenHeight;
    g.PenWidth = pen;
    g.PenHeight = pen;
    const int W = g.Width(), H = g.Height();
    g.ForeColor = frameColour;
    g.DrawRect(0, 0, W, H);
    g.ForeColor = dashColour;
    // One loop serves all four edges, so it runs to the longer side. With dash 4 the dashes start
    // at 0, 8, 16, and the frame colour shows between them.
    const int L = qMax(W, H);
    for (int s = 0; s <= L; s += 2 * dash) {
        g.DrawLine(s, 0, s + dash, 0);
        g.DrawLine(s, H - pen, s + dash, H - pen);
        g.DrawLine(0, s, 0, s + dash);
        g.DrawLine(W - pen, s, W - pen, s + dash);
    }
    g.ForeColor = fore;
    g.PenWidth = pw;
    g.PenHeight = ph;
}

// Only exactly white pixels become white in the mask; one of 254, 255, 255 already counts as
// picture.
QImage MaskFor(const QImage& picture) {
    QImage mask(picture.size(), QImage::Format_RGB32);
    mask.fill(Qt::white);
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    for (int x = 0; x < src.width(); ++x)
        for (int y = 0; y < src.height(); ++y)
            if ((src.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                mask.setPixel(x, y, 0xFF000000);
    return mask;
}

void CreateMask(QPixmap& picture) {
    if (picture.isNull())
        return;
    const QImage m = MaskFor(picture.toImage());
    // QBitmap: black (color1) keeps the pixel, white makes it see-through.
    picture.setMask(QBitmap::fromImage(m.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)));
}

QPixmap ScaleCentered(const QPixmap& picture, int w, int h) {
    // At least 1 x 1, because an image of size 0 is null and cannot be painted on.
    QImage r(qMax(1, w), qMax(1, h), QImage::Format_ARGB32_Premultiplied);
    r.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted.
        QPainter p(&r);
        Graphics g(p, w, h);
        DrawPictureCentered(g, picture, false);
    }
    return QPixmap::fromImage(r);
}

} // namespace GraphicsModul
