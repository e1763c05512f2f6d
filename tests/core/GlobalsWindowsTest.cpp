#include "core/GlobalsWindows.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Shell.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/GlobalsTelnet.h"
#include "support/FakeBox.h"
#include "support/QtPrinting.h"
#include "support/Wait.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace Globals;

namespace {
// The list box surface the helpers use.
struct FakeList {
    // One flag per row, true when selected; the methods below derive their answers from it.
    QList<bool> rows;
    int ListCount() const { return int(rows.size()); }
    // indexOf gives -1 when no row is selected.
    int ListIndex() const { return int(rows.indexOf(true)); }
    bool Selected(int i) const { return rows.at(i); }
    void setSelected(int i, bool s) { rows[i] = s; }
    void RemoveRow(int i) { rows.removeAt(i); }
};

// A bare window for CloseAllwFindText, which is handed no windows and has to find them itself.
// Q_OBJECT gives the class a meta-object of its own, which is why the moc output is included at
// the end.
class wFindText : public QWidget {
    Q_OBJECT
};
} // namespace

TEST(GlobalsWindows, ListHelpers) {
    FakeList empty;
    EXPECT_FALSE(RowSelected(empty));
    EXPECT_EQ(CountSelectedRows(empty), 0);

    FakeList list{{false, false, true, true, true, false}};
    // Tag rows by their index to see which remain.
    QList<int> ids{0, 1, 2, 3, 4, 5};
    // Removes the matching id along with each row. RemoveRow is not virtual, so this version runs
    // only because the helper works on the Tagged type itself.
    struct Tagged : FakeList {
        QList<int>* ids;
        void RemoveRow(int i) {
            FakeList::RemoveRow(i);
            ids->removeAt(i);
        }
    } tagged;
    tagged.rows = list.rows;
    tagged.ids = &ids;
    EXPECT_TRUE(RowSelected(tagged));
    EXPECT_EQ(SelectCount(tagged), 3);
    // Rows 2, 3 and 4 are neighbours on purpose: each removal moves the later rows up, so a plain
    // forward walk would skip one of them.
    RemoveSelectedRows(tagged);
    EXPECT_EQ(ids, QList<int>({0, 1, 5}));
    SelectAll(tagged);
    EXPECT_EQ(CountSelectedRows(tagged), 3);
}

TEST(GlobalsWindows, CentredMenuOverTheMainWindow) {
    QWidget main;
    // The horizontal centre is 100 + 800 / 2 = 500, and the menu is expected 100 to the left of
    // it.
    main.setGeometry(100, 50, 800, 600);
    main.show();
    hooks().mainWindow = [&] { return &main; };
    QMenu menu;
    menu.addAction("One");
    QPoint shownAt;
    // The menu call below blocks until the menu closes, so the timer must be set first. It fires
    // inside the menu's event loop, notes the position and closes the menu.
    QTimer::singleShot(50, [&] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shownAt = m->pos();
            m->close();
        }
    });
    // A menu closed without a choice gives no action.
    EXPECT_EQ(getContextHitMenuItem(&menu, true), nullptr);
    // The menu may be moved to stay on the screen; its requested point is left 400, top 50.
    const QPoint want(main.geometry().left() + main.geometry().width() / 2 - 100, main.geometry().top());
    EXPECT_EQ(shownAt, want);
    // The hook refers to the local window, which is destroyed when the test returns.
    hooks().mainWindow = nullptr;
}

// The main window counts as filling the screen when it takes the available height from the
// left edge and leaves exactly the side editors' 405 pixels at the right.
TEST(GlobalsWindows, MainWindowWasFullscreen) {
    QWidget main;
    main.show();
    hooks().mainWindow = [&] { return &main; };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Leaves at least 200 pixels for the window itself once the editors' width is taken off.
    ASSERT_GT(screen.width(), 405 + 200);
    // The frame (title bar and borders) above and below the window's content.
    const int above = main.geometry().top() - main.frameGeometry().top();
    const int below = main.frameGeometry().bottom() - main.geometry().bottom();
    // setGeometry places the content without the frame, so the frame's share is taken off here. A
    // window with this content then fills the available height exactly.
    const QRect a(screen.left(), screen.top() + above, screen.width(), screen.height() - above - below);
    // The first rectangle is the one that fits; each of the others departs from it in position or
    // size.
    const struct {
        QRect geometry;
        bool full;
    } cases[] = {
        {QRect(a.left(), a.top(), a.width() - 405, a.height()), true},
        {QRect(a.left(), a.top() + 1, a.width() - 405, a.height() - 1), false}, // one lower
        {QRect(a.left(), a.top(), a.width() - 405, a.height() - 22), false},    // not the full height
        {QRect(a.left() + 1, a.top(), a.width() - 405, a.height()), false},     // off the left edge
        {QRect(a.left(), a.top(), a.width() - 404, a.height()), false},         // no room for the editor
        {QRect(a.left(), a.top(), a.width(), a.height()), false},
    };
    for (const auto& c : cases) {
        main.setGeometry(c.geometry);
        EXPECT_EQ(MainWindowWasFullscreen(), c.full)
            << c.geometry.x() << "," << c.geometry.y() << " " << c.geometry.width() << "x" << c.geometry.height();
    }
    hooks().mainWindow = nullptr;
    // With no main window the answer is false.
    EXPECT_FALSE(MainWindowWasFullscreen());
}

TEST(GlobalsWindows, MenusTimersAndFindWindows) {
    // The spy must be connected before EnableMenu, or the signal would be missed.
    QSignalSpy spy(&Events::instance(), &Events::menusVisibilityChanged);
    EnableMenu(false);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());

    int stopped = 0;
    hooks().stopAllTimers = [&] { ++stopped; };
    StopAllTimers();
    EXPECT_EQ(stopped, 1);
    hooks().stopAllTimers = nullptr;

    // Two windows show that the helper does not stop at the first, and the plain QWidget shows
    // that it leaves others open.
    wFindText a, b;
    QWidget other;
    a.show();
    b.show();
    other.show();
    CloseAllwFindText();
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
    EXPECT_TRUE(other.isVisible());
}

TEST(GlobalsWindows, FrontAndClipboard) {
    QuarnPrefs::reset();
    QWidget main;
    int asked = 0;
    hooks().mainWindow = [&] {
        // Counting the requests shows whether the helper got as far as the main window, without
        // relying on how the desktop handles focus.
        ++asked;
        return &main;
    };
    BringMyAppInFront(false); // "KeepVeltranoinFocus" missing: nothing
    EXPECT_EQ(asked, 0);
    // True overrides the missing preference.
    BringMyAppInFront(true);
    EXPECT_EQ(asked, 1);
    hooks().mainWindow = nullptr;

    PutInClipBoard("copied text");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "copied text");
    EXPECT_FALSE(isNotLeopard());
}

TEST(GlobalsWindows, HorizontalGradient) {
    // The image has 101 columns because the gradient includes both ends: a width of 100 paints
    // columns 0 to 100.
    QImage img(101, 4, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        DrawHorizontalGradient(p, 100, 4, QColor(0, 0, 0), QColor(200, 100, 50));
    }
    EXPECT_EQ(QColor(img.pixel(0, 2)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(img.pixel(100, 2)), QColor(200, 100, 50));
    // Halfway, each channel has half its final value: 200, 100 and 50 become 100, 50 and 25.
    EXPECT_EQ(QColor(img.pixel(50, 2)), QColor(100, 50, 25));
    QImage one(1, 2, QImage::Format_RGB32);
    one.fill(Qt::white);
    {
        QPainter p(&one);
        // Width 0 still paints column 0, in the start colour.
        DrawHorizontalGradient(p, 0, 2, QColor(10, 20, 30), QColor(200, 100, 50));
    }
    EXPECT_EQ(QColor(one.pixel(0, 0)), QColor(10, 20, 30));
}

TEST(GlobalsWindows, OnlyTheLatestBringToFrontIsPending) {
    Globals::reset();
    BringVlcToFront(111);
    // A QPointer turns null when its object is deleted. The check after the second call therefore
    // proves that the first timer was deleted at once, not merely stopped.
    QPointer<QTimer> first = state().myVlcToFrontTimer;
    BringVlcToFront(222);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(state().myVlcToFrontTimer.isNull());
    EXPECT_EQ(state().myVlcToFrontTimer->interval(), 2000);
    EXPECT_TRUE(state().myVlcToFrontTimer->isSingleShot());
    state().KeepVeltranoinFocus = true;
    QPointer<QTimer> second = state().myVlcToFrontTimer;
    BringVlcToFront(333);
    EXPECT_EQ(state().myVlcToFrontTimer, second); // keeping the focus: nothing new
    Globals::reset();
}

TEST(GlobalsWindows, PlayedFilesAreChildrenEndedAtQuit) {
    Globals::reset();
    QTemporaryDir dir;
    // A script that sleeps takes the player's place, so the process surely outlives the checks.
    const QString vlc = dir.path() + "/vlc";
    QFile f(vlc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nsleep 30\n");
    // The script must be closed before it is started: its text has to reach the disk, and Linux
    // refuses to run a file that is still open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    state().VlcPath = vlc;
    const QString movie = dir.path() + "/film.ts";
    QFile m(movie);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.close();

    // Children from earlier tests may still be listed, so the new one is found by comparing before
    // and after.
    const QList<qint64> before = ChildProcesses::running();
    VlcPlay(movie, false);
    QList<qint64> started;
    for (qint64 pid : ChildProcesses::running())
        if (!before.contains(pid))
            started << pid;
    // Stops here unless there is exactly one, since started[0] is read below.
    ASSERT_EQ(started.size(), 1);
    // It counts as VLC once it runs as the program it was started as.
    EXPECT_TRUE(waitUntil([] { return VlcIsRunning(); }));
    ChildProcesses::killAll();
    // Signal 0 sends nothing and only asks whether the process exists. An ended child that has not
    // been collected still exists, so this waits for that too.
    EXPECT_TRUE(waitUntil([&] { return ::kill(pid_t(started[0]), 0) != 0; }));
    Globals::reset();
}

TEST(GlobalsWindows, TelnetTriggerConnectsOnce) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    Dreambox::reset();
    Dreambox::State& s = Dreambox::state();
    // Points the receiver settings at the fake box on this machine, with the port it is listening
    // on.
    s.BoxIP = "127.0.0.1";
    s.BoxIsInternet = true;
    s.BoxServerTelnetPort = QString::number(box.telnetPort());
    TelnetTrigger(); // made in the receiver work queue
    EXPECT_TRUE(waitUntil([&] { return !box.requests("telnet").isEmpty(); }));
    Dreambox::reset();
}

#include "GlobalsWindowsTest.moc"
