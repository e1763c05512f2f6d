// The download manager and the conversion queue window offscreen: element states, the live
// queue, scrolling, stopping and clean-up.
#include "MoviesTestUtil.h"

#include "movies/ConvertQueueSource.h"
#include "movies/DownloadSocket.h"
#include "movies/MovieDownloadQueue.h"
#include "movies/wConvertQueue.h"
#include "movies/wMovie.h"
#include "movies/wMovieDownloadManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/ProgressBar.h"
#include "ui/PictureButtons.h"
#include "ui/SmallCanvasControls.h"

#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// The using-declarations give stopElement() public access here, so a test can call it directly,
// and the inherited constructors let open() build the window straight from the pane.
class ManagerWindow : public wMovieDownloadManager {
public:
    using wMovieDownloadManager::stopElement;
    using wMovieDownloadManager::wMovieDownloadManager;
};

class DownloadManagerTest : public MoviesTest {
protected:
    // Puts a download in the given state by hand, so nothing is transferred. The sockets are
    // appended in call order, and the tests count on element i belonging to the i-th call. The
    // file itself is not created.
    DownloadSocket* socket(const QString& name, bool waiting, bool running, bool success,
                           const QString& status) {
        auto* s = new DownloadSocket(pane.downloadQueue());
        s->myFile = dir.filePath(name);
        s->Waiting = waiting;
        s->isDownloading = running;
        s->Successfull = success;
        s->StatusText = status;
        pane.myDownloadSockets().append(s);
        return s;
    }
    // The question handler is replaced before the window shows, so no question can wait for a
    // user: each one is recorded in asked and answered with yes.
    ManagerWindow* open() {
        auto* w = new ManagerWindow(&pane);
        w->askYesNo = [this](const QString& q) {
            asked << q;
            return true;
        };
        w->show();
        return w;
    }
    wMovie pane;
    QTemporaryDir dir;
    QStringList asked;
};

TEST_F(DownloadManagerTest, ElementsShowTheStateOfTheirDownload) {
    DownloadSocket* waiting = socket("wait.ts", true, false, false, "waiting...");
    DownloadSocket* running = socket("run.ts", false, true, false, QString());
    running->totalMegaBytes = 100;
    running->receivedMegabytes = 40;
    running->ProgressText = "40 MB of 100 MB";
    socket("done.ts", false, false, true, "Download Complete...");
    // Of the four downloads only done.ts gets a file on disk. The table below still expects a
    // reveal button for run.ts, so a running download shows it without one.
    ASSERT_TRUE(writeFile(dir.filePath("done.ts"), "x"));
    socket("failed.ts", false, false, false, "Download failed... (ERROR: HTTP 404)");
    ManagerWindow* w = open();
    const QList<ElementListWindow::Element>& e = w->elements();
    ASSERT_EQ(e.size(), 4);
    // Count is one less than the number of elements here: 3 for four.
    EXPECT_EQ(w->Count, 3);
    // One row for each socket, in the order they were made. A row with progress set has its label
    // and color skipped by the loop, so the empty text and QColor() of run.ts are only fillers.
    struct Expect {
        const char* heading;
        bool progress;
        const char* label;
        QColor color;
        bool stop;
        bool reveal;
    };
    const Expect expected[] = {
        {"wait.ts", false, "waiting...", ElementListWindow::waitingColor(), true, false},
        {"run.ts", true, "", QColor(), true, true},
        {"done.ts", false, "Download Complete...", ElementListWindow::completeColor(), false, true},
        {"failed.ts", false, "Download failed... (ERROR: HTTP 404)", ElementListWindow::failedColor(), false,
         false},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].heading);
        EXPECT_EQ(e[i].stHeading->text(), expected[i].heading);
        EXPECT_EQ(e[i].pbProgress->isVisible(), expected[i].progress);
        EXPECT_EQ(e[i].stComplete->isVisible(), !expected[i].progress);
        if (!expected[i].progress) {
            EXPECT_EQ(e[i].stComplete->text(), expected[i].label);
            EXPECT_EQ(e[i].stComplete->TextColor(), expected[i].color);
        }
        EXPECT_EQ(e[i].cvStopDownload->isVisible(), expected[i].stop);
        EXPECT_EQ(e[i].cvRevealFile->isVisible(), expected[i].reveal);
        // Each element sits 50 pixels below the one before, so the fourth heading is 150 pixels
        // under the first.
        EXPECT_EQ(e[i].stHeading->y() - e[0].stHeading->y(), 50 * i);
    }
    EXPECT_EQ(e[1].pbProgress->Maximum(), 100);
    EXPECT_EQ(e[1].pbProgress->Value(), 40);
    // Only the start is compared: the socket's ProgressText and the separator. What follows the
    // dash is left open.
    EXPECT_TRUE(e[1].stFootnote->text().startsWith("40 MB of 100 MB - "));

    // A download queued while the window is open gets its element at the next refresh.
    socket("later.ts", true, false, false, "waiting...");
    w->Update();
    ASSERT_EQ(w->elements().size(), 5);
    // The new element comes last, so the earlier indexes keep their meaning and index 0 below is
    // still wait.ts.
    EXPECT_EQ(w->elements()[4].stHeading->text(), "later.ts");

    // Stopping a waiting download cancels it without touching any transfer.
    w->stopElement(0, false);
    // The labels are read only after a refresh, which brings the new state of the socket into
    // element 0.
    w->Update();
    // The question names the file without its folder, although myFile holds the full path.
    // Comparing the whole list also shows that exactly one question was asked.
    EXPECT_EQ(asked, QStringList{"Really stop download:\r\"wait.ts\""});
    EXPECT_EQ(waiting->StatusText, "Canceled...");
    EXPECT_FALSE(w->elements()[0].cvStopDownload->isVisible());
    EXPECT_EQ(w->elements()[0].stComplete->TextColor(), ElementListWindow::failedColor());
    running->isDownloading = false; // nothing really runs here
    w->close();
}

TEST_F(DownloadManagerTest, ScrollsWhenTheElementsDoNotFit) {
    for (int i = 0; i < 6; ++i)
        socket(QStringLiteral("m%1.ts").arg(i), true, false, false, "waiting...");
    ManagerWindow* w = open();
    // The window is given its size first and init() called after it, so the layout is worked out
    // for the new height. The same order is used for the second size below.
    w->resize(330, 300);
    w->init();
    // Six elements of 50 pixels and 10 more make 310.
    EXPECT_EQ(w->ElementsHeight, 310);
    EXPECT_TRUE(w->sbElements->isVisible());
    // A range of 34 means that 276 of the 310 pixels are in view, 24 less than the window's height
    // of 300. At a height of 340 the same sum gives 316, so everything fits and the bar goes away.
    EXPECT_EQ(w->sbElements->maximum(), 34);
    // The canvas gives up 17 pixels of the 330 to the scroll bar and gets them back once the bar
    // is hidden.
    EXPECT_EQ(w->cvElements->width(), 313);
    w->sbElements->setValue(20);
    EXPECT_EQ(w->LastValue, 20);
    w->resize(330, 340);
    w->init();
    EXPECT_FALSE(w->sbElements->isVisible());
    // The bar returns from 20 to 0 when it is hidden; otherwise the elements would stay shifted
    // with no bar to move them back.
    EXPECT_EQ(w->sbElements->value(), 0);
    EXPECT_EQ(w->cvElements->width(), 330);
    // File > Close reaches the sheet, which blocks the main window's menu bar.
    EXPECT_TRUE(MenuCommands::dispatchFrom(w, "FileClose"));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(DownloadManagerTest, CleanUpReopensWithTheWaitingOnes) {
    socket("done.ts", false, false, true, "Download Complete...");
    DownloadSocket* waiting = socket("wait.ts", true, false, false, "waiting...");
    pane.doOpenDownloadManager();
    auto* w = pane.findChild<wMovieDownloadManager*>();
    ASSERT_TRUE(w);
    // The pane made this window itself, so the handler can only be replaced after the opening. The
    // finished item has to be confirmed before it is removed.
    w->askYesNo = [](const QString& q) {
        EXPECT_EQ(q, "Really remove all finished items?");
        return true;
    };
    // A QPointer becomes null when its window is destroyed, so the comparison with the new window
    // further down never reads a stale address.
    QPointer<wMovieDownloadManager> first(w);
    QTest::keyClick(w, Qt::Key_C);
    // Deferred deletes are sent explicitly, because processEvents() alone does not deliver those
    // posted at this loop level. Without this, findChild() could still come upon the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_EQ(pane.myDownloadSockets().size(), 1);
    EXPECT_EQ(pane.myDownloadSockets().first(), waiting);
    auto* again = pane.findChild<wMovieDownloadManager*>();
    ASSERT_TRUE(again);
    EXPECT_NE(again, first.data());
    EXPECT_EQ(again->elements().size(), 1);
    again->close();
}

// The conversion runner's queue as the window reads it (the runner itself is another part).
class FakeConversions : public ConvertQueueSource {
public:
    QList<Job> jobs;
    // The indexes handed to cancelWaiting(), in call order, so that a job cancelled twice would
    // show up twice.
    QList<int> cancelled;
    int stops = 0;
    int count() const override { return int(jobs.size()); }
    // The job is returned as a copy, so a change a test makes in jobs reaches the window only when
    // it asks again.
    Job job(int index) const override { return jobs.at(index); }
    // Position and length reach the progress bar in hundredths: 2.25 of 7.5 is expected there as
    // 225 of 750.
    double CurrentConvertPosition() const override { return 2.25; }
    QString CurrentConvertPositionString() const override { return "00:00:02.25"; }
    double MovieDuration(int) const override { return 7.5; }
    QString TimeRemainingString(int) const override { return "5 seconds remaining..."; }
    // Only a running job goes from 1 to 3. Waiting jobs keep their 0, so the window has to cancel
    // them itself through cancelWaiting().
    void StopConverting() override {
        ++stops;
        for (Job& j : jobs)
            if (j.Status == 1)
                j.Status = 3;
    }
    // Status changes but StatusText stays as it was, which the tests have to allow for when they
    // look at labels and messages.
    void cancelWaiting(int index) override {
        cancelled << index;
        jobs[index].Status = 4;
    }
};

class QueueWindow : public wConvertQueue {
public:
    using wConvertQueue::iconDoubleClicked;
    using wConvertQueue::stopElement;
    using wConvertQueue::wConvertQueue;
};

// A job of the queue that writes name in dir.
ConvertQueueSource::Job queueJob(const QTemporaryDir& dir, const char* name, int status, const char* text) {
    ConvertQueueSource::Job j;
    j.OutputMovie = dir.filePath(name);
    j.Status = status;
    j.StatusText = text;
    return j;
}

TEST(ConvertQueueWindowTest, StatesStopsAndMessages) {
    QTemporaryDir dir;
    FakeConversions q;
    const auto job = [&](const char* name, int status, const char* text) {
        return queueJob(dir, name, status, text);
    };
    q.jobs = {job("a.mp4", 1, "converting..."), job("b.mp4", 0, "waiting..."), job("c.mp4", 0, "waiting..."),
              job("d.mp4", 5, "failed")};
    QueueWindow& w = *new QueueWindow(&q);
    QStringList told;
    // Message and detail are joined with a bar, so an empty detail shows as a trailing "|" in the
    // expected texts.
    w.showInfo = [&](const QString& m, const QString& e) { told << m + "|" + e; };
    QStringList asked;
    w.askYesNo = [&](const QString& m) {
        asked << m;
        return true;
    };
    QStringList played;
    w.playWithVLC = [&](const QString& f) { played << f; };
    w.show();
    // The elements hold pointers to their controls, so e can be read again after Update() without
    // being fetched anew.
    const auto& e = w.elements();
    ASSERT_EQ(e.size(), 4);
    EXPECT_TRUE(e[0].pbProgress->isVisible());
    EXPECT_EQ(e[0].pbProgress->Maximum(), 750);
    EXPECT_EQ(e[0].pbProgress->Value(), 225);
    EXPECT_EQ(e[0].stFootnote->text(), "00:00:02.25 - 5 seconds remaining...");
    EXPECT_EQ(e[1].stComplete->text(), "waiting...");
    EXPECT_EQ(e[1].stComplete->TextColor(), ElementListWindow::waitingColor());
    EXPECT_TRUE(e[1].stFootnote->text().isEmpty());
    EXPECT_EQ(e[3].stComplete->TextColor(), ElementListWindow::failedColor());

    w.stopElement(1, false);
    EXPECT_EQ(asked.last(), "Really cancel conversion: \r\"b.mp4\"");
    EXPECT_EQ(q.cancelled, QList<int>{1});
    EXPECT_EQ(q.stops, 0);
    // With true as second argument the whole queue is meant, whatever the index. Job 0 is stopped
    // through StopConverting() and job 2 is cancelled; job 1, cancelled before, and job 3, already
    // failed, are not cancelled again, hence {1, 2}.
    w.stopElement(0, true);
    EXPECT_EQ(asked.last(), "Really stop all conversions ?");
    EXPECT_EQ(q.stops, 1);
    EXPECT_EQ(q.cancelled, QList<int>({1, 2}));
    w.Update();
    // Job 2 has Status 4 by now but still the text "waiting...", and its label keeps the waiting
    // colour.
    EXPECT_EQ(e[2].stComplete->TextColor(), ElementListWindow::waitingColor());

    // The fake's cancelWaiting() does not set this text, so it is put in by hand before the double
    // click.
    q.jobs[1].StatusText = "Canceled";
    w.iconDoubleClicked(1);
    w.iconDoubleClicked(3);
    EXPECT_EQ(told, QStringList({"Conversion of \"b.mp4\" was canceled. File can't be opened!|",
                                 "Conversion of \"d.mp4\" failed. File can't be opened!|"}));
    w.iconDoubleClicked(0); // aborted now: plays what there is
    EXPECT_EQ(played, QStringList{dir.filePath("a.mp4")});
    // The log is the command, a line of 34 dashes and the output, with no line feed at the end.
    EXPECT_EQ(wConvertQueue::logText("ffmpeg -i a", "out"), "ffmpeg -i a\n" + QString(34, '-') + "\nout");
    w.close();
}

// The same as the user does it: a click on a stop button asks about its job, with Option about
// all of them, and a double click on an icon says why the file cannot be opened.
TEST(ConvertQueueWindowTest, ClicksOnTheStopButtonsAndIcons) {
    QTemporaryDir dir;
    FakeConversions q;
    const auto job = [&](const char* name, int status, const char* text) {
        return queueJob(dir, name, status, text);
    };
    q.jobs = {job("a.mp4", 1, "converting..."), job("b.mp4", 0, "waiting..."), job("c.mp4", 5, "failed")};
    QueueWindow& w = *new QueueWindow(&q);
    QStringList told;
    w.showInfo = [&](const QString& m, const QString&) { told << m; };
    QStringList asked;
    // The answer is no, so the clicks below must ask their questions and yet leave stops and
    // cancelled untouched.
    w.askYesNo = [&](const QString& m) {
        asked << m;
        return false;
    };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, kEventWaitMs));
    const auto& e = w.elements();
    ASSERT_EQ(e.size(), 3);
    QTest::mouseClick(e[1].cvStopDownload, Qt::LeftButton);
    // Alt is the Option key here. It turns a click on the button of one job into the question
    // about all of them.
    QTest::mouseClick(e[0].cvStopDownload, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(asked, QStringList({"Really cancel conversion: \r\"b.mp4\"", "Really stop all conversions ?"}));
    EXPECT_EQ(q.stops, 0);
    EXPECT_TRUE(q.cancelled.isEmpty());
    QTest::mouseDClick(e[2].cvIcon, Qt::LeftButton);
    EXPECT_EQ(told, QStringList{"Conversion of \"c.mp4\" failed. File can't be opened!"});
    w.close();
}

} // namespace
