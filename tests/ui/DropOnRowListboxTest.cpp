/*
 * Checks how the list turns a pointer position into a drop target, and how it handles drags, keys,
 * searches and row heights. The drag tests send Qt drag events by hand to the viewport of a
 * five-row list, with a second list registered as the drag's source, and read the outcome from
 * signal spies, a recorded callback and the indicator getters. The source is static state of the
 * class and preferences and the beep count are global too, so the fixtures set them anew before a
 * test. The remaining tests call the public methods directly or send keys and clicks through
 * QTest.
 */
#include "ui/DropOnRowListbox.h"

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/QuarnPrefs.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DragItem.h"

namespace {

// Rows are 16 pixels high here, so y = 20 lies 4 pixels into row 1 and counts as its upper half,
// while y = 8 is the first pixel of row 0's lower half. Scrolling adds to the row: y = 3 with two
// rows scrolled away gives row 2.
TEST(DropTarget, RowAndHalfFromThePointer) {
    struct Case {
        double y;
        int scroll;
        int count;
        // r is the row worked out from the pointer and the scroll position; row is the same number
        // until r reaches count, then -1. With y = 81 and five rows, r is 81 / 16 = 5 and row is
        // -1.
        int r, row;
        bool between;
    } cases[] = {
        {0, 0, 5, 0, 0, true},           // top of row 0
        {7.9, 0, 5, 0, 0, true},         // still the upper half
        {8, 0, 5, 0, 0, false},          // lower half
        {20, 0, 5, 1, 1, true},          // upper half of row 1
        {16 * 5 + 1, 0, 5, 5, -1, true}, // below the last row
        {3, 2, 5, 2, 2, true},           // scrolled by two rows
        {0, 0, 0, 0, -1, true},          // empty list
    };
    for (const auto& c : cases) {
        const auto t = DropOnRowListbox::dropTargetAt(c.y, 16, c.scroll, c.count);
        EXPECT_EQ(t.r, c.r) << c.y;
        EXPECT_EQ(t.row, c.row) << c.y;
        EXPECT_EQ(t.between, c.between) << c.y;
    }
}

struct DropFixture : ::testing::Test {
    DropOnRowListbox lb;
    DropOnRowListbox other;
    QMimeData rows; // what another list drags
    QSignalSpy* overRow = nullptr;
    QSignalSpy* dropped = nullptr;
    // Row and half of each onDragOver call, in order; true stands for the upper half or the space
    // below the last row.
    QList<std::tuple<int, bool>> dragOvers;

    void SetUp() override {
        QuarnPrefs::reset();
        lb.setObjectName("lbTest");
        // Leaves room for eight rows while five are added, so that a pointer can stand below the
        // last row and still be inside the viewport.
        lb.resize(200, 16 * 8 + 4);
        lb.show();
        lb.open();
        for (const char* n : {"a", "b", "c", "d", "e"})
            lb.AddRow(n);
        lb.AcceptRawDataDrop("inDr");
        // The type must be the one registered on the line above, or the list would have no reason
        // to take this drag.
        DragItem::setRawData(rows, "inDr", "x");
        // Makes the drag come from another list. With lb itself as the source it would be a self
        // drop, which is ignored by default.
        DropOnRowListbox::StartListbox(&other);
        // Returning false leaves the move to the list: the tests still see it accepted and
        // DragOverRow emitted.
        lb.onDragOver = [this](int, int, const QMimeData*, int row, bool between, int) {
            dragOvers << std::make_tuple(row, between);
            return false;
        };
        overRow = new QSignalSpy(&lb, &DropOnRowListbox::DragOverRow);
        dropped = new QSignalSpy(&lb, &DropOnRowListbox::DropObject);
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // A drag a test left over the list ends before the list goes: until then Qt sends drag
        // events to it, also a later test's.
        QDragLeaveEvent leave;
        QApplication::sendEvent(lb.viewport(), &leave);
        delete overRow;
        delete dropped;
        // The source pointer is static and outlives the fixture, so it must not go on pointing at
        // a list that is about to be destroyed.
        DropOnRowListbox::StartListbox(nullptr);
    }
    // Drag events reach the widget that accepted the drag's enter event.
    void enter(const QMimeData* mime) {
        // A null mime stands for the fixture's own rows. The enter point stays the same whatever y
        // the following event has, and entering adds nothing to dragOvers: two moves leave two
        // entries.
        QDragEnterEvent ev(QPoint(20, 2), Qt::CopyAction, mime ? mime : &rows, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(lb.viewport(), &ev);
    }
    // Sends an enter and then a move at yRows, which is a viewport position in pixels and not a
    // row number. Returns whether the list accepted the move.
    bool move(int yRows, const QMimeData* mime = nullptr) {
        enter(mime);
        QDragMoveEvent ev(QPoint(20, yRows), Qt::CopyAction, mime ? mime : &rows, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(lb.viewport(), &ev);
        return ev.isAccepted();
    }
    // Sends no move of its own, so a test first calls move() with the same y to set the target
    // that the drop reports.
    void drop(int yRows, const QMimeData* mime = nullptr) {
        enter(mime);
        QDropEvent ev(QPointF(20, yRows), Qt::CopyAction, mime ? mime : &rows, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(lb.viewport(), &ev);
    }
};

TEST_F(DropFixture, IndicatorChangesOnlyWithRowOrHalfAndDropGetsTheLastTarget) {
    ASSERT_EQ(lb.DefaultRowHeight(), 16);
    EXPECT_TRUE(move(20)); // row 1, upper half
    EXPECT_TRUE(move(21)); // same half: no indicator change
    ASSERT_EQ(overRow->count(), 1);
    EXPECT_EQ(overRow->at(0).at(0).toInt(), 1);
    EXPECT_TRUE(overRow->at(0).at(1).toBool());
    EXPECT_EQ(lb.indicatorKind(), 1); // UseLine only: a line
    // The indicator is placed in the coordinates of the list, not of its viewport: row 1 starts at
    // 16, plus the viewport's offset from the top.
    EXPECT_EQ(lb.indicatorY(), 16 + lb.viewport()->geometry().top());
    ASSERT_EQ(dragOvers.size(), 2);
    EXPECT_EQ(dragOvers[1], std::make_tuple(1, true));

    // y = 28 lies 12 pixels into row 1. The row is the same as before, and the change of half
    // alone brings the second signal.
    move(28); // lower half of row 1
    EXPECT_EQ(overRow->count(), 2);
    drop(28);
    ASSERT_EQ(dropped->count(), 1);
    // Arguments 1, 2 and 3 of DropObject are the row, the half and the source list.
    EXPECT_EQ(dropped->at(0).at(1).toInt(), 1);
    EXPECT_FALSE(dropped->at(0).at(2).toBool());
    EXPECT_EQ(dropped->at(0).at(3).value<DropOnRowListbox*>(), &other);
    EXPECT_EQ(DropOnRowListbox::DragedFrom(), nullptr); // a handled drop clears the source
    EXPECT_EQ(lb.indicatorKind(), 0);
}

TEST_F(DropFixture, BelowTheLastRowEveryNotificationCountsAndTheTargetIsMinusOne) {
    lb.ChangeListindex = true;
    lb.setListIndex(2);
    // 98 / 16 and 99 / 16 both give r = 6, past the five rows. Although the target is the same
    // twice, both moves are reported.
    move(16 * 6 + 2);
    move(16 * 6 + 3);
    ASSERT_EQ(overRow->count(), 2); // r (6) never equals the stored -1
    EXPECT_EQ(overRow->at(1).at(0).toInt(), -1);
    EXPECT_EQ(lb.ListIndex(), -1);                                        // the selection follows the target
    EXPECT_EQ(lb.indicatorY(), 16 * 5 + lb.viewport()->geometry().top()); // just below the last row
    drop(16 * 6 + 3);
    EXPECT_EQ(dropped->at(0).at(1).toInt(), -1);
}

TEST_F(DropFixture, FrameAndLineTogether) {
    lb.UseFrame = true;
    // y = 50 is 2 pixels into row 3 and y = 60 is 12 pixels into it. The indicator kind is 1 for a
    // line, 2 for a frame and 0 for none.
    move(3 * 16 + 2); // upper half: line
    EXPECT_EQ(lb.indicatorKind(), 1);
    move(3 * 16 + 12); // lower half: frame
    EXPECT_EQ(lb.indicatorKind(), 2);
}

TEST_F(DropFixture, SelfDropNeedsAllowSelfDrop) {
    DropOnRowListbox::StartListbox(&lb);
    EXPECT_TRUE(move(20)); // answered false: accepted, but no event and no indicator
    EXPECT_EQ(overRow->count(), 0);
    EXPECT_TRUE(dragOvers.isEmpty());
    drop(20);
    EXPECT_EQ(dropped->count(), 0);
    EXPECT_EQ(DropOnRowListbox::DragedFrom(), &lb); // stays set

    lb.AllowSelfDrop = true;
    // The refused drop above left lb as the source, so this is again a self drop without another
    // StartListbox call.
    move(20);
    drop(20);
    ASSERT_EQ(dropped->count(), 1);
    EXPECT_EQ(dropped->at(0).at(3).value<DropOnRowListbox*>(), &lb);
}

TEST_F(DropFixture, FilesAreRefusedUnlessTheListIsDisabled) {
    lb.AcceptFileDrop();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.ts")});
    EXPECT_FALSE(move(20, &files));
    EXPECT_EQ(overRow->count(), 0);
    EXPECT_TRUE(dragOvers.isEmpty());

    lb.Disabled = true;
    EXPECT_TRUE(move(40, &files));
    ASSERT_EQ(dragOvers.size(), 1);
    // y = 40 would be row 2 by the usual sum, yet the disabled list reports row 0 and the lower
    // half for it.
    EXPECT_EQ(dragOvers[0], std::make_tuple(0, false));
    drop(40, &files);
    ASSERT_EQ(dropped->count(), 1);
    EXPECT_EQ(dropped->at(0).at(1).toInt(), 0);
    // The dragged files have no source list, so the argument is null even though other is still
    // registered.
    EXPECT_EQ(dropped->at(0).at(3).value<DropOnRowListbox*>(), nullptr);
    EXPECT_EQ(DropOnRowListbox::DragedFrom(), &other); // a disabled list leaves the source
}

TEST_F(DropFixture, NearTheBottomEdgeTheListScrollsDown) {
    for (int i = 0; i < 30; ++i)
        lb.AddRow(QString::number(i));
    const int vh = lb.viewport()->height();
    const int before = lb.ScrollPosition();
    // The 35 rows are far taller than the viewport. Each move this close to the bottom edge
    // scrolls one row further, and ScrollPosition counts rows, hence the 2.
    move(vh - 2);
    move(vh - 3);
    EXPECT_EQ(lb.ScrollPosition(), before + 2);
}

struct ListFixture : ::testing::Test {
    DropOnRowListbox lb;
    void SetUp() override {
        QuarnPrefs::reset();
        Beep::resetCount();
        lb.setObjectName("lbKeys");
        lb.resize(200, 200);
        lb.show();
        lb.open();
    }
};

TEST_F(ListFixture, HomeAndEndSelectWithoutKeyDown) {
    for (const char* n : {"a", "b", "c"})
        lb.AddRow(n);
    // The rows are now a, x, b, c. End is expected to select row 1, the row added last, and not
    // row 3 at the bottom.
    lb.InsertRow(1, "x"); // the row added last
    QStringList keys;
    lb.onKeyDown = [&](const QString& k) {
        keys << k;
        return false;
    };
    lb.setFocus();
    QTest::keyClick(&lb, Qt::Key_End);
    EXPECT_EQ(lb.ListIndex(), 1);
    QTest::keyClick(&lb, Qt::Key_Home);
    EXPECT_EQ(lb.ListIndex(), 0);
    EXPECT_TRUE(keys.isEmpty());
    QTest::keyClick(&lb, Qt::Key_Down);
    // Character 31 is the key text of the down arrow. The handler answers false, so the list still
    // moves the selection from row 0 to row 1.
    EXPECT_EQ(keys, QStringList{QString(QChar(31))});
    EXPECT_EQ(lb.ListIndex(), 1);
}

TEST_F(ListFixture, ListIndexHasChangedOnlyWhenTheIndexDiffersFromTheLastOne) {
    for (const char* n : {"a", "b", "c"})
        lb.AddRow(n);
    QSignalSpy changed(&lb, &DropOnRowListbox::ListIndexHasChanged);
    QSignalSpy change(&lb, &Listbox::Change);
    // Selecting row 0 is a change from no selection, so Change fires, but the remembered index is
    // already 0 and ListIndexHasChanged stays quiet.
    lb.setListIndex(0); // LastUsedListIndex starts at 0
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    lb.setListIndex(2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
}

TEST_F(ListFixture, SelectionStringJoinsRowNumbers) {
    lb.setSelectionType(Listbox::SelectionMultiple);
    for (int i = 0; i < 120; ++i)
        lb.AddRow(QString::number(i));
    EXPECT_EQ(lb.SelectionString(), "");
    // The numbers are joined without a separator: rows 1 and 12 give "1" + "12" = "112", the same
    // text as row 112 alone.
    lb.setSelected(1, true);
    lb.setSelected(12, true);
    EXPECT_EQ(lb.SelectionString(), "112");
    lb.setListIndex(112);
    EXPECT_EQ(lb.SelectionString(), "112");
}

TEST_F(ListFixture, SearchByTypeStepsAndBeepsWithoutHit) {
    for (const char* n : {"Das Erste", "ZDF", "erste HD"})
        lb.AddRow(n);
    // The search ignores case and looks anywhere in the text. A hit sets SearchStart to the row
    // after it (0 to 1, then 2 to 3); from 3 no row is left, so the selection is cleared, it beeps
    // and SearchStart stays.
    lb.SearchText = "erste";
    lb.Search(0);
    EXPECT_EQ(lb.ListIndex(), 0);
    EXPECT_EQ(lb.SearchStart, 1);
    lb.Search(0);
    EXPECT_EQ(lb.ListIndex(), 2);
    lb.Search(0);
    EXPECT_EQ(lb.ListIndex(), -1);
    EXPECT_EQ(Beep::count(), 1);
    EXPECT_EQ(lb.SearchStart, 3);

    // The failed search left SearchStart behind the last row, so it must go back to 0 before
    // another search can hit. "Das Erste" only contains the text; "erste HD" begins with it.
    lb.SearchStart = 0;
    lb.SearchType = 1; // begins with
    lb.Search(0);
    EXPECT_EQ(lb.ListIndex(), 2);
    lb.SearchStart = 0;
    lb.SearchType = 2; // matches nothing
    lb.Search(0);
    EXPECT_EQ(lb.ListIndex(), -1);
    EXPECT_EQ(Beep::count(), 2);
}

TEST(DropOnRowListboxRows, RowHeightLimitsAndSharedPreference) {
    QuarnPrefs::reset();
    {
        DropOnRowListbox lb;
        lb.setObjectName("lbBouquets");
        // The offsets add to the defaults: the height becomes 16 + 2 = 18 and the text size 13.
        // The text stays 5 below the height, as 8 and 3 show further down.
        lb.RowHeigtOffset = 2;
        lb.RowTextSizeOffset = 2;
        lb.open();
        EXPECT_EQ(lb.DefaultRowHeight(), 18);
        EXPECT_DOUBLE_EQ(lb.TextSize(), 13);
        // Sixty steps are more than the range holds, so the height stops at its limits: 50 going
        // up, 8 going down.
        for (int i = 0; i < 60; ++i)
            lb._TextsizeBigger_Action();
        EXPECT_EQ(lb.DefaultRowHeight(), 50);
        for (int i = 0; i < 60; ++i)
            lb._TextsizeSmaller_Action();
        EXPECT_EQ(lb.DefaultRowHeight(), 8);
        EXPECT_DOUBLE_EQ(lb.TextSize(), 3);
        lb._TextsizeBigger_Action();
        lb.close();
    }
    // The key is the object name followed by "TextSize", but the value is the row height: one step
    // up from 8.
    EXPECT_EQ(QuarnPrefs::GetPref(QString("lbBouquetsTextSize"), 0), 9);
    // Another list of the same name opens with the stored height; a stored 60 is taken as it is.
    QuarnPrefs::SetPref(QString("lbBouquetsTextSize"), 60);
    DropOnRowListbox again;
    again.setObjectName("lbBouquets");
    again.open();
    EXPECT_EQ(again.DefaultRowHeight(), 60);
    // The limit applies to the step and not to the stored value, so a step up from 60 ends at 50.
    again._TextsizeBigger_Action();
    EXPECT_EQ(again.DefaultRowHeight(), 50);
}

TEST(DropOnRowListboxRows, MenuCommandsGoToTheOwner) {
    DropOnRowListbox lb;
    EXPECT_FALSE(lb._EditCopy_Action()); // nobody handles it: the command goes on
    lb.onCopyAction = [] { return true; };
    EXPECT_TRUE(lb._EditCopy_Action());
    QSignalSpy info(&lb, &DropOnRowListbox::InfoAction);
    EXPECT_TRUE(lb._ToolsInfo_Action());
    EXPECT_EQ(info.count(), 1);
    lb.DontUseFindInListBox = true;
    EXPECT_FALSE(lb._EditFind_Action());
}

TEST(DropOnRowListboxRows, DoubleClickCarriesTheLastClickedColumn) {
    DropOnRowListbox lb;
    lb.resize(300, 200);
    lb.setColumnCount(2);
    lb.setColumnWidths("100,*");
    lb.show();
    lb.AddRow(QStringList{"a", "b"});
    QSignalSpy dbl(&lb, &DropOnRowListbox::DoubleClick);
    // Taking the cell's rectangle from the view keeps the click in column 1 whatever width the "*"
    // column gets.
    const QRect cell = lb.visualRect(lb.model()->index(0, 1));
    QTest::mouseClick(lb.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(lb.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_GE(dbl.count(), 1);
    EXPECT_EQ(dbl.last().at(0).toInt(), 0);
    EXPECT_EQ(dbl.last().at(1).toInt(), 1);
}

} // namespace
