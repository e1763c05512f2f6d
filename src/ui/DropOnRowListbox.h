#pragma once
#include <QColor>

#include "platform/ui/Listbox.h"

class DropIndicatorOverlay;

// The list box of the program's panes: Listbox plus dropping onto rows and between rows
// (with a drop indicator drawn over the list), its own row look (tint on every other row,
// button style, green style, one highlighted row), a row height per list kept in the
// preferences under Name + "TextSize", Home and End, Find / Find Next and the Edit-menu
// hooks (Copy, Paste, Cut, Rename, Info) handed to the owner.
//
// The layout sets the public fields below (as the framework's inspector would); the
// owner's Open handler may change them. Events the class re-raises with a different shape
// than Listbox (connect them through DropOnRowListbox, not Listbox):
//   DropObject(item, row, between, source, action)   row -1: below the last row
//   onDragOver(x, y, item, row, between, action)      answer true to refuse the drop
//   DoubleClick(row, column)                          the selected row and the last clicked column
// Home and End never reach onKeyDown.
//
//     lbUserBouquet = new DropOnRowListbox(this);
//     lbUserBouquet->setObjectName("lbUserBouquet");
//     lbUserBouquet->UseFrame = true;
//     lbUserBouquet->ChangeListindex = true;
//     lbUserBouquet->AcceptRawDataDrop("inDr");
//     connect(lbUserBouquet, &DropOnRowListbox::DropObject, this, &wBouquets::lbUserBouquet_DropObject);
class DropOnRowListbox : public Listbox {
    Q_OBJECT
public:
    explicit DropOnRowListbox(QWidget* parent = nullptr);
    ~DropOnRowListbox() override;

    // ---- layout settings ----
    QColor LineColor = Qt::black;
    QColor FrameColor = QColor(0, 0, 0xFF);
    bool UseLine = true;
    bool UseFrame = false;
    bool ChangeListindex = false;
    bool UseDragHandCursor = false;
    bool AllowSelfDrop = false;
    bool Disabled = false;
    bool HaveFocus = false;
    int RowHeigtOffset = 0;
    int RowTextSizeOffset = 0;
    bool DontUseRowPicture = false;
    bool DontUseFindInListBox = false;
    bool ButtonStyle = false;
    bool DragOverFrame = false;
    bool InternalDrag = false;
    int PiconDragRow = 0;
    bool Renameable = false;
    bool GreenStyle = false;
    int SearchColumn = 0;
    // The highlighted row (-1 none): pressed look in a button-style list, framed with DragOverFrame.
    int DisabledDragRow = 0;
    // Find Next: the text, the first row examined, and 0 contains / 1 begins with.
    QString SearchText;
    int SearchStart = 0;
    int SearchType = 0;

    // ---- methods ----
    void DrawLine(int row);
    void DrawFrame(int row);
    // Makes the given list the source of the running drag (for owners that start drags).
    static void StartListbox(DropOnRowListbox* list);
    // The list the current drag started in (none when no list row drag was started).
    static DropOnRowListbox* DragedFrom();
    void RefreshRowPicture() {}
    // The selected rows' numbers, ascending, joined without separator.
    QString SelectionString() const;
    void SortColumn0();
    // Selects the next row from SearchStart whose cell matches SearchText; beeps and clears
    // the selection when none does.
    void Search(int column);

    // Drop target at a vertical position of the rows area (0 = top of the first visible row):
    // r the row under the pointer (may be past the end), row the target (-1 past the last
    // row), between true in the upper half of the row.
    struct DropTarget {
        int r = 0;
        int row = 0;
        bool between = false;
    };
    static DropTarget dropTargetAt(double y, int rowHeight, int scrollPosition, int listCount);

    // The current indicator: 0 none, 1 line, 2 frame, and its y in the list's coordinates.
    int indicatorKind() const;
    int indicatorY() const;

    // ---- menu handlers (bound by name) ----
    bool _EditFind_Action();
    bool _EditFindNext_Action();
    bool _ToolsInfo_Action();
    bool _EditCopy_Action();
    bool _EditPaste_Action();
    bool _EditCut_Action();
    bool _TextsizeBigger_Action();
    bool _TextsizeSmaller_Action();
    bool _EditRename_Action();
    // Menu enabling while the list has the focus (Text Size items, Rename).
    void enableMenuItems();

    // ---- events with an answer ----
    std::function<bool(int x, int y, const QMimeData* item, int row, bool between, int action)> onDragOver;
    std::function<bool(Graphics& g, int row, int column)> onCellTextPainting;
    std::function<bool()> onCopyAction;
    std::function<bool()> onPasteAction;
    std::function<bool()> onCutAction;
    std::function<bool()> onRenameAction;
    // The window the find bar opens in; none: the main window.
    std::function<QWidget*()> onFindParentWindow;

signals:
    void DropObject(const QMimeData* item, int row, bool between, DropOnRowListbox* source, int action);
    void DragOverRow(int row, bool between);
    void DoubleClick(int row, int column);
    void ListIndexHasChanged(int listIndex);
    void InfoAction();
    void HelpAction();
    void EnableMenuItems();

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_Change() override;
    void Event_DoubleClick() override;
    void Event_GotFocus() override;
    void Event_LostFocus() override;
    bool Event_KeyDown(const QString& key) override;
    bool Event_CellClick(int row, int column, int x, int y) override;
    bool Event_CellBackgroundPaint(Graphics& g, int row, int column) override;
    bool Event_CellTextPaint(Graphics& g, int row, int column, int x, int y) override;
    bool Event_DragRow(QMimeData& item, int row) override;
    bool Event_DragOver(int x, int y, const QMimeData* item, int action) override;
    void Event_DragExit(const QMimeData* item, int action) override;
    void Event_DropObject(const QMimeData* item, int action) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void applyRowHeight(int height);
    void ClearCanvas();
    void PlaceCanvas();

    DropIndicatorOverlay* m_overlay;
    int m_lastRow = 0;
    bool m_lastBetween = false;
    int m_lastFrameRow = 0;
    int m_lastClickedColumn = 0;
    int m_lastUsedListIndex = 0;
};
