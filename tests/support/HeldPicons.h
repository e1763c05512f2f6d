#pragma once
// The picon editor's work held in a test: a pngquant that waits for the test, and pictures that
// keep a transfer going.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

// Writes a pngquant at path that, called as "pngquant -- picon.png", waits until the file gate
// exists, then writes picon-fs8.png beside the picture.
inline void writeHeldPngquant(const QString& path, const QString& gate) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nwhile [ ! -e '" + gate.toUtf8() +
            "' ]; do sleep 0.05; done\n"
            "cp \"$2\" \"${2%.png}-fs8.png\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A picture of random pixels: no compression takes it much smaller.
inline QImage noisePicture(int width, int height, quint32 seed) {
    QImage noise(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xFF000000u);
    return noise;
}
