#pragma once
// Points the current receiver at a running emulator.
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"

inline void selectBox(const FakeBox& box, const QString& os, bool https = false) {
    auto& s = Dreambox::state();
    s.BoxName = "Emulated";
    s.BoxIP = "127.0.0.1";
    s.BoxPort = QString::number(https ? box.httpsPort() : box.httpPort());
    s.BoxUserName = box.options().user;
    s.BoxPassword = box.options().password;
    s.BoxOS = os;
    s.BoxUsingHTTPS = https;
    s.OFFLINE = false;
}

inline FakeBox::Options boxOptions(FakeBox::Generation generation) {
    FakeBox::Options o;
    o.generation = generation;
    return o;
}
