#pragma once
// What a preferences pane reads and writes, fresh for each test.
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "tools/wPreferences.h"

#include <QStringList>
#include <gtest/gtest.h>

inline void resetPreferencesState() {
    QuarnPrefs::reset();
    BoxesTable::reset();
    Dreambox::reset();
    Globals::reset();
}

// A preferences pane built by the test; its messages are collected.
class PreferencesPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetPreferencesState();
        Globals::state().App_Name = "Veltrano";
        wPreferences::links().message = [this](const QString& text, const QString&) { messages << text; };
    }
    void TearDown() override {
        delete pane;
        wPreferences::links() = {};
        QuarnPrefs::reset();
        Globals::reset();
        BoxesTable::reset();
    }

    wPreferences* pane = nullptr;
    QStringList messages;
};
