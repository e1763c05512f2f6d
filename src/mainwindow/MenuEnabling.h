#pragma once
#include <QHash>
#include <QString>

#include <optional>

#include "ui/MenuInputs.h"

class QMenuBar;

// What one run sets on one item; unset fields are left as they are.
struct MenuItemState {
    std::optional<QString> text;
    std::optional<bool> enabled;
    std::optional<bool> visible;
    std::optional<bool> checked;
    std::optional<QString> icon; // "" no icon; "StopLoggingIconPic"
};

// Keyed by item name, or "name#i" for member i of an item array.
using MenuStates = QHash<QString, MenuItemState>;

namespace MenuEnabling {

// The main window's menu enabling as one function of the state: the final state of every
// item it touches.
MenuStates compute(const MenuInputs& in);

// Puts the states on the bar's items; items that do not exist are skipped.
void apply(QMenuBar* bar, const MenuStates& states);

} // namespace MenuEnabling
