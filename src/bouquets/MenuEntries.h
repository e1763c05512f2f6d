#pragma once
#include <QIcon>
#include <QList>
#include <QString>

// A pop-up menu of the editor's lists as data: built anew at each opening, shown, and the
// chosen entry's tag dispatched after it has closed.
struct MenuEntry {
    QString caption; // "-" for a separator
    QString tag;     // the key of the dispatch; empty for separators and submenus
    bool enabled = true;
    QIcon icon;
    QList<MenuEntry> submenu;
    QString toolTip = QString(); // why an entry is off, where the reason is not plain

    static MenuEntry separator() { return MenuEntry{QStringLiteral("-"), QString(), true, QIcon(), {}}; }
    bool isSeparator() const { return caption == QLatin1String("-") && tag.isEmpty(); }
};
using MenuEntries = QList<MenuEntry>;

namespace MenuEntriesPopup {
// Shows the entries at the mouse, or with atTop 100 pixels left of the middle of the main
// window's top edge; the chosen entry's tag, or empty when the menu was dismissed.
QString pop(const MenuEntries& entries, bool atTop);
// The entry with the tag, searched through the submenus too (null when none has it).
const MenuEntry* find(const MenuEntries& entries, const QString& tag);
} // namespace MenuEntriesPopup
