#pragma once
// A receiver request held while the phone's box page switches to another receiver: the emulator
// that holds the request, and the receiver list the phone switches in.
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"
#include "support/FakeBoxRow.h"
#include "support/PhoneReceiverChoice.h"

#include <gtest/gtest.h>

#include <memory>

namespace HeldSwitch {

// Starts `box` as the emulator whose web requests under `path` get no answer until it stops: the
// receiver goes away in the middle of the request.
inline void startHolding(std::unique_ptr<FakeBox>& box, const QString& path) {
    FakeBox::Options held;
    held.stall = true;
    held.stallPath = path;
    box = std::make_unique<FakeBox>(held);
    ASSERT_TRUE(box->started()) << box->errorString().toStdString();
}

// The receiver list alone: "Emulated" at `emulated`, in use, and "Garten" at `garten` (the same
// emulator or another); then the phone logs in.
inline void listForASwitch(PhoneReceiverChoice& phone, const FakeBox& emulated, const FakeBox& garten) {
    BoxesTable::reset();
    BoxesTable& boxes = BoxesTable::instance();
    boxes.AddRow(fakeBoxRow("Emulated", emulated));
    boxes.AddRow(fakeBoxRow("Garten", garten));
    boxes.setListIndex(0);
    ASSERT_EQ(Dreambox::state().BoxName, "Emulated");
    phone.login();
}

} // namespace HeldSwitch
