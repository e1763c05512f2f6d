// The editors' outside programs, run for real: ffmpeg, pngquant, ImageMagick and gifsicle.
#include "control/LogoTools.h"
#include "control/SpinnerModel.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sys/stat.h>

namespace {
// A child could not set up what it needs here (no other user).
constexpr int kCannotHere = 77;

// The values fill LogoTools::Programs by position, so their order must match its members. The
// failure tests copy this set and point a member at a path that does not exist.
LogoTools::Programs programs() {
    return {"ffmpeg", "pngquant", "convert", "gifsicle"};
}

// "-f mpegvideo" names the format instead of leaving ffprobe to detect it, and "p=0" drops the
// section name, so a 1280 x 720 logo reads "mpeg2video,1280,720".
QString probe(const QString& file) {
    return LogoTools::run("ffprobe",
                          {"-v", "error", "-f", "mpegvideo", "-show_entries",
                           "stream=codec_name,width,height", "-of", "csv=p=0", file},
                          60000)
        .output.trimmed();
}

// A new QImage holds undefined pixels until fill() sets them. A size of {0, 0} gives a null image,
// which AFailingRunKeepsTheOldTarget uses as its picture with nothing in it.
QImage plain(QSize size, QColor colour) {
    QImage i(size, QImage::Format_RGB32);
    i.fill(colour);
    return i;
}

// A small animated GIF of frames frames at 10 per second.
QString makeGif(const QString& path, int frames) {
    // testsrc never ends by itself, so "-frames:v" sets the length. Its rate of 10 is what
    // gifRate() must report later, and the rate the tests hand to gifToFrames().
    const auto r = LogoTools::run("ffmpeg",
                                  {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "testsrc=size=40x30:rate=10", "-frames:v", QString::number(frames), path},
                                  60000);
    // An empty path stands for a failed run, so callers assert that it is not empty before they
    // use the GIF.
    return r.ok() ? path : QString();
}
} // namespace

TEST(LogoTools, PictureToMviAndBackWithOddNames) {
    QTemporaryDir dir;
    // Blanks, quotes, ";" and "$" reach ffmpeg as one argument each.
    const QString folder = dir.filePath("my \"logos\"; $HOME");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString mvi = QDir(folder).filePath("bootlogo.mvi");
    // pictureToMvi() returns an error text, empty on success, so a failed comparison prints the
    // reason. The work folder lies outside the logo's folder, which lets the listing at the end
    // expect just the two results.
    ASSERT_EQ(LogoTools::pictureToMvi(programs(), plain({1280, 720}, Qt::red), mvi, dir.filePath("work")),
              "");
    EXPECT_TRUE(probe(mvi).startsWith("mpeg2video,1280,720")) << probe(mvi).toStdString();
    EXPECT_FALSE(QFileInfo::exists(mvi + ".part"));

    // Taken after the export and before the decoding, so the comparison below shows whether
    // mviToJpg() touched its source.
    const QByteArray before = [&] {
        QFile f(mvi);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QString jpg = LogoTools::mviToJpg(programs(), mvi, dir.filePath("decode"), folder);
    EXPECT_EQ(QFileInfo(jpg).fileName(), "bootlogo.jpg");
    const QImage decoded(jpg);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.size(), QSize(1280, 720));
    // MPEG-2 and JPEG both lose a little colour, so the centre pixel is only required to be
    // strongly red, not exactly 255.
    EXPECT_GT(decoded.pixelColor(640, 360).red(), 200);
    // The user's file keeps its name and its bytes; nothing is left beside it.
    QFile again(mvi);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"bootlogo.jpg", "bootlogo.mvi"}));
}

// A picture written over a file the user opened to others keeps that file's mode; a new one has
// what the umask leaves.
TEST(LogoTools, AReplacedPictureKeepsItsMode) {
    QTemporaryDir dir;
    const QString mvi = dir.filePath("bootlogo.mvi");
    // With 077 a new file asked for as 0666 comes out as 0600. The umask belongs to the whole
    // process, and a failing ASSERT returns early, so a guard puts it back for the tests that
    // follow.
    const mode_t mask = ::umask(077);
    const auto restore = qScopeGuard([mask] { ::umask(mask); });
    ASSERT_EQ(LogoTools::pictureToMvi(programs(), plain({320, 240}, Qt::blue), mvi, dir.filePath("work")), "");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(mvi).constData(), &st), 0);
    // st_mode also carries the file type; 07777 leaves just the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::chmod(QFile::encodeName(mvi).constData(), 0644), 0);
    // The umask is still 077, so a file made afresh would be 0600 again: 0644 afterwards can only
    // come from the file that was replaced.
    ASSERT_EQ(LogoTools::pictureToMvi(programs(), plain({320, 240}, Qt::red), mvi, dir.filePath("work")), "");
    ASSERT_EQ(::stat(QFile::encodeName(mvi).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A boot logo or spinner written over a file the user named through a link goes to the file the
// link names, which keeps its mode; the link stays a link, and nothing is left beside either.
TEST(LogoTools, AnExportWritesThroughALinkToTheFileItNames) {
    QTemporaryDir dir;
    const QString gif = makeGif(dir.filePath("source.gif"), 3);
    ASSERT_FALSE(gif.isEmpty());
    const QString frames = dir.filePath("frames");
    QDir().mkpath(frames);
    ASSERT_EQ(LogoTools::gifToFrames(programs(), gif, frames, "10"), "");
    // One row for each kind of export. The lambdas hold dir and frames by reference, which is
    // sound because both outlive the loop that calls them.
    const struct {
        const char* what;
        const char* name;
        std::function<QString(const QString& target)> make;
        const char* probe; // what ffprobe or gifsicle tells of the new file
    } cases[] = {
        {"boot logo", "bootlogo.mvi",
         [&](const QString& target) {
             return LogoTools::pictureToMvi(programs(), plain({320, 240}, Qt::green), target,
                                            dir.filePath("work"));
         },
         "mpeg2video,320,240"},
        {"spinner", "spinner.gif",
         [&](const QString& target) {
             return LogoTools::framesToGif(programs(), frames, dir.filePath("gifwork"), target);
         },
         "3 images"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own pair of folders, such as "boot logo/shown" for the link and "boot
        // logo/real" for the file, so the listings below see one export only.
        const QString shownFolder = dir.filePath(QString("%1/shown").arg(c.what));
        const QString realFolder = dir.filePath(QString("%1/real").arg(c.what));
        const QString shown = shownFolder + "/" + c.name;
        const QString real = realFolder + "/" + c.name;
        ASSERT_TRUE(QDir().mkpath(shownFolder) && QDir().mkpath(realFolder));
        ASSERT_TRUE(PathBytes::writeFile(real, "old"));
        // 0640 is not what a usual umask of 022 gives a new file (0644), so finding it again shows
        // that the mode was carried over.
        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
        // The link's text is relative and counts from the link's own folder, not from the working
        // folder: "shown/../real/bootlogo.mvi" is the file in "real".
        ASSERT_TRUE(QFile::link("../real/" + QString(c.name), shown));

        ASSERT_EQ(c.make(shown), "");
        EXPECT_EQ(QFile::symLinkTarget(shown), real) << "the link was replaced";
        // The expected text also picks the tool: one that begins with "mpeg" is checked with
        // ffprobe, the other with gifsicle.
        const QString told = QString(c.probe).startsWith("mpeg")
                                 ? probe(real)
                                 : LogoTools::run("gifsicle", {"--info", real}, 60000).output;
        EXPECT_TRUE(told.contains(c.probe)) << told.toStdString();
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // Hidden entries are listed too, so a leftover whose name begins with a dot would also
        // fail the test.
        EXPECT_EQ(QDir(shownFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{c.name});
        EXPECT_EQ(QDir(realFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{c.name});
    }
}

// A file of a group this user is not in keeps its mode where the save can, but not its group: what
// that group could do goes to no group, so that the user's own group cannot read what only the
// other group could. (Only an administrator makes such a file: the child does, then becomes
// another user.)
TEST(LogoTools, AGroupThatCannotBeKeptGetsNoMoreThanOthers) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("logos");
    const QString target = folder + "/bootlogo.mvi";
    const QString made = folder + "/bootlogo.mvi.part";
    // The child changes its user and umask and restores neither, so this stays out of the test
    // process. Its result tells the step: 10 to 13 for a call that failed, 1 for a wrong mode or
    // group, 2 for wrong contents or a leftover ".part" file.
    const int result = inChild([&]() -> int {
        constexpr uid_t kNobody = 65534;
        constexpr gid_t kForeign = 4242;
        if (!QDir().mkpath(folder) || !PathBytes::writeFile(target, "old"))
            return 10;
        // QTemporaryDir makes its folder for the owner alone, so 0755 lets the other user in.
        // Owning "logos" lets that user create and rename files there. becomeUser() must come
        // last, since the changes of owner before it need the administrator's rights. The first
        // step that fails skips the test.
        if (::chmod(QFile::encodeName(dir.path()).constData(), 0755) != 0 ||
            ::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) != 0 ||
            ::chown(QFile::encodeName(target).constData(), kNobody, kForeign) != 0 ||
            ::chmod(QFile::encodeName(target).constData(), 0640) != 0 || !becomeUser(kNobody))
            return kCannotHere;
        ::umask(022);
        // Written after the change of user, so the new file belongs to that user and not to the
        // administrator.
        if (!PathBytes::writeFile(made, "new logo"))
            return 11;
        if (!LogoTools::replaceFile(made, target))
            return 12;
        struct stat st;
        if (::stat(QFile::encodeName(target).constData(), &st) != 0)
            return 13;
        // The old mode was 0640. With the group lost, its read bit is cut to what others had,
        // which is nothing, so 0640 becomes 0600.
        if ((st.st_mode & 07777) != 0600 || st.st_gid == kForeign) {
            // Only a number comes back from the child, so the values found are printed here.
            std::fprintf(stderr, "mode %o, group %u\n", unsigned(st.st_mode & 07777), unsigned(st.st_gid));
            return 1;
        }
        QFile f(target);
        return f.open(QIODevice::ReadOnly) && f.readAll() == "new logo" && !QFile::exists(made) ? 0 : 2;
    });
    if (result == kCannotHere)
        GTEST_SKIP() << "no other user here";
    EXPECT_EQ(result, 0) << "what was wrong is above";
}

TEST(LogoTools, AFailingRunKeepsTheOldTarget) {
    QTemporaryDir dir;
    const QString target = dir.filePath("bootlogo.mvi");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old logo");
    }
    LogoTools::Programs broken = programs();
    // A path inside the fresh temporary folder is sure not to exist, whatever is installed on the
    // machine.
    broken.ffmpeg = dir.filePath("no-such-ffmpeg");
    EXPECT_NE(LogoTools::pictureToMvi(broken, plain({720, 576}, Qt::blue), target, dir.filePath("work")), "");
    // Nothing to convert.
    EXPECT_NE(LogoTools::pictureToMvi(programs(), plain({0, 0}, Qt::blue), target, dir.filePath("work")), "");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Both failed exports above had this target, so one reading covers them. The same text then
    // serves as the MVI that does not decode.
    EXPECT_EQ(f.readAll(), "old logo");
    // An MVI that does not decode gives no JPEG.
    EXPECT_FALSE(
        QFileInfo::exists(LogoTools::mviToJpg(programs(), target, dir.filePath("decode"), dir.path())));
}

TEST(LogoTools, GifToFramesAndBack) {
    QTemporaryDir dir;
    const QString gif = makeGif(dir.filePath("busy; $(id).gif"), 5);
    ASSERT_FALSE(gif.isEmpty());
    // The rate is text, in the form gifToFrames() takes it.
    EXPECT_EQ(LogoTools::gifRate(programs(), gif), "10");

    // The pass without reduction shows that the frames do not start out as 8-bit; without it the
    // check of the reduced ones would prove little. "frames8" is used again after the loop.
    for (bool eightBit : {false, true}) {
        SCOPED_TRACE(eightBit);
        const QString frames = dir.filePath(eightBit ? "frames8" : "frames");
        QDir().mkpath(frames);
        ASSERT_EQ(LogoTools::gifToFrames(programs(), gif, frames, "10"), "");
        if (eightBit) {
            // The result is the number of frames reduced, here all five.
            EXPECT_EQ(LogoTools::reduceFramesTo8Bit(programs(), frames), 5);
        }
        const QStringList names = QDir(frames).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(SpinnerModel::orderedFrames(names),
                  QStringList({"wait1.png", "wait2.png", "wait3.png", "wait4.png", "wait5.png"}));
        EXPECT_EQ(names.size(), 5); // no "-fs8" copies left
        const QImage first(QDir(frames).filePath("wait1.png"));
        EXPECT_EQ(first.format() == QImage::Format_Indexed8, eightBit);
    }

    const QString out = dir.filePath("out \"spinner\".gif");
    // "gifwork" is not created here: framesToGif() makes its own work folder.
    ASSERT_EQ(LogoTools::framesToGif(programs(), dir.filePath("frames8"), dir.filePath("gifwork"), out), "");
    const QString info = LogoTools::run("gifsicle", {"--info", out}, 60000).output;
    EXPECT_TRUE(info.contains("5 images")) << info.toStdString();
    EXPECT_TRUE(info.contains("loop forever")) << info.toStdString();
    // Five frames at 10 per second give five delays of 0.10 s. No rate is passed to framesToGif().
    EXPECT_EQ(info.count("delay 0.10s"), 5) << info.toStdString();
    EXPECT_EQ(QDir(dir.filePath("gifwork")).entryList(QDir::Files),
              QStringList({"001.gif", "002.gif", "003.gif", "004.gif", "005.gif"}));
}

TEST(LogoTools, WithoutPngquantTheFramesStay) {
    QTemporaryDir dir;
    const QString gif = makeGif(dir.filePath("a.gif"), 3);
    ASSERT_FALSE(gif.isEmpty());
    const QString frames = dir.filePath("frames");
    QDir().mkpath(frames);
    ASSERT_EQ(LogoTools::gifToFrames(programs(), gif, frames, "10"), "");
    LogoTools::Programs none = programs();
    none.pngquant = dir.filePath("no-such-pngquant");
    // A missing pngquant counts as no frame reduced, and the full-colour frames keep their names.
    EXPECT_EQ(LogoTools::reduceFramesTo8Bit(none, frames), 0);
    EXPECT_EQ(QDir(frames).entryList(QDir::Files, QDir::Name),
              QStringList({"wait1.png", "wait2.png", "wait3.png"}));
    // A failing join leaves the target as it was.
    const QString target = dir.filePath("keep.gif");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    // Closing writes out the buffered bytes before framesToGif() runs. The later open() goes by
    // name again, so it would see a file put in its place.
    f.close();
    none.gifsicle = dir.filePath("no-such-gifsicle");
    EXPECT_NE(LogoTools::framesToGif(none, frames, dir.filePath("w"), target), "");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
}

// Names that are not UTF-8 (Latin-1 from a PC tool), which no program's argument can carry: a
// frame, the frames' folder, the GIF's own name. Every frame is reduced and joined all the same.
TEST(LogoTools, FramesAndTargetsNamedInBytes) {
    QTemporaryDir dir;
    const QString gif = makeGif(dir.filePath("source.gif"), 3);
    ASSERT_FALSE(gif.isEmpty());
    const struct {
        // "\xe9" alone is not valid UTF-8. A hex escape runs on over any hex digits after it, so
        // the character that follows must not be one; here it is a dot or a blank.
        QByteArray folder, renamedFrame, target;
    } rows[] = {
        {"frames", "wait2 caf\xe9.png", "out.gif"},
        {"Caf\xe9 frames", "", "out.gif"},
        {"plain", "", "Caf\xe9.gif"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.folder.toStdString() + " " + r.target.toStdString());
        // The path is joined as bytes and decoded once, so that the odd byte is never read as
        // UTF-8 text on the way.
        const QString folder = PathBytes::decode(QFile::encodeName(dir.path()) + '/' + r.folder);
        ASSERT_TRUE(PathBytes::makePath(folder));
        // ffmpeg gets the frames' folder as an argument, so the frames are made under a plain name
        // and then moved. The moves empty "made" again for the next row.
        const QString plainFrames = dir.filePath("made");
        QDir().mkpath(plainFrames);
        ASSERT_EQ(LogoTools::gifToFrames(programs(), gif, plainFrames, "10"), "");
        for (const QString& name : QDir(plainFrames).entryList(QDir::Files)) {
            // Only the first row renames a frame: "wait2.png" gets the odd byte but keeps its
            // number, between wait1 and wait3.
            const QString to = folder + '/' + (name == "wait2.png" && !r.renamedFrame.isEmpty()
                                                   ? PathBytes::decode(r.renamedFrame)
                                                   : name);
            ASSERT_TRUE(LogoTools::replaceFile(plainFrames + '/' + name, to));
        }
        EXPECT_EQ(LogoTools::reduceFramesTo8Bit(programs(), folder), 3);
        QStringList frames = PathBytes::list(folder);
        frames.sort();
        EXPECT_EQ(frames.size(), 3) << frames.join("|").toStdString(); // no "-fs8" copies left
        for (const QString& frame : frames) {
            QFile f;
            // The file is opened through PathBytes and decoded from its bytes, so QImage never has
            // to handle the name.
            ASSERT_TRUE(PathBytes::openForReading(f, folder + '/' + frame));
            EXPECT_EQ(QImage::fromData(f.readAll()).format(), QImage::Format_Indexed8) << frame.toStdString();
        }

        const QString target = PathBytes::decode(QFile::encodeName(dir.path()) + '/' + r.target);
        ASSERT_EQ(LogoTools::framesToGif(programs(), folder, dir.filePath("gifwork"), target), "");
        QFile out;
        ASSERT_TRUE(PathBytes::openForReading(out, target));
        // gifsicle needs a name that an argument can carry, so it is shown a copy. Removing the
        // last row's copy first makes sure that this row's bytes are the ones checked.
        const QString copy = dir.filePath("check.gif");
        QFile::remove(copy);
        ASSERT_TRUE(PathBytes::writeFile(copy, out.readAll()));
        const QString info = LogoTools::run("gifsicle", {"--info", copy}, 60000).output;
        EXPECT_TRUE(info.contains("3 images")) << info.toStdString();
        FolderWalk::removeTree(folder);
        PathBytes::remove(target);
        // All rows share "gifwork", so three entries after each row also show that nothing piles
        // up there.
        EXPECT_EQ(PathBytes::list(dir.filePath("gifwork")).size(), 3) << "only the frames' GIFs stay";
    }
    FolderWalk::removeTree(dir.path());
}
