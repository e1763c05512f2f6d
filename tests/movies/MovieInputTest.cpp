// The movie pane driven as a user drives it: keys typed into its lists, clicks and right clicks
// on rows and headings, the drive line and the live search.
#include "MoviesTestUtil.h"
#include "support/Focus.h"
#include "support/ToolTipProbe.h"
#include "support/WindowMouse.h"

#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "movies/wMovie.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/FreeToolTip.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popup.h"
#include "platform/ui/TextField.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SlideRectControl.h"
#include "ui/ccLiveSearch.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A drag that enters the widget, moves to pos (widget coordinates) and is dropped there.
void dropAt(QWidget* w, const QPoint& pos, const QMimeData* data) {
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(pos, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(pos), offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
}

// Closes the next pop-up menu unchosen and keeps its entries' texts.
class MenuCloser : public QObject {
public:
    MenuCloser() {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    texts << a->text();
            m_timer.stop();
            menu->close();
        });
        m_timer.start(5);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

class MovieInputTest : public MoviePaneTest {
protected:
    void SetUp() override {
        MoviePaneTest::SetUp();
        saved = wMovie::hooks();
        wMovie::Hooks& h = wMovie::hooks();
        h.playMovie = [this](const MoviesClass& m, const QString&, bool network, bool keep) {
            calls << QString(network ? "network " : "vlc ") + m.Title + (keep ? " keep" : "");
        };
        h.killMovieStream = [this](const QString& path) {
            calls << "kill " + path.section('/', -1);
            return true;
        };
        h.killVlcStream = [this] { calls << "kill all"; };
        h.showAudioTracks = [this] { calls << "audio tracks"; };
        h.play3D = [this](const QString&, const QString& title, bool flat) {
            calls << "3D " + title + (flat ? " flat" : "");
        };
        h.editMovieDescription = [this](const std::shared_ptr<MoviesClass>& m) {
            calls << "describe " + m->Title;
        };
        h.streamToNetworkInProgress = [](bool) { return false; };
        h.killStreamToNetwork = [this] { calls << "stop network"; };
        pane->chooseDownloadFolder = [this](const QString&, const QString&) {
            calls << "download";
            return QString();
        };
    }
    void TearDown() override {
        wMovie::hooks() = saved;
        MoviePaneTest::TearDown();
    }
    bool focus(QWidget* control) { return focusAsByClick(control); }
    QPoint rowCentre(Listbox* list, int row) const {
        return list->visualRect(list->model()->index(row, 0)).center();
    }
    QStringList requestsTo(const QString& start) const {
        QStringList out;
        for (const QString& p : box.httpPaths())
            if (p.startsWith(start))
                out << p;
        return out;
    }

    wMovie::Hooks saved;
    QStringList calls;
};

TEST_F(MovieInputTest, TabInEitherListFoldsTheLocationsAndOptionTabEditsThem) {
    load();
    if (!focus(pane->lbMovies))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    SlideRectControl* splitter = pane->SlideRectControlMovieHorizontal;
    ASSERT_FALSE(splitter->Collapsed());
    QTest::keyClick(pane->lbMovies, Qt::Key_Tab);
    EXPECT_TRUE(splitter->Collapsed());
    EXPECT_TRUE(pane->lbMovies->hasFocus()) << "Tab is the list's key, not focus navigation";
    QTest::keyClick(pane->lbMovies, Qt::Key_Tab);
    EXPECT_FALSE(splitter->Collapsed());

    ASSERT_TRUE(focus(pane->lbMovieLocations));
    QTest::keyClick(pane->lbMovieLocations, Qt::Key_Tab);
    EXPECT_TRUE(splitter->Collapsed());
    QTest::keyClick(pane->lbMovies, Qt::Key_Tab);
    EXPECT_FALSE(splitter->Collapsed());

    // Option+Tab opens the location editor; afterwards locations and recordings are read again.
    int edited = 0;
    pane->dialogs.editLocations = [&](std::function<void(const QString&)> closed) {
        ++edited;
        closed(QString());
    };
    QSignalSpy locations(pane, &wMovie::locationsLoaded);
    ASSERT_TRUE(focus(pane->lbMovies));
    QTest::keyClick(pane->lbMovies, Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(edited, 1);
    EXPECT_FALSE(splitter->Collapsed());
    ASSERT_TRUE(waitFor(locations));
}

TEST(MovieInputEnigma1, TabDoesNothingButIsTakenByTheList) {
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box, "enigma1");
    wMovie pane;
    pane.resize(648, 480);
    pane.show();
    ReceiverInfo info;
    info.enigma1 = true;
    pane.initForReceiver(info);
    pane.activateWindow();
    if (!QTest::qWaitForWindowActive(&pane))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    pane.lbMovies->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.lbMovies->hasFocus(); }, 600000));
    QTest::keyClick(pane.lbMovies, Qt::Key_Tab);
    EXPECT_TRUE(pane.lbMovies->hasFocus());
    ReceiverQueue::waitForIdle();
    Dreambox::reset();
}

// The single keys of the movie list, typed with a recording selected.
TEST_F(MovieInputTest, TheListsKeysActOnTheSelectedRecording) {
    load();
    if (!focus(pane->lbMovies))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    pane->lbMovies->setListIndex(rowOf("Tatort"));
    const QString file = pane->movieAt(rowOf("Tatort"))->FileName.section('/', -1);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString call;
    } cases[] = {
        {Qt::Key_V, Qt::NoModifier, "vlc Tatort"},      {Qt::Key_N, Qt::NoModifier, "network Tatort"},
        {Qt::Key_N, Qt::ShiftModifier, "stop network"}, {Qt::Key_D, Qt::NoModifier, "download"},
        {Qt::Key_3, Qt::NoModifier, "3D Tatort"},       {Qt::Key_A, Qt::NoModifier, "audio tracks"},
        {Qt::Key_Q, Qt::NoModifier, "kill " + file},    {Qt::Key_Q, Qt::ShiftModifier, "kill all"},
    };
    for (const auto& c : cases) {
        calls.clear();
        QTest::keyClick(pane->lbMovies, c.key, c.modifiers);
        // Buttons pressed from the keyboard show their press for a moment before they act.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !calls.isEmpty(); }, 600000)) << c.call.toStdString();
        EXPECT_EQ(calls, QStringList{c.call});
    }

    // E opens the description editor of a ".ts" recording.
    calls.clear();
    QTest::keyClick(pane->lbMovies, Qt::Key_E, Qt::ShiftModifier);
    if (file.endsWith(".ts")) {
        EXPECT_EQ(calls, QStringList{"describe Tatort"});
    }

    // Keys for the receiver: zap, standby, the exit key and the volume.
    QTest::keyClick(pane->lbMovies, Qt::Key_Space);
    QTest::keyClick(pane->lbMovies, Qt::Key_Space, Qt::ShiftModifier);
    QTest::keyClick(pane->lbMovies, Qt::Key_Escape);
    QTest::keyClick(pane->lbMovies, Qt::Key_Left, Qt::ShiftModifier);
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(requestsTo("/web/zap").size(), 1);
    EXPECT_EQ(requestsTo("/web/powerstate").size(), 1);
    EXPECT_EQ(requestsTo("/web/remotecontrol?command=174").size(), 1);
    EXPECT_EQ(requestsTo("/web/remotecontrol?command=114").size(), 1); // volume down

    // The Delete key asks before anything is deleted.
    pane->dialogs.askYesNo = [this](const QString& q) {
        questions << q;
        return false;
    };
    QTest::keyClick(pane->lbMovies, Qt::Key_Backspace);
    ASSERT_FALSE(questions.isEmpty());
    EXPECT_TRUE(questions.last().contains("Tatort")) << questions.last().toStdString();

    // R reads the list again; x pops the context menu up.
    QSignalSpy loaded(pane, &wMovie::movieListLoaded);
    QTest::keyClick(pane->lbMovies, Qt::Key_R);
    ASSERT_TRUE(waitFor(loaded));
    MenuCloser menu;
    QTest::keyClick(pane->lbMovies, Qt::Key_X);
    EXPECT_FALSE(menu.texts.isEmpty());
}

// Return or a double click in the location list reads its recordings and moves on to them.
TEST_F(MovieInputTest, ReturnAndDoubleClickInTheLocationsReadTheirRecordings) {
    load();
    if (!focus(pane->lbMovieLocations))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    pane->lbMovieLocations->setListIndex(1);
    QSignalSpy loaded(pane, &wMovie::movieListLoaded);
    QTest::keyClick(pane->lbMovieLocations, Qt::Key_Return);
    ASSERT_TRUE(waitFor(loaded));
    // The reading's info window may take the activation for a moment: the list is the
    // focus of the pane's window.
    EXPECT_EQ(pane->window()->focusWidget(), pane->lbMovies);
    EXPECT_EQ(titles(), QStringList({"Die Alpen von oben", "The Big Bang Theory"}));

    ASSERT_TRUE(focus(pane->lbMovieLocations));
    QTest::mouseClick(pane->lbMovieLocations->viewport(), Qt::LeftButton, Qt::NoModifier,
                      rowCentre(pane->lbMovieLocations, 0));
    EXPECT_EQ(loaded.count(), 1) << "a click only selects";
    QTest::mouseDClick(pane->lbMovieLocations->viewport(), Qt::LeftButton, Qt::NoModifier,
                       rowCentre(pane->lbMovieLocations, 0));
    ASSERT_TRUE(waitFor(loaded, 2));
    EXPECT_EQ(pane->window()->focusWidget(), pane->lbMovies);
    EXPECT_EQ(titles(), QStringList({"Tatort", "Tom & Jerry"}));
}

// A right click in the location heading offers Select All and Edit, as one on the rows does.
TEST_F(MovieInputTest, ARightClickOnTheLocationsOffersSelectAllAndEdit) {
    load();
    QHeaderView* heading = pane->lbMovieLocations->header();
    MenuCloser menu;
    QTest::mouseClick(heading->viewport(), Qt::RightButton, Qt::NoModifier,
                      QPoint(10, heading->height() / 2));
    EXPECT_EQ(menu.texts, QStringList({"Select All", LanguageConstants::kEditShort() + "..."}));
    EXPECT_EQ(pane->lbMovieLocations->SortedColumn(), -1);
}

// A right click on a recording selects it alone, unless it is part of the selection, and pops up
// the context menu; the list is not left waiting for a release.
TEST_F(MovieInputTest, ARightClickOnARecordingSelectsItAndShowsTheMenu) {
    load();
    reloadAllLocations();
    Listbox* list = pane->lbMovies;
    list->setListIndex(rowOf("Tatort"));
    list->setSelected(rowOf("Tom & Jerry"), true);
    {
        MenuCloser menu;
        QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                          rowCentre(list, rowOf("Tom & Jerry")));
        EXPECT_FALSE(menu.texts.isEmpty());
    }
    EXPECT_EQ(list->SelCount(), 2);
    {
        MenuCloser menu;
        QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                          rowCentre(list, rowOf("The Big Bang Theory")));
        EXPECT_FALSE(menu.texts.isEmpty());
    }
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_EQ(list->ListIndex(), rowOf("The Big Bang Theory"));
}

// A click on the drive line empties it at once and reads the drive again on the release.
TEST_F(MovieInputTest, AClickOnTheDriveLineReadsTheDriveAgain) {
    load();
    QSignalSpy drive(pane, &wMovie::driveInfoShown);
    if (pane->stHardDrive->text().isEmpty()) {
        ASSERT_TRUE(waitFor(drive));
    }
    const int before = int(drive.count());
    QTest::mousePress(pane->stHardDrive, Qt::LeftButton);
    EXPECT_TRUE(pane->stHardDrive->text().isEmpty());
    QTest::mouseRelease(pane->stHardDrive, Qt::LeftButton);
    ASSERT_TRUE(waitFor(drive, before + 1));
    EXPECT_TRUE(pane->stHardDrive->text().endsWith("Mounted: /media/hdd"))
        << pane->stHardDrive->text().toStdString();
}

// Return in the search field selects the first recording found and goes to the list.
TEST_F(MovieInputTest, ReturnInTheSearchFieldGoesToTheFirstRecordingFound) {
    load();
    reloadAllLocations();
    TextField* field = pane->ccLiveSearchMovies->efSearch;
    if (!focus(field))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    QTest::keyClicks(field, "the");
    EXPECT_EQ(titles(), QStringList({"The Big Bang Theory"}));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(pane->lbMovies->hasFocus());
    EXPECT_EQ(pane->lbMovies->ListIndex(), 0);
}

// Recordings dropped on another location ask whether to copy or move them there, and on the
// location they are shown from do nothing; files dropped on a location ask to be uploaded there.
TEST_F(MovieInputTest, DropsOnALocationRowAimAtThatLocation) {
    load();
    DropOnRowListbox* list = pane->lbMovieLocations;
    ASSERT_EQ(list->ListCount(), 2);
    const int shown = list->Selected(0) ? 0 : 1;
    const int other = 1 - shown;
    ASSERT_TRUE(list->Selected(shown));
    ASSERT_FALSE(list->Selected(other));
    const QString target = list->RowTag(other).toString();
    ASSERT_FALSE(target.isEmpty());

    QStringList copyOrMove;
    pane->dialogs.askCopyOrMove = [&](const QString& q) {
        copyOrMove << q;
        return 1; // Cancel
    };
    pane->dialogs.askYesNo = [this](const QString& q) {
        questions << q;
        return false;
    };
    QMimeData recordings;
    DragItem::setRawData(recordings, QStringLiteral("dMOV"), QByteArray());
    QTemporaryDir dir;
    const QString file = dir.filePath("Home video.ts");
    ASSERT_TRUE(writeFile(file, QByteArray(100, 'h')));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});

    dropAt(list->viewport(), rowCentre(list, other), &recordings);
    EXPECT_EQ(copyOrMove, QStringList({LanguageConstants::kMoveOrCopyMovie() + ":\r" + target}));
    EXPECT_EQ(list->DisabledDragRow, -1);
    dropAt(list->viewport(), rowCentre(list, shown), &recordings);
    EXPECT_EQ(copyOrMove.size(), 1);
    dropAt(list->viewport(), rowCentre(list, other), &files);
    EXPECT_EQ(questions, QStringList({LanguageConstants::kReallyUploadTo() + "\r" + target}));
}

// The recording under the pointer explains itself while Caps Lock is on as while Shift is held,
// where the display tells Caps Lock; the tip stays while the pointer rests on the row and follows
// it along the row.
TEST_F(MovieInputTest, TheRecordingUnderThePointerExplainsItselfWhileCapsLockIsOn) {
    load();
    const int row = rowOf("Tatort");
    ASSERT_GE(row, 0);
    DropOnRowListbox* list = pane->lbMovies;
    const auto savedReader = Keyboard::capsLockReader();
    const auto restore = qScopeGuard([&] {
        Keyboard::capsLockReader() = savedReader;
        FreeToolTip::hide();
    });
    const QString info = pane->getMovieInfo(*pane->movieAt(row));
    const auto hover = [list](QPoint p) { WindowMouse::hover(list->viewport(), p); };
    const struct {
        std::optional<bool> capsLock;
        bool tip;
    } cases[] = {{true, true}, {false, false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capsLock ? (*c.capsLock ? "on" : "off") : "not known");
        Keyboard::capsLockReader() = [&c] { return c.capsLock; };
        hover(rowCentre(list, row));
        EXPECT_EQ(FreeToolTip::isShown(list), c.tip);
    }
    Keyboard::capsLockReader() = [] { return std::optional<bool>(true); };
    ToolTipProbe::expectTipStays(list->viewport(), rowCentre(list, row), info, hover, true);
}

} // namespace
