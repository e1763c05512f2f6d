#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>

class QPainter;

// The framework's graphics context over a QPainter: a drawing state (ForeColor, pen size,
// text style) that every drawing call applies, coordinates in pixels from the top-left corner
// of the area handed out (a canvas, a list cell). Paint handlers of canvases and list cells get
// one of these; painter() gives the raw QPainter for anything beyond.
//
// Pens are rectangles PenWidth x PenHeight drawn right of and below the line, as the
// framework does: a 2-pixel rectangle outline lies inside its rectangle.
class Graphics {
public:
    Graphics(QPainter& painter, int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    QColor ForeColor = Qt::black;
    int PenWidth = 1;
    int PenHeight = 1;
    QString TextFont;    // empty: the painter's font family
    double TextSize = 0; // points; 0: the painter's font size
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawRect(int x, int y, int width, int height);
    void FillRect(int x, int y, int width, int height);
    void ClearRect(int x, int y, int width, int height);
    void DrawOval(int x, int y, int width, int height);
    void FillOval(int x, int y, int width, int height);
    void DrawRoundRect(int x, int y, int width, int height, int ovalWidth, int ovalHeight);
    void FillRoundRect(int x, int y, int width, int height, int ovalWidth, int ovalHeight);
    // Text on the baseline y; wrapWidth > 0 wraps the text into lines of at most that width.
    void DrawString(const QString& text, int x, int y, int wrapWidth = 0);
    int StringWidth(const QString& text) const;
    int TextAscent() const;
    int TextHeight() const;
    // A picture at its own size, or its source rectangle scaled into the destination.
    void DrawPicture(const QPixmap& picture, int x, int y);
    void DrawPicture(const QImage& picture, int x, int y);
    void DrawPicture(const QPixmap& picture, int x, int y, int destWidth, int destHeight, int sourceX,
                     int sourceY, int sourceWidth, int sourceHeight);

    QFont font() const;
    QPainter& painter() { return m_painter; }

private:
    QPainter& m_painter;
    int m_width;
    int m_height;
};
