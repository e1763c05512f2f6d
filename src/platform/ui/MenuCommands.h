#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenuBar;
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
// True when start or one of its parents up to its window binds the item.
bool chainHandles(QWidget* start, const QString& itemName);

// The whole route of a chosen item: the focused control and its parents up to its window,
// then, for a window other than the main one, the window's own Close for "FileClose", then
// the program's further levels (the main window and the application, see setFurtherLevels).
bool route(QWidget* start, const QString& itemName, int member = 0);
using FurtherLevels = std::function<bool(QWidget* start, const QString& itemName)>;
// answers tells, without running anything, whether the levels would take the item; without it
// they are taken to answer every item.
void setFurtherLevels(FurtherLevels levels, FurtherLevels answers = nullptr);
// Whether something would run the item routed from start: a handler on the route, the window's
// own Close, the further levels, or, for an item no object binds by name, its own connection.
bool willRun(QWidget* start, const QString& itemName);
// True while some living object binds a handler of the item.
bool boundAnywhere(const QString& itemName);
// Counts the handlers run and the commands answered so far: a key's command reached one when
// the count moved.
quint64 commandsRun();
// The window whose menu bar this is; its own Close goes through its handlers only.
void setMainWindow(QWidget* window);
QWidget* mainWindow();

// The control a chosen item starts from: the one that had the focus when its key was
// pressed, else the focused widget (or the active window).
QWidget* origin();
// The member number of the item array entry being routed (0 for plain items).
int currentMember();
// The member number an item carries in its array ("menuIndex"), 0 for plain items.
int memberIndex(const QAction* action);
void setMemberIndex(QAction* action, int member);

// Menu enabling: before a menu shows, the menu bar asks the enablers of the active window
// and of the widgets from it down to the focused widget (the focused one last), so a
// control can set the texts and states of the items it handles.
void bindEnabler(QObject* target, std::function<void()> enabler);
void runEnablers();
void runEnablersFrom(QWidget* focus);

// The menu-update pass, as a menu shows or a key equivalent is pressed: every item back to
// its default (enabled, but for the bar's labels), the program's own steps (the application's
// and the main window's enabling), then, for another window in front, every item its focused
// control or window binds, and last the enablers from that window down to the focused control.
using UpdateStep = std::function<void(QWidget* focus)>;
// Adds a step of the program's own (kept as long as owner lives).
void addUpdateStep(QObject* owner, UpdateStep step);
void runUpdatePass(QWidget* focus);
// An item the pass leaves alone (a label of the bar, never enabled).
void setAutoEnable(QAction* action, bool on);

// The menu bar registers its items by name, so controls can set their text, shortcut,
// enabled and visible state while they have the focus. Keys are routed from the bar's items,
// in every window of the program (see MenuKeys); its menus run the update pass as they show.
void registerItem(const QString& itemName, QAction* action);
QAction* item(const QString& itemName);
void setMenuBar(QMenuBar* bar);
QMenuBar* menuBar();
// Keys that reach the program through the router only (not Qt's own shortcut matching, which
// would fire only in the bar's window, or find a key ambiguous between two windows).
void keyedByRouter(QAction* action);

// While one lives, routed commands start from the given control.
class Origin {
public:
    Origin(QWidget* from, int member);
    ~Origin();
    Origin(const Origin&) = delete;
    Origin& operator=(const Origin&) = delete;

private:
    QWidget* m_outerFrom;
    int m_outerMember;
    bool m_outerSet;
};

} // namespace MenuCommands
