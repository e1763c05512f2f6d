/*
 * Handles a drag in three steps: Event_DragRow records the source list, Event_DragOver turns the
 * pointer position into a target row and updates the overlay, and Event_DropObject sends out the
 * target that the last move stored. The overlay is one child widget kept over the list; the Draw
 * methods set its fields and ask for a repaint. Row height is the saved size, and applyRowHeight
 * derives the text size from it. Menu commands bound in the constructor either work on the list
 * itself or go to the owner, and an unset owner handler answers false.
 */
#include "ui/DropOnRowListbox.h"

#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

#include "core/QuarnPrefs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsStrings.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/MenuCommands.h"
#include "ui/GraphicsModul.h"
#include "ui/TextSizeMenu.h"
#include "ui/wFindInListBox.h"

namespace {
// Shared by all lists, so a target can tell where the drag began. QPointer turns null if the
// source list is destroyed in the middle of a drag.
QPointer<DropOnRowListbox> g_dragedFrom;
}

// The overlay over the whole list on which the drop indicator is drawn; it lets the mouse
// through. Erasing is a redraw with nothing to draw.
class DropIndicatorOverlay : public QWidget {
public:
    explicit DropIndicatorOverlay(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Keeps Qt from filling the background, which would hide the rows underneath.
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    int kind = 0; // 0 none, 1 line, 2 frame
    int y = 0;
    int width = 0;
    int rowHeight = 16;
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override {
        if (kind == 0)
            return;
        QPainter p(this);
        // Qualified because the field width hides QWidget::width() inside this class.
        Graphics g(p, QWidget::width(), height());
        g.ForeColor = color;
        if (kind == 1) {
            g.PenWidth = 1;
            g.PenHeight = 2;
            g.DrawLine(0, y, width, y);
            // Two short strokes at the left end form the arrow-like cap of the line: 3 pixels up
            // and down at x 0, then 2 at x 1.
            g.DrawLine(0, y - 3, 0, y + 3);
            g.DrawLine(1, y - 2, 1, y + 2);
        } else {
            g.PenWidth = 2;
            g.PenHeight = 2;
            g.DrawRect(0, y, width, rowHeight + 2);
        }
    }
};

DropOnRowListbox::DropOnRowListbox(QWidget* parent) : Listbox(parent) {
    // A child of the list, so Qt deletes it together with the list.
    m_overlay = new DropIndicatorOverlay(this);
    MenuCommands::bind(this, "EditFind", [this] { return _EditFind_Action(); });
    MenuCommands::bind(this, "EditFindNext", [this] { return _EditFindNext_Action(); });
    MenuCommands::bind(this, "ToolsInfo", [this] { return _ToolsInfo_Action(); });
    MenuCommands::bind(this, "EditCopy", [this] { return _EditCopy_Action(); });
    MenuCommands::bind(this, "EditPaste", [this] { return _EditPaste_Action(); });
    MenuCommands::bind(this, "EditCut", [this] { return _EditCut_Action(); });
    MenuCommands::bind(this, "TextsizeBigger", [this] { return _TextsizeBigger_Action(); });
    MenuCommands::bind(this, "TextsizeSmaller", [this] { return _TextsizeSmaller_Action(); });
    MenuCommands::bind(this, "EditRename", [this] { return _EditRename_Action(); });
    MenuCommands::bindEnabler(this, [this] { enableMenuItems(); });
}

// Saves here because once the base destructors run, virtual calls no longer reach this class's
// Event_Close. An unnamed list is skipped, since its key would be the bare suffix.
DropOnRowListbox::~DropOnRowListbox() {
    // A list that goes away closes with its own work only (see ControlLifecycle).
    if (isOpen() && !Name().isEmpty())
        QuarnPrefs::SetPref(Name() + "TextSize", DefaultRowHeight());
}

// ---- open, close, row height ----
void DropOnRowListbox::applyRowHeight(int height) {
    // Text is kept 3 pixels smaller than the row, less a further RowTextSizeOffset: a height of 16
    // with offset 0 gives size 13.
    setDefaultRowHeight(height);
    setTextSize(height - RowTextSizeOffset - 3);
}

// The base class opens first so that a RowHeigtOffset set by the owner's Open handler counts in
// the default height. DisabledDragRow starts at 0, which would highlight the first row, so it is
// set to none here.
void DropOnRowListbox::Event_Open() {
    Listbox::Event_Open();
    DisabledDragRow = -1;
    applyRowHeight(QuarnPrefs::GetPref(Name() + "TextSize", RowHeigtOffset + 16));
}

void DropOnRowListbox::Event_Close() {
    Listbox::Event_Close();
    // The key says TextSize, but the stored number is the row height; Event_Open reads it back as
    // such.
    QuarnPrefs::SetPref(Name() + "TextSize", DefaultRowHeight());
}

bool DropOnRowListbox::_TextsizeBigger_Action() {
    // With Option held, the height returns to the default that Event_Open uses. Otherwise it grows
    // by one, up to 50.
    int h = Keyboard::optionKey() ? RowHeigtOffset + 16 : DefaultRowHeight() + 1;
    applyRowHeight(qMin(h, 50));
    return true;
}

bool DropOnRowListbox::_TextsizeSmaller_Action() {
    applyRowHeight(qMax(DefaultRowHeight() - 1, 8));
    return true;
}

// ---- keys, focus, selection, clicks ----
bool DropOnRowListbox::Event_KeyDown(const QString& key) {
    if (key == KeyText::chr(KeyText::Home)) {
        setListIndex(0);
        return true;
    }
    if (key == KeyText::chr(KeyText::End)) {
        setListIndex(LastIndex());
        return true;
    }
    return Listbox::Event_KeyDown(key);
}

void DropOnRowListbox::Event_GotFocus() {
    // The two find items are enabled before the base call, so an owner's handler that runs from
    // there can still change them.
    HaveFocus = true;
    if (QAction* a = MenuCommands::item("EditFind"))
        a->setEnabled(true);
    if (QAction* a = MenuCommands::item("EditFindNext"))
        a->setEnabled(true);
    Listbox::Event_GotFocus();
}

void DropOnRowListbox::Event_LostFocus() {
    HaveFocus = false;
    Listbox::Event_LostFocus();
}

void DropOnRowListbox::Event_Change() {
    const int li = ListIndex();
    // A change can arrive while the index stays the same; the signal goes out only when the index
    // differs from the last one seen.
    if (li != m_lastUsedListIndex) {
        m_lastUsedListIndex = li;
        emit ListIndexHasChanged(li);
    }
    Listbox::Event_Change();
}

bool DropOnRowListbox::Event_CellClick(int row, int column, int x, int y) {
    // Kept for Event_DoubleClick, whose event brings no column of its own.
    m_lastClickedColumn = column;
    return Listbox::Event_CellClick(row, column, x, y);
}

void DropOnRowListbox::Event_DoubleClick() {
    emit DoubleClick(ListIndex(), m_lastClickedColumn);
}

// ---- painting ----
bool DropOnRowListbox::Event_CellBackgroundPaint(Graphics& g, int row, int column) {
    const int W = g.Width(), H = g.Height();
    // Rows below the last one are painted too, so the index is checked before Selected is asked.
    const bool selected = row >= 0 && row < ListCount() && Selected(row);
    if (!ButtonStyle) {
        // Row 0 and the other even rows get the tint; a selected row is left without it.
        if (!selected && row % 2 == 0) {
            g.ForeColor = GreenStyle ? QColor(236, 255, 236) : QColor(237, 243, 254);
            g.FillRect(0, 0, W, H);
        }
    } else if (row > ListCount() - 1) {
        g.ForeColor = QColor(235, 235, 235);
        g.FillRect(0, 0, W, H);
    } else {
        // The selected row and the highlighted row share the dark fill. The dark and white lines
        // that follow, one pixel apart, give the cell its engraved edge; area below the last row
        // stays flat.
        g.ForeColor = (selected || row == DisabledDragRow) ? QColor(112, 112, 112) : QColor(238, 238, 238);
        g.FillRect(0, 0, W, H);
        g.ForeColor = QColor(144, 144, 144);
        g.DrawLine(0, 0, W, 0);
        g.DrawLine(0, 0, 0, H);
        g.DrawLine(1, H - 2, W - 2, H - 2);
        g.DrawLine(W - 2, 1, W - 2, H - 2);
        g.ForeColor = Qt::white;
        g.DrawLine(1, 1, W - 2, 1);
        g.DrawLine(1, 1, 1, H - 2);
        g.DrawLine(0, H - 1, W, H - 1);
        g.DrawLine(W - 1, 0, W - 1, H);
    }
    // Drawn after the fill so that it stays on top. During an InternalDrag, a highlighted row that
    // is also selected gets no frame.
    if (DragOverFrame && row == DisabledDragRow && (!selected || !InternalDrag)) {
        g.ForeColor = Qt::black;
        g.PenWidth = 2;
        g.PenHeight = 2;
        g.DrawRect(0, 0, W, H);
        // The base class paints next with the same Graphics, so the pen goes back to one pixel.
        g.PenWidth = 1;
        g.PenHeight = 1;
    }
    Listbox::Event_CellBackgroundPaint(g, row, column);
    return true;
}

bool DropOnRowListbox::Event_CellTextPaint(Graphics& g, int row, int column, int x, int y) {
    Q_UNUSED(x)
    Q_UNUSED(y)
    if (ButtonStyle && row == DisabledDragRow) {
        g.ForeColor = Qt::white;
        // Shows the text of column 0 whichever column is being painted. The y position is 0.74 of
        // the row height: a height of 20 gives 14.
        GraphicsModul::DrawStringCentered(g, Cell(row, 0), int(DefaultRowHeight() * 0.74), 0, 0);
        return true;
    }
    // The owner's painter runs in either case; its answer counts only when DontUseRowPicture is
    // set.
    const bool result = onCellTextPainting && onCellTextPainting(g, row, column);
    return DontUseRowPicture ? result : false;
}

// ---- drag and drop ----
DropOnRowListbox* DropOnRowListbox::DragedFrom() {
    return g_dragedFrom.data();
}

void DropOnRowListbox::StartListbox(DropOnRowListbox* list) {
    g_dragedFrom = list;
}

// Works in fractional rows. With y 36, height 16 and scroll position 3, p is 36 / 16 + 3 = 5.25: r
// is 5 and between is true, as 0.25 lies in the upper half. In a list of 5 rows, row becomes -1,
// while r stays 5 for drawing the indicator. A row height of 0 counts as 1 to avoid dividing by
// zero.
DropOnRowListbox::DropTarget DropOnRowListbox::dropTargetAt(double y, int rowHeight, int scrollPosition,
                                                            int listCount) {
    DropTarget t;
    const double p = y / qMax(1, rowHeight) + scrollPosition;
    t.r = int(p);
    t.between = (p - t.r) < 0.5;
    t.row = t.r > listCount - 1 ? -1 : t.r;
    return t;
}

bool DropOnRowListbox::Event_DragRow(QMimeData& item, int row) {
    g_dragedFrom = this;
    m_dragHandCursor = UseDragHandCursor;
    return Listbox::Event_DragRow(item, row);
}

bool DropOnRowListbox::Event_DragOver(int x, int y, const QMimeData* item, int action) {
    // A disabled list shows no indicator; the owner still gets the question, with row 0.
    if (Disabled)
        return onDragOver && onDragOver(x, y, item, 0, false, action);
    // Files are answered with true, the refusing answer, before the owner is asked.
    if (DragItem::FolderItemAvailable(item))
        return true;
    if (g_dragedFrom == this && !AllowSelfDrop)
        return false;
    // Rows start below the heading.
    const double yRows = y - viewport()->geometry().top();
    const int rh = DefaultRowHeight();
    double p = yRows / qMax(1, rh) + ScrollPosition();
    const double visibleRows = double(viewport()->height()) / qMax(1, rh);
    // Scrolls one row when the pointer is within 0.4 row of the bottom. With 10 visible rows of 16
    // pixels and scroll position 0, y 155 gives p 9.69, and 0.31 rows remain, so it scrolls.
    if (visibleRows + ScrollPosition() - p < 0.4) {
        setScrollPosition(ScrollPosition() + 1);
        Refresh();
    }
    // Computed after the scrolling step, because a new scroll position puts another row under the
    // pointer.
    DropTarget t = dropTargetAt(yRows, rh, ScrollPosition(), ListCount());
    int reported = t.r;
    // Skips the work while the pointer stays on the same half of a row. Past the end, m_lastRow
    // holds -1 while t.r is, say, 7 in a list of 5 rows, so the branch runs on each further move,
    // and that is how reported becomes -1 there.
    if (t.r != m_lastRow || t.between != m_lastBetween) {
        PlaceCanvas();
        setFocus(Qt::OtherFocusReason);
        m_lastRow = t.row;
        m_lastBetween = t.between;
        emit DragOverRow(t.row, t.between);
        if (ChangeListindex)
            setListIndex(t.row);
        // With both styles on, the line marks a drop between rows and the frame a drop onto the
        // row. The indicator gets t.r rather than t.row, since -1 has no place in the list.
        if (UseFrame && UseLine) {
            if (t.between)
                DrawLine(t.r);
            else
                DrawFrame(t.r);
        } else if (UseFrame) {
            DrawFrame(t.r);
        } else if (UseLine) {
            DrawLine(t.r);
        }
        reported = t.row;
    }
    return onDragOver && onDragOver(x, y, item, reported, t.between, action);
}

void DropOnRowListbox::Event_DragExit(const QMimeData* item, int action) {
    ClearCanvas();
    Listbox::Event_DragExit(item, action);
}

void DropOnRowListbox::Event_DropObject(const QMimeData* item, int action) {
    if (Disabled) {
        emit DropObject(item, 0, false, nullptr, action);
        return;
    }
    if (g_dragedFrom == this && !AllowSelfDrop)
        return;
    DropOnRowListbox* source = g_dragedFrom.data();
    // Sends the target stored by the last move; the drop position itself is not evaluated. The
    // source is null when no list is recorded as the start of the drag.
    emit DropObject(item, m_lastRow, m_lastBetween, source, action);
    ClearCanvas();
    // Cleared after the signal, so handlers can still call DragedFrom().
    g_dragedFrom = nullptr;
}

// ---- the indicator ----
void DropOnRowListbox::PlaceCanvas() {
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    m_overlay->show();
}

void DropOnRowListbox::ClearCanvas() {
    if (Disabled)
        return;
    // The overlay stays shown and merely paints nothing, so resizeEvent keeps its size in step
    // from then on.
    m_overlay->kind = 0;
    m_overlay->update();
}

void DropOnRowListbox::resizeEvent(QResizeEvent* e) {
    Listbox::resizeEvent(e);
    if (m_overlay->isVisible())
        m_overlay->setGeometry(rect());
}

void DropOnRowListbox::DrawLine(int row) {
    // A row past the end is pulled back to the row count, which puts the line under the last row.
    const int d = qMin(ListCount(), row);
    m_overlay->kind = 1;
    // Overlay coordinates start at the top of the list, so the heading height is added again: row
    // 5 at scroll position 3 with 16-pixel rows and a 20-pixel heading gives 52.
    m_overlay->y = DefaultRowHeight() * (d - ScrollPosition()) + viewport()->geometry().top();
    m_overlay->width = viewport()->geometry().right() + 1;
    m_overlay->color = LineColor;
    m_overlay->update();
}

void DropOnRowListbox::DrawFrame(int row) {
    // Moves within the row framed last need no repaint.
    if (row == m_lastFrameRow)
        return;
    m_lastFrameRow = row;
    const int d = qMin(ListCount(), row);
    m_overlay->kind = 2;
    m_overlay->y = DefaultRowHeight() * (d - ScrollPosition()) + viewport()->geometry().top();
    m_overlay->width = viewport()->geometry().right() + 1;
    m_overlay->rowHeight = DefaultRowHeight();
    m_overlay->color = FrameColor;
    m_overlay->update();
}

int DropOnRowListbox::indicatorKind() const {
    return m_overlay->kind;
}
int DropOnRowListbox::indicatorY() const {
    return m_overlay->y;
}

// ---- selection text, sort, search ----
QString DropOnRowListbox::SelectionString() const {
    QString out;
    for (int i = 0; i < ListCount(); ++i)
        if (Selected(i))
            out += QString::number(i);
    return out;
}

void DropOnRowListbox::SortColumn0() {
    setSortedColumn(0);
    Sort();
}

// A hit in row 5 sets SearchStart to 6, so the next call continues below it. The search does not
// wrap, and a miss leaves SearchStart as it was. A SearchType other than 0 or 1 matches nothing.
void DropOnRowListbox::Search(int column) {
    for (int i = qMax(0, SearchStart); i <= LastIndex() && i < ListCount(); ++i) {
        const QString cell = Cell(i, column);
        bool hit = false;
        if (SearchType == 0)
            hit = Globals::Contains(cell, SearchText);
        else if (SearchType == 1)
            hit = Globals::BeginWith(cell, SearchText);
        if (hit) {
            setListIndex(i);
            SearchStart = i + 1;
            return;
        }
    }
    Beep::beep();
    setListIndex(-1);
}

// ---- menu commands ----
bool DropOnRowListbox::_EditFind_Action() {
    // Answering false reports the command as not handled.
    if (DontUseFindInListBox)
        return false;
    QWidget* parent = onFindParentWindow ? onFindParentWindow() : nullptr;
    if (!parent)
        parent = Globals::mainWindowIfAny();
    wFindInListBox* bar = wFindInListBox::instance(parent);
    bar->init(this, SearchColumn);
    return true;
}

bool DropOnRowListbox::_EditFindNext_Action() {
    Search(0);
    return true;
}

bool DropOnRowListbox::_ToolsInfo_Action() {
    emit InfoAction();
    return true;
}

bool DropOnRowListbox::_EditCopy_Action() {
    // The handler is tested first because calling an empty std::function throws. The paste, cut
    // and rename commands follow the same pattern.
    return onCopyAction && onCopyAction();
}
bool DropOnRowListbox::_EditPaste_Action() {
    return onPasteAction && onPasteAction();
}
bool DropOnRowListbox::_EditCut_Action() {
    return onCutAction && onCutAction();
}
bool DropOnRowListbox::_EditRename_Action() {
    return onRenameAction && onRenameAction();
}

void DropOnRowListbox::enableMenuItems() {
    TextSizeMenu::update();
    if (QAction* rename = MenuCommands::item("EditRename"))
        rename->setEnabled(Renameable && ListIndex() >= 0);
    // Emitted last so that the owner can override the states set above.
    emit EnableMenuItems();
}
