#pragma once
// The type lists of the Plugins page and of the feed browser: one row per type with its
// records in the cell tag, the summary row bold.
#include <QPixmap>
#include <QVariant>

#include "platform/ui/Graphics.h"
#include "platform/ui/Listbox.h"

namespace PluginLists {
// The picture of unmarked rows: blank, so the names line up with the marked ones.
inline QPixmap blankRowPicture() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    return p;
}

// Selects the row; the row already selected runs the list's change handling again, so the
// lists that follow it are filled anew.
inline void reselect(Listbox* list, int row) {
    if (row >= 0 && list->ListIndex() == row)
        emit list->Change();
    else
        list->setListIndex(row);
}

// Light grey bands on the even rows that are not selected.
inline void greyBands(Listbox* list) {
    list->onCellBackgroundPaint = [list](Graphics& g, int row, int) {
        if (row % 2 == 0 && !list->Selected(row)) {
            g.ForeColor = QColor(0xEE, 0xEE, 0xEE);
            g.FillRect(0, 0, g.Width(), g.Height());
        }
        return false;
    };
}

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
