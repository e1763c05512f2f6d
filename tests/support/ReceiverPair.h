#pragma once
// Emulators as rows of the program's receiver list, the first current: a job held by the first is
// dropped once the phone's box page (PhoneReceiverChoice) switches to another.
#include <QList>
#include <QString>
#include <utility>

#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"
#include "support/FakeBox.h"
#include "support/FakeBoxRow.h"

inline void listReceivers(const QList<std::pair<QString, const FakeBox*>>& boxes,
                          const QString& os = "enigma2") {
    BoxesTable::reset();
    BoxesTable& table = BoxesTable::instance();
    for (const auto& [name, box] : boxes) {
        QStringList row = fakeBoxRow(name, *box);
        row[BoxesPrefs::OS] = os;
        table.AddRow(row);
    }
    table.setListIndex(0);
}
