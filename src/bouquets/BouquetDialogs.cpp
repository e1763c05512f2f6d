/*
 * Puts questions, text inputs, messages, menus and the option key's state behind plain functions.
 * Each first looks in wBouquets::hooks() for a replacement and calls it instead of opening a
 * window or reading the keyboard, so callers need not know which one answers.
 */
#include "bouquets/BouquetDialogs.h"

#include "bouquets/wBouquets.h"
#include "core/GlobalsDialogs.h"
#include "receiver/InputModule.h"
#include "ui/InputWindow.h"
#include "platform/sys/Keyboard.h"

namespace BouquetDialogs {

bool askYesNo(QWidget* parent, const QString& message, const QString& explanation,
              Globals::DefaultAnswer answer) {
    if (wBouquets::hooks().askYesNo)
        return wBouquets::hooks().askYesNo(message, explanation);
    return Globals::AskYesNo(message, parent, explanation, answer);
}

std::optional<QString> askText(QWidget* parent, const QString& prompt, const QString& defaultText, int width) {
    if (wBouquets::hooks().askText)
        return wBouquets::hooks().askText(QString(), prompt, defaultText, width);
    InputWindow* w = InputWindow::instance(parent);
    w->init(QString(), prompt, defaultText, width);
    w->showModalWithin(parent);
    // The window leaves its result in the shared InputModule state, so it is read right after the
    // modal call. Any button but 1 gives nullopt, which keeps a dismissed input apart from a
    // confirmed empty text.
    if (InputModule::state().InputButton != 1)
        return std::nullopt;
    return InputModule::state().InputText;
}

void showMessage(QWidget* parent, const QString& text) {
    if (wBouquets::hooks().showSheet)
        wBouquets::hooks().showSheet(text);
    else
        Globals::ShowInfo(text, parent, QString());
}

QString popMenu(const MenuEntries& entries) {
    if (wBouquets::hooks().contextMenu)
        return wBouquets::hooks().contextMenu(entries, false);
    return MenuEntriesPopup::pop(entries, false);
}

bool optionKey() {
    return wBouquets::hooks().optionKey ? wBouquets::hooks().optionKey() : Keyboard::optionKey();
}

} // namespace BouquetDialogs
