// The movie pane's transfer window and the FTP picture preview against the emulator.
#include "MoviesTestUtil.h"

#include "core/BundleResourcesState.h"
#include "core/GlobalsState.h"
#include "movies/tools/wFtpMovieProgress.h"
#include "movies/tools/wFtpPicturePreview.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"
#include "support/FileDialogKeys.h"
#include "support/TestScript.h"
#include "support/ToolTipProbe.h"
#include "support/Wait.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Runs the transfer progress window directly, and the picture preview against an emulated box
// whose files the tests place on disk through its root path. A preview request goes in through
// init, the picture comes over FTP into a copy in the preview folder, and the shown signal tells
// the test that window and copy can be examined. The open flags live in global state and the
// preview windows are made with new, so the fixture deletes a window that is still current. Tests
// that swap global settings, such as the sound player or the remembered folder, put them back
// themselves.
TEST(FtpMovieProgressTest, BarTextsAndTheOpenFlag) {
    struct Case {
        double done, total;
        int value, maximum;
    };
    // A bar takes int values, so a total above 2147483647 is counted in units of 1024: 3221225472
    // becomes 3145728, and 1073741824 done becomes 1048576. The last case sits exactly on the
    // limit and must stay unscaled.
    const Case cases[] = {
        {1024.0 * 1024 * 1024, 3221225472.0, 1048576, 3145728},
        {1000000000.0, 2000000000.0, 1000000000, 2000000000},
        {0, 2147483647.0, 0, 2147483647},
    };
    for (const Case& c : cases) {
        const auto [value, maximum] = wFtpMovieProgress::barValues(c.done, c.total);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(maximum, c.maximum);
    }
    // Must come before the first instance() call, which creates the window and sets the flag.
    EXPECT_FALSE(Globals::state().wFtpMovieProgressIsOpen);
    wFtpMovieProgress* w = wFtpMovieProgress::instance();
    EXPECT_TRUE(Globals::state().wFtpMovieProgressIsOpen);
    EXPECT_EQ(wFtpMovieProgress::instance(), w) << "one window";
    w->init("Uploading File...", "Transferring \"a.ts\"");
    EXPECT_EQ(w->stTasks->Text(), "Uploading File...");
    EXPECT_EQ(w->stProgress->Text(), "Transferring \"a.ts\"");
    w->init("Renaming", "Waiting");
    EXPECT_EQ(w->stTasks->Text(), "Renaming");
    // 2097152000 is still below the int limit, so the bar gets both numbers as they are, not
    // divided by 1024.
    w->transferProgress(536870912.0, 2097152000.0, "512.00 MB  of   1.953 GB", "");
    EXPECT_EQ(w->ProgressBar1->Maximum(), 2097152000);
    EXPECT_EQ(w->ProgressBar1->value(), 536870912);
    int stops = 0;
    // The callback holds a reference to a local, so the window has to be gone before the test
    // returns.
    w->stop = [&stops] { ++stops; };
    w->PushButton1->click();
    EXPECT_EQ(stops, 1);
    w->close();
    // No event loop runs here, so deletions left to deleteLater are carried out by hand before the
    // flag is read again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Globals::state().wFtpMovieProgressIsOpen);
    EXPECT_FALSE(wFtpMovieProgress::isOpen());
}

class PicturePreviewTest : public MoviesTest {
protected:
    void TearDown() override {
        if (wFtpPicturePreview* w = wFtpPicturePreview::current())
            delete w;
        MoviesTest::TearDown();
    }
    // Writes PNG data whatever the suffix in path, into the box's disk folder and not over FTP.
    // The folder is made first, because QImage::save creates none.
    static bool putPicture(const FakeBox& box, const QString& path, QSize size) {
        QDir().mkpath(QFileInfo(box.rootPath(path)).path());
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image.save(box.rootPath(path), "PNG");
    }
    // The spy is set up before init, so a shown signal sent from within init counts too. On a
    // timeout the assertion fails the test but leaves only this helper; the caller goes on.
    void preview(wFtpPicturePreview* w, const QString& path) {
        QSignalSpy shown(w, &wFtpPicturePreview::shown);
        w->init(path);
        ASSERT_TRUE(waitFor(shown));
    }
};

TEST_F(PicturePreviewTest, PicturesAtTheirSizeAndThePlaceholder) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAt(box);
    ASSERT_TRUE(putPicture(box, "/home/root/pics/Logo.PNG", QSize(64, 48)));
    ASSERT_TRUE(putPicture(box, "/home/root/other/Logo.PNG", QSize(32, 20)));
    auto* w = new wFtpPicturePreview;
    w->show();
    EXPECT_TRUE(Globals::state().wFtpPicturePreviewIsOpen);

    // An empty path is a valid request: it still ends in shown, with the placeholder at its fixed
    // size and the general title.
    preview(w, QString());
    EXPECT_TRUE(w->showsPlaceholder());
    EXPECT_EQ(w->size(), QSize(200, 30));
    EXPECT_EQ(w->windowTitle(), "Picture Preview");

    preview(w, "/home/root/pics/Logo.PNG");
    EXPECT_FALSE(w->showsPlaceholder());
    EXPECT_EQ(w->size(), QSize(64, 48));
    EXPECT_EQ(w->windowTitle(), "Logo.PNG");
    EXPECT_EQ(QFileInfo(w->myPictureFile).absolutePath(), QFileInfo(wFtpPicturePreview::previewFolder()).absoluteFilePath())
        << "copies go to a folder of their own";
    EXPECT_EQ(w->toolTipText(), "Logo.PNG\n64 x 48 Pixel\n(Click to save)");
    // Kept for the end of the test, when this copy must no longer exist.
    const QString first = w->myPictureFile;

    // Copy puts the shown picture on the clipboard and plays the plop.
    QTemporaryDir sounds;
    const QString played = sounds.filePath("played.txt");
    const QString player = sounds.filePath("player.sh");
    ASSERT_TRUE(TestScript::argsPrinter(player, played));
    const QString formerPlayer = BundleResources::state().SoundPlayer;
    BundleResources::state().SoundPlayer = player;
    w->copyPicture();
    // Restored before any check can leave the test. The player's path therefore has to be taken
    // during copyPicture itself; the wait below only covers the script's run.
    BundleResources::state().SoundPlayer = formerPlayer;
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(64, 48));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(played).size() > 0; }, 60000));
    EXPECT_TRUE(readAll(played).trimmed().endsWith("PlopSound.mp3")) << readAll(played).toStdString();

    // The same name in another folder replaces the copy.
    preview(w, "/home/root/other/Logo.PNG");
    // Both files are called Logo.PNG, so only the size tells them apart: 64 x 48 would mean the
    // earlier copy was still shown.
    EXPECT_EQ(w->size(), QSize(32, 20));

    // No picture name: the copy goes, the placeholder shows.
    for (const char* path : {"/etc/enigma2/lamedb", "/home/root/pics", "/home/root/a.jpeg"}) {
        // These requests have to end in shown as well, or the helper would time out.
        preview(w, path);
        EXPECT_TRUE(w->showsPlaceholder()) << path;
        EXPECT_TRUE(w->myPictureFile.isEmpty()) << path;
    }
    EXPECT_FALSE(QFile::exists(first));
    // A login sends PASS once, so a single one after all these requests means a single login.
    EXPECT_EQ(box.ftpArguments("PASS").size(), 1) << "the connection is kept between requests";
    w->close();
    // Read straight after close, without handling deferred deletions first as the progress
    // window's test does.
    EXPECT_FALSE(Globals::state().wFtpPicturePreviewIsOpen);
}

// The tip over a shown picture stays while the pointer rests on it and follows the pointer; it
// goes when the pointer leaves.
TEST_F(PicturePreviewTest, TheTipOverThePictureStaysWhileThePointerRests) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAt(box);
    ASSERT_TRUE(putPicture(box, "/home/root/pics/Logo.png", QSize(120, 80)));
    auto* w = new wFtpPicturePreview;
    w->show();
    preview(w, "/home/root/pics/Logo.png");
    ASSERT_FALSE(w->showsPlaceholder());
    // Sends the move to the widget itself, so the result doesn't hang on where the real pointer
    // is.
    const auto move = [w](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    ToolTipProbe::expectTipStays(w, QPoint(30, 20), w->toolTipText(), move, true);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    // The tip may go a little after the leave event, so its end is waited for.
    EXPECT_TRUE(waitUntil([] { return !ToolTipProbe::shown(); }));
}

TEST_F(PicturePreviewTest, ARequestDuringATransferWaitsForIt) {
    FakeBox::Options o;
    o.extraArgs = {"--ftp-rate", "40000"};
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    aimAt(box);
    // A picture big enough to take a while, then a small one asked for meanwhile.
    // Noise does not compress: the PNG takes seconds at the emulator's pace.
    QRandomGenerator random(34);
    // Three random bytes for each of 400 x 300 pixels make about 360000 bytes that PNG can't
    // shrink. The fixed seed gives the same picture on every run.
    QImage noise(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    QDir().mkpath(box.rootPath("/home/root/pics"));
    ASSERT_TRUE(noise.save(box.rootPath("/home/root/pics/big.png"), "PNG"));
    ASSERT_TRUE(putPicture(box, "/home/root/pics/small.png", QSize(10, 12)));
    auto* w = new wFtpPicturePreview;
    w->show();
    // One spy spans both requests, so its count at the end would also show a signal from the
    // first. The preview helper would wait for the big picture and miss the overlap.
    QSignalSpy shown(w, &wFtpPicturePreview::shown);
    w->init("/home/root/pics/big.png");
    // The box has received RETR, so the first transfer is under way when the second request comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.ftpArguments("RETR").isEmpty(); }, 600000));
    ASSERT_TRUE(shown.isEmpty()) << "the first transfer still runs";
    w->init("/home/root/pics/small.png");
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(w->size(), QSize(10, 12)) << "the newest request is the one shown";
    EXPECT_EQ(shown.size(), 1) << "the superseded picture is not shown";
    EXPECT_TRUE(QFile::exists(w->myPictureFile));
}

// A receiver picture named in Latin-1: fetched under its bytes, shown, saved as it came (also
// under a name in Latin-1), and its copy goes when the next picture is asked for.
TEST_F(PicturePreviewTest, APictureNamedInLatin1IsShownAndSaved) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAt(box);
    // The byte E9 followed by a dot is not valid UTF-8, so the name has to go through PathBytes
    // wherever it becomes a QString or a file name.
    const QByteArray name = "caf\xe9.png";
    const QString boxFolder = box.rootPath("/home/root/pics");
    QDir().mkpath(boxFolder);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Encoded in memory first, so that the box's file and the saved ones can be compared with the
    // very same bytes.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ASSERT_TRUE(PathBytes::writeFile(boxFolder + "/" + PathBytes::decode(name), png));
    ASSERT_TRUE(putPicture(box, "/home/root/pics/plain.png", QSize(10, 12)));
    auto* w = new wFtpPicturePreview;
    w->show();

    QSignalSpy shown(w, &wFtpPicturePreview::shown);
    w->init("/home/root/pics/" + PathBytes::decode(name));
    ASSERT_TRUE(shown.wait(kEventWaitMs)) << "the picture is shown";
    EXPECT_FALSE(w->showsPlaceholder());
    EXPECT_EQ(w->size(), QSize(40, 30));
    // Red rules out a blue picture from putPicture, which the size alone would not.
    EXPECT_EQ(w->shownPicture().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(PathBytes::encode(w->windowTitle()), name);
    EXPECT_EQ(PathBytes::encode(w->myPictureFile),
              PathBytes::encode(wFtpPicturePreview::previewFolder()) + "/" + name);
    const QString copy = w->myPictureFile;

    QTemporaryDir saved;
    // A file that can't be opened gives empty bytes, which never equal the PNG, so a missing file
    // fails the comparison.
    const auto bytesAt = [](const QString& path) {
        QFile f;
        return PathBytes::openForReading(f, path) ? f.readAll() : QByteArray();
    };
    for (const QString& target :
         {saved.filePath("picture.png"), saved.filePath(PathBytes::decode("Kopie \xe9.png"))}) {
        EXPECT_TRUE(w->savePictureAs(target)) << target.toStdString();
        EXPECT_EQ(bytesAt(target), png) << "the bytes as they came";
    }
    // Over a file there: replaced whole.
    EXPECT_TRUE(w->savePictureAs(saved.filePath("picture.png")));
    EXPECT_EQ(bytesAt(saved.filePath("picture.png")), png);

    w->init("/home/root/pics/plain.png");
    // The spy already holds the first picture's signal; wait returns true only for a new one.
    ASSERT_TRUE(shown.wait(kEventWaitMs));
    EXPECT_EQ(w->size(), QSize(10, 12));
    EXPECT_FALSE(PathBytes::exists(copy)) << "the earlier copy is gone from the temporary folder";
    FolderWalk::removeTree(saved.path()); // beyond QTemporaryDir's own removal
}

// Save As from the click menu opens where the user last chose, with the picture's name; it
// opened in the home folder.
TEST_F(PicturePreviewTest, SaveAsOpensWhereTheUserLastChose) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAt(box);
    ASSERT_TRUE(putPicture(box, "/home/root/pics/Logo.png", QSize(20, 10)));
    auto* w = new wFtpPicturePreview;
    w->show();
    preview(w, "/home/root/pics/Logo.png");
    QTemporaryDir last;
    // Clears what earlier dialogs left before the folder is set, so that last is the only
    // remembered place.
    FileDialogs::reset();
    FileDialogs::remember(last.path());
    QString folder, name;
    // Queued before the click, because the click returns only after the menu and the dialog are
    // done. The steps then run in the menu's own event loop, and folder and name are filled when
    // the checks below read them.
    QTimer::singleShot(0, qApp, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        // Registered before the keys are sent, since Return on the menu item is what opens the
        // dialog.
        FileDialogKeys::whenUp([&](QFileDialog* d) {
            folder = d->directory().absolutePath();
            name = FileDialogKeys::nameField(d)->text();
            FileDialogKeys::pressReturn(d);
        });
        QTest::keyClick(menu, Qt::Key_Down); // Save As, the first item
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QDir::cleanPath(folder), QDir::cleanPath(last.path()));
    EXPECT_EQ(name, "Logo.png");
    // Equal bytes show that the accepted dialog really saved, and that the picture was not encoded
    // anew.
    EXPECT_EQ(readAll(last.filePath("Logo.png")), readAll(box.rootPath("/home/root/pics/Logo.png")));
    FileDialogs::reset();
}

} // namespace
