#include "BundleResourcesTestUtil.h"

#include "core/BundleResources.h"
#include "core/GlobalsState.h"
#include "platform/sys/Paths.h"

#include <QFileInfo>
#include <QSet>

using BundleResources::PictureVariant;

namespace {

QImage solid(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

} // namespace

// The shipped bundle: every accessor finds a readable picture under its exact name.
TEST(BundleResourcesShipped, EveryPictureAccessorLoadsItsFileFromTheBuildTree) {
    qunsetenv("VELTRANO_RESOURCES");
    BundleResources::reset();
    for (const auto& e : BundleResources::pictureTable()) {
        SCOPED_TRACE(e.accessor);
        EXPECT_TRUE(QFileInfo::exists(Paths::bundleFile(e.file)));
        EXPECT_FALSE(e.get().isNull());
    }
    BundleResources::reset();
}

TEST(BundleResourcesShipped, PictureSizesCallersRelyOn) {
    qunsetenv("VELTRANO_RESOURCES");
    BundleResources::reset();
    for (auto* get : {&VLCpic, &MiniStreamRecPic, &LED_on_pic, &MiniStreamPicDownload, &WaitingPic}) {
        const QPixmap p = get();
        EXPECT_LE(p.width(), 18);
        EXPECT_LE(p.height(), 18);
    }
    for (auto* get : {&PrevNext0pic, &PrevNext1pic, &PrevNext2pic})
        EXPECT_EQ(get().size(), QSize(43, 18));
    EXPECT_EQ(ConvertFailedPic().size(), QSize(32, 32));
    EXPECT_EQ(ConvertCanceledPic().size(), QSize(32, 32));
    EXPECT_EQ(StopLoggingIconMask().size(), StopLoggingIconPic().size());
    for (auto* get : {&DreamRemotePic, &VUplusUltimoPic, &VUplusDUO2_remote, &AZBoxRemotePremium})
        EXPECT_EQ(get().size(), QSize(139, 427));
    // Each lamp fills the lamp area of its remote pane.
    EXPECT_EQ(DreamRemoteLamp().size(), QSize(31, 18));
    EXPECT_EQ(DreamRemoteBlackLamp().size(), QSize(31, 18));
    EXPECT_EQ(DreamRemote8000Lamp().size(), QSize(29, 18));
    EXPECT_EQ(DreamRemote8000BlackLampPic().size(), QSize(35, 20));
    EXPECT_EQ(DreamRemote4in1Lamp().size(), QSize(8, 8));
    EXPECT_EQ(DreamRemoteBlackLamp7020HD().size(), QSize(14, 12));
    EXPECT_EQ(VUplusUltimoLamp().size(), QSize(10, 11));
    EXPECT_EQ(QImage(Paths::bundleFile("DreamRemoteBlackPic7020HDorgLamp.png")).size(), QSize(15, 4));
    BundleResources::reset();
}

TEST(BundleResourcesShipped, FilesWithNamesOtherThanTheirAccessor) {
    const auto& table = BundleResources::pictureTable();
    auto fileOf = [&](const char* accessor) {
        for (const auto& e : table)
            if (QLatin1String(e.accessor) == QLatin1String(accessor))
                return QString::fromLatin1(e.file);
        return QString();
    };
    EXPECT_EQ(fileOf("flag_tr"), "flag_tu.gif");
    EXPECT_EQ(fileOf("VUplusUltimoPic"), "VUplusUltimo.png");
    EXPECT_EQ(fileOf("flag_gr"), "flag_gr.gif");
    EXPECT_EQ(table.size(), 97); // 57 icons, 27 remote pictures and lamps, 13 flags
    QSet<QString> files;
    for (const auto& e : table)
        files.insert(e.file);
    EXPECT_EQ(files.size(), table.size());
}

class BundlePictures : public BundleFolderTest {};

TEST_F(BundlePictures, LoadedOnceAndSharedByEveryCaller) {
    writeImage("DeletePic.png", solid(8, 8, Qt::red));
    const QPixmap first = DeletePic();
    ASSERT_FALSE(first.isNull());
    QFile::remove(path("DeletePic.png"));
    const QPixmap second = DeletePic();
    EXPECT_EQ(second.cacheKey(), first.cacheKey()); // the kept picture, not a new load
}

TEST_F(BundlePictures, MissingPictureIsSoughtAgainUntilItAppears) {
    EXPECT_TRUE(RootPic().isNull());
    EXPECT_TRUE(RootPic().isNull());
    writeImage("RootPic.png", solid(4, 4, Qt::blue));
    EXPECT_EQ(RootPic().size(), QSize(4, 4));
}

TEST_F(BundlePictures, NoBundleFolderGivesEmptyPictureWithoutCrash) {
    useMissingBundle();
    EXPECT_TRUE(EditPic().isNull());
    EXPECT_TRUE(flag_en().isNull());
}

TEST_F(BundlePictures, UnreadableFileGivesEmptyPictureAndOneLogLine) {
    writeFile("BackPic.png", "not a picture");
    const QString log = path("debug.txt");
    writeFile("debug.txt", "");
    Globals::SetDebugLogFile(log);
    EXPECT_TRUE(BackPic().isNull());
    EXPECT_TRUE(BackPic().isNull());
    Globals::SetDebugLogFile({});
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_EQ(text.count("BackPic.png"), 1);
}

TEST_F(BundlePictures, TransparentMembersLoseTheirPureWhiteOnly) {
    QImage img = solid(3, 1, Qt::white);
    img.setPixel(1, 0, qRgb(254, 255, 255));
    img.setPixel(2, 0, qRgb(0, 0, 0));
    writeImage("MiniStreamPic.png", img);
    writeImage("DonePic.png", img);
    const QImage transparent = MiniStreamPic().toImage();
    EXPECT_EQ(qAlpha(transparent.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(transparent.pixel(1, 0)), 255);
    EXPECT_EQ(qAlpha(transparent.pixel(2, 0)), 255);
    const QImage plain = DonePic().toImage(); // a plain member keeps its white
    EXPECT_EQ(qAlpha(plain.pixel(0, 0)), 255);
}

TEST_F(BundlePictures, StopLoggingIconTakesItsOpacityFromTheMask) {
    writeImage("StopLoggingIconPic.png", solid(2, 1, Qt::red));
    QImage mask = solid(2, 1, Qt::white);
    mask.setPixel(0, 0, qRgb(0, 0, 0));
    writeImage("StopLoggingIconMask.png", mask);
    const QImage pic = StopLoggingIconPic().toImage();
    EXPECT_EQ(qAlpha(pic.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(pic.pixel(1, 0)), 0);
    EXPECT_EQ(qRed(pic.pixel(0, 0)), 255);
    // The mask accessor keeps its own picture.
    const qint64 maskKey = StopLoggingIconMask().cacheKey();
    EXPECT_EQ(StopLoggingIconMask().cacheKey(), maskKey);
}

TEST_F(BundlePictures, StopLoggingIconWithoutItsPictureDoesNotLoadTheMask) {
    writeImage("StopLoggingIconMask.png", solid(2, 1, Qt::black));
    EXPECT_TRUE(StopLoggingIconPic().isNull());
    EXPECT_FALSE(BundleResources::state().pictures.contains("StopLoggingIconMask.png"));
}

TEST_F(BundlePictures, StopLoggingIconWithoutMaskIsKeptAsDrawn) {
    writeImage("StopLoggingIconPic.png", solid(2, 1, Qt::red));
    const QImage pic = StopLoggingIconPic().toImage();
    EXPECT_EQ(qAlpha(pic.pixel(1, 0)), 255);
}

// The installed tree holds the same files as the source's resources folder.
TEST_F(BundlePictures, AccessorsFindTheirFilesInAnInstalledTree) {
    const QString source = QStringLiteral(VELTRANO_SOURCE_DIR "/resources");
    for (const auto& e : BundleResources::pictureTable())
        ASSERT_TRUE(QFile::copy(source + "/" + e.file, path(e.file))) << e.file;
    for (const auto& e : BundleResources::pictureTable())
        EXPECT_FALSE(e.get().isNull()) << e.accessor;
}
