#pragma once
#include <QString>
#include <optional>

#include "bouquets/MenuEntries.h"
#include "core/GlobalsDialogs.h"

class QWidget;

// The questions, inputs, messages, menus and key states of the bouquet editor's dialogs,
// through the pane's hooks when a test set them, else the real windows within parent.
namespace BouquetDialogs {

bool askYesNo(QWidget* parent, const QString& message, const QString& explanation,
              Globals::DefaultAnswer answer = Globals::DefaultAnswer::Action);
std::optional<QString> askText(QWidget* parent, const QString& prompt, const QString& defaultText, int width);
void showMessage(QWidget* parent, const QString& text);
// The chosen entry's tag, empty when dismissed.
QString popMenu(const MenuEntries& entries);
bool optionKey();

} // namespace BouquetDialogs
