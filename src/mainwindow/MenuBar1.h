#pragma once
#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The program's one menu bar: nine top menus and their items, each found by its name (the
// action's object name; a menu answers by its menu action too). Item arrays (ToolsControl,
// DreamboxBox, HelpDoc) share one name and carry their member number in the property
// "menuIndex".
namespace MenuBar1 {

// Fills an empty menu bar with the whole definition.
void build(QMenuBar* bar);

// The shortcut of a menu definition ("Cmd+Option+C", "Control+ ", "Cmd++") on a PC
// keyboard: Cmd is Ctrl, Option is Alt, Control is Meta.
QKeySequence shortcutFromNotation(const QString& notation);

// The item of that name anywhere in the bar (a menu: its menu action); member 0 of an array.
QAction* item(const QMenuBar* bar, const QString& name);
// Member index of an item array; nullptr when there is none.
QAction* item(const QMenuBar* bar, const QString& name, int index);
QList<QAction*> members(const QMenuBar* bar, const QString& name);
QMenu* menu(const QMenuBar* bar, const QString& name);
// The member number of an item of an array (0 for any other item).
int memberIndex(const QAction* action);

// Appends a member to the array of name inside menu, with the defaults of member 0
// (caption, no shortcut) and the next member number.
QAction* addMember(QMenu* menu, const QString& name, const QString& caption);

} // namespace MenuBar1
