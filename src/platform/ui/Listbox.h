#pragma once
#include <QSet>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTreeView>
#include <QVariant>

#include <functional>

#include "platform/ui/Graphics.h"
#include "platform/ui/KeyText.h"

class ControlLifecycle;
class ListboxModel;
class ListboxDelegate;
class QLineEdit;

// The framework's list box on Qt model/view: a flat list of rows with cells, where rows of a
// hierarchical list carry a depth and folders expand by inserting their children below them.
// Rows and columns count from 0; a row number is the row's place in the list as shown.
//
// Events. An event without an answer is a Qt signal named as the event (Change, DoubleClick,
// CellAction, ...). An event whose answer goes back to the list is a handler member named
// on<Event> (onKeyDown, onCellClick, onDragRow, ...) that the owner sets; an unset handler
// answers false. Subclasses change what the owner sees by overriding the protected Event_*
// functions, which by default raise the event.
//
// Example, a layout line and its handlers:
//     lbTimers = new DropOnRowListbox(this);
//     lbTimers->setObjectName("lbTimers");
//     Placement::place(lbTimers, 10, 30, 400, 200, LockLeft | LockTop | LockRight | LockBottom);
//     lbTimers->setColumnCount(5);
//     lbTimers->setColumnWidths("90, 60, 60, 120, *");
//     lbTimers->setHasHeading(true);
//     connect(lbTimers, &Listbox::Change, this, &wEpgTimer::lbTimers_Change);
//     lbTimers->onKeyDown = [this](const QString& key) { return lbTimers_KeyDown(key); };
//
// Speed: cells live in a plain vector; adding 50,000 rows takes a few tens of milliseconds
// (AddRows is faster still), and only visible cells are painted.
class Listbox : public QTreeView {
    Q_OBJECT
public:
    enum CellTypes { TypeDefault = 0, TypeNormal = 1, TypeCheckbox = 2, TypeEditable = 3 };
    enum Alignments { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };
    enum SelectionTypes { SelectionSingle = 0, SelectionMultiple = 1 };
    enum SortDirections { SortDescending = -1, SortNone = 0, SortAscending = 1 };
    // Drag actions as the framework numbers them.
    enum DragActions { DragActionDefault = 0, DragActionCopy = 1, DragActionMove = 2, DragActionLink = 3 };

    explicit Listbox(QWidget* parent = nullptr);
    ~Listbox() override;

    // The control name (objectName); preferences bound to the list use it.
    QString Name() const { return objectName(); }

    // ---- Open and Close (see ControlLifecycle: first show, window close) ----
    void open();
    void close();
    bool isOpen() const;

    // ---- Rows ----
    // Adds a row at the end with the first cell (or the given cells); LastIndex becomes the new row.
    // While an ExpandRow handler runs, new rows go under the expanding folder, one level deeper.
    void AddRow(const QString& text);
    void AddRow(const QStringList& cells);
    // Adds many rows at once (much faster than one by one for big lists).
    void AddRows(const QList<QStringList>& rows);
    void AddFolder(const QString& text);
    void AddFolder(const QStringList& cells);
    // Inserts a row before row (row = ListCount appends); depth 0 is the top level.
    void InsertRow(int row, const QString& text, int depth = 0);
    void InsertFolder(int row, const QString& text, int depth = 0);
    void RemoveRow(int row);
    void DeleteAllRows();
    int ListCount() const;
    // Index of the row added last (-1 before any).
    int LastIndex() const { return m_lastIndex; }

    // ---- Cells ----
    // Column -1 reads or writes the whole row as tab-separated text.
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QString List(int row) const { return Cell(row, 0); }
    void setList(int row, const QString& text) { setCell(row, 0, text); }
    // The first cell of the selected row; empty without selection.
    QString Text() const;
    QVariant RowTag(int row) const;
    void setRowTag(int row, const QVariant& tag);
    QVariant CellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant& tag);
    bool CellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool checked);
    // Cell type; TypeDefault takes the column's type.
    int CellType(int row, int column) const;
    void setCellType(int row, int column, int type);
    int ColumnType(int column) const;
    void setColumnType(int column, int type);
    bool CellBold(int row, int column) const;
    void setCellBold(int row, int column, bool bold);
    bool CellItalic(int row, int column) const;
    void setCellItalic(int row, int column, bool italic);
    int CellAlignment(int row, int column) const;
    void setCellAlignment(int row, int column, int alignment);
    int ColumnAlignment(int column) const;
    void setColumnAlignment(int column, int alignment);
    // A picture drawn at the left of column 0.
    QPixmap RowPicture(int row) const;
    void setRowPicture(int row, const QPixmap& picture);
    // Starts editing the cell in place (the edit commits with Return or when focus leaves).
    void EditCell(int row, int column);
    // The edit field while a cell is edited, else null.
    QLineEdit* ActiveCell() const;

    // ---- Hierarchy ----
    bool Hierarchical() const { return m_hierarchical; }
    void setHierarchical(bool on);
    bool RowIsFolder(int row) const;
    int RowDepth(int row) const;
    bool Expanded(int row) const;
    // Expanding raises ExpandRow, in which the owner adds the children; collapsing removes
    // the rows below the folder and raises CollapseRow.
    void setExpanded(int row, bool expanded);

    // ---- Selection ----
    // The first selected row, -1 for none; setting it selects that row alone and shows it.
    int ListIndex() const;
    void setListIndex(int row);
    bool Selected(int row) const;
    void setSelected(int row, bool selected);
    int SelCount() const;
    int SelectionType() const { return m_selectionType; }
    void setSelectionType(int type);

    // ---- Columns and heading ----
    int ColumnCount() const;
    void setColumnCount(int count);
    bool HasHeading() const;
    void setHasHeading(bool on);
    // Column -1: all headings at once as tab-separated text.
    QString Heading(int column) const;
    void setHeading(int column, const QString& text);
    // Widths as comma-separated text: pixels ("120"), per cent of the list's width ("50%"),
    // or shares of what is left ("*", "2*", or empty). Columns not named take a share.
    QString ColumnWidths() const;
    void setColumnWidths(const QString& widths);
    int ColumnWidth(int column) const;
    void setColumnWidth(int column, const QString& width);
    bool ColumnsResizable() const { return m_columnsResizable; }
    void setColumnsResizable(bool on);
    // A column that fits its content is never narrower than its widest cell text (measured in
    // bold, as a row may be drawn); the share columns give it the room. For dates and times,
    // whose length depends on the user's locale.
    void setColumnFitsContent(int column, bool fits = true);
    bool ColumnFitsContent(int column) const { return m_fitColumns.contains(column); }
    // The width the column's content needs (0 for a column that does not fit its content).
    int ColumnContentWidth(int column) const { return m_fitWidths.value(column); }
    int HeadingHeight() const;

    // ---- Sorting ----
    // A click on a heading raises HeaderPressed and SortColumn (true in either stops it),
    // then sorts by that column, turning the direction round when it was sorted already.
    int SortedColumn() const { return m_sortedColumn; }
    void setSortedColumn(int column);
    int ColumnSortDirection(int column) const;
    void setColumnSortDirection(int column, int direction);
    // Sorts by SortedColumn (case ignored, or by onCompareRows); folders keep their children.
    void Sort();

    // ---- Look ----
    int DefaultRowHeight() const { return m_rowHeight; }
    void setDefaultRowHeight(int pixels);
    // Text size in points; 0 takes the list's font size.
    double TextSize() const { return m_textSize; }
    void setTextSize(double points);
    QString TextFont() const { return m_textFont; }
    void setTextFont(const QString& family);
    // Index of the first visible row.
    int ScrollPosition() const;
    void setScrollPosition(int row);
    bool GridLinesHorizontal() const { return m_gridH; }
    void setGridLinesHorizontal(bool on);
    bool GridLinesVertical() const { return m_gridV; }
    void setGridLinesVertical(bool on);
    void Refresh();
    void InvalidateCell(int row, int column);
    // The row and column under a point of the list (-1 outside any row or column).
    int RowFromXY(int x, int y) const;
    int ColumnFromXY(int x, int y) const;
    // The rectangle of a row in the list's own coordinates (heading included above it).
    QRect RowRect(int row) const;

    // ---- Drag and drop ----
    // Rows can be dragged out (DragRow decides); with drag reorder they can be moved within
    // the list (DragReorderRows may stop the move).
    bool EnableDrag() const { return m_enableDrag; }
    void setEnableDrag(bool on);
    bool EnableDragReorder() const { return m_enableDragReorder; }
    void setEnableDragReorder(bool on);
    // Drop types the list accepts: text (including rows of other lists), local files and
    // folders, raw data of the program's four-character types.
    void AcceptTextDrop();
    void AcceptFileDrop();
    void AcceptRawDataDrop(const QString& rawType);
    bool acceptsDrop(const QMimeData* item) const;
    // The list a row drag in progress started from (null when none is running).
    static Listbox* dragSource();
    // The rows that the given drag carries, as the source list numbered them.
    static QList<int> draggedRows(const QMimeData* item);
    // The list of this program that the drag's rows come from (null for other drags).
    static Listbox* rowsSource(const QMimeData* item);
    // Drag data for rows of this list (what a row drag carries: the rows and their text).
    QMimeData* rowDragData(const QList<int>& rows) const;
    // Called by a DragOver handler: the action (and so the cursor) this move accepts, see
    // DragItem::acceptMove; it holds for the one move.
    void setDragOverAction(Qt::DropAction action) { m_dragOverAction = action; }

    // ---- Events with an answer (set by the owner) ----
    std::function<bool(const QString& key)> onKeyDown;                  // true: key consumed
    std::function<bool(int x, int y)> onMouseDown;                      // true: the owner takes the click
    std::function<bool(int row, int column, int x, int y)> onCellClick; // true: click handled
    std::function<bool(int row, int column, const QString& key)> onCellKeyDown;
    std::function<bool(int x, int y, int deltaX, int deltaY)> onMouseWheel; // true: consumed
    std::function<bool(int column)> onHeaderPressed;                        // true: no sort
    std::function<bool(int column)> onSortColumn;                           // true: no sort
    // Compares two rows for sorting: set result (<0, 0, >0) and answer true.
    std::function<bool(int row1, int row2, int column, int& result)> onCompareRows;
    // A row drag starts: fill the drag item, answer true to let it go.
    std::function<bool(QMimeData& item, int row)> onDragRow;
    // Rows dragged within the list are about to move to newPosition: true stops the move.
    std::function<bool(int newPosition, int parentRow)> onDragReorderRows;
    std::function<bool(const QMimeData* item, int action)> onDragEnter;              // true: refuse
    std::function<bool(int x, int y, const QMimeData* item, int action)> onDragOver; // true: refuse
    // Painting: g covers the cell, origin at its top-left corner. CellBackgroundPaint runs
    // after the list has painted the row's background (selection included); CellTextPaint
    // gets the text's baseline position and answers true when it drew the cell's text itself.
    // Colours and styles set on g before answering false are used for the text.
    std::function<bool(Graphics& g, int row, int column)> onCellBackgroundPaint;
    std::function<bool(Graphics& g, int row, int column, int x, int y)> onCellTextPaint;

signals:
    void Open();
    void Close();
    void Change();
    void DoubleClick();
    void CellAction(int row, int column);
    void CellTextChange(int row, int column);
    void CellLostFocus(int row, int column);
    void GotFocus();
    void LostFocus();
    void MouseMove(int x, int y);
    void MouseDrag(int x, int y);
    void MouseUp(int x, int y);
    void MouseEnter();
    void MouseExit();
    void ExpandRow(int row);
    void CollapseRow(int row);
    void DragExit(const QMimeData* item, int action);
    void DropObject(const QMimeData* item, int action);

protected:
    // The framework events; each default raises the event to the owner.
    virtual void Event_Open();
    virtual void Event_Close();
    virtual void Event_Change();
    virtual void Event_DoubleClick();
    virtual void Event_GotFocus();
    virtual void Event_LostFocus();
    virtual bool Event_KeyDown(const QString& key);
    virtual bool Event_CellKeyDown(int row, int column, const QString& key);
    virtual bool Event_MouseDown(int x, int y);
    virtual bool Event_CellClick(int row, int column, int x, int y);
    virtual bool Event_CellBackgroundPaint(Graphics& g, int row, int column);
    virtual bool Event_CellTextPaint(Graphics& g, int row, int column, int x, int y);
    virtual bool Event_DragRow(QMimeData& item, int row);
    virtual bool Event_DragEnter(const QMimeData* item, int action);
    virtual bool Event_DragOver(int x, int y, const QMimeData* item, int action);
    virtual void Event_DragExit(const QMimeData* item, int action);
    virtual void Event_DropObject(const QMimeData* item, int action);

    // Qt plumbing.
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyboardSearch(const QString&) override {}
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    bool viewportEvent(QEvent* e) override;

    // A point of the viewport in the list's own coordinates (heading included).
    QPoint toList(const QPoint& viewportPos) const;
    static int actionCode(Qt::DropAction a);
    // Row drags started here show the closed-hand cursor.
    bool m_dragHandCursor = false;

private:
    friend class ListboxDelegate;
    KeyText::FocusKeys m_focusKeys;
    friend class ListboxModel;
    void paintCell(QPainter* p, const QRect& rect, int row, int column, bool selected);
    // The font the cells are drawn in: the list's, with its text font and size.
    QFont cellFont() const;
    void applyColumnWidths();
    void scheduleContentWidths();
    void measureContentWidths();
    void updateRowHeight();
    int checkBoxLeft(int row, int column) const;
    int contentLeft(int row, int column) const;
    void insertRowsAt(int row, QList<QStringList> rows, int depth, bool folder);
    int subtreeEnd(int row) const;
    int reorderTarget(int y) const;
    void moveRows(const QList<int>& rows, int newPosition);
    void clearSelectionQuietly();

    ListboxModel* m_model;
    ListboxDelegate* m_delegate;
    ControlLifecycle* m_life;
    int m_lastIndex = -1;
    int m_selectionType = SelectionSingle;
    int m_rowHeight = 18;
    double m_textSize = 0;
    QString m_textFont;
    bool m_hierarchical = false;
    bool m_gridH = false;
    bool m_gridV = false;
    bool m_columnsResizable = false;
    bool m_enableDrag = false;
    bool m_enableDragReorder = false;
    bool m_acceptText = false;
    bool m_acceptFiles = false;
    QStringList m_acceptRaw;
    QString m_columnWidths;
    bool m_userResizedColumns = false;
    bool m_applyingWidths = false;
    QSet<int> m_fitColumns;
    QHash<int, int> m_fitWidths;
    bool m_fitPending = false;
    int m_sortedColumn = -1;
    QHash<int, int> m_sortDirections;
    QHash<int, int> m_columnTypes;
    QHash<int, int> m_columnAlign;
    int m_expandingFolder = -1;
    int m_expandInsertAt = -1;
    bool m_ownerHasMouse = false;
    int m_pressRow = -1;
    int m_reorderLine = -1;
    QPointer<QMimeData> m_dragItem;
    int m_lastAction = 0;
    bool m_dragOverAccepted = false;
    Qt::DropAction m_dragOverAction = Qt::IgnoreAction;
    QPersistentModelIndex m_editing;
    QPointer<QLineEdit> m_activeEditor;
};
