// Draws the program's pictures into the bundle folder given as the only argument.
#include "GifWriter.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Target folder for save(), which adds the "/" before the name itself. main() sets it before the
// first drawing function runs; while it is empty, paths would start at the root folder.
QString g_out;

const QColor kInk(60, 64, 72);
const QColor kBlue(52, 120, 210);
const QColor kGreen(46, 160, 67);
const QColor kRed(210, 50, 45);
const QColor kOrange(240, 130, 20);
const QColor kYellow(245, 195, 60);
const QColor kGrey(150, 154, 160);
// Just short of pure white, and the same 250 that save() puts in place of 255. Paper therefore has
// one shade, whether or not a picture asks for keepWhite.
const QColor kPaper(250, 250, 250);

using Draw = std::function<void(QPainter&, int w, int h)>;

// Pure white stays for the pictures that want it; the loader makes it see-through elsewhere.
void save(const QString& name, int w, int h, const Draw& draw, bool keepWhite = false) {
    // Paints one picture on a transparent canvas and writes it below g_out. The drawing gets the
    // size along with the painter, so one drawing can serve several sizes. The name may hold
    // subfolders, as in appIcons(); they must exist beforehand, because writing a file creates no
    // folders.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read pixel by pixel and written
        // out; painting is complete once its painter is gone. It also means a drawing may leave
        // pen, brush or transform changed, as the next picture starts with a new painter.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, w, h);
    }
    if (!keepWhite)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Colour and alpha are tested apart, and alpha is kept: 0x80FFFFFF becomes
                // 0x80FAFAFA, while 0x00FFFFFF stays because nothing of it is seen. Antialiased
                // edges of a white shape are thus changed along with its inside.
                const QRgb c = img.pixel(x, y);
                if ((c & 0x00FFFFFF) == 0x00FFFFFF && qAlpha(c) > 0)
                    img.setPixel(x, y, qRgba(250, 250, 250, qAlpha(c)));
            }
    const QString path = g_out + "/" + name;
    // The name's ending picks the format. PNG keeps the soft edges of antialiasing; in the other
    // branch gifBytes() cuts alpha at 128 into seen or unseen, so the same drawing gets hard edges
    // as a GIF.
    if (name.endsWith(".png")) {
        img.save(path, "PNG");
    } else {
        // ".gif" and the web images without a dot in their names
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(gifBytes(img));
    }
}

// Solid pen with round ends and joins. badge() depends on the round cap: the single point of its
// "!" sign comes out as a dot.
QPen pen(const QColor& c, double width = 1.5) {
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void folder(QPainter& p, QRectF r, const QColor& c) {
    QPainterPath path;
    const double tab = r.height() * 0.22;
    path.moveTo(r.left(), r.top() + tab);
    path.lineTo(r.left(), r.top() + 2);
    path.quadTo(r.left(), r.top(), r.left() + 2, r.top());
    path.lineTo(r.left() + r.width() * 0.38, r.top());
    path.lineTo(r.left() + r.width() * 0.46, r.top() + tab);
    path.lineTo(r.right(), r.top() + tab);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(pen(c.darker(140), 1));
    p.setBrush(c);
    p.drawPath(path);
    p.setBrush(c.lighter(115));
    p.drawRect(QRectF(r.left(), r.top() + tab * 1.6, r.width(), r.height() - tab * 1.6));
}

// A sheet whose upper right corner is cut off by 30% of the width, with the folded flap painted
// into the cut as a triangle. Callers pass lines = false where something else is drawn on the
// sheet.
void page(QPainter& p, QRectF r, bool lines = true) {
    const double fold = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(pen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.setBrush(QColor(215, 218, 224));
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    p.drawPath(corner);
    // Writing lines are left out on sheets of 12 pixels or less, where they would run together.
    // For MiniFilePic.gif the sheet is 11 x 15 from y 0.5 and the fold 3.3, so lines fall at 6.8
    // and 10.3; the next, 13.8, is past the limit of 13.5.
    if (lines && r.height() > 12) {
        p.setPen(pen(kGrey, 1));
        for (double y = r.top() + fold + 3; y < r.bottom() - 2; y += 3.5)
            p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    }
}

// Draws a shaft and a triangular head whose point lies exactly on "to". The two points must
// differ, because the direction is their difference divided by its length.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double width) {
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    // The head is 2.2 pen widths long and twice that across. From (14, 8) to (1, 8) at width 3 it
    // is 6.6 long: the shaft stops at x 7.6 and the head's corners lie at y 1.4 and 14.6.
    const double head = width * 2.2;
    const QPointF base(to.x() - ux * head, to.y() - uy * head);
    // The flat cap ends the shaft right at the head's base; a round or square one would reach on
    // into the head and past the starting point.
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, base);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The direction turned by a quarter and stretched to the head's length; added to and taken
    // from the base it gives the two rear corners.
    const QPointF n(-uy * head, ux * head);
    p.drawPolygon(QPolygonF{to, base + n, base - n});
}

// A disc with a sign in its middle, everything scaled from the radius. A sign that no branch knows
// leaves the disc plain; BackPic.png and mobilePlayStream.gif pass "" for that and paint their own
// mark on top.
void badge(QPainter& p, QPointF c, double r, const QColor& color, const QString& sign) {
    p.setPen(pen(color.darker(130), 1));
    p.setBrush(color);
    p.drawEllipse(c, r, r);
    // Pure white is fine here, as save() turns it into near white in the pictures that use badges:
    // none of them sets keepWhite.
    p.setPen(pen(Qt::white, r * 0.4));
    const double k = r * 0.5;
    if (sign == "+") {
        p.drawLine(QPointF(c.x() - k, c.y()), QPointF(c.x() + k, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - k), QPointF(c.x(), c.y() + k));
    } else if (sign == "-") {
        p.drawLine(QPointF(c.x() - k, c.y()), QPointF(c.x() + k, c.y()));
    } else if (sign == "x") {
        p.drawLine(QPointF(c.x() - k, c.y() - k), QPointF(c.x() + k, c.y() + k));
        p.drawLine(QPointF(c.x() - k, c.y() + k), QPointF(c.x() + k, c.y() - k));
    } else if (sign == "v") {
        p.drawPolyline(QPolygonF{QPointF(c.x() - k, c.y()), QPointF(c.x() - k * 0.2, c.y() + k * 0.8),
                                 QPointF(c.x() + k, c.y() - k * 0.7)});
    } else if (sign == "!") {
        p.drawLine(QPointF(c.x(), c.y() - k), QPointF(c.x(), c.y() + k * 0.2));
        p.drawPoint(QPointF(c.x(), c.y() + k * 0.85));
    } else if (sign == "/") {
        p.drawLine(QPointF(c.x() - k, c.y() + k), QPointF(c.x() + k, c.y() - k));
    } else if (sign == "s") {
        // The stop square is a filled shape, so the wide sign pen must go; with it the square
        // would grow by half the pen's width on each side.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(c.x() - k * 0.75, c.y() - k * 0.75, k * 1.5, k * 1.5));
    }
}

// A face with two fixed hands, one straight up and one to the right and slightly down. Line widths
// follow the radius but stay at 1 pixel or more: at a radius of 6.72 the rim is 1.12 wide, while
// the hands would be 0.96 and are raised to 1.
void clock(QPainter& p, QPointF c, double r, const QColor& face) {
    p.setPen(pen(kInk, std::max(1.0, r / 6)));
    p.setBrush(face);
    p.drawEllipse(c, r, r);
    p.setPen(pen(kInk, std::max(1.0, r / 7)));
    p.drawLine(c, QPointF(c.x(), c.y() - r * 0.65));
    p.drawLine(c, QPointF(c.x() + r * 0.5, c.y() + r * 0.1));
}

// The body takes the lower 55% of the rectangle and the shackle is an upper half ellipse with two
// straight legs. The body is painted last so that it covers the feet of the legs.
void padlock(QPainter& p, QRectF r, bool open, const QColor& body) {
    const double bw = r.width(), bh = r.height() * 0.55;
    const QRectF bodyRect(r.left(), r.bottom() - bh, bw, bh);
    p.setPen(pen(kInk, std::max(1.2, bw / 8)));
    p.setBrush(Qt::NoBrush);
    const QRectF shackle(r.left() + bw * 0.2, r.top(), bw * 0.6, bh * 1.2);
    // Angles of drawArc() count in sixteenths of a degree, counter-clockwise from three o'clock,
    // so 0 to 180 * 16 is the upper half. An open lock uses the same arc moved to the right and
    // up.
    if (open)
        p.drawArc(shackle.translated(bw * 0.3, -bh * 0.15), 0, 180 * 16);
    else
        p.drawArc(shackle, 0, 180 * 16);
    // The left leg follows the arc's shift when the lock is open and in both cases runs down to
    // the body. For a 16-pixel picture it stands at x 5 closed and at x 8 open.
    const double sx = open ? bw * 0.3 : 0;
    p.drawLine(QPointF(shackle.left() + sx, shackle.center().y() - (open ? bh * 0.15 : 0)),
               QPointF(shackle.left() + sx, bodyRect.top()));
    // The right leg tells the two states apart. Closed, it reaches the body; open, it ends in the
    // air: in a 16-pixel picture at about y 6.7, with the body starting at 7.6 and the leg itself
    // to the right of it.
    if (!open)
        p.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), bodyRect.top()));
    else
        p.drawLine(QPointF(shackle.right() + sx, shackle.center().y() - bh * 0.15),
                   QPointF(shackle.right() + sx, shackle.center().y() + bh * 0.1));
    p.setPen(pen(body.darker(150), 1));
    p.setBrush(body);
    p.drawRoundedRect(bodyRect, 2, 2);
}

// Lens and handle as fractions of a square of side s. The lens edge crosses the diagonal at about
// 0.62 s, so the handle, starting at 0.63 s, meets the rim without running into the glass.
void magnifier(QPainter& p, double s, const QColor& rim) {
    p.setPen(pen(rim, s / 8));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QPointF(s * 0.42, s * 0.42), s * 0.28, s * 0.28);
    p.setPen(QPen(rim, s / 5.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.63, s * 0.63), QPointF(s * 0.88, s * 0.88));
}

// A cone on a foot plate, scaled to a square of side s from the painter's origin. To place it
// elsewhere, move the painter first, as mVlcFilePic.gif does. The plate is painted last and covers
// the lower edge of the cone.
void cone(QPainter& p, double s, const QColor& c) {
    QPolygonF body{QPointF(s * 0.5, s * 0.06), QPointF(s * 0.8, s * 0.8), QPointF(s * 0.2, s * 0.8)};
    p.setPen(pen(c.darker(140), 1));
    p.setBrush(c);
    p.drawPolygon(body);
    // The bands use near white, so they look the same with or without keepWhite, and the lower one
    // is longer to follow the widening cone.
    p.setPen(QPen(QColor(250, 250, 250), s * 0.09));
    p.drawLine(QPointF(s * 0.36, s * 0.45), QPointF(s * 0.64, s * 0.45));
    p.drawLine(QPointF(s * 0.29, s * 0.64), QPointF(s * 0.71, s * 0.64));
    p.setPen(pen(c.darker(140), 1));
    p.setBrush(c.darker(115));
    p.drawRoundedRect(QRectF(s * 0.1, s * 0.8, s * 0.8, s * 0.14), 1, 1);
}

// A round light with its bright spot up and to the left of the centre. When unlit, both gradient
// colours are greys and the colour passed in has no effect.
void led(QPainter& p, double s, const QColor& c, bool lit) {
    QRadialGradient g(QPointF(s * 0.4, s * 0.38), s * 0.45);
    g.setColorAt(0, lit ? c.lighter(170) : QColor(170, 170, 170));
    g.setColorAt(1, lit ? c : QColor(90, 92, 96));
    p.setPen(pen(QColor(70, 70, 70), 1));
    p.setBrush(g);
    p.drawEllipse(QPointF(s / 2, s / 2), s * 0.38, s * 0.38);
}

// The pencil is laid out flat around the origin and then turned by 45 degrees about the picture's
// centre, which brings its tip, at the negative end, to the upper left. save() and restore() keep
// the turned coordinates from reaching later drawing.
void pencil(QPainter& p, double s) {
    p.save();
    p.translate(s / 2, s / 2);
    p.rotate(45);
    const double L = s * 0.9, W = s * 0.22;
    p.setPen(pen(kInk, 1));
    p.setBrush(kYellow);
    // The shaft starts one W behind the tip and is L - 1.6 W long, so it ends 0.6 W before the far
    // end, exactly where the eraser begins.
    p.drawRect(QRectF(-L / 2 + W, -W / 2, L - W * 1.6, W));
    p.setBrush(QColor(230, 120, 140));
    p.drawRect(QRectF(L / 2 - W * 0.6, -W / 2, W * 0.6, W));
    p.setBrush(QColor(240, 210, 170));
    p.drawPolygon(QPolygonF{QPointF(-L / 2 + W, -W / 2), QPointF(-L / 2, 0), QPointF(-L / 2 + W, W / 2)});
    p.restore();
}

// Two mirrored curves meet in the corners. A quadratic curve goes only halfway towards its control
// point, so the lids reach 0.275 s and 0.725 s, leaving room for the iris between 0.3 s and 0.7 s.
void eye(QPainter& p, double s) {
    QPainterPath e;
    e.moveTo(s * 0.05, s * 0.5);
    e.quadTo(s * 0.5, s * 0.05, s * 0.95, s * 0.5);
    e.quadTo(s * 0.5, s * 0.95, s * 0.05, s * 0.5);
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawPath(e);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(s / 2, s / 2), s * 0.2, s * 0.2);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(s / 2, s / 2), s * 0.09, s * 0.09);
}

// The body is the same in both states; what lies to its right is a red cross when muted and two
// sound waves otherwise.
void speaker(QPainter& p, double s, bool mute) {
    p.setPen(pen(kInk, 1));
    p.setBrush(QColor(110, 115, 125));
    p.drawPolygon(QPolygonF{QPointF(s * 0.1, s * 0.36), QPointF(s * 0.3, s * 0.36),
                            QPointF(s * 0.52, s * 0.14), QPointF(s * 0.52, s * 0.86),
                            QPointF(s * 0.3, s * 0.64), QPointF(s * 0.1, s * 0.64)});
    p.setBrush(Qt::NoBrush);
    if (mute) {
        p.setPen(pen(kRed, s / 9));
        p.drawLine(QPointF(s * 0.64, s * 0.36), QPointF(s * 0.92, s * 0.64));
        p.drawLine(QPointF(s * 0.64, s * 0.64), QPointF(s * 0.92, s * 0.36));
    } else {
        p.setPen(pen(kInk, s / 12));
        // Each wave is a slice of an ellipse from 50 degrees below to 50 degrees above three
        // o'clock, so it opens towards the speaker.
        p.drawArc(QRectF(s * 0.4, s * 0.3, s * 0.3, s * 0.4), -50 * 16, 100 * 16);
        p.drawArc(QRectF(s * 0.35, s * 0.16, s * 0.5, s * 0.68), -50 * 16, 100 * 16);
    }
}

// Centres one line of text in the rectangle. The size is cut to whole pixels, so 15.12 gives 15,
// and has to be at least 1. Where the named font is not installed, Qt picks a substitute and
// widths may differ.
void text(QPainter& p, QRectF r, const QString& t, const QColor& c, double px, bool bold = true) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(px));
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, t);
}

// Two L-shaped lines that overlap into a square between 0.28 s and 0.72 s, with their ends
// sticking out as in a crop symbol. An invalid background colour leaves the picture transparent
// behind them.
void cropMarks(QPainter& p, double s, const QColor& c, const QColor& bg) {
    if (bg.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), 3, 3);
    }
    p.setPen(QPen(c, s / 9, Qt::SolidLine, Qt::SquareCap));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(
        QPolygonF{QPointF(s * 0.28, s * 0.1), QPointF(s * 0.28, s * 0.72), QPointF(s * 0.9, s * 0.72)});
    p.drawPolyline(
        QPolygonF{QPointF(s * 0.1, s * 0.28), QPointF(s * 0.72, s * 0.28), QPointF(s * 0.72, s * 0.9)});
}

// Two buttons side by side with arrows pointing outwards. pressed is 0 for neither, 1 for the left
// and 2 for the right one, which then turns dark with a light arrow. At width 43 the halves span
// 0.5 to 21 and 22 to 42.5, leaving a gap of one pixel.
void prevNext(QPainter& p, int w, int h, int pressed) {
    for (int half = 0; half < 2; ++half) {
        const QRectF r(half * w / 2.0 + 0.5, 0.5, w / 2.0 - 1, h - 1);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        const bool down = pressed == half + 1;
        g.setColorAt(0, down ? QColor(150, 160, 175) : QColor(248, 248, 250));
        g.setColorAt(1, down ? QColor(120, 130, 145) : QColor(215, 218, 224));
        p.setPen(pen(QColor(130, 134, 140), 1));
        p.setBrush(g);
        p.drawRoundedRect(r, 4, 4);
        const double cx = r.center().x(), cy = r.center().y(), k = h * 0.22;
        p.setPen(Qt::NoPen);
        p.setBrush(down ? QColor(250, 250, 250) : kInk);
        if (half == 0)
            p.drawPolygon(
                QPolygonF{QPointF(cx - k, cy), QPointF(cx + k * 0.7, cy - k), QPointF(cx + k * 0.7, cy + k)});
        else
            p.drawPolygon(
                QPolygonF{QPointF(cx + k, cy), QPointF(cx - k * 0.7, cy - k), QPointF(cx - k * 0.7, cy + k)});
    }
}

// A raised-looking button: light at the top, dark at the bottom, corners rounded by a third of the
// height. The label's size depends on the height alone, so a long label needs a wider button; at
// 36 pixels of height it is 15 pixels.
void roundButton(QPainter& p, int w, int h, const QColor& c, const QString& label) {
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c.darker(115));
    p.setPen(pen(c.darker(150), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), h / 3.0, h / 3.0);
    text(p, QRectF(0, 0, w, h), label, QColor(250, 250, 250), h * 0.42);
}

// One key row, reduced to what drawing needs: the picture it belongs to, the canvas it sits on,
// the code it sends and its area in that picture's pixels. Index and tip of the table rows are
// dropped, which is why the helper macros can simply give 0.
struct RemoteKey {
    const char* file;
    const char* parent;
    int code;
    int left, top, width, height;
};

// The panes' own key tables: one source for the keys drawn and the keys clicked.
const RemoteKey kRemoteKeys[] = {
#define TIP(text) 0
#define TIP_4IN1(name) 0
#define COLOR(name) 0
#define REMOTE_KEY(file, parent, index, code, tip, left, top, width, height)                                 \
    {file, parent, code, left, top, width, height},
#include "../../src/remote/RemoteKeyTables.inc"
#undef REMOTE_KEY
#undef COLOR
#undef TIP_4IN1
#undef TIP
};

// The keys drawn on a picture: those of its table that lie on the remote itself (keys on a
// second canvas or beyond the pane's edge are never seen there).
bool drawnOn(const RemoteKey& k, const QString& table, int w) {
    // The file name must match exactly, upper and lower case included. The width test takes the
    // key's right edge: in a picture 139 wide a key at 119 with width 20 is drawn, one at 120 is
    // not.
    return table == QLatin1String(k.file) && (std::strcmp(k.parent, "Canvas1") == 0 ||
                                               std::strcmp(k.parent, "cvRemote") == 0) &&
           k.left + k.width <= w;
}

// What a key shows, by the Linux input code it sends.
QString keyLabel(int code) {
    // Digits 1 to 9 are one less than their codes: 2 gives "1" and 10 gives "9". Zero follows the
    // nine and needs its own case, as the subtraction would make it 10.
    if (code >= 2 && code <= 10)
        return QString::number(code - 1);
    switch (code) {
    case 11:
        return "0";
    case 113:
        return "MUTE";
    case 114:
        return "V-";
    case 115:
        return "V+";
    case 402:
        return "P+";
    case 403:
        return "P-";
    case 174:
        return "EXIT";
    case 358:
        return "INFO";
    case 139:
        return "MENU";
    case 392:
        return "AUDIO";
    case 393:
        return "VIDEO";
    case 377:
        return "TV";
    case 385:
        return "RADIO";
    case 388:
        return "TEXT";
    case 138:
        return "HELP";
    case 352:
        return "OK";
    case 365:
        return "EPG";
    case 370:
        return "SUB";
    case 102:
        return "HOME";
    case 107:
        return "END";
    case 159:
        return "FWD";
    case 226:
        return "MEDIA";
    case 412:
        return "<";
    case 407:
        return ">";
    default:
        // An empty label means that the key stays blank: keySymbol() then draws nothing on it.
        // Codes that keySymbol() paints as shapes do not get here.
        return {};
    }
}

// Paints the mark on a key's face: a shape for arrows, transport and power keys, otherwise the
// word from keyLabel(). The unit s is 30% of the shorter side, so marks fit wide and tall keys
// alike.
void keySymbol(QPainter& p, int code, const QRectF& r, const QColor& ink) {
    const double s = std::min(r.width(), r.height()) * 0.3;
    const QPointF c = r.center();
    // A triangle given by its tip and the vector it points along. The rear corners are the tip
    // minus that vector, moved sideways by the same length, so the base is twice the height. With
    // s = 6 the "up" arrow is 8.4 high and 16.8 wide.
    auto tri = [&](QPointF tip, double dx, double dy) {
        p.drawPolygon(QPolygonF{tip, QPointF(tip.x() - dx - dy, tip.y() - dy + dx),
                                QPointF(tip.x() - dx + dy, tip.y() - dy - dx)});
    };
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (code) {
    case 103:
        tri(QPointF(c.x(), c.y() - s), 0, -s * 1.4);
        break;
    case 108:
        tri(QPointF(c.x(), c.y() + s), 0, s * 1.4);
        break;
    case 105:
        tri(QPointF(c.x() - s, c.y()), -s * 1.4, 0);
        break;
    case 106:
        tri(QPointF(c.x() + s, c.y()), s * 1.4, 0);
        break;
    case 207:
        tri(QPointF(c.x() + s, c.y()), s * 1.8, 0);
        break;
    case 208:
        // The first tip lies on the centre and the second 1.2 s further on; since each triangle is
        // 1.2 s long, the second starts where the first ends. The next case is the mirror image.
        tri(QPointF(c.x(), c.y()), s * 1.2, 0);
        tri(QPointF(c.x() + s * 1.2, c.y()), s * 1.2, 0);
        break;
    case 168:
        tri(QPointF(c.x(), c.y()), -s * 1.2, 0);
        tri(QPointF(c.x() - s * 1.2, c.y()), -s * 1.2, 0);
        break;
    case 119:
        p.drawRect(QRectF(c.x() - s * 0.9, c.y() - s, s * 0.6, s * 2));
        p.drawRect(QRectF(c.x() + s * 0.3, c.y() - s, s * 0.6, s * 2));
        break;
    case 164:
        tri(QPointF(c.x() + s * 0.1, c.y()), s * 1.4, 0);
        p.drawRect(QRectF(c.x() + s * 0.4, c.y() - s * 0.9, s * 0.4, s * 1.8));
        p.drawRect(QRectF(c.x() + s * 1.0, c.y() - s * 0.9, s * 0.4, s * 1.8));
        break;
    case 128:
        p.drawRect(QRectF(c.x() - s * 0.9, c.y() - s * 0.9, s * 1.8, s * 1.8));
        break;
    case 167:
        // The dot is red on any handset, so the ink passed in is replaced here.
        p.setBrush(kRed);
        p.drawEllipse(c, s, s);
        break;
    case 116:
        p.setBrush(Qt::NoBrush);
        // Near white instead of the ink, because keyColour() gives this key a red face on light
        // handsets too, where the ink is dark.
        p.setPen(QPen(QColor(250, 250, 250), std::max(1.2, s * 0.35), Qt::SolidLine, Qt::RoundCap));
        // Starting at 120 degrees and running on for 300, the ring ends at 60 and leaves a gap of
        // 60 degrees around the top. The upright stroke goes through that gap.
        p.drawArc(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s), 120 * 16, 300 * 16);
        p.drawLine(QPointF(c.x(), c.y() - s * 1.2), QPointF(c.x(), c.y() - s * 0.1));
        break;
    default: {
        const QString label = keyLabel(code);
        if (label.isEmpty())
            break;
        QFont f(QStringLiteral("DejaVu Sans"));
        // The smaller of two limits wins: 60% of the height, or the width shared out over the
        // letters. On a face 27 x 20, "OK" could be 15.3 wide-wise and is held to 12 by the
        // height, while "RADIO" gets 27 / 3.8 = 7.1, cut to 7.
        const double px = std::min(r.height() * 0.6, r.width() / (label.size() * 0.68 + 0.4));
        // Five pixels is the floor: on very narrow keys a long word may run past the face rather
        // than shrink further.
        f.setPixelSize(std::max(5, int(px)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, label);
    }
    }
}

// Face colour of a key. The four colour keys and the power key look the same on all handsets; the
// others are dark grey or near white to suit the body, and remote() picks the opposite shade as
// ink.
QColor keyColour(int code, bool black) {
    switch (code) {
    case 398:
        return QColor(205, 40, 40);
    case 399:
        return QColor(40, 165, 60);
    case 400:
        return QColor(230, 190, 30);
    case 401:
        return QColor(40, 90, 200);
    case 116:
        return QColor(190, 35, 35);
    default:
        return black ? QColor(78, 82, 90) : QColor(246, 247, 249);
    }
}

// A remote handset with its keys where the key areas of its pane lie.
void remote(QPainter& p, const QString& table, int w, int h, bool black, const QColor& accent,
            const QRect& lampRect, const QRect& labelPlate) {
    // The body normally keeps 14 pixels from each side and is widened where keys come closer, so
    // that each drawn key has 5 pixels of body around it sideways. Both loops ask drawnOn(), so
    // the outline is measured from the same keys that are painted later.
    int minLeft = 14, maxRight = w - 14;
    for (const RemoteKey& k : kRemoteKeys)
        if (drawnOn(k, table, w)) {
            minLeft = std::min(minLeft, k.left - 5);
            maxRight = std::max(maxRight, k.left + k.width + 5);
        }
    // The widening is held inside the picture, between 1 and w - 1. With w = 139, a leftmost key
    // at 6 and a rightmost edge at 130, the limits are 1 and 135 and the body goes from 1.5 to
    // 134.5.
    const QRectF body(std::max(1, minLeft) + 0.5, 1.5, std::min(w - 1, maxRight) - std::max(1, minLeft) - 1.0,
                      h - 3);
    QLinearGradient g(body.topLeft(), body.topRight());
    g.setColorAt(0, black ? QColor(40, 42, 46) : QColor(200, 203, 208));
    g.setColorAt(0.5, black ? QColor(66, 69, 74) : QColor(236, 238, 241));
    g.setColorAt(1, black ? QColor(35, 37, 40) : QColor(190, 193, 198));
    p.setPen(pen(black ? QColor(15, 15, 15) : QColor(120, 124, 130), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(body, 24, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(w / 2.0 - 20, body.bottom() - 10, 40, 3), 1.5, 1.5);
    // Handsets without a lamp pass an empty rectangle. The others get a dark window, drawn one
    // pixel inside the area; the lit picture made in remotes() has the full size of the area and
    // so covers it.
    if (!lampRect.isNull()) {
        p.setBrush(QColor(90, 20, 20));
        p.drawRoundedRect(QRectF(lampRect).adjusted(1, 1, -1, -1), 2, 2);
    }
    // A light plate where a dark "Auto Grab" label would vanish in a dark handset.
    if (!labelPlate.isNull()) {
        p.setBrush(QColor(214, 216, 220));
        p.drawRoundedRect(QRectF(labelPlate), 4, 4);
    }
    // Light marks on dark keys and dark marks on light ones. The exceptions are handled by
    // keySymbol() itself.
    const QColor ink = black ? QColor(235, 236, 238) : QColor(45, 48, 54);
    for (const RemoteKey& k : kRemoteKeys) {
        if (!drawnOn(k, table, w))
            continue;
        // The face is 1.5 pixels smaller than the clickable area on each side, so two keys whose
        // areas touch still show a gap of 3 pixels.
        const QRectF r(k.left + 1.5, k.top + 1.5, k.width - 3, k.height - 3);
        const QColor face = keyColour(k.code, black);
        p.setPen(pen(face.darker(black ? 160 : 135), 1));
        p.setBrush(face);
        p.drawRoundedRect(r, std::min(r.width(), r.height()) / 3, std::min(r.width(), r.height()) / 3);
        keySymbol(p, k.code, r, ink);
    }
}

// The glowing lamp, filling the whole picture. Its parameters are those of Draw, so remotes() can
// hand the function to save() directly.
void lamp(QPainter& p, int w, int h) {
    QRadialGradient g(QPointF(w / 2.0, h / 2.0), std::max(w, h) / 1.5);
    g.setColorAt(0, QColor(255, 150, 130));
    g.setColorAt(1, QColor(215, 20, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    const double r = std::min(w, h) / 3.0;
    p.drawRoundedRect(QRectF(0, 0, w, h), r, r);
}

// Equal stripes in the order given, from the left if vertical, else from the top.
void stripes(QPainter& p, int w, int h, const QList<QColor>& colors, bool vertical) {
    const int n = int(colors.size());
    for (int i = 0; i < n; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors[i]);
        // The extra half pixel closes the seams. Three stripes in 11 rows meet at 3.67: without
        // it, row 3 would be covered partly by one and partly by the other and stay a little
        // transparent. With it the first stripe fills row 3 and the second is blended over it. The
        // last stripe's excess falls outside the picture.
        if (vertical)
            p.drawRect(QRectF(w * i / double(n), 0, w / double(n) + 0.5, h));
        else
            p.drawRect(QRectF(0, h * i / double(n), w, h / double(n) + 0.5));
    }
}

// Antialiasing is off so the bars fill whole pixels. The upright one takes columns 5 and 6, left
// of the middle; the other is centred, rows 4 and 5 at a height of 11.
void nordicCross(QPainter& p, int w, int h, const QColor& field, const QColor& cross) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, w, h, field);
    p.fillRect(5, 0, 2, h, cross);
    p.fillRect(0, h / 2 - 1, w, 2, cross);
}

// Icons of the program's windows, on square canvases unless two sizes are given. The drawings work
// in fractions of the side s and mostly ignore the second size. The calls do not depend on one
// another, but inside a drawing later shapes cover earlier ones, so their order counts.
void pictures() {
    const int T = 32; // tool buttons
    save("RootPic.png", T, T, [](QPainter& p, int s, int) {
        p.setPen(pen(kInk, 1.5));
        p.setBrush(QColor(225, 110, 80));
        p.drawPolygon(
            QPolygonF{QPointF(s * 0.5, s * 0.1), QPointF(s * 0.92, s * 0.48), QPointF(s * 0.08, s * 0.48)});
        p.setBrush(QColor(240, 228, 200));
        p.drawRect(QRectF(s * 0.2, s * 0.48, s * 0.6, s * 0.42));
        p.setBrush(QColor(130, 90, 60));
        p.drawRect(QRectF(s * 0.42, s * 0.62, s * 0.16, s * 0.28));
    });
    save("BackPic.png", T, T, [](QPainter& p, int s, int) {
        // The empty sign leaves a plain disc for the arrow, which is painted in near white on top.
        badge(p, QPointF(s / 2.0, s / 2.0), s * 0.42, kBlue, "");
        arrow(p, QPointF(s * 0.74, s * 0.5), QPointF(s * 0.22, s * 0.5), QColor(250, 250, 250), s / 9.0);
    });
    save("UploadPic.png", T, T, [](QPainter& p, int s, int) {
        p.setPen(pen(kInk, 2));
        p.drawPolyline(QPolygonF{QPointF(s * 0.12, s * 0.7), QPointF(s * 0.12, s * 0.9),
                                 QPointF(s * 0.88, s * 0.9), QPointF(s * 0.88, s * 0.7)});
        // The tray is the same as in DownloadPic.png; the two pictures differ in the arrow's
        // direction and colour, so a change to one tray belongs in the other as well.
        arrow(p, QPointF(s * 0.5, s * 0.78), QPointF(s * 0.5, s * 0.08), kGreen, s / 7.0);
    });
    save("DownloadPic.png", T, T, [](QPainter& p, int s, int) {
        p.setPen(pen(kInk, 2));
        p.drawPolyline(QPolygonF{QPointF(s * 0.12, s * 0.7), QPointF(s * 0.12, s * 0.9),
                                 QPointF(s * 0.88, s * 0.9), QPointF(s * 0.88, s * 0.7)});
        arrow(p, QPointF(s * 0.5, s * 0.08), QPointF(s * 0.5, s * 0.8), kBlue, s / 7.0);
    });
    save("NewFolderPic.png", T, T, [](QPainter& p, int s, int) {
        // Coordinates ending in .5 put a one-pixel outline on pixel centres. On whole numbers it
        // would spread over two rows or columns at half strength.
        folder(p, QRectF(2.5, 6.5, s - 5, s - 12), kYellow);
        badge(p, QPointF(s * 0.74, s * 0.72), s * 0.22, kGreen, "+");
    });
    save("NewFilePic.png", T, T, [](QPainter& p, int s, int) {
        page(p, QRectF(5.5, 2.5, s * 0.6, s - 5));
        badge(p, QPointF(s * 0.74, s * 0.72), s * 0.22, kGreen, "+");
    });
    save("DeletePic.png", T, T, [](QPainter& p, int s, int) {
        p.setPen(pen(kInk, 1.5));
        p.setBrush(QColor(200, 204, 210));
        p.drawRect(QRectF(s * 0.22, s * 0.28, s * 0.56, s * 0.64));
        p.drawRect(QRectF(s * 0.14, s * 0.18, s * 0.72, s * 0.1));
        p.drawRect(QRectF(s * 0.4, s * 0.1, s * 0.2, s * 0.08));
        // Three ribs on the bin, spaced evenly about the middle.
        for (double x : {0.36, 0.5, 0.64})
            p.drawLine(QPointF(s * x, s * 0.38), QPointF(s * x, s * 0.82));
    });
    save("RenamePic.png", T, T, [](QPainter& p, int s, int) {
        p.setPen(pen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(2.5, s * 0.3, s - 5, s * 0.4), 3, 3);
        text(p, QRectF(3, s * 0.3, s * 0.62, s * 0.4), "ab", kInk, s * 0.32);
        // The upright blue line stands for a text cursor and reaches beyond the field above and
        // below, so it stays visible at this size.
        p.setPen(pen(kBlue, 2));
        p.drawLine(QPointF(s * 0.72, s * 0.22), QPointF(s * 0.72, s * 0.78));
    });
    save("PermissionPic.png", T, T, [](QPainter& p, int s, int) {
        p.setPen(pen(QColor(150, 110, 20), 1.5));
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(s * 0.3, s * 0.5), s * 0.2, s * 0.2);
        p.drawRect(QRectF(s * 0.48, s * 0.45, s * 0.44, s * 0.1));
        p.drawRect(QRectF(s * 0.72, s * 0.55, s * 0.07, s * 0.14));
        p.drawRect(QRectF(s * 0.84, s * 0.55, s * 0.07, s * 0.1));
        // The small paper-coloured circle is painted last, as the hole in the key's bow.
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(s * 0.26, s * 0.5), s * 0.06, s * 0.06);
    });
    save("EditPic.png", T, T, [](QPainter& p, int s, int) { pencil(p, s); });

    const int S = 16;
    save("MiniFolderPic.gif", S, S,
         [](QPainter& p, int s, int) { folder(p, QRectF(0.5, 2.5, s - 1, s - 4), kYellow); });
    save("MiniAliasPic.gif", S, S, [](QPainter& p, int s, int) {
        page(p, QRectF(2.5, 0.5, s - 5, s - 1), false);
        p.setPen(pen(kInk, 1.4));
        p.setBrush(Qt::NoBrush);
        // A quarter arc from twelve to nine o'clock. Its upper end is at (0.55 s, 0.45 s), the
        // very point where the arrow starts, so the two read as one bent arrow.
        p.drawArc(QRectF(s * 0.3, s * 0.45, s * 0.5, s * 0.5), 90 * 16, 90 * 16);
        arrow(p, QPointF(s * 0.55, s * 0.45), QPointF(s * 0.8, s * 0.45), kInk, 1.4);
    });
    save("MiniFilePic.gif", S, S, [](QPainter& p, int s, int) { page(p, QRectF(2.5, 0.5, s - 5, s - 1)); });

    save("VLCpic.png", S, S, [](QPainter& p, int s, int) { cone(p, s, kOrange); });
    save("VLCpicOFF.png", S, S, [](QPainter& p, int s, int) { cone(p, s, kGrey); });
    save("MiniStreamPic.png", S, S, [](QPainter& p, int s, int) {
        p.setPen(pen(kInk, 1));
        p.setBrush(QColor(190, 194, 200));
        p.drawEllipse(QPointF(s / 2.0, s / 2.0), s * 0.42, s * 0.42);
        p.setBrush(QColor(140, 40, 40));
        p.drawEllipse(QPointF(s / 2.0, s / 2.0), s * 0.18, s * 0.18);
    });
    save("MiniStreamRecPic.png", S, S, [](QPainter& p, int s, int) {
        p.setPen(pen(kRed.darker(140), 1));
        p.setBrush(kRed);
        p.drawEllipse(QPointF(s / 2.0, s / 2.0), s * 0.42, s * 0.42);
        p.setBrush(QColor(255, 160, 150));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(s * 0.4, s * 0.38), s * 0.1, s * 0.1);
    });
    save("MiniStreamPicDownload.gif", S, S, [](QPainter& p, int s, int) {
        arrow(p, QPointF(s * 0.5, 1), QPointF(s * 0.5, s * 0.8), kGreen, 3);
        p.setPen(pen(kInk, 1.5));
        p.drawLine(QPointF(2, s - 1.5), QPointF(s - 2, s - 1.5));
    });
    save("LED_on_pic.png", S, S, [](QPainter& p, int s, int) { led(p, s, QColor(40, 200, 60), true); });
    // The green passed here has no effect, since led() uses greys when unlit.
    save("LED_off_pic.png", S, S, [](QPainter& p, int s, int) { led(p, s, QColor(40, 200, 60), false); });
    save("EditIconPic.gif", S, S, [](QPainter& p, int s, int) { pencil(p, s); });
    save("EyePic.gif", S, S, [](QPainter& p, int s, int) { eye(p, s); });
    save("PaperClipPic.png", S, S, [](QPainter& p, int s, int) {
        p.setPen(pen(QColor(110, 115, 125), 1.5));
        p.setBrush(Qt::NoBrush);
        QPainterPath c;
        c.moveTo(s * 0.62, s * 0.3);
        c.lineTo(s * 0.62, s * 0.78);
        // A negative sweep runs clockwise. This arc therefore goes round below, from the right to
        // the left side, and the second one round above, from the left to the outer right side,
        // which makes one unbroken wire.
        c.arcTo(QRectF(s * 0.34, s * 0.66, s * 0.28, s * 0.28), 0, -180);
        c.lineTo(s * 0.34, s * 0.18);
        c.arcTo(QRectF(s * 0.34, s * 0.04, s * 0.4, s * 0.28), 180, -180);
        c.lineTo(s * 0.74, s * 0.82);
        p.drawPath(c);
    });

    save("WaitingPic.png", S, S,
         [](QPainter& p, int s, int) { clock(p, QPointF(s / 2.0, s / 2.0), s * 0.42, kPaper); });
    save("RecordingPic.gif", S, S, [](QPainter& p, int s, int) {
        p.setPen(pen(kRed.darker(150), 1.5));
        p.setBrush(QColor(250, 250, 250));
        p.drawEllipse(QPointF(s / 2.0, s / 2.0), s * 0.42, s * 0.42);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(s / 2.0, s / 2.0), s * 0.25, s * 0.25);
    });
    save("DonePic.png", S, S,
         [](QPainter& p, int s, int) { badge(p, QPointF(s / 2.0, s / 2.0), s * 0.44, kGreen, "v"); });
    save("FailedPic.gif", S, S,
         [](QPainter& p, int s, int) { badge(p, QPointF(s / 2.0, s / 2.0), s * 0.44, kRed, "x"); });
    save("DisabledPic.gif", S, S,
         [](QPainter& p, int s, int) { badge(p, QPointF(s / 2.0, s / 2.0), s * 0.44, kGrey, "/"); });
    save("LockedPic.png", S, S,
         [](QPainter& p, int s, int) { padlock(p, QRectF(3, 1.5, s - 6, s - 2.5), false, kYellow); });
    save("FailedPic2.png", S, S,
         [](QPainter& p, int s, int) { badge(p, QPointF(s / 2.0, s / 2.0), s * 0.44, kRed, "!"); });
    save("ConvertFailedPic.png", T, T, [](QPainter& p, int s, int) {
        page(p, QRectF(4.5, 1.5, s * 0.66, s - 3));
        badge(p, QPointF(s * 0.72, s * 0.72), s * 0.24, kRed, "x");
    });
    save("ConvertCanceledPic.gif", T, T, [](QPainter& p, int s, int) {
        page(p, QRectF(4.5, 1.5, s * 0.66, s - 3));
        badge(p, QPointF(s * 0.72, s * 0.72), s * 0.24, kGrey, "s");
    });
    save("ArrowBluePic.png", S, S,
         [](QPainter& p, int s, int) { arrow(p, QPointF(s / 2.0, s - 1), QPointF(s / 2.0, 1), kBlue, 4); });
    save("timerPic.png", S, S, [](QPainter& p, int s, int) {
        // Legs and bells come before the clock so that its face covers their inner ends: the
        // bells' circles reach into the face, whose radius is 0.36 s, and the legs start inside
        // it.
        p.setPen(pen(kInk, 1.5));
        p.drawLine(QPointF(s * 0.2, s * 0.9), QPointF(s * 0.3, s * 0.78));
        p.drawLine(QPointF(s * 0.8, s * 0.9), QPointF(s * 0.7, s * 0.78));
        p.setBrush(kRed);
        p.drawEllipse(QPointF(s * 0.2, s * 0.2), s * 0.14, s * 0.14);
        p.drawEllipse(QPointF(s * 0.8, s * 0.2), s * 0.14, s * 0.14);
        clock(p, QPointF(s / 2.0, s * 0.54), s * 0.36, kPaper);
    });

    // Makes a drawing for a given grey. The inner function copies the colour, so it does not
    // depend on the parameter once stopButton has returned.
    auto stopButton = [](const QColor& c) {
        return [c](QPainter& p, int s, int) { badge(p, QPointF(s / 2.0, s / 2.0), s * 0.42, c, "x"); };
    };
    save("StopDownloadPic.gif", S, S, stopButton(QColor(160, 164, 170)));
    save("StopDownloadSelectedPic.gif", S, S, stopButton(QColor(90, 94, 100)));
    save("StopDownload2Pic.gif", S, S, stopButton(QColor(190, 194, 200)));
    save("magnifierPic.gif", S, S, [](QPainter& p, int s, int) { magnifier(p, s, QColor(110, 115, 125)); });
    save("magnifierSelectedPic.gif", S, S,
         [](QPainter& p, int s, int) { magnifier(p, s, kInk.darker(160)); });
    save("LockedPic0.gif", S, S,
         [](QPainter& p, int s, int) { padlock(p, QRectF(3, 1.5, s - 6, s - 2.5), false, kYellow); });
    // The digit in these two names runs against intuition: 0 is the closed yellow lock, 1 the open
    // grey one.
    save("LockedPic1.gif", S, S,
         [](QPainter& p, int s, int) { padlock(p, QRectF(3, 1.5, s - 6, s - 2.5), true, kGrey); });
    const int C = 24;
    save("CropPic.gif", C, C, [](QPainter& p, int s, int) { cropMarks(p, s, kInk, QColor(235, 237, 240)); });
    save("CropSelectedPic.gif", C, C,
         [](QPainter& p, int s, int) { cropMarks(p, s, QColor(250, 250, 250), kBlue); });
    save("CropDisabledPic.gif", C, C,
         [](QPainter& p, int s, int) { cropMarks(p, s, QColor(190, 192, 196), QColor(240, 241, 243)); });
    // The digit in the name is the value of pressed: 0 for none, 1 for the left, 2 for the right
    // half.
    save("PrevNext0pic.png", 43, 18, [](QPainter& p, int w, int h) { prevNext(p, w, h, 0); });
    save("PrevNext1pic.png", 43, 18, [](QPainter& p, int w, int h) { prevNext(p, w, h, 1); });
    save("PrevNext2pic.png", 43, 18, [](QPainter& p, int w, int h) { prevNext(p, w, h, 2); });

    save("SpeakerIcon.gif", S, S, [](QPainter& p, int s, int) { speaker(p, s, false); });
    save("SpeakerIconMute.gif", S, S, [](QPainter& p, int s, int) { speaker(p, s, true); });
    save("searchSmall.gif", S, S, [](QPainter& p, int s, int) { magnifier(p, s, kInk); });
    // The icon is drawn opaque; its outline lives in the mask (black opaque, white clear).
    auto stopLogging = [](QPainter& p, int s, const QColor& fill, const QColor& mark, bool maskOnly) {
        p.setRenderHint(QPainter::Antialiasing, false);
        // Fills the square completely, so the icon has no transparent pixel and its shape comes
        // from the mask alone. Antialiasing is off for the fill and back on for the disc.
        p.fillRect(0, 0, s, s, maskOnly ? QColor(255, 255, 255) : QColor(250, 250, 250));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(maskOnly ? QPen(Qt::black) : pen(fill.darker(140), 1));
        p.setBrush(maskOnly ? QColor(0, 0, 0) : fill);
        // Icon and mask share this one ellipse, which is what makes them fit; a new size or
        // position here changes both. The square mark is left out of the mask, as a hole there is
        // not wanted.
        p.drawEllipse(QPointF(s / 2.0, s / 2.0), s * 0.45, s * 0.45);
        if (!maskOnly) {
            p.setPen(Qt::NoPen);
            p.setBrush(mark);
            p.drawRect(QRectF(s * 0.32, s * 0.32, s * 0.36, s * 0.36));
        }
    };
    // Saved without keepWhite, unlike the mask below: the mask's white has to stay pure, while the
    // icon has near white from the start.
    save("StopLoggingIconPic.png", S, S,
         [=](QPainter& p, int s, int) { stopLogging(p, s, kRed, QColor(250, 250, 250), false); });
    save(
        "StopLoggingIconMask.png", S, S,
        [=](QPainter& p, int s, int) { stopLogging(p, s, kRed, kRed, true); }, true);
    save("TriangelPic.png", 10, 10, [](QPainter& p, int s, int) {
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF{QPointF(1, s * 0.3), QPointF(s - 1, s * 0.3), QPointF(s / 2.0, s * 0.8)});
    });
    save("ArrowLeftPic.gif", S, S,
         [](QPainter& p, int s, int) { arrow(p, QPointF(s - 2, s / 2.0), QPointF(1, s / 2.0), kInk, 3); });
    save("ArrowRightPic.gif", S, S,
         [](QPainter& p, int s, int) { arrow(p, QPointF(2, s / 2.0), QPointF(s - 1, s / 2.0), kInk, 3); });
    save("RemovePic.png", S, S,
         [](QPainter& p, int s, int) { badge(p, QPointF(s / 2.0, s / 2.0), s * 0.44, kRed, "-"); });
    save("ffmpegLogo.png", 96, 32, [](QPainter& p, int w, int h) {
        p.setPen(pen(QColor(20, 90, 20), 1));
        p.setBrush(QColor(30, 120, 30));
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
        text(p, QRectF(0, 0, w, h), "ffmpeg", QColor(250, 250, 250), h * 0.55);
    });
}

// Draws the handsets and then the pictures of their lit lamps. All handsets have one size, and the
// key positions in the tables are pixels in pictures of that size, so another width or height
// would shift the keys against their click areas.
void remotes() {
    const int W = 139, H = 427;
    // One handset. Members left out at the end of a row become null or empty, which gives the
    // usual case: keys listed under the picture's own name and no plate behind the label.
    struct R {
        const char* file;
        bool black;
        QColor accent;
        QRect lamp;        // where the pane shows its lamp
        const char* table; // whose key rows it shows, when not its own
        QRect labelPlate;  // under the pane's "Auto Grab" label
    };
    const QColor dream(30, 90, 180), vu(200, 40, 40);
    // Dark or light handsets as the panes' "Auto Grab" labels need them to be read.
    const QList<R> list{
        {"DreamRemotePic.png", false, dream, QRect(30, 40, 31, 18)},
        {"DreamRemote8000Pic.png", false, dream, QRect(35, 37, 29, 18)},
        {"DreamRemote8000BlackPic.png", true, dream, QRect(30, 36, 35, 20)},
        {"VUpluseRemotePic.png", false, vu, {}},
        {"VUpluseRemoteBlackPic.png", true, vu, {}, "VUpluseRemotePic.png", QRect(33, 364, 79, 17)},
        {"KathreinRemote910Pic.png", true, QColor(180, 20, 30), {}},
        {"KathreinRemotePic.png", true, QColor(180, 20, 30), {}},
        {"TopfieldRemotePic.png", false, QColor(230, 140, 20), {}},
        {"ClarkeTechRemotePic.png", true, QColor(40, 140, 200), {}},
        {"DreamRemote4in1Pic.png", true, dream, QRect(27, 15, 8, 8)},
        {"DreamRemoteBlackPic.png", true, dream, QRect(29, 42, 31, 18)},
        {"VUplusUltimo.png", true, vu, QRect(63, 19, 10, 11)},
        {"GigaBlueRemotePic.png", true, QColor(40, 110, 220), {}},
        {"GigaBlueRemotePic2.png", true, QColor(40, 110, 220), {}},
        {"DreamRemoteBlackPic7020HDorg.png", true, dream, QRect(20, 22, 15, 4)},
        {"DreamRemoteBlack7020HDPic.png", true, dream, QRect(23, 17, 14, 12)},
        {"AZBoxRemoteElite.png", true, QColor(120, 120, 220), {}},
        {"AZBoxRemotePremium.png", true, QColor(120, 120, 220), QRect(52, 38, 35, 20)},
        {"TechnomateTM2TRemote.png", true, QColor(60, 160, 90), {}},
        {"VUplusDUO2_remote.png", true, vu, {}},
    };
    for (const R& r : list)
        save(
            r.file, W, H,
            [r](QPainter& p, int w, int h) {
                // A handset can borrow another's keys. VUpluseRemoteBlackPic.png does so: its keys
                // come from the rows of VUpluseRemotePic.png, while the file written keeps its own
                // name.
                remote(p, r.table ? r.table : r.file, w, h, r.black, r.accent, r.lamp, r.labelPlate);
            },
            true);
    // Each lamp fills the lamp area of its pane.
    const struct {
        const char* file;
        int w, h;
    } lamps[]{{"DreamRemoteLamp.png", 31, 18},
              {"DreamRemote8000Lamp.png", 29, 18},
              {"DreamRemote8000BlackLampPic.png", 35, 20},
              {"DreamRemote4in1Lamp.png", 8, 8},
              {"DreamRemoteBlackLamp.png", 31, 18},
              {"VUplusUltimoLamp.png", 10, 11},
              {"DreamRemoteBlackLamp7020HD.png", 14, 12},
              {"DreamRemoteBlackPic7020HDorgLamp.png", 15, 4}};
    // Width and height repeat the lamp rectangles in the list above, for instance 31 x 18 for
    // DreamRemotePic.png. They are typed twice, so a lamp area that changes there must change here
    // too.
    for (const auto& l : lamps)
        save(l.file, l.w, l.h, lamp, true);
}

// Small flags of 16 x 11 pixels. Those with white in them are saved with keepWhite, as save()
// would otherwise turn the white into 250; the ones without white do not need it.
void flags() {
    const int W = 16, H = 11;
    save("flag_mac.gif", W, H, [](QPainter& p, int w, int h) {
        p.setPen(pen(kInk, 1));
        p.setBrush(QColor(120, 170, 230));
        // The circle's side is the height less one, and (16 - 11) / 2 centres it across the
        // picture.
        p.drawEllipse(QRectF((w - h) / 2.0 + 0.5, 0.5, h - 1, h - 1));
        p.setPen(pen(QColor(40, 120, 60), 1));
        p.drawLine(QPointF(w / 2.0 - 2, 3), QPointF(w / 2.0 + 1, 6));
        p.drawLine(QPointF(w / 2.0 - 3, h / 2.0), QPointF(w / 2.0 + 3, h / 2.0));
    });
    save(
        "flag_da.gif", W, H,
        [](QPainter& p, int w, int h) { nordicCross(p, w, h, QColor(200, 16, 46), QColor(255, 255, 255)); },
        true);
    save("flag_sv.gif", W, H,
         [](QPainter& p, int w, int h) { nordicCross(p, w, h, QColor(0, 106, 167), QColor(254, 204, 0)); });
    save("flag_de.gif", W, H, [](QPainter& p, int w, int h) {
        stripes(p, w, h, {QColor(0, 0, 0), QColor(221, 0, 0), QColor(255, 206, 0)}, false);
    });
    save(
        "flag_nl.gif", W, H,
        [](QPainter& p, int w, int h) {
            stripes(p, w, h, {QColor(174, 28, 40), QColor(255, 255, 255), QColor(33, 70, 139)}, false);
        },
        true);
    save(
        "flag_ru.gif", W, H,
        [](QPainter& p, int w, int h) {
            stripes(p, w, h, {QColor(255, 255, 255), QColor(0, 57, 166), QColor(213, 43, 30)}, false);
        },
        true);
    save(
        "flag_fr.gif", W, H,
        [](QPainter& p, int w, int h) {
            stripes(p, w, h, {QColor(0, 85, 164), QColor(255, 255, 255), QColor(239, 65, 53)}, true);
        },
        true);
    save(
        "flag_it.gif", W, H,
        [](QPainter& p, int w, int h) {
            stripes(p, w, h, {QColor(0, 146, 70), QColor(255, 255, 255), QColor(206, 43, 55)}, true);
        },
        true);
    save("flag_uk.gif", W, H, [](QPainter& p, int w, int h) {
        // Two stripes, blue above yellow. The flag with the red and white crosses is flag_en.gif.
        stripes(p, w, h, {QColor(0, 87, 183), QColor(255, 215, 0)}, false);
    });
    save("flag_es.gif", W, H, [](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(0, 0, w, h, QColor(170, 21, 27));
        // Three red rows stay above and three below, which leaves rows 3 to 7 for the yellow band
        // at a height of 11.
        p.fillRect(0, 3, w, h - 6, QColor(241, 191, 0));
    });
    save(
        "flag_gr.gif", W, H,
        [](QPainter& p, int w, int h) {
            p.setRenderHint(QPainter::Antialiasing, false);
            const QColor blue(13, 94, 175);
            // Nine stripes, blue first and last because even numbers are blue. Eleven rows do not
            // divide by nine, so two of the stripes come out two rows high. The corner square with
            // its cross is painted over them afterwards.
            for (int i = 0; i < 9; ++i)
                p.fillRect(QRectF(0, h * i / 9.0, w, h / 9.0 + 0.5), i % 2 ? QColor(255, 255, 255) : blue);
            p.fillRect(0, 0, 6, 6, blue);
            p.fillRect(2, 0, 2, 6, QColor(255, 255, 255));
            p.fillRect(0, 2, 6, 2, QColor(255, 255, 255));
        },
        true);
    save(
        "flag_tu.gif", W, H,
        [](QPainter& p, int w, int h) {
            p.fillRect(0, 0, w, h, QColor(227, 10, 23));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255));
            p.drawEllipse(QPointF(6, h / 2.0), 3.2, 3.2);
            p.setBrush(QColor(227, 10, 23));
            // A red circle, smaller and 0.9 further right, covers most of the white one. On the
            // left 1.5 pixels of white remain, while on the right the red reaches 9.5, past the
            // white's edge at 9.2, so the crescent is open there.
            p.drawEllipse(QPointF(6.9, h / 2.0), 2.6, 2.6);
            p.setBrush(QColor(255, 255, 255));
            // At this size a plain dot has to do for the star.
            p.drawEllipse(QPointF(10.2, h / 2.0), 1.2, 1.2);
        },
        true);
    save(
        "flag_en.gif", W, H,
        [](QPainter& p, int w, int h) {
            p.fillRect(0, 0, w, h, QColor(1, 33, 105));
            // White goes down first and a thinner red line over it, so white is left along both
            // sides; the upright cross repeats this.
            p.setPen(QPen(QColor(255, 255, 255), 2.2));
            p.drawLine(0, 0, w, h);
            p.drawLine(0, h, w, 0);
            p.setPen(QPen(QColor(200, 16, 46), 0.9));
            p.drawLine(0, 0, w, h);
            p.drawLine(0, h, w, 0);
            // Diagonals need antialiasing to look straight, while the bars of the upright cross
            // are whole pixels. They are painted last so that the diagonals pass behind them:
            // white in columns 6 to 9 and rows 4 to 6, red in columns 7 and 8 and row 5.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(6, 0, 4, h, QColor(255, 255, 255));
            p.fillRect(0, 4, w, 3, QColor(255, 255, 255));
            p.fillRect(7, 0, 2, h, QColor(200, 16, 46));
            p.fillRect(0, 5, w, 1, QColor(200, 16, 46));
        },
        true);
}

// Pictures for the web pages. The first two names end in "_gif" without a dot; since they do not
// end in ".png" either, save() writes them as GIFs.
void webImages() {
    // timer.gif of the receiver's EPG page and its 1 x 1 spacer
    save("e1_eye_gif", 16, 16,
         [](QPainter& p, int s, int) { clock(p, QPointF(s / 2.0, s / 2.0), s * 0.42, kPaper); });
    // Nothing is painted, so the one pixel stays transparent and gets index 0 of an otherwise
    // unused palette.
    save("e1_trans_gif", 1, 1, [](QPainter&, int, int) {});
    // Shared size of the labelled buttons. The longest labels have to fit this width at the
    // 15-pixel type that follows from the height.
    const int BW = 120, BH = 36;
    save("bOK.gif", BW, BH, [](QPainter& p, int w, int h) { roundButton(p, w, h, kBlue, "OK"); });
    save("bBackMobile.gif", BW, BH,
         [](QPainter& p, int w, int h) { roundButton(p, w, h, QColor(110, 116, 126), "Back"); });
    save("bCleanUpTimers.gif", BW, BH,
         [](QPainter& p, int w, int h) { roundButton(p, w, h, kOrange, "Clean up"); });
    save("bMovieStart.gif", BW, BH,
         [](QPainter& p, int w, int h) { roundButton(p, w, h, kBlue, "Start at..."); });
    save("bWakeUp.gif", BW, BH, [](QPainter& p, int w, int h) { roundButton(p, w, h, kGreen, "Wake Up"); });
    save("bStandby.gif", BW, BH, [](QPainter& p, int w, int h) { roundButton(p, w, h, kRed, "Standby"); });
    save("mobileStopStream.gif", 48, 48,
         [](QPainter& p, int s, int) { badge(p, QPointF(s / 2.0, s / 2.0), s * 0.44, kRed, "s"); });
    save("mobilePlayStream.gif", 48, 48, [](QPainter& p, int s, int) {
        // A plain disc, on which the play triangle is then painted.
        badge(p, QPointF(s / 2.0, s / 2.0), s * 0.44, kGreen, "");
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 250, 250));
        p.drawPolygon(
            QPolygonF{QPointF(s * 0.4, s * 0.28), QPointF(s * 0.72, s * 0.5), QPointF(s * 0.4, s * 0.72)});
    });
    save("mFolderPic.gif", 32, 32,
         [](QPainter& p, int s, int) { folder(p, QRectF(1.5, 5.5, s - 3, s - 10), kYellow); });
    save("mVlcFilePic.gif", 32, 32, [](QPainter& p, int s, int) {
        page(p, QRectF(4.5, 1.5, s * 0.7, s - 3), false);
        // cone() draws from the origin, so the painter is moved to place the half-size cone on the
        // sheet. It needs no moving back, since this is the last shape and the painter ends with
        // the picture.
        p.translate(s * 0.2, s * 0.3);
        cone(p, s * 0.5, kOrange);
    });
    save("mPictuterPic.gif", 32, 32, [](QPainter& p, int s, int) {
        p.setPen(pen(kInk, 1));
        p.setBrush(QColor(170, 210, 245));
        p.drawRect(QRectF(2.5, 5.5, s - 5, s - 11));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        // The hill stands on the lower edge of the frame and the sun is painted after it.
        p.drawPolygon(QPolygonF{QPointF(3, s - 6), QPointF(s * 0.4, s * 0.45), QPointF(s * 0.65, s - 6)});
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(s * 0.72, s * 0.35), 3, 3);
    });
    save("mFilePic.gif", 32, 32, [](QPainter& p, int s, int) { page(p, QRectF(5.5, 1.5, s * 0.66, s - 3)); });
    // A light screen on a stand, on a dark rounded plate, in sizes relative to the picture's width
    // and height.
    save("default_picon.gif", 100, 60, [](QPainter& p, int w, int h) {
        p.setPen(pen(QColor(120, 124, 130), 1));
        p.setBrush(QColor(60, 64, 72));
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
        p.setBrush(QColor(100, 106, 116));
        p.drawRoundedRect(QRectF(w * 0.3, h * 0.2, w * 0.4, h * 0.45), 3, 3);
        p.drawRect(QRectF(w * 0.45, h * 0.65, w * 0.1, h * 0.08));
        p.drawRect(QRectF(w * 0.38, h * 0.73, w * 0.24, h * 0.05));
    });
}

// A mouse pointer for text. The colours are pure black and white, so the picture is saved with
// keepWhite.
void cursors() {
    // White I-beam with a dark rim, for text on a black background.
    save(
        "iBeamCursorWhite.png", 16, 24,
        [](QPainter& p, int w, int h) {
            p.setRenderHint(QPainter::Antialiasing, false);
            const QColor rim(0, 0, 0), fill(255, 255, 255);
            // An upright stem with a bar at each end, enlarged by "grow" pixels on all sides.
            // Without growth the bars cover rows 1 and 2 and rows 21 and 22 of 24; grown by 1 they
            // reach rows 0 and 23, so a wider rim would be cut off.
            auto beam = [&](const QColor& c, int grow) {
                p.fillRect(w / 2 - 1 - grow, 2 - grow, 2 + 2 * grow, h - 4 + 2 * grow, c);
                p.fillRect(w / 2 - 5 - grow, 1 - grow, 10 + 2 * grow, 2 + 2 * grow, c);
                p.fillRect(w / 2 - 5 - grow, h - 3 - grow, 10 + 2 * grow, 2 + 2 * grow, c);
            };
            // The rim has to come first: the beam itself is painted over it and leaves one dark
            // pixel showing all round.
            beam(rim, 1);
            beam(fill, 0);
        },
        true);
}


// The program's icon (window icon, About pane, desktop file): a dish under a TV screen, one
// colour per edition.
void appIcons() {
    // Takes the two background colours and returns a drawing that holds copies of them, so it can
    // be kept and used for many sizes.
    const auto icon = [](const QColor& top, const QColor& bottom) {
        return [top, bottom](QPainter& p, int s, int) {
            // All measures are in units of a 256-pixel design: at a side of 64 one unit is 0.25
            // pixels and the 8-unit margin becomes 2.
            const double u = s / 256.0;
            QLinearGradient bg(0, 0, 0, s);
            bg.setColorAt(0, top);
            bg.setColorAt(1, bottom);
            p.setPen(Qt::NoPen);
            p.setBrush(bg);
            p.drawRoundedRect(QRectF(8 * u, 8 * u, 240 * u, 240 * u), 48 * u, 48 * u);
            // The screen.
            p.setBrush(QColor(250, 250, 250));
            p.drawRoundedRect(QRectF(40 * u, 44 * u, 176 * u, 112 * u), 14 * u, 14 * u);
            QLinearGradient screen(0, 56 * u, 0, 144 * u);
            screen.setColorAt(0, QColor(40, 48, 64));
            screen.setColorAt(1, QColor(20, 24, 32));
            p.setBrush(screen);
            p.drawRoundedRect(QRectF(52 * u, 56 * u, 152 * u, 88 * u), 6 * u, 6 * u);
            // Waves from the dish into the screen.
            p.setBrush(Qt::NoBrush);
            for (int i = 0; i < 3; ++i) {
                // Three quarter arcs about (128, 128) with radii 22, 40 and 58, fading from alpha
                // 230 over 180 to 130. The largest one tops out at y 70, within the screen that
                // starts at 56.
                const double r = (22 + 18 * i) * u;
                p.setPen(QPen(QColor(120, 200, 255, 230 - 50 * i), 7 * u, Qt::SolidLine, Qt::RoundCap));
                p.drawArc(QRectF(128 * u - r, 128 * u - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
            }
            // The dish below, facing up.
            p.setPen(QPen(QColor(250, 250, 250), 8 * u, Qt::SolidLine, Qt::RoundCap));
            // The pole starts at 196, a little inside the bowl, whose lowest point is at 201. Pole
            // and dish have the same colour, so no joint shows.
            p.drawLine(QPointF(128 * u, 196 * u), QPointF(128 * u, 226 * u));
            p.drawLine(QPointF(100 * u, 226 * u), QPointF(156 * u, 226 * u));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 250, 250));
            QPainterPath dish;
            dish.moveTo(72 * u, 170 * u);
            // The curve goes halfway to its control point: from 170 towards 232 gives a depth of
            // 201. Closing the path draws the flat upper rim.
            dish.quadTo(128 * u, 232 * u, 184 * u, 170 * u);
            dish.closeSubpath();
            p.drawPath(dish);
            p.setBrush(QColor(250, 250, 250));
            p.drawEllipse(QPointF(128 * u, 172 * u), 7 * u, 7 * u);
        };
    };
    // Kept in a variable because the document icons further down draw it again on their sheets.
    const auto appIcon = icon(QColor(70, 150, 235), QColor(25, 70, 160));
    save("Veltrano.png", 256, 256, appIcon, true);
    save("Maroska.png", 256, 256, icon(QColor(235, 120, 70), QColor(160, 50, 25)), true);
    // The menu entry's icon, drawn at each size of the desktop's icon theme.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // One argument replaces both "%1", so 48 gives "48x48".
        const QString folder = QStringLiteral("desktop/icons/%1x%1").arg(size);
        // The folder has to be made before save(), which does not create any. A folder that
        // already exists is fine.
        QDir(g_out).mkpath(folder);
        save(folder + "/veltrano.png", size, size, appIcon, true);
    }

    // The document icons of the file manager: a sheet with a folded corner, the program's icon on
    // it, and a band in the document's colour (receiver profiles blue, conversion presets orange).
    const auto documentIcon = [appIcon](const QColor& band) {
        // The program's drawing is captured by copy along with the band's colour, so the result
        // stands on its own.
        return [appIcon, band](QPainter& p, int s, int) {
            const double u = s / 256.0;
            const QRectF sheet(40 * u, 12 * u, 176 * u, 232 * u);
            const double fold = 52 * u;
            QPainterPath page;
            page.moveTo(sheet.left(), sheet.top());
            page.lineTo(sheet.right() - fold, sheet.top());
            page.lineTo(sheet.right(), sheet.top() + fold);
            page.lineTo(sheet.right(), sheet.bottom());
            page.lineTo(sheet.left(), sheet.bottom());
            page.closeSubpath();
            // The outline is 6 units wide but not below one pixel: at a side of 16 it would be
            // 0.375 and nearly vanish.
            p.setPen(QPen(QColor(120, 124, 132), std::max(1.0, 6 * u)));
            p.setBrush(QColor(250, 250, 250));
            p.drawPath(page);
            QPainterPath corner;
            corner.moveTo(sheet.right() - fold, sheet.top());
            corner.lineTo(sheet.right() - fold, sheet.top() + fold);
            corner.lineTo(sheet.right(), sheet.top() + fold);
            corner.closeSubpath();
            p.setBrush(QColor(214, 218, 224));
            p.drawPath(corner);
            p.setPen(Qt::NoPen);
            p.setBrush(band);
            // Set in by 3 units, half the outline's width, so the band leaves the sheet's dark
            // outline visible. It spans y 192 to 238 on a sheet that ends at 244.
            p.drawRect(QRectF(sheet.left() + 3 * u, sheet.bottom() - 52 * u, sheet.width() - 6 * u, 46 * u));
            // Half of the full side, so at 256 the icon is drawn 128 wide and centred at x 128. It
            // comes after the band because its visible square ends at 70 + 124 = 194, just over
            // the band's top edge.
            const double side = 128 * u;
            p.save();
            // The icon's drawing starts at the origin and takes its scale from the size it is
            // given, so moving the painter is enough to place it.
            p.translate(128 * u - side / 2, 70 * u);
            appIcon(p, int(std::lround(side)), int(std::lround(side)));
            p.restore();
        };
    };
    // The names follow the icon theme rule for document types: the MIME type with its slash
    // replaced by a hyphen. They have to agree with the types registered for these documents, or
    // the file manager will not find the icons.
    const struct {
        const char* type;
        QColor band;
    } documents[] = {{"application-x-veltrano-box-profiles", QColor(52, 120, 210)},
                     {"application-x-veltrano-conversion-preset", QColor(240, 130, 20)}};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("desktop/icons/%1x%1/mimetypes").arg(size);
        QDir(g_out).mkpath(folder);
        for (const auto& d : documents)
            save(folder + "/" + d.type + ".png", size, size, documentIcon(d.band), true);
    }
}

} // namespace

// Makes the target folder and runs the drawing functions one after another. They share nothing but
// g_out and write different files, so their order is free; existing pictures are replaced.
int main(int argc, char** argv) {
    // Has to be set before the application object is made, as that is when Qt chooses its
    // platform. "offscreen" lets the tool run without a display, for example in a build.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed although no window opens: the fonts used for key and button labels require a running
    // QGuiApplication.
    QGuiApplication app(argc, argv);
    // Checked after the application object, which takes Qt's own options out of the arguments and
    // lowers argc accordingly.
    if (argc < 2) {
        std::fprintf(stderr, "usage: bundle-art <resources folder>\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too and succeeds if the folder is already there.
    QDir().mkpath(g_out);
    pictures();
    remotes();
    flags();
    webImages();
    cursors();
    appIcons();
    return 0;
}
