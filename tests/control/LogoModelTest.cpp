// The boot-logo and spinner editors' rules without a window: kinds and paths, fitting and
// cropping, labels, frame order and the GIF rate.
#include "control/BootlogoModel.h"
#include "control/SpinnerModel.h"
#include "support/LineEnds.h"

#include <QPainter>

#include <gtest/gtest.h>

// The picture is scaled by the smaller of the two ratios and centred. For 400 x 300 in 720 x 576
// these are 1.8 and 1.92, so it becomes 720 x 540 and the 36 rows left over are split into bars of
// 18.
TEST(BootlogoModel, PicturesAreFittedIntoTheFormatWithBars) {
    using namespace BootlogoModel;
    struct Case {
        QSize picture;
        int format;
        QRect placed;
    } cases[] = {
        {{400, 300}, 0, {0, 18, 720, 540}},  // enlarged, bars above and below
        {{800, 600}, 2, {160, 0, 960, 720}}, // bars at the sides
        {{1000, 1000}, 3, {420, 0, 1080, 1080}},
        {{1280, 720}, 2, {0, 0, 1280, 720}}, // exactly the format: no bars
        {{1280, 720}, 1, {0, 0, 1024, 576}}, // reduced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(fitRect(c.picture, tvFormatSize(c.format)), c.placed);
    }
    // The edit picture has the format's size; the bars take the background colour, the picture
    // covers the rest.
    QImage red(400, 300, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QImage edit = editPicture(red, 0, Qt::blue);
    EXPECT_EQ(edit.size(), QSize(720, 576));
    // The bars take rows 0 to 17 and 558 to 575, so rows 5 and 570 lie in them and row 288 in the
    // middle of the picture.
    EXPECT_EQ(edit.pixelColor(360, 5), QColor(Qt::blue));
    EXPECT_EQ(edit.pixelColor(360, 570), QColor(Qt::blue));
    EXPECT_EQ(edit.pixelColor(360, 288), QColor(Qt::red));
    // A picture that is null gives a null result, not an empty canvas in the background colour.
    EXPECT_TRUE(editPicture(QImage(), 0, Qt::black).isNull());
}

TEST(BootlogoModel, Enigma1GetsItsOwnSizeSqueezedOthersTheirs) {
    using namespace BootlogoModel;
    QImage wide(1024, 576, QImage::Format_RGB32);
    wide.fill(Qt::green);
    // Only the width shrinks, from 1024 to 720, without keeping the proportions. The green corner
    // shows that no bars were added.
    EXPECT_EQ(pictureForMvi(wide, true).size(), QSize(720, 576));
    EXPECT_EQ(pictureForMvi(wide, true).pixelColor(0, 0), QColor(Qt::green)); // squeezed, not cropped
    QImage regular(720, 576, QImage::Format_RGB32);
    // Equal cache keys mean that the very same image data comes back: a picture already of the
    // right size is neither scaled nor converted.
    EXPECT_EQ(pictureForMvi(regular, true).cacheKey(), regular.cacheKey());
    QImage full(1920, 1080, QImage::Format_RGB32);
    EXPECT_EQ(pictureForMvi(full, false).size(), QSize(1920, 1080));
}

TEST(BootlogoModel, KindsPathsAndFirmware) {
    using namespace BootlogoModel;
    // The name is matched without regard to case and the path comes back in the receiver's own
    // spelling. A name that is no known kind gives an empty path, even when it ends in .mvi.
    EXPECT_EQ(getLogoPathFromFileName("Radio.MVI"), "/usr/share/enigma2/radio.mvi");
    EXPECT_EQ(getLogoPathFromFileName("bild"), "/root/platform/kernel/bild");
    EXPECT_EQ(getLogoPathFromFileName("logo.mvi"), "");
    EXPECT_EQ(kindFileName("BOOTLOGO.MVI"), "bootlogo.mvi");

    QStringList e2;
    for (const Kind& k : kindsFor(true))
        e2 << k.menuText;
    EXPECT_EQ(
        e2, QStringList({"Bootlogo (bootlogo.mvi)", "Waitlogo (bootlogo_wait.mvi)", "Backdrop (backdrop.mvi)",
                         "Reboot (reboot.mvi)", "Shutdown (shutdown.mvi)", "Radio Background (radio.mvi)"}));
    EXPECT_TRUE(kindsFor(true).last().separatorBefore);
    QStringList e1;
    for (const Kind& k : kindsFor(false))
        e1 << k.fileName;
    EXPECT_EQ(e1, QStringList({"bild", "scan.mvi"}));

    // Being a logo file and belonging to a firmware are separate questions. "bild" counts as a
    // logo file without an extension, while "logo.mvi" counts as one but belongs to neither
    // firmware. With both firmware flags false no name belongs.
    struct Case {
        const char* name;
        bool mvi, e1, e2;
    } cases[] = {{"Bootlogo.MVI", true, false, true}, {"bild", true, true, false},
                 {"BILD", true, true, false},         {"scan.mvi", true, true, false},
                 {"logo.mvi", true, false, false},    {"bootlogo.jpg", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isMviName(c.name), c.mvi);
        EXPECT_EQ(isKindOfFirmware(c.name, true, false), c.e1);
        EXPECT_EQ(isKindOfFirmware(c.name, false, true), c.e2);
        EXPECT_FALSE(isKindOfFirmware(c.name, false, false));
    }
}

TEST(BootlogoModel, BackupAnswersAndRestoreFolders) {
    using namespace BootlogoModel;
    // The first item is the folder, the rest are flags where "1" selects a kind. The flags do not
    // follow the menu's order: radio is last in the menu, yet the sixth flag is set and radio.mvi
    // is not among the paths.
    const QStringList e2Answer{"/backup", "1", "0", "1", "0", "1", "1"};
    EXPECT_EQ(backupPaths(e2Answer, false, true),
              QStringList({"/usr/share/bootlogo.mvi", "/usr/share/backdrop.mvi", "/usr/share/reboot.mvi",
                           "/usr/share/shutdown.mvi"}));
    EXPECT_EQ(backupPaths({"/b", "1", "1"}, true, false),
              QStringList({"/root/platform/kernel/bild", "/share/tuxbox/enigma/pictures/scan.mvi"}));
    // An empty flag with neither firmware chosen selects nothing.
    EXPECT_TRUE(backupPaths({"/b", ""}, false, false).isEmpty());

    const QStringList folder{"bootlogo.jpg", "Bootlogo.MVI", "logo.mvi", "bootlogo.mvi.bak",
                             "radio.mvi",    "bild",         "scan.mvi"};
    // "Bootlogo.MVI" is found despite its case and restored under the lower-case name. The .jpg,
    // the .bak and "logo.mvi" are no kinds, and "bild" and "scan.mvi" belong to the other
    // firmware.
    EXPECT_EQ(restorePaths(folder, false, true),
              QStringList({"/usr/share/bootlogo.mvi", "/usr/share/enigma2/radio.mvi"}));
    // The current firmware's kinds only; an Enigma1 backup comes back whole, radio background included.
    EXPECT_EQ(restorePaths(folder, true, false),
              QStringList({"/root/platform/kernel/bild", "/share/tuxbox/enigma/pictures/scan.mvi"}));
    EXPECT_TRUE(restorePaths({"bootlogo.jpg", "logo.mvi"}, false, true).isEmpty());
}

TEST(BootlogoModel, CropTakesTheFramedRegionAndBlackBeyondThePicture) {
    using namespace BootlogoModel;
    // The aspect is width divided by height: 4:3 for format 0 gives 400 / 300, and 16:9 for format
    // 2 gives 400 / 225.
    EXPECT_DOUBLE_EQ(400 / cropAspect(0), 300);
    EXPECT_DOUBLE_EQ(400 / cropAspect(2), 225);
    // A 400 x 300 source shown at 20,10 in 200 x 150: the frame over its right half.
    const QRect edit(20, 10, 200, 150);
    // The source is shown at half its size, so distances double. The frame starts 120 - 20 = 100
    // to the right of the picture's edge, which is 200 in the source, and its 100 x 75 become 200
    // x 150.
    EXPECT_EQ(cropSourceRect(edit, QRect(120, 10, 100, 75), QSize(400, 300)), QRect(200, 0, 200, 150));

    QImage source(400, 300, QImage::Format_RGB32);
    source.fill(Qt::white);
    {
        QPainter p(&source);
        p.fillRect(200, 0, 200, 300, Qt::red);
    }
    const QImage cut = croppedPicture(source, QRect(200, 0, 200, 150), QSize(720, 576));
    EXPECT_EQ(cut.size(), QSize(720, 576));
    EXPECT_EQ(cut.pixelColor(360, 288), QColor(Qt::red));
    // A frame reaching below the picture: black rows at the bottom.
    const QImage below = croppedPicture(source, QRect(200, 200, 200, 200), QSize(720, 576));
    // The frame covers source rows 200 to 399, but the picture ends at 299. The lower half of the
    // result, from row 288 on, therefore has no source and is black.
    EXPECT_EQ(below.pixelColor(360, 100), QColor(Qt::red));
    EXPECT_EQ(below.pixelColor(360, 560), QColor(Qt::black));
}

TEST(BootlogoModel, SourceLabels) {
    using namespace BootlogoModel;
    // Only the last extension is cut, so a dot within the name stays; a name without a dot is kept
    // whole.
    EXPECT_EQ(fileLabel("my.logo.png", {640, 480}), "my.logo (640 X 480)");
    EXPECT_EQ(fileLabel("bild", {720, 576}), "bild (720 X 576)");
    // A dragged picture is named by the last part of its address and, unlike an opened file, keeps
    // its extension in the label. Without a name a fixed text stands in.
    EXPECT_EQ(draggedLabel(draggedName("http://example.org/pics/logo.png"), {640, 480}),
              "logo.png (640 X 480)");
    EXPECT_EQ(draggedLabel("", {640, 480}), "Dragged Image (640 X 480)");
    EXPECT_EQ(draggedName("logo.png"), "logo.png");
    // The extension is replaced whatever its case, and added where there is none; the rest of the
    // name keeps its spelling.
    EXPECT_EQ(jpgNameFor("Radio.MVI"), "Radio.jpg");
    EXPECT_EQ(jpgNameFor("bild"), "bild.jpg");
}

TEST(SpinnerModel, FramesPlayInNumberOrder) {
    struct Case {
        const char* name;
        int number;
        bool frame;
    } cases[] = {{"wait1.png", 1, true},  {"wait12.png", 12, true}, {"WAIT3.PNG", 3, true},
                 {"wait0.png", 0, false}, {"wait.png", 0, false},   {"waitA.png", 0, false},
                 {"logo.png", 0, false},  {"wait5.gif", 5, false},  {"wait7-fs8.png", 7, true}};
    // The number is read from the digits right after "wait", and 0 stands for no number. A frame
    // needs a number above 0 and the .png ending, so "wait5.gif" has number 5 but is no frame.
    // Text after the digits, as in "wait7-fs8.png", does no harm.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpinnerModel::frameNumber(c.name), c.number);
        EXPECT_EQ(SpinnerModel::isFrameName(c.name), c.frame);
    }
    // Names that are no frames are dropped, and gaps in the numbering are allowed. Sorting as text
    // would put wait10 before wait2.
    EXPECT_EQ(SpinnerModel::orderedFrames({"wait10.png", "logo.png", "wait2.png", "wait0.png", "wait1.png",
                                           "waitA.png", "wait12.png", "wait11.png"}),
              QStringList({"wait1.png", "wait2.png", "wait10.png", "wait11.png", "wait12.png"}));
    QStringList many;
    for (int n = 150; n >= 1; --n)
        many << QString("wait%1.png").arg(n);
    const QStringList ordered = SpinnerModel::orderedFrames(many);
    ASSERT_EQ(ordered.size(), 150);
    EXPECT_EQ(ordered[9], "wait10.png");
    EXPECT_EQ(ordered[10], "wait11.png"); // not wait100.png
    EXPECT_EQ(ordered.last(), "wait150.png");

    // The first argument is the frame's number, the second the count of frames. The number is
    // padded to at least three digits, and to four for 1500 frames, so that the exported names
    // sort as text in playing order.
    EXPECT_EQ(SpinnerModel::exportName(7, 12), "007.gif");
    EXPECT_EQ(SpinnerModel::exportName(12, 1500), "0012.gif");
    // Stricter than isFrameName, which takes "WAIT3.PNG": here the whole name has to fit, in lower
    // case, with nothing before or after it. A name with a path in it could otherwise lead out of
    // the download folder.
    EXPECT_TRUE(SpinnerModel::isReceiverFrameName("wait8.png"));
    for (const char* name : {"wait0.png", "../wait1.png", "wait1.png.sh", "Wait1.png", "x"})
        EXPECT_FALSE(SpinnerModel::isReceiverFrameName(name)) << name;
}

TEST(SpinnerModel, RateFromFfmpegsReport) {
    struct Case {
        const char* report;
        const char* rate;
    } cases[] = {
        {"Input #0, gif\n  Stream #0:0: Video: gif, bgra, 100x100, 10 fps, 10 tbr, 100 tbn, 100 tbc\n", "10"},
        {"  Stream #0:0: Video: gif, bgra, 64x64, 12.50 fps, 12.50 tbr, 100 tbn\n", "12.50"},
        {"  Stream #0:0: Video: gif, bgra, 64x64, 100 tbn\n", "5"},
        {"no stream here\n", "5"},
        {"  Stream #0:0: Video: gif, 1k fps\n", "5"},
    };
    // The number directly before "fps" is taken as text, so "12.50" keeps its zero; the tbr and
    // tbn values are not used instead. Where no plain number stands there, as in "1k fps" or a
    // report without a stream, the rate is "5".
    for (const Case& c : cases)
        EXPECT_EQ(SpinnerModel::rateFromProbe(c.report), c.rate) << c.report;
}

// A frame name with a line break is no receiver frame: such a file does not stay in the
// downloaded spinner.
TEST(SpinnerModel, ALineBreakMakesNoFrameName) {
    for (const char* plain : {"wait8.png", "wait12.png"}) {
        // The plain name is checked first, so that the refusals below can only come from the line
        // break.
        EXPECT_TRUE(SpinnerModel::isReceiverFrameName(plain)) << plain;
        // In a regular expression "$" also matches just before a final line break, so a pattern
        // ending in it would let "wait8.png" with a line break through.
        for (const QString& name : LineEnds::around(plain))
            EXPECT_FALSE(SpinnerModel::isReceiverFrameName(name)) << LineEnds::shown(name);
    }
}

// ffmpeg's report ends its lines with "\n" or "\r\n": the rate before either is read; a
// line break inside the rate leaves no rate on the stream's line.
TEST(SpinnerModel, TheRateIsReadBeforeTheLineEnd) {
    // Kept without a line end, so that each case adds its own and the expected rate stays the
    // same.
    const QString line = "  Stream #0:0: Video: gif, bgra, 64x64, 12.50 fps";
    const struct {
        QString report;
        const char* rate;
    } cases[] = {{line + "\n", "12.50"},
                 {line + "\r\n", "12.50"},
                 {line + "\r\nnext\r\n", "12.50"},
                 {"  Stream #0:0: Video: gif, bgra, 64x64, 12\n.50 fps\n", "5"}};
    // In the last case ".50 fps" stands on the line after the stream's. Neither "12" nor "50" may
    // be taken from the broken number, so the rate falls back to "5".
    for (const auto& c : cases)
        EXPECT_EQ(SpinnerModel::rateFromProbe(c.report), c.rate) << LineEnds::shown(c.report);
}
