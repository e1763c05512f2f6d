#pragma once
// The type lists of the Plugins page and of the feed browser: one row per type with its
// records in the cell tag, the summary row bold.
#include <QVariant>

#include "platform/ui/Listbox.h"

namespace PluginLists {
template <class Row> void fillTypeList(Listbox* list, const QList<Row>& rows) {
    list->DeleteAllRows();
    for (const Row& row : rows) {
        list->AddRow(row.type);
        const int r = list->LastIndex();
        list->setCellTag(r, 0, QVariant::fromValue(row.container));
        if (row.bold)
            list->setCellBold(r, 0, true);
    }
}
} // namespace PluginLists
