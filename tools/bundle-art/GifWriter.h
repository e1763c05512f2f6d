/*
 * Turns a picture into the bytes of a single-frame GIF. Two passes run over the pixels: the first
 * collects a palette, coarsening the colours until they fit, and the second writes each pixel's
 * palette index as an LZW code. Both passes round colours through the same function, so a visible
 * pixel finds its entry again.
 */
#pragma once
#include <QByteArray>
#include <QHash>
#include <QImage>

// A small GIF89a writer: one frame, up to 255 colours, pixels with alpha below 128 become the
// transparent index 0. The LZW stream restarts often enough to stay at 9-bit codes.
inline QByteArray gifBytes(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    int shift = 0;
    QHash<QRgb, int> index;
    QList<QRgb> palette;
    auto quant = [&](QRgb c) {
        // Clears the low bits of each channel: at shift 3 the mask is 0xF8 and 203 becomes 200. At
        // shift 8 the mask is 0 and a single colour is left, so the search for a palette ends.
        const int m = 0xFF & ~((1 << shift) - 1);
        return qRgb(qRed(c) & m, qGreen(c) & m, qBlue(c) & m);
    };
    for (;;) {
        index.clear();
        palette.clear();
        bool ok = true;
        for (int y = 0; y < h && ok; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = img.pixel(x, y);
                if (qAlpha(c) < 128)
                    continue;
                const QRgb q = quant(c);
                if (!index.contains(q)) {
                    if (palette.size() == 255) {
                        ok = false;
                        break;
                    }
                    index.insert(q, int(palette.size()) + 1);
                    palette.append(q);
                }
            }
        if (ok)
            break;
        ++shift;
    }
    QByteArray out("GIF89a");
    auto word = [&](int v) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    };
    word(w);
    word(h);
    // 0xF7 announces a global table of 256 colours, which is why the loop below pads unused
    // entries with black.
    out.append(char(0xF7));
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i == 0 ? qRgb(255, 255, 255) : (i <= palette.size() ? palette[i - 1] : qRgb(0, 0, 0));
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);
    out.append(char(0x2C));
    word(0);
    word(0);
    word(w);
    word(h);
    out.append(char(0));
    out.append(char(8));
    QByteArray data;
    quint32 acc = 0;
    int bits = 0;
    auto put = [&](int code) {
        acc |= quint32(code) << bits;
        bits += 9;
        while (bits >= 8) {
            data.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    int run = 0;
    put(256);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            put(qAlpha(c) < 128 ? 0 : index.value(quant(c)));
            // A decoder adds a table entry for each code after the first, starting at 258. 250
            // codes reach entry 506, short of 511, where codes would widen to 10 bits.
            if (++run == 250) {
                put(256);
                run = 0;
            }
        }
    put(257);
    if (bits > 0)
        data.append(char(acc & 0xFF));
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - i);
        out.append(char(n));
        out.append(data.mid(i, n));
    }
    out.append(char(0));
    out.append(char(0x3B));
    return out;
}
