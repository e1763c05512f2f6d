#pragma once
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"

// Aims the current receiver at the emulator, keeping the rest of the receiver's state: a box
// on loopback "over the internet", reached through the emulator's own ports, with its login.
inline void aimAtFakeBox(const FakeBox& box, const QString& name, const QString& os) {
    Dreambox::State& s = Dreambox::state();
    s.BoxName = name;
    s.BoxIP = QStringLiteral("127.0.0.1");
    s.BoxPort = QString::number(box.httpPort());
    s.BoxIsInternet = true;
    s.BoxServerHttpPort = QString::number(box.httpPort());
    s.BoxServerFtpPort = QString::number(box.ftpPort());
    s.BoxServerTelnetPort = QString::number(box.telnetPort());
    s.BoxUserName = box.options().user;
    s.BoxPassword = box.options().password;
    s.BoxOS = os;
    s.OFFLINE = false;
}

// The same, keeping the receiver's name and generation.
inline void aimAtFakeBox(const FakeBox& box) {
    const QString name = Dreambox::state().BoxName;
    const QString os = Dreambox::state().BoxOS;
    aimAtFakeBox(box, name, os);
}

// Aims the current receiver at the emulator: an Enigma2 box on loopback, reached through the
// emulator's own HTTP, FTP and telnet ports.
inline void pointAtFakeBox(const FakeBox& box) {
    Dreambox::reset();
    Dreambox::State& s = Dreambox::state();
    s.BoxIP = "127.0.0.1";
    s.BoxIsInternet = true;
    s.BoxServerHttpPort = QString::number(box.httpPort());
    s.BoxServerFtpPort = QString::number(box.ftpPort());
    s.BoxServerTelnetPort = QString::number(box.telnetPort());
    s.BoxUserName = "root";
    s.BoxPassword = "dreambox";
    s.BoxOS = "enigma2";
}
