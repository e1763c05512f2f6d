#pragma once
// The ways a preference file is there but cannot be used, as a user meets them on disk: what is
// done to the file's bytes, and the mode it is left with.
#include "platform/crypto/Cipher.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <sys/types.h>

struct PrefDamage {
    const char* what;
    std::function<QByteArray(QByteArray)> damage;
    mode_t mode;
};

inline QList<PrefDamage> prefDamages() {
    const QByteArray plain = "<BoxesPrefsString>Mine,10.0.0.7</BoxesPrefsString>";
    return {
        {"truncated", [](QByteArray raw) { return raw.left(raw.size() - 7); }, 0600},
        {"one bit flipped",
         [](QByteArray raw) {
             raw[raw.size() / 2] = char(raw[raw.size() / 2] ^ 0x10);
             return raw;
         },
         0600},
        {"empty", [](QByteArray) { return QByteArray(); }, 0600},
        {"plain text", [plain](QByteArray) { return plain; }, 0644},
        {"another key",
         [plain](QByteArray) {
             Cipher foreign;
             foreign.init("another key");
             return foreign.encode(plain);
         },
         0600},
        // Root reads it all the same: a test runs that one as another user.
        {"unreadable", [](QByteArray raw) { return raw; }, 0},
    };
}
