#pragma once
// Receiver shells as the emulator runs them on a pseudo-terminal (--telnet-pty): the terminal's
// line discipline, and busybox's line editor, act on what the program types, as on a receiver.
#include "support/FakeBox.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <ostream>

struct TerminalShell {
    const char* name; // for test names
    const char* shell;
    const char* locale;
};

inline const TerminalShell kTerminalShells[] = {
    {"DashWithoutLineEditing", "dash", "C.UTF-8"},
    {"BusyboxEditingUtf8", "busybox", "C.UTF-8"},
    {"BusyboxEditingBytes", "busybox", "C"},
};

inline void PrintTo(const TerminalShell& s, std::ostream* os) {
    *os << s.name;
}

inline FakeBox::Options terminalBoxOptions(const TerminalShell& s) {
    FakeBox::Options o;
    o.extraArgs = {"--telnet-pty", s.shell, "--telnet-locale", s.locale};
    return o;
}

// Every byte that a terminal or a shell's line editor acts on and a name may hold: the C0
// controls but CR and LF (which cannot be typed inside a name at all), and DEL.
inline QList<char> terminalBytes() {
    QList<char> out;
    for (int b = 1; b < 0x20; ++b)
        if (b != '\r' && b != '\n')
            out << char(b);
    out << char(0x7F);
    return out;
}

// "a", the byte, "z": a name, and what a terminal would make of it (the byte dropped, the "a"
// erased with it, the "z" taken with it) as names of other files beside it.
inline QByteArray bytesName(char byte, const QByteArray& suffix = ".ts") {
    return QByteArray("a") + byte + "z" + suffix;
}
inline QList<QByteArray> lookAlikes(const QByteArray& suffix = ".ts") {
    return {"a" + suffix, "az" + suffix, "z" + suffix};
}

// A folder name for one byte: its value in hex.
inline QString byteFolder(char byte) {
    return QString::number(uchar(byte), 16).rightJustified(2, QLatin1Char('0'));
}

// Names of 255 bytes, the most a name may have, one for each kind of byte the quoting handles
// its own way. Each quoted word of one is longer than a line the receiver reads.
struct LongName {
    const char* kind; // a folder name for it
    QByteArray bytes;
};

inline QList<LongName> longNames() {
    const auto cycle = [](const QByteArray& pool) {
        QByteArray out;
        for (qsizetype i = 0; out.size() < 255; ++i)
            out += pool.at(i % pool.size());
        return out;
    };
    QByteArray printable;
    for (int b = 0x20; b < 0x7F; ++b)
        if (b != '/')
            printable += char(b);
    QByteArray controls;
    for (char b : terminalBytes())
        controls += b;
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high += char(b);
    return {
        {"printable", cycle(printable)},
        {"letters", QByteArray(255, 'x')},
        {"quotes", cycle("'\"\\$`")},
        {"apostrophes", QByteArray(255, '\'')},
        {"dollars", QByteArray(255, '$')},
        {"controls", cycle(controls)},
        {"deletes", QByteArray(255, '\x7f')},
        {"high", cycle(high)},
        {"e9", QByteArray(255, '\xe9')},
        {"utf8", cycle("\xc3\xa9\xe2\x82\xac")}, // 51 times "é€"
        {"mixed", cycle(controls + "' \xe9\"$\\" + high.left(8))},
    };
}
