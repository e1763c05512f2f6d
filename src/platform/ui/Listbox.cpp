/*
 * Builds a list with several columns, flat or with folders, on top of QTreeView; it paints its own
 * cells and offers keys, presses and cell painting to the owner before the default action. Rows
 * stand in one vector in display order, and the hierarchy is just a depth per row: a folder's
 * children are the deeper rows right after it. Changes to the set or order of rows go through the
 * model's notifying methods, which keep the view and the selection in step. Sorting and reordering
 * both build a permutation for applyOrder. Column widths are kept as text and turned into pixels
 * when the list is resized.
 */
#include "platform/ui/Listbox.h"

#include <QStyledItemDelegate>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QPointer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/DeletionHold.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Drags.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/TextField.h"

namespace {

const char* const kRowsMime = "application/x-veltrano-listbox-rows";
// Pixel measures shared by painting and hit testing. checkBoxLeft, paintCell and the mouse
// handlers must add up the same ones, or a click misses what is drawn.
constexpr int kIndent = 16;
constexpr int kTriangleWidth = 14;
constexpr int kCheckWidth = 16;
constexpr int kPadding = 3;

// The list whose startDrag is running in this program; null while no list here is dragging.
Listbox* g_dragSource = nullptr;

// Settings of one cell. The defaults mean that nothing is set, so a cell without an entry reads
// the same as one with a fresh entry.
struct CellExtra {
    QVariant tag;
    int type = Listbox::TypeDefault;
    bool check = false;
    bool bold = false;
    bool italic = false;
    int align = Listbox::AlignDefault;
};

// Only rows that use pictures or per-cell settings pay for them. A row has settings in few
// cells (mostly one tag): a short list, the first entry inside the row's extra itself.
struct RowExtra {
    QPixmap picture;
    QVarLengthArray<std::pair<int, CellExtra>, 1> cells;

    const CellExtra* find(int column) const {
        for (const auto& c : cells)
            if (c.first == column)
                return &c.second;
        return nullptr;
    }
    // Finds the column's entry or appends a default one. The reference holds only until the next
    // entry is added to the row, since appending may move the others.
    CellExtra& at(int column) {
        for (auto& c : cells)
            if (c.first == column)
                return c.second;
        cells.append({column, CellExtra()});
        return cells.last().second;
    }
};

// One row in display order. It owns its extra through a unique_ptr, so a row can be moved but not
// copied; that is why the insert methods and applyOrder move rows.
struct RowData {
    QStringList cells;
    QVariant tag;
    std::unique_ptr<RowExtra> extra;
    int depth = 0;
    bool folder = false;
    bool expanded = false;

    RowExtra& ext() {
        if (!extra)
            extra = std::make_unique<RowExtra>();
        return *extra;
    }
    const CellExtra* cell(int c) const {
        return extra ? extra->find(c) : nullptr;
    }
};

// Pixels and percentages are taken from the width first, and shares divide what is left in
// proportion to value. The default, one share, also stands for columns the width text does not
// mention.
struct WidthSpec {
    enum Kind { Pixels, Percent, Share } kind = Share;
    double value = 1;
};

// Reads a comma-separated list: "80, 25%, 2*, *" gives 80 pixels, 25 percent, two shares and one
// share. Blank text gives an empty list, while an empty part between commas is one share. An
// unreadable number counts as 0 pixels or 0 percent, but as one share before a star.
QList<WidthSpec> parseWidths(const QString& text) {
    QList<WidthSpec> out;
    if (text.trimmed().isEmpty())
        return out;
    for (QString part : text.split(',')) {
        part = part.trimmed();
        WidthSpec s;
        if (part.isEmpty()) {
            s = {WidthSpec::Share, 1};
        } else if (part.endsWith('*')) {
            const QString n = part.chopped(1).trimmed();
            bool ok = false;
            const double v = n.toDouble(&ok);
            s = {WidthSpec::Share, n.isEmpty() ? 1.0 : (ok ? v : 1.0)};
        } else if (part.endsWith('%')) {
            s = {WidthSpec::Percent, part.chopped(1).trimmed().toDouble()};
        } else {
            s = {WidthSpec::Pixels, part.toDouble()};
        }
        out << s;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------
class ListboxModel : public QAbstractItemModel {
public:
    explicit ListboxModel(Listbox* lb) : QAbstractItemModel(lb), m_lb(lb) {}

    QModelIndex index(int r, int c, const QModelIndex& parent = QModelIndex()) const override {
        if (parent.isValid() || r < 0 || c < 0 || r >= int(rows.size()) || c >= columns)
            return {};
        return createIndex(r, c);
    }
    // No index has a parent, so Qt sees a flat table and knows nothing of the folders. This keeps
    // the view's row numbers equal to the positions in rows.
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& p = QModelIndex()) const override {
        return p.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : columns; }
    bool hasChildren(const QModelIndex& p = QModelIndex()) const override {
        return !p.isValid() && !rows.empty();
    }

    // Only the text is served here; colours, fonts, pictures and check boxes are read from rows
    // directly by paintCell.
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return rows[i.row()].cells.value(i.column());
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return headings.value(section);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        if (!i.isValid())
            return Qt::ItemIsDropEnabled;
        // Qt refuses to edit a cell without the editable flag, so each cell carries it. Which
        // clicks start an edit is decided by CellType in the mouse handlers.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEditable |
               Qt::ItemNeverHasChildren;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }

    // Adds a block under one notification, so a large filling costs the view one update. Needs 0
    // <= at <= row count. Qt wants the last row inclusive: three rows at 5 are announced as 5 to
    // 7.
    void insert(int at, std::vector<RowData>&& newRows) {
        if (newRows.empty())
            return;
        beginInsertRows(QModelIndex(), at, at + int(newRows.size()) - 1);
        rows.insert(rows.begin() + at, std::make_move_iterator(newRows.begin()),
                    std::make_move_iterator(newRows.end()));
        endInsertRows();
    }
    void insertOne(int at, RowData&& row) {
        beginInsertRows(QModelIndex(), at, at);
        if (at == int(rows.size()))
            rows.push_back(std::move(row));
        else
            rows.insert(rows.begin() + at, std::move(row));
        endInsertRows();
    }
    // Both ends are inclusive. first > last means there is nothing to remove: closing an empty
    // folder at row 4 passes 5 and 4.
    void remove(int first, int last) {
        if (first > last)
            return;
        beginRemoveRows(QModelIndex(), first, last);
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
        endRemoveRows();
    }
    void clear() {
        beginResetModel();
        rows.clear();
        endResetModel();
    }
    // At least one column stays, because other methods use columns - 1 as the last column. The
    // rows' texts are not cut: narrowing the list and widening it again brings the old cells back.
    void setColumns(int n) {
        n = qMax(1, n);
        if (n == columns)
            return;
        if (n > columns) {
            beginInsertColumns(QModelIndex(), columns, n - 1);
            columns = n;
            endInsertColumns();
        } else {
            beginRemoveColumns(QModelIndex(), n, columns - 1);
            columns = n;
            endRemoveColumns();
        }
    }
    // A negative column announces the whole row, otherwise just the one cell. Besides the repaint,
    // dataChanged also asks for new content widths.
    void changed(int row, int column) {
        const QModelIndex i = index(row, qMax(0, column));
        emit dataChanged(i, column < 0 ? index(row, columns - 1) : i);
    }
    void headingsChanged() { emit headerDataChanged(Qt::Horizontal, 0, columns - 1); }

    // order[newPos] = oldPos; keeps selection and other persistent indexes on their rows.
    void applyOrder(const std::vector<int>& order) {
        // This signal makes the selection model store its ranges as persistent indexes, so the
        // list of those must be taken after it and remapped before layoutChanged. Otherwise the
        // selection would stay at the old positions and mark other rows.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // The inverse table, from old position to new. For order {2, 0, 1} it is {1, 2, 0}: the
        // old row 0 now stands at 1.
        std::vector<int> newPosOf(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            newPosOf[order[i]] = int(i);
        std::vector<RowData> reordered;
        reordered.reserve(rows.size());
        // order must name each old row exactly once, since the rows are moved out: a repeated
        // number would give an emptied row and a missing one would lose its data.
        for (int old : order)
            reordered.push_back(std::move(rows[old]));
        rows.swap(reordered);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& i : from)
            to << index(newPosOf[i.row()], i.column());
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // A cell's own settings; none for a row out of range or a cell with nothing set.
    const CellExtra* cellExtra(int row, int column) const {
        return row >= 0 && row < int(rows.size()) ? rows[row].cell(column) : nullptr;
    }
    // A cell's settings to change, made on first use; none for a row or column out of range.
    CellExtra* cellToSet(int row, int column) {
        if (row < 0 || row >= int(rows.size()) || column < 0)
            return nullptr;
        return &rows[row].ext().at(column);
    }

    Listbox* m_lb;
    std::vector<RowData> rows;
    int columns = 1;
    QStringList headings;
};

// ---------------------------------------------------------------------------------------
// A styled delegate for its editor handling: Return or Enter ends an edit and keeps the text,
// Escape drops it, leaving the cell keeps it. Painting and check boxes stay the list's own.
class ListboxDelegate : public QStyledItemDelegate {
public:
    explicit ListboxDelegate(Listbox* lb) : QStyledItemDelegate(lb), m_lb(lb) {}

    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
        return false;
    }

    // The view makes the delegate its editors' event filter: each key of the cell editor, Tab
    // included, goes to the list's CellKeyDown first.
    bool eventFilter(QObject* editor, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && m_lb->m_editing.isValid()) {
            const QString key = KeyText::fromEvent(static_cast<QKeyEvent*>(e));
            // A key the owner takes stops here, before the base filter and the editor, so even a
            // Return or Escape then leaves the edit open.
            if (!key.isEmpty() &&
                m_lb->Event_CellKeyDown(m_lb->m_editing.row(), m_lb->m_editing.column(), key))
                return true;
        }
        return QStyledItemDelegate::eventFilter(editor, e);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& i) const override {
        m_lb->paintCell(p, opt.rect, i.row(), i.column(), opt.state.testFlag(QStyle::State_Selected));
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // With uniform row heights the view takes one row's height for all of them. A new
        // m_rowHeight therefore shows only after a fresh layout, which updateRowHeight asks for.
        return QSize(40, m_lb->m_rowHeight);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& i) const override {
        // A cell holds one line: the program's one-line field takes no line break from the user.
        auto* ed = new TextField(parent);
        ed->setFrame(false);
        // Recorded on the list while the editor is being made, so ActiveCell and the key filter
        // know the cell before the first key arrives.
        m_lb->m_activeEditor = ed;
        m_lb->m_editing = i;
        const int row = i.row(), col = i.column();
        // textEdited comes from the user's typing only, so filling the editor with setText in
        // setEditorData raises no CellTextChange.
        QObject::connect(ed, &QLineEdit::textEdited, m_lb,
                         [lb = m_lb, row, col] { emit lb->CellTextChange(row, col); });
        return ed;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        static_cast<QLineEdit*>(editor)->setText(m_lb->Cell(i.row(), i.column()));
    }
    // Commits the edit. The text is stored before CellAction goes out, so a handler that reads
    // Cell() gets the new value.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& i) const override {
        m_lb->setCell(i.row(), i.column(), static_cast<QLineEdit*>(editor)->text());
        emit m_lb->CellAction(i.row(), i.column());
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opt,
                              const QModelIndex& i) const override {
        // The editor starts at the text, less two pixels, so the triangle, picture and check box
        // stay visible beside it.
        QRect r = opt.rect;
        r.setLeft(r.left() + m_lb->contentLeft(i.row(), i.column()) - 2);
        editor->setGeometry(r);
    }

private:
    Listbox* m_lb;
};

// ---------------------------------------------------------------------------------------
Listbox::Listbox(QWidget* parent) : QTreeView(parent) {
    Mouse::watchPopups();
    m_model = new ListboxModel(this);
    m_delegate = new ListboxDelegate(this);
    setModel(m_model);
    // Whatever can change a column's widest text asks for a new measurement; the request returns
    // at once while no column fits its content.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, [this] { scheduleContentWidths(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { scheduleContentWidths(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { scheduleContentWidths(); });
    setItemDelegate(m_delegate);
    // The model is flat, so Qt's own branches, expanding and indentation are switched off;
    // paintCell draws the triangle and the indent instead.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolling by item makes the scroll bar's value a row number. ScrollPosition, RowRect,
    // paintEvent and reorderTarget all count on that.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The mode comes before the flag: setDragDropMode(DragDrop) itself enables dragging, which
    // then stays off until setEnableDrag or setEnableDragReorder asks for it.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setAutoScroll(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setTextElideMode(Qt::ElideRight);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setHighlightSections(false);
    header()->hide();
    m_rowHeight = qMax(16, fontMetrics().height() + 4);

    // Either owner handler can take the click. Otherwise a click on the sorted column reverses it,
    // and a click on another column sorts by that column's stored direction. SortNone is turned
    // into ascending first, since Sort() does nothing for it.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (onHeaderPressed && onHeaderPressed(column))
            return;
        if (onSortColumn && onSortColumn(column))
            return;
        if (m_sortedColumn == column)
            m_sortDirections[column] =
                ColumnSortDirection(column) == SortDescending ? SortAscending : SortDescending;
        else if (ColumnSortDirection(column) == SortNone)
            m_sortDirections[column] = SortAscending;
        setSortedColumn(column);
        Sort();
    });
    // The header raises this for applyColumnWidths' own resizing too. Without the flag those
    // results would be written back as pixels, and the percentages and shares would be lost at the
    // first layout.
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int newSize) {
        if (m_applyingWidths)
            return;
        m_userResizedColumns = true;
        QList<WidthSpec> specs = parseWidths(m_columnWidths);
        // Columns missing from the text become shares, so that specs[column] exists. The dragged
        // column turns into pixels and the others keep their kind: "*, 30%" with the first column
        // dragged to 120 becomes "120, 30%". The widths are then applied anew, so share columns
        // take up the difference.
        while (specs.size() < ColumnCount())
            specs << WidthSpec{};
        specs[column] = {WidthSpec::Pixels, double(newSize)};
        QStringList parts;
        for (const WidthSpec& s : specs)
            parts << (s.kind == WidthSpec::Pixels ? QString::number(qRound(s.value))
                      : s.kind == WidthSpec::Percent
                          ? QString::number(s.value) + "%"
                          : (s.value == 1 ? QStringLiteral("*") : QString::number(s.value) + "*"));
        m_columnWidths = parts.join(", ");
        applyColumnWidths();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [](const QModelIndex&) {});
    // The signal goes out before m_editing is cleared, because it needs the cell's position. If
    // the row was removed during the edit, the persistent index is already invalid and no signal
    // is sent.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget*) {
        if (m_editing.isValid())
            emit CellLostFocus(m_editing.row(), m_editing.column());
        m_editing = QPersistentModelIndex();
    });

    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

Listbox::~Listbox() {
    // A list destroyed while its drag is running must not stay behind as the drag source.
    if (g_dragSource == this)
        g_dragSource = nullptr;
}

void Listbox::open() {
    m_life->open();
}
void Listbox::close() {
    m_life->close();
}
bool Listbox::isOpen() const {
    return m_life->isOpen();
}

// ---- events ----
void Listbox::Event_Open() {
    emit Open();
}
void Listbox::Event_Close() {
    emit Close();
}
void Listbox::Event_Change() {
    emit Change();
}
void Listbox::Event_DoubleClick() {
    emit DoubleClick();
}
void Listbox::Event_GotFocus() {
    emit GotFocus();
}
void Listbox::Event_LostFocus() {
    emit LostFocus();
}
// Without a handler the result is false, so the list's default action goes on. The other Event_
// methods that return a bool work the same way.
bool Listbox::Event_KeyDown(const QString& key) {
    return onKeyDown && onKeyDown(key);
}
bool Listbox::Event_CellKeyDown(int row, int column, const QString& key) {
    return onCellKeyDown && onCellKeyDown(row, column, key);
}
bool Listbox::Event_MouseDown(int x, int y) {
    return onMouseDown && onMouseDown(x, y);
}
bool Listbox::Event_CellClick(int row, int column, int x, int y) {
    return onCellClick && onCellClick(row, column, x, y);
}
bool Listbox::Event_CellBackgroundPaint(Graphics& g, int row, int column) {
    return onCellBackgroundPaint && onCellBackgroundPaint(g, row, column);
}
bool Listbox::Event_CellTextPaint(Graphics& g, int row, int column, int x, int y) {
    return onCellTextPaint && onCellTextPaint(g, row, column, x, y);
}
bool Listbox::Event_DragRow(QMimeData& item, int row) {
    return onDragRow && onDragRow(item, row);
}
// True refuses the drag here and in Event_DragOver, whereas for keys and presses true means that
// the owner has handled them.
bool Listbox::Event_DragEnter(const QMimeData* item, int action) {
    return onDragEnter && onDragEnter(item, action);
}
bool Listbox::Event_DragOver(int x, int y, const QMimeData* item, int action) {
    return onDragOver && onDragOver(x, y, item, action);
}
void Listbox::Event_DragExit(const QMimeData* item, int action) {
    emit DragExit(item, action);
}
void Listbox::Event_DropObject(const QMimeData* item, int action) {
    emit DropObject(item, action);
}

// ---- rows ----
void Listbox::insertRowsAt(int at, QList<QStringList> rows, int depth, bool folder) {
    // The common end of the methods that add rows; at must lie between 0 and ListCount(). A single
    // row takes a path without the temporary vector, which matters when rows are added one by one.
    if (rows.isEmpty())
        return;
    if (rows.size() == 1) {
        RowData r;
        r.cells = std::move(rows.first());
        r.depth = depth;
        r.folder = folder;
        m_model->insertOne(at, std::move(r));
    } else {
        std::vector<RowData> v(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            v[i].cells = std::move(rows[i]);
            v[i].depth = depth;
            v[i].folder = folder;
        }
        m_model->insert(at, std::move(v));
    }
    // One folder or indented row makes the list hierarchical. It stays so when that row is
    // removed, until setHierarchical changes it.
    if (depth > 0 || folder)
        m_hierarchical = true;
    // The position of the last row added: three rows at 5 give 7. The texts were moved out above,
    // but the list still has its size.
    m_lastIndex = at + int(rows.size()) - 1;
}

void Listbox::AddRow(const QString& text) {
    AddRow(QStringList{text});
}

void Listbox::AddRow(const QStringList& cells) {
    // While setExpanded runs the ExpandRow signal, added rows go under the folder being opened
    // instead of to the end. For a folder at row 4 with depth 1, the first row lands at 5 with
    // depth 2 and the next at 6; advancing the position keeps them in the order of the calls.
    if (m_expandingFolder >= 0) {
        insertRowsAt(m_expandInsertAt, {cells}, RowDepth(m_expandingFolder) + 1, false);
        ++m_expandInsertAt;
        return;
    }
    insertRowsAt(ListCount(), {cells}, 0, false);
}

void Listbox::AddRows(const QList<QStringList>& rows) {
    if (m_expandingFolder >= 0) {
        insertRowsAt(m_expandInsertAt, rows, RowDepth(m_expandingFolder) + 1, false);
        m_expandInsertAt += int(rows.size());
        return;
    }
    insertRowsAt(ListCount(), rows, 0, false);
}

void Listbox::AddFolder(const QString& text) {
    AddFolder(QStringList{text});
}

void Listbox::AddFolder(const QStringList& cells) {
    if (m_expandingFolder >= 0) {
        insertRowsAt(m_expandInsertAt, {cells}, RowDepth(m_expandingFolder) + 1, true);
        ++m_expandInsertAt;
        return;
    }
    insertRowsAt(ListCount(), {cells}, 0, true);
}

// Takes the position as given even during ExpandRow, unlike AddRow. It is clamped: -1 inserts at
// the top, a number past the end appends, and a negative depth becomes 0.
void Listbox::InsertRow(int row, const QString& text, int depth) {
    insertRowsAt(qBound(0, row, ListCount()), {QStringList{text}}, qMax(0, depth), false);
}

void Listbox::InsertFolder(int row, const QString& text, int depth) {
    insertRowsAt(qBound(0, row, ListCount()), {QStringList{text}}, qMax(0, depth), true);
}

// The first row after this row and the deeper rows below it. With depths 0, 1, 2, 1, 0 it gives 4
// for row 0 and 3 for row 1; a row with nothing deeper after it gives row + 1. The row must exist.
int Listbox::subtreeEnd(int row) const {
    const auto& rows = m_model->rows;
    const int d = rows[row].depth;
    int end = row + 1;
    while (end < int(rows.size()) && rows[end].depth > d)
        ++end;
    return end;
}

void Listbox::RemoveRow(int row) {
    if (row < 0 || row >= ListCount())
        return;
    // A folder takes its open children with it; left behind, they would seem to belong to whatever
    // row comes before them.
    const int end = m_model->rows[row].folder ? subtreeEnd(row) : row + 1;
    m_model->remove(row, end - 1);
    if (m_lastIndex >= ListCount())
        m_lastIndex = ListCount() - 1;
}

void Listbox::DeleteAllRows() {
    if (state() == QAbstractItemView::EditingState)
        closePersistentEditor(currentIndex());
    // The model's reset drops the selection without a signal. Clearing it first lets Event_Change
    // run, while the rows are still there to be read.
    if (selectionModel()->hasSelection())
        clearSelection();
    m_model->clear();
    m_lastIndex = -1;
}

int Listbox::ListCount() const {
    return int(m_model->rows.size());
}

// ---- cells ----
QString Listbox::Cell(int row, int column) const {
    // A negative column gives the whole row with its cells joined by tabs. A row or cell that does
    // not exist reads as an empty string.
    if (row < 0 || row >= ListCount())
        return QString();
    const QStringList& cells = m_model->rows[row].cells;
    if (column < 0)
        return cells.join('\t');
    return cells.value(column);
}

void Listbox::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= ListCount())
        return;
    QStringList& cells = m_model->rows[row].cells;
    // The counterpart of Cell(): a negative column replaces the whole row with the tab-separated
    // parts. Otherwise a short row is filled up first, so setting column 3 in a row of one cell
    // adds three cells.
    if (column < 0) {
        cells = text.split('\t');
    } else {
        while (cells.size() <= column)
            cells << QString();
        cells[column] = text;
    }
    m_model->changed(row, column);
}

QString Listbox::Text() const {
    return Cell(ListIndex(), 0);
}

QVariant Listbox::RowTag(int row) const {
    return row >= 0 && row < ListCount() ? m_model->rows[row].tag : QVariant();
}

void Listbox::setRowTag(int row, const QVariant& tag) {
    if (row >= 0 && row < ListCount())
        m_model->rows[row].tag = tag;
}

QVariant Listbox::CellTag(int row, int column) const {
    const CellExtra* c = m_model->cellExtra(row, column);
    return c ? c->tag : QVariant();
}

void Listbox::setCellTag(int row, int column, const QVariant& tag) {
    if (CellExtra* c = m_model->cellToSet(row, column))
        c->tag = tag;
}

bool Listbox::CellCheck(int row, int column) const {
    const CellExtra* c = m_model->cellExtra(row, column);
    return c && c->check;
}

// Changes the state without a CellAction. The press handler emits that itself, so an owner setting
// checks by code does not get its own changes reported.
void Listbox::setCellCheck(int row, int column, bool checked) {
    CellExtra* c = m_model->cellToSet(row, column);
    if (!c)
        return;
    c->check = checked;
    m_model->changed(row, column);
}

int Listbox::CellType(int row, int column) const {
    if (row < 0 || row >= ListCount())
        return TypeDefault;
    const CellExtra* c = m_model->cellExtra(row, column);
    const int t = c ? c->type : TypeDefault;
    // The cell's own type wins, and TypeDefault hands the question to the column, which is
    // TypeNormal until set.
    return t == TypeDefault ? ColumnType(column) : t;
}

void Listbox::setCellType(int row, int column, int type) {
    CellExtra* c = m_model->cellToSet(row, column);
    if (!c)
        return;
    c->type = type;
    m_model->changed(row, column);
}

int Listbox::ColumnType(int column) const {
    return m_columnTypes.value(column, TypeNormal);
}

void Listbox::setColumnType(int column, int type) {
    m_columnTypes[column] = type;
    // Column settings are not part of the model's data, so no dataChanged follows and the repaint
    // is asked for directly.
    viewport()->update();
}

bool Listbox::CellBold(int row, int column) const {
    const CellExtra* c = m_model->cellExtra(row, column);
    return c && c->bold;
}

void Listbox::setCellBold(int row, int column, bool bold) {
    CellExtra* c = m_model->cellToSet(row, column);
    if (!c)
        return;
    c->bold = bold;
    m_model->changed(row, column);
}

bool Listbox::CellItalic(int row, int column) const {
    const CellExtra* c = m_model->cellExtra(row, column);
    return c && c->italic;
}

void Listbox::setCellItalic(int row, int column, bool italic) {
    CellExtra* c = m_model->cellToSet(row, column);
    if (!c)
        return;
    c->italic = italic;
    m_model->changed(row, column);
}

// Gives only the cell's own setting, unlike CellType; paintCell looks up the column's alignment
// when this is the default.
int Listbox::CellAlignment(int row, int column) const {
    const CellExtra* c = m_model->cellExtra(row, column);
    return c ? c->align : AlignDefault;
}

void Listbox::setCellAlignment(int row, int column, int alignment) {
    CellExtra* c = m_model->cellToSet(row, column);
    if (!c)
        return;
    c->align = alignment;
    m_model->changed(row, column);
}

int Listbox::ColumnAlignment(int column) const {
    return m_columnAlign.value(column, AlignDefault);
}

void Listbox::setColumnAlignment(int column, int alignment) {
    m_columnAlign[column] = alignment;
    viewport()->update();
}

QPixmap Listbox::RowPicture(int row) const {
    if (row < 0 || row >= ListCount() || !m_model->rows[row].extra)
        return QPixmap();
    return m_model->rows[row].extra->picture;
}

void Listbox::setRowPicture(int row, const QPixmap& picture) {
    if (row < 0 || row >= ListCount())
        return;
    m_model->rows[row].ext().picture = picture;
    // Announced for column 0, where the picture is drawn.
    m_model->changed(row, 0);
}

void Listbox::EditCell(int row, int column) {
    const QModelIndex i = m_model->index(row, column);
    if (!i.isValid())
        return;
    scrollTo(i);
    m_editing = i;
    // The constructor switched the view's own edit triggers off; passing AllEditTriggers forces
    // the edit regardless of them.
    edit(i, QAbstractItemView::AllEditTriggers, nullptr);
}

QLineEdit* Listbox::ActiveCell() const {
    // m_editing decides, not the widget: Qt deletes a closed editor later, so the pointer can
    // still be set for a moment after the edit has ended.
    if (!m_editing.isValid())
        return nullptr;
    return m_activeEditor.data();
}

// ---- hierarchy ----
void Listbox::setHierarchical(bool on) {
    m_hierarchical = on;
    viewport()->update();
}

bool Listbox::RowIsFolder(int row) const {
    return row >= 0 && row < ListCount() && m_model->rows[row].folder;
}

int Listbox::RowDepth(int row) const {
    return row >= 0 && row < ListCount() ? m_model->rows[row].depth : 0;
}

bool Listbox::Expanded(int row) const {
    return row >= 0 && row < ListCount() && m_model->rows[row].expanded;
}

// Opening does not reveal stored rows: the owner supplies them in its ExpandRow handler, whose
// AddRow calls land under this folder. Closing removes the whole subtree from the model, so texts,
// tags and checks of those rows are gone and the next opening asks for them again.
void Listbox::setExpanded(int row, bool expanded) {
    if (!RowIsFolder(row) || Expanded(row) == expanded)
        return;
    m_model->rows[row].expanded = expanded;
    if (expanded) {
        const int savedFolder = m_expandingFolder, savedAt = m_expandInsertAt;
        m_expandingFolder = row;
        m_expandInsertAt = row + 1;
        // The handler must run inside this emit, so the connection has to be direct: the folder
        // and the insert position hold only until it returns.
        emit ExpandRow(row);
        m_expandingFolder = savedFolder;
        m_expandInsertAt = savedAt;
    } else {
        const int end = subtreeEnd(row);
        m_model->remove(row + 1, end - 1);
        emit CollapseRow(row);
    }
    m_model->changed(row, 0);
}

// ---- selection ----
int Listbox::ListIndex() const {
    // The lowest selected row, or -1 without a selection. Ranges may come in any order: 7 to 9 and
    // 2 to 3 give 2. Looking only at their tops keeps this quick for large selections.
    int best = -1;
    const QItemSelection sel = selectionModel()->selection();
    for (const QItemSelectionRange& r : sel)
        if (r.isValid() && (best < 0 || r.top() < best))
            best = r.top();
    return best;
}

void Listbox::setListIndex(int row) {
    // A number outside the list, such as -1, means no selection.
    if (row < 0 || row >= ListCount()) {
        if (selectionModel()->hasSelection())
            clearSelection();
        return;
    }
    const QModelIndex i = m_model->index(row, 0);
    // Moves the current index along with the selection, so the arrow keys go on from this row.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

bool Listbox::Selected(int row) const {
    return selectionModel()->isRowSelected(row, QModelIndex());
}

void Listbox::setSelected(int row, bool selected) {
    const QModelIndex i = m_model->index(row, 0);
    if (!i.isValid())
        return;
    // The selection model does not know the view's single-selection mode and would add a second
    // row; setListIndex replaces the old one.
    if (selected && m_selectionType == SelectionSingle) {
        setListIndex(row);
        return;
    }
    selectionModel()->select(i, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                    QItemSelectionModel::Rows);
}

int Listbox::SelCount() const {
    return int(selectionModel()->selectedRows().size());
}

void Listbox::setSelectionType(int type) {
    m_selectionType = type;
    setSelectionMode(type == SelectionMultiple ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
}

// Runs for selection changes made by code as well as by the user, so a Change handler that alters
// the selection is entered again.
void Listbox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    Event_Change();
}

void Listbox::clearSelectionQuietly() {
    // With the signals blocked, selectionChanged is not called, so neither Event_Change nor the
    // view's own repaint follows. clear() drops the current index as well.
    QSignalBlocker b(selectionModel());
    selectionModel()->clear();
}

// ---- columns and heading ----
int Listbox::ColumnCount() const {
    return m_model->columns;
}

void Listbox::setColumnCount(int count) {
    m_model->setColumns(count);
    // Each column gets at least an empty heading. Headings of removed columns are kept and return
    // when the count grows again.
    while (m_model->headings.size() < m_model->columns)
        m_model->headings << QString();
    applyColumnWidths();
}

bool Listbox::HasHeading() const {
    return !header()->isHidden();
}

void Listbox::setHasHeading(bool on) {
    header()->setHidden(!on);
}

QString Listbox::Heading(int column) const {
    // Limited to the present columns, because the headings may still hold those of columns removed
    // earlier.
    if (column < 0)
        return m_model->headings.mid(0, ColumnCount()).join('\t');
    return m_model->headings.value(column);
}

void Listbox::setHeading(int column, const QString& text) {
    QStringList& h = m_model->headings;
    if (column < 0) {
        const QStringList parts = text.split('\t');
        // Parts beyond the last column are ignored, and columns without a part keep their old
        // heading.
        for (int c = 0; c < parts.size() && c < ColumnCount(); ++c) {
            while (h.size() <= c)
                h << QString();
            h[c] = parts[c];
        }
    } else {
        while (h.size() <= column)
            h << QString();
        h[column] = text;
    }
    m_model->headingsChanged();
}

QString Listbox::ColumnWidths() const {
    return m_columnWidths;
}

void Listbox::setColumnWidths(const QString& widths) {
    m_columnWidths = widths;
    m_userResizedColumns = false;
    applyColumnWidths();
}

int Listbox::ColumnWidth(int column) const {
    return header()->sectionSize(column);
}

// Rewrites one part of the width text and fills gaps with one share: "100" with column 2 set to
// "20%" becomes "100, *, 20%".
void Listbox::setColumnWidth(int column, const QString& width) {
    QStringList parts = m_columnWidths.split(',');
    if (m_columnWidths.trimmed().isEmpty())
        parts.clear();
    while (parts.size() <= column)
        parts << QStringLiteral("*");
    parts[column] = width;
    for (QString& p : parts)
        p = p.trimmed();
    setColumnWidths(parts.join(", "));
}

void Listbox::setColumnsResizable(bool on) {
    m_columnsResizable = on;
    header()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

int Listbox::HeadingHeight() const {
    // The tree view reserves the header's height above its viewport, so the viewport's top less
    // the frame is that height, and 0 while the heading is hidden.
    return viewport()->geometry().top() - frameWidth();
}

void Listbox::setColumnFitsContent(int column, bool fits) {
    if (fits)
        m_fitColumns.insert(column);
    else {
        m_fitColumns.remove(column);
        m_fitWidths.remove(column);
    }
    scheduleContentWidths();
}

// Rows come one by one or in thousands: the widths are measured once the filling is done.
void Listbox::scheduleContentWidths() {
    // One queued call serves all changes up to the next turn of the event loop: 5,000 calls of
    // AddRow post it once. With the list as its context, the call is dropped if the list is
    // destroyed first.
    if (m_fitColumns.isEmpty() || m_fitPending)
        return;
    m_fitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fitPending = false;
            measureContentWidths();
            applyColumnWidths();
        },
        Qt::QueuedConnection);
}

void Listbox::measureContentWidths() {
    // Measured in bold, since single cells can be bold and usually need more room than plain ones.
    QFont f = cellFont();
    f.setBold(true);
    const QFontMetrics fm(f);
    for (int column : std::as_const(m_fitColumns)) {
        // Each distinct text once: a date or a time repeats over many rows.
        QSet<QString> texts;
        int picture = 0;
        for (const RowData& rd : m_model->rows) {
            texts.insert(rd.cells.value(column));
            if (column == 0 && rd.extra && !rd.extra->picture.isNull())
                picture = qMax(picture, rd.extra->picture.width() + 4);
        }
        // An all-empty column gives 0, which applyColumnWidths takes as no minimum. A widest text
        // of 50 pixels without a picture gives 50 + 3 + 2 + 3 = 58.
        int widest = 0;
        for (const QString& t : std::as_const(texts))
            widest = qMax(widest, fm.horizontalAdvance(t));
        // The text starts after the padding and keeps two pixels before the cell's end.
        m_fitWidths[column] = widest == 0 ? 0 : widest + picture + kPadding + 2 + kPadding;
    }
}

// Resolves the width text against the viewport. With 400 pixels and "100, 25%, *, 3*" the first
// two columns get 100 each, and the remaining 200 are split into 50 and 150.
void Listbox::applyColumnWidths() {
    const int n = ColumnCount();
    QList<WidthSpec> specs = parseWidths(m_columnWidths);
    while (specs.size() < n)
        specs << WidthSpec{};
    const int avail = qMax(0, viewport()->width());
    std::vector<double> w(n, 0);
    double used = 0, shares = 0;
    for (int c = 0; c < n; ++c) {
        const WidthSpec& s = specs[c];
        if (s.kind == WidthSpec::Pixels)
            w[c] = s.value;
        else if (s.kind == WidthSpec::Percent)
            w[c] = avail * s.value / 100.0;
        else
            shares += qMax(0.0, s.value);
        // A column that fits its content gets at least its content's width (a share column
        // then takes no more than what is left, and at least that).
        const int content = m_fitWidths.value(c);
        // A width of 0 stays 0, so a column closed that way is not opened again by its content.
        if (content > 0 && s.kind != WidthSpec::Share && w[c] > 0)
            w[c] = qMax(w[c], double(content));
        if (s.kind != WidthSpec::Share)
            used += w[c];
    }
    // Never negative: when the fixed columns already fill the viewport, the share columns fall
    // back to their content width, or to 0. Together the columns can then be wider than the
    // viewport.
    const double rest = qMax(0.0, avail - used);
    for (int c = 0; c < n; ++c)
        if (specs[c].kind == WidthSpec::Share && shares > 0)
            w[c] = qMax(rest * qMax(0.0, specs[c].value) / shares, double(m_fitWidths.value(c)));
    m_applyingWidths = true;
    for (int c = 0; c < n; ++c)
        header()->resizeSection(c, qMax(0, int(w[c])));
    m_applyingWidths = false;
}

// ---- sorting ----
void Listbox::setSortedColumn(int column) {
    // Only stores the column and shows the arrow in the heading; the rows move when Sort() is
    // called. A negative column hides the arrow and makes Sort() do nothing.
    m_sortedColumn = column;
    if (column >= 0) {
        header()->setSortIndicatorShown(true);
        header()->setSortIndicator(
            column, ColumnSortDirection(column) == SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        header()->setSortIndicatorShown(false);
    }
}

int Listbox::ColumnSortDirection(int column) const {
    return m_sortDirections.value(column, SortAscending);
}

void Listbox::setColumnSortDirection(int column, int direction) {
    m_sortDirections[column] = direction;
    // Sets the column again just to turn the arrow; the rows keep their order.
    if (column == m_sortedColumn)
        setSortedColumn(column);
}

void Listbox::Sort() {
    const int col = m_sortedColumn;
    const int n = ListCount();
    if (col < 0 || n < 2)
        return;
    const int dir = ColumnSortDirection(col);
    if (dir == SortNone)
        return;
    const auto& rows = m_model->rows;
    // Case-folded keys once, rather than folding in every comparison.
    std::vector<QString> keys;
    // Keys are built only when the owner has no comparison of its own. With n at least 2 here, an
    // empty keys list therefore means that the owner is asked.
    if (!onCompareRows) {
        keys.reserve(n);
        for (int i = 0; i < n; ++i)
            keys.push_back(rows[i].cells.value(col).toCaseFolded());
    }
    // Compares two rows by their present numbers. Nothing moves until applyOrder, so the numbers
    // given to onCompareRows still name the rows the owner can read. When it returns false, the
    // texts are compared without regard to case.
    auto less = [&](int a, int b) {
        int result = 0;
        if (!keys.empty())
            result = keys[a].compare(keys[b]);
        else if (!onCompareRows(a, b, col, result))
            result =
                QString::compare(rows[a].cells.value(col), rows[b].cells.value(col), Qt::CaseInsensitive);
        // Descending order turns the comparison round rather than the finished list, so rows that
        // compare equal keep their earlier order in both directions.
        return dir == SortDescending ? result > 0 : result < 0;
    };
    std::vector<int> order;
    order.reserve(n);
    if (!m_hierarchical) {
        for (int i = 0; i < n; ++i)
            order.push_back(i);
        std::stable_sort(order.begin(), order.end(), less);
    } else {
        // Sorts the siblings of each level; a folder takes its open children with it.
        std::function<void(int, int)> sortBlock = [&](int begin, int end) {
            std::vector<std::pair<int, int>> items;
            for (int i = begin; i < end;) {
                // Splits the block into siblings, each with the rows under it: depths 0, 1, 1, 0
                // give the items 0 to 3 and 3 to 4, the ends exclusive. Only the first row of an
                // item is compared.
                const int stop = subtreeEnd(i);
                items.emplace_back(i, std::min(stop, end));
                i = stop;
            }
            std::stable_sort(items.begin(), items.end(),
                             [&](const auto& x, const auto& y) { return less(x.first, y.first); });
            for (const auto& it : items) {
                // The folder's row comes first and its children, sorted in the same way, follow at
                // once. Each row is pushed exactly once, as applyOrder needs.
                order.push_back(it.first);
                if (it.second > it.first + 1)
                    sortBlock(it.first + 1, it.second);
            }
        };
        sortBlock(0, n);
    }
    m_model->applyOrder(order);
}

// ---- look ----
void Listbox::setDefaultRowHeight(int pixels) {
    // Zero or less goes back to the height of the list's font plus 4 pixels, with 16 as the least.
    m_rowHeight = pixels > 0 ? pixels : qMax(16, QFontMetrics(font()).height() + 4);
    updateRowHeight();
}

void Listbox::updateRowHeight() {
    doItemsLayout();
    viewport()->update();
}

// The list's font with the family and size set for the cells, if any. Painting and measuring both
// start from it; if they differed, fitted columns would cut their text.
QFont Listbox::cellFont() const {
    QFont f = font();
    if (!m_textFont.isEmpty())
        f.setFamily(m_textFont);
    if (m_textSize > 0)
        f.setPointSizeF(m_textSize);
    return f;
}

// The row height does not follow the text size; it is set apart with setDefaultRowHeight.
void Listbox::setTextSize(double points) {
    m_textSize = points;
    viewport()->update();
    scheduleContentWidths();
}

void Listbox::setTextFont(const QString& family) {
    m_textFont = family;
    viewport()->update();
    scheduleContentWidths();
}

int Listbox::ScrollPosition() const {
    return verticalScrollBar()->value();
}

void Listbox::setScrollPosition(int row) {
    // Rows added a moment ago are not yet in the scroll bar's range. Without the pending layout,
    // setValue would stop at the old maximum.
    executeDelayedItemsLayout();
    updateGeometries();
    verticalScrollBar()->setValue(row);
}

void Listbox::setGridLinesHorizontal(bool on) {
    m_gridH = on;
    viewport()->update();
}

void Listbox::setGridLinesVertical(bool on) {
    m_gridV = on;
    viewport()->update();
}

void Listbox::Refresh() {
    viewport()->update();
}

void Listbox::InvalidateCell(int row, int column) {
    if (row < 0) {
        viewport()->update();
        return;
    }
    m_model->changed(row, column);
}

// Handlers get coordinates of the whole list, frame and heading included, while Qt's mouse events
// on the viewport start below the heading.
QPoint Listbox::toList(const QPoint& vp) const {
    return vp + viewport()->geometry().topLeft();
}

int Listbox::RowFromXY(int x, int y) const {
    const QPoint vp = QPoint(x, y) - viewport()->geometry().topLeft();
    // A point in the heading gives -1, as does one below the last row, where indexAt finds
    // nothing.
    if (vp.y() < 0)
        return -1;
    return indexAt(vp).row();
}

int Listbox::ColumnFromXY(int x, int y) const {
    const QPoint vp = QPoint(x, y) - viewport()->geometry().topLeft();
    return header()->logicalIndexAt(vp.x());
}

QRect Listbox::RowRect(int row) const {
    const QRect vg = viewport()->geometry();
    // Counts from the first visible row: with the viewport at 24, rows of 18 pixels and row 5 on
    // top, row 7 starts at 24 + 2 * 18 = 60. A row scrolled out gets a rectangle outside the
    // viewport.
    return QRect(vg.left(), vg.top() + (row - ScrollPosition()) * m_rowHeight, vg.width(), m_rowHeight);
}

// ---- painting ----
int Listbox::checkBoxLeft(int row, int column) const {
    // Must add the same parts as paintCell does before it draws the box. At depth 2 without a
    // picture, column 0 gives 3 + 32 + 14 = 49. Plain rows also leave room for the triangle, so
    // texts of one level line up.
    int x = kPadding;
    if (column == 0) {
        if (m_hierarchical)
            x += RowDepth(row) * kIndent + kTriangleWidth;
        const QPixmap pic = RowPicture(row);
        // A picture taller than the row is drawn reduced, so its reduced width counts: 40 by 32
        // pixels in a row of 16 takes 20 + 4.
        if (!pic.isNull())
            x += qMin(pic.width(), pic.width() * m_rowHeight / qMax(1, pic.height())) + 4;
    }
    return x;
}

int Listbox::contentLeft(int row, int column) const {
    int x = checkBoxLeft(row, column);
    if (CellType(row, column) == TypeCheckbox)
        x += kCheckWidth;
    return x;
}

// Draws one cell in layers: background, the owner's background, grid, then triangle, picture,
// check box and text. The origin is moved to the cell's corner and drawing is clipped to it, so
// the owner's handlers work in coordinates of the cell.
void Listbox::paintCell(QPainter* p, const QRect& rect, int row, int column, bool selected) {
    const int w = rect.width(), h = rect.height();
    p->save();
    p->translate(rect.topLeft());
    p->setClipRect(0, 0, w, h);
    p->setFont(cellFont());

    // The cell editor takes the keyboard focus from the list; an edit still counts as active, so
    // the selection does not turn pale under it.
    const bool active = hasFocus() || (m_editing.isValid());
    const QPalette::ColorGroup cg = active ? QPalette::Active : QPalette::Inactive;
    p->fillRect(0, 0, w, h,
                selected ? palette().color(cg, QPalette::Highlight) : palette().color(QPalette::Base));
    {
        Graphics g(*p, w, h);
        g.ForeColor = palette().color(QPalette::Text);
        // The result is not used: the grid and the contents are drawn on top whatever the handler
        // returns.
        Event_CellBackgroundPaint(g, row, column);
    }
    if (m_gridH || m_gridV) {
        const QColor grid(0xD0, 0xD0, 0xD0);
        if (m_gridH)
            p->fillRect(0, h - 1, w, 1, grid);
        if (m_gridV)
            p->fillRect(w - 1, 0, 1, h, grid);
    }
    // paintEvent also asks for the places below the last row. They have a background and grid
    // lines but no row data, so the drawing ends here.
    if (row < 0 || row >= ListCount()) {
        p->restore();
        return;
    }
    const RowData& rd = m_model->rows[row];
    int x = kPadding;
    if (column == 0) {
        if (m_hierarchical) {
            x += rd.depth * kIndent;
            if (rd.folder) {
                p->save();
                p->setRenderHint(QPainter::Antialiasing);
                p->setPen(Qt::NoPen);
                p->setBrush(selected ? palette().color(cg, QPalette::HighlightedText)
                                     : QColor(0x60, 0x60, 0x60));
                const QPointF c(x + 5, h / 2.0);
                QPolygonF tri;
                if (rd.expanded)
                    tri << c + QPointF(-4, -2) << c + QPointF(4, -2) << c + QPointF(0, 3);
                else
                    tri << c + QPointF(-2, -4) << c + QPointF(3, 0) << c + QPointF(-2, 4);
                p->drawPolygon(tri);
                p->restore();
            }
            x += kTriangleWidth;
        }
        if (rd.extra && !rd.extra->picture.isNull()) {
            const QPixmap& pic = rd.extra->picture;
            QSize s = pic.size();
            if (s.height() > h)
                s = s.scaled(s.width(), h, Qt::KeepAspectRatio);
            p->drawPixmap(QRect(x, (h - s.height()) / 2, s.width(), s.height()), pic);
            x += s.width() + 4;
        }
    }
    const CellExtra* ce = rd.cell(column);
    if (CellType(row, column) == TypeCheckbox) {
        QStyleOptionButton o;
        o.initFrom(this);
        o.rect = QRect(x, (h - 13) / 2, 13, 13);
        o.state = QStyle::State_Enabled | ((ce && ce->check) ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, p, this);
        x += kCheckWidth;
    }
    Graphics g(*p, w, h);
    g.ForeColor = selected ? palette().color(cg, QPalette::HighlightedText) : palette().color(QPalette::Text);
    g.Bold = ce && ce->bold;
    g.Italic = ce && ce->italic;
    const QString text = rd.cells.value(column);
    const QFontMetrics fm(g.font());
    // Centres the line of text in the row: height 18, ascent 12 and descent 4 give (18 + 12 - 4) /
    // 2 = 13.
    const int baseline = (h + fm.ascent() - fm.descent()) / 2;
    int align = ce ? ce->align : AlignDefault;
    if (align == AlignDefault)
        align = ColumnAlignment(column);
    int tx = x;
    const int textWidth = fm.horizontalAdvance(text);
    // Text never starts before x, so a long one runs on from the picture and check box and is cut
    // at the right. In a cell 100 wide, a text of 30 starts at 35 when centred and at 67 when
    // right-aligned.
    if (align == AlignCenter)
        tx = qMax(x, (w - textWidth) / 2);
    else if (align == AlignRight)
        tx = qMax(x, w - textWidth - kPadding);
    // A handler may change the colour, bold or italic in g and still return false. The font and
    // colour are read from g after the call, so the default text is drawn with those changes.
    if (!Event_CellTextPaint(g, row, column, tx, baseline)) {
        const QFont tf = g.font();
        const QFontMetrics tfm(tf);
        const QString shown = tfm.elidedText(text, Qt::ElideRight, qMax(0, w - tx - 2));
        p->setFont(tf);
        p->setPen(g.ForeColor);
        p->drawText(QPoint(tx, baseline), shown);
    }
    p->restore();
}

void Listbox::paintEvent(QPaintEvent* e) {
    QTreeView::paintEvent(e);
    QPainter p(viewport());
    // The framework paints the backgrounds of the empty row places below the last row too.
    const int first = ScrollPosition();
    const int vh = viewport()->height();
    // Places are counted from the first visible row. With 10 rows, row 2 on top, a height of 200
    // and rows of 18 pixels, places 8 to 11 are filled.
    for (int slot = qMax(0, ListCount() - first); slot * m_rowHeight < vh; ++slot) {
        const int row = first + slot;
        for (int c = 0; c < ColumnCount(); ++c) {
            if (header()->isSectionHidden(c))
                continue;
            const QRect r(header()->sectionViewportPosition(c), slot * m_rowHeight, header()->sectionSize(c),
                          m_rowHeight);
            paintCell(&p, r, row, c, false);
        }
    }
    // m_reorderLine is the gap above the row of that number. The line lies across the edge of two
    // rows; at the very top it is moved down to stay visible.
    if (m_reorderLine >= 0) {
        const int y = (m_reorderLine - first) * m_rowHeight;
        p.fillRect(0, qMax(0, y - 1), viewport()->width(), 2, palette().color(QPalette::Highlight));
    }
}

// ---- keys, mouse, focus ----
bool Listbox::event(QEvent* e) {
    // Tab has to be caught here, as QTreeView::event would use it to move the focus. During an
    // edit it is left alone: the editor's keys go through the delegate's filter.
    if (state() != QAbstractItemView::EditingState &&
        m_focusKeys.offer(e, [this](const QString& key) { return Event_KeyDown(key); }))
        return true;
    return QTreeView::event(e);
}

void Listbox::keyPressEvent(QKeyEvent* e) {
    // Keys the cell editor leaves alone come up here; they are the editor's, not the list's.
    // Return/Enter end the edit (the delegate commits), and go no further up to a default button.
    if (state() == QAbstractItemView::EditingState) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            e->accept();
        else
            QTreeView::keyPressEvent(e);
        return;
    }
    const QString key = KeyText::fromEvent(e);
    const StillThere there(this);
    // A Tab that event() offered is not offered again. After the handler the list may be gone,
    // even if the key was not taken, so that is asked before anything else is read.
    if ((!key.isEmpty() && !m_focusKeys.offered(e) && Event_KeyDown(key)) || !there()) {
        e->accept();
        return;
    }
    const int row = ListIndex();
    // Right opens the folder and Left closes it. The key is accepted even when the folder is
    // already in that state, so it does not reach the view's own handling.
    if (row >= 0 && RowIsFolder(row) && (e->key() == Qt::Key_Right || e->key() == Qt::Key_Left)) {
        setExpanded(row, e->key() == Qt::Key_Right);
        e->accept();
        return;
    }
    QTreeView::keyPressEvent(e);
}

void Listbox::mousePressEvent(QMouseEvent* e) {
    // The owner's handlers may delete the list outright (a window closed meanwhile waits for the
    // press).
    const QPointer<Listbox> self(this);
    const QPoint lp = toList(e->position().toPoint());
    // Holds while the handlers and the view deal with this press; each way out below switches it
    // off again.
    Mouse::setContextualClick(Mouse::isContextualPress(e));
    const int popups = Mouse::popupsShown();
    const bool ownerTakes = Event_MouseDown(lp.x(), lp.y());
    if (!self) {
        Mouse::setContextualClick(false);
        e->accept();
        return;
    }
    if (ownerTakes) {
        Mouse::setContextualClick(false);
        e->accept();
        if (Mouse::popupRanSince(popups)) {
            // A menu took the release: the owner's press ends here.
            const QPoint up = toList(viewport()->mapFromGlobal(QCursor::pos()));
            emit MouseUp(up.x(), up.y());
            return;
        }
        // From now until the release, moves go out as MouseDrag and the release as MouseUp,
        // without reaching the view, so it starts no selection or drag of its own.
        m_ownerHasMouse = true;
        return;
    }
    // Looked up after the owner's handler, which may have added, removed or scrolled rows.
    const QModelIndex i = indexAt(e->position().toPoint());
    // Kept for startDrag, which drags the row that was pressed; -1 for a press below the rows.
    m_pressRow = i.row();
    if (i.isValid()) {
        const QRect cr = visualRect(i);
        const int cx = int(e->position().x()) - cr.left(), cy = int(e->position().y()) - cr.top();
        const bool cellTakes = Event_CellClick(i.row(), i.column(), cx, cy);
        if (cellTakes || !self) {
            Mouse::setContextualClick(false);
            e->accept();
            return;
        }
        if (e->button() == Qt::LeftButton && i.column() == 0 && m_hierarchical && RowIsFolder(i.row())) {
            // The triangle's strip: at depth 2 it covers 35 to 48 pixels from the cell's left. A
            // click there opens or closes the folder and leaves the selection as it is.
            const int tx = kPadding + RowDepth(i.row()) * kIndent;
            if (cx >= tx && cx < tx + kTriangleWidth) {
                Mouse::setContextualClick(false);
                setExpanded(i.row(), !Expanded(i.row()));
                e->accept();
                return;
            }
        }
        if (e->button() == Qt::LeftButton && CellType(i.row(), i.column()) == TypeCheckbox) {
            // Only the box itself reacts; a click elsewhere in the cell selects the row. The new
            // state is stored before CellAction, so the handler reads it through CellCheck.
            const int bx = checkBoxLeft(i.row(), i.column());
            if (cx >= bx && cx < bx + kCheckWidth) {
                Mouse::setContextualClick(false);
                setCellCheck(i.row(), i.column(), !CellCheck(i.row(), i.column()));
                emit CellAction(i.row(), i.column());
                e->accept();
                return;
            }
        }
        // Read before the base class selects the row: the first click on an editable cell only
        // selects it, and a click on a row already selected starts the edit.
        const bool wasSelected = Selected(i.row());
        QTreeView::mousePressEvent(e);
        Mouse::setContextualClick(false);
        // Selecting runs the owner's Change handler, which may have deleted the list.
        if (self && e->button() == Qt::LeftButton && wasSelected && e->modifiers() == Qt::NoModifier &&
            CellType(i.row(), i.column()) == TypeEditable)
            EditCell(i.row(), i.column());
        return;
    }
    // A click below the rows clears the selection, as the framework does.
    if (e->button() == Qt::LeftButton && selectionModel()->hasSelection())
        clearSelection();
    QTreeView::mousePressEvent(e);
    Mouse::setContextualClick(false);
}

void Listbox::mouseMoveEvent(QMouseEvent* e) {
    const QPoint lp = toList(e->position().toPoint());
    if (m_ownerHasMouse) {
        emit MouseDrag(lp.x(), lp.y());
        return;
    }
    if (e->buttons() == Qt::NoButton)
        emit MouseMove(lp.x(), lp.y());
    QTreeView::mouseMoveEvent(e);
}

void Listbox::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint lp = toList(e->position().toPoint());
    if (m_ownerHasMouse) {
        // Cleared before the signal, so mouse events that arrive while the handler runs go to the
        // view again.
        m_ownerHasMouse = false;
        emit MouseUp(lp.x(), lp.y());
        return;
    }
    QTreeView::mouseReleaseEvent(e);
}

void Listbox::mouseDoubleClickEvent(QMouseEvent* e) {
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid() && i.column() == 0 && m_hierarchical && RowIsFolder(i.row())) {
        const int cx = int(e->position().x()) - visualRect(i).left();
        const int tx = kPadding + RowDepth(i.row()) * kIndent;
        // The first press of the pair has already opened or closed the folder, so a quick second
        // click on the triangle is not reported as a double click.
        if (cx >= tx && cx < tx + kTriangleWidth)
            return;
    }
    if (i.isValid() && CellType(i.row(), i.column()) == TypeEditable) {
        EditCell(i.row(), i.column());
        return;
    }
    // Reached for a double click below the rows too.
    Event_DoubleClick();
}

void Listbox::wheelEvent(QWheelEvent* e) {
    const QPoint lp = toList(e->position().toPoint());
    const QPoint a = e->angleDelta();
    // A usual wheel notch is 120 and makes 3 steps. Movements under 40, as touchpads send them,
    // still count as one step. The sign is turned for the handler, so scrolling down is positive.
    auto steps = [](int v) { return v == 0 ? 0 : (qAbs(v) < 40 ? (v > 0 ? 1 : -1) : v / 40); };
    if (onMouseWheel && onMouseWheel(lp.x(), lp.y(), -steps(a.x()), -steps(a.y()))) {
        e->accept();
        return;
    }
    QTreeView::wheelEvent(e);
}

void Listbox::focusInEvent(QFocusEvent* e) {
    QTreeView::focusInEvent(e);
    // The highlight colour depends on the focus, so the selected rows must be painted again.
    viewport()->update();
    Event_GotFocus();
}

void Listbox::focusOutEvent(QFocusEvent* e) {
    QTreeView::focusOutEvent(e);
    viewport()->update();
    Event_LostFocus();
}

void Listbox::enterEvent(QEnterEvent* e) {
    QTreeView::enterEvent(e);
    emit MouseEnter();
}

void Listbox::leaveEvent(QEvent* e) {
    QTreeView::leaveEvent(e);
    emit MouseExit();
}

void Listbox::resizeEvent(QResizeEvent* e) {
    QTreeView::resizeEvent(e);
    applyColumnWidths();
}

bool Listbox::viewportEvent(QEvent* e) {
    const bool r = QTreeView::viewportEvent(e);
    // The viewport can change its width while the list keeps its size, as when the vertical scroll
    // bar appears.
    if (e->type() == QEvent::Resize)
        applyColumnWidths();
    return r;
}

// ---- drag and drop ----
void Listbox::setEnableDrag(bool on) {
    m_enableDrag = on;
    // Both kinds of drag need Qt's dragging, so it stays on while either is wanted; startDrag
    // sorts out which one applies.
    setDragEnabled(m_enableDrag || m_enableDragReorder);
}

void Listbox::setEnableDragReorder(bool on) {
    m_enableDragReorder = on;
    setDragEnabled(m_enableDrag || m_enableDragReorder);
}

void Listbox::AcceptTextDrop() {
    m_acceptText = true;
}
void Listbox::AcceptFileDrop() {
    m_acceptFiles = true;
}
void Listbox::AcceptRawDataDrop(const QString& rawType) {
    if (!m_acceptRaw.contains(rawType))
        m_acceptRaw << rawType;
}

bool Listbox::acceptsDrop(const QMimeData* item) const {
    if (!item)
        return false;
    // One matching kind is enough, and rows dragged from a list count as text. Until one of the
    // Accept methods is called, only a reorder within the list itself is taken.
    if (m_acceptText && (item->hasText() || item->hasFormat(kRowsMime)))
        return true;
    if (m_acceptFiles && DragItem::FolderItemAvailable(item))
        return true;
    for (const QString& t : m_acceptRaw)
        if (DragItem::RawDataAvailable(item, t))
            return true;
    return false;
}

Listbox* Listbox::dragSource() {
    return g_dragSource;
}

// Writes two lines in the private format: the process number and this list's address, then the row
// numbers, such as "3,5,". The plain text carries the same rows, cells separated by tabs and rows
// by carriage returns. The caller owns the result.
QMimeData* Listbox::rowDragData(const QList<int>& rows) const {
    auto* mime = new QMimeData;
    QByteArray data = QByteArray::number(QCoreApplication::applicationPid()) + ':' +
                      QByteArray::number(quintptr(this), 16) + '\n';
    QStringList texts;
    for (int r : rows) {
        data += QByteArray::number(r) + ',';
        texts << Cell(r, -1);
    }
    mime->setData(kRowsMime, data);
    mime->setText(texts.join('\r'));
    return mime;
}

// Finds the list that rowDragData wrote down. The process number is compared first, since an
// address from another program means nothing here; then the address is only compared with those of
// the living widgets, not followed. Gives null when anything does not match.
Listbox* Listbox::rowsSource(const QMimeData* item) {
    if (!item || !item->hasFormat(kRowsMime))
        return nullptr;
    const QByteArray head = item->data(kRowsMime).split('\n').value(0);
    const QList<QByteArray> parts = head.split(':');
    if (parts.size() != 2 || parts[0].toLongLong() != QCoreApplication::applicationPid())
        return nullptr;
    bool ok = false;
    const quintptr p = parts[1].toULongLong(&ok, 16);
    if (!ok)
        return nullptr;
    // The pointer is only trusted when it names a list that still exists.
    for (QWidget* w : QApplication::allWidgets())
        if (quintptr(w) == p)
            return qobject_cast<Listbox*>(w);
    return nullptr;
}

// Reads the second line: "3,5," gives 3 and 5, and the empty part after the last comma is skipped.
// The numbers belong to the list that rowsSource names.
QList<int> Listbox::draggedRows(const QMimeData* item) {
    QList<int> rows;
    if (!item || !item->hasFormat(kRowsMime))
        return rows;
    const QList<QByteArray> parts = item->data(kRowsMime).split('\n');
    if (parts.size() < 2)
        return rows;
    for (const QByteArray& r : parts[1].split(','))
        if (!r.isEmpty())
            rows << r.toInt();
    return rows;
}

int Listbox::actionCode(Qt::DropAction) {
    // Goes by the keys held down now, not by the action Qt proposes. Ctrl with Alt is tested
    // first, because the test for Alt alone would match it too.
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    if (m.testFlag(Qt::AltModifier) && m.testFlag(Qt::ControlModifier))
        return DragActionLink;
    if (m.testFlag(Qt::AltModifier))
        return DragActionCopy;
    return DragActionDefault;
}

void Listbox::startDrag(Qt::DropActions) {
    int row = m_pressRow >= 0 ? m_pressRow : ListIndex();
    if (row < 0 || row >= ListCount())
        return;
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    // A pressed row outside the selection is dragged alone: with 2 and 5 selected, a drag from 7
    // carries only 7. A drag from 5 carries both.
    if (!rows.contains(row))
        rows = {row};
    QMimeData* mime = rowDragData(rows);
    // The owner's handler may add its own formats to the data before the drag starts; without its
    // consent only a reorder within this list can go on.
    const bool allowed = m_enableDrag && Event_DragRow(*mime, row);
    if (!allowed && !m_enableDragReorder) {
        delete mime;
        return;
    }
    // Marks the data so that other lists refuse it in dragEnterEvent, while this one still takes
    // its own rows.
    if (!allowed)
        mime->setData(DragItem::mimeFor("reorder-only"), QByteArray("1"));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    g_dragSource = this;
    // The list can be destroyed while the drag runs. The cursor setting is therefore copied first,
    // so that the override is taken back without reading a member.
    QPointer<Listbox> self(this);
    const bool hand = m_dragHandCursor;
    if (hand)
        QApplication::setOverrideCursor(Qt::ClosedHandCursor);
    Drags::exec(drag, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (hand)
        QApplication::restoreOverrideCursor();
    if (g_dragSource == self.data())
        g_dragSource = nullptr;
}

// Gives the gap where the rows would go, from 0 to ListCount(). With rows of 20 pixels and row 3
// on top, y = 45 lies in the upper half of row 5 and gives 5, while y = 52 lies in its lower half
// and gives 6.
int Listbox::reorderTarget(int y) const {
    const int pos = ScrollPosition() + qMax(0, y) / qMax(1, m_rowHeight);
    if (pos >= ListCount())
        return ListCount();
    const int within = qMax(0, y) % qMax(1, m_rowHeight);
    return within >= m_rowHeight / 2 ? pos + 1 : pos;
}

static bool isOwnReorder(const Listbox* lb, const QMimeData* m) {
    return lb->EnableDragReorder() && Listbox::rowsSource(m) == lb;
}

void Listbox::dragEnterEvent(QDragEnterEvent* e) {
    // Remembered because a drag-leave event carries neither data nor action, and Event_DragExit
    // reports both.
    m_dragItem = const_cast<QMimeData*>(e->mimeData());
    m_lastAction = actionCode(e->proposedAction());
    if (isOwnReorder(this, e->mimeData())) {
        e->acceptProposedAction();
        return;
    }
    // The owner is asked last, only about data whose kind this list accepts.
    if (e->mimeData()->hasFormat(DragItem::mimeFor("reorder-only")) || !acceptsDrop(e->mimeData()) ||
        Event_DragEnter(e->mimeData(), m_lastAction)) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void Listbox::dragMoveEvent(QDragMoveEvent* e) {
    m_dragItem = const_cast<QMimeData*>(e->mimeData());
    m_lastAction = actionCode(e->proposedAction());
    const QPoint vp = e->position().toPoint();
    if (isOwnReorder(this, e->mimeData())) {
        // Within half a row of the upper or lower edge the list scrolls by one row per move. This
        // comes before reorderTarget, which counts from the first visible row.
        if (vp.y() > viewport()->height() - m_rowHeight / 2)
            setScrollPosition(ScrollPosition() + 1);
        else if (vp.y() < m_rowHeight / 2 && ScrollPosition() > 0)
            setScrollPosition(ScrollPosition() - 1);
        m_reorderLine = reorderTarget(vp.y());
        viewport()->update();
        e->acceptProposedAction();
        return;
    }
    const QPoint lp = toList(vp);
    // Reset before each call, so an action chosen for an earlier position does not carry over to
    // this one.
    m_dragOverAction = Qt::IgnoreAction;
    if (Event_DragOver(lp.x(), lp.y(), e->mimeData(), m_lastAction)) {
        e->ignore();
        return;
    }
    DragItem::acceptMove(e, m_dragOverAction);
}

void Listbox::dragLeaveEvent(QDragLeaveEvent* e) {
    // Read before the line is cleared. A reorder of the list's own rows was not announced by
    // Event_DragEnter, so its leaving is not reported either.
    const bool reorder = m_reorderLine >= 0;
    m_reorderLine = -1;
    viewport()->update();
    e->accept();
    if (!reorder)
        Event_DragExit(m_dragItem.data(), m_lastAction);
}

// Moves rows to the gap target, counted in the present order, and selects them there. Moving row 1
// of A, B, C, D to gap 3 builds the order 0, 2, 1, 3, that is A, C, B, D.
void Listbox::moveRows(const QList<int>& rowsIn, int target) {
    QList<int> rows = rowsIn;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Rows of an open folder go with it.
    QList<int> all;
    for (int r : rows) {
        if (r < 0 || r >= ListCount())
            continue;
        const int end = RowIsFolder(r) ? subtreeEnd(r) : r + 1;
        // The rows are sorted, so comparing with the last one taken is enough to skip a child that
        // is selected together with its folder.
        for (int k = r; k < end; ++k)
            if (all.isEmpty() || all.last() < k)
                all << k;
    }
    if (all.isEmpty())
        return;
    const int n = ListCount();
    std::vector<char> moving(n, 0);
    for (int r : all)
        moving[r] = 1;
    std::vector<int> order;
    order.reserve(n);
    int insertAt = 0;
    for (int i = 0; i < n; ++i) {
        // Turns the gap into a position among the rows that stay: when the loop reaches target,
        // order holds just those before it.
        if (i == target)
            insertAt = int(order.size());
        if (!moving[i])
            order.push_back(i);
    }
    // The gap after the last row is not met in the loop.
    if (target >= n)
        insertAt = int(order.size());
    order.insert(order.begin() + insertAt, all.begin(), all.end());
    m_model->applyOrder(order);
    // The moved rows now stand together, so one range from insertAt covers them.
    QItemSelection sel;
    sel.select(m_model->index(insertAt, 0),
               m_model->index(insertAt + int(all.size()) - 1, ColumnCount() - 1));
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void Listbox::dropEvent(QDropEvent* e) {
    m_lastAction = actionCode(e->proposedAction());
    if (isOwnReorder(this, e->mimeData())) {
        const int target = reorderTarget(e->position().toPoint().y());
        m_reorderLine = -1;
        viewport()->update();
        const QList<int> rows = draggedRows(e->mimeData());
        // The owner gets the position as it will be once the rows are taken out: rows 1 and 2
        // dropped at gap 5 give 3. moveRows does this reckoning itself and so gets the plain
        // target.
        int before = 0;
        for (int r : rows)
            if (r < target)
                ++before;
        const int newPosition = target - before;
        const int parentRow = -1;
        // True means that the owner has reordered the rows itself.
        if (!(onDragReorderRows && onDragReorderRows(newPosition, parentRow)))
            moveRows(rows, target);
        e->acceptProposedAction();
        return;
    }
    Event_DropObject(e->mimeData(), m_lastAction);
    e->acceptProposedAction();
}
