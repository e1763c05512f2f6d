// The Movies pane's location list on an Enigma2 receiver keeps the room it had when another
// receiver came and went: one added and removed in the Preferences, or an Enigma1 receiver chosen
// for a while, whose recordings have no locations. Nor does the quit keep the room such a receiver
// took away as the list's own.
#include "AppWithReceiver.h"
#include "mainwindow/MenuBar1.h"
#include "movies/wMovie.h"
#include "platform/ui/BevelButton.h"
#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"
#include "support/WindowMouse.h"
#include "tools/wPreferences.h"
#include "ui/BevelButtons.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/DropOnRowListbox.h"
#include "ui/PictureButtons.h"
#include "ui/SlideRectControl.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>

#include <functional>

namespace {

class MovieLocationListTest : public AppWithReceiver {
public:
    wMovie* moviesShown() {
        auto* movies = pane<wMovie>(wMain::instance(), wMain::Movies);
        AppMainWindow::setToolsPanelValue(wMain::Movies);
        settle();
        return movies;
    }
    wPreferences* boxesShown() {
        wMain::instance()->showBoxesPage();
        settle();
        return wMain::instance()->findChild<wPreferences*>();
    }
    // The question about removing the receiver answered with its action button, Yes.
    void removeChosenReceiver(wPreferences* prefs) {
        messageGuard.stop();
        QTimer yes;
        yes.setInterval(20);
        QObject::connect(&yes, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            messages << box->text();
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::AcceptRole) {
                    yes.stop();
                    WindowMouse::click(b);
                    return;
                }
        });
        yes.start();
        WindowMouse::click(prefs->bbRemoveBox);
        yes.stop();
        messageGuard.start();
        settle();
    }
};

struct ReceiverComing {
    const char* what;
    std::function<void(MovieLocationListTest&)> comeAndGo;
};

void PrintTo(const ReceiverComing& c, std::ostream* os) {
    *os << c.what;
}

class ReceiverComesAndGoes : public MovieLocationListTest,
                             public ::testing::WithParamInterface<ReceiverComing> {};

TEST_P(ReceiverComesAndGoes, TheLocationListKeepsItsWidth) {
    wMovie* movies = moviesShown();
    ASSERT_TRUE(movies);
    DropOnRowListbox* list = movies->lbMovieLocations;
    ASSERT_TRUE(Dreambox::isEnigma2());
    const int width = list->width();
    ASSERT_GT(width, 3);
    ASSERT_TRUE(list->isVisible());
    ASSERT_TRUE(list->isEnabled());

    GetParam().comeAndGo(*this);
    ASSERT_EQ(Dreambox::state().BoxName, "Layout receiver");
    ASSERT_TRUE(Dreambox::isEnigma2());

    moviesShown();
    EXPECT_EQ(list->width(), width);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(movies->bbToggleLocations->Value()) << "the toggle shows the list shut";
    WindowMouse::click(movies->bbRefreshMovielist);
    settle();
    EXPECT_EQ(list->width(), width);
    EXPECT_TRUE(list->isVisible());
}

// An Enigma1 receiver chosen for a while, as from the Box menu.
void chooseAnEnigma1Receiver() {
    BoxesTable& table = BoxesTable::instance();
    QStringList cells = table.Row(0);
    cells[BoxesPrefs::Name] = QStringLiteral("Old receiver");
    cells[BoxesPrefs::OS] = QStringLiteral("enigma1");
    table.AddRow(cells);
    table.setListIndex(table.ListCount() - 1);
    settle();
}

INSTANTIATE_TEST_SUITE_P(MovieLocations, ReceiverComesAndGoes,
                         ::testing::Values(
                             // A receiver added is of no known kind until it is checked.
                             ReceiverComing{"AddedAndRemovedInThePreferences",
                                            [](MovieLocationListTest& t) {
                                                wPreferences* prefs = t.boxesShown();
                                                ASSERT_TRUE(prefs);
                                                const int before = BoxesTable::instance().ListCount();
                                                WindowMouse::click(prefs->bbAddBox);
                                                settle();
                                                ASSERT_EQ(BoxesTable::instance().ListCount(), before + 1);
                                                ASSERT_EQ(BoxesTable::instance().ListIndex(), before);
                                                t.removeChosenReceiver(prefs);
                                                ASSERT_EQ(BoxesTable::instance().ListCount(), before);
                                            }},
                             ReceiverComing{"AnEnigma1ReceiverChosenAndRemoved",
                                            [](MovieLocationListTest& t) {
                                                chooseAnEnigma1Receiver();
                                                ASSERT_TRUE(Dreambox::isEnigma1());
                                                // Its Movies pane shows no locations.
                                                wMovie* movies = t.moviesShown();
                                                EXPECT_FALSE(movies->lbMovieLocations->isVisible());
                                                t.removeChosenReceiver(t.boxesShown());
                                            }}),
                         [](const ::testing::TestParamInfo<ReceiverComing>& info) {
                             return std::string(info.param.what);
                         });

// The quit keeps the list's place, not the room an Enigma1 receiver chosen then took away: the
// next start on the Enigma2 receiver shows the list as it was.
TEST_F(MovieLocationListTest, AQuitWhileAnEnigma1ReceiverIsChosenKeepsTheListsPlace) {
    wMovie* movies = moviesShown();
    ASSERT_TRUE(movies);
    const int place = movies->SlideRectControlMovieHorizontal->x();
    ASSERT_GT(movies->lbMovieLocations->width(), 3);
    chooseAnEnigma1Receiver();
    ASSERT_TRUE(Dreambox::isEnigma1());
    ASSERT_FALSE(movies->lbMovieLocations->isVisible());

    boxesShown()->cbWarnBeforeQuit->setValue(false);
    bool quitAsked = false;
    wMain::hooks().quitApplication = [&] { quitAsked = true; };
    MenuBar1::item(AppMainWindow::menuBar(), "FileQuit")->trigger();
    ASSERT_TRUE(quitAsked);
    // What the program does when its event loop ends, up to writing the preferences.
    AppMainWindow::closeForQuit();
    EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("SlideRectControlMovieHorizontal"), -1), place);
}

} // namespace
