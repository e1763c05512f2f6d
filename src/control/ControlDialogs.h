#pragma once
#include <QColor>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

// The choices the Bootlogo and Spinner pages ask of the user and the desktop: files, folders,
// a colour, a menu item, the Option key. Tests answer them through the hooks; unset, the
// desktop's own dialogs run.
namespace ControlDialogs {

struct Hooks {
    std::function<bool()> optionKey;
    // A file to open: prompt, starting folder, name filter; empty when cancelled.
    std::function<QString(const QString& prompt, const QString& folder, const QString& filter)>
        chooseOpenFile;
    // A folder: prompt, starting folder; empty when cancelled.
    std::function<QString(const QString& prompt, const QString& folder)> chooseFolder;
    // A file to save to: prompt, folder, suggested name, filter; empty when cancelled.
    std::function<QString(const QString& prompt, const QString& folder, const QString& name,
                          const QString& filter)>
        chooseSaveFile;
    // A folder to save as, in place of the dialog and its question: prompt, folder, suggested
    // name; empty when cancelled.
    std::function<QString(const QString& prompt, const QString& folder, const QString& name)>
        chooseSaveFolder;
    // A colour; false when cancelled.
    std::function<bool(const QString& prompt, QColor& colour)> chooseColor;
    // The item chosen from a pop-up menu (at the mouse, or at the keyboard place); nullptr: none.
    std::function<QAction*(QMenu* menu, bool atKeyboardPosition)> chooseMenuItem;
    // Shows a modal dialog instead of exec(); the test acts on it and closes it.
    std::function<void(QWidget* dialog)> runDialog;
    std::function<void()> beep;
};
Hooks& hooks();

bool optionKey();
QString chooseOpenFile(QWidget* window, const QString& prompt, const QString& folder, const QString& filter);
QString chooseFolder(QWidget* window, const QString& prompt, const QString& folder);
QString chooseSaveFile(QWidget* window, const QString& prompt, const QString& folder, const QString& name,
                       const QString& filter);
// The save dialog for what is saved as a folder: a name there already (a folder, a file, a link)
// is chosen only after a Yes to replacing it, No the default.
QString chooseSaveFolder(QWidget* window, const QString& prompt, const QString& folder, const QString& name);
bool chooseColor(QWidget* window, const QString& prompt, QColor& colour);
QAction* chooseMenuItem(QMenu* menu, bool atKeyboardPosition);
// Runs the dialog modally (exec) and returns when it has closed.
void runDialog(QWidget* dialog);
void beep();

// The first action of the menu (or its submenus) whose data is tag; nullptr when none. Tests
// pick menu items with it.
QAction* findAction(QMenu* menu, const QString& tag);

} // namespace ControlDialogs
