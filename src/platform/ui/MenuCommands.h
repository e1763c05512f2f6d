#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QObject;
class QWidget;

// Menu commands by item name, as the framework routes them: a control or window binds a
// handler to a menu item's name ("EditFind", "EditUndo", ...); a command goes first to the
// focused control, then to its parents up to and including its window; the first handler
// that answers true ends the search.
namespace MenuCommands {

using Handler = std::function<bool()>;

// Binds (or replaces) the target's handler of the item; it lives as long as the target.
void bind(QObject* target, const QString& itemName, Handler handler);
void unbind(QObject* target, const QString& itemName);
bool hasHandler(QObject* target, const QString& itemName);
// Runs the target's own handler of the item; false when it has none.
bool invoke(QObject* target, const QString& itemName);

// Offers the command to start and its parents, ending at its window; true when handled.
bool dispatchFrom(QWidget* start, const QString& itemName);
// Offers the command from the focused widget (or the active window when nothing has focus).
bool dispatch(const QString& itemName);

// A sheet blocks the main window and so its menu bar: the sheet takes the keys of the items
// it handles itself. Each key runs the menu enabling from the sheet's focused control and, when
// the item is enabled, the command from there. Keys are those the menu bar gave the items.
void bindKeys(QWidget* window, const QStringList& itemNames);

// Menu enabling: before a menu shows, the menu bar asks the enablers of the active window
// and of the widgets from it down to the focused widget (the focused one last), so a
// control can set the texts and states of the items it handles.
void bindEnabler(QObject* target, std::function<void()> enabler);
void runEnablers();
void runEnablersFrom(QWidget* focus);

// The menu bar registers its items by name, so controls can set their text, shortcut,
// enabled and visible state while they have the focus.
void registerItem(const QString& itemName, QAction* action);
QAction* item(const QString& itemName);

} // namespace MenuCommands
