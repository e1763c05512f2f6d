#pragma once
// What a preferences pane reads and writes, fresh for each test.
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"

inline void resetPreferencesState() {
    QuarnPrefs::reset();
    BoxesTable::reset();
    Dreambox::reset();
    Globals::reset();
}
