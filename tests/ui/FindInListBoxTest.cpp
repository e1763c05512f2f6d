/*
 * Drives the find bar of a list together with its two small controls, the previous/next arrows and
 * the clear button. The fixture opens the bar through the list's own Find command, as the program
 * would, and then sets the search text or calls the key handler directly. Results are read from
 * the list's selection, the hit label and the global beep count. The last two tests use the
 * controls alone, without a list or a bar.
 */
#include "ui/wFindInListBox.h"

#include <QTest>

#include <gtest/gtest.h>

#include "core/GlobalsState.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "ui/DropOnRowListbox.h"
#include "ui/PrevNextClass.h"
#include "ui/SearchClearCanvas.h"

namespace {

struct FindFixture : ::testing::Test {
    QWidget window;
    DropOnRowListbox* lb = nullptr;
    // Becomes null by itself once the bar is deleted, which lets TearDown and the Return test tell
    // a closed bar from an open one.
    QPointer<wFindInListBox> bar;

    void SetUp() override {
        Beep::resetCount();
        window.resize(739, 300);
        lb = new DropOnRowListbox(&window);
        lb->resize(300, 200);
        // "alpha" matches rows 0 and 2, and "beta" or "bet" only row 1, so stepping between hits
        // has to skip a row.
        for (const char* n : {"Alpha", "beta", "ALPHABET"})
            lb->AddRow(n);
        window.show();
        // Set before the Find command, so that the bar searches the first column.
        lb->SearchColumn = 0;
        ASSERT_TRUE(lb->_EditFind_Action());
        bar = wFindInListBox::instance();
        ASSERT_TRUE(bar);
        EXPECT_TRUE(Globals::state().wFindInListBoxIsOpen);
    }
    void TearDown() override {
        if (bar)
            bar->close();
        QCoreApplication::processEvents();
    }
    // Changing the text is enough to start a search; no key event is needed.
    void type(const QString& text) { bar->efSearchText->setText(text); }
    void key(const QString& k) { bar->efSearchText_KeyDown(k); }
};

TEST_F(FindFixture, CountsSelectsAndStepsWithoutWrapping) {
    type("alpha");
    EXPECT_TRUE(bar->lHits->isVisibleTo(bar));
    EXPECT_EQ(bar->lHits->Text(), "Hits 2");
    EXPECT_EQ(lb->ListIndex(), 0);
    // "alpha" has five characters, so 5 is the end of the text. Only there does the right key step
    // to the next hit, and only at 0 does the left key step back.
    bar->efSearchText->setCursorPosition(5);
    key(QString(QChar(29))); // right at the end of the text
    EXPECT_EQ(lb->ListIndex(), 2);
    key(QString(QChar(29))); // start 3: no row tested, a beep, selection stays
    EXPECT_EQ(lb->ListIndex(), 2);
    EXPECT_EQ(Beep::count(), 1);

    bar->efSearchText->setCursorPosition(0);
    key(QString(QChar(28))); // left at offset 0: rows 1 and 0
    EXPECT_EQ(lb->ListIndex(), 0);
    key(QString(QChar(28))); // start -1: nothing, no beep
    EXPECT_EQ(lb->ListIndex(), 0);
    EXPECT_EQ(Beep::count(), 1);
}

TEST_F(FindFixture, CursorKeysInsideTheTextDoNotStep) {
    type("alpha");
    // Position 2 is neither end of the text, so both keys are left to the caret and the hit at row
    // 0 stays selected.
    bar->efSearchText->setCursorPosition(2);
    key(QString(QChar(29)));
    key(QString(QChar(28)));
    EXPECT_EQ(lb->ListIndex(), 0);
}

TEST_F(FindFixture, LeftFromRowOneWithoutEarlierMatchIsSilent) {
    type("beta");
    EXPECT_EQ(lb->ListIndex(), 1);
    // Stepping left is silent without a hit, unlike stepping right, which beeps when it finds no
    // further row.
    bar->Canvas1_ActionLeft(); // start row 0: no match, no beep
    EXPECT_EQ(lb->ListIndex(), 1);
    EXPECT_EQ(Beep::count(), 0);
}

TEST_F(FindFixture, NoHitHidesTheCountAndClearsTheSelection) {
    type("alpha");
    type("zzz");
    EXPECT_FALSE(bar->lHits->isVisibleTo(bar));
    EXPECT_EQ(lb->ListIndex(), -1);
    EXPECT_EQ(Beep::count(), 0);
    type("bet");
    EXPECT_EQ(lb->ListIndex(), 1);
    // The clear button empties the field: no count, no selection.
    QTest::mousePress(bar->cClearSearchField, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(bar->cClearSearchField, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(bar->efSearchText->Text().isEmpty());
    EXPECT_EQ(lb->ListIndex(), -1);
}

TEST_F(FindFixture, ArrowsWithoutSelectionAndFindNext) {
    type("alpha");
    lb->setListIndex(-1);
    bar->Canvas1_ActionLeft(); // start -2: nothing
    EXPECT_EQ(lb->ListIndex(), -1);
    // Without a selection the index is -1, so the next row to test is -1 + 1 = 0.
    bar->Canvas1_ActionRight(); // from row 0
    EXPECT_EQ(lb->ListIndex(), 0);
    EXPECT_TRUE(bar->_EditFindNext_Action());
    EXPECT_EQ(lb->ListIndex(), 2);
    type("");
    EXPECT_TRUE(bar->_EditFindNext_Action()); // handled even with nothing to find
}

TEST_F(FindFixture, ReturnClosesTheBar) {
    key(QString(QChar(13)));
    // The bar goes away only once events are processed; until then the pointer would still be set.
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar);
    EXPECT_FALSE(Globals::state().wFindInListBoxIsOpen);
}

TEST(PrevNext, HalvesDecideBySideOfThePress) {
    QWidget host;
    auto* arrows = new PrevNextClass(&host);
    arrows->resize(43, 18);
    host.show();
    int left = 0, right = 0;
    QObject::connect(arrows, &PrevNextClass::ActionLeft, [&] { ++left; });
    QObject::connect(arrows, &PrevNextClass::ActionRight, [&] { ++right; });
    // The control is 43 pixels wide, so x = 21 is the last pixel of the left half and x = 22 the
    // first of the right. The press picks the side and the release fires the signal, wherever it
    // happens.
    QTest::mousePress(arrows, Qt::LeftButton, {}, QPoint(21, 5));
    EXPECT_EQ(arrows->State(), 1);
    EXPECT_EQ(left, 0);                                             // nothing on the press
    QTest::mouseRelease(arrows, Qt::LeftButton, {}, QPoint(40, 5)); // released over the right half
    EXPECT_EQ(left, 1);
    EXPECT_EQ(arrows->State(), 0);
    QTest::mousePress(arrows, Qt::LeftButton, {}, QPoint(22, 5));
    QTest::mouseRelease(arrows, Qt::LeftButton, {}, QPoint(22, 5));
    EXPECT_EQ(right, 1);
}

TEST(SearchClear, ActionOnThePressOnly) {
    SearchClearCanvas c;
    c.resize(23, 22);
    c.show();
    int actions = 0;
    QObject::connect(&c, &SearchClearCanvas::Action, [&] { ++actions; });
    QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(c.Value);
    // The release lies outside the 23 x 22 control: it still resets Value but fires no second
    // Action.
    QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(c.Value);
}

} // namespace
