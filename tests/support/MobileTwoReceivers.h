#pragma once
// The phone's mobile pages logged in, with two receivers at the emulator to choose between: "Living
// room", in use, and "Attic". The desktop holds unsaved bouquet changes while `unsaved` says so.
#include "webif/MobileFixture.h"

#include <QStringList>

#include <memory>

class MobileTwoReceivers : public MobileTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        box = startBox();
        QStringList attic = BoxesTable::instance().Row(0);
        attic[0] = "Attic";
        BoxesTable::instance().AddRow(attic);
        BoxesTable::instance().hooks.holdsUnsavedWork = [this] { return unsaved; };
        login();
    }

    std::unique_ptr<FakeBox> box;
    bool unsaved = false;
};
