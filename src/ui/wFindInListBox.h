#pragma once
#include "platform/ui/Dialog.h"
#include <QPointer>

class BevelButton;
class DropOnRowListbox;
class Label;
class PrevNextClass;
class SearchClearCanvas;
class TextField;

// The one-line find bar of the program's lists: counts the rows whose cell of one column
// contains the typed text (case ignored), selects the first, and steps to the next or
// previous one with the arrows, the cursor keys at the ends of the field or Find Next.
// One instance at a time, created on first use; closing it ends it.
class wFindInListBox : public Dialog {
    Q_OBJECT
public:
    // The bar, created on first use within parent (the main window when none).
    static wFindInListBox* instance(QWidget* parent = nullptr);
    static bool exists();
    // The bar if it was made, where it is now (nullptr when it was not).
    static wFindInListBox* existing();

    // Aims the bar at a list and a column, shows it and puts the focus into the search field.
    // The bar of a list in a modal window (a sheet, a dialog) belongs to that window.
    void init(DropOnRowListbox* list, int column);
    // Takes the main window's width again, centred at the top of the window it belongs to (the
    // main window or a sheet), as at open.
    void followMainWindow();
    void DoSearch(int startRow, bool backwards);
    void CountHits();

    // Controls (public for the tests and the main window's resizing).
    Label* Label1;
    Label* lHits;
    PrevNextClass* Canvas1;
    TextField* efSearchText;
    SearchClearCanvas* cClearSearchField;
    BevelButton* bbClose;

    DropOnRowListbox* myListBox() const { return m_list.data(); }
    int sColumn() const { return m_column; }

    bool efSearchText_KeyDown(const QString& key);
    void efSearchText_TextChange();
    void Canvas1_ActionRight();
    void Canvas1_ActionLeft();
    bool _FileClose_Action();
    bool _EditFindNext_Action();
    void Event_EnableMenuItems();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    explicit wFindInListBox(QWidget* parent);
    void moveTo(QWidget* parent);
    void takeMainWindowsWidth();
    void placeOnParent();
    bool matches(int row) const;
    int listIndex() const;

    QPointer<DropOnRowListbox> m_list;
    int m_column = 0;
    bool m_moving = false;
};
