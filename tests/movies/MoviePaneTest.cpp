// The movie pane offscreen against the emulator: locations and recordings, search, copy,
// download, move, upload and the drive line.
#include "MoviesTestUtil.h"

#include "core/GlobalsHooks.h"
#include "core/GlobalsWindows.h"
#include "support/RestoreOnExit.h"
#include "ui/MenuInputs.h"
#include "ui/QuitChecks.h"
#include "movies/DownloadSocket.h"
#include "movies/MovieDownloadQueue.h"
#include "movies/wMovie.h"
#include "movies/wMovieDownloadManager.h"
#include "platform/ui/Label.h"
#include "receiver/DreamboxMovies.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/ccLiveSearch.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>

namespace {

TEST_F(MoviePaneTest, ListsTheLocationsAndTheirRecordings) {
    load();
    EXPECT_EQ(pane->lbMovieLocations->ListCount(), 2);
    EXPECT_EQ(pane->locationAt(0), "/media/hdd/movie/");
    EXPECT_TRUE(pane->lbMovieLocations->Selected(0)) << "the receiver's current location";
    EXPECT_EQ(titles(), QStringList({"Tatort", "Tom & Jerry"}));
    // The title heading carries the number of listed recordings, so it changes with each reading.
    EXPECT_EQ(pane->lbMovies->Heading(0), "Title - 2");
    const auto movie = pane->movieAt(rowOf("Tatort"));
    ASSERT_TRUE(movie);
    EXPECT_EQ(pane->lbMovies->Cell(rowOf("Tatort"), 1), movie->TimeStamp());
    EXPECT_EQ(pane->lbMovies->Cell(rowOf("Tatort"), 2).size(), 14);

    reloadAllLocations();
    // With both locations selected, their recordings are merged into one list in title order, not
    // grouped by location.
    EXPECT_EQ(titles(), QStringList({"Die Alpen von oben", "Tatort", "The Big Bang Theory", "Tom & Jerry"}));

    // Selecting a recording shows its description and marks its location.
    pane->lbMovies->setListIndex(rowOf("Die Alpen von oben"));
    EXPECT_TRUE(pane->efDescription->toPlainText().startsWith("Die Alpen von oben"));
    // Both locations are selected at this point, so this value follows the selected recording, not
    // the first selected row of the location list.
    EXPECT_EQ(pane->MovieLocationOfSelectedMovie, "/media/usb/movie/");
    EXPECT_TRUE(pane->bbDownload->isEnabled());

    MenuInputs in;
    pane->fillMenuInputs(in);
    EXPECT_EQ(in.moviesCount, 4);
    EXPECT_EQ(in.movieLocationsSelected, 2);

    // Every reading also shows the drive of the first selected location.
    QSignalSpy drive(pane, &wMovie::driveInfoShown);
    // The drive line may have been filled before the spy existed. Waiting without this check could
    // then wait for a signal that has already passed.
    if (pane->stHardDrive->text().isEmpty()) {
        ASSERT_TRUE(waitFor(drive));
    }
    // The drive is that of /media/hdd although the selected recording lies on /media/usb: the
    // location selection decides, not the recording.
    EXPECT_TRUE(pane->stHardDrive->text().endsWith("Mounted: /media/hdd"))
        << pane->stHardDrive->text().toStdString();
}

TEST_F(MoviePaneTest, ALocationIsReadByItsRealPathWhateverItShows) {
    // The name holds both a double and a single ampersand, so that display escaping and URL
    // encoding are each tried on both forms.
    const QString path = "/media/hdd/Tom && Jerry & Co/";
    ASSERT_TRUE(QDir().mkpath(box.rootPath(path)));
    // One existing recording is copied into the new folder under another name, which is why
    // exactly one row is expected further down.
    ASSERT_TRUE(QFile::copy(box.rootPath("/media/usb/movie/") +
                                QDir(box.rootPath("/media/usb/movie/")).entryList({"*.ts"}).first(),
                            box.rootPath(path + "Cartoon.ts")));
    // The location must be known to the receiver before load(), which reads the location list.
    ASSERT_TRUE(Dreambox::AddMovieLocation(path).contains("added"));
    load();
    int row = -1;
    for (int i = 0; i < pane->lbMovieLocations->ListCount(); ++i) {
        // The row is found through locationAt(), which gives the real path. The cell text would
        // not match, since it shows each ampersand doubled.
        if (pane->locationAt(i) == path)
            row = i;
    }
    ASSERT_GE(row, 0);
    // Each "&" is shown as "&&": the pair becomes four and the single one becomes two.
    EXPECT_EQ(pane->lbMovieLocations->Cell(row, 0), "/media/hdd/Tom &&&& Jerry && Co/");
    pane->lbMovieLocations->setListIndex(row);
    QStringList infos;
    {
        // The hook is global and the replacement refers to the local list infos, so it must be put
        // back before this test ends. The block keeps it in place until the reading is over.
        RestoreOnExit restoreInfo(Globals::hooks().showInfoWindow);
        Globals::hooks().showInfoWindow = [&](const Globals::InfoRequest& r) { infos << r.text; };
        QSignalSpy loaded(pane, &wMovie::movieListLoaded);
        pane->GetMovieList();
        ASSERT_TRUE(waitFor(loaded));
    }
    // The info window names the location as the list shows it.
    EXPECT_EQ(infos, QStringList{"Getting movie list...  (/media/hdd/Tom &&&& Jerry && Co/)\n"
                                 "(this can take a while)"});
    ASSERT_EQ(pane->lbMovies->ListCount(), 1);
    // The recording carries the unescaped path. If the displayed text leaked into the request or
    // the entry, the folder would not be found on the receiver.
    EXPECT_EQ(pane->movieAt(0)->MovieLocation(), path);
    EXPECT_TRUE(
        box.httpPaths().contains("/web/movielist?dirname=/media/hdd/Tom%20%26%26%20Jerry%20%26%20Co/"));
}

TEST_F(MoviePaneTest, WithoutAutomaticReadingTheLocationsComeUnselectedAndNoListIsRead) {
    {
        // Only the automatic reading preference is answered with false; every other name gets an
        // invalid QVariant. The block ends once the locations have arrived, which restores the
        // global hook.
        RestoreOnExit restoreControl(Globals::hooks().prefsControl);
        Globals::hooks().prefsControl = [](const QString& name) {
            return name == "cbGetMovieListAuto" ? QVariant(false) : QVariant();
        };
        QSignalSpy read(pane, &wMovie::locationsLoaded);
        pane->showPane();
        ASSERT_TRUE(waitFor(read));
    }
    EXPECT_EQ(pane->lbMovieLocations->ListCount(), 2);
    EXPECT_EQ(Globals::SelectCount(*pane->lbMovieLocations), 0);
    // A list request could still be queued after the locations were read. Draining the queue first
    // makes the check for a missing /web/movielist request meaningful.
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(pane->lbMovies->ListCount(), 0);
    for (const QString& p : box.httpPaths())
        EXPECT_FALSE(p.startsWith("/web/movielist")) << p.toStdString();
}

// A pane set up while the program was offline lists no location. Refresh, Return and a double
// click in the location list then read the locations first, and the recordings after them; with
// locations listed they read the recordings alone.
TEST_F(MoviePaneTest, RefreshWithNoLocationListedReadsThemAndThenTheRecordings) {
    // The three user actions are called directly on their handlers, with Return passed as
    // character 13, so no window activation is needed.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Refresh", [this] { pane->bbRefreshMovielist_Action(); }},
        {"Return", [this] { pane->lbMovieLocations_KeyDown(QString(QChar(13))); }},
        {"double click", [this] { pane->lbMovieLocations_DoubleClick(); }},
    };
    // Counts the requests containing the path that arrived after position from, so earlier rounds
    // of the loop do not add to the result.
    const auto requests = [this](const QString& path, qsizetype from) {
        return box.httpPaths().mid(from).filter(path).size();
    };
    for (const auto& [way, refresh] : ways) {
        SCOPED_TRACE(way);
        // Being offline while the pane is set up leaves the location list empty. The queue is
        // drained before going online again, so that no request from the setup reaches the
        // receiver later and spoils the counts.
        Dreambox::state().OFFLINE = true;
        ReceiverInfo info;
        info.enigma2 = true;
        pane->initForReceiver(info);
        pane->showPane();
        ReceiverQueue::waitForIdle();
        Dreambox::state().OFFLINE = false;
        ASSERT_EQ(pane->lbMovieLocations->ListCount(), 0);

        qsizetype from = box.httpPaths().size();
        // The spy is new in each round: the first refresh brings its count to 1 and the second to
        // 2, which the second wait asks for.
        QSignalSpy loaded(pane, &wMovie::movieListLoaded);
        refresh();
        ASSERT_TRUE(waitFor(loaded));
        EXPECT_EQ(pane->lbMovieLocations->ListCount(), 2);
        EXPECT_EQ(titles(), QStringList({"Tatort", "Tom & Jerry"}));
        EXPECT_EQ(requests("/web/getlocations", from), 1);
        EXPECT_EQ(requests("/web/movielist", from), 1);

        // The position is taken anew, so only requests of the second refresh count. Locations are
        // listed by now, hence none to /web/getlocations.
        from = box.httpPaths().size();
        refresh();
        ASSERT_TRUE(waitFor(loaded, 2));
        EXPECT_EQ(requests("/web/getlocations", from), 0);
        EXPECT_EQ(requests("/web/movielist", from), 1);
    }
}

TEST_F(MoviePaneTest, TheLocationHeadingOpensTheEditor) {
    load();
    // The editor reports through its closing text whether anything was edited: the first opening
    // answers with an empty text, the second with "hasChanged". Only the latter leads to a new
    // reading.
    QStringList answers = {"", "hasChanged"};
    int opened = 0;
    pane->dialogs.editLocations = [&](std::function<void(const QString&)> closed) {
        ++opened;
        closed(answers.takeFirst());
    };
    QSignalSpy read(pane, &wMovie::locationsLoaded);
    QHeaderView* heading = pane->lbMovieLocations->header();
    // Mouse events of a header view go to its viewport; the point lies 10 pixels from the left, at
    // half height.
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, QPoint(10, heading->height() / 2));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(pane->lbMovieLocations->SortedColumn(), -1) << "the heading does not sort";
    EXPECT_TRUE(read.isEmpty()) << "nothing changed, nothing is read";
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, QPoint(10, heading->height() / 2));
    EXPECT_EQ(opened, 2);
    ASSERT_TRUE(waitFor(read));
}

TEST_F(MoviePaneTest, LiveSearchByTitleAndByType) {
    load();
    reloadAllLocations();
    pane->ccLiveSearchMovies->setText("tom");
    // The search ignores case: "tom" finds "Tom & Jerry".
    EXPECT_EQ(titles(), QStringList{"Tom & Jerry"});
    // The short description is searched with the type "Type"; changing the type filters at once.
    pane->ccLiveSearchMovies->setText("doku");
    EXPECT_TRUE(titles().isEmpty());
    // The search text is not typed again: "doku" matched no title, and switching to entry 1
    // applies the same text to the descriptions.
    pane->bbSearchType_Action(1);
    EXPECT_EQ(pane->bbSearchType->Caption(), "Type");
    EXPECT_EQ(titles(), QStringList{"Die Alpen von oben"});
    pane->ccLiveSearchMovies->setText(QString());
    EXPECT_EQ(titles().size(), 4);
    // Reading the list again empties the search.
    pane->ccLiveSearchMovies->setText("tom");
    reloadAllLocations();
    EXPECT_TRUE(pane->ccLiveSearchMovies->Text().isEmpty());
    EXPECT_EQ(titles().size(), 4);
}

TEST_F(MoviePaneTest, CopiesTheStreamAddressWithoutTheLogin) {
    load();
    const int row = rowOf("Tom & Jerry");
    ASSERT_GE(row, 0);
    pane->lbMovies->setListIndex(row);
    // Emptied first, so that text left from an earlier copy cannot pass for the result.
    QApplication::clipboard()->clear();
    EXPECT_TRUE(pane->lbMovies_CopyAction());
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, Dreambox::getMovieFileAddress(pane->movieAt(row)->FileName));
    EXPECT_TRUE(copied.contains("Tom%20%26%20Jerry"));
    EXPECT_FALSE(copied.contains(box.options().password));
    // In a URL an "@" would separate login data from the host, so its absence shows that neither
    // user name nor password was put in front.
    EXPECT_FALSE(copied.contains("@"));
}

TEST_F(MoviePaneTest, DownloadsWithTheManagerShowingIt) {
    load();
    QTemporaryDir dir;
    // Stands in for the folder dialog and also checks that the prompt states the number of
    // selected recordings.
    pane->chooseDownloadFolder = [&](const QString& prompt, const QString&) {
        EXPECT_TRUE(prompt.endsWith("1 Movie")) << prompt.toStdString();
        return dir.path();
    };
    pane->lbMovies->setListIndex(rowOf("Tatort"));
    // The spy has to exist before the download starts, or a quick completion could go unnoticed.
    QSignalSpy complete(pane->downloadQueue(), &MovieDownloadQueue::QueueComplete);
    pane->doDownload();
    // The manager is looked up right after doDownload(), before the queue is complete, so it must
    // already have been created within the pane's window.
    auto* manager = pane->window()->findChild<wMovieDownloadManager*>();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(waitFor(complete));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Tatort.ts")));
    EXPECT_EQ(Globals::state().LastKnowingMovieFolder, dir.path());
    // The manager is brought up to date by hand before its elements are read, so the texts reflect
    // the finished download.
    manager->Update();
    ASSERT_FALSE(manager->elements().isEmpty());
    EXPECT_EQ(manager->elements().first().stHeading->text(), "Tatort.ts");
    EXPECT_EQ(manager->elements().first().stComplete->text(), "Download Complete...");
    RunningJobs jobs;
    pane->collectRunningJobs(jobs);
    EXPECT_FALSE(jobs.movieDownload);
    manager->close();
}

TEST_F(MoviePaneTest, MovesARecordingAndReadsTheListAgain) {
    load();
    reloadAllLocations();
    const int row = rowOf("The Big Bang Theory");
    ASSERT_GE(row, 0);
    // The path is kept before the move, because the list is read again afterwards and the row then
    // no longer stands for the old file.
    const QString from = pane->movieAt(row)->FileName;
    pane->lbMovies->setListIndex(row);
    QSignalSpy ended(pane, &wMovie::shellJobEnded);
    // Both spies are set before the move: the new reading may finish while the test still waits
    // for the job to end.
    QSignalSpy loaded(pane, &wMovie::movieListLoaded);
    pane->MoveMovieToOtherLocaten("/media/hdd/movie/", false);
    ASSERT_TRUE(waitFor(ended));
    ASSERT_TRUE(waitFor(loaded));
    const QString to = "/media/hdd/movie/" + QFileInfo(from).fileName();
    EXPECT_FALSE(QFileInfo::exists(box.rootPath(from)));
    EXPECT_TRUE(QFileInfo::exists(box.rootPath(to)));
    // The ".meta" file beside the recording has to travel with it.
    EXPECT_TRUE(QFileInfo::exists(box.rootPath(to + ".meta")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(MoviePaneTest, UploadsAFileIntoTheSelectedLocation) {
    load();
    QTemporaryDir dir;
    const QString file = dir.filePath("Holiday 2024.ts");
    ASSERT_TRUE(writeFile(file, QByteArray(100000, 'h')));
    // Replaces the file dialog, so the upload runs without user input.
    pane->dialogs.chooseUploadFiles = [&] { return QStringList{file}; };
    QSignalSpy ended(pane, &wMovie::ftpJobEnded);
    pane->doDialogUploadToCurrentLocation();
    ASSERT_TRUE(waitFor(ended));
    EXPECT_EQ(questions, QStringList{"Really upload to:\r/media/hdd/movie/"});
    // The whole content is compared, not just the file's existence, so a truncated transfer of the
    // 100000 bytes would fail.
    EXPECT_EQ(readAll(box.rootPath("/media/hdd/movie/Holiday 2024.ts")), QByteArray(100000, 'h'));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// This test does not use the fixture, because it needs a box of the other generation. The box must
// run and be aimed at before the pane is initialised for the receiver.
TEST(MoviePaneEnigma1, OneListWithoutDatesAndTheDriveFromTheWebInterface) {
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    aimAt(box, "enigma1");
    wMovie pane;
    pane.show();
    ReceiverInfo info;
    info.enigma1 = true;
    pane.initForReceiver(info);
    EXPECT_FALSE(pane.bbSearchType->isEnabled());
    QSignalSpy loaded(&pane, &wMovie::movieListLoaded);
    pane.reloadForReceiver();
    ASSERT_TRUE(waitFor(loaded));
    ASSERT_GT(pane.lbMovies->ListCount(), 0);
    // Column 1 holds the time stamp on the newer generation and stays empty here.
    EXPECT_TRUE(pane.lbMovies->Cell(0, 1).isEmpty());
    EXPECT_EQ(pane.lbMovieLocations->ListCount(), 0);
    pane.lbMovies->setListIndex(0);
    EXPECT_TRUE(pane.efDescription->toPlainText().isEmpty());
    EXPECT_TRUE(pane.stHardDrive->text().startsWith("Free: ")) << pane.stHardDrive->text().toStdString();
    // Pane and box are local, so outstanding requests must finish before either is destroyed. The
    // reset then keeps the receiver settings from reaching the next test.
    ReceiverQueue::waitForIdle();
    Dreambox::reset();
}

} // namespace
