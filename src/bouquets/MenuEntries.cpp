/*
 * Builds a QMenu from the entry tree, one recursion per submenu, and returns the tag stored on the
 * action picked. The menu lives only for the call, so what remains of the choice is the tag, which
 * find can turn back into its entry.
 */
#include "bouquets/MenuEntries.h"

#include <QMenu>

#include "core/GlobalsWindows.h"

namespace {

void addEntries(QMenu* menu, const MenuEntries& entries) {
    for (const MenuEntry& e : entries) {
        if (e.isSeparator()) {
            Globals::AppendSeparator(menu);
        } else if (!e.submenu.isEmpty()) {
            QMenu* sub = menu->addMenu(e.icon, e.caption);
            sub->setEnabled(e.enabled);
            addEntries(sub, e.submenu);
        } else {
            QAction* a = menu->addAction(e.icon, e.caption);
            a->setData(e.tag);
            a->setEnabled(e.enabled);
            if (!e.toolTip.isEmpty()) {
                a->setToolTip(e.toolTip);
                menu->setToolTipsVisible(true);
            }
        }
    }
}

} // namespace

namespace MenuEntriesPopup {

QString pop(const MenuEntries& entries, bool atTop) {
    QMenu menu;
    addEntries(&menu, entries);
    QAction* chosen = Globals::getContextHitMenuItem(&menu, atTop);
    return chosen ? chosen->data().toString() : QString();
}

// The result points into entries, so it must not be used after that list is changed or destroyed.
// An empty tag finds nothing.
const MenuEntry* find(const MenuEntries& entries, const QString& tag) {
    for (const MenuEntry& e : entries) {
        if (!e.tag.isEmpty() && e.tag.compare(tag, Qt::CaseInsensitive) == 0)
            return &e;
        if (const MenuEntry* inner = find(e.submenu, tag))
            return inner;
    }
    return nullptr;
}

} // namespace MenuEntriesPopup
