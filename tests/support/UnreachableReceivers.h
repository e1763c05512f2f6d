#pragma once
// Receivers that answer nothing at once: the program's receiver list holds these names alone,
// each reached as over the internet (no ping) at a loopback port where nothing listens, so that
// every request is refused at once.
#include <QStringList>

#include <initializer_list>

#include "receiver/BoxesTable.h"

inline void listUnreachableReceivers(std::initializer_list<const char*> names) {
    BoxesTable& boxes = BoxesTable::instance();
    boxes.DeleteAllRows();
    for (const char* name : names) {
        QStringList cells(22);
        cells[0] = name;
        cells[1] = "127.0.0.1";
        cells[2] = "9";
        cells[3] = "root";
        cells[6] = "enigma2";
        cells[7] = "1";
        cells[8] = "9";
        boxes.AddRow(cells);
    }
}
