// The desktop's dialogs for the Bootlogo and Spinner pages, or the tests' answers.
#include "control/ControlDialogs.h"

#include "channels/FolderBuild.h"
#include "core/GlobalsWindows.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Beep.h"
#include "platform/ui/FileDialogs.h"

#include <QAction>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMenu>

namespace ControlDialogs {

Hooks& hooks() {
    static Hooks h;
    return h;
}

bool optionKey() {
    return hooks().optionKey ? hooks().optionKey() : Keyboard::optionKey();
}

QString chooseOpenFile(QWidget* window, const QString& prompt, const QString& folder, const QString& filter) {
    if (hooks().chooseOpenFile)
        return hooks().chooseOpenFile(prompt, folder, filter);
    return FileDialogs::getOpenFileName(window, prompt, folder, filter);
}

QString chooseFolder(QWidget* window, const QString& prompt, const QString& folder) {
    if (hooks().chooseFolder)
        return hooks().chooseFolder(prompt, folder);
    return FileDialogs::getExistingDirectory(window, prompt, folder);
}

QString chooseSaveFile(QWidget* window, const QString& prompt, const QString& folder, const QString& name,
                       const QString& filter) {
    if (hooks().chooseSaveFile)
        return hooks().chooseSaveFile(prompt, folder, name, filter);
    return FileDialogs::getSaveFileName(window, prompt, QDir(folder).filePath(name), filter);
}

QString chooseSaveFolder(QWidget* window, const QString& prompt, const QString& folder, const QString& name) {
    if (hooks().chooseSaveFolder)
        return hooks().chooseSaveFolder(prompt, folder, name);
    // With no name to suggest the dialog opens in the folder: the folder itself is not the proposal.
    const QString proposed = name.isEmpty() ? QDir(folder).absolutePath() + QLatin1Char('/')
                                            : QDir(folder).filePath(name);
    return FileDialogs::getSaveFolderName(window, prompt, proposed, &FolderBuild::replaceQuestion, QString(),
                                          true);
}

bool chooseColor(QWidget* window, const QString& prompt, QColor& colour) {
    if (hooks().chooseColor)
        return hooks().chooseColor(prompt, colour);
    const QColor chosen = QColorDialog::getColor(colour, window, prompt);
    if (!chosen.isValid())
        return false;
    colour = chosen;
    return true;
}

QAction* chooseMenuItem(QMenu* menu, bool atKeyboardPosition) {
    if (hooks().chooseMenuItem)
        return hooks().chooseMenuItem(menu, atKeyboardPosition);
    return Globals::getContextHitMenuItem(menu, atKeyboardPosition);
}

void runDialog(QWidget* dialog) {
    if (hooks().runDialog) {
        hooks().runDialog(dialog);
        return;
    }
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->exec();
}

void beep() {
    if (hooks().beep)
        hooks().beep();
    else
        Beep::beep();
}

QAction* findAction(QMenu* menu, const QString& tag) {
    if (!menu)
        return nullptr;
    for (QAction* a : menu->actions()) {
        if (a->data().toString() == tag)
            return a;
        if (QAction* inner = findAction(a->menu(), tag))
            return inner;
    }
    return nullptr;
}

} // namespace ControlDialogs
