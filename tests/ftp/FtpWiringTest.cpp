// The FTP browser as the program wires it: its tab in the main window, the tool windows it
// opens through the main window, and a receiver switch while its tab is shown.
#include "FtpMainWindowFixture.h"

#include "app/AppMovieTools.h"
#include "movies/tools/wFtpPicturePreview.h"

#include <QPointer>

namespace {

class FtpWiringTest : public FtpMainWindowTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        AppMovieTools::install();
        ASSERT_NO_FATAL_FAILURE(openMainWindowAt(box));
    }
    void TearDown() override {
        FtpMainWindowTest::TearDown();
        wFTP::hooks() = wFTP::Hooks();
    }

    FakeBox box;
};

TEST_F(FtpWiringTest, PicturePreviewOpensThroughTheMainWindowAndASwitchLogsInToTheNewReceiver) {
    QSignalSpy shown(ftp, &wFTP::listingShown);
    w->ToolsPanel->setValue(wMain::FTP); // the user picks the FTP tab
    ASSERT_TRUE(waitFor(shown));

    // Picture Preview opens and closes the program's own preview window.
    ftp->DoPicturePreview();
    QPointer<wFtpPicturePreview> preview = wFtpPicturePreview::current();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(Globals::state().wFtpPicturePreviewIsOpen);
    ftp->DoPicturePreview();
    EXPECT_FALSE(preview && preview->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(wFtpPicturePreview::current());
    EXPECT_FALSE(Globals::state().wFtpPicturePreviewIsOpen);

    // Another receiver chosen while the FTP tab is shown: the pane logs in there, and nothing
    // more goes to the first one.
    FakeBox other;
    ASSERT_TRUE(other.started()) << other.errorString().toStdString();
    aimAt(other);
    w->initGUI();
    ASSERT_TRUE(waitFor(shown, 2));
    EXPECT_TRUE(ftpCommands(other).contains("USER"));
    EXPECT_TRUE(ftpCommands(other).contains("LIST"));
    const qsizetype toFirst = ftpCommands(box).size();
    ftp->doListFiles("/tmp", true);
    ASSERT_TRUE(waitFor(shown, 3));
    EXPECT_EQ(ftp->myPath, "/tmp");
    EXPECT_EQ(ftpCommands(box).size(), toFirst);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(FtpWiringTest, QuitSaysGoodbyeToTheReceiverAndKeepsTheFavourites) {
    QSignalSpy shown(ftp, &wFTP::listingShown);
    w->ToolsPanel->setValue(wMain::FTP);
    ASSERT_TRUE(waitFor(shown));
    ftp->myEnigma2Favorites.append(FTPFavoritesClass{"tmp", "/tmp"});
    int quits = 0;
    wMain::hooks().quitApplication = [&] { ++quits; };

    // File > Quit closes no window; the pane's close work runs all the same.
    ASSERT_TRUE(w->requestQuit());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(ftpCommands(box).contains("QUIT")) << ftpCommands(box).join(" ").toStdString();
    const QList<FTPFavoritesClass> stored =
        FtpFavorites::parse(QuarnPrefs::GetPref("FTPe2Favorites", QString()));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.last().myPath, "/tmp");
}

} // namespace
