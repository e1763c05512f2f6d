/*
 * Exercises the Listbox widget through its calls, its signals and synthetic mouse, key and drag
 * events. The fixture gives each test a new, visible list, whose rows are read back in display
 * order. The owner takes part in two ways: signals tell it what happened or ask it for child rows,
 * while the on... callbacks return a bool that decides whether the list goes on with its own
 * handling. Some work, such as fitting a column to its content, is done only when events are
 * processed, so tests run the event loop before they check it.
 */
#include "platform/ui/Listbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <QSignalSpy>
#include <QClipboard>
#include <QTest>
#include <memory>

#include <gtest/gtest.h>

namespace {

struct ListboxFixture : ::testing::Test {
    Listbox lb;
    void SetUp() override {
        // Column widths and click positions depend on the viewport, so the list gets its size and
        // its first layout before a test starts.
        lb.resize(300, 200);
        lb.show();
        QCoreApplication::processEvents();
    }
    void fill(const QStringList& names) {
        for (const QString& n : names)
            lb.AddRow(n);
    }
    // Reads one column from top to bottom, so a single comparison checks the order and the number
    // of rows together.
    QStringList column(int c) const {
        QStringList out;
        for (int i = 0; i < lb.ListCount(); ++i)
            out << lb.Cell(i, c);
        return out;
    }
};

TEST_F(ListboxFixture, CellsTagsAndWholeRowText) {
    lb.setColumnCount(3);
    lb.AddRow(QStringList{"ZDF", "19.2E"});
    lb.setCell(0, 2, "ref");
    // Column -1 stands for the whole row, its cells joined by tabs. Writing to it splits at the
    // tabs again, so "a\tb\tc" puts "b" in cell 1.
    EXPECT_EQ(lb.Cell(0, -1), "ZDF\t19.2E\tref");
    lb.setCell(0, -1, "a\tb\tc");
    EXPECT_EQ(lb.Cell(0, 1), "b");
    EXPECT_EQ(lb.Cell(5, 0), QString()); // a row that is not there reads empty
    lb.setRowTag(0, 42);
    lb.setCellTag(0, 1, QString("x"));
    EXPECT_EQ(lb.RowTag(0).toInt(), 42);
    EXPECT_EQ(lb.CellTag(0, 1).toString(), "x");
    EXPECT_FALSE(lb.CellTag(0, 2).isValid());
    EXPECT_EQ(lb.LastIndex(), 0);
}

TEST_F(ListboxFixture, CellSettingsOutsideTheRowsReadAsDefaultsAndAreNotKept) {
    lb.setColumnCount(2);
    lb.setColumnType(1, Listbox::TypeCheckbox);
    lb.AddRow(QStringList{"ZDF", ""});
    // With one row in the list, row -1 lies before it and row 1 just past it. Column -1 means the
    // whole row for text, but names no cell for these settings.
    for (const auto& [row, column] : {std::pair{-1, 0}, {1, 0}, {0, -1}}) {
        lb.setCellTag(row, column, 7);
        lb.setCellCheck(row, column, true);
        lb.setCellBold(row, column, true);
        lb.setCellItalic(row, column, true);
        lb.setCellAlignment(row, column, Listbox::AlignRight);
        lb.setCellType(row, column, Listbox::TypeEditable);
        EXPECT_FALSE(lb.CellTag(row, column).isValid()) << row << "," << column;
        EXPECT_FALSE(lb.CellCheck(row, column)) << row << "," << column;
        EXPECT_FALSE(lb.CellBold(row, column)) << row << "," << column;
        EXPECT_FALSE(lb.CellItalic(row, column)) << row << "," << column;
        EXPECT_EQ(lb.CellAlignment(row, column), Listbox::AlignDefault) << row << "," << column;
    }
    EXPECT_EQ(lb.CellType(1, 1), Listbox::TypeDefault) << "a row that is not there has no column type";
    EXPECT_EQ(lb.CellType(0, 1), Listbox::TypeCheckbox) << "a cell without its own type takes the column's";
    // On a cell that exists the settings are kept: bold does not bring italic with it, and the
    // cell's own type wins over the checkbox type of its column.
    lb.setCellBold(0, 1, true);
    lb.setCellType(0, 1, Listbox::TypeEditable);
    EXPECT_TRUE(lb.CellBold(0, 1));
    EXPECT_FALSE(lb.CellItalic(0, 1));
    EXPECT_EQ(lb.CellType(0, 1), Listbox::TypeEditable);
}

TEST_F(ListboxFixture, ColumnWidthsFollowTheWidthText) {
    lb.setColumnCount(4);
    // Plain numbers are pixels, the blank entry takes what the others leave, and 0% hides its
    // column. The third column therefore gets the viewport width less 90 and 60.
    lb.setColumnWidths("90, 60, , 0%");
    const int avail = lb.viewport()->width();
    EXPECT_EQ(lb.ColumnWidth(0), 90);
    EXPECT_EQ(lb.ColumnWidth(1), 60);
    EXPECT_EQ(lb.ColumnWidth(2), avail - 150);
    EXPECT_EQ(lb.ColumnWidth(3), 0);

    lb.setColumnCount(2);
    lb.setColumnWidths("50%,*");
    EXPECT_EQ(lb.ColumnWidth(0), avail / 2);
    // An odd width cannot be halved evenly: 299 gives 149 and leaves 150, so one pixel of
    // difference is allowed.
    EXPECT_NEAR(lb.ColumnWidth(1), avail - avail / 2, 1);
    EXPECT_EQ(lb.ColumnWidths(), "50%,*");

    lb.setColumnWidths("130, 1*");
    // After a resize the fixed column keeps its 130 pixels and the share column alone takes up the
    // change.
    lb.resize(500, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(lb.ColumnWidth(0), 130);
    EXPECT_EQ(lb.ColumnWidth(1), lb.viewport()->width() - 130);
}

// A date column narrower than its dates grows to them, once the rows are in, and the share
// column gives the room; a hidden column stays hidden, and a column wide enough keeps its width.
TEST_F(ListboxFixture, AColumnThatFitsItsContentShowsItsWidestText) {
    lb.setColumnCount(4);
    lb.setColumnWidths("40, *, 0, 200");
    // The three columns stand for three cases: 0 is too narrow for its dates, 2 is hidden although
    // it holds a date, and 3 is already wide enough.
    for (int c : {0, 2, 3})
        lb.setColumnFitsContent(c);
    const QString date = "Wednesday, 16 December 2026 20:15";
    lb.AddRow(QStringList{date, "Tatort", date, "18:55"});
    lb.AddRow(QStringList{"17.12", "Tagesschau", "", "20:00"});
    // The date is measured in bold, so the width asked for leaves room for bold text too.
    QFont bold = lb.font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(date);
    const int avail = lb.viewport()->width();
    EXPECT_EQ(lb.ColumnWidth(0), 40) << "measured once the filling is done";
    QCoreApplication::processEvents();
    EXPECT_GE(lb.ColumnWidth(0), needed + 5);
    // The date column and the fixed 200 may together be wider than the viewport; the share column
    // then ends at 0 and not at a negative width.
    EXPECT_EQ(lb.ColumnWidth(1), qMax(0, avail - lb.ColumnWidth(0) - 200));
    EXPECT_EQ(lb.ColumnWidth(2), 0);
    EXPECT_EQ(lb.ColumnWidth(3), 200);
}

TEST_F(ListboxFixture, SortKeepsTagsAndSelectionWithTheirRows) {
    fill({"beta", "Alpha", "gamma", "alpha2"});
    // Each tag is made from its row's text, so a tag that stayed at its old index would show: row
    // 0 would still read "BETA" after the sort.
    for (int i = 0; i < lb.ListCount(); ++i)
        lb.setRowTag(i, lb.Cell(i, 0).toUpper());
    lb.setListIndex(2); // gamma
    lb.setSortedColumn(0);
    lb.Sort();
    EXPECT_EQ(column(0), (QStringList{"Alpha", "alpha2", "beta", "gamma"}));
    EXPECT_EQ(lb.RowTag(0).toString(), "ALPHA");
    // "gamma" was selected at index 2 and sorts to index 3; the selection follows the row, not the
    // index.
    EXPECT_EQ(lb.ListIndex(), 3);

    lb.setColumnSortDirection(0, Listbox::SortDescending);
    lb.Sort();
    EXPECT_EQ(column(0), (QStringList{"gamma", "beta", "alpha2", "Alpha"}));
}

TEST_F(ListboxFixture, CompareRowsDecidesTheOrder) {
    fill({"10", "9", "100"});
    lb.onCompareRows = [this](int a, int b, int col, int& result) {
        // A negative result puts row a first: 9 against 10 gives -1. Sorted as text, "10" and
        // "100" would come before "9". Returning true makes the list use this result.
        result = lb.Cell(a, col).toInt() - lb.Cell(b, col).toInt();
        return true;
    };
    lb.setSortedColumn(0);
    lb.Sort();
    EXPECT_EQ(column(0), (QStringList{"9", "10", "100"}));
}

TEST_F(ListboxFixture, HeadingClickSortsUnlessTheOwnerStopsIt) {
    lb.setHasHeading(true);
    fill({"b", "a", "c"});
    bool stop = true;
    lb.onSortColumn = [&](int) { return stop; };
    emit lb.header()->sectionClicked(0);
    EXPECT_EQ(column(0), (QStringList{"b", "a", "c"}));
    // The stopped click must not count as a first one: the next click still sorts upwards, and
    // only the one after it turns the order round.
    stop = false;
    emit lb.header()->sectionClicked(0);
    EXPECT_EQ(column(0), (QStringList{"a", "b", "c"}));
    emit lb.header()->sectionClicked(0); // the same heading again turns the order round
    EXPECT_EQ(column(0), (QStringList{"c", "b", "a"}));
}

TEST_F(ListboxFixture, FoldersExpandThroughTheOwnerAndCollapseAgain) {
    lb.AddFolder("Astra");
    lb.AddFolder("Hotbird");
    // Rows added while ExpandRow is being handled become children of the expanding folder. They go
    // in right below it at depth 1, ahead of "Hotbird", and not at the end of the list.
    QObject::connect(&lb, &Listbox::ExpandRow, &lb, [this](int row) {
        lb.AddRow(lb.Cell(row, 0) + " 1");
        lb.AddRow(lb.Cell(row, 0) + " 2");
    });
    QSignalSpy collapsed(&lb, &Listbox::CollapseRow);
    lb.setExpanded(0, true);
    EXPECT_EQ(column(0), (QStringList{"Astra", "Astra 1", "Astra 2", "Hotbird"}));
    EXPECT_EQ(lb.RowDepth(1), 1);
    EXPECT_TRUE(lb.Expanded(0));
    // Sorting keeps the children under their folder.
    lb.setColumnSortDirection(0, Listbox::SortDescending);
    lb.setSortedColumn(0);
    lb.Sort();
    EXPECT_EQ(column(0), (QStringList{"Hotbird", "Astra", "Astra 2", "Astra 1"}));
    // The descending sort moved "Astra" from row 0 to row 1, so that is the row to collapse; its
    // children leave the list with it.
    lb.setExpanded(1, false);
    EXPECT_EQ(column(0), (QStringList{"Hotbird", "Astra"}));
    EXPECT_EQ(collapsed.count(), 1);
}

TEST_F(ListboxFixture, CheckBoxCellsToggleOnClickWithCellAction) {
    lb.setColumnCount(2);
    lb.setColumnType(1, Listbox::TypeCheckbox);
    fill({"a", "b"});
    QSignalSpy action(&lb, &Listbox::CellAction);
    const QRect cell = lb.visualRect(lb.model()->index(1, 1));
    // The click lands 8 pixels from the cell's left edge at half its height, on the check box.
    QTest::mouseClick(lb.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(8, cell.height() / 2));
    EXPECT_TRUE(lb.CellCheck(1, 1));
    ASSERT_EQ(action.count(), 1);
    EXPECT_EQ(action.at(0).at(0).toInt(), 1);
    EXPECT_EQ(action.at(0).at(1).toInt(), 1);
}

TEST_F(ListboxFixture, ReturnEndsAnEditEscapeDropsItAndNeitherIsAKeyOfTheList) {
    fill({"a", "b"});
    QStringList keys;
    lb.onKeyDown = [&](const QString& k) {
        keys << k;
        return false;
    };
    const struct {
        Qt::Key key;
        // The text the cell must hold afterwards. Return and Enter also type it; for Escape a "z"
        // is typed instead, and the cell must still hold the "a" it began with.
        const char* text;
        int actions;
    } cases[] = {{Qt::Key_Return, "x", 1}, {Qt::Key_Enter, "y", 1}, {Qt::Key_Escape, "a", 0}};
    for (const auto& c : cases) {
        lb.setCell(0, 0, "a");
        // A new spy in each round starts its count at 0, after the cell has been put back to "a".
        QSignalSpy action(&lb, &Listbox::CellAction);
        lb.setListIndex(0);
        lb.EditCell(0, 0);
        QLineEdit* editor = lb.ActiveCell();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, c.key == Qt::Key_Escape ? "z" : c.text);
        QTest::keyClick(editor, c.key);
        // The end of an edit can finish in the event loop, so events are processed before the cell
        // and the editor are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(lb.Cell(0, 0), c.text);
        EXPECT_EQ(action.count(), c.actions);
        EXPECT_EQ(lb.ActiveCell(), nullptr);
    }
    EXPECT_TRUE(keys.isEmpty()) << keys.join(',').toStdString();
}

// A cell holds one line: a paste into an edited cell takes each run of its line breaks as one
// space, and none at its end.
TEST_F(ListboxFixture, APasteIntoAnEditedCellTakesNoLineBreak) {
    fill({"a", "b"});
    lb.setListIndex(0);
    lb.EditCell(0, 0);
    QLineEdit* editor = lb.ActiveCell();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QApplication::clipboard()->setText("New\r\nName\n");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(lb.Cell(0, 0), "New Name");
}

TEST_F(ListboxFixture, SelectionChangesRaiseChangeAndKeysReachTheOwnerFirst) {
    fill({"a", "b", "c"});
    QSignalSpy change(&lb, &Listbox::Change);
    lb.setListIndex(1);
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(lb.Text(), "b");
    lb.setFocus();
    QTest::keyClick(&lb, Qt::Key_Down);
    EXPECT_EQ(lb.ListIndex(), 2);
    QStringList keys;
    lb.onKeyDown = [&](const QString& k) {
        keys << k;
        return k == "x";
    };
    QTest::keyClick(&lb, Qt::Key_Up);
    EXPECT_EQ(lb.ListIndex(), 1); // not consumed: the list moved
    QTest::keyClick(&lb, Qt::Key_X);
    // The callback gets a key as text: the Up arrow as the character with code 30, the X key as a
    // small "x". Only the "x" is consumed, so Up still moves the selection from 2 to 1.
    EXPECT_EQ(keys, (QStringList{QString(QChar(30)), "x"}));
    lb.DeleteAllRows();
    EXPECT_EQ(lb.ListIndex(), -1);
    EXPECT_EQ(lb.LastIndex(), -1);
}

TEST_F(ListboxFixture, ClickBelowTheRowsClearsTheSelection) {
    fill({"a", "b"});
    lb.setListIndex(0);
    // Two rows do not fill a list 200 pixels high, so a point 3 pixels above the viewport's lower
    // edge is on no row.
    QTest::mouseClick(lb.viewport(), Qt::LeftButton, {}, QPoint(10, lb.viewport()->height() - 3));
    EXPECT_EQ(lb.ListIndex(), -1);
}

TEST_F(ListboxFixture, MultipleSelectionAndRemoveRow) {
    lb.setSelectionType(Listbox::SelectionMultiple);
    fill({"a", "b", "c", "d"});
    lb.setSelected(1, true);
    lb.setSelected(3, true);
    EXPECT_EQ(lb.SelCount(), 2);
    // With several rows selected, ListIndex gives the first of them.
    EXPECT_EQ(lb.ListIndex(), 1);
    lb.RemoveRow(1);
    EXPECT_EQ(lb.ListCount(), 3);
    // Removing row 1 moves "d" from 3 to 2 with its selection. It is now the only selected row, so
    // ListIndex becomes 2.
    EXPECT_TRUE(lb.Selected(2));
    EXPECT_EQ(lb.ListIndex(), 2);
}

TEST_F(ListboxFixture, ReorderDropMovesRowsUnlessTheOwnerStopsIt) {
    fill({"a", "b", "c", "d"});
    lb.setDefaultRowHeight(16);
    lb.setEnableDragReorder(true);
    int newPos = -2;
    bool stop = true;
    lb.onDragReorderRows = [&](int p, int) {
        newPos = p;
        return stop;
    };
    auto drop = [&](int y) {
        // The drag carries row 0. The events only borrow the data, so the pointer here owns it and
        // frees it after the drop.
        std::unique_ptr<QMimeData> mime(lb.rowDragData({0}));
        QDragEnterEvent enter(QPoint(10, y), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lb.viewport(), &enter);
        QDropEvent ev(QPointF(10, y), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lb.viewport(), &ev);
    };
    drop(16 * 3 + 2); // upper half of row 3: before "d"
    // The position is counted without the dragged row. Row 3 covers 48 to 63, so y = 50 means the
    // gap before "d"; taking "a" out from above turns 3 into 2, the index where "a" ends up.
    EXPECT_EQ(newPos, 2);
    EXPECT_EQ(column(0), (QStringList{"a", "b", "c", "d"}));
    stop = false;
    drop(16 * 3 + 2);
    EXPECT_EQ(column(0), (QStringList{"b", "c", "a", "d"}));
    // The moved row is the selected one after the drop.
    EXPECT_EQ(lb.ListIndex(), 2);
}

TEST_F(ListboxFixture, ForeignDropsReachTheOwnerOnlyForAcceptedTypes) {
    QSignalSpy drops(&lb, &Listbox::DropObject);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/x.ts")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lb.viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    lb.AcceptFileDrop();
    // A second event is needed because the first one already carries its refusal; only a new one
    // shows what AcceptFileDrop() changed.
    QDragEnterEvent enter2(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lb.viewport(), &enter2);
    EXPECT_TRUE(enter2.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lb.viewport(), &drop);
    EXPECT_EQ(drops.count(), 1);
}

} // namespace
