// Importing a picture: scaled to the listed picons' size and reduced by the real pngquant;
// a missing pngquant is told and keeps what the editor had.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "support/Wait.h"
#include "picons/PiconImport.h"

namespace {

// Runs PiconImport on pictures drawn into a temporary folder and checks the size, palette and
// place of the result, or the error. runImport folds the start call and the later finished signal
// into one ImportResult, so the tests read as plain calls. One import object serves two runs in a
// row, which shows whether a run disturbs the one before it.
struct ImportResult {
    QString file, error;
};

ImportResult runImport(PiconImport& import, const QString& picture, const QSize& size) {
    ImportResult r;
    bool done = false;
    // Connected before start, so a finished signal sent from within start is not missed. The
    // lambda writes to locals by reference, so both ways out disconnect first.
    const auto c = QObject::connect(&import, &PiconImport::finished, [&](const QString& f, const QString& e) {
        r = {f, e};
        done = true;
    });
    QString error;
    if (!import.start(picture, size, &error)) {
        QObject::disconnect(c);
        return {QString(), error};
    }
    // A timeout fails the test but does not stop it: both strings then stay empty, so a caller has
    // to check the file as well as the error.
    EXPECT_TRUE(waitUntil([&] { return done; }));
    QObject::disconnect(c);
    return r;
}

QString writePicture(const QTemporaryDir& dir, const QString& name, const QSize& size, QImage::Format format) {
    QImage img(size, format);
    // The remainder keeps each colour part within 0 to 255: pixel (300, 10) gets 44, 10, 54.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixelColor(x, y, QColor(x % 256, y % 256, (x + y) % 256));
    const QString path = dir.filePath(name);
    img.save(path);
    return path;
}

} // namespace

TEST(PiconImport, ReferenceSizeFollowsTheFirstPicon) {
    QTemporaryDir dir;
    EXPECT_EQ(PiconImport::referenceSize(writePicture(dir, "big.png", QSize(220, 132), QImage::Format_RGB32)),
              QSize(220, 132));
    EXPECT_EQ(PiconImport::referenceSize(QString()), QSize(100, 60)) << "an empty list";
    EXPECT_EQ(PiconImport::referenceSize(dir.filePath("missing.png")), QSize(100, 60));
    // 400x100 fits into 100x60 as 100x25, which leaves about 17 rows above and below: row 2 is
    // margin, row 30 is picture.
    QImage banner(QSize(400, 100), QImage::Format_RGB32);
    banner.fill(Qt::blue);
    const QImage wide = PiconImport::scaleCentered(banner, QSize(100, 60));
    EXPECT_EQ(wide.size(), QSize(100, 60));
    EXPECT_EQ(qAlpha(wide.pixel(50, 2)), 0) << "margins stay transparent";
    EXPECT_EQ(qAlpha(wide.pixel(50, 30)), 255);
}

// A real run: an 8-bit palette PNG of the first picon's size, in a work folder of its own.
TEST(PiconImport, PngquantMakesAPalettePiconOfTheListedSize) {
    QTemporaryDir dir;
    const QString jpeg = writePicture(dir, "logo.jpg", QSize(640, 480), QImage::Format_RGB32);
    PiconImport import;
    const ImportResult first = runImport(import, jpeg, QSize(220, 132));
    ASSERT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    ASSERT_TRUE(first.file.endsWith("/picon-fs8.png"));
    const QImage picon(first.file);
    EXPECT_EQ(picon.size(), QSize(220, 132));
    QFile png(first.file);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The signature (8 bytes), chunk length and type (8), width and height (8) and bit depth (1)
    // come first, so the colour type is at offset 25.
    EXPECT_EQ(png.read(26).at(25), 3) << "PNG colour type 3: a palette";

    const ImportResult second = runImport(import, jpeg, QSize(100, 60));
    ASSERT_TRUE(second.error.isEmpty());
    EXPECT_NE(QFileInfo(second.file).absolutePath(), QFileInfo(first.file).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(first.file)) << "the earlier result is not emptied away";
}

TEST(PiconImport, MissingPngquantOrPictureIsTold) {
    QTemporaryDir dir;
    PiconImport import;
    import.program = dir.filePath("no-pngquant");
    const ImportResult missing =
        runImport(import, writePicture(dir, "a.png", QSize(50, 30), QImage::Format_ARGB32), QSize(100, 60));
    EXPECT_TRUE(missing.file.isEmpty());
    EXPECT_FALSE(missing.error.isEmpty());

    // The suffix claims a PNG, so the refusal has to come from the content.
    const QString notPicture = dir.filePath("notes.png");
    QFile f(notPicture);
    f.open(QIODevice::WriteOnly);
    f.write("not a picture");
    f.close();
    import.program.clear();
    const ImportResult bad = runImport(import, notPicture, QSize(100, 60));
    EXPECT_TRUE(bad.file.isEmpty());
    EXPECT_TRUE(bad.error.contains("notes.png"));
}
