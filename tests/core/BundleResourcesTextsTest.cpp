/*
 * Checks the accessors that read texts, sounds and cursor pictures from the bundle folder. Results
 * are kept in state shared by the whole process, and VELTRANO_RESOURCES selects the folder, so a
 * test that leaves either one changed would affect the next. The fixture therefore points the
 * variable at a fresh folder and resets around each test, while the shipped-file tests unset it
 * and reset by hand. Within a test, the order of writing and reading matters: the first read of a
 * text or sound settles its answer, even when the file is missing, whereas a missing cursor
 * picture is sought again.
 */
#include "BundleResourcesTestUtil.h"

#include "core/BundleResources.h"
#include "platform/sys/Paths.h"
#include "support/TestScript.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

TEST(BundleResourcesShipped, EveryTextAccessorReadsItsFileFromTheBuildTree) {
    qunsetenv("VELTRANO_RESOURCES");
    // Drops texts an earlier test may have read from another folder; otherwise the loop could
    // check those instead.
    BundleResources::reset();
    for (const auto& e : BundleResources::textTable()) {
        SCOPED_TRACE(e.accessor);
        EXPECT_TRUE(QFileInfo(Paths::bundleFile(e.file)).isFile());
        // An entry may have no getter; for such a one only the file's presence is checked.
        if (e.get) {
            EXPECT_FALSE(e.get().isEmpty());
        }
    }
    EXPECT_TRUE(e1_eye_gif().startsWith("GIF89a"));
    EXPECT_TRUE(e1_trans_gif().startsWith("GIF89a"));
    // Keeps the build tree's texts from answering in later tests.
    BundleResources::reset();
}

class BundleTexts : public BundleFolderTest {};

TEST_F(BundleTexts, ReadOnceAndKeptForTheRun) {
    writeFile("web/index.html", "<frame src=\"#frame2_reference#\">");
    EXPECT_EQ(indexHtml(), "<frame src=\"#frame2_reference#\">");
    writeFile("web/index.html", "changed");
    EXPECT_EQ(indexHtml(), "<frame src=\"#frame2_reference#\">");
}

TEST_F(BundleTexts, MissingFileStaysMissingForTheRun) {
    EXPECT_TRUE(loginHtml().isEmpty());
    writeFile("web/login.html", "late");
    EXPECT_TRUE(loginHtml().isEmpty());
}

TEST_F(BundleTexts, NoBundleFolderGivesEmptyText) {
    useMissingBundle();
    EXPECT_TRUE(mobilePortal().isEmpty());
    EXPECT_TRUE(e1_trans_gif().isEmpty());
}

TEST_F(BundleTexts, BinaryFilesPassThroughByteForByte) {
    // The length is given because the data holds NUL bytes: without it the array would end at the
    // first one, after 7 of the 17 bytes.
    QByteArray bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xfe\x00\x3b", 17);
    writeFile("web/e1_eye_gif", bytes);
    EXPECT_EQ(e1_eye_gif(), bytes);
    // A name with a dot before "gif" is another file.
    writeFile("e1_trans.gif", bytes);
    EXPECT_TRUE(e1_trans_gif().isEmpty());
}

TEST_F(BundleTexts, SatelliteListBytesAreReadAsLatin1) {
    writeFile("satellitesxml", "<sat name=\"Caf\xe9\" flags=\"1\" position=\"192\"/>");
    // A lone byte E9 is not valid UTF-8, but Latin-1 maps it to U+00E9, and converting back yields
    // the same byte.
    EXPECT_EQ(satellitesxml(), QString::fromUtf8("<sat name=\"Caf\u00e9\" flags=\"1\" position=\"192\"/>"));
    EXPECT_EQ(satellitesxml().toLatin1(), QByteArray("<sat name=\"Caf\xe9\" flags=\"1\" position=\"192\"/>"));
}

TEST_F(BundleTexts, UtfEightTextWithNulKeepsEverything) {
    // The NULs are joined as QChar(0), and the lone CR must come back without any line-end
    // conversion.
    const QString text = QStringLiteral("Video\r") + QChar(0) + QStringLiteral("PRESET: ") + QChar(0) +
                         QString::fromUtf8("a\u2206b");
    writeFile("DefaultConversionPresets.vltc", text.toUtf8());
    EXPECT_EQ(DefaultConversionPresets_vltc(), text);
}

TEST_F(BundleTexts, ReleaseAtProgramEndEmptiesTheKeptTexts) {
    writeFile("web/head.html", "menu");
    EXPECT_EQ(headHtml(), "menu");
    BundleResources::releaseAll();
    // The file is still on disk, so an empty answer shows that release does not lead to a fresh
    // read.
    EXPECT_TRUE(headHtml().isEmpty());
}

TEST_F(BundleTexts, AccessorsFindTheirFilesInAnInstalledTree) {
    const QString source = QStringLiteral(VELTRANO_SOURCE_DIR "/resources");
    for (const auto& e : BundleResources::textTable()) {
        QDir().mkpath(QFileInfo(path(e.file)).absolutePath());
        // QFile::copy neither creates folders nor overwrites, hence the mkpath before it; two
        // entries naming the same file would fail here.
        ASSERT_TRUE(QFile::copy(source + "/" + e.file, path(e.file))) << e.file;
    }
    for (const auto& e : BundleResources::textTable()) {
        if (e.get) {
            EXPECT_FALSE(e.get().isEmpty()) << e.accessor;
        }
    }
}

class BundleSounds : public BundleFolderTest {};

TEST_F(BundleSounds, SoughtOnceEvenWhenTheFileAppearsLater) {
    EXPECT_TRUE(GlassSound().isNull());
    writeFile("Glass.mp3", "ID3");
    EXPECT_TRUE(GlassSound().isNull());
    EXPECT_FALSE(GlassSound().Play()); // silence, no crash
}

TEST_F(BundleSounds, ReleasedAtProgramEnd) {
    writeFile("PlopSound.mp3", "ID3");
    EXPECT_EQ(PlopSound().file(), QFileInfo(path("PlopSound.mp3")).absoluteFilePath());
    BundleResources::releaseAll();
    EXPECT_TRUE(PlopSound().isNull());
}

TEST_F(BundleSounds, PlayingHandsTheFileToThePlayerInTheBackground) {
    writeFile("Glass.mp3", "ID3");
    const QString out = path("args.txt");
    const QString player = path("player.sh");
    ASSERT_TRUE(TestScript::argsPrinter(player, out));
    BundleResources::state().SoundPlayer = player;
    ASSERT_TRUE(GlassSound().Play());
    // Play() returns while the player still runs, so its output has to be waited for.
    const std::optional<QByteArray> written = TestScript::waitForWholeFile(out);
    ASSERT_TRUE(written);
    const QStringList args = QString::fromUtf8(*written).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(args, (QStringList{"-nodisp", "-autoexit", "-loglevel", "quiet",
                                 QFileInfo(path("Glass.mp3")).absoluteFilePath()}));
}

TEST(BundleResourcesShipped, BothSoundsShip) {
    qunsetenv("VELTRANO_RESOURCES");
    BundleResources::reset();
    EXPECT_FALSE(GlassSound().isNull());
    EXPECT_FALSE(PlopSound().isNull());
    BundleResources::reset();
}

class BundleCursors : public BundleFolderTest {};

TEST_F(BundleCursors, KeptOnceFoundAndSoughtAgainWhileMissing) {
    EXPECT_EQ(CrosshairCursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(LeftRightCursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(TopButtomCursor().shape(), Qt::SizeVerCursor);
    EXPECT_EQ(SlashCursor().shape(), Qt::SizeBDiagCursor);
    EXPECT_EQ(BackSlashCursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(ArrowPlusCursor().shape(), Qt::DragCopyCursor);
    // The white I-beam is a picture of the bundle: missing, it is the standard arrow.
    EXPECT_EQ(iBeamCursorWhite().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(BundleResources::state().cursors.contains(170));
    QImage beam(8, 16, QImage::Format_ARGB32);
    beam.fill(Qt::white);
    writeImage("iBeamCursorWhite.png", beam);
    // The earlier miss was not kept, so the picture written since is found.
    EXPECT_EQ(iBeamCursorWhite().shape(), Qt::BitmapCursor);
    // The hot spot is the middle of the picture: half of 8 by 16.
    EXPECT_EQ(iBeamCursorWhite().hotSpot(), QPoint(4, 8));
    EXPECT_FALSE(BundleResources::resourceCursor(175).has_value());
}
