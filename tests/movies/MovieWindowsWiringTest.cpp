// Windows of the movie tools as the running program opens them: the conversion queue's clean-up,
// the FTP picture preview's place, the EIT editor's bounds after Escape, and Find in the movie and
// FTP panes.
#include "MoviesTestUtil.h"
#include "layout/AppWithReceiver.h"
#include "support/Focus.h"

#include "ftp/wFTP.h"
#include "mainwindow/wMain.h"
#include "movies/ConvertQueueSource.h"
#include "movies/tools/wFtpPicturePreview.h"
#include "movies/wConvertQueue.h"
#include "movies/wEditMovieEIT.h"
#include "movies/wMovie.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "receiver/MoviesClass.h"
#include "ui/ccLiveSearch.h"
#include "ui/wFindInBox.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

class MovieWindowsWiringTest : public AppWithReceiver {};

// The jobs of the queue as the window reads them.
class Jobs : public ConvertQueueSource {
public:
    QList<Job> jobs;
    int count() const override { return int(jobs.size()); }
    Job job(int index) const override { return jobs.at(index); }
    double CurrentConvertPosition() const override { return 0; }
    QString CurrentConvertPositionString() const override { return {}; }
    double MovieDuration(int) const override { return 1; }
    QString TimeRemainingString(int) const override { return {}; }
    void StopConverting() override {}
    void cancelWaiting(int index) override { jobs[index].Status = 4; }
};

wConvertQueue* shownQueueWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* q = qobject_cast<wConvertQueue*>(w); q && q->isVisible())
            return q;
    return nullptr;
}

// "C" in the conversion queue, answered Yes: the window closes, the ended jobs go, and the window
// opens again on the jobs that are left.
TEST_F(MovieWindowsWiringTest, CleanUpOpensTheQueueAgainWithTheJobsLeft) {
    ConvertQueueSource* before = ConvertQueueSource::current();
    Jobs jobs;
    const auto job = [](const char* name, int status) {
        ConvertQueueSource::Job j;
        j.OutputMovie = QStringLiteral("/tmp/%1").arg(QLatin1String(name));
        j.Status = status;
        j.StatusText = status == 0 ? "waiting..." : "Complete!";
        return j;
    };
    jobs.jobs = {job("done.mp4", 2), job("next.mp4", 0), job("failed.mp4", 5)};
    ConvertQueueSource::setCurrent(&jobs);
    auto savedCleanUp = wMain::hooks().cleanUpConvertQueue;
    wMain::hooks().cleanUpConvertQueue = [&jobs] {
        QList<ConvertQueueSource::Job> left;
        for (const auto& j : jobs.jobs)
            if (j.Status <= 1)
                left << j;
        jobs.jobs = left;
    };
    wMain::instance()->doShowConvertQueue();
    QPointer<wConvertQueue> first = shownQueueWindow();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->elements().size(), 3);
    first->askYesNo = [](const QString&) { return true; };
    first->activateWindow();
    if (!QTest::qWaitForWindowActive(first))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    // The key comes from the window system, as a typed key does.
    QTest::keyClick(first->windowHandle(), Qt::Key_C);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            wConvertQueue* now = shownQueueWindow();
            return now && now != first.data();
        },
        600000));
    wConvertQueue* again = shownQueueWindow();
    EXPECT_EQ(again->elements().size(), 1);
    EXPECT_EQ(jobs.jobs.size(), 1);
    again->close();
    settle();
    wMain::hooks().cleanUpConvertQueue = savedCleanUp;
    ConvertQueueSource::setCurrent(before);
}

// The picture preview opens at its design size in the middle of the screen, and a new size keeps
// its top-left corner where it is.
TEST_F(MovieWindowsWiringTest, ThePicturePreviewOpensInTheMiddleOfTheScreen) {
    wMain::instance()->openTool("wFtpPicturePreview:toggle");
    QPointer<wFtpPicturePreview> w = wFtpPicturePreview::current();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible()) << "hidden until its first picture or placeholder";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w->size(), QSize(203, 153));
    EXPECT_LE(qAbs(w->geometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(qAbs(w->geometry().center().y() - screen.center().y()), 2);
    const QPoint corner = w->pos();
    QSignalSpy shown(w.data(), &wFtpPicturePreview::shown);
    w->init(QString()); // no picture selected: the placeholder
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 600000));
    EXPECT_EQ(w->size(), QSize(200, 30));
    EXPECT_EQ(w->pos(), corner);
    EXPECT_TRUE(w->isVisible()) << "the placeholder shows it";
    // Hidden on another tab, the next placeholder or picture shows it again, where it was.
    wMain::instance()->openTool("wFtpPicturePreview:hide");
    EXPECT_FALSE(w->isVisible());
    shown.clear();
    w->init(QStringLiteral("/etc/enigma2/settings"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 600000));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->pos(), corner);
    wMain::instance()->openTool("wFtpPicturePreview:toggle");
    EXPECT_FALSE(w && w->isVisible());
}

// Escape closes the EIT editor through its close handling: its size and place are kept.
TEST_F(MovieWindowsWiringTest, TheEitEditorKeepsItsBoundsAfterEscape) {
    auto movie = std::make_shared<MoviesClass>();
    movie->Title = "Tatort";
    movie->FileName = "/media/hdd/movie/Tatort.ts";
    wEditMovieEIT::openFor(pane<wMovie>(wMain::instance(), wMain::Movies), movie);
    // It opens once the recording's EIT file was asked for.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return wEditMovieEIT::current() && wEditMovieEIT::current()->isVisible(); }, 600000));
    QPointer<wEditMovieEIT> w = wEditMovieEIT::current();
    w->resize(620, 480);
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.data(), Qt::Key_Escape);
    EXPECT_FALSE(w && w->isVisible());
    const QString stored = QuarnPrefs::GetPref(QStringLiteral("EIT Creator"), QString());
    EXPECT_TRUE(stored.endsWith(",620,480")) << stored.toStdString();
}

// Edit > Find's key goes to the pane on show: in the movie pane the search field takes the focus,
// in the FTP pane the search of the receiver's files opens over the main window.
TEST_F(MovieWindowsWiringTest, TheFindKeyReachesThePaneOnShow) {
    wMain* main = wMain::instance();
    // The tab's first showing may put up a sheet for a moment: the main window is activated again.
    const auto focus = [main](QWidget* control) { return activateWithFocus(main, control); };

    auto* movies = pane<wMovie>(main, wMain::Movies);
    ASSERT_TRUE(movies);
    // The drive query of the tab's first showing logs in over telnet.
    patientTelnetLogin(movies->myTelnetSocket);
    main->ToolsPanel->setValue(wMain::Movies);
    settle();
    if (!focus(movies->lbMovies))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    QTest::keyClick(movies->lbMovies, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(movies->ccLiveSearchMovies->efSearch->hasFocus());

    main->ToolsPanel->setValue(wMain::FTP);
    settle();
    auto* ftp = pane<wFTP>(main, wMain::FTP);
    ASSERT_TRUE(focus(ftp->FtpList));
    QTest::keyClick(ftp->FtpList, Qt::Key_F, Qt::ControlModifier);
    wFindInBox* find = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<wFindInBox*>(w); f && f->isVisible())
            find = f;
    ASSERT_TRUE(find);
    EXPECT_TRUE(find->isModal());
    find->close();
    settle();
}

} // namespace
