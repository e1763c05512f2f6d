#pragma once
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "platform/ui/Graphics.h"

// Drawing helpers shared by paint handlers. Real values become whole numbers by truncation.
namespace GraphicsModul {

// The colour that stands for "no fill" in DrawBevelFrame.
inline QColor noFill() {
    return QColor(0, 0, 1);
}

// Lines y = 0..n (n + 1 of them), each channel stepping linearly from start to end;
// height 0 takes g's height. ForeColor is left at the last line's colour.
void DrawVerticalGradient(Graphics& g, const QColor& start, const QColor& end, int height = 0);
// text with its width centred in g, moved by dx, on the baseline y + dy.
void DrawStringCentered(Graphics& g, const QString& text, int y, int dx = 0, int dy = 0);
// A frame of g's PenHeight rings: bottom/right in bottomRight, then top/left in topLeft;
// the rectangle is filled first unless fill is noFill(). g's colour and pen come back as they were.
void DrawBevelFrame(Graphics& g, int x, int y, int w, int h, const QColor& topLeft, const QColor& bottomRight,
                    const QColor& fill);
// One character under the other, TextSize points apart.
void DrawStringVertical(Graphics& g, const QString& text, int x, int y);
// The picture scaled to fill g in one direction and centred (top-aligned on request).
void DrawPictureCentered(Graphics& g, const QImage& picture, bool alignTop);
void DrawPictureCentered(Graphics& g, const QPixmap& picture, bool alignTop);
// A solid frame in frameColour with every other dash-length stretch in dashColour.
void DrawDottedFrame(Graphics& g, int pen, int dash, const QColor& frameColour, const QColor& dashColour);
// The mask of a picture: white where the picture is pure white, black elsewhere.
QImage MaskFor(const QImage& picture);
// Makes the picture's pure-white pixels see-through (its mask from MaskFor).
void CreateMask(QPixmap& picture);
// The picture scaled to fit w x h and centred in a new picture that is see-through around it.
QPixmap ScaleCentered(const QPixmap& picture, int w, int h);

} // namespace GraphicsModul
