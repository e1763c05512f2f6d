#pragma once
#include <QColor>
#include <QString>

class QAbstractButton;
class QAction;
class QMenu;
class QPainter;
class QWidget;

// Small helpers shared by the panes and windows: list boxes, menus, timers, keyboard,
// front process, mouse, clipboard, gradient.
namespace Globals {

// List box helpers, for any list box with ListIndex, ListCount, Selected, setSelected and
// RemoveRow (platform/ui Listbox). Rows count from 0.
template <class L> bool RowSelected(const L& lb) {
    return lb.ListIndex() >= 0;
}
template <class L> qint32 CountSelectedRows(const L& lb) {
    qint32 n = 0;
    for (int i = 0; i < lb.ListCount(); ++i)
        n += lb.Selected(i) ? 1 : 0;
    return n;
}
template <class L> qint32 SelectCount(const L& lb) {
    return CountSelectedRows(lb);
}
template <class L> void RemoveSelectedRows(L& lb) {
    for (int i = 0; i < lb.ListCount();) {
        if (lb.Selected(i))
            lb.RemoveRow(i); // the next row moves into place i
        else
            ++i;
    }
}
template <class L> void SelectAll(L& lb) {
    for (int i = 0; i < lb.ListCount(); ++i)
        lb.setSelected(i, true);
}

// Sets a toggle button's state and redraws it at once.
void ValueAndRefresh(QAbstractButton* button, bool value);
void AppendSeparator(QMenu* menu);
// Pops the menu up at the mouse, or centred over the main window's top; the chosen action
// or nullptr.
QAction* getContextHitMenuItem(QMenu* menu, bool centred);
// Shows or hides the menus File, Edit, Tools, Special and Box.
void EnableMenu(bool visible);
void StopAllTimers();
void RefreshBouquetTool();
// Closes every open text find window (class wFindText).
void CloseAllwFindText();
bool MainWindowWasFullscreen();
// Shift held or Caps Lock on, read at the moment of the call (Caps Lock where the display server
// tells it: X11; elsewhere it counts as off).
bool ShiftKeyOrCapsLock();
// Brings the program to the front when force is true or "KeepVeltranoinFocus" is set: the window
// of front (where a drop landed, say), or the main window when none is given.
void BringMyAppInFront(bool force, QWidget* front = nullptr);
// Brings the windows of the program's child process with the id to the front, as far as the
// desktop lets a program do so (X11 with wmctrl); nothing when it has no window, or is no
// running child of the program's.
void SetAppFrontmost(qint64 pid);
void MoveMouse(qint32 x, qint32 y);
void PutInClipBoard(const QString& text);
// A Mac system older than 10.5: never on this platform.
bool isNotLeopard();
// Vertical lines from x = 0 to width inclusive, from one colour to the other.
void DrawHorizontalGradient(QPainter& g, int width, int height, const QColor& from, const QColor& to);

} // namespace Globals
