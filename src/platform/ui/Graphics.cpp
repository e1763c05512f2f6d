/*
 * Shapes, text and pictures are painted on a borrowed QPainter, with the colour, pen and text
 * fields read at the moment of a call. Level and upright lines and plain rectangles are solid
 * fills, which need no change to the painter's pen or brush. Sloped lines, ovals, round rectangles
 * and text do change the painter, so they work between save() and restore() and leave it as they
 * found it. DrawString and the measuring methods share font(), so measurements fit the drawn text
 * while the text fields stay the same.
 */
#include "platform/ui/Graphics.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace {
// Sets an antialiased pen for an unfilled outline and gives the box the pen's centre runs on,
// so that the stroke stays inside box.
QRectF outlinePen(QPainter& painter, const QColor& color, int penWidth, const QRect& box) {
    // These settings stay on the painter, so the caller must have called save() first. A box 10
    // wide with a pen of 2 gives a centre line from 1 to 9, whose stroke covers 0 to 10.
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color);
    pen.setWidth(qMax(1, penWidth));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal w = pen.widthF();
    return QRectF(box.x() + w / 2, box.y() + w / 2, box.width() - w, box.height() - w);
}
} // namespace

Graphics::Graphics(QPainter& painter, int width, int height)
    : m_painter(painter), m_width(width), m_height(height) {
    // Drawing starts in the painter's pen colour, not the field's black default.
    ForeColor = painter.pen().color();
}

QFont Graphics::font() const {
    QFont f = m_painter.font();
    if (!TextFont.isEmpty())
        f.setFamily(TextFont);
    if (TextSize > 0)
        f.setPointSizeF(TextSize);
    // Unlike family and size, the three styles have no "keep" value: a bold painter font turns
    // regular while Bold is false.
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    return f;
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    const int pw = qMax(1, PenWidth), ph = qMax(1, PenHeight);
    if (y1 == y2) {
        // The pen's width is added to the distance, so both end points are covered: x from 0 to 9
        // with a pen 1 wide fills 10 pixels.
        m_painter.fillRect(qMin(x1, x2), y1, qAbs(x2 - x1) + pw, ph, ForeColor);
        return;
    }
    if (x1 == x2) {
        m_painter.fillRect(x1, qMin(y1, y2), pw, qAbs(y2 - y1) + ph, ForeColor);
        return;
    }
    m_painter.save();
    QPen pen(ForeColor);
    pen.setWidthF(qMax(pw, ph));
    pen.setCapStyle(Qt::SquareCap);
    m_painter.setPen(pen);
    // The line is moved by half the pen, as the given points are the pen's top-left corner while
    // Qt strokes around the centre.
    m_painter.drawLine(QPointF(x1 + pw / 2.0, y1 + ph / 2.0), QPointF(x2 + pw / 2.0, y2 + ph / 2.0));
    m_painter.restore();
}

void Graphics::DrawRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    // A pen thicker than the rectangle is cut to its size, so the strips below never reach outside
    // it.
    const int pw = qMin(qMax(1, PenWidth), width), ph = qMin(qMax(1, PenHeight), height);
    m_painter.fillRect(x, y, width, ph, ForeColor);
    m_painter.fillRect(x, y + height - ph, width, ph, ForeColor);
    m_painter.fillRect(x, y, pw, height, ForeColor);
    m_painter.fillRect(x + width - pw, y, pw, height, ForeColor);
}

void Graphics::FillRect(int x, int y, int width, int height) {
    if (width > 0 && height > 0)
        m_painter.fillRect(x, y, width, height, ForeColor);
}

void Graphics::ClearRect(int x, int y, int width, int height) {
    m_painter.save();
    // Clear mode erases to transparent whatever the colour; left on, it would make later drawing
    // erase too.
    m_painter.setCompositionMode(QPainter::CompositionMode_Clear);
    m_painter.fillRect(x, y, width, height, Qt::transparent);
    m_painter.restore();
}

void Graphics::DrawOval(int x, int y, int width, int height) {
    m_painter.save();
    m_painter.drawEllipse(outlinePen(m_painter, ForeColor, PenWidth, QRect(x, y, width, height)));
    m_painter.restore();
}

void Graphics::FillOval(int x, int y, int width, int height) {
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ForeColor);
    m_painter.drawEllipse(QRect(x, y, width, height));
    m_painter.restore();
}

void Graphics::DrawRoundRect(int x, int y, int width, int height, int ovalWidth, int ovalHeight) {
    m_painter.save();
    // The oval sizes are full diameters and Qt takes radii, hence the halving: 16 gives a radius
    // of 8.
    m_painter.drawRoundedRect(outlinePen(m_painter, ForeColor, PenWidth, QRect(x, y, width, height)),
                              ovalWidth / 2.0, ovalHeight / 2.0);
    m_painter.restore();
}

void Graphics::FillRoundRect(int x, int y, int width, int height, int ovalWidth, int ovalHeight) {
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ForeColor);
    m_painter.drawRoundedRect(QRect(x, y, width, height), ovalWidth / 2.0, ovalHeight / 2.0);
    m_painter.restore();
}

void Graphics::DrawString(const QString& text, int x, int y, int wrapWidth) {
    m_painter.save();
    m_painter.setFont(font());
    m_painter.setPen(ForeColor);
    if (wrapWidth <= 0) {
        m_painter.drawText(QPoint(x, y), text);
    } else {
        const QFontMetrics fm(m_painter.font());
        QTextLayout layout(text, m_painter.font());
        layout.beginLayout();
        qreal top = 0;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width decides how much text this line takes, so it is set before the height is
            // read and the next line is created.
            line.setLineWidth(wrapWidth);
            line.setPosition(QPointF(0, top));
            top += line.height();
        }
        layout.endLayout();
        // The layout is placed by its top, so the ascent is taken off: with y 20 and ascent 12 it
        // starts at 8, and the first baseline falls on 20.
        layout.draw(&m_painter, QPointF(x, y - fm.ascent()));
    }
    m_painter.restore();
}

int Graphics::StringWidth(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text);
}

int Graphics::TextAscent() const {
    return QFontMetrics(font()).ascent();
}

int Graphics::TextHeight() const {
    return QFontMetrics(font()).height();
}

void Graphics::DrawPicture(const QPixmap& picture, int x, int y) {
    if (!picture.isNull())
        m_painter.drawPixmap(x, y, picture);
}

void Graphics::DrawPicture(const QImage& picture, int x, int y) {
    if (!picture.isNull())
        m_painter.drawImage(x, y, picture);
}

void Graphics::DrawPicture(const QPixmap& picture, int x, int y, int destWidth, int destHeight, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight) {
    // The source rectangle counts in the picture's own pixels, the destination in the painter's
    // coordinates.
    if (!picture.isNull())
        m_painter.drawPixmap(QRect(x, y, destWidth, destHeight), picture,
                             QRect(sourceX, sourceY, sourceWidth, sourceHeight));
}
