#pragma once
// The emulator as a row of the program's receiver list: an Enigma2 receiver on loopback, reached
// as over the internet (no ping) through the emulator's own HTTP, FTP and telnet ports, with its
// login.
#include <QStringList>

#include "receiver/BoxesPrefs.h"
#include "support/FakeBox.h"

inline QStringList fakeBoxRow(const QString& name, const FakeBox& box) {
    QStringList cells(BoxesPrefs::kCellCount);
    cells[BoxesPrefs::Name] = name;
    cells[BoxesPrefs::Address] = "127.0.0.1";
    cells[BoxesPrefs::Port] = QString::number(box.httpPort());
    cells[BoxesPrefs::User] = box.options().user;
    cells[BoxesPrefs::Password] = box.options().password;
    cells[BoxesPrefs::Model] = "dm7080";
    cells[BoxesPrefs::OS] = "enigma2";
    cells[BoxesPrefs::Internet] = "1";
    cells[BoxesPrefs::ServerHttpPort] = QString::number(box.httpPort());
    cells[BoxesPrefs::ServerFtpPort] = QString::number(box.ftpPort());
    cells[BoxesPrefs::ServerTelnetPort] = QString::number(box.telnetPort());
    return cells;
}
