#pragma once
// Texts of dates and times are checked in one fixed locale, with fresh program state.
#include "core/GlobalsState.h"

#include <QLocale>
#include <gtest/gtest.h>

class GermanLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::reset();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        Globals::reset();
    }
};
