#pragma once
#include "core/GlobalsState.h"
#include "receiver/Dreambox.h"

#include <gtest/gtest.h>

// A test that starts and ends with the current receiver and the shared helpers' state as new.
class ReceiverStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        Globals::reset();
    }
    void TearDown() override {
        Dreambox::reset();
        Globals::reset();
    }
};
